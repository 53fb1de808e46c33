// The rules of the word windows as functions over texts, with no program state
// and no platform call: the duplicate key, the user word file's normal form,
// the Wubi code of a word from the codes typed for it, the Pinyin of a word.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ime {

// The end markers that a refresh leaves at the end of a user word file.
inline constexpr std::string_view kWubiEndMarker = "\r\n \r\n ";
inline constexpr std::string_view kPinyinEndMarker = "\r\n";

// The text with every ASCII blank (0x20) removed; other white space stays.
std::string RemoveBlanks(std::string_view text);
// " ", the word without its blanks, CR LF: found in a dictionary text only where
// the word stands whole at the end of a line.
std::string DuplicateKey(std::string_view word);

// One entry of a user word file: CR LF, the code, one blank, the word.
std::string UserEntry(std::string_view code, std::string_view word);
// A Wubi user word file normalised: every end marker removed in one left-to-right
// pass, one appended.
std::string NormaliseWubiUserWords(std::string_view content);
// A Pinyin user word file normalised: every CR LF CR LF made one CR LF in one
// left-to-right pass (what the pass makes is not looked at again), one CR LF appended.
std::string NormalisePinyinUserWords(std::string_view content);

// The word cut to the characters whose codes the history can know: its first
// 2 x entries bytes; a double-byte character that the cut would halve is dropped
// whole. A word that fits comes back unchanged.
std::string CutWordToCodes(std::string_view word, std::size_t entries);
// The Wubi code of a word of `word_bytes` bytes from the codes typed per
// character (entry i for character i): one character its whole code, two
// characters two letters each, three one, one and two, four one each, five and
// more the first letters of the first three and of the last (of the entry
// before it when the last is empty). Nothing (keep the proposal) for the byte
// lengths 0, 1, 3, 5 and 7.
std::optional<std::string> WubiWordCode(std::size_t word_bytes, const std::vector<std::string>& history);

// The Pinyin of each character of a GBK word, first to last: the first reading,
// toneless, lower case; empty for a character without one (single-byte
// characters included).
std::vector<std::string> PinyinOfWord(std::string_view word);

}  // namespace ime
