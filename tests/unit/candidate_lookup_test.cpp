// The candidate lookup and paging, on small fixtures and on the
// built-in dictionaries. Expected texts are written in UTF-8 (u8"...") and
// converted to GBK with iconv, independently of the compiler's charset flags.
#include <gtest/gtest.h>
#include <iconv.h>

#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

#include "data/assets.h"
#include "engine/candidate_search.h"
#include "platform/canvas_metric.h"

namespace {

using ime::LookupEffect;
using ime::LookupOutcome;
using ime::LookupPage;
using ime::PageRequest;
using ime::PageState;
using Kind = ime::LookupEffect::Kind;

// Converts UTF-8 to GBK, throwing on any failure, including a character with no GBK form. The
// output buffer of twice the input plus 4 bytes is always enough, since no character takes more
// bytes in GBK than in UTF-8.
std::string Gbk(std::u8string_view utf8) {
  iconv_t convert = iconv_open("GBK", "UTF-8");
  if (convert == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open");
  // iconv needs a writable char buffer, hence the copy.
  std::string in(utf8.begin(), utf8.end());
  std::string out(in.size() * 2 + 4, '\0');
  char* in_at = in.data();
  std::size_t in_left = in.size();
  char* out_at = out.data();
  std::size_t out_left = out.size();
  // On success iconv has consumed all input and out_left holds the unused room, which the resize
  // cuts off.
  const std::size_t done = iconv(convert, &in_at, &in_left, &out_at, &out_left);
  iconv_close(convert);
  if (done == static_cast<std::size_t>(-1)) throw std::runtime_error("iconv");
  out.resize(out.size() - out_left);
  return out;
}

// The two mode names LookupPage gets; the Wubi one selects exact-code lookup, and any other string
// the prefix lookup.
const std::string kWubi = Gbk(u8"五笔");
const std::string kPinyin = Gbk(u8"拼音");

// The Wubi user word file's end marker.
constexpr std::string_view kWubiEndMarker = "\r\n \r\n ";

// One bar: the caption of 选字标签, the two buttons and the page state, to
// which every outcome is applied as a thin wrapper would.
struct Bar {
  std::string text;
  std::string mode;
  std::string caption;
  bool page_up = false;
  bool page_down = false;
  PageState state;
  // Tests replace the measure to make page widths easy to count.
  std::function<int(std::string_view)> width = ime::CanvasTextWidth;
  LookupOutcome last;

  // Runs one lookup and applies its effects in order, as the bar's wrapper would.
  const LookupOutcome& Press(std::string_view code, PageRequest request) {
    last = LookupPage(text, code, mode, request, caption, state, width);
    for (const LookupEffect& effect : last.effects) {
      switch (effect.kind) {
        case Kind::SetCaption: caption = effect.text; break;
        case Kind::ShowPageUp: page_up = true; break;
        case Kind::HidePageUp: page_up = false; break;
        case Kind::ShowPageDown: page_down = true; break;
      }
    }
    // The caption built from the effects must equal the caption the outcome reports, so the two
    // cannot drift apart.
    EXPECT_EQ(caption, last.caption);
    return last;
  }
  const LookupOutcome& New(std::string_view code) { return Press(code, PageRequest::New); }
  const LookupOutcome& Next(std::string_view code) { return Press(code, PageRequest::Next); }
  const LookupOutcome& Previous(std::string_view code) {
    return Press(code, PageRequest::Previous);
  }
};

Bar MakeBar(std::string text, std::string mode) {
  Bar bar;
  bar.text = std::move(text);
  bar.mode = std::move(mode);
  return bar;
}
Bar WubiBar(std::string text) { return MakeBar(std::move(text), kWubi); }
Bar PinyinBar(std::string text) { return MakeBar(std::move(text), kPinyin); }

// 1-based position of the CR of a line, as search_position holds it.
int PositionOf(std::string_view text, std::string_view line) {
  // Worked case: a line at the very start of the text is found at offset 0 and gives 1; an absent
  // line gives -1.
  const std::size_t at = text.find(line);
  return at == std::string_view::npos ? -1 : static_cast<int>(at) + 1;
}

// Every caption the lookup writes is empty or ends with exactly one blank.
void ExpectWellFormed(const std::string& caption) {
  // An empty caption passes; otherwise the last byte is a blank and the one before it is not.
  if (caption.empty()) return;
  EXPECT_EQ(caption.back(), ' ');
  if (caption.size() >= 2) {
    EXPECT_NE(caption[caption.size() - 2], ' ') << caption;
  }
}

// ---- Empty code, previous page on the first page -------------------------

TEST(Lookup, EmptyCodeEmptiesTheCaptionOnly) {
  // Whatever the request and mode, an empty code yields one SetCaption of "" and leaves page
  // number, stored pages and search position untouched.
  for (const PageRequest request : {PageRequest::New, PageRequest::Next, PageRequest::Previous}) {
    for (const std::string& mode : {kWubi, kPinyin}) {
      PageState state{.page_number = 2, .stored_pages = {"a", "b"}, .search_position = 7};
      const LookupOutcome outcome =
          LookupPage("\r\na x", "", mode, request, "1.x ", state, ime::CanvasTextWidth);
      EXPECT_EQ(outcome.effects, (std::vector<LookupEffect>{{Kind::SetCaption, ""}}));
      EXPECT_TRUE(outcome.caption_changed);
      EXPECT_EQ(outcome.caption, "");
      EXPECT_FALSE(outcome.show_page_up || outcome.hide_page_up || outcome.show_page_down);
      EXPECT_EQ(state.page_number, 2);
      EXPECT_EQ(state.stored_pages, (std::vector<std::string>{"a", "b"}));
      EXPECT_EQ(state.search_position, 7);
    }
  }
}

// Previous on page 0 has no effect at all: no effects, and the caption and position stay as they
// were.
TEST(Lookup, PreviousOnTheFirstPageChangesNothing) {
  for (const std::string& mode : {kWubi, kPinyin}) {
    PageState state{.page_number = 0, .stored_pages = {}, .search_position = 3};
    const LookupOutcome outcome = LookupPage("\r\na x\r\na y", "a", mode, PageRequest::Previous,
                                             "shown ", state, ime::CanvasTextWidth);
    EXPECT_TRUE(outcome.effects.empty());
    EXPECT_FALSE(outcome.caption_changed);
    EXPECT_EQ(outcome.caption, "shown ");
    EXPECT_EQ(state.page_number, 0);
    EXPECT_EQ(state.search_position, 3);
  }
}

// ---- Wubi lookup -----------------------------------------------------------

struct WubiCase {
  const char* name;
  std::u8string_view text;  // UTF-8; converted to GBK
  std::string_view code;
  std::u8string_view caption;
};

// Wubi cases: every word of every line whose code equals the typed code, numbered "n.word " across
// lines, including user words after the built-in lines; blanks at line ends and doubled blanks
// yield no empty words.
const WubiCase kWubiCases[] = {
    {"one line", u8"\r\na 工 戈\r\naa 式 戒", "a", u8"1.工 2.戈 "},
    {"user words numbered on", u8"\r\na 工 戈\r\nb 了 子\r\na 工人\r\na 式\r\n \r\n ", "a",
     u8"1.工 2.戈 3.工人 4.式 "},
    {"code must be whole", u8"\r\naa 式\r\naaa 工\r\na 戈", "aa", u8"1.式 "},
    {"no match", u8"\r\na 工 戈\r\naa 式 戒", "b", u8""},
    {"prefix is no match", u8"\r\naa 式 戒", "a", u8""},
    {"last line without CR LF", u8"\r\nyy 文\r\nyyyy 言 方言 文言", "yyyy", u8"1.言 2.方言 3.文言 "},
    {"last line ended by a user file", u8"\r\nyyyy 言 方言 文言\r\nyyyy 訁\r\n \r\n ", "yyyy",
     u8"1.言 2.方言 3.文言 4.訁 "},
    {"line before a final CR LF", u8"\r\nb 了\r\na 工\r\n", "a", u8"1.工 "},
    {"line ending in a blank", u8"\r\naaal 花花世界 \r\naaam 式", "aaal", u8"1.花花世界 "},
    {"line ending in a blank, last", u8"\r\naaal 花花世界 ", "aaal", u8"1.花花世界 "},
    {"double blanks", u8"\r\na 工  戈\r\na  式", "a", u8"1.工 2.戈 3.式 "},
    {"empty words", u8"\r\na \r\na 工", "a", u8"1.工 "},
    {"ASCII words", u8"\r\ndate $Y年$M月$D日 $y年$m月$d日\r\nday x", "date",
     u8"1.$Y年$M月$D日 2.$y年$m月$d日 "},
};

// A Wubi lookup is always one page: no paging button, page number 0, no stored pages.
TEST(WubiLookup, Table) {
  for (const WubiCase& c : kWubiCases) {
    Bar bar = WubiBar(Gbk(c.text));
    bar.New(c.code);
    EXPECT_EQ(bar.caption, Gbk(c.caption)) << c.name;
    EXPECT_FALSE(bar.page_up || bar.page_down) << c.name;
    EXPECT_EQ(bar.state.page_number, 0) << c.name;
    EXPECT_TRUE(bar.state.stored_pages.empty()) << c.name;
  }
}

// In Wubi mode the search position is the 1-based position of the last line taken, and 0 when no
// line matched.
TEST(WubiLookup, SearchPositionIsTheLastLineTakenOrZero) {
  const std::string text = Gbk(u8"\r\na 工 戈\r\nb 了\r\na 式\r\nc 以");
  Bar bar = WubiBar(text);
  bar.New("a");
  EXPECT_EQ(bar.state.search_position, PositionOf(text, Gbk(u8"\r\na 式")));
  bar.New("d");
  EXPECT_EQ(bar.state.search_position, 0);
}

TEST(WubiLookup, BuiltInShortCodes) {
  Bar bar = WubiBar(std::string(ime::data::WubiDictionary()));
  bar.New("a");
  EXPECT_EQ(bar.caption, "1.\xB9\xA4 2.\xB8\xEA ");  // 1.工 2.戈
  // The line of "a" starts the built-in text, so its position is 1.
  EXPECT_EQ(bar.state.search_position, 1);
  bar.New("y");
  EXPECT_EQ(bar.caption, Gbk(u8"1.主 2.言 "));
  bar.New("wyve");
  EXPECT_EQ(bar.caption,
            Gbk(u8"1.食 2.俍 3.饛 4.餦 5.餬 6.饢 7.餵 8.餶 9.餚 10.飻 11.餯 12.餏 13.饟 "));
  bar.New("aaal");
  EXPECT_EQ(bar.caption, Gbk(u8"1.花花世界 "));
  bar.New("z");
  EXPECT_EQ(bar.caption, "");
}

TEST(WubiLookup, BuiltInLastLine) {
  const std::string_view builtin = ime::data::WubiDictionary();
  Bar alone = WubiBar(std::string(builtin));
  alone.New("yyyy");
  EXPECT_EQ(alone.caption, Gbk(u8"1.言 2.方言 3.文言 "));
  EXPECT_EQ(alone.state.search_position, PositionOf(builtin, "\r\nyyyy "));
  alone.New("yyyx");
  EXPECT_EQ(alone.caption, "");

  Bar joined = WubiBar(std::string(builtin) + Gbk(u8"\r\nyyyy 言语") + std::string(kWubiEndMarker));
  joined.New("yyyy");
  EXPECT_EQ(joined.caption, Gbk(u8"1.言 2.方言 3.文言 4.言语 "));
}

// 305 lines match, but only 300 are taken.
TEST(WubiLookup, AtMost300Lines) {
  std::string text = "\r\nb x";
  for (int i = 1; i <= 305; ++i) text += "\r\nab w" + std::to_string(i);
  Bar bar = WubiBar(text);
  bar.New("ab");
  // "300.w300 " is 9 bytes, so finding it at size - 9 means the caption ends with the 300th item.
  EXPECT_EQ(bar.caption.find("300.w300 "), bar.caption.size() - 9);
  EXPECT_EQ(bar.caption.find("w301"), std::string::npos);
  EXPECT_EQ(bar.caption.rfind("1.w1 ", 0), 0u);
  EXPECT_EQ(bar.state.search_position, PositionOf(text, "\r\nab w300"));
}

// A line's words are taken only if they fit a window of 196 bytes after the code and blank: 98 + 1
// + 97 bytes fit, one more byte skips the whole line.
TEST(WubiLookup, WindowOf196BytesOfWords) {
  const std::string words196 = std::string(98, 'u') + " " + std::string(97, 'v');
  const std::string words197 = words196 + "w";
  {
    Bar bar = WubiBar("\r\nab " + words196 + "\r\nab x");
    bar.New("ab");
    EXPECT_EQ(bar.caption, "1." + std::string(98, 'u') + " 2." + std::string(97, 'v') + " 3.x ");
  }
  {  // The line is skipped, the next one of the code still shown.
    Bar bar = WubiBar("\r\nab " + words197 + "\r\nab x");
    bar.New("ab");
    EXPECT_EQ(bar.caption, "1.x ");
  }
  {  // Skipped lines count among the 300.
    std::string text;
    // 300 skipped lines use up the count, so the matching line after them is never reached.
    for (int i = 0; i < 300; ++i) text += "\r\nab " + words197;
    text += "\r\nab x";
    Bar bar = WubiBar(text);
    bar.New("ab");
    EXPECT_EQ(bar.caption, "");
  }
  {  // The last line, with no CR LF: its words show when the window reaches the end.
    // A final line with no CR LF follows other numbers: 198 bytes of words still show, 199 do not.
    Bar bar = WubiBar("\r\nab x\r\nab " + std::string(198, 'y'));
    bar.New("ab");
    EXPECT_EQ(bar.caption, "1.x 2." + std::string(198, 'y') + " ");
    Bar longer = WubiBar("\r\nab x\r\nab " + std::string(199, 'y'));
    longer.New("ab");
    EXPECT_EQ(longer.caption, "1.x ");
  }
}

// Next in Wubi mode stores the same list and shows it again with the page-up button; Previous
// drops one stored page each time, and at page 0 hides page-up first.
TEST(WubiLookup, NextPageCopiesTheListAndPreviousWalksBack) {
  const std::string text = Gbk(u8"\r\na 工 戈\r\nb 了");
  const std::string list = Gbk(u8"1.工 2.戈 ");
  Bar bar = WubiBar(text);
  bar.New("a");
  bar.Next("a");
  EXPECT_EQ(bar.caption, list);
  EXPECT_TRUE(bar.page_up);
  EXPECT_FALSE(bar.page_down);
  EXPECT_EQ(bar.state.page_number, 1);
  EXPECT_EQ(bar.state.stored_pages, (std::vector<std::string>{list}));
  bar.Next("a");
  EXPECT_EQ(bar.state.page_number, 2);
  EXPECT_EQ(bar.state.stored_pages, (std::vector<std::string>{list, list}));
  bar.Previous("a");
  EXPECT_EQ(bar.state.page_number, 1);
  EXPECT_EQ(bar.caption, list);
  EXPECT_TRUE(bar.page_up);
  bar.Previous("a");
  EXPECT_EQ(bar.state.page_number, 0);
  EXPECT_TRUE(bar.state.stored_pages.empty());
  EXPECT_EQ(bar.caption, list);
  EXPECT_FALSE(bar.page_up);
  EXPECT_EQ(bar.last.effects.front(), (LookupEffect{Kind::HidePageUp, ""}));
}

// Next with no match stores an empty page, and the position stays 0.
TEST(WubiLookup, NextPageOfNoMatchStoresAnEmptyPage) {
  Bar bar = WubiBar(Gbk(u8"\r\na 工"));
  bar.New("b");
  bar.Next("b");
  EXPECT_EQ(bar.caption, "");
  EXPECT_EQ(bar.state.stored_pages, (std::vector<std::string>{""}));
  EXPECT_EQ(bar.state.search_position, 0);
}

// ---- Prefix lookup -----------------------------------------------------------

struct PrefixCase {
  const char* name;
  std::u8string_view text;
  std::string_view code;
  std::u8string_view caption;
};

// Prefix cases: a caption starts with a blank; lines whose code begins with the typed code match;
// only the first word of a line counts; the table pins down which repeated words are dropped
// without using a number.
const PrefixCase kPrefixCases[] = {
    {"one word per line", u8"\r\na 啊\r\na 阿\r\nai 爱\r\nb 不", "a", u8" 1.啊 2.阿 3.爱 "},
    {"no match", u8"\r\na 啊\r\nb 不", "c", u8""},
    {"reading line dropped", u8"\r\nba 八\r\nbai 伯\r\nba 伯\r\nba 吧", "ba", u8" 1.八 2.伯 3.吧 "},
    {"longer codes keep their word", u8"\r\nbai 伯\r\nban 伯\r\nba 伯", "ba", u8" 1.伯 2.伯 "},
    {"word inside a longer word", u8"\r\nba 伯伯\r\nba 伯", "ba", u8" 1.伯伯 "},
    {"rest letters are searched", u8"\r\nba xi\r\nbai x\r\nbaj x", "ba", u8" 1.xi 2.x "},
    {"numbers and points are searched", u8"\r\nba x\r\nba 1.\r\nba y", "ba", u8" 1.x 2.y "},
    {"duplicate uses no number", u8"\r\nb 不\r\nb 不\r\nb 吧", "b", u8" 1.不 2.吧 "},
    {"line without a blank", u8"\r\nab\r\nab 八", "ab", u8" 1.八 "},
    {"line with empty word", u8"\r\nab  八\r\nab 吧", "ab", u8" 1.吧 "},
    {"further words ignored", u8"\r\nab 八 吧", "ab", u8" 1.八 "},
    {"last line without CR LF", u8"\r\nab 八\r\nab 吧", "ab", u8" 1.八 2.吧 "},
    {"empty line at the join", u8"\r\nab 八\r\n\r\nab 吧\r\n", "ab", u8" 1.八 2.吧 "},
    {"code longer than lines", u8"\r\nab 八", "abc", u8""},
};

// The prefix search reaching the end of the text leaves its position at -1.
TEST(PrefixLookup, Table) {
  for (const PrefixCase& c : kPrefixCases) {
    Bar bar = PinyinBar(Gbk(c.text));
    bar.New(c.code);
    EXPECT_EQ(bar.caption, Gbk(c.caption)) << c.name;
    EXPECT_FALSE(bar.page_up || bar.page_down) << c.name;
    EXPECT_EQ(bar.state.search_position, -1) << c.name;
  }
}

// Every mode other than Wubi, the empty string included, takes the prefix lookup: one word,
// leading blank.
TEST(PrefixLookup, AnyModeButWubi) {
  for (const std::string& mode : {Gbk(u8"英文"), std::string("x"), std::string()}) {
    Bar bar = MakeBar(Gbk(u8"\r\na 工 戈"), mode);
    bar.New("a");
    EXPECT_EQ(bar.caption, Gbk(u8" 1.工 "));
  }
}

// The width is stubbed to 0 so that only the line length decides: a line of 198 bytes is kept, one
// of 199 skipped.
TEST(PrefixLookup, LinesBeyond198BytesAreSkipped) {
  const auto no_width = [](std::string_view) { return 0; };
  const std::string word196(196, 'w');  // "a " + 196 bytes: a line of 198
  Bar bar = PinyinBar("\r\na " + word196 + "\r\na " + word196 + "x\r\na y");
  bar.width = no_width;
  bar.New("a");
  EXPECT_EQ(bar.caption, " 1." + word196 + " 2.y ");
}

// Lines "a" + ASCII words of ten letters: " 1.wwwwwwwwww" measures 78 pixels,
// so three items (234 pixels) fit and a fourth (312) does not.
std::string TenLetterLines(int count) {
  // The lines of b and c around the matches make sure the search starts and stops inside the text.
  std::string text = "\r\nb x";
  for (int i = 0; i < count; ++i) text += "\r\na " + std::string(9, 'a' + i) + "z";
  return text + "\r\nc y";
}

// The item for a number and the index of a line, as TenLetterLines wrote that line.
std::string Item(int number, int line) {
  return std::to_string(number) + "." + std::string(9, 'a' + line) + "z";
}

// Seven matching lines at three per page give pages of 3, 3 and 1.
TEST(PrefixLookup, PagesOf250PixelsWithStoredPages) {
  const std::string text = TenLetterLines(7);
  const std::string page1 = " " + Item(1, 0) + " " + Item(2, 1) + " " + Item(3, 2) + " ";
  const std::string page2 = " " + Item(1, 3) + " " + Item(2, 4) + " " + Item(3, 5) + " ";
  const std::string page3 = " " + Item(1, 6) + " ";
  Bar bar = PinyinBar(text);

  bar.New("a");
  EXPECT_EQ(bar.caption, page1);
  EXPECT_TRUE(bar.page_down);
  EXPECT_FALSE(bar.page_up);
  // The position left after a full page is the first line that did not fit, where the next page's
  // search starts.
  EXPECT_EQ(bar.state.search_position, PositionOf(text, "\r\na dddddddddz"));
  EXPECT_EQ(bar.last.effects,
            (std::vector<LookupEffect>{{Kind::SetCaption, ""},
                                       {Kind::ShowPageDown, ""},
                                       {Kind::SetCaption, page1}}));

  // Each computed page is pushed onto stored_pages, so stored page i-1 is the caption of page i.
  bar.Next("a");
  EXPECT_EQ(bar.caption, page2);
  EXPECT_TRUE(bar.page_up);
  EXPECT_EQ(bar.last.effects,
            (std::vector<LookupEffect>{{Kind::ShowPageUp, ""},
                                       {Kind::SetCaption, ""},
                                       {Kind::ShowPageDown, ""},
                                       {Kind::SetCaption, page2}}));
  bar.Next("a");
  EXPECT_EQ(bar.caption, page3);
  EXPECT_FALSE(bar.last.show_page_down);
  // The last line was taken, so the position is -1 and page-down is not shown again.
  EXPECT_EQ(bar.state.search_position, -1);
  EXPECT_EQ(bar.state.stored_pages, (std::vector<std::string>{page2, page3}));
  EXPECT_EQ(bar.state.page_number, 2);

  // After the last line: the search from -1 starts again at the first line.
  bar.Next("a");
  EXPECT_EQ(bar.caption, page1);
  EXPECT_EQ(bar.state.stored_pages, (std::vector<std::string>{page2, page3, page1}));
  EXPECT_EQ(bar.state.page_number, 3);

  // Back through the stored pages, then the first page computed again.
  bar.Previous("a");
  EXPECT_EQ(bar.caption, page3);
  // Going back through stored pages only sets the caption, without searching.
  EXPECT_EQ(bar.last.effects, (std::vector<LookupEffect>{{Kind::SetCaption, page3}}));
  bar.Previous("a");
  EXPECT_EQ(bar.caption, page2);
  EXPECT_EQ(bar.state.page_number, 1);
  // Clearing page_down by hand shows that recomputing page 0 emits ShowPageDown again.
  bar.page_down = false;  // as the key handler's finishing step would not; see below
  bar.Previous("a");
  EXPECT_EQ(bar.caption, page1);
  EXPECT_FALSE(bar.page_up);
  EXPECT_TRUE(bar.page_down);
  EXPECT_EQ(bar.state.page_number, 0);
  EXPECT_TRUE(bar.state.stored_pages.empty());
  EXPECT_EQ(bar.last.effects.front(), (LookupEffect{Kind::HidePageUp, ""}));

  // Forward again: stored pages are gone, so page 2 is computed again.
  bar.Next("a");
  EXPECT_EQ(bar.caption, page2);
  bar.Next("a");
  bar.Previous("a");
  EXPECT_EQ(bar.caption, page2);
  EXPECT_EQ(bar.last.effects, (std::vector<LookupEffect>{{Kind::SetCaption, page2}}));
}

// When a stored page exists for the next number, Next shows it even though the text has changed.
TEST(PrefixLookup, NextPageShowsAStoredPageWithoutSearching) {
  Bar bar = PinyinBar(TenLetterLines(7));
  bar.New("a");
  bar.Next("a");
  bar.Next("a");
  bar.Previous("a");
  EXPECT_EQ(bar.state.page_number, 1);
  bar.text = "changed";  // a stored page is shown as it was stored
  bar.Next("a");
  EXPECT_EQ(bar.caption, " " + Item(1, 6) + " ");
  EXPECT_EQ(bar.state.page_number, 2);
  EXPECT_EQ(bar.last.effects,
            (std::vector<LookupEffect>{{Kind::ShowPageUp, ""}, {Kind::SetCaption, bar.caption}}));
}

// A page is full at exactly 250: 123 + 127 pixels still fit, and w goes to the next page.
TEST(PrefixLookup, ExactlyTheLimitFits) {
  // One pixel per byte: " 1." + 120 bytes = 123, " 2." + 124 bytes = 127: 250.
  Bar bar = PinyinBar("\r\na " + std::string(120, 'u') + "\r\na " + std::string(124, 'v') +
                      "\r\na w");
  bar.width = [](std::string_view text) { return static_cast<int>(text.size()); };
  bar.New("a");
  EXPECT_EQ(bar.caption, " 1." + std::string(120, 'u') + " 2." + std::string(124, 'v') + " ");
  EXPECT_TRUE(bar.page_down);
  bar.Next("a");
  EXPECT_EQ(bar.caption, " 1.w ");
}

// The measure is taken on the caption with the new item but without its final blank, once per
// item.
TEST(PrefixLookup, MeasuresCaptionBlankAndItem) {
  std::vector<std::string> measured;
  Bar bar = PinyinBar(Gbk(u8"\r\na 啊\r\na 阿"));
  bar.width = [&](std::string_view text) {
    measured.emplace_back(text);
    return 0;
  };
  bar.New("a");
  EXPECT_EQ(measured, (std::vector<std::string>{Gbk(u8" 1.啊"), Gbk(u8" 1.啊 2.阿")}));
}

// At 10 per page, 39 letters would take the caption past the limit on their own.
TEST(PrefixLookup, AnItemWiderThanThePageAlone) {
  // " 1." + 38 letters measures 246 and fits; 39 letters measure 252.
  {
    Bar bar = PinyinBar("\r\na " + std::string(38, 'u'));
    bar.New("a");
    EXPECT_EQ(bar.caption, " 1." + std::string(38, 'u') + " ");
    EXPECT_FALSE(bar.page_down);
  }
  const std::string text = "\r\na " + std::string(39, 'u') + "\r\na v";
  Bar bar = PinyinBar(text);
  bar.New("a");
  EXPECT_EQ(bar.caption, "");
  EXPECT_TRUE(bar.page_down);
  // The position stays on the too-wide line, so each Next finds it again, stores an empty page and
  // shows page-down.
  EXPECT_EQ(bar.state.search_position, 1);
  for (int page = 1; page <= 3; ++page) {
    bar.Next("a");
    EXPECT_EQ(bar.caption, "");
    EXPECT_TRUE(bar.last.show_page_down);
    EXPECT_EQ(bar.state.search_position, 1);
    EXPECT_EQ(bar.state.page_number, page);
  }
  // The line that follows it, wide enough alone, never comes.
  EXPECT_EQ(bar.state.stored_pages, (std::vector<std::string>{"", "", ""}));
}

// Built-in Pinyin: the first page stays within 250 pixels without its final blank, and Previous
// brings back exactly the first page.
TEST(PrefixLookup, BuiltInPinyin) {
  const std::string_view text = ime::data::PinyinDictionary();
  Bar bar = PinyinBar(std::string(text));
  bar.New("a");
  EXPECT_EQ(bar.caption.rfind(Gbk(u8" 1.啊 2.阿 "), 0), 0u);
  EXPECT_TRUE(bar.page_down);
  ExpectWellFormed(bar.caption);
  EXPECT_LE(ime::CanvasTextWidth(std::string_view(bar.caption).substr(0, bar.caption.size() - 1)),
            250);
  const std::string first = bar.caption;
  bar.Next("a");
  EXPECT_EQ(bar.caption.rfind(" 1.", 0), 0u);
  EXPECT_NE(bar.caption, first);
  ExpectWellFormed(bar.caption);
  bar.Previous("a");
  EXPECT_EQ(bar.caption, first);

  // Codes stop at 12 letters: the first 12 letters of a longer Pinyin match.
  bar.New("zhongguogong");
  // "zhongguogong" is 12 letters and matches; a 13th letter matches nothing.
  EXPECT_EQ(bar.caption.rfind(Gbk(u8" 1.中国公民 2.中国公司 "), 0), 0u);
  bar.New("zhongguogongm");
  EXPECT_EQ(bar.caption, "");
  // The last line, before the final CR LF.
  bar.New("zuzuzhang");
  EXPECT_EQ(bar.caption, Gbk(u8" 1.组组长 "));
  EXPECT_EQ(bar.state.search_position, -1);
}

// Every page of a one-letter prefix of the built-in Pinyin, to the end of
// its lines: pages fit, numbers restart, and the search ends.
TEST(PrefixLookup, BuiltInPinyinAllPagesOfOneLetter) {
  // The loop stops at 1000 pages, so a search that never reaches -1 fails the test instead of
  // hanging it.
  Bar bar = PinyinBar(std::string(ime::data::PinyinDictionary()));
  bar.New("o");
  int pages = 1;
  while (bar.state.search_position != -1 && pages < 1000) {
    bar.Next("o");
    ++pages;
    ASSERT_EQ(bar.caption.rfind(" 1.", 0), 0u) << pages;
    ExpectWellFormed(bar.caption);
    EXPECT_LE(ime::CanvasTextWidth(std::string_view(bar.caption).substr(0, bar.caption.size() - 1)),
              250);
  }
  EXPECT_EQ(bar.state.search_position, -1);
  EXPECT_GT(pages, 1);
  // Every Next added one page, so the page number is one less than the pages seen.
  EXPECT_EQ(bar.state.page_number, pages - 1);
}

// ---- Limits: junk must terminate, never read outside, keep captions whole ----

TEST(Lookup, MultiMegabyteJunkTerminates) {
  // A fixed seed makes the 4 MiB of junk the same in every run.
  std::mt19937 random(7);
  const char bytes[] = {'a', 'b', 'a', 'a', ' ', ' ', '\r', '\n', '\xB9', '\xA4'};
  std::string text;
  text.reserve(4 << 20);
  while (text.size() < (4u << 20)) {
    switch (random() % 5) {
      case 0:  // a very long line
        // A code line followed by up to 1999 copies of one byte taken from the literal.
        text += "\r\na " + std::string(random() % 2000, "ab \xB9"[random() % 4]);
        break;
      case 1:  // a run of junk bytes
        for (int i = random() % 500; i > 0; --i) text += bytes[random() % sizeof bytes];
        break;
      case 2:  // a line without a blank
        text += "\r\nab" + std::string(random() % 300, 'a');
        break;
      default:  // ordinary lines of the codes "a" and "ab"
        // Lines of the two codes alternate, with doubled and trailing blanks in the "ab" lines.
        for (int i = random() % 50; i > 0; --i) text += i % 2 ? "\r\na \xB9\xA4" : "\r\nab  x ";
    }
  }
  text += "\r\nab";  // ends inside a code
  for (const std::string& mode : {kWubi, kPinyin}) {
    for (const std::string_view code : {"a", "ab", "b", "aa", "abab"}) {
      Bar bar = MakeBar(text, mode);
      bar.New(code);
      ExpectWellFormed(bar.caption);
      for (int i = 0; i < 5; ++i) {
        bar.Next(code);
        ExpectWellFormed(bar.caption);
        EXPECT_GE(bar.state.search_position, -1);
        // The position never leaves the range from -1 to the text's size.
        EXPECT_LE(bar.state.search_position, static_cast<int>(text.size()));
      }
      // Seven Previous after five Next: the extra ones on page 0 change nothing, so it ends at 0.
      for (int i = 0; i < 7; ++i) bar.Previous(code);
      EXPECT_EQ(bar.state.page_number, 0);
    }
  }
}

// A text that ends inside a key, or just after it: nothing is read beyond.
TEST(Lookup, TextsEndingRightAfterTheKey) {
  for (const std::string& mode : {kWubi, kPinyin}) {
    // Each text ends inside or just after a key; none gives a word, on the first page or the next.
    for (const std::string_view text : {"\r\na", "\r\na ", "\r\nab", "\r\n", "", "\r\na \r\n"}) {
      // A copy of exactly the text's size, so a sanitizer sees any overread.
      const std::string exact(text);
      // The bar keeps its own copy of the text, equally exactly sized.
      Bar bar = MakeBar(exact, mode);
      bar.New("a");
      EXPECT_EQ(bar.caption, "") << text;
      bar.Next("a");
      EXPECT_EQ(bar.caption, "") << text;
    }
  }
}

}  // namespace
