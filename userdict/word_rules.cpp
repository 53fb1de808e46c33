/*
 * Pure text rules for the word windows. They build the duplicate key and the user file entry for a
 * word, normalise a user word file's ending, and cut a typed word to the characters that have
 * codes. They then derive the word's Wubi code from the per-character code history, or list each
 * character's Pinyin.
 */
#include "userdict/word_rules.h"

#include "common/text.h"
#include "data/assets.h"

namespace ime {

std::string RemoveBlanks(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  for (char c : text) {
    if (c != ' ') kept += c;
  }
  return kept;
}

std::string DuplicateKey(std::string_view word) {
  // The leading blank and the trailing CR LF make the key match only a whole word at a line's end:
  // " 中国\r\n" is found after "khlg 中国" but not inside "中国人".
  std::string key = " ";
  key += RemoveBlanks(word);
  key += "\r\n";
  return key;
}

std::string UserEntry(std::string_view code, std::string_view word) {
  // The entry starts with CR LF, so appending it after the file's last line opens a new line: code
  // "abcd" and word "中国" give "\r\nabcd 中国".
  std::string entry = "\r\n";
  entry.append(code);
  entry += ' ';
  entry.append(word);
  return entry;
}

std::string NormaliseWubiUserWords(std::string_view content) {
  // Every marker is stripped before one is appended, so markers left by earlier refreshes are not
  // kept in the middle of the file.
  std::string normal = ReplaceAll(content, kWubiEndMarker, "");
  normal.append(kWubiEndMarker);
  return normal;
}

std::string NormalisePinyinUserWords(std::string_view content) {
  std::string normal = ReplaceAll(content, "\r\n\r\n", "\r\n");
  normal.append(kPinyinEndMarker);
  return normal;
}

std::string CutWordToCodes(std::string_view word, std::size_t entries) {
  // Each history entry stands for one double-byte character: 3 entries allow 6 bytes.
  const std::size_t limit = 2 * entries;
  if (word.size() <= limit) return std::string(word);
  std::size_t end = 0;
  // The loop advances a whole character at a time and stops before one that would pass the limit.
  // With a limit of 4 and three double-byte characters, end goes 0, 2, 4; next would be 6, so the
  // first 4 bytes are kept.
  while (end < word.size()) {
    const std::size_t next = end + static_cast<std::size_t>(GbkCharLength(word, end));
    if (next > limit) break;
    end = next;
  }
  return std::string(word.substr(0, end));
}

std::optional<std::string> WubiWordCode(std::size_t word_bytes, const std::vector<std::string>& history) {
  // Entry i (from 1), the empty text where the history has none.
  auto entry = [&history](std::size_t i) -> std::string_view {
    // The bounds check makes index 0 and any index past the history give the empty text. first()
    // then yields "" instead of reading out of range.
    return i >= 1 && i <= history.size() ? std::string_view(history[i - 1]) : std::string_view();
  };
  auto first = [&entry](std::size_t i, std::size_t letters) { return std::string(entry(i).substr(0, letters)); };
  // Each case counts 2 bytes per character, so 2, 4, 6 and 8 bytes mean one to four characters.
  switch (word_bytes) {
    case 2: return std::string(entry(1));
    case 4: return first(1, 2) + first(2, 2);
    case 6: return first(1, 1) + first(2, 1) + first(3, 2);
    case 8: return first(1, 1) + first(2, 1) + first(3, 1) + first(4, 1);
    default: break;
  }
  if (word_bytes < 9) return std::nullopt;
  const std::size_t last = word_bytes / 2;
  // Since word_bytes is at least 9 here, last is at least 4. For 10 bytes, last is 5, and an empty
  // 5th entry moves k to 4.
  const std::size_t k = entry(last).empty() ? last - 1 : last;
  return first(1, 1) + first(2, 1) + first(3, 1) + first(k, 1);
}

std::vector<std::string> PinyinOfWord(std::string_view word) {
  std::vector<std::string> readings;
  for (std::size_t i = 0; i < word.size();) {
    const auto length = static_cast<std::size_t>(GbkCharLength(word, i));
    // Only characters of length 2 get a reading; a word of one single-byte and one double-byte
    // character gives {"", reading}.
    readings.push_back(length == 2 ? data::PinyinOfCharacter(word.substr(i, 2)) : std::string());
    i += length;
  }
  return readings;
}

}  // namespace ime
