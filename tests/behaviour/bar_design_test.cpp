// The bar's design: every control's place, caption, font, colours and pointer,
// and the whole of 主菜单. Expected texts are made from UTF-8 at run time, so the
// comparison does not rest on the compiler flag that encodes the design's own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "startup/bar_design.h"
#include "tests/support/gbk.h"

namespace ime::testing {
namespace {

// Stands for "no colour set" in the colour columns of kControls.
constexpr std::uint32_t kNone = kNoColour;

// One expected bar control. Rows are compared with the design's controls by index, so the order of
// kControls is checked too.
struct ControlRow {
  const char8_t* name;
  ControlKind kind;
  Rect place;
  const char8_t* caption;
  const char8_t* face;  // u8"" for no font of its own
  int pixel_height;
  bool bold;
  // Text and background colours; kNone where the design sets none.
  std::uint32_t text, back;
  Pointer pointer;
};

// In creation order: 图片框1 under all others, 标签1 under 选字标签.
const ControlRow kControls[] = {
    {u8"图片框1", ControlKind::PictureBox, {0, 0, 301, 48}, u8"", u8"", 0, false, kNone, kNone, Pointer::Arrow},
    {u8"标签1", ControlKind::Label, {3, 24, 295, 21}, u8"", u8"宋体", 14, false, kNone, 0x00FFA8FF, Pointer::Arrow},
    {u8"选字标签", ControlKind::Label, {7, 24, 288, 21}, u8"", u8"宋体", 14, false, 0x00FF0000, 0x00FFA8FF,
     Pointer::Arrow},
    {u8"标签4", ControlKind::Label, {2, 2, 74, 20}, u8"Sorvane", u8"宋体", 14, false, 0x0000FFFF, 0x0080A080,
     Pointer::Hand},
    {u8"五笔拼音转换标签", ControlKind::Label, {77, 2, 40, 20}, u8"五笔", u8"宋体", 14, false, 0x00FF00FF,
     0x0080A080, Pointer::Hand},
    {u8"发音标签", ControlKind::Label, {118, 2, 32, 20}, u8"发音", u8"宋体", 14, false, 0x000000FF, 0x0080A080,
     Pointer::Hand},
    {u8"编码标签", ControlKind::Label, {159, 4, 134, 18}, u8"", u8"宋体", 14, false, 0x000000FF, 0x00C0C0C0,
     Pointer::Arrow},
    {u8"前翻按钮", ControlKind::FlatButton, {3, 26, 8, 16}, u8"前翻", u8"黑体", 14, true, kNone, kNone,
     Pointer::Arrow},
    {u8"后翻按钮", ControlKind::FlatButton, {290, 26, 8, 16}, u8"后翻", u8"黑体", 14, true, kNone, kNone,
     Pointer::Arrow},
    {u8"画板", ControlKind::Canvas, {-280, -64, 120, 100}, u8"", u8"", 0, false, kNone, kNone, Pointer::Arrow},
    {u8"服务器1", ControlKind::ServerSocket, {}, u8"", u8"", 0, false, kNone, kNone, Pointer::Arrow},
    {u8"时钟1", ControlKind::Timer, {}, u8"", u8"", 0, false, kNone, kNone, Pointer::Arrow},
    {u8"时钟2", ControlKind::Timer, {}, u8"", u8"", 0, false, kNone, kNone, Pointer::Arrow},
};

// One entry of 主菜单 in its flat order, with its nesting level: 0 for a top item, 1 for an item
// below one.
struct MenuRow {
  int level;
  const char8_t* caption;  // u8"-" for a separator
  bool ticked;
};

// Only three items start ticked: 标准文字(&1), 五笔 and 开启.
const MenuRow kMainMenuRows[] = {
    {0, u8"文字输出(&O)", false}, {1, u8"标准文字(&1)", true}, {1, u8"-", false},  {1, u8"繁体文字(&2)", false},
    {1, u8"-", false},           {1, u8"BIG5文字(&3)", false}, {1, u8"-", false},  {1, u8"SJIS文字(&4)", false},
    {0, u8"造词", false},         {1, u8"拼音造词", false},     {1, u8"五笔造词", false},
    {0, u8"输入法", false},       {1, u8"拼音", false},         {1, u8"五笔", true},  {1, u8"英文", false},
    {1, u8"鼠标数字", false},     {1, u8"手机输入", false},
    {0, u8"监听", false},         {1, u8"开启", true},          {1, u8"关闭", false},
    {0, u8"随系统启动", false},   {0, u8"显示操作提示", false}, {0, u8"语音设置", false},
    {0, u8"关于", false},         {0, u8"给我建议", false},     {0, u8"退出(&X)", false},
};

TEST(BarDesign, TheWindowIsTheBarOf301By71AtDesign) {
  const WindowDesign& bar = BarDesign();
  EXPECT_EQ(bar.name, Gbk(u8"五笔输入法"));
  EXPECT_EQ(bar.style, WindowStyle::Bar);
  EXPECT_EQ(bar.place.width, 301);
  // The 71 is the window's design height; the picture box below covers only the top 48.
  EXPECT_EQ(bar.place.height, 71);
}

TEST(BarDesign, EveryControlHasItsPlaceCaptionFontColoursAndPointer) {
  const std::vector<ControlDesign>& controls = BarDesign().controls;
  // ASSERT stops the test before the loop reads past the end of kControls.
  ASSERT_EQ(controls.size(), std::size(kControls));
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const ControlRow& row = kControls[i];
    const ControlDesign& control = controls[i];
    const std::string name = Gbk(row.name);
    // Prints the row's UTF-8 name as is, so a failure names the control.
    SCOPED_TRACE(reinterpret_cast<const char*>(row.name));
    EXPECT_EQ(control.name, name);
    EXPECT_EQ(control.kind, row.kind);
    // Every control of the bar sits on the window itself, with no parent control.
    EXPECT_EQ(control.parent, "");
    EXPECT_EQ(control.place, row.place);
    EXPECT_EQ(control.caption, Gbk(row.caption));
    EXPECT_EQ(control.font.face, Gbk(row.face));
    EXPECT_EQ(control.font.pixel_height, row.pixel_height);
    EXPECT_EQ(control.font.bold, row.bold);
    EXPECT_EQ(control.text_colour, row.text);
    EXPECT_EQ(control.back_colour, row.back);
    EXPECT_EQ(control.pointer, row.pointer);
    // The page buttons are hidden until there are pages to turn.
    const bool shown = row.kind != ControlKind::Canvas && row.kind != ControlKind::ServerSocket &&
                       row.kind != ControlKind::Timer && row.kind != ControlKind::FlatButton;
    EXPECT_EQ(control.visible, shown);
  }
  // The first control, 图片框1, must carry a picture.
  EXPECT_FALSE(controls.front().picture.empty());
}

TEST(BarDesign, TheMainMenuHoldsEveryItemWithItsAccessKeySeparatorsAndTicks) {
  // ASSERT because the next line reads front(), which needs a menu to exist.
  ASSERT_EQ(BarDesign().menus.size(), 1u);
  const MenuDesign& menu = BarDesign().menus.front();
  EXPECT_EQ(menu.name, Gbk(u8"主菜单"));
  ASSERT_EQ(menu.items.size(), std::size(kMainMenuRows));
  for (std::size_t i = 0; i < menu.items.size(); ++i) {
    const MenuRow& row = kMainMenuRows[i];
    const MenuItemDesign& item = menu.items[i];
    // A row caption of u8"-" marks a separator.
    const bool separator = std::u8string_view(row.caption) == u8"-";
    SCOPED_TRACE(reinterpret_cast<const char*>(row.caption));
    EXPECT_EQ(item.level, row.level);
    EXPECT_EQ(item.separator, separator);
    // Separators carry an empty caption in the design, not "-".
    EXPECT_EQ(item.caption, separator ? "" : Gbk(row.caption));
    EXPECT_EQ(item.name, item.caption);  // items are addressed by their captions
    EXPECT_EQ(item.checked, row.ticked);
  }
}

}  // namespace
}  // namespace ime::testing
