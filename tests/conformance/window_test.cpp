// Designed windows: creation, controls, the user's mouse, dragging, moves and
// close requests, the same on every backend.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/conformance/test_windows.h"

namespace ime::conformance {
namespace {


// Creation is synchronous: Created must reach the handler exactly once before CreateDesignedWindow
// returns, carry the handle that call then returns, and find the window still hidden; showing it
// comes only after the handler has run.
TEST_F(WindowContract, CreatedRunsOnceBeforeCreationReturnsAndTheWindowIsShownAfterIt) {
  WindowHandle seen_in_created = 0;
  // Starts true so that the EXPECT_FALSE below passes only if the Created handler really ran and
  // read the window as hidden.
  bool visible_in_created = true;
  const WindowHandle bar = platform().CreateDesignedWindow(TestBar(picture_), [&](const Event& event) {
    events_.push_back(event);
    if (event.kind == EventKind::Created) {
      seen_in_created = event.window;
      visible_in_created = platform().IsWindowVisible(event.window);
    }
  });
  ASSERT_NE(bar, 0u);
  // No Pump has run, so this single event is everything delivered during creation itself.
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(events_.front().kind, EventKind::Created);
  EXPECT_EQ(seen_in_created, bar);
  EXPECT_FALSE(visible_in_created);
  EXPECT_TRUE(platform().IsWindowVisible(bar));
  // The rect read back right after creation, with no move in between.
  EXPECT_EQ(platform().GetWindowRect(bar), (Rect{100, 100, 300, 60}));
}

// Showing the window after creation must not undo a hide made inside the Created handler; later
// calls to SetWindowVisible still take effect.
TEST_F(WindowContract, AWindowHiddenByItsCreationHandlerStaysHidden) {
  const WindowHandle bar = platform().CreateDesignedWindow(TestBar(picture_), [&](const Event& event) {
    if (event.kind == EventKind::Created) platform().SetWindowVisible(event.window, false);
  });
  EXPECT_FALSE(platform().IsWindowVisible(bar));
  platform().SetWindowVisible(bar, true);
  EXPECT_TRUE(platform().IsWindowVisible(bar));
}

// Control places are relative to their parent and are read back exactly as designed. A negative
// place such as 画板's {-280, -64} is kept as it is, with no clamping into the parent.
TEST_F(WindowContract, ControlsStandAtTheirDesignedPlacesInsideTheirParents) {
  const WindowHandle bar = Create(TestBar(picture_));
  const WindowHandle dialog = Create(TestDialog());
  struct Case {
    WindowHandle window;
    const char* control;
    Rect place;
  };
  for (const Case& c : {Case{bar, "图片框", {0, 0, 300, 60}}, Case{bar, "标签", {10, 5, 80, 20}},
                        Case{bar, "按钮", {100, 5, 40, 20}}, Case{bar, "画板", {-280, -64, 120, 100}},
                        Case{dialog, "组内标签", {12, 30, 100, 20}}, Case{dialog, "词语框", {10, 140, 150, 22}}}) {
    // Streaming the control name makes a failing row say which control it was.
    EXPECT_EQ(platform().GetControlRect(c.window, c.control), c.place) << c.control;
  }
}

TEST_F(WindowContract, CaptionsColoursAndVisibilityAreReadBack) {
  const WindowHandle bar = Create(TestBar(picture_));
  EXPECT_EQ(platform().GetCaption(bar, "标签"), "五笔");
  // A caption written to 标签, to 时钟 or to the empty control name must each read back as written.
  for (const char* control : {"标签", "时钟", ""}) {
    platform().SetCaption(bar, control, "新的");
    EXPECT_EQ(platform().GetCaption(bar, control), "新的") << control;
  }
  // Colours compare as plain 32-bit values. A control with no text colour set, such as 按钮, reports
  // kNoColour rather than some default colour.
  EXPECT_EQ(platform().GetTextColour(bar, "标签"), 0x000000FFu);
  EXPECT_EQ(platform().GetTextColour(bar, "按钮"), kNoColour);
  platform().SetTextColour(bar, "标签", 0x00FF00FF);
  EXPECT_EQ(platform().GetTextColour(bar, "标签"), 0x00FF00FFu);

  EXPECT_TRUE(platform().IsControlVisible(bar, "标签"));
  // 隐藏标签 and 画板 start hidden, and SetControlVisible switches a control either way.
  EXPECT_FALSE(platform().IsControlVisible(bar, "隐藏标签"));
  EXPECT_FALSE(platform().IsControlVisible(bar, "画板"));
  platform().SetControlVisible(bar, "标签", false);
  platform().SetControlVisible(bar, "隐藏标签", true);
  EXPECT_FALSE(platform().IsControlVisible(bar, "标签"));
  EXPECT_TRUE(platform().IsControlVisible(bar, "隐藏标签"));
}

// Presses on 标签 and 图片框 arrive as separate down and up events, while a click on 按钮 arrives only as
// one Click event. Every event carries the bar's handle.
TEST_F(WindowContract, MouseButtonsOnControlsBecomeTheirEvents) {
  const WindowHandle bar = Create(TestBar(picture_));
  host_->Click(bar, "标签");
  host_->RightClick(bar, "标签");
  host_->RightClick(bar, "图片框");
  host_->Click(bar, "按钮");
  for (const Event& event : events_) EXPECT_EQ(event.window, bar);
  EXPECT_EQ(Events(), (Seen{{EventKind::LeftDown, "标签"},
                          {EventKind::LeftUp, "标签"},
                          {EventKind::RightDown, "标签"},
                          {EventKind::RightUp, "标签"},
                          {EventKind::RightDown, "图片框"},
                          {EventKind::RightUp, "图片框"},
                          {EventKind::Click, "按钮"}}));
}

// The handler switches drag-anywhere on when `标签` is pressed, as the bar's
// code and candidate labels do; a drag from anywhere else leaves the window.
TEST_F(WindowContract, ADragMovesTheWindowOnlyWhileDragAnywhereIsOnAndTheReleaseComesLast) {
  struct Case {
    const char* control;
    bool moves;
  };
  for (const Case& c : {Case{"图片框", false}, Case{"标签", true}}) {
    events_.clear();
    // Drag-anywhere is decided inside the LeftDown handler, before the pointer moves, so it
    // already applies to the drag that this press starts.
    const WindowHandle bar = platform().CreateDesignedWindow(TestBar(picture_), [&](const Event& event) {
      events_.push_back(event);
      if (event.kind == EventKind::LeftDown) platform().SetDragAnywhere(event.window, event.control == "标签");
    });
    // Runs any queued messages first, so that `before` is read only after creation has settled and
    // only the drag can change the rect.
    host_->Pump();
    const Rect before = platform().GetWindowRect(bar);
    host_->Drag(bar, c.control, 50, 35);
    const Rect after = platform().GetWindowRect(bar);
    // Only the position moves, by the drag's offset. For example, a bar at {100, 100, 300, 60}
    // dragged by (50, 35) ends at {150, 135, 300, 60}.
    const Rect expected = c.moves ? Rect{before.left + 50, before.top + 35, before.width, before.height} : before;
    EXPECT_EQ(after, expected) << c.control;
    // Moved carries no control name and falls between the press and the release, so LeftUp is
    // always the last event. A drag that does not move the window reports no Moved at all.
    Seen kinds = c.moves ? Seen{{EventKind::LeftDown, c.control}, {EventKind::Moved, ""}, {EventKind::LeftUp, c.control}}
                         : Seen{{EventKind::LeftDown, c.control}, {EventKind::LeftUp, c.control}};
    EXPECT_EQ(Events(), kinds) << c.control;
    // Each case destroys its window, so the next case starts from a freshly created bar.
    platform().DestroyWindow(bar);
  }
}

// Count is cumulative over the whole test. The first case only resizes the window at the same
// corner and adds no Moved. The second moves the corner and adds one. The third repeats the same
// place and adds none, so the expected count stays at 1.
TEST_F(WindowContract, AMoveByTheProgramReportsMovedOnlyWhenThePlaceChanges) {
  const WindowHandle bar = Create(TestBar(picture_));
  struct Case {
    Rect place;
    int moves_after;
  };
  for (const Case& c : {Case{{100, 100, 200, 20}, 0}, Case{{200, 300, 301, 48}, 1}, Case{{200, 300, 301, 48}, 1}}) {
    platform().MoveWindow(bar, c.place);
    host_->Pump();
    EXPECT_EQ(platform().GetWindowRect(bar), c.place);
    EXPECT_EQ(Count(EventKind::Moved), c.moves_after);
  }
}

// The platform only reports a close request: the window stays open and visible, and closing it is
// left to the handler.
TEST_F(WindowContract, ACloseRequestIsReportedAndTheWindowStays) {
  const WindowHandle bar = Create(TestBar(picture_));
  host_->RequestClose(bar);
  host_->Pump();
  EXPECT_EQ(Count(EventKind::CloseRequest), 1);
  EXPECT_TRUE(platform().IsWindowVisible(bar));
}

// After the handler destroys the window during LeftDown, the rest of that click (LeftUp and
// anything after it) must not reach the handler, and the click must not fail.
TEST_F(WindowContract, AHandlerMayDestroyItsWindowDuringAnEventAndNothingMoreReachesIt) {
  const WindowHandle bar = platform().CreateDesignedWindow(TestBar(picture_), [&](const Event& event) {
    events_.push_back(event);
    if (event.kind == EventKind::LeftDown) platform().DestroyWindow(event.window);
  });
  host_->Click(bar, "标签");
  EXPECT_EQ(Events(), (Seen{{EventKind::LeftDown, "标签"}}));
}

}  // namespace
}  // namespace ime::conformance
