#include "engine/hotkeys.h"

#include <algorithm>
#include <string>

#include "engine/key_handler.h"
#include "common/program_state.h"

namespace ime {
namespace {

constexpr std::array<HotkeyRow, kHotkeyRows> MakeTable() {
  std::array<HotkeyRow, kHotkeyRows> t{};
  constexpr std::string_view kLetters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i",
                                           "j", "k", "l", "m", "n", "o", "p", "q", "r",
                                           "s", "t", "u", "v", "w", "x", "y", "z"};
  constexpr std::string_view kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  // row(r) is member r of the table.
  auto row = [&t](int r) -> HotkeyRow& { return t[static_cast<std::size_t>(r) - 1]; };
  for (int i = 0; i < 26; ++i) row(1 + i) = {0, kVkA + i, kLetters[i]};
  row(27) = {0, kVkNext, "后翻"};
  row(28) = {0, kVkPrior, "前翻"};
  row(kShiftAloneRow) = {kModShift, 0, "隐藏"};
  row(30) = {0, kVkSpace, " "};
  row(kBackspaceRow) = {0, kVkBack, "退格"};
  for (int d = 1; d <= 9; ++d) row(31 + d) = {0, kVk0 + d, kDigits[d]};
  row(41) = {0, kVk0, "0"};
  row(42) = {0, kVkOemMinus, "—"};
  row(43) = {0, kVkNumpad0, "0"};
  for (int d = 1; d <= 9; ++d) row(43 + d) = {0, kVkNumpad0 + d, kDigits[d]};
  row(53) = {0, kVkDecimal, "."};
  row(54) = {0, kVkAdd, "+"};
  row(55) = {0, kVkSubtract, "-"};
  row(kEscapeRow) = {0, kVkEscape, "退出"};
  row(57) = {0, kVkMultiply, "*"};
  row(58) = {0, kVkDivide, "/"};
  row(kLastDispatchedRow) = {0, kVkOemPlus, "＝"};
  row(kShiftKeyRow) = {0, kVkShift, ""};
  return t;
}

constexpr std::array<HotkeyRow, kHotkeyRows> kTable = MakeTable();

// A new id for a registration: the smallest positive id that no entry holds, so
// released rows keep their ids and the ids stay few.
int NewHotkeyId(const std::vector<int>& ids) {
  for (int id = 1;; ++id) {
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) return id;
  }
}

}  // namespace

const HotkeyRow& HotkeyTableRow(int row) { return kTable.at(row - 1); }

void RegisterHotkeyRow(Program& program, int row) {
  auto& ids = program.globals.hotkey_ids;
  const HotkeyRow& r = HotkeyTableRow(row);
  int id = NewHotkeyId(ids);
  program.platform.RegisterHotKey(program.bar, id, r.modifiers, r.virtual_key);
  Member(ids, row) = id;
}

void ReleaseHotkeyRow(Program& program, int row) {
  program.platform.UnregisterHotKey(program.bar, Member(program.globals.hotkey_ids, row));
}

bool InHideSet(int row) { return row >= 1 && row <= kEscapeRow && row != kShiftAloneRow; }
bool InShowSet(int row) { return InHideSet(row); }

std::intptr_t OnHotkeyMessage(Program& program, WindowHandle window, unsigned message,
                              std::uintptr_t wparam, std::intptr_t lparam) {
  return DispatchHotkey(program, window, message, wparam, lparam);
}

std::intptr_t DispatchHotkey(Program& program, WindowHandle, unsigned, std::uintptr_t wparam,
                             std::intptr_t) {
  const auto& ids = program.globals.hotkey_ids;
  for (int r = 1; r <= kLastDispatchedRow && r <= static_cast<int>(ids.size()); ++r) {
    if (static_cast<std::uintptr_t>(static_cast<unsigned>(Member(ids, r))) == wparam) {
      RunKey(program, HotkeyTableRow(r).key_text);
      break;
    }
  }
  return 1;
}

void RunKey(Program& program, std::string_view key_text) {
  program.pending_keys.emplace_back(key_text);
  if (program.handling_key) return;
  auto handle = program.key_handler ? program.key_handler : HandleKey;
  // The one-key-at-a-time flag is cleared on every way out, also when a key's
  // handler throws: else every later key would wait in the queue for good. The
  // keys queued behind a failed key stay queued, in order, and run before the
  // next key that arrives; the exception goes on to where Windows called in,
  // which reports it.
  struct KeyHandling {
    explicit KeyHandling(Program& p) : program(p) { program.handling_key = true; }
    ~KeyHandling() { program.handling_key = false; }
    KeyHandling(const KeyHandling&) = delete;
    KeyHandling& operator=(const KeyHandling&) = delete;
    Program& program;
  } handling(program);
  while (!program.pending_keys.empty()) {
    std::string next = std::move(program.pending_keys.front());
    program.pending_keys.pop_front();
    handle(program, next);
  }
}

}  // namespace ime
