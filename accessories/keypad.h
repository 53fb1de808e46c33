// The numeric keypad 数字鼠标键盘: sixteen buttons that type into the application
// the user was typing into. The window never takes the foreground, so that
// application keeps the keyboard focus while the buttons are clicked.
#pragma once

#include "platform/window_toolkit.h"

namespace ime {

struct Program;

// Opens the keypad modally, without an owner; returns when it has closed.
void OnMouseKeypadMenuClick(Program& program, const Event& event);
// A click on one of the buttons: a digit or the point is typed as a text, Enter
// and the arrows are pressed as keys.
void OnKeypadButtonClick(Program& program, const Event& event);
// 按钮1, captioned "7": types "7", as its caption says.
void OnKeypadButton1Click(Program& program, const Event& event);

}  // namespace ime
