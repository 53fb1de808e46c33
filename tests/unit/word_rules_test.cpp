// The word windows' rules over texts: the user word files' normal form, the
// Wubi code of a word from the codes typed for it, the cut, the Pinyin of a word.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/gbk.h"
#include "userdict/word_rules.h"

namespace ime {
namespace {

using testing::Gbk;

TEST(UserWordFileRules, TheWubiPassRemovesEveryMarkerWhereverItStandsAndEndsWithOne) {
  struct Case {
    std::string content, normal;
  };
  const std::string m = "\r\n \r\n ";
  for (const Case& c : {
           Case{"", m},
           Case{m, m},
           Case{m + m + "\r\nab x", "\r\nab x" + m},                        // two markers in a row before an entry
           Case{"\r\nab x" + m + "\r\ncd y" + m, "\r\nab x\r\ncd y" + m},  // an entry behind the marker
           Case{"\r\n \r\n", "\r\n \r\n" + m},                              // an incomplete marker stays
           Case{std::string("\xFF\x00 no line breaks", 17), std::string("\xFF\x00 no line breaks", 17) + m},
       }) {
    EXPECT_EQ(NormaliseWubiUserWords(c.content), c.normal);
    EXPECT_EQ(NormaliseWubiUserWords(NormaliseWubiUserWords(c.content)), c.normal);  // twice: the same
  }
}

TEST(UserWordFileRules, ThePinyinPassCollapsesDoubledLineBreaksOnceAndAppendsOne) {
  struct Case {
    std::string content, normal;
  };
  for (const Case& c : {
           Case{"", "\r\n"},
           Case{"\r\nab x\r\n", "\r\nab x\r\n\r\n"},          // one CR LF at the end gains a second
           Case{"\r\nab x\r\n\r\n", "\r\nab x\r\n\r\n"},      // two keep their ending
           Case{"a\r\n\r\n\r\nb", "a\r\n\r\nb\r\n"},          // three become two
           Case{"a\r\n\r\n\r\n\r\nb", "a\r\n\r\nb\r\n"},      // four become two
       }) {
    EXPECT_EQ(NormalisePinyinUserWords(c.content), c.normal) << c.content;
  }
}

TEST(UserWordFileRules, AnEntryIsTheCodeAndTheWordAsTheyStand) {
  EXPECT_EQ(UserEntry("ab cd", Gbk(u8"中 国")), "\r\nab cd " + Gbk(u8"中 国"));
  EXPECT_EQ(DuplicateKey(Gbk(u8" 中 国 ")), " " + Gbk(u8"中国") + "\r\n");
  EXPECT_EQ(DuplicateKey("   "), " \r\n");
  EXPECT_EQ(RemoveBlanks(Gbk(u8"中　国 ")), Gbk(u8"中　国"));  // the full-width blank stays
}

// The worked examples of the code rules, with `C` standing for one double-byte character.
TEST(WubiCodeRules, TheProposedCodeFollowsTheTypedCodes) {
  const std::string C = Gbk(u8"中");
  struct Case {
    int characters;
    std::vector<std::string> history;
    std::optional<std::string> code;
  };
  for (const Case& c : {
           Case{1, {"abcd", ""}, "abcd"},
           Case{1, {"ab", ""}, "ab"},
           Case{2, {"abcd", "efgh", ""}, "abef"},
           Case{2, {"a", "efgh", ""}, "aef"},
           Case{3, {"abcd", "efgh", "ijkl", ""}, "aeij"},
           Case{4, {"abcd", "efgh", "ijkl", "mnop", ""}, "aeim"},
           Case{5, {"abcd", "efgh", "ijkl", "mnop", "qrst", ""}, "aeiq"},
           Case{5, {"abcd", "efgh", "ijkl", "mnop", ""}, "aeim"},  // the last two chosen as one candidate
           Case{6, {"abcd", "efgh", "ijkl", "mnop", "qrst", "uvwx", ""}, "aeiu"},
           Case{1, {""}, ""},                                     // arrived without a code
       }) {
    std::string word;
    for (int i = 0; i < c.characters; ++i) word += C;
    EXPECT_EQ(WubiWordCode(word.size(), c.history), c.code) << c.characters << " characters";
  }
  for (std::size_t odd : {0u, 1u, 3u, 5u, 7u}) {
    EXPECT_EQ(WubiWordCode(odd, {"abcd", "efgh", "ijkl", "mnop", ""}), std::nullopt) << odd;
  }
}

TEST(WubiCodeRules, AWordIsCutToTheCharactersWhoseCodesCanBeKnown) {
  const std::string a = Gbk(u8"中"), b = Gbk(u8"国"), c = Gbk(u8"人");
  struct Case {
    std::string word;
    std::size_t entries;
    std::string cut;
  };
  for (const Case& t : {
           Case{a + b + c, 1, a},           // three pasted at once into [∅]
           Case{a + b + c, 2, a + b},       // two pasted after one typed: [abcd, ∅]
           Case{a + b, 2, a + b},           // fits
           Case{a + "x" + b, 2, a + "x"},   // the cut would halve 国: it goes whole
           Case{"abcde", 2, "abcd"},
           Case{a, 0, ""},
       }) {
    EXPECT_EQ(CutWordToCodes(t.word, t.entries), t.cut);
  }
}

TEST(PinyinCodeRules, EveryCharacterGivesItsFirstReading) {
  EXPECT_EQ(PinyinOfWord(Gbk(u8"中国人")), (std::vector<std::string>{"zhong", "guo", "ren"}));
  EXPECT_EQ(PinyinOfWord(Gbk(u8"行")), std::vector<std::string>{"xing"});  // first of several readings
  EXPECT_EQ(PinyinOfWord(Gbk(u8"绿a")), (std::vector<std::string>{"lv", ""}));
  EXPECT_EQ(PinyinOfWord(""), std::vector<std::string>{});
}

}  // namespace
}  // namespace ime
