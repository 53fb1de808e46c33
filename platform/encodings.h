// Text encoding conversion: the encodings part of the platform interface.
#pragma once

#include <string>
#include <string_view>

namespace ime {

// The code pages the system converts between, by their Windows numbers.
constexpr unsigned kCodePageGbk = 936;
constexpr unsigned kCodePageBig5 = 950;
constexpr unsigned kCodePageShiftJis = 932;
constexpr unsigned kCodePageUtf8 = 65001;

class EncodingFacilities {
 public:
  virtual ~EncodingFacilities() = default;

  // The text converted from one of the four code pages above to another, through
  // Unicode, one character at a time. A character that the target lacks becomes
  // "?" (one byte per character, never a look-alike); so does a character cut off
  // at the end of the text. Reads exactly the bytes of `text`.
  virtual std::string ConvertCodePage(std::string_view text, unsigned from_code_page, unsigned to_code_page) = 0;
  // The text of one of the four code pages as UTF-16 units (MultiByteToWideChar).
  // A character beyond U+FFFF is two units. Reads exactly the bytes of `text`.
  virtual std::u16string DecodeCodePage(std::string_view text, unsigned code_page) = 0;
};

}  // namespace ime
