// Conversion between the Windows code pages of the system, through iconv, one
// character at a time, giving what Windows gives with no best-fit mapping: a
// character that the target lacks, or reaches only by a one-way mapping, becomes
// "?" (two for a character beyond the 16-bit range, one per UTF-16 unit); a byte
// sequence that is no character, or a character cut off at the end of the text,
// becomes one replacement.
#include <stdexcept>
#include <string>

#include "platform/sim/desktop.h"
#include "platform/sim/encoding.h"

namespace ime::sim {
namespace {

constexpr const char* kWide = "UTF-32LE";

const char* IconvName(unsigned code_page) {
  switch (code_page) {
    case kCodePageGbk: return kCodePage936;
    case kCodePageBig5: return "CP950";
    case kCodePageShiftJis: return "CP932";
    case kCodePageUtf8: return "UTF-8";
    default: throw std::logic_error("no code page " + std::to_string(code_page) + " in the simulated desktop");
  }
}

// Windows' replacement for a sequence it cannot read: U+FFFD from UTF-8, the
// code page's default character "?" from the others.
std::string Replacement(unsigned code_page) {
  const char32_t c = code_page == kCodePageUtf8 ? U'\uFFFD' : U'?';
  std::string wide(4, '\0');
  for (int k = 0; k < 4; ++k) wide[k] = static_cast<char>((c >> (8 * k)) & 0xFF);
  return wide;
}

bool IsLeadByte(unsigned char byte, unsigned code_page) {
  if (code_page == kCodePageShiftJis) return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
  return byte >= 0x81 && byte <= 0xFE;
}

// The bytes that one replacement stands for at a byte that begins no character:
// in UTF-8 a lead byte with the continuation bytes that follow it, as far as they
// could still belong to it; in the double-byte code pages a lead byte with the
// byte after it, whatever that is; else the byte alone.
std::size_t UnreadableLength(std::string_view text, std::size_t i, unsigned code_page) {
  const unsigned char lead = static_cast<unsigned char>(text[i]);
  if (code_page != kCodePageUtf8) return IsLeadByte(lead, code_page) && i + 1 < text.size() ? 2 : 1;
  const std::size_t needed = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4                                  ? 4
                                                                                              : 1;
  std::size_t length = 1;
  while (length < needed && i + length < text.size() && (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80) {
    ++length;
  }
  return length;
}

// The text as UTF-32LE: each character is the shortest run of bytes from its
// start that converts; a start byte that begins none is replaced.
std::string Decode(std::string_view text, unsigned code_page) {
  const char* name = IconvName(code_page);
  const std::size_t longest = code_page == kCodePageUtf8 ? 4 : 2;
  std::string wide;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t length = 0;
    std::string character;
    for (std::size_t n = 1; n <= longest && i + n <= text.size(); ++n) {
      if (TryConvertText(text.substr(i, n), name, kWide, character)) {
        length = n;
        break;
      }
    }
    if (length == 0) {
      wide += Replacement(code_page);
      i += UnreadableLength(text, i, code_page);
    } else {
      wide += character;
      i += length;
    }
  }
  return wide;
}

std::string Encode(std::string_view wide, unsigned code_page) {
  const char* name = IconvName(code_page);
  std::string out;
  for (std::size_t i = 0; i + 4 <= wide.size(); i += 4) {
    const std::string_view character = wide.substr(i, 4);
    std::string bytes;
    std::string back;
    if (TryConvertText(character, kWide, name, bytes) && TryConvertText(bytes, name, kWide, back) &&
        back == character) {
      out += bytes;
    } else {
      out += static_cast<unsigned char>(character[2]) != 0 ? "??" : "?";  // beyond U+FFFF: two UTF-16 units
    }
  }
  return out;
}

}  // namespace

std::u16string DecodeToUtf16(std::string_view text, unsigned code_page) {
  const std::string wide = Decode(text, code_page);
  std::u16string units;
  for (std::size_t i = 0; i + 4 <= wide.size(); i += 4) {
    char32_t c = 0;
    for (int k = 3; k >= 0; --k) c = (c << 8) | static_cast<unsigned char>(wide[i + k]);
    if (c > 0xFFFF) {
      c -= 0x10000;
      units += static_cast<char16_t>(0xD800 + (c >> 10));
      units += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      units += static_cast<char16_t>(c);
    }
  }
  return units;
}

std::string EncodeUtf16(std::u16string_view units, unsigned code_page) {
  std::string wide;
  auto put = [&wide](char32_t c) {
    for (int k = 0; k < 4; ++k) wide += static_cast<char>((c >> (8 * k)) & 0xFF);
  };
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t unit = units[i];
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      put(0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else {
      put(unit >= 0xD800 && unit <= 0xDFFF ? U'?' : static_cast<char32_t>(unit));  // a lone surrogate
    }
  }
  return Encode(wide, code_page);
}

std::u16string SimPlatform::DecodeCodePage(std::string_view text, unsigned code_page) {
  CheckRunning();
  return DecodeToUtf16(text, code_page);
}

std::string SimPlatform::ConvertCodePage(std::string_view text, unsigned from_code_page, unsigned to_code_page) {
  CheckRunning();
  return Encode(Decode(text, from_code_page), to_code_page);
}

}  // namespace ime::sim
