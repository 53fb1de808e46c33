// Windows the conformance tests make, and the small files they show: one design
// of each style, an ICO file and a BMP file built here byte by byte.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "tests/conformance/host.h"

namespace ime::conformance {

// --- Small files made here ----------------------------------------------------------

inline void PutWord(std::string& out, unsigned value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}
inline void PutDword(std::string& out, unsigned value) {
  PutWord(out, value & 0xFFFF);
  PutWord(out, value >> 16);
}

// A BITMAPINFOHEADER and the pixels of a 32-bit image, as icon images hold them.
inline std::string IconImage(int size) {
  std::string image;
  PutDword(image, 40);
  PutDword(image, static_cast<unsigned>(size));
  PutDword(image, static_cast<unsigned>(size * 2));  // colour and mask rows
  PutWord(image, 1);
  PutWord(image, 32);
  for (int i = 0; i < 6; ++i) PutDword(image, 0);
  image.append(static_cast<std::size_t>(size * size * 4), '\x7F');
  const int mask_stride = ((size + 31) / 32) * 4;
  image.append(static_cast<std::size_t>(mask_stride * size), '\0');
  return image;
}

inline std::string IcoFile(const std::vector<int>& sizes) {
  std::string file;
  PutWord(file, 0);
  PutWord(file, 1);
  PutWord(file, static_cast<unsigned>(sizes.size()));
  std::vector<std::string> images;
  for (int size : sizes) images.push_back(IconImage(size));
  unsigned offset = static_cast<unsigned>(6 + 16 * sizes.size());
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    file.push_back(static_cast<char>(sizes[i] & 0xFF));
    file.push_back(static_cast<char>(sizes[i] & 0xFF));
    file.push_back(0);
    file.push_back(0);
    PutWord(file, 1);
    PutWord(file, 32);
    PutDword(file, static_cast<unsigned>(images[i].size()));
    PutDword(file, offset);
    offset += static_cast<unsigned>(images[i].size());
  }
  for (const std::string& image : images) file += image;
  return file;
}

// A 24-bit BMP file of one colour.
inline std::string BmpFile(int width, int height) {
  const int stride = ((width * 24 + 31) / 32) * 4;
  std::string file = "BM";
  PutDword(file, static_cast<unsigned>(54 + stride * height));
  PutDword(file, 0);
  PutDword(file, 54);
  PutDword(file, 40);
  PutDword(file, static_cast<unsigned>(width));
  PutDword(file, static_cast<unsigned>(height));
  PutWord(file, 1);
  PutWord(file, 24);
  for (int i = 0; i < 6; ++i) PutDword(file, 0);
  file.append(static_cast<std::size_t>(stride * height), '\x40');
  return file;
}

// --- Designs --------------------------------------------------------------------------

inline ControlDesign Control(const char* name, ControlKind kind, Rect place, const char* caption = "") {
  // Strings moved in: GCC 12 takes an assignment of a literal to a string here
  // for an overlapping copy (-Wrestrict), wrongly.
  ControlDesign control;
  control.name = std::string(name);
  control.kind = kind;
  control.place = place;
  control.caption = std::string(caption);
  return control;
}

inline MenuItemDesign Item(const char* name, int level, bool checked = false) {
  return MenuItemDesign{name, name, level, false, checked};
}

// A window of this name and caption, with no controls yet.
inline WindowDesign Design(const char* name, WindowStyle style, Rect place) {
  WindowDesign design;
  design.name = name;
  design.caption = name;
  design.style = style;
  design.place = place;
  return design;
}

inline WindowDesign TestBar(const std::string& picture) {
  WindowDesign design = Design("测试条", WindowStyle::Bar, {100, 100, 300, 60});
  ControlDesign box = Control("图片框", ControlKind::PictureBox, {0, 0, 300, 60});
  box.picture = picture;
  design.controls.push_back(box);
  ControlDesign label = Control("标签", ControlKind::Label, {10, 5, 80, 20}, "五笔");
  label.font = Font{"宋体", 14, false};
  label.text_colour = 0x000000FF;
  label.back_colour = 0x00C0C0C0;
  label.pointer = Pointer::Hand;
  design.controls.push_back(label);
  design.controls.push_back(Control("按钮", ControlKind::FlatButton, {100, 5, 40, 20}, "前翻"));
  ControlDesign hidden = Control("隐藏标签", ControlKind::Label, {150, 5, 40, 20}, "x");
  hidden.visible = false;
  design.controls.push_back(hidden);
  ControlDesign canvas = Control("画板", ControlKind::Canvas, {-280, -64, 120, 100});
  canvas.font = Font{"宋体", 12, false};
  canvas.visible = false;
  design.controls.push_back(canvas);
  design.controls.push_back(Control("时钟", ControlKind::Timer, {}));

  MenuDesign menu;
  menu.name = "菜单";
  menu.items = {Item("输出(&O)", 0), Item("标准(&1)", 1, true), {"", "", 1, true, false}, Item("繁体(&2)", 1),
                Item("输入法", 0), Item("拼音", 1), Item("五笔", 1, true),
                Item("随系统启动", 0, true), Item("退出(&X)", 0)};
  design.menus.push_back(menu);
  return design;
}

inline WindowDesign TestDialog() {
  WindowDesign design = Design("对话框", WindowStyle::Dialog, {450, 100, 320, 240});
  design.controls.push_back(Control("组", ControlKind::GroupBox, {10, 10, 200, 120}, "组"));
  ControlDesign inner = Control("组内标签", ControlKind::Label, {12, 30, 100, 20}, "里面");
  inner.parent = "组";
  design.controls.push_back(inner);
  design.controls.push_back(Control("词语框", ControlKind::Edit, {10, 140, 150, 22}));
  design.controls.push_back(Control("滑块", ControlKind::Slider, {10, 170, 150, 30}));
  design.controls.push_back(Control("确定", ControlKind::Button, {220, 140, 60, 24}, "确定"));
  return design;
}

// A window that never activates, with two push buttons, as the keypad is.
inline WindowDesign TestPad() {
  WindowDesign pad = Design("键盘", WindowStyle::NoActivate, {60, 300, 285, 261});
  ControlDesign seven = Control("按钮1", ControlKind::Button, {16, 16, 40, 40}, "7");
  seven.font = Font{"黑体", 24, false};
  pad.controls.push_back(seven);
  pad.controls.push_back(Control("按钮12", ControlKind::Button, {168, 16, 96, 96}, "回车↙"));
  return pad;
}

// A bar whose one control is the server socket 服务器1.
inline WindowDesign TestServerWindow() {
  WindowDesign design = Design("服务窗口", WindowStyle::Bar, {40, 40, 120, 30});
  ControlDesign server = Control("服务器1", ControlKind::ServerSocket, {});
  server.visible = false;
  design.controls.push_back(server);
  return design;
}

// Events as (kind, control).
using Seen = std::vector<std::pair<EventKind, std::string>>;

// A host, the windows of one test and every event they got.
class WindowContract : public ::testing::Test {
 protected:
  WindowHandle Create(const WindowDesign& design) {
    return platform().CreateDesignedWindow(design, [this](const Event& event) { events_.push_back(event); });
  }
  Platform& platform() { return host_->platform(); }

  int Count(EventKind kind, const std::string& control = "") const {
    int count = 0;
    for (const Event& event : events_) count += event.kind == kind && event.control == control;
    return count;
  }
  // The events after creation as (kind, control), a run of Moved counted once.
  Seen Events() const {
    Seen seen;
    for (const Event& event : events_) {
      if (event.kind == EventKind::Created) continue;
      if (event.kind == EventKind::Moved && !seen.empty() && seen.back().first == EventKind::Moved) continue;
      seen.emplace_back(event.kind, event.control);
    }
    return seen;
  }

  std::unique_ptr<Host> host_ = MakeHost();
  std::vector<Event> events_;
  std::string picture_ = BmpFile(300, 60);
};

}  // namespace ime::conformance
