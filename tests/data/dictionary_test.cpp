// Format rules of the two built-in dictionaries.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/assets.h"

namespace {

// The lines of a dictionary text, each of which stands after a CR LF.
std::vector<std::string_view> Lines(std::string_view body) {
  // Splits on CR LF. The piece after the last separator is always kept, even when it is empty:
  // "a\r\nb" gives {"a", "b"}, while "a\r\n" gives {"a", ""}.
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = body.find("\r\n", start);
    lines.push_back(body.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return lines;
    start = end + 2;
  }
}

// A word: printable ASCII other than the blank, or whole GBK double-byte characters.
bool IsGbkWord(std::string_view word) {
  if (word.empty()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const auto byte = static_cast<unsigned char>(word[i]);
    if (byte >= 0x21 && byte <= 0x7E) continue;
    // A lead byte in the last position has no trail byte to pair with, so the word is rejected.
    if (byte < 0x81 || byte > 0xFE || i + 1 == word.size()) return false;
    const auto trail = static_cast<unsigned char>(word[++i]);
    if (trail < 0x40 || trail > 0xFE || trail == 0x7F) return false;
  }
  return true;
}

// Splits on single blanks only. "a  b" gives {"a", "", "b"}, and IsGbkWord rejects the empty part,
// so doubled, leading or trailing blanks all fail.
std::vector<std::string_view> Split(std::string_view words) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t blank; (blank = words.find(' ', start)) != std::string_view::npos;
       start = blank + 1) {
    parts.push_back(words.substr(start, blank - start));
  }
  parts.push_back(words.substr(start));
  return parts;
}

struct Row {
  std::string_view code;
  std::string_view words;
};

// The level-one short codes and the rows every user of Wubi 86 knows.
const Row kWubiRows[] = {
    {"a", "工 戈"}, {"b", "了 子"}, {"c", "以 又"}, {"d", "在 石"}, {"e", "有 月"},
    {"f", "地 土"}, {"g", "一 王"}, {"h", "上 目"}, {"i", "不 水"}, {"j", "是 日"},
    {"k", "中 口"}, {"l", "国 田"}, {"m", "同 山"}, {"n", "民 已"}, {"o", "为 火"},
    {"p", "这 之"}, {"q", "我 金"}, {"r", "的 白"}, {"s", "要 木"}, {"t", "和 禾"},
    {"u", "产 立"}, {"v", "发 女"}, {"w", "人 八"}, {"x", "经 弓"}, {"y", "主 言"},
    {"aa", "式 戒"},
    {"aaa", "工"},
    {"aaaa", "工 恭恭敬敬"},
    {"wyve", "食 俍 饛 餦 餬 饢 餵 餶 餚 飻 餯 餏 饟"},
    {"yyyy", "言 方言 文言"},
    {"khlg", "中国 跨国 跑车"},
    {"ggtt", "五笔 来来往往"},
    {"trwu", "我们"},
};

TEST(WubiDictionary, OneLinePerCodeInOrderWithinLimits) {
  const std::string_view text = ime::data::WubiDictionary();
  // The text starts with CR LF but does not end with one. Splitting text.substr(2) therefore
  // yields no empty last line.
  ASSERT_TRUE(text.starts_with("\r\n"));
  ASSERT_FALSE(text.ends_with("\r\n"));
  ASSERT_EQ(text.find('\0'), std::string_view::npos);

  // Codes use the letters a to y only, with no z, and are one to four letters long.
  const std::regex code_pattern("[a-y]{1,4}");
  std::map<std::string, std::string> lines;
  std::string previous_code;
  int one_letter_lines = 0;
  for (const std::string_view line : Lines(text.substr(2))) {
    SCOPED_TRACE(std::string(line));
    ASSERT_EQ(line.find_first_of("\r\n"), std::string_view::npos);
    const std::size_t blank = line.find(' ');
    ASSERT_NE(blank, std::string_view::npos);
    const std::string code(line.substr(0, blank));
    const std::string_view words = line.substr(blank + 1);
    ASSERT_TRUE(std::regex_match(code, code_pattern));
    // Plain string order: "a" < "aa" < "aaa" < "aaaa" < "aab". Strictly less also rules out a code
    // appearing twice.
    ASSERT_LT(previous_code, code);  // ascending, no code twice
    // The limit is counted in bytes of the words part, which includes the blanks between words.
    ASSERT_LE(words.size(), 196u);
    std::set<std::string_view> seen;
    for (const std::string_view word : Split(words)) {
      ASSERT_TRUE(IsGbkWord(word));
      ASSERT_TRUE(seen.insert(word).second);
      if (code.size() < 4) {
        // Codes of one to three letters carry only single double-byte characters.
        ASSERT_EQ(word.size(), 2u);  // short codes: single characters
      }
    }
    one_letter_lines += code.size() == 1;
    lines.emplace(code, words);
    previous_code = code;
  }
  // One line for each letter from a through y.
  EXPECT_EQ(one_letter_lines, 25);
  EXPECT_GE(lines.size(), 70000u);
  EXPECT_LE(lines.size(), 80000u);
  EXPECT_TRUE(text.starts_with("\r\na 工 戈\r\naa 式 戒\r\naaa 工\r\naaaa 工 恭恭敬敬\r\n"));
  EXPECT_TRUE(text.ends_with("\r\nyyyy 言 方言 文言"));
  for (const Row& row : kWubiRows) {
    // operator[] inserts an empty string for a code that is missing, so a missing row fails this
    // comparison instead of throwing.
    EXPECT_EQ(lines[std::string(row.code)], row.words) << row.code;
  }
}

// Lines that must stand in the Pinyin dictionary.
const std::string_view kPinyinLines[] = {
    "a 啊",          "a 阿",           "zhongguo 中国",   "lv 绿",       "nv 女",
    "bai 伯",        "bo 伯",          "le 乐",           "yue 乐",      "zhong 重",
    "chong 重",
    "anquanbaozha 安全保障",  // 13 letters and more: cut to the first 12
};

TEST(PinyinDictionary, OneWordPerLineInCodeOrder) {
  const std::string_view text = ime::data::PinyinDictionary();
  // Unlike the Wubi text, this one ends with CR LF, so the substr below cuts off both the leading
  // and the trailing separator.
  ASSERT_TRUE(text.starts_with("\r\na 啊\r\na 阿\r\n"));
  ASSERT_TRUE(text.ends_with("\r\n"));
  ASSERT_EQ(text.find('\0'), std::string_view::npos);

  const std::regex code_pattern("[a-z]{1,12}");
  std::set<std::string_view> lines;
  std::string previous_code;
  for (const std::string_view line : Lines(text.substr(2, text.size() - 4))) {
    SCOPED_TRACE(std::string(line));
    ASSERT_EQ(line.find_first_of("\r\n"), std::string_view::npos);
    const std::size_t blank = line.find(' ');
    ASSERT_NE(blank, std::string_view::npos);
    const std::string code(line.substr(0, blank));
    ASSERT_TRUE(std::regex_match(code, code_pattern));
    // Non-decreasing: a code with several words takes one line per word.
    ASSERT_LE(previous_code, code);
    ASSERT_TRUE(IsGbkWord(line.substr(blank + 1)));  // exactly one word, no second blank
    lines.insert(line);
    previous_code = code;
  }
  // The counted lines are distinct whole lines, as held by the set.
  EXPECT_GE(lines.size(), 55000u);
  EXPECT_LE(lines.size(), 70000u);
  for (const std::string_view line : kPinyinLines) {
    EXPECT_TRUE(lines.contains(line)) << line;
  }
}

}  // namespace
