// The simulated desktop's own rules: processes and their end, the loop, windows,
// menus, message boxes, the tray and the mouse.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/sim/desktop.h"

namespace ime::sim {
namespace {

// A minimal valid ICO file: one 1x1 image entry pointing at 4 bytes.
std::string TinyIco() {
  // The length-taking string constructor is needed because these bytes contain NULs, where the
  // const char* one would stop at the first; the three pieces are 6, 16 and 4 bytes long.
  std::string ico("\0\0\1\0\1\0", 6);
  ico += std::string("\1\1\0\0\1\0\x20\0\4\0\0\0\x16\0\0\0", 16);
  ico += std::string(4, '\0');
  return ico;
}

// A bar window with a label, a group box, a flat button placed inside the group box, and one menu;
// the tests below use its names.
WindowDesign BarDesign() {
  WindowDesign design;
  design.name = "条";
  design.style = WindowStyle::Bar;
  design.place = Rect{100, 900, 300, 48};
  // Captures design by reference, so each call appends a control to the window being built.
  auto add = [&](std::string name, ControlKind kind, Rect place, std::string parent = "") {
    ControlDesign control;
    control.name = std::move(name);
    control.kind = kind;
    control.place = place;
    control.parent = std::move(parent);
    design.controls.push_back(control);
  };
  add("标签", ControlKind::Label, Rect{10, 2, 40, 20});
  add("框", ControlKind::GroupBox, Rect{60, 0, 100, 40});
  add("按钮", ControlKind::FlatButton, Rect{4, 4, 20, 16}, "框");
  MenuDesign menu{"菜单", {}};
  // The items whose third field is 1 follow 乙 and sit under it, which makes 乙 a submenu;
  // PopupWithoutAScriptOrWithASubmenuChoice relies on choosing it failing.
  menu.items = {{"甲", "甲(&A)", 0}, {"乙", "乙", 0}, {"乙一", "乙一", 1}, {"", "", 1, true}, {"乙二", "乙二", 1},
                {"丙", "丙", 0, false, true}};
  design.menus.push_back(menu);
  return design;
}

// Every window opened through Open records its events into events_, and Kinds keeps just their
// order for comparison.
class SimDesktop : public ::testing::Test {
 protected:
  WindowHandle Open(SimPlatform& process, WindowDesign design = BarDesign()) {
    return process.CreateDesignedWindow(design, [this](const Event& e) { events_.push_back(e); });
  }
  std::vector<EventKind> Kinds() const {
    std::vector<EventKind> kinds;
    for (const Event& e : events_) kinds.push_back(e.kind);
    return kinds;
  }

  Desktop desktop_;
  // Members are initialised in declaration order, so desktop_ must stay declared above first_,
  // which is created from it.
  SimPlatform& first_ = desktop_.NewProcess();
  std::vector<Event> events_;
};

// While the first process lives, its hotkey blocks the second process, and the second opens a
// handle to its event; after the first ends, those two facts decide what goes and what stays.
TEST_F(SimDesktop, EndedProcessLosesHotkeysWindowsAndHandlesButItsTrayIconStays) {
  SimPlatform& second = desktop_.NewProcess();
  WindowHandle bar = Open(first_);
  ASSERT_TRUE(first_.RegisterHotKey(bar, 1, 0, 'A'));
  first_.CreateEventA(false, false, "Guard");
  first_.SetTrayIcon(bar, TinyIco(), "tip");
  bool cleaned = false;
  first_.SetExitCleanup([&] { cleaned = true; });
  EXPECT_FALSE(second.RegisterHotKey(Open(second), 1, 0, 'A'));  // the combination is held desktop-wide
  EXPECT_NE(second.OpenEventA(kEventAllAccess, false, "Guard"), 0u);

  // RunInProcess reports false because the process ended inside the call; in the quit case of
  // RunMessageLoopReturnsWhenIdleOrAtAQuit it reports true.
  EXPECT_FALSE(desktop_.RunInProcess(first_, [&] { first_.ExitProcess(3); }));
  EXPECT_TRUE(cleaned);
  EXPECT_TRUE(first_.exited());
  EXPECT_EQ(first_.exit_code(), 3);
  EXPECT_FALSE(desktop_.IsWindow(bar));
  EXPECT_EQ(desktop_.FindHotkey(0, 'A'), nullptr);
  ASSERT_NE(desktop_.FindTrayIcon(bar), nullptr);
  EXPECT_TRUE(desktop_.FindTrayIcon(bar)->orphaned);
  EXPECT_TRUE(desktop_.NamedEventExists("Guard"));  // the second process still holds a handle
  EXPECT_THROW(first_.ProgramDirectory(), std::logic_error);
}

// first_ holds the only handle, so its exit removes the event, and a later open returns 0.
TEST_F(SimDesktop, NamedEventGoesWithItsLastHandle) {
  first_.CreateEventA(false, false, "Guard");
  ASSERT_TRUE(desktop_.NamedEventExists("Guard"));
  desktop_.RunInProcess(first_, [&] { first_.ExitProcess(0); });
  EXPECT_FALSE(desktop_.NamedEventExists("Guard"));
  EXPECT_EQ(desktop_.NewProcess().OpenEventA(kEventAllAccess, false, "Guard"), 0u);
}

// first_'s bar does not record into events_, so the recorded kinds come from the second process's
// window alone: the loop still delivers its close request after the first process ended in a
// handler.
TEST_F(SimDesktop, LoopRecordsAProcessThatEndsInAHandlerAndGoesOn) {
  SimPlatform& second = desktop_.NewProcess();
  WindowHandle bar = first_.CreateDesignedWindow(BarDesign(), [&](const Event& e) {
    if (e.kind == EventKind::CloseRequest) first_.ExitProcess(0);
  });
  WindowHandle other = Open(second);
  desktop_.RequestClose(bar);
  desktop_.RequestClose(other);
  desktop_.RunUntilIdle();
  EXPECT_TRUE(first_.exited());
  EXPECT_EQ(Kinds(), (std::vector<EventKind>{EventKind::Created, EventKind::CloseRequest}));
}

// The first loop run returns at the quit with messages still queued; the second run, with no quit
// posted, goes on until none are left.
TEST_F(SimDesktop, RunMessageLoopReturnsWhenIdleOrAtAQuit) {
  WindowHandle bar = Open(first_);
  desktop_.RequestClose(bar);
  desktop_.RequestClose(bar);
  first_.PostQuit();
  EXPECT_TRUE(desktop_.RunInProcess(first_, [&] { first_.RunMessageLoop(); }));
  EXPECT_TRUE(desktop_.HasPendingMessages());
  first_.RunMessageLoop();
  EXPECT_FALSE(desktop_.HasPendingMessages());
}

// The second process's request was queued first, yet only the first process's window receives an
// event.
TEST_F(SimDesktop, ProcessPendingMessagesHandlesOnlyItsOwnProcess) {
  SimPlatform& second = desktop_.NewProcess();
  WindowHandle mine = Open(first_);
  WindowHandle theirs = Open(second);
  desktop_.RequestClose(theirs);
  desktop_.RequestClose(mine);
  events_.clear();
  first_.ProcessPendingMessages();
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(events_[0].window, mine);
}

TEST_F(SimDesktop, ABarNeverTakesTheForeground) {
  WindowHandle bar = Open(first_);
  EXPECT_EQ(desktop_.foreground(), 0u);
  EXPECT_THROW(desktop_.SetForeground(bar), std::logic_error);
}

// The duplicate design copies the first control, so two controls share one name.
TEST_F(SimDesktop, UnknownNamesFailLoudly) {
  WindowHandle bar = Open(first_);
  EXPECT_THROW(first_.SetCaption(bar, "没有", "x"), std::logic_error);
  EXPECT_THROW(first_.SetMenuChecked(bar, "没有", true), std::logic_error);
  EXPECT_THROW(first_.PopupMenuAt(bar, "没有", 0, 0), std::logic_error);
  EXPECT_THROW(desktop_.LeftPress(bar, "没有"), std::logic_error);
  WindowDesign twice = BarDesign();
  twice.controls.push_back(twice.controls.front());
  EXPECT_THROW(first_.CreateDesignedWindow(twice, nullptr), std::logic_error);
}



// With no script the popup records an empty choice; scripting 乙, which opens a submenu, makes the
// popup throw instead.
TEST_F(SimDesktop, PopupWithoutAScriptOrWithASubmenuChoice) {
  WindowHandle bar = Open(first_);
  first_.PopupMenuAt(bar, "菜单", 5, 6);
  EXPECT_EQ(desktop_.popups().back().chosen, "");
  desktop_.ScriptMenuChoice("乙");
  EXPECT_THROW(first_.PopupMenuAt(bar, "菜单", 5, 6), std::logic_error);
}

// An answer that is not one of the style's buttons throws, as kIdYes does for kMbOk; all three
// calls are recorded even when they throw, and the answered one is the second.
TEST_F(SimDesktop, MessageBoxNeedsAScriptedAnswerOfItsButtons) {
  WindowHandle bar = Open(first_);
  EXPECT_THROW(first_.MessageBox(bar, "要吗?", "", kMbYesNo), std::logic_error);
  desktop_.ScriptMessageBoxAnswer(kIdNo);
  EXPECT_EQ(first_.MessageBox(bar, "要吗?", "", kMbYesNo | kMbIconQuestion), kIdNo);
  desktop_.ScriptMessageBoxAnswer(kIdYes);
  EXPECT_THROW(first_.MessageBox(0, "好", "题", kMbOk), std::logic_error);
  ASSERT_EQ(desktop_.message_boxes().size(), 3u);
  const MessageBoxRecord& box = desktop_.message_boxes()[1];
  EXPECT_EQ(box.owner, bar);
  EXPECT_EQ(box.text, "要吗?");
  EXPECT_EQ(box.title, "");
  EXPECT_EQ(box.style, kMbYesNo | kMbIconQuestion);
}



TEST_F(SimDesktop, TrayIconNeedsAnIcoFileAndAnIconToActOn) {
  WindowHandle bar = Open(first_);
  EXPECT_THROW(desktop_.TrayIconAction(bar, 0x0202), std::logic_error);
  EXPECT_THROW(first_.SetTrayIcon(bar, "not an icon", "tip"), std::logic_error);
  // A tip of 128 bytes is rejected.
  EXPECT_THROW(first_.SetTrayIcon(bar, TinyIco(), std::string(128, 'x')), std::logic_error);
  first_.SetTrayIcon(bar, TinyIco(), "二");
  ASSERT_EQ(desktop_.tray_icons().size(), 1u);
  EXPECT_EQ(desktop_.tray_icons()[0].tip, "二");
}

// The handler opens a menu on each left press; the left release and the right release queued
// behind it never reach the handler, while the right press still does.
TEST_F(SimDesktop, AnOpenMenuTakesTheReleasesThatWait) {
  WindowHandle bar = first_.CreateDesignedWindow(BarDesign(), [&](const Event& e) {
    events_.push_back(e);
    if (e.kind == EventKind::LeftDown) first_.PopupMenuAtMouse(e.window, "菜单");
  });
  events_.clear();
  desktop_.Click(bar, "标签");
  desktop_.RightPress(bar, "标签");
  desktop_.RightRelease(bar, "标签");
  desktop_.RunUntilIdle();
  EXPECT_EQ(Kinds(), (std::vector<EventKind>{EventKind::LeftDown, EventKind::RightDown}));
}

}  // namespace
}  // namespace ime::sim
