/*
 * Builds the bar's window design once. Two helpers fill label and plain control designs.
 * MakeBarDesign lays out the picture, the labels, the hidden page buttons and canvas, the socket
 * and the timers in stacking order, then adds the pop-up main menu. BarDesign keeps the result in
 * a function-local static and returns it by reference for the rest of the program.
 */
#include "startup/bar_design.h"

#include "data/assets.h"

namespace ime {
namespace {

constexpr std::uint32_t kLabelBack = 0x0080A080;
constexpr std::uint32_t kCandidateBack = 0x00FFA8FF;

Font LabelFont() { return Font{"宋体", 14, false}; }
Font PageButtonFont() { return Font{"黑体", 14, true}; }

// Every label gets the same 14-pixel regular font, and its colours take the 0x00BBGGRR form of
// ControlDesign.
ControlDesign Label(const char* name, Rect place, const char* caption, std::uint32_t text,
                    std::uint32_t back, Pointer pointer) {
  ControlDesign c;
  c.name = name;
  c.kind = ControlKind::Label;
  c.place = place;
  c.caption = caption;
  c.font = LabelFont();
  c.text_colour = text;
  c.back_colour = back;
  c.pointer = pointer;
  return c;
}

// The font, colours, pointer and visibility stay at ControlDesign's defaults: the system font, no
// colours, the arrow pointer and visible.
ControlDesign Plain(const char* name, ControlKind kind, Rect place, const char* caption = "") {
  ControlDesign c;
  c.name = name;
  c.kind = kind;
  c.place = place;
  c.caption = caption;
  return c;
}

WindowDesign MakeBarDesign() {
  WindowDesign d;
  d.name = kBarWindow;
  d.caption = kBarWindow;
  d.style = WindowStyle::Bar;
  // The design height is larger than the picture's 48 pixels; PlaceBar later shrinks the window to
  // the picture box.
  d.place = Rect{0, 0, 301, kBarDesignHeight};

  // Creation order is stacking order, lowest first: the picture under everything,
  // the empty 标签1 under 选字标签, the page buttons over the candidate row.
  ControlDesign picture = Plain(kPictureBox, ControlKind::PictureBox, {0, 0, 301, 48});
  picture.picture = data::BarPicture();
  d.controls.push_back(picture);
  d.controls.push_back(
      Label(kCandidateBackLabel, {3, 24, 295, 21}, "", kNoColour, kCandidateBack, Pointer::Arrow));
  // This label starts 4 pixels right of the backing label at x 3 and shares its back colour, which
  // leaves a margin of that colour before the text.
  d.controls.push_back(
      Label(kCandidateLabel, {7, 24, 288, 21}, "", 0x00FF0000, kCandidateBack, Pointer::Arrow));
  d.controls.push_back(
      Label(kProductLabel, {2, 2, 74, 20}, "Sorvane", 0x0000FFFF, kLabelBack, Pointer::Hand));
  d.controls.push_back(
      Label(kModeLabel, {77, 2, 40, 20}, "五笔", 0x00FF00FF, kLabelBack, Pointer::Hand));
  d.controls.push_back(
      Label(kSpeechLabel, {118, 2, 32, 20}, "发音", 0x000000FF, kLabelBack, Pointer::Hand));
  d.controls.push_back(
      Label(kCodeLabel, {159, 4, 134, 18}, "", 0x000000FF, 0x00C0C0C0, Pointer::Arrow));
  // Both buttons sit on the ends of the candidate row, at x 3 to 11 and x 290 to 298. They come
  // after its labels, so they are stacked above them.
  for (auto [name, place, caption] : {std::tuple{kPageUpButton, Rect{3, 26, 8, 16}, "前翻"},
                                      std::tuple{kPageDownButton, Rect{290, 26, 8, 16}, "后翻"}}) {
    ControlDesign b = Plain(name, ControlKind::FlatButton, place, caption);
    b.font = PageButtonFont();
    b.visible = false;  // shown when there are pages to turn
    d.controls.push_back(b);
  }
  // The canvas is hidden and placed outside the window; TextWidth measures text with it.
  ControlDesign canvas = Plain(kCanvas, ControlKind::Canvas, {-280, -64, 120, 100});
  canvas.visible = false;
  d.controls.push_back(canvas);
  for (const char* name : {kServerSocket, kTimer1, kTimer2}) {
    ControlDesign c = Plain(name, name == kServerSocket ? ControlKind::ServerSocket : ControlKind::Timer,
                            {0, 0, 0, 0});
    c.visible = false;
    d.controls.push_back(c);
  }

  MenuDesign menu;
  menu.name = kMainMenu;
  // Each item's design name is its own caption, access-key marker included, so items are addressed
  // by that text, and all separators share the empty name. A level-1 item belongs to the nearest
  // level-0 item above it.
  auto item = [&menu](const char* name, int level, bool checked = false) {
    menu.items.push_back(MenuItemDesign{name, name, level, false, checked});
  };
  auto separator = [&menu](int level) { menu.items.push_back(MenuItemDesign{"", "", level, true, false}); };
  item("文字输出(&O)", 0);
  item("标准文字(&1)", 1, true);
  separator(1);
  item("繁体文字(&2)", 1);
  separator(1);
  item("BIG5文字(&3)", 1);
  separator(1);
  item("SJIS文字(&4)", 1);
  item("造词", 0);
  item("拼音造词", 1);
  item("五笔造词", 1);
  item("输入法", 0);
  item("拼音", 1);
  // This item is ticked at start, like 标准文字 and 开启, and matches the mode label's design caption
  // 五笔.
  item("五笔", 1, true);
  item("英文", 1);
  item("鼠标数字", 1);
  item("手机输入", 1);
  item("监听", 0);
  item("开启", 1, true);
  item("关闭", 1);
  item("随系统启动", 0);
  item("显示操作提示", 0);
  item("语音设置", 0);
  item("关于", 0);
  item("给我建议", 0);
  item("退出(&X)", 0);
  d.menus.push_back(menu);
  return d;
}

}  // namespace

const WindowDesign& BarDesign() {
  static const WindowDesign design = MakeBarDesign();
  return design;
}

}  // namespace ime
