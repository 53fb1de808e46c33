// Typing a text into the focused control of the foreground application, in the
// output encoding ticked in the menu 文字输出(&O), and the four items that tick it.
#pragma once

#include <string>

#include "common/bar_controls.h"
#include "platform/window_toolkit.h"

namespace ime {

struct Program;

// Converts `text` into the ticked output encoding, in place (with 标准文字(&1)
// ticked it stays as it is), then posts each of its bytes, in order, as one
// WM_CHAR with lParam 1 to the window that has the keyboard focus in the
// foreground application. A caller that needs its text afterwards passes a copy.
void SendTextToFocus(Program& program, std::string& text);

// The chosen-events of the four items: each ticks its own item and unticks the others.
void OnStandardOutputMenuClick(Program& program, const Event& event);
void OnTraditionalOutputMenuClick(Program& program, const Event& event);
void OnBig5OutputMenuClick(Program& program, const Event& event);
void OnShiftJisOutputMenuClick(Program& program, const Event& event);

}  // namespace ime
