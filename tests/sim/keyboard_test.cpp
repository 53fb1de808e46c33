// The simulated keyboard: where a key goes, what another application receives,
// Shift alone, Caps Lock and the key state bits, typing into an edit box.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/sim/desktop.h"

namespace ime::sim {
namespace {

using Kind = AppInput::Kind;

// Fixture: the program's process owns a bar whose hotkey callback records each hotkey id, and a
// notepad application gets the keys no hotkey takes.
class SimKeyboard : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowDesign design;
    design.name = "条";
    design.style = WindowStyle::Bar;
    bar_ = process_.CreateDesignedWindow(design, nullptr);
    // The hotkey id arrives as the message's wParam; the callback records it and answers 1.
    process_.InstallMessageCallback(bar_, kWmHotkey, [this](WindowHandle, unsigned, std::uintptr_t id, std::intptr_t) {
      hotkeys_.push_back(static_cast<int>(id));
      return std::intptr_t{1};
    });
  }

  Desktop desktop_;
  SimPlatform& process_ = desktop_.NewProcess();
  Application& app_ = desktop_.CreateApplication("记事本");
  // Stays 0 until SetUp creates the bar.
  WindowHandle bar_ = 0;
  std::vector<int> hotkeys_;
};

// A hotkey of 'A' with no modifiers takes only a bare A; B, and Shift+A (which does not match
// modifier 0), reach the application, typed as "b" and "A".
TEST_F(SimKeyboard, KeyGoesToTheHotkeyOrElseToTheForegroundApplication) {
  ASSERT_TRUE(process_.RegisterHotKey(bar_, 1, 0, 'A'));
  desktop_.PressKey('A');
  desktop_.PressKey('B');
  desktop_.PressKey('A', kModShift);
  // PressKey only queues the input: the callback and the application see nothing before
  // RunUntilIdle.
  desktop_.RunUntilIdle();
  EXPECT_EQ(hotkeys_, (std::vector<int>{1}));
  EXPECT_EQ(app_.typed(), "bA");
  EXPECT_EQ(app_.log(), (std::vector<AppInput>{{Kind::KeyUp, 'A'},  // a hotkey leaves only the key-up
                                               {Kind::KeyDown, 'B'},
                                               {Kind::Char, 'b'},
                                               {Kind::KeyUp, 'B'},
                                               {Kind::KeyDown, kVkShift},
                                               {Kind::KeyDown, 'A'},
                                               {Kind::Char, 'A'},
                                               {Kind::KeyUp, 'A'},
                                               {Kind::KeyUp, kVkShift}}));
}

// The first Shift comes before any hotkey and reaches the application; the second matches hotkey
// 60; once 29 (the Shift flag with no key) exists, the third matches 29 instead of 60. Shift held
// under C triggers neither and reaches the application with C.
TEST_F(SimKeyboard, ShiftAloneMatchesTheShiftFlagFirstThenTheShiftKey) {
  desktop_.PressKey(kVkShift);
  ASSERT_TRUE(process_.RegisterHotKey(bar_, 60, 0, kVkShift));
  desktop_.PressKey(kVkShift);
  ASSERT_TRUE(process_.RegisterHotKey(bar_, 29, kModShift, 0));
  desktop_.PressKey(kVkShift);
  desktop_.PressKey('C', kModShift);
  desktop_.RunUntilIdle();
  EXPECT_EQ(hotkeys_, (std::vector<int>{60, 29}));
  EXPECT_EQ(app_.key_downs(), (std::vector<unsigned>{kVkShift, kVkShift, 'C'}));
}

// With Caps Lock on, a plain D types "D" and a shifted D types "d"; the key state's low bit then
// shows the toggle.
TEST_F(SimKeyboard, CapsLockTogglesTheLettersAndTheKeyState) {
  desktop_.PressKey(kVkCapital);
  desktop_.PressKey('D');
  desktop_.PressKey('D', kModShift);
  desktop_.RunUntilIdle();
  EXPECT_TRUE(desktop_.CapsLockOn());
  EXPECT_EQ(app_.typed(), "Dd");
  EXPECT_EQ(desktop_.KeyState(kVkCapital), 1);
  desktop_.HoldKey(kVkCapital);
  // Holding Caps Lock once more turns the toggle off: only the down bit 0x8000 is left.
  EXPECT_EQ(desktop_.KeyState(kVkCapital), 0x8000);
  EXPECT_EQ(desktop_.AsyncKeyState(kVkCapital), 0x8001);
  EXPECT_EQ(desktop_.AsyncKeyState(kVkCapital), 0x8000);  // the pressed bit was read
  desktop_.ReleaseKey(kVkCapital);
  EXPECT_EQ(desktop_.AsyncKeyState(kVkCapital), 0);
}

// A dialog with one edit box becomes the foreground window on creation, so the keys go to the box
// and none to the application.
TEST_F(SimKeyboard, EditBoxTakesDoubleByteCharactersAndBackspace) {
  WindowDesign design;
  design.name = "造词";
  ControlDesign box;
  box.name = "词语框";
  box.kind = ControlKind::Edit;
  design.controls.push_back(box);
  std::vector<Event> events;
  WindowHandle dialog = process_.CreateDesignedWindow(design, [&](const Event& e) { events.push_back(e); });
  ASSERT_EQ(desktop_.foreground(), dialog);
  desktop_.PressKey('E');
  desktop_.RunUntilIdle();
  // SetCaption replaces the box's text, so it now holds only "中".
  process_.SetCaption(dialog, "词语框", "中");  // reports TextChanged before it returns
  // The second event is the key-down of E, the third the TextChanged of typing it, the fourth the
  // TextChanged from SetCaption.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[1].kind, EventKind::KeyDown);
  EXPECT_EQ(events[1].arg, 'E');
  EXPECT_EQ(events[2].kind, EventKind::TextChanged);
  EXPECT_EQ(events[3].kind, EventKind::TextChanged);
  desktop_.PressKey('F');
  desktop_.PressKey(kVkBack);
  // Worked case: F makes the text "中f", the first backspace removes f, and the second removes 中 as
  // one double-byte character, leaving "".
  desktop_.PressKey(kVkBack);
  desktop_.RunUntilIdle();
  EXPECT_EQ(process_.GetCaption(dialog, "词语框"), "");
  EXPECT_TRUE(app_.log().empty());
}

// --- Typing from the program: whose focus a thread sees, keys the program
// simulates, and a held key the program waits for.

TEST_F(SimKeyboard, TheForegroundFocusIsSeenOnlyAfterAttachingToItsThread) {
  // The foreground window belongs to the application's thread, which is not the thread the program
  // calls from.
  const ThreadId app_thread = process_.GetWindowThreadProcessId(process_.GetForegroundWindow());
  EXPECT_EQ(app_thread, desktop_.ThreadOf(app_.window()));
  EXPECT_NE(app_thread, process_.GetCurrentThreadId());
  // Without attached input, GetFocus on the program's thread gives 0; attaching shares the
  // application's focus, and detaching takes it away.
  EXPECT_EQ(process_.GetFocus(), 0u);
  EXPECT_TRUE(process_.AttachThreadInput(app_thread, process_.GetCurrentThreadId(), true));
  EXPECT_EQ(process_.GetFocus(), app_.window());
  EXPECT_TRUE(process_.AttachThreadInput(app_thread, process_.GetCurrentThreadId(), false));
  EXPECT_EQ(process_.GetFocus(), 0u);
  EXPECT_FALSE(process_.AttachThreadInput(app_thread, 0x7777, true));  // no such thread
}

// Posting to a handle that names no window throws instead of returning false.
TEST_F(SimKeyboard, PostingToAWindowThatIsGoneIsAnError) {
  EXPECT_THROW(process_.PostMessageA(0x99990, kWmChar, 'a', 1), std::logic_error);
}

// Keys the program makes with keybd_event pass through the hotkey table: the first down goes to
// hotkey 31 and only its key-up reaches the application; after unregistering, the full down,
// backspace character 0x08 and up arrive.
TEST_F(SimKeyboard, SimulatedKeysMeetHotkeysLikeRealOnes) {
  ASSERT_TRUE(process_.RegisterHotKey(bar_, 31, 0, kVkBack));
  process_.keybd_event(kVkBack, 0, 0, 0);
  process_.keybd_event(kVkBack, 0, kKeyEventKeyUp, 0);
  ASSERT_TRUE(process_.UnregisterHotKey(bar_, 31));
  process_.keybd_event(kVkBack, 0, 0, 0);
  process_.keybd_event(kVkBack, 0, kKeyEventKeyUp, 0);
  desktop_.RunUntilIdle();
  EXPECT_EQ(hotkeys_, std::vector<int>{31});
  EXPECT_EQ(app_.log(), (std::vector<AppInput>{{Kind::KeyUp, kVkBack},
                                               {Kind::KeyDown, kVkBack},
                                               {Kind::Char, 0x08},
                                               {Kind::KeyUp, kVkBack}}));
}

// Each row gives a key, its scan code and whether it carries the extended flag; KeyData packs the
// two into the lParam expected on both the key-down and the key-up.
TEST_F(SimKeyboard, AKeyPressedByTheProgramCarriesItsScanCodeAndTheExtendedFlag) {
  const struct {
    unsigned key;
    unsigned scan_code;
    bool extended;
  } keys[] = {{kVkReturn, 0x1C, false}, {kVkBack, 0x0E, false}, {'J', 0x24, false}, {kVkUp, 0x48, true},
              {kVkLeft, 0x4B, true},   {kVkRight, 0x4D, true},  {kVkDown, 0x50, true}, {kVkDelete, 0x53, true}};
  for (const auto& k : keys) {
    // The log is cleared so its front and back belong to this key alone.
    app_.ClearLog();
    process_.PressVirtualKey(k.key);
    desktop_.RunUntilIdle();
    // Keys that type a character log one between down and up, so the log holds at least two
    // entries.
    ASSERT_GE(app_.log().size(), 2u) << k.key;
    const std::intptr_t data = KeyData(k.scan_code, k.extended);
    EXPECT_EQ(app_.log().front(), (AppInput{Kind::KeyDown, k.key, data})) << k.key;
    EXPECT_EQ(app_.log().back(), (AppInput{Kind::KeyUp, k.key, data})) << k.key;
  }
}

// After two scheduled reads the first shows 0x8001, the second 0x8000, and then the key is up and
// reads 0; scheduling a release for a key not held throws.
TEST_F(SimKeyboard, AHeldKeyGoesUpAfterTheScheduledReads) {
  desktop_.HoldKey(kVkCapital);
  desktop_.ReleaseKeyAfterReads(kVkCapital, 2);
  EXPECT_EQ(process_.GetAsyncKeyState(kVkCapital), 0x8001);
  EXPECT_EQ(process_.GetAsyncKeyState(kVkCapital), 0x8000);
  EXPECT_EQ(process_.GetAsyncKeyState(kVkCapital), 0);
  EXPECT_THROW(desktop_.ReleaseKeyAfterReads(kVkCapital, 1), std::logic_error);  // not held
}

}  // namespace
}  // namespace ime::sim
