// Conversion between the code pages of the system: the same bytes from both
// backends, for what the system types (GBK to BIG5 and Shift-JIS) and for what
// the phone sends (UTF-8 to GBK).
#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "tests/conformance/host.h"

namespace ime::conformance {
namespace {

// Each case converts text from code page from into code page to and must yield exactly expected;
// what names the case when a check fails.
struct Case {
  const char* what;
  unsigned from;
  unsigned to;
  std::string text;
  std::string expected;
};

// Turns each byte into two upper-case hex digits and a space, so that a mismatch prints readable
// bytes even for NUL or bytes above 0x7F. For example, byte 0xD6 gives digits[13] = 'D' and
// digits[6] = '6', so "D6 ". Empty input gives an empty string.
std::string Hex(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    static const char digits[] = "0123456789ABCDEF";
    out += digits[c >> 4];
    out += digits[c & 15];
    out += ' ';
  }
  return out;
}

// Backends must agree on these results. A character with no counterpart becomes one '?'. A lead
// byte with nothing after it becomes '?'. A lead byte swallows the byte that follows it, so "\x81
// a" becomes "?a". A character above 16 bits gives one '?' for each UTF-16 unit. The control-byte
// case builds its string with an explicit length of 4, because the const char* constructor would
// stop at the embedded NUL.
const Case kCases[] = {
    // GBK to BIG5.
    {"中", kCodePageGbk, kCodePageBig5, "\xD6\xD0", "\xA4\xA4"},
    {"國 (traditional in GBK)", kCodePageGbk, kCodePageBig5, "\x87\xF8", "\xB0\xEA"},
    {"full-width ＝", kCodePageGbk, kCodePageBig5, "\xA3\xBD", "\xA1\xD7"},
    {"ASCII stays", kCodePageGbk, kCodePageBig5, "a1+. Z", "a1+. Z"},
    {"这们 and 国: not in BIG5", kCodePageGbk, kCodePageBig5, "\xD5\xE2\xC3\xC7\xB9\xFA", "???"},
    {"euro sign", kCodePageGbk, kCodePageBig5, "\x80", "\xA3\xE1"},
    {"lead byte cut off at the end", kCodePageGbk, kCodePageBig5, "a\xD6", "a?"},
    {"empty", kCodePageGbk, kCodePageBig5, "", ""},
    {"dash of the minus key", kCodePageGbk, kCodePageBig5, "\xA1\xAA", "\xA1\x58"},
    {"a lead byte takes the byte after it", kCodePageGbk, kCodePageBig5, "\x81 a", "?a"},
    {"byte 0xFF", kCodePageGbk, kCodePageBig5, "\xFF", "?"},
    // GBK to Shift-JIS.
    {"中", kCodePageGbk, kCodePageShiftJis, "\xD6\xD0", "\x92\x86"},
    {"国 is Japanese", kCodePageGbk, kCodePageShiftJis, "\xB9\xFA", "\x8D\x91"},
    {"full-width ＝", kCodePageGbk, kCodePageShiftJis, "\xA3\xBD", "\x81\x81"},
    {"full-width ～", kCodePageGbk, kCodePageShiftJis, "\xA1\xAB", "\x81\x60"},
    {"这们: not in Shift-JIS", kCodePageGbk, kCodePageShiftJis, "\xD5\xE2\xC3\xC7", "??"},
    {"dash of the minus key: Shift-JIS has only a look-alike", kCodePageGbk, kCodePageShiftJis, "\xA1\xAA", "?"},
    {"middle dot: Shift-JIS has only a look-alike", kCodePageGbk, kCodePageShiftJis, "\xA1\xA4", "?"},
    {"euro sign: not in Shift-JIS", kCodePageGbk, kCodePageShiftJis, "a\x80" "b", "a?b"},
    {"control bytes stay", kCodePageGbk, kCodePageShiftJis, std::string("\x01\r\n\0", 4), std::string("\x01\r\n\0", 4)},
    // UTF-8 to GBK.
    {"中国", kCodePageUtf8, kCodePageGbk, "\xE4\xB8\xAD\xE5\x9B\xBD", "\xD6\xD0\xB9\xFA"},
    {"ASCII", kCodePageUtf8, kCodePageGbk, "go 1.5+", "go 1.5+"},
    {"a Korean syllable: not in GBK", kCodePageUtf8, kCodePageGbk, "\xED\x95\x9C", "?"},
    {"a byte that begins nothing", kCodePageUtf8, kCodePageGbk, "a\xFF" "b", "a?b"},
    {"a character cut off at the end", kCodePageUtf8, kCodePageGbk, "a\xE4\xB8", "a?"},
    {"an overlong form", kCodePageUtf8, kCodePageGbk, "\xC0\xAF", "??"},
    {"beyond 16 bits: one per UTF-16 unit", kCodePageUtf8, kCodePageGbk, "\xF0\x9F\x98\x80", "??"},
};

// A single host serves every case. EXPECT rather than ASSERT lets one wrong case be reported
// without hiding the ones after it.
TEST(CodePageConversion, GivesTheSameBytesOnEveryPlatform) {
  std::unique_ptr<Host> host = MakeHost();
  for (const Case& c : kCases) {
    // The label and both code page numbers are attached to any failure inside this iteration.
    SCOPED_TRACE(::testing::Message() << c.what << ": " << c.from << " to " << c.to);
    // The hex forms are compared rather than the raw strings, so that a failure shows both byte
    // sequences.
    EXPECT_EQ(Hex(host->platform().ConvertCodePage(c.text, c.from, c.to)), Hex(c.expected));
  }
}

// What a Unicode window is given: the characters of a text in its code page.
TEST(CodePageDecoding, GivesTheSameUtf16UnitsOnEveryPlatform) {
  // The expected value is a sequence of UTF-16 code units. A character above U+FFFF, as in the
  // four-byte UTF-8 case, must therefore come back as two units.
  struct Decoding {
    const char* what;
    unsigned code_page;
    std::string text;
    std::u16string units;
  };
  const Decoding cases[] = {
      {"中a in GBK", kCodePageGbk, "\xD6\xD0" "a", u"中a"},
      {"國 in GBK", kCodePageGbk, "\x87\xF8", u"國"},
      {"the euro sign", kCodePageGbk, "\x80", u"\u20AC"},
      {"工 in BIG5", kCodePageBig5, "\xA4\x75", u"工"},
      {"＝ in BIG5", kCodePageBig5, "\xA1\xD7", u"＝"},
      {"工 in Shift-JIS", kCodePageShiftJis, "\x8D\x48", u"工"},
      {"a half-width katakana", kCodePageShiftJis, "\xB1", u"\uFF71"},
      {"beyond 16 bits: two units", kCodePageUtf8, "\xF0\xA0\x80\x80", u"\U00020000"},
      {"control bytes stay", kCodePageShiftJis, std::string("\x01\r\n", 3), u"\x01\r\n"},
      {"empty", kCodePageBig5, "", u""},
  };
  std::unique_ptr<Host> host = MakeHost();
  for (const Decoding& c : cases) {
    SCOPED_TRACE(c.what);
    // The result must equal the expected units exactly, in both length and content.
    EXPECT_EQ(host->platform().DecodeCodePage(c.text, c.code_page), c.units);
  }
}

}  // namespace
}  // namespace ime::conformance
