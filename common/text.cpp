/*
 * Implements the 1-based GBK text helpers over std::string_view: each turns a position into a
 * 0-based index, calls the standard find or substr, and turns the result back. Out-of-range
 * requests give 0 or an empty text.
 */
#include "common/text.h"

#include <climits>

namespace ime {

int FindText(std::string_view text, std::string_view key, int start) {
  // start may equal size + 1, so an empty key is found just past the end; FindText("abcab", "ab",
  // 2) searches from index 1, finds index 3 and returns 4.
  if (start < 1 || static_cast<std::size_t>(start) > text.size() + 1) return 0;
  const std::size_t found = text.find(key, static_cast<std::size_t>(start) - 1);
  return found == std::string_view::npos ? 0 : static_cast<int>(found) + 1;
}

std::string MiddleText(std::string_view text, int start, int length) {
  if (start < 1 || length <= 0 || static_cast<std::size_t>(start) > text.size()) return {};
  return std::string(text.substr(static_cast<std::size_t>(start) - 1, static_cast<std::size_t>(length)));
}

std::string LeftText(std::string_view text, int length) {
  if (length <= 0) return {};
  return std::string(text.substr(0, static_cast<std::size_t>(length)));
}

std::string RightText(std::string_view text, int length) {
  if (length <= 0) return {};
  const std::size_t n = static_cast<std::size_t>(length);
  return std::string(n >= text.size() ? text : text.substr(text.size() - n));
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  if (from.empty()) return std::string(text);
  std::string result;
  result.reserve(text.size());
  std::size_t at = 0;
  // The scan resumes after each replaced occurrence, so matches never overlap and inserted text is
  // not rescanned: in "aaa", "aa" is replaced once.
  for (std::size_t found; (found = text.find(from, at)) != std::string_view::npos; at = found + from.size()) {
    result.append(text.substr(at, found - at));
    result.append(to);
  }
  result.append(text.substr(at));
  return result;
}

std::vector<std::string> SplitText(std::string_view text, std::string_view separator) {
  std::vector<std::string> pieces;
  if (text.empty()) return pieces;
  if (separator.empty()) return {std::string(text)};
  std::size_t at = 0;
  for (std::size_t found; (found = text.find(separator, at)) != std::string_view::npos;
       at = found + separator.size()) {
    pieces.emplace_back(text.substr(at, found - at));
  }
  // The piece after the last separator is always added, so "a," gives "a" and "".
  pieces.emplace_back(text.substr(at));
  return pieces;
}

int GbkCharLength(std::string_view text, std::size_t index) {
  // index must lie inside the text; a lead byte in the last position counts as one byte.
  const auto byte = static_cast<unsigned char>(text[index]);
  return byte >= 0x81 && byte <= 0xFE && index + 1 < text.size() ? 2 : 1;
}

int TextToInteger(std::string_view text) {
  long long value = 0;
  for (char c : text) {
    // No sign is read, so "-5" gives 0.
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    if (value > INT_MAX) return INT_MAX;
  }
  return static_cast<int>(value);
}

std::string IntegerToText(int value) { return std::to_string(value); }

}  // namespace ime
