// Modal windows, the keyboard focus, edit boxes and the dialog keyboard, the
// same on every backend.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/conformance/test_windows.h"

namespace ime::conformance {
namespace {

// A dialog whose close request closes it, as the system's dialogs do.
class ModalContract : public WindowContract {
 protected:
  // Records every event and destroys the window when a close request comes; destroying it is what
  // lets ShowModalWindow return in these tests.
  EventHandler Closing() {
    return [this](const Event& event) {
      events_.push_back(event);
      if (event.kind == EventKind::CloseRequest) platform().DestroyWindow(event.window);
    };
  }
  // The window of the last event: the modal window once it has been created.
  WindowHandle Modal() const { return events_.empty() ? 0 : events_.back().window; }
};

TEST_F(ModalContract, TheCallReturnsOnlyWhenAHandlerHasClosedTheWindow) {
  WindowHandle dialog = 0;
  bool visible_in_step = false;
  // The first step runs once the dialog's loop is idle: it takes the dialog from the last event,
  // checks that it is visible, and clicks OK.
  host_->ScriptModalStep([&] {
    dialog = Modal();
    visible_in_step = platform().IsWindowVisible(dialog);
    host_->Click(dialog, "确定");
  });
  // Scripted steps run in order, so this close request comes after the click has been handled.
  host_->ScriptModalStep([&] { host_->RequestClose(dialog); });
  platform().ShowModalWindow(TestDialog(), Closing(), 0);
  EXPECT_TRUE(visible_in_step);
  EXPECT_EQ(Events(), (Seen{{EventKind::Click, "确定"}, {EventKind::CloseRequest, ""}}));
  EXPECT_EQ(events_.front().kind, EventKind::Created);
}

// The owner bar records its own events. The click made during the modal step must not reach it, so
// only Created is there when the dialog returns; the same click afterwards adds LeftDown and one
// more event.
TEST_F(ModalContract, TheOwnerTakesNoMouseInputWhileTheModalWindowIsOpen) {
  std::vector<Event> bar_events;
  const WindowHandle bar = platform().CreateDesignedWindow(TestBar(picture_), [&](const Event& event) {
    bar_events.push_back(event);
  });
  // Lets the messages already due be handled before the modal window opens.
  host_->Pump();
  host_->ScriptModalStep([&] {
    host_->Click(bar, "标签");
    host_->RequestClose(Modal());
  });
  platform().ShowModalWindow(TestDialog(), Closing(), bar);
  ASSERT_EQ(bar_events.size(), 1u);  // Created only
  host_->Click(bar, "标签");
  ASSERT_EQ(bar_events.size(), 3u);
  EXPECT_EQ(bar_events[1].kind, EventKind::LeftDown);
}

// The two scripted OK answers go to the two boxes in order. An empty title gives
// kDefaultMessageBoxTitle both for the box owned by the dialog and for the one with owner 0.
TEST_F(ModalContract, AHandlerOfTheModalWindowMayShowAMessageBoxWithTheDefaultTitle) {
  std::vector<int> answers;
  host_->ScriptModalStep([&] { host_->Click(Modal(), "确定"); });
  host_->ScriptMessageBoxAnswer(kIdOk);
  host_->ScriptMessageBoxAnswer(kIdOk);
  host_->ScriptModalStep([&] { host_->RequestClose(Modal()); });
  platform().ShowModalWindow(
      TestDialog(),
      [&](const Event& event) {
        events_.push_back(event);
        if (event.kind == EventKind::Click) {
          answers.push_back(platform().MessageBox(event.window, "请填写词语！", "", kMbOk));
          answers.push_back(platform().MessageBox(0, "您没有创建词库！", "", kMbOk | kMbIconInformation));
        }
        if (event.kind == EventKind::CloseRequest) platform().DestroyWindow(event.window);
      },
      0);
  EXPECT_EQ(answers, (std::vector<int>{kIdOk, kIdOk}));
  ASSERT_EQ(host_->BoxesSeen().size(), 2u);
  EXPECT_EQ(host_->BoxesSeen()[0].title, std::string(kDefaultMessageBoxTitle));
  EXPECT_EQ(host_->BoxesSeen()[0].text, "请填写词语！");
  EXPECT_EQ(host_->BoxesSeen()[1].title, std::string(kDefaultMessageBoxTitle));
}

// Enter in the first-focused edit box arrives as a KeyDown and presses no button, so the focus
// stays there. Tab moves it to 滑块 and then to 确定, Enter on the focused button clicks it, and
// SetControlFocus moves the focus back directly.
TEST_F(ModalContract, TabMovesTheFocusEnterIsTheEditBoxesKeyDownAndPressesAFocusedButton) {
  std::vector<std::string> focus;
  host_->ScriptModalStep([&] {
    focus.push_back(platform().FocusedControl(Modal()));
    host_->PressKey(kVkReturn, 0);
  });
  host_->ScriptModalStep([&] {
    focus.push_back(platform().FocusedControl(Modal()));
    host_->PressKey(kVkTab, 0);
  });
  host_->ScriptModalStep([&] {
    focus.push_back(platform().FocusedControl(Modal()));
    host_->PressKey(kVkTab, 0);
  });
  host_->ScriptModalStep([&] {
    focus.push_back(platform().FocusedControl(Modal()));
    host_->PressKey(kVkReturn, 0);
  });
  host_->ScriptModalStep([&] {
    platform().SetControlFocus(Modal(), "词语框");
    focus.push_back(platform().FocusedControl(Modal()));
    host_->RequestClose(Modal());
  });
  platform().ShowModalWindow(TestDialog(), Closing(), 0);
  EXPECT_EQ(focus, (std::vector<std::string>{"词语框", "词语框", "滑块", "确定", "词语框"}));
  Seen keys;
  // Only KeyDown and Click events are kept, so any other events do not affect the comparison.
  for (const auto& seen : Events()) {
    if (seen.first == EventKind::KeyDown || seen.first == EventKind::Click) keys.push_back(seen);
  }
  EXPECT_EQ(keys, (Seen{{EventKind::KeyDown, "词语框"}, {EventKind::Click, "确定"}}));
  EXPECT_EQ(events_[1].arg, static_cast<int>(kVkReturn));
}

// The key-down event comes before the box applies the key; a write by the
// program reports the change before it returns; the caret can be put after the
// text; two character bytes of a GBK character make the character.
TEST_F(ModalContract, AnEditBoxReportsKeysBeforeApplyingThemAndChangesAlsoWhenTheProgramWrites) {
  std::vector<std::string> seen;  // the event and the box's text at that moment
  // -2 means "not read"; a read start is 0 or more.
  int start_after_write = -2;
  int start_at_end = -2;
  host_->ScriptModalStep([&] {
    const WindowHandle dialog = Modal();
    // SetCaption reports TextChanged before it returns, which is why "changed ab" comes before
    // "written" in seen.
    platform().SetCaption(dialog, "词语框", "ab");
    seen.push_back("written");
    start_after_write = platform().GetSelectionStart(dialog, "词语框");
    // -1 puts the caret after the text, so for "ab" the start read next is 2.
    platform().SetSelectionStart(dialog, "词语框", -1);
    start_at_end = platform().GetSelectionStart(dialog, "词语框");
    // Backspace is reported as "key 8 ab" while the text is still "ab"; only then does the box
    // delete b and report "changed a".
    host_->PressKey(kVkBack, 0);
  });
  host_->ScriptModalStep([&] {
    const WindowHandle focus = platform().GetFocus();
    // The two posted character bytes are taken as one double-byte GBK character, so the box
    // reports one change for the pair, not one per byte.
    platform().PostMessageA(focus, kWmChar, 0xD6, 1);
    platform().PostMessageA(focus, kWmChar, 0xD0, 1);
  });
  host_->ScriptModalStep([&] { host_->RequestClose(Modal()); });
  platform().ShowModalWindow(
      TestDialog(),
      [&](const Event& event) {
        events_.push_back(event);
        if (event.kind == EventKind::TextChanged || event.kind == EventKind::KeyDown) {
          seen.push_back((event.kind == EventKind::KeyDown ? "key " + std::to_string(event.arg) : "changed") + " " +
                         platform().GetCaption(event.window, event.control));
        }
        if (event.kind == EventKind::CloseRequest) platform().DestroyWindow(event.window);
      },
      0);
  EXPECT_EQ(seen, (std::vector<std::string>{"changed ab", "written", "key 8 ab", "changed a", "changed a中"}));
  EXPECT_EQ(start_after_write, 0);
  EXPECT_EQ(start_at_end, 2);
}

}  // namespace
}  // namespace ime::conformance
