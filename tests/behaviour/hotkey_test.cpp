// The sixty system hotkeys: what each key hands the key handler, ids, release and
// registration again, and one key at a time.
#include <stdexcept>

#include "engine/hotkeys.h"
#include "tests/behaviour/bar_fixture.h"
#include "tests/support/gbk.h"

namespace ime::testing {
namespace {

// Builds 59 cases: 26 letters, 10 digits on both the main keyboard and the keypad, and 13 other
// keys. keys is cleared before each press, so each press must yield exactly one text.
TEST_F(BarTest, EveryKeyOfTheTableReachesTheKeyHandlerWithItsKeyText) {
  Copy& copy = Launch();
  RecordKeys(copy);
  sim::Application& editor = desktop.CreateApplication("editor");

  struct Case {
    unsigned virtual_key;
    std::string key_text;
  };
  std::vector<Case> cases;
  const char* letters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                           "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
  // 'A'+i is the letter's virtual key; the handler gets the lower-case letter.
  for (unsigned i = 0; i < 26; ++i) cases.push_back({'A' + i, letters[i]});
  const char* digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  for (unsigned d = 0; d < 10; ++d) {
    cases.push_back({'0' + d, digits[d]});   // main keyboard
    cases.push_back({kVkNumpad0 + d, digits[d]});  // keypad
  }
  cases.insert(cases.end(), {{kVkNext, Gbk(u8"后翻")}, {kVkPrior, Gbk(u8"前翻")}, {kVkShift, Gbk(u8"隐藏")}, {kVkSpace, " "},
                             {kVkBack, Gbk(u8"退格")}, {kVkOemMinus, Gbk(u8"—")}, {kVkDecimal, "."}, {kVkAdd, "+"},
                             {kVkSubtract, "-"}, {kVkEscape, Gbk(u8"退出")}, {kVkMultiply, "*"}, {kVkDivide, "/"},
                             {kVkOemPlus, Gbk(u8"＝")}});
  for (const Case& c : cases) {
    keys.clear();
    desktop.PressKey(c.virtual_key);
    desktop.RunUntilIdle();
    EXPECT_EQ(keys, std::vector<std::string>{c.key_text}) << "virtual key " << c.virtual_key;
  }
  EXPECT_EQ(editor.typed(), "");  // the bar took every one of them
  EXPECT_TRUE(editor.key_downs().empty());
}

// Shift+A, Control+5 and F5 match no row, so the handler sees none of them.
TEST_F(BarTest, KeysWithModifiersAndKeysOutsideTheTableStayWithTheApplication) {
  Copy& copy = Launch();
  RecordKeys(copy);
  sim::Application& editor = desktop.CreateApplication("editor");
  desktop.PressKey('A', kModShift);
  desktop.PressKey('5', kModControl);
  desktop.PressKey(kVkF5);
  desktop.RunUntilIdle();
  EXPECT_TRUE(keys.empty());
  // The application gets each key with the modifier held before it.
  EXPECT_EQ(editor.key_downs(), (std::vector<unsigned>{kVkShift, 'A', kVkControl, '5', kVkF5}));
}

// Row 60's id, 0 and 9999 each return 1 without reaching the handler; keys stays empty until the
// Shift press below.
TEST_F(BarTest, RowSixtyAndUnknownIdsCallNothingAndReturnOne) {
  Copy& copy = Launch();
  RecordKeys(copy);
  Program& program = *copy.program;
  const int row60_id = Member(program.globals.hotkey_ids, kShiftKeyRow);
  for (std::uintptr_t id : {std::uintptr_t(row60_id), std::uintptr_t(0), std::uintptr_t(9999)}) {
    EXPECT_EQ(OnHotkeyMessage(program, copy.bar(), kWmHotkey, id, 0), 1);
  }
  desktop.PressKey(kVkShift, 0);  // Shift alone is row 29, not row 60
  desktop.RunUntilIdle();
  EXPECT_EQ(keys, std::vector<std::string>{Gbk(u8"隐藏")});
  // A message with row 1's id reaches the handler directly with "a", and it also returns 1.
  EXPECT_EQ(OnHotkeyMessage(program, copy.bar(), kWmHotkey, Member(program.globals.hotkey_ids, 1), 0), 1);
  EXPECT_EQ(keys, (std::vector<std::string>{Gbk(u8"隐藏"), "a"}));
}

// After sorting, a positive first id means no id is 0 or negative. adjacent_find on the sorted
// list finds any duplicate.
TEST_F(BarTest, IdsAreDistinctAndNonZero) {
  Copy& copy = Launch();
  std::vector<int> ids = copy.program->globals.hotkey_ids;
  ASSERT_EQ(ids.size(), 60u);
  std::sort(ids.begin(), ids.end());
  EXPECT_GT(ids.front(), 0);
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
}

TEST_F(BarTest, AReleasedRowKeepsItsIdAndANewRegistrationOverwritesIt) {
  Copy& copy = Launch();
  RecordKeys(copy);
  Program& program = *copy.program;
  sim::Application& editor = desktop.CreateApplication("editor");
  const int old_id = Member(program.globals.hotkey_ids, kBackspaceRow);

  // Releasing unregisters the key, so Backspace now goes to the editor instead of the handler.
  ReleaseHotkeyRow(program, kBackspaceRow);
  EXPECT_EQ(Member(program.globals.hotkey_ids, kBackspaceRow), old_id);
  EXPECT_EQ(desktop.FindHotkey(0, kVkBack), nullptr);
  desktop.PressKey(kVkBack);
  desktop.RunUntilIdle();
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(editor.key_downs(), std::vector<unsigned>{kVkBack});
  // A message carrying the old id still finds the row: the entry was not cleared.
  OnHotkeyMessage(program, copy.bar(), kWmHotkey, old_id, 0);
  EXPECT_EQ(keys, std::vector<std::string>{Gbk(u8"退格")});

  keys.clear();
  // Registering again gives the row a fresh, nonzero id that differs from the old one. The
  // editor's key presses still hold only the Backspace pressed while the row was released.
  RegisterHotkeyRow(program, kBackspaceRow);
  const int new_id = Member(program.globals.hotkey_ids, kBackspaceRow);
  EXPECT_NE(new_id, old_id);
  EXPECT_NE(new_id, 0);
  desktop.PressKey(kVkBack);
  desktop.RunUntilIdle();
  EXPECT_EQ(keys, std::vector<std::string>{Gbk(u8"退格")});
  EXPECT_EQ(editor.key_downs(), std::vector<unsigned>{kVkBack});
}

TEST_F(BarTest, HidingAndShowingTheRowsOfTheTwoSetsKeepsEveryKeyWorking) {
  Copy& copy = Launch();
  RecordKeys(copy);
  Program& program = *copy.program;
  // Releasing every row of the hide set leaves only rows 29, 57, 58, 59 and 60 registered.
  for (int row = 1; row <= kHotkeyRows; ++row)
    if (InHideSet(row)) ReleaseHotkeyRow(program, row);
  EXPECT_EQ(desktop.hotkeys().size(), 5u);  // Shift alone, "*", "/", "＝" and Shift stay
  for (int row : {29, 57, 58, 59, 60}) {
    const HotkeyRow& r = HotkeyTableRow(row);
    EXPECT_NE(desktop.FindHotkey(r.modifiers, r.virtual_key), nullptr) << row;
  }
  // Registering the show set brings the count back to 60, so the show set covers every released
  // row.
  for (int row = 1; row <= kHotkeyRows; ++row)
    if (InShowSet(row)) RegisterHotkeyRow(program, row);
  EXPECT_EQ(desktop.hotkeys().size(), 60u);
  desktop.PressKey('Q');
  desktop.PressKey(kVkNumpad0 + 9);
  desktop.RunUntilIdle();
  EXPECT_EQ(keys, (std::vector<std::string>{"q", "9"}));
}

// Keys that arrive while a key is being handled are not handled inside it. Even when the handler
// pumps messages, b and c are handled in arrival order only after a has finished.
TEST_F(BarTest, AKeyArrivingWhileAKeyIsHandledWaitsForIt) {
  Copy& copy = Launch();
  std::vector<std::string> trace;
  copy.program->key_handler = [&](Program& program, const std::string& key) {
    trace.push_back("begin " + key);
    if (key == "a") {
      desktop.PressKey('B');
      desktop.PressKey('C');
      program.platform.ProcessPendingMessages();  // as a commit does between its steps
    }
    trace.push_back("end " + key);
  };
  desktop.PressKey('A');
  desktop.RunUntilIdle();
  EXPECT_EQ(trace, (std::vector<std::string>{"begin a", "end a", "begin b", "end b", "begin c",
                                             "end c"}));
}

// A key whose handling throws (the exception goes on to where Windows called in,
// which reports it) does not end typing: the keys that arrived while it was
// handled and every later key still reach the handler, in order.
TEST_F(BarTest, AKeyWhoseHandlerThrowsDoesNotStopTheKeysAfterIt) {
  Copy& copy = Launch();
  std::vector<std::string> handled;
  copy.program->key_handler = [&](Program& program, const std::string& key) {
    handled.push_back(key);
    if (key == "a") {
      desktop.PressKey('B');
      program.platform.ProcessPendingMessages();
      throw std::runtime_error("the handler failed");
    }
    if (key == "d") throw std::runtime_error("the handler failed again");
  };
  desktop.PressKey('A');
  // The first exception leaves RunUntilIdle, and the test catches it there.
  EXPECT_THROW(desktop.RunUntilIdle(), std::runtime_error);
  // handling_key is cleared even though the handler threw, so later keys are not held back as if a
  // key were still being handled.
  EXPECT_FALSE(copy.program->handling_key);
  desktop.PressKey('C');
  desktop.PressKey('D');
  // The throw for d again leaves RunUntilIdle, but it still does not stop e.
  EXPECT_THROW(desktop.RunUntilIdle(), std::runtime_error);
  desktop.PressKey('E');
  desktop.RunUntilIdle();
  EXPECT_EQ(handled, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  // By the end no key is left waiting, and b, pressed inside the failing a, was still handled in
  // its place.
  EXPECT_TRUE(copy.program->pending_keys.empty());
}

}  // namespace
}  // namespace ime::testing
