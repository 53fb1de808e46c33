/*
 * Checks the shared text helpers by feeding fixed inputs and comparing results. It covers
 * one-based searches that give zero when nothing is found, cuts held inside the text, replacing
 * and splitting, GBK character lengths, and conversion between integers and decimal text.
 */
#include "common/text.h"

#include <gtest/gtest.h>

#include <climits>

namespace ime {
namespace {

TEST(TextTest, FindTextGivesOneBasedPositionsAndZeroWhenAbsent) {
  struct Case {
    std::string_view text, key;
    int start, expected;
  };
  // Positions count bytes, not characters, so the GBK key is found at byte 3. An empty key matches
  // at any start up to length+1, such as 4 in "abc". A start of 0 gives 0, and matching is
  // case-sensitive.
  const Case cases[] = {
      {"abcabc", "bc", 1, 2},     {"abcabc", "bc", 2, 2},   {"abcabc", "bc", 3, 5},
      {"abcabc", "bc", 6, 0},     {"abcabc", "x", 1, 0},    {"abc", "abcd", 1, 0},
      {"abc", "", 2, 2},          {"abc", "", 4, 4},        {"abc", "a", 0, 0},
      {"abc", "a", 5, 0},         {"", "", 1, 1},           {"\xB9\xA4\xB8\xEA", "\xB8\xEA", 1, 3},
      {"aBc", "b", 1, 0},         {"\r\na \r\nab ", "\r\nab ", 1, 5},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindText(c.text, c.key, c.start), c.expected) << c.text << " / " << c.key << " @" << c.start;
}

TEST(TextTest, CutsStayInsideTheText) {
  // The start is one-based: start 2 with length 3 gives "bcd". A length running past the end stops
  // at the end, while a start of 0, a start past the end, or a negative length gives "".
  EXPECT_EQ(MiddleText("abcdef", 2, 3), "bcd");
  EXPECT_EQ(MiddleText("abcdef", 5, 10), "ef");
  EXPECT_EQ(MiddleText("abcdef", 7, 1), "");
  EXPECT_EQ(MiddleText("abcdef", 0, 2), "");
  EXPECT_EQ(MiddleText("abcdef", 1, -1), "");
  EXPECT_EQ(LeftText("abc", 2), "ab");
  EXPECT_EQ(LeftText("abc", 9), "abc");
  EXPECT_EQ(LeftText("abc", -1), "");
  EXPECT_EQ(RightText("abc", 2), "bc");
  EXPECT_EQ(RightText("abc", 9), "abc");
  EXPECT_EQ(RightText("abc", 0), "");
}

TEST(TextTest, ReplaceAllAndSplit) {
  EXPECT_EQ(ReplaceAll("a\r\nb\r\n", "\r\n", " "), "a b ");
  // Matches are taken left to right without overlap, so "aaa" becomes "ba". An empty key changes
  // nothing.
  EXPECT_EQ(ReplaceAll("aaa", "aa", "b"), "ba");
  EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
  // Empty pieces are kept between and after separators, but an empty text gives no pieces.
  EXPECT_EQ(SplitText("a  b", " "), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(SplitText("a b ", " "), (std::vector<std::string>{"a", "b", ""}));
  EXPECT_EQ(SplitText("", " "), std::vector<std::string>{});
  EXPECT_EQ(SplitText("ab", "\r\n"), std::vector<std::string>{"ab"});
}

TEST(TextTest, GbkCharactersAreTwoBytesUnlessCut) {
  // 0xD6 leads a two-byte character, while 0xB9 at position 3 has no byte after it.
  const std::string_view text = "a\xD6\xD0\xB9";
  EXPECT_EQ(GbkCharLength(text, 0), 1);
  EXPECT_EQ(GbkCharLength(text, 1), 2);
  EXPECT_EQ(GbkCharLength(text, 3), 1);  // a lead byte at the very end stands alone
}

TEST(TextToIntegerTest, TakesTheLeadingDigits) {
  struct Case {
    const char* text;
    int value;
  };
  // Only leading digits count, so a sign or a leading blank gives 0. Values above INT_MAX are held
  // at INT_MAX.
  for (const Case& c : {Case{"10", 10}, Case{"20", 20}, Case{"1", 1}, Case{"0", 0},
                        Case{"abc", 0}, Case{"", 0}, Case{"-5", 0}, Case{" 7", 0},
                        Case{"12abc", 12}, Case{"2147483647", INT_MAX},
                        Case{"99999999999", INT_MAX}}) {
    EXPECT_EQ(TextToInteger(c.text), c.value) << c.text;
  }
}

TEST(TextTest, IntegerToTextIsDecimal) {
  EXPECT_EQ(IntegerToText(-10), "-10");
  EXPECT_EQ(IntegerToText(0), "0");
}

}  // namespace
}  // namespace ime
