// The Windows backend's own facilities, checked against the real window system:
// designed windows and controls, mouse events and dragging without activation,
// menus, icons and pictures from memory, the loop, the exit, files and speech.
#include "platform/win32/win32_api.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/designed_window.h"
#include "platform/win32/problem_report.h"
#include "platform/win32/win32_platform.h"

namespace ime::win32 {
namespace {

constexpr DWORD kIdleMilliseconds = 100;
constexpr DWORD kPumpLimitMilliseconds = 3000;

// --- Small files made here ----------------------------------------------------------

void PutWord(std::string& out, unsigned value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}
void PutDword(std::string& out, unsigned value) {
  PutWord(out, value & 0xFFFF);
  PutWord(out, value >> 16);
}

// A BITMAPINFOHEADER and the pixels of a 32-bit image, as icon images hold them.
std::string IconImage(int size) {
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

std::string IcoFile(const std::vector<int>& sizes) {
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
std::string BmpFile(int width, int height) {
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

ControlDesign Control(const char* name, ControlKind kind, Rect place, const char* caption = "") {
  ControlDesign control;
  control.name = name;
  control.kind = kind;
  control.place = place;
  control.caption = caption;
  return control;
}

MenuItemDesign Item(const char* name, int level, bool checked = false) {
  return MenuItemDesign{name, name, level, false, checked};
}

WindowDesign TestBar(const std::string& picture) {
  WindowDesign design;
  design.name = "测试条";
  design.caption = "测试条";
  design.style = WindowStyle::Bar;
  design.place = {100, 100, 300, 60};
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
  // As the bar's canvas: no font of its design.
  ControlDesign canvas = Control("画板", ControlKind::Canvas, {-280, -64, 120, 100});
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

WindowDesign TestDialog() {
  WindowDesign design;
  design.name = "对话框";
  design.caption = "对话框";
  design.style = WindowStyle::Dialog;
  design.place = {450, 100, 320, 240};
  design.controls.push_back(Control("组", ControlKind::GroupBox, {10, 10, 200, 120}, "组"));
  ControlDesign inner = Control("组内标签", ControlKind::Label, {12, 30, 100, 20}, "里面");
  inner.parent = "组";
  design.controls.push_back(inner);
  design.controls.push_back(Control("词语框", ControlKind::Edit, {10, 140, 150, 22}));
  design.controls.push_back(Control("滑块", ControlKind::Slider, {10, 170, 150, 30}));
  design.controls.push_back(Control("确定", ControlKind::Button, {220, 140, 60, 24}, "确定"));
  return design;
}

// --- Input --------------------------------------------------------------------------

// One mouse action at a point of the screen: the move and the buttons in one
// input, so that the action lands where it is meant even if the cursor is
// moved meanwhile.
void MouseAt(POINT point, DWORD buttons) {
  const LONG width = ::GetSystemMetrics(SM_CXSCREEN);
  const LONG height = ::GetSystemMetrics(SM_CYSCREEN);
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = (point.x * 65536 + width - 1) / width;
  input.mi.dy = (point.y * 65536 + height - 1) / height;
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | buttons;
  ::SendInput(1, &input, sizeof input);
}

void ClickAt(POINT point, DWORD down, DWORD up) {
  MouseAt(point, down);
  MouseAt(point, up);
}

// A step of a robot (below): one mouse action.
std::function<bool()> MouseStep(std::function<POINT()> point, DWORD buttons = 0) {
  return [point, buttons] {
    MouseAt(point(), buttons);
    return true;
  };
}

// Acts as the user while the program runs a modal loop (a menu, a window move):
// a timer runs the steps in turn; a step that returns false is tried again at
// the next tick.
struct Robot {
  Robot& Then(std::function<bool()> step) {
    steps.push_back(std::move(step));
    return *this;
  }
  Robot& Then(const std::vector<std::function<bool()>>& more) {
    steps.insert(steps.end(), more.begin(), more.end());
    return *this;
  }
  std::vector<std::function<bool()>> steps;
  std::size_t next = 0;
  DWORD started = 0;
  bool gave_up = false;
  std::size_t stuck_at = 0;  // the step it gave up at
  bool finished() const { return next >= steps.size(); }
};
Robot* active_robot = nullptr;

// How long a robot may take before it gives up and ends the modal loop, so that
// a test fails instead of waiting for ever.
constexpr DWORD kRobotLimitMilliseconds = 10000;

void CALLBACK RobotTick(HWND, UINT, UINT_PTR, DWORD) {
  Robot* robot = active_robot;
  if (robot == nullptr) return;
  if (::GetTickCount() - robot->started > kRobotLimitMilliseconds) {
    robot->gave_up = true;
    robot->stuck_at = robot->next;
    robot->next = robot->steps.size();
    ::EndMenu();
    ::ReleaseCapture();
  } else if (!robot->finished() && robot->steps[robot->next]()) {
    ++robot->next;
  }
}

// The centre of an item of an open popup menu; (-1, -1) while it is not shown.
POINT MenuItemCentre(HMENU menu, int position) {
  RECT item{};
  if (!::GetMenuItemRect(nullptr, menu, static_cast<UINT>(position), &item) || item.right <= item.left) {
    return {-1, -1};
  }
  return {(item.left + item.right) / 2, (item.top + item.bottom) / 2};
}

// Steps that click an item of an open popup menu.
std::vector<std::function<bool()>> ClickMenuItem(std::function<HMENU()> menu, int position) {
  auto centre = [=] { return MenuItemCentre(menu(), position); };
  auto ticks = std::make_shared<int>(0);
  return {[=] { return centre().x != -1; },
          // The mouse rests on the item until the menu shows it selected; the
          // move is made again now and then, for a menu that was still opening.
          [=] {
            if ((::GetMenuState(menu(), static_cast<UINT>(position), MF_BYPOSITION) & MF_HILITE) != 0) return true;
            if (++*ticks % 10 == 1) MouseAt(centre(), 0);
            return false;
          },
          MouseStep(centre, MOUSEEVENTF_LEFTDOWN), MouseStep(centre, MOUSEEVENTF_LEFTUP)};
}

// Steps that open the submenu of an item of an open popup menu: the mouse rests
// on the item until the submenu shows; a click opens it when resting does not.
std::vector<std::function<bool()>> OpenSubmenu(HMENU menu, int position) {
  auto centre = [=] { return MenuItemCentre(menu, position); };
  auto ticks = std::make_shared<int>(0);
  return {[=] { return centre().x != -1; }, MouseStep(centre), [=] {
            if (MenuItemCentre(::GetSubMenu(menu, position), 0).x != -1) return true;
            if (++*ticks % 20 == 0) ClickAt(centre(), MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
            return false;
          }};
}

// The top-left corner of the open popup menu window; (-1, -1) while none is open.
POINT OpenMenuCorner() {
  HWND menu_window = ::FindWindowA("#32768", nullptr);
  if (menu_window == nullptr || !::IsWindowVisible(menu_window)) return {-1, -1};
  RECT rect{};
  ::GetWindowRect(menu_window, &rect);
  return {rect.left, rect.top};
}

class Win32PlatformTest : public ::testing::Test {
 protected:
  WindowHandle Create(const WindowDesign& design) {
    return platform_.CreateDesignedWindow(design, [this](const Event& event) { events_.push_back(event); });
  }

  void Pump() {
    const DWORD start = ::GetTickCount();
    for (;;) {
      platform_.ProcessPendingMessages();
      if (::GetTickCount() - start > kPumpLimitMilliseconds) return;
      if (::MsgWaitForMultipleObjects(0, nullptr, FALSE, kIdleMilliseconds, QS_ALLINPUT) == WAIT_TIMEOUT) return;
    }
  }

  int Count(EventKind kind, const std::string& control = "") const {
    int count = 0;
    for (const Event& event : events_) count += event.kind == kind && event.control == control;
    return count;
  }

  void PlaceMouse(POINT point) {
    MouseAt(point, 0);
    Pump();
  }

  // The centre of a control on the screen.
  POINT CentreOf(WindowHandle window, const char* control) {
    const Rect place = platform_.GetControlRect(window, control);
    POINT point{place.left + place.width / 2, place.top + place.height / 2};
    ::ClientToScreen(reinterpret_cast<HWND>(window), &point);
    return point;
  }

  // Runs `action`, which may enter a modal loop, with the robot acting in it;
  // returns when both have ended.
  void RunWithRobot(Robot& robot, const std::function<void()>& action) {
    active_robot = &robot;
    robot.started = ::GetTickCount();
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, &RobotTick);
    action();
    while (!robot.finished()) {
      platform_.ProcessPendingMessages();
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    ::KillTimer(nullptr, timer);
    active_robot = nullptr;
    Pump();
    EXPECT_FALSE(robot.gave_up) << "the robot could not finish step " << robot.stuck_at;
  }

  // The reports the test provoked, in order; the rest of the reports must be none.
  void ExpectReports(const std::vector<std::string>& expected) { EXPECT_EQ(TakeReportedProblems(), expected); }

  Win32Platform platform_;
  std::vector<Event> events_;
  std::string picture_ = BmpFile(300, 60);
};

TEST_F(Win32PlatformTest, CreatedRunsOnceBeforeCreationReturnsAndTheWindowIsShown) {
  WindowHandle seen_in_created = 0;
  bool visible_in_created = true;
  const WindowHandle bar = platform_.CreateDesignedWindow(TestBar(picture_), [&](const Event& event) {
    events_.push_back(event);
    if (event.kind == EventKind::Created) {
      seen_in_created = event.window;
      visible_in_created = platform_.IsWindowVisible(event.window);
    }
  });
  ASSERT_NE(bar, 0u);
  ASSERT_FALSE(events_.empty());
  EXPECT_EQ(events_.front().kind, EventKind::Created);
  EXPECT_EQ(Count(EventKind::Created), 1);
  EXPECT_EQ(seen_in_created, bar);
  EXPECT_FALSE(visible_in_created);
  EXPECT_TRUE(platform_.IsWindowVisible(bar));
  EXPECT_EQ(platform_.GetWindowRect(bar), (Rect{100, 100, 300, 60}));
}

TEST_F(Win32PlatformTest, AWindowHiddenByItsCreationHandlerStaysHidden) {
  const WindowHandle bar = platform_.CreateDesignedWindow(TestBar(picture_), [&](const Event& event) {
    if (event.kind == EventKind::Created) platform_.SetWindowVisible(event.window, false);
  });
  EXPECT_FALSE(platform_.IsWindowVisible(bar));
  platform_.SetWindowVisible(bar, true);
  EXPECT_TRUE(platform_.IsWindowVisible(bar));
}

TEST_F(Win32PlatformTest, ABarNeverTakesTheForeground) {
  const WindowHandle dialog = Create(TestDialog());
  ::SetForegroundWindow(reinterpret_cast<HWND>(dialog));
  Pump();
  const HWND foreground = ::GetForegroundWindow();
  ASSERT_EQ(foreground, reinterpret_cast<HWND>(dialog));
  const WindowHandle bar = Create(TestBar(picture_));
  Pump();
  EXPECT_EQ(::GetForegroundWindow(), foreground);
  const LONG_PTR ex_style = ::GetWindowLongPtrA(reinterpret_cast<HWND>(bar), GWL_EXSTYLE);
  EXPECT_TRUE(ex_style & WS_EX_NOACTIVATE);
  EXPECT_TRUE(ex_style & WS_EX_TOPMOST);
  EXPECT_TRUE(ex_style & WS_EX_TOOLWINDOW);

  ClickAt(CentreOf(bar, "标签"), MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
  Pump();
  ClickAt(CentreOf(bar, "按钮"), MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
  Pump();
  EXPECT_EQ(Count(EventKind::LeftDown, "标签"), 1);
  EXPECT_EQ(Count(EventKind::Click, "按钮"), 1);
  EXPECT_EQ(::GetForegroundWindow(), foreground);
}

TEST_F(Win32PlatformTest, ControlsStandAtTheirDesignedPlaces) {
  const WindowHandle bar = Create(TestBar(picture_));
  EXPECT_EQ(platform_.GetControlRect(bar, "图片框"), (Rect{0, 0, 300, 60}));
  EXPECT_EQ(platform_.GetControlRect(bar, "标签"), (Rect{10, 5, 80, 20}));
  EXPECT_EQ(platform_.GetControlRect(bar, "按钮"), (Rect{100, 5, 40, 20}));
  EXPECT_EQ(platform_.GetControlRect(bar, "画板"), (Rect{-280, -64, 120, 100}));
  const WindowHandle dialog = Create(TestDialog());
  EXPECT_EQ(platform_.GetControlRect(dialog, "组内标签"), (Rect{12, 30, 100, 20}));
  EXPECT_EQ(platform_.GetControlRect(dialog, "词语框"), (Rect{10, 140, 150, 22}));
  EXPECT_EQ(platform_.GetControlRect(bar, "没有"), Rect{});
  ExpectReports({"GetControlRect: no control '没有' in " + Describe(reinterpret_cast<HWND>(bar))});
}

TEST_F(Win32PlatformTest, LaterControlsLieAboveEarlierOnes) {
  const WindowHandle bar = Create(TestBar(picture_));
  POINT point{20, 10};  // inside both the picture box and the label
  HWND hwnd = reinterpret_cast<HWND>(bar);
  HWND top = ::ChildWindowFromPointEx(hwnd, point, CWP_SKIPINVISIBLE);
  EXPECT_EQ(top, FindControl(StateOf(bar), "标签")->hwnd);
}

TEST_F(Win32PlatformTest, CaptionsColoursAndVisibilityAreReadBack) {
  const WindowHandle bar = Create(TestBar(picture_));
  EXPECT_EQ(platform_.GetCaption(bar, "标签"), "五笔");
  platform_.SetCaption(bar, "标签", "拼音");
  EXPECT_EQ(platform_.GetCaption(bar, "标签"), "拼音");
  platform_.SetCaption(bar, "时钟", "不可见");
  EXPECT_EQ(platform_.GetCaption(bar, "时钟"), "不可见");
  platform_.SetCaption(bar, "", "新标题");
  EXPECT_EQ(platform_.GetCaption(bar, ""), "新标题");

  EXPECT_EQ(platform_.GetTextColour(bar, "标签"), 0x000000FFu);
  platform_.SetTextColour(bar, "标签", 0x00FF00FF);
  EXPECT_EQ(platform_.GetTextColour(bar, "标签"), 0x00FF00FFu);
  EXPECT_EQ(platform_.GetTextColour(bar, "按钮"), kNoColour);

  EXPECT_TRUE(platform_.IsControlVisible(bar, "标签"));
  EXPECT_FALSE(platform_.IsControlVisible(bar, "隐藏标签"));
  EXPECT_FALSE(platform_.IsControlVisible(bar, "画板"));
  platform_.SetControlVisible(bar, "标签", false);
  platform_.SetControlVisible(bar, "隐藏标签", true);
  EXPECT_FALSE(platform_.IsControlVisible(bar, "标签"));
  EXPECT_TRUE(platform_.IsControlVisible(bar, "隐藏标签"));
}

TEST_F(Win32PlatformTest, ALabelPaintsInItsColours) {
  const WindowHandle bar = Create(TestBar(picture_));
  HWND label = FindControl(StateOf(bar), "标签")->hwnd;
  HDC dc = ::GetDC(label);
  const auto brush = reinterpret_cast<HBRUSH>(::SendMessageA(reinterpret_cast<HWND>(bar), WM_CTLCOLORSTATIC,
                                                              reinterpret_cast<WPARAM>(dc),
                                                              reinterpret_cast<LPARAM>(label)));
  EXPECT_EQ(::GetTextColor(dc), RGB(0xFF, 0, 0));
  EXPECT_EQ(::GetBkColor(dc), RGB(0xC0, 0xC0, 0xC0));
  LOGBRUSH logbrush{};
  ASSERT_TRUE(::GetObjectA(brush, sizeof logbrush, &logbrush));
  EXPECT_EQ(logbrush.lbColor, RGB(0xC0, 0xC0, 0xC0));
  ::ReleaseDC(label, dc);

  auto font = reinterpret_cast<HFONT>(::SendMessageA(label, WM_GETFONT, 0, 0));
  LOGFONTA logfont{};
  ASSERT_TRUE(::GetObjectA(font, sizeof logfont, &logfont));
  EXPECT_EQ(logfont.lfHeight, -14);
  EXPECT_EQ(logfont.lfCharSet, GB2312_CHARSET);
  EXPECT_EQ(logfont.lfWeight, FW_NORMAL);
  EXPECT_STREQ(logfont.lfFaceName, "宋体");
}

TEST_F(Win32PlatformTest, TheHandPointerShowsOverAHandLabelOnly) {
  const WindowHandle bar = Create(TestBar(picture_));
  HWND label = FindControl(StateOf(bar), "标签")->hwnd;
  HWND button = FindControl(StateOf(bar), "按钮")->hwnd;
  HCURSOR hand = ::LoadCursorA(nullptr, IDC_HAND);
  ::SendMessageA(button, WM_SETCURSOR, reinterpret_cast<WPARAM>(button), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_NE(::GetCursor(), hand);
  EXPECT_TRUE(::SendMessageA(label, WM_SETCURSOR, reinterpret_cast<WPARAM>(label), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
  EXPECT_EQ(::GetCursor(), hand);
}

TEST_F(Win32PlatformTest, MouseButtonsOnALabelBecomeItsEvents) {
  const WindowHandle bar = Create(TestBar(picture_));
  Pump();
  ClickAt(CentreOf(bar, "标签"), MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
  Pump();
  ClickAt(CentreOf(bar, "标签"), MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
  Pump();
  ClickAt(CentreOf(bar, "图片框") , MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
  Pump();
  std::vector<std::pair<EventKind, std::string>> seen;
  for (const Event& event : events_) {
    EXPECT_EQ(event.window, bar);
    if (event.kind != EventKind::Created) seen.emplace_back(event.kind, event.control);
  }
  const std::vector<std::pair<EventKind, std::string>> expected = {
      {EventKind::LeftDown, "标签"},     {EventKind::LeftUp, "标签"},     {EventKind::RightDown, "标签"},
      {EventKind::RightUp, "标签"},      {EventKind::RightDown, "图片框"}, {EventKind::RightUp, "图片框"}};
  EXPECT_EQ(seen, expected);
}

TEST_F(Win32PlatformTest, DragAnywhereMovesTheBarWithTheMouseAndReportsTheMove) {
  const WindowHandle dialog = Create(TestDialog());
  ::SetForegroundWindow(reinterpret_cast<HWND>(dialog));
  const WindowHandle bar = Create(TestBar(picture_));
  Pump();
  ASSERT_EQ(::GetForegroundWindow(), reinterpret_cast<HWND>(dialog));
  platform_.SetDragAnywhere(bar, true);
  EXPECT_TRUE(platform_.GetDragAnywhere(bar));
  const Rect before = platform_.GetWindowRect(bar);
  const POINT start = CentreOf(bar, "标签");
  Robot robot;
  robot.Then(MouseStep([&] { return POINT{start.x + 40, start.y + 30}; }))
      .Then(MouseStep([&] { return POINT{start.x + 50, start.y + 35}; }))
      .Then(MouseStep([&] { return POINT{start.x + 50, start.y + 35}; }, MOUSEEVENTF_LEFTUP));
  RunWithRobot(robot, [&] { MouseAt(start, MOUSEEVENTF_LEFTDOWN); });
  const Rect after = platform_.GetWindowRect(bar);
  EXPECT_EQ(after.left, before.left + 50);
  EXPECT_EQ(after.top, before.top + 35);
  EXPECT_GE(Count(EventKind::Moved), 1);
  EXPECT_EQ(Count(EventKind::LeftDown, "标签"), 1);
  EXPECT_EQ(Count(EventKind::LeftUp, "标签"), 1);
  EXPECT_EQ(::GetForegroundWindow(), reinterpret_cast<HWND>(dialog));
}

TEST_F(Win32PlatformTest, WithoutDragAnywhereAPressLeavesTheBarInPlace) {
  const WindowHandle bar = Create(TestBar(picture_));
  Pump();
  const Rect before = platform_.GetWindowRect(bar);
  const POINT start = CentreOf(bar, "标签");
  Robot robot;
  robot.Then(MouseStep([&] { return POINT{start.x + 40, start.y + 30}; }))
      .Then(MouseStep([&] { return POINT{start.x + 40, start.y + 30}; }, MOUSEEVENTF_LEFTUP));
  RunWithRobot(robot, [&] { MouseAt(start, MOUSEEVENTF_LEFTDOWN); });
  EXPECT_EQ(platform_.GetWindowRect(bar), before);
  EXPECT_EQ(Count(EventKind::Moved), 0);
  EXPECT_EQ(Count(EventKind::LeftUp, "标签"), 1);
}

TEST_F(Win32PlatformTest, MovingTheWindowReportsOneMove) {
  const WindowHandle bar = Create(TestBar(picture_));
  platform_.MoveWindow(bar, {200, 300, 301, 48});
  Pump();
  EXPECT_EQ(platform_.GetWindowRect(bar), (Rect{200, 300, 301, 48}));
  EXPECT_EQ(Count(EventKind::Moved), 1);
  platform_.MoveWindow(bar, {200, 300, 301, 48});
  Pump();
  EXPECT_EQ(Count(EventKind::Moved), 1);
}

TEST_F(Win32PlatformTest, ACloseRequestIsReportedAndTheWindowStays) {
  const WindowHandle bar = Create(TestBar(picture_));
  ::PostMessageA(reinterpret_cast<HWND>(bar), WM_CLOSE, 0, 0);
  Pump();
  EXPECT_EQ(Count(EventKind::CloseRequest), 1);
  EXPECT_TRUE(platform_.IsWindowVisible(bar));
  platform_.DestroyWindow(bar);
  EXPECT_FALSE(::IsWindow(reinterpret_cast<HWND>(bar)));
  EXPECT_FALSE(platform_.IsWindowVisible(bar));
  ExpectReports({"IsWindowVisible: " + Describe(reinterpret_cast<HWND>(bar)) + " is not a live window of this program"});
}

TEST_F(Win32PlatformTest, AHandlerMayDestroyItsWindowDuringAnEvent) {
  const WindowHandle bar = platform_.CreateDesignedWindow(TestBar(picture_), [&](const Event& event) {
    events_.push_back(event);
    if (event.kind == EventKind::LeftDown) platform_.DestroyWindow(event.window);
  });
  Pump();
  ClickAt(CentreOf(bar, "标签"), MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
  Pump();
  EXPECT_EQ(Count(EventKind::LeftDown, "标签"), 1);
  EXPECT_FALSE(::IsWindow(reinterpret_cast<HWND>(bar)));
}

TEST_F(Win32PlatformTest, DialogControlsReportTheirEvents) {
  const WindowHandle dialog = Create(TestDialog());
  Pump();
  platform_.SetCaption(dialog, "词语框", "中文");
  EXPECT_EQ(platform_.GetCaption(dialog, "词语框"), "中文");
  EXPECT_EQ(Count(EventKind::TextChanged, "词语框"), 1);
  ClickAt(CentreOf(dialog, "确定"), MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
  Pump();
  EXPECT_EQ(Count(EventKind::Click, "确定"), 1);
  HWND slider = FindControl(StateOf(dialog), "滑块")->hwnd;
  ::SendMessageA(slider, TBM_SETPOS, TRUE, 7);
  ::SendMessageA(reinterpret_cast<HWND>(dialog), WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 7),
                 reinterpret_cast<LPARAM>(slider));
  ASSERT_EQ(Count(EventKind::SliderChanged, "滑块"), 1);
  EXPECT_EQ(events_.back().arg, 7);
}

TEST_F(Win32PlatformTest, AnEditBoxTakesADoubleByteCharacterSentAsTwoBytes) {
  const WindowHandle dialog = Create(TestDialog());
  HWND edit = FindControl(StateOf(dialog), "词语框")->hwnd;
  const std::string text = "中a";
  for (char byte : text) ::PostMessageA(edit, WM_CHAR, static_cast<unsigned char>(byte), 1);
  Pump();
  EXPECT_EQ(platform_.GetCaption(dialog, "词语框"), "中a");
  ::SendMessageA(edit, WM_KEYDOWN, VK_LEFT, 0);
  ASSERT_EQ(Count(EventKind::KeyDown, "词语框"), 1);
  EXPECT_EQ(events_.back().arg, VK_LEFT);
}

TEST_F(Win32PlatformTest, MenusKeepTheirDesignedTicks) {
  const WindowHandle bar = Create(TestBar(picture_));
  EXPECT_TRUE(platform_.IsMenuChecked(bar, "标准(&1)"));
  EXPECT_FALSE(platform_.IsMenuChecked(bar, "繁体(&2)"));
  EXPECT_TRUE(platform_.IsMenuChecked(bar, "五笔"));
  EXPECT_TRUE(platform_.IsMenuChecked(bar, "随系统启动"));
  EXPECT_FALSE(platform_.IsMenuChecked(bar, "退出(&X)"));
  platform_.SetMenuChecked(bar, "五笔", false);
  platform_.SetMenuChecked(bar, "拼音", true);
  platform_.SetMenuChecked(bar, "随系统启动", false);
  EXPECT_FALSE(platform_.IsMenuChecked(bar, "五笔"));
  EXPECT_TRUE(platform_.IsMenuChecked(bar, "拼音"));
  EXPECT_FALSE(platform_.IsMenuChecked(bar, "随系统启动"));
  EXPECT_FALSE(platform_.IsMenuChecked(bar, "没有"));
  ExpectReports({"IsMenuChecked: no menu item '没有' in " + Describe(reinterpret_cast<HWND>(bar))});
}

TEST_F(Win32PlatformTest, MenusHoldTheirItemsInOrderWithSubmenusAndSeparators) {
  const WindowHandle bar = Create(TestBar(picture_));
  HMENU menu = StateOf(bar)->menus.at("菜单").get();
  auto caption = [](HMENU in, int position) {
    char text[64] = {};
    ::GetMenuStringA(in, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
    return std::string(text);
  };
  ASSERT_EQ(::GetMenuItemCount(menu), 4);
  EXPECT_EQ(caption(menu, 0), "输出(&O)");
  EXPECT_EQ(caption(menu, 1), "输入法");
  EXPECT_EQ(caption(menu, 2), "随系统启动");
  EXPECT_EQ(caption(menu, 3), "退出(&X)");
  HMENU output = ::GetSubMenu(menu, 0);
  ASSERT_NE(output, nullptr);
  ASSERT_EQ(::GetMenuItemCount(output), 3);
  EXPECT_EQ(caption(output, 0), "标准(&1)");
  EXPECT_EQ(::GetMenuState(output, 1, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
  EXPECT_EQ(caption(output, 2), "繁体(&2)");
  EXPECT_EQ(::GetMenuItemCount(::GetSubMenu(menu, 1)), 2);
  EXPECT_EQ(::GetSubMenu(menu, 2), nullptr);
}

TEST_F(Win32PlatformTest, TheChosenItemOfASubmenuReachesTheHandler) {
  const WindowHandle bar = Create(TestBar(picture_));
  HMENU menu = StateOf(bar)->menus.at("菜单").get();
  POINT corner{-1, -1};
  Robot robot;
  robot.Then([&] { corner = OpenMenuCorner(); return corner.x != -1; })
      .Then(OpenSubmenu(menu, 1))
      .Then(ClickMenuItem([=] { return ::GetSubMenu(menu, 1); }, 1));
  RunWithRobot(robot, [&] { platform_.PopupMenuAt(bar, "菜单", 150, 200); });
  EXPECT_EQ(corner.x, 150);
  EXPECT_EQ(corner.y, 200);
  EXPECT_EQ(Count(EventKind::MenuChosen, "五笔"), 1);
  EXPECT_EQ(Count(EventKind::MenuChosen, "输入法"), 0);
}

TEST_F(Win32PlatformTest, AMenuAtTheMouseOpensThereAndAChoiceOfTheTopLevelIsDelivered) {
  const WindowHandle bar = Create(TestBar(picture_));
  HMENU menu = StateOf(bar)->menus.at("菜单").get();
  PlaceMouse({220, 180});
  POINT corner{-1, -1};
  Robot robot;
  robot.Then([&] { corner = OpenMenuCorner(); return corner.x != -1; }).Then(ClickMenuItem([=] { return menu; }, 3));
  RunWithRobot(robot, [&] { platform_.PopupMenuAtMouse(bar, "菜单"); });
  EXPECT_EQ(corner.x, 220);
  EXPECT_EQ(corner.y, 180);
  EXPECT_EQ(Count(EventKind::MenuChosen, "退出(&X)"), 1);
}

TEST_F(Win32PlatformTest, AMenuClosedWithoutAChoiceDeliversNothing) {
  const WindowHandle bar = Create(TestBar(picture_));
  Robot robot;
  robot.steps = {[] { return OpenMenuCorner().x != -1; }, [] { return ::EndMenu() != FALSE; }};
  RunWithRobot(robot, [&] { platform_.PopupMenuAt(bar, "菜单", 150, 200); });
  EXPECT_TRUE(robot.finished());
  EXPECT_EQ(events_.size(), 1u);  // Created only
}

TEST_F(Win32PlatformTest, AnIconIsMadeFromTheBestImageOfAnIcoFile) {
  const std::string ico = IcoFile({32, 16});
  for (int size : {16, 32}) {
    HICON icon = IconFromIcoFile(ico, size, size);
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(::GetIconInfo(icon, &info));
    BITMAP bitmap{};
    ::GetObjectA(info.hbmColor, sizeof bitmap, &bitmap);
    EXPECT_EQ(bitmap.bmWidth, size);
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    ::DestroyIcon(icon);
  }
  EXPECT_EQ(IconFromIcoFile("", 16, 16), nullptr);
  EXPECT_EQ(IconFromIcoFile(ico.substr(0, 30), 16, 16), nullptr);
  EXPECT_EQ(IconFromIcoFile(ico.substr(0, ico.size() - 1), 16, 16), nullptr);
}

TEST_F(Win32PlatformTest, APictureIsMadeFromTheBytesOfABmpFile) {
  HBITMAP bitmap = BitmapFromBmpFile(BmpFile(301, 48));
  ASSERT_NE(bitmap, nullptr);
  BITMAP info{};
  ::GetObjectA(bitmap, sizeof info, &info);
  EXPECT_EQ(info.bmWidth, 301);
  EXPECT_EQ(info.bmHeight, 48);
  ::DeleteObject(bitmap);
  const std::string bmp = BmpFile(4, 4);
  EXPECT_EQ(BitmapFromBmpFile(bmp.substr(0, bmp.size() - 1)), nullptr);
  EXPECT_EQ(BitmapFromBmpFile("XX" + bmp.substr(2)), nullptr);

  const WindowHandle bar = Create(TestBar(picture_));
  HWND box = FindControl(StateOf(bar), "图片框")->hwnd;
  EXPECT_NE(::SendMessageA(box, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
}

TEST_F(Win32PlatformTest, TheTrayIconReportsMouseActions) {
  const WindowHandle bar = Create(TestBar(picture_));
  platform_.SetTrayIcon(bar, IcoFile({32, 16}), "Sorvane");
  platform_.SetTrayIcon(bar, IcoFile({32, 16}), "Sorvane");
  ::PostMessageA(reinterpret_cast<HWND>(bar), kTrayMessage, kTrayIconId, WM_LBUTTONDBLCLK);
  Pump();
  ASSERT_EQ(Count(EventKind::TrayIcon), 1);
  EXPECT_EQ(events_.back().arg, WM_LBUTTONDBLCLK);
  platform_.RemoveTrayIcon(bar);
  EXPECT_FALSE(StateOf(bar)->tray_icon);
}

// Whether the notification area shows the window's icon: changing an icon that
// is not there fails.
bool TrayIconShown(WindowHandle window) {
  NOTIFYICONDATAA data{};
  data.cbSize = NOTIFYICONDATAA_V2_SIZE;
  data.hWnd = reinterpret_cast<HWND>(window);
  data.uID = kTrayIconId;
  return ::Shell_NotifyIconA(NIM_MODIFY, &data) != FALSE;
}

TEST_F(Win32PlatformTest, TheTrayIconIsAddedAgainWhenExplorerStartsAgain) {
  const WindowHandle bar = Create(TestBar(picture_));
  platform_.SetTrayIcon(bar, IcoFile({32, 16}), "Sorvane");
  ASSERT_TRUE(TrayIconShown(bar));
  const HICON icon = StateOf(bar)->tray_icon.get();
  // A new Explorer shows no icon of ours until we add it again.
  NOTIFYICONDATAA data{};
  data.cbSize = NOTIFYICONDATAA_V2_SIZE;
  data.hWnd = reinterpret_cast<HWND>(bar);
  data.uID = kTrayIconId;
  ASSERT_TRUE(::Shell_NotifyIconA(NIM_DELETE, &data));
  ASSERT_FALSE(TrayIconShown(bar));
  ::SendMessageA(reinterpret_cast<HWND>(bar), ::RegisterWindowMessageA("TaskbarCreated"), 0, 0);
  EXPECT_TRUE(TrayIconShown(bar));
  EXPECT_EQ(StateOf(bar)->tray_icon.get(), icon);
  EXPECT_EQ(StateOf(bar)->tray_tip, "Sorvane");
  // Once removed, it stays away.
  platform_.RemoveTrayIcon(bar);
  ::SendMessageA(reinterpret_cast<HWND>(bar), ::RegisterWindowMessageA("TaskbarCreated"), 0, 0);
  EXPECT_FALSE(TrayIconShown(bar));
}

TEST_F(Win32PlatformTest, ACanvasWithoutAFontMeasuresIn12PixelSongti) {
  const WindowHandle bar = Create(TestBar(picture_));
  HDC dc = FindControl(StateOf(bar), "画板")->canvas->dc.get();
  LOGFONTA font{};
  ASSERT_TRUE(::GetObjectA(::GetCurrentObject(dc, OBJ_FONT), sizeof font, &font));
  EXPECT_EQ(font.lfHeight, -12);
  EXPECT_EQ(font.lfCharSet, GB2312_CHARSET);
  EXPECT_EQ(font.lfWeight, FW_NORMAL);
  EXPECT_STREQ(font.lfFaceName, "宋体");

  // 6 pixels a single-byte character, 12 a double-byte one (measured under
  // wine64 with the AR PL UMing 宋体).
  std::string forty;
  for (int i = 0; i < 20; ++i) forty += "中文";
  const std::vector<std::pair<std::string, int>> cases = {
      {"", 0}, {"a", 6}, {"中", 12}, {"1.工 2.戈 ", 6 * 6 + 2 * 12}, {forty, 40 * 12}};
  for (const auto& [text, width] : cases) EXPECT_EQ(platform_.TextWidth(bar, "画板", text), width) << text;

  EXPECT_EQ(platform_.TextWidth(bar, "标签", "ab"), -1);
  ExpectReports({"TextWidth: control '标签' is not a canvas"});
}

TEST_F(Win32PlatformTest, AnInstalledCallbackTakesItsMessage) {
  const WindowHandle bar = Create(TestBar(picture_));
  std::vector<std::pair<std::uintptr_t, std::intptr_t>> calls;
  platform_.InstallMessageCallback(bar, WM_APP + 7,
                                   [&](WindowHandle window, unsigned message, std::uintptr_t w, std::intptr_t l) {
                                     EXPECT_EQ(window, bar);
                                     EXPECT_EQ(message, WM_APP + 7u);
                                     calls.emplace_back(w, l);
                                     return std::intptr_t{42};
                                   });
  EXPECT_EQ(::SendMessageA(reinterpret_cast<HWND>(bar), WM_APP + 7, 3, 4), 42);
  ::PostMessageA(reinterpret_cast<HWND>(bar), WM_APP + 7, 5, 6);
  Pump();
  const std::vector<std::pair<std::uintptr_t, std::intptr_t>> expected = {{3, 4}, {5, 6}};
  EXPECT_EQ(calls, expected);
}

TEST_F(Win32PlatformTest, PendingMessagesAreHandledAndAQuitIsLeftForTheLoop) {
  const WindowHandle bar = Create(TestBar(picture_));
  int calls = 0;
  platform_.InstallMessageCallback(bar, WM_APP + 8, [&](WindowHandle, unsigned, std::uintptr_t, std::intptr_t) {
    ++calls;
    return std::intptr_t{0};
  });
  ::PostMessageA(reinterpret_cast<HWND>(bar), WM_APP + 8, 0, 0);
  ::PostQuitMessage(0);
  platform_.ProcessPendingMessages();
  EXPECT_EQ(calls, 1);
  MSG message{};
  ASSERT_TRUE(::PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
  ::PostMessageA(reinterpret_cast<HWND>(bar), WM_APP + 8, 0, 0);
  platform_.RunMessageLoop();  // handles the message, then returns at the quit
  EXPECT_EQ(calls, 2);
}

TEST(Win32ExitTest, ExitProcessRunsTheCleanupThenEndsWithTheCode) {
  EXPECT_EXIT(
      {
        Win32Platform platform;
        platform.SetExitCleanup([] {
          std::fputs("clean-up ran\n", stderr);
          std::fflush(stderr);
        });
        platform.ExitProcess(3);
      },
      ::testing::ExitedWithCode(3), "clean-up ran");
}

TEST(Win32FileTest, WholeFilesAreWrittenAndReadByteForByte) {
  Win32Platform platform;
  char base[MAX_PATH + 1] = {};
  ::GetTempPathA(sizeof base, base);
  const std::string path = std::string(base) + "五笔造词_" + std::to_string(::GetCurrentProcessId()) + ".CK";
  const std::string content("\r\nabc 工\0\xFF\r\n", 11);
  ASSERT_TRUE(platform.WriteWholeFile(path, content));
  EXPECT_TRUE(platform.FileExists(path));
  std::string read = "old";
  ASSERT_TRUE(platform.ReadWholeFile(path, read));
  EXPECT_EQ(read, content);
  ASSERT_TRUE(platform.WriteWholeFile(path, ""));
  ASSERT_TRUE(platform.ReadWholeFile(path, read));
  EXPECT_EQ(read, "");
  ::DeleteFileA(path.c_str());
  EXPECT_FALSE(platform.FileExists(path));
  read = "kept";
  EXPECT_FALSE(platform.ReadWholeFile(path, read));
  EXPECT_EQ(read, "kept");
  EXPECT_FALSE(platform.FileExists(std::string(base)));  // a directory is not a file
}

TEST(Win32FileTest, TheProgramDirectoryHoldsTheProgramFile) {
  Win32Platform platform;
  const std::string directory = platform.ProgramDirectory();
  ASSERT_FALSE(directory.empty());
  EXPECT_NE(directory.back(), '\\');
  char module[MAX_PATH + 1] = {};
  ::GetModuleFileNameA(nullptr, module, MAX_PATH);
  const std::string program = module;
  EXPECT_EQ(program.substr(0, directory.size() + 1), directory + "\\");
  EXPECT_EQ(program.find('\\', directory.size() + 1), std::string::npos);
}

TEST(Win32ScreenTest, TheScreenSizeIsTheSystemMetric) {
  Win32Platform platform;
  EXPECT_EQ(platform.ScreenWidth(), ::GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(platform.ScreenHeight(), ::GetSystemMetrics(SM_CYSCREEN));
  EXPECT_GT(platform.ScreenWidth(), 0);
}

TEST(Win32VoiceTest, AVoiceThatIsNotInstalledIsNotSelectedAndFailingCallsAreBorne) {
  Win32Platform platform;
  std::unique_ptr<Voice> voice = platform.CreateVoice();
  if (voice == nullptr) GTEST_SKIP() << "no speech engine";
  EXPECT_FALSE(voice->SelectVoice("No Such Voice 无此语音"));
  voice->SetRate(3);
  voice->SetVolume(80);
  voice->Speak("中文");
}

}  // namespace
}  // namespace ime::win32
