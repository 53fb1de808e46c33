// What the two word windows share: putting the bar into a Chinese mode without
// saving it, showing a word window, the add routine with its checks and
// messages, and the window's controls as designed.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/window_events.h"
#include "platform/window_toolkit.h"

namespace ime {

struct Program;
struct UserWordFile;

// Puts the bar into "五笔" or "拼音" as a mode switch does, but leaves the code
// and candidates, the page buttons and the saved mode alone.
void PutBarIntoMode(Program& program, std::string_view mode);

// Shows a word window modally, centred on the screen, with its bindings.
void ShowWordWindow(Program& program, WindowDesign design, std::span<const EventBinding> bindings,
                    WindowHandle owner);

// The built-in dictionary of the mode followed by the user word file, or the
// empty text when the file does not exist now.
std::string LoadDuplicateText(Program& program, const UserWordFile& kind, std::string_view built_in);

// Reads the two boxes, refuses empty boxes and words found in `duplicate_text`,
// appends the rest, tells the user, empties the boxes and moves the focus.
void AddUserWord(Program& program, WindowHandle window, const UserWordFile& kind, std::string_view duplicate_text);

// Enter in the code box: the focus to the word box when the code is not empty.
// True for Enter.
bool EnterInCodeBox(Program& program, const Event& event);
// Enter in the word box: the focus to the code box, the caret after its text.
void EnterInWordBox(Program& program, const Event& event);

// The kinds of control of the word windows, in their fonts (normal weight).
ControlDesign WordWindowLabel(const char* name, Rect place, const char* caption);       // 宋体 16
ControlDesign WordWindowBox(const char* name, Rect place, Font font, std::uint32_t text);  // white
ControlDesign WordWindowButton(const char* name, Rect place, const char* caption);     // 宋体 16

}  // namespace ime
