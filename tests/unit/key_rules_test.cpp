// Cutting a candidate's word out of a list and stripping a committed word.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/key_handler.h"

namespace ime {
namespace {

TEST(CutCandidateWordTest, TakesTheWordAfterTheFirstLabelWithItsBlank) {
  struct Case {
    std::string list, label;
    std::optional<std::string> word;
  };
  const std::string ten = "1.a 2.b 3.c 4.d 5.e 6.f 7.g 8.h 9.i 10.j 11.k ";
  const Case cases[] = {
      {"1.\xB9\xA4 2.\xB8\xEA ", "1.", "\xB9\xA4 "},
      {"1.\xB9\xA4 2.\xB8\xEA ", "2.", "\xB8\xEA "},
      {"1.\xB9\xA4 2.\xB8\xEA ", "3.", std::nullopt},
      {" 1.\xB0\xA1 2.\xB0\xA2 ", "1.", "\xB0\xA1 "},  // a prefix list's leading blank
      {ten, "0.", "j "},                               // "0." is first found in "10."
      {ten, "1.", "a "},
      {"1.abc", "1.", "abc"},                          // no blank: the rest of the window
      {"1.", "1.", ""},
      {"", "1.", std::nullopt},
      {"1." + std::string(250, 'x') + " ", "1.", std::string(200, 'x')},  // the 200-byte window
  };
  for (const Case& c : cases) EXPECT_EQ(CutCandidateWord(c.list, c.label), c.word) << c.list << " / " << c.label;
}

TEST(StripWordTest, RemovesAsciiDigitsLettersAndBlanksButNoDoubleByteCharacter) {
  struct Case {
    std::string word, stripped;
  };
  const Case cases[] = {
      {"\xB9\xA4 ", "\xB9\xA4"},
      {"\xB9\xA4" "a1 \xC9\x70", "\xB9\xA4\xC9\x70"},  // 蓀 ends in the byte of "p"
      {"A-Z.", "A-Z."},                                 // upper case and signs stay
      {"\xA1\xA1x", "\xA1\xA1"},                        // the full-width blank stays
      {"\xB9", "\xB9"},                                  // a lead byte at the end
      {"", ""},
  };
  for (const Case& c : cases) {
    int examined = 0;
    EXPECT_EQ(StripWord(c.word, [&examined] { ++examined; }), c.stripped) << c.word;
    EXPECT_GT(examined + static_cast<int>(c.word.empty()), 0);
  }
  int after = 0;
  StripWord("\xB9\xA4" "ab", [&after] { ++after; });
  EXPECT_EQ(after, 3);  // one call per character: the double-byte one and two letters
}

}  // namespace
}  // namespace ime
