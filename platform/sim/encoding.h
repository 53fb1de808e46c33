// Text encodings of the simulated desktop, through iconv. Code page 936 is
// Windows' GBK (it maps 0x80 to the euro sign as Windows does).
#pragma once

#include <string>
#include <string_view>

namespace ime::sim {

inline constexpr const char* kCodePage936 = "CP936";

// Converts text between two iconv encodings. Strict: false when the text holds
// a sequence that the target cannot represent or the source is malformed.
bool TryConvertText(std::string_view text, const char* from, const char* to, std::string& out);
// Lenient: every byte that does not convert becomes "?".
std::string ConvertText(std::string_view text, const char* from, const char* to);

// Between a Windows code page (936, 950, 932, 65001) and UTF-16 units, as
// MultiByteToWideChar and WideCharToMultiByte (no best fit) give it.
std::u16string DecodeToUtf16(std::string_view text, unsigned code_page);
std::string EncodeUtf16(std::u16string_view units, unsigned code_page);

std::string GbkToUtf8(std::string_view gbk);
std::string Utf8ToGbk(std::string_view utf8);

// A GBK text for a message of a test failure: UTF-8 where it converts, hex escapes elsewhere.
std::string Readable(std::string_view gbk);

// GBK byte classes: a lead byte starts a double-byte character when a trail
// byte follows it.
inline bool IsGbkLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
inline bool IsGbkTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }
// Length of the character at text[i]: 2 for a lead byte with its trail byte, else 1.
inline std::size_t GbkCharLength(std::string_view text, std::size_t i) {
  return (i + 1 < text.size() && IsGbkLeadByte(static_cast<unsigned char>(text[i])) &&
          IsGbkTrailByte(static_cast<unsigned char>(text[i + 1])))
             ? 2
             : 1;
}

}  // namespace ime::sim
