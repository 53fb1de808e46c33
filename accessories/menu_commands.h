// The commands of 主菜单 that act at once: start with the system, the operation
// hint switch, the about box and the exit command.
#pragma once

#include "platform/window_toolkit.h"

namespace ime {

struct Program;

// The name of the program's auto-run entry.
inline constexpr const char kAutoRunEntryName[] = "Sorvane";
// The about box.
inline constexpr const char kAboutTitle[] = "软件信息";
inline constexpr const char kAboutText[] = "欢迎使用“Sorvane4.6”";

// Flips start with the system: the tick, 是否自动 and the auto-run entry.
void OnStartWithSystemMenuClick(Program& program, const Event& event);
// Flips the operation hint: the tick and 是否显示.
void OnShowHintsMenuClick(Program& program, const Event& event);
// Shows the about box; returns when the user has closed it.
void OnAboutMenuClick(Program& program, const Event& event);
// Ends the program; nothing is saved.
[[noreturn]] void OnExitMenuClick(Program& program, const Event& event);

}  // namespace ime
