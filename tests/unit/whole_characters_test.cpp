// The text that a Unicode window is given: no lead byte alone at its end.
#include <gtest/gtest.h>

#include <string>

#include "engine/text_delivery.h"
#include "platform/encodings.h"

namespace ime {
namespace {

TEST(WholeCharacters, ALeadByteAloneAtTheEndIsLeftOutInEachCodePage) {
  struct Case {
    unsigned code_page;
    std::string text;
    std::string whole;
  };
  const Case cases[] = {
      {kCodePageGbk, "", ""},
      {kCodePageGbk, "a1+", "a1+"},
      {kCodePageGbk, "\xD6\xD0", "\xD6\xD0"},
      {kCodePageGbk, "a\xD6", "a"},
      {kCodePageGbk, "\xD6", ""},
      {kCodePageGbk, "\xD6\xD0\xD6", "\xD6\xD0"},
      {kCodePageGbk, "\x81\x81\x81\x81", "\x81\x81\x81\x81"},  // a trail byte that could lead
      {kCodePageGbk, "\x81\x81\x81", "\x81\x81"},
      {kCodePageGbk, "\xD6" "a", "\xD6" "a"},  // the byte after a lead byte belongs to it
      {kCodePageGbk, "a\x80", "a\x80"},        // the euro sign: one byte
      {kCodePageGbk, "a\xFF", "a\xFF"},        // no lead byte
      {kCodePageBig5, "\xA4\xA4\xA4", "\xA4\xA4"},
      {kCodePageBig5, "\xA4\x75", "\xA4\x75"},
      {kCodePageShiftJis, "\x92\x86\x92", "\x92\x86"},
      {kCodePageShiftJis, "\xE0", ""},
      {kCodePageShiftJis, "a\xA4", "a\xA4"},  // a half-width katakana: one byte
      {kCodePageShiftJis, "\xA4\x81", "\xA4"},
      {kCodePageUtf8, "\xE4\xB8", "\xE4\xB8"},  // not a double-byte code page: whole
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.code_page << " " << ::testing::PrintToString(c.text));
    EXPECT_EQ(WholeCharacters(c.text, c.code_page), c.whole);
  }
}

}  // namespace
}  // namespace ime
