// The text operations of the system, on GBK byte strings. Positions count bytes
// and start at 1; searches are case-sensitive byte comparisons.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ime {

// The first position at or after `start` (1-based) where `key` occurs in `text`;
// 0 when it does not occur or `start` lies outside 1..size+1. An empty key is
// found at `start`.
int FindText(std::string_view text, std::string_view key, int start = 1);

// `length` bytes from position `start` (1-based), cut short at the end of the
// text; empty when `start` lies outside the text or `length` is not positive.
std::string MiddleText(std::string_view text, int start, int length);
// The first / last `length` bytes (the whole text when it is shorter).
std::string LeftText(std::string_view text, int length);
std::string RightText(std::string_view text, int length);

// Every occurrence of `from` (not empty) replaced by `to`, scanning left to right.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

// The pieces between the separators (not empty), empty pieces included: "a  b"
// split at " " is "a", "", "b". An empty text gives no piece.
std::vector<std::string> SplitText(std::string_view text, std::string_view separator);

// The bytes of a GBK character that begins at 0-based `index`: 2 for a lead byte
// 0x81..0xFE followed by another byte, else 1.
int GbkCharLength(std::string_view text, std::size_t index);

// The leading decimal digits of a text as a 32-bit integer; 0 when the text does
// not begin with a digit. Digits beyond the 32-bit range saturate.
int TextToInteger(std::string_view text);
// Decimal text of an integer.
std::string IntegerToText(int value);

}  // namespace ime
