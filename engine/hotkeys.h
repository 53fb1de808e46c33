// The sixty system hotkeys of the bar and the route from a hotkey message to the
// key handler.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/platform.h"

namespace ime {

struct Program;

struct HotkeyRow {
  unsigned modifiers;
  unsigned virtual_key;
  std::string_view key_text;  // empty for row 60, which is never dispatched
};

inline constexpr int kHotkeyRows = 60;
inline constexpr int kShiftAloneRow = 29;      // Shift alone: hide or show the bar
inline constexpr int kBackspaceRow = 31;       // not registered in English mode
inline constexpr int kEscapeRow = 56;          // last row of the hide and show sets
inline constexpr int kLastDispatchedRow = 59;  // the dispatcher looks at rows 1 to 59
inline constexpr int kShiftKeyRow = 60;        // registered, never dispatched

// Row r of the table (1 to 60).
const HotkeyRow& HotkeyTableRow(int row);

// Registers row r on the bar with a new id and stores the id in hotkey_ids.
void RegisterHotkeyRow(Program& program, int row);
// Releases the hotkey whose id entry r holds; the entry keeps its id.
void ReleaseHotkeyRow(Program& program, int row);

// Rows that hiding and showing the bar release and register, in ascending order.
bool InShowSet(int row);
bool InHideSet(int row);

// The bar's WM_HOTKEY callback and the dispatcher behind it. Both return 1.
std::intptr_t OnHotkeyMessage(Program& program, WindowHandle window, unsigned message,
                              std::uintptr_t wparam, std::intptr_t lparam);
std::intptr_t DispatchHotkey(Program& program, WindowHandle window, unsigned message,
                             std::uintptr_t wparam, std::intptr_t lparam);

// Hands a key text to the key handler, one key at a time: a key that arrives while
// another is being handled waits until that one has returned, in order of arrival.
// A handler's exception passes through, and later keys are handled all the same.
void RunKey(Program& program, std::string_view key_text);

}  // namespace ime
