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
// empty text when the file does not exist now (one that exists and cannot be
// read adds nothing to the built-in dictionary).
std::string LoadDuplicateText(Program& program, const UserWordFile& kind, std::string_view built_in);

// Reads the two boxes, refuses empty boxes and words found in `duplicate_text`,
// appends the rest, tells the user, empties the boxes and moves the focus. A
// word that could not be appended is reported as not added, with the reason,
// and stays in the boxes.
void AddUserWord(Program& program, WindowHandle window, const UserWordFile& kind, std::string_view duplicate_text);

// The end of a word window's closing, after its refresh: when the refresh could
// not read the file (`refreshed` false), the user is told that it is left as it
// is; then the window goes.
void EndWordWindow(Program& program, WindowHandle window, const UserWordFile& kind, bool refreshed);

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
