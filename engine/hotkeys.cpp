#include "engine/hotkeys.h"

#include <algorithm>
#include <string>

#include "engine/key_handler.h"
#include "startup/program.h"

namespace ime {
namespace {

constexpr std::array<HotkeyRow, kHotkeyRows> MakeTable() {
  std::array<HotkeyRow, kHotkeyRows> t{};
  constexpr std::string_view kLetters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i",
                                           "j", "k", "l", "m", "n", "o", "p", "q", "r",
                                           "s", "t", "u", "v", "w", "x", "y", "z"};
  constexpr std::string_view kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  for (int r = 1; r <= 26; ++r) t[r - 1] = {0, 0x40u + r, kLetters[r - 1]};
  t[26] = {0, 0x22, "后翻"};
  t[27] = {0, 0x21, "前翻"};
  t[28] = {kModShift, 0, "隐藏"};
  t[29] = {0, 0x20, " "};
  t[30] = {0, 0x08, "退格"};
  for (int d = 1; d <= 9; ++d) t[31 + d - 1] = {0, 0x30u + d, kDigits[d]};
  t[40] = {0, 0x30, "0"};
  t[41] = {0, 0xBD, "—"};
  t[42] = {0, 0x60, "0"};
  for (int d = 1; d <= 9; ++d) t[43 + d - 1] = {0, 0x60u + d, kDigits[d]};
  t[52] = {0, 0x6E, "."};
  t[53] = {0, 0x6B, "+"};
  t[54] = {0, 0x6D, "-"};
  t[55] = {0, 0x1B, "退出"};
  t[56] = {0, 0x6A, "*"};
  t[57] = {0, 0x6F, "/"};
  t[58] = {0, 0xBB, "＝"};
  t[59] = {0, 0x10, ""};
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
  ids.at(row - 1) = id;
}

void ReleaseHotkeyRow(Program& program, int row) {
  program.platform.UnregisterHotKey(program.bar, program.globals.hotkey_ids.at(row - 1));
}

bool InHideSet(int row) { return row >= 1 && row <= 56 && row != kShiftAloneRow; }
bool InShowSet(int row) { return InHideSet(row); }

std::intptr_t OnHotkeyMessage(Program& program, WindowHandle window, unsigned message,
                              std::uintptr_t wparam, std::intptr_t lparam) {
  return DispatchHotkey(program, window, message, wparam, lparam);
}

std::intptr_t DispatchHotkey(Program& program, WindowHandle, unsigned, std::uintptr_t wparam,
                             std::intptr_t) {
  const auto& ids = program.globals.hotkey_ids;
  for (int r = 1; r <= 59 && r <= static_cast<int>(ids.size()); ++r) {
    if (static_cast<std::uintptr_t>(static_cast<unsigned>(ids[r - 1])) == wparam) {
      RunKey(program, HotkeyTableRow(r).key_text);
      break;
    }
  }
  return 1;
}

void RunKey(Program& program, std::string_view key_text) {
  if (program.handling_key) {
    program.pending_keys.emplace_back(key_text);
    return;
  }
  auto handle = program.key_handler ? program.key_handler : HandleKey;
  program.handling_key = true;
  handle(program, std::string(key_text));
  while (!program.pending_keys.empty()) {
    std::string next = std::move(program.pending_keys.front());
    program.pending_keys.pop_front();
    handle(program, next);
  }
  program.handling_key = false;
}

}  // namespace ime
