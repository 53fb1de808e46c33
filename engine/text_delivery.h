// Typing a text into the focused control of the foreground application, in the
// output encoding ticked in the menu 文字输出(&O), and the four items that tick it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/bar_controls.h"
#include "platform/window_toolkit.h"

namespace ime {

struct Program;

// Converts `text` into the ticked output encoding, in place (with 标准文字(&1)
// ticked it stays as it is), then types it into the window that has the
// keyboard focus in the foreground application, WM_CHAR messages with lParam 1,
// in order: to an ANSI window one per byte; to a Unicode window one per UTF-16
// unit of the text read in the output encoding's code page. A caller that
// needs its text afterwards passes a copy. When the system refuses a message
// (the target's queue is full), nothing after it is posted. Returns how many
// bytes of the converted text went out, from its start, as whole characters
// to a Unicode window (a lead byte that ends the text alone never goes out
// there); 0 when no window has the focus.
std::size_t SendTextToFocus(Program& program, std::string& text);

// The code page that the ticked output encoding's bytes are in: 950 for
// BIG5文字(&3), 932 for SJIS文字(&4), else 936.
unsigned OutputCodePage(Program& program);

// The text without a lead byte of the code page (936, 950 or 932) that ends it
// with no byte after it: such a byte begins no whole character. Any other text,
// or another code page, is returned whole.
std::string_view WholeCharacters(std::string_view text, unsigned code_page);

// The chosen-events of the four items: each ticks its own item and unticks the others.
void OnStandardOutputMenuClick(Program& program, const Event& event);
void OnTraditionalOutputMenuClick(Program& program, const Event& event);
void OnBig5OutputMenuClick(Program& program, const Event& event);
void OnShiftJisOutputMenuClick(Program& program, const Event& event);

}  // namespace ime
