// The designs of the two word windows: each control's kind, place, caption,
// font and colours, and the window's size and caption. Expected texts are made
// from UTF-8 at run time, so the comparison does not rest on the compiler flag
// that encodes the design's own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/gbk.h"
#include "userdict/word_windows.h"

namespace ime::testing {
namespace {

// One expected control, in the design's order. Texts are UTF-8 and are turned into GBK at
// comparison; kNone marks a colour left unset.
struct ControlRow {
  const char8_t* name;
  ControlKind kind;
  Rect place;
  const char8_t* caption;
  const char8_t* face;
  int pixel_height;
  std::uint32_t text, back;
};

// The window's name and caption must both equal the caption. Every control is checked as not bold,
// visible and without a parent.
void ExpectDesign(const WindowDesign& design, const std::u8string& caption, int width, int height,
                  const std::vector<ControlRow>& rows) {
  EXPECT_EQ(design.name, Gbk(caption));
  EXPECT_EQ(design.caption, Gbk(caption));
  EXPECT_EQ(design.style, WindowStyle::Dialog);
  EXPECT_EQ(design.place.width, width);
  EXPECT_EQ(design.place.height, height);
  EXPECT_TRUE(design.menus.empty());
  // The count is asserted before indexing, so a short design stops the check instead of reading
  // past either vector. Rows are matched by position, so their order must follow the design.
  ASSERT_EQ(design.controls.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ControlRow& row = rows[i];
    const ControlDesign& c = design.controls[i];
    // The trace tags each failure with the control's name.
    SCOPED_TRACE(Gbk(row.name));
    EXPECT_EQ(c.name, Gbk(row.name));
    EXPECT_EQ(c.kind, row.kind);
    EXPECT_EQ(c.place, row.place);
    EXPECT_EQ(c.caption, Gbk(row.caption));
    EXPECT_EQ(c.font.face, Gbk(row.face));
    EXPECT_EQ(c.font.pixel_height, row.pixel_height);
    EXPECT_FALSE(c.font.bold);
    EXPECT_EQ(c.text_colour, row.text);
    EXPECT_EQ(c.back_colour, row.back);
    EXPECT_TRUE(c.parent.empty());
    EXPECT_TRUE(c.visible);
  }
}

constexpr std::uint32_t kNone = kNoColour;
constexpr std::uint32_t kWhite = 0x00FFFFFF;

TEST(WordWindowDesign, TheWubiWordWindowIsAsDesigned) {
  // The buttons start at 47 and 159, each 100 wide, which leaves 12 between them (159 - 147). The
  // code box alone uses 黑体 at 19 pixels.
  ExpectDesign(MakeWubiWordWindowDesign(), u8"造词窗口", 310, 206,
               {
                   {u8"标签1", ControlKind::Label, {40, 32, 40, 24}, u8"词语", u8"宋体", 16, kNone, kNone},
                   {u8"词语框", ControlKind::Edit, {88, 32, 168, 24}, u8"", u8"宋体", 14, 0x00000000, kWhite},
                   {u8"标签2", ControlKind::Label, {40, 72, 40, 24}, u8"编码", u8"宋体", 16, kNone, kNone},
                   {u8"编码框", ControlKind::Edit, {88, 72, 168, 24}, u8"", u8"黑体", 19, 0x00FF0000, kWhite},
                   {u8"加入新词", ControlKind::Button, {47, 112, 100, 24}, u8"加入新词库", u8"宋体", 16, kNone, kNone},
                   {u8"按钮1", ControlKind::Button, {159, 112, 100, 24}, u8"查看词库", u8"宋体", 16, kNone, kNone},
               });
}

TEST(WordWindowDesign, ThePinyinWordWindowIsAsDesigned) {
  // Rows sit 34 apart (14, then 48) against 40 in the Wubi window. The buttons, at 61 and 176,
  // leave 15 between them.
  ExpectDesign(MakePinyinWordWindowDesign(), u8"拼音造词", 331, 170,
               {
                   {u8"标签1", ControlKind::Label, {8, 14, 40, 24}, u8"词语", u8"宋体", 16, kNone, kNone},
                   {u8"词语框", ControlKind::Edit, {55, 14, 256, 24}, u8"", u8"宋体", 14, 0x00000000, kWhite},
                   {u8"标签2", ControlKind::Label, {8, 48, 40, 24}, u8"拼音", u8"宋体", 16, kNone, kNone},
                   {u8"编码框", ControlKind::Edit, {56, 48, 256, 24}, u8"", u8"黑体", 19, 0x00FF0000, kWhite},
                   {u8"加入新词", ControlKind::Button, {61, 88, 100, 24}, u8"加入新词库", u8"宋体", 16, kNone, kNone},
                   {u8"按钮1", ControlKind::Button, {176, 88, 100, 24}, u8"查看词库", u8"宋体", 16, kNone, kNone},
               });
}

}  // namespace
}  // namespace ime::testing
