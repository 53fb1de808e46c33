// The commands of 主菜单 that act at once: start with the system, the operation
// hint switch, the about box and the exit command.
#pragma once

#include "platform/window_toolkit.h"

namespace ime {

struct Program;

// What the user is told when the system holds the entry other than the tick
// would show: it could not be added, or it is there and could not be removed.
inline constexpr const char kAutoRunNotAddedText[] = "无法设置随系统启动。";
inline constexpr const char kAutoRunNotRemovedText[] = "无法取消随系统启动。";
// The about box.
inline constexpr const char kAboutTitle[] = "软件信息";
inline constexpr const char kAboutText[] = "欢迎使用“Sorvane4.6”";

// Flips start with the system: the auto-run entry, then the tick and 是否自动;
// when the system refuses the change, a box says so and nothing else changes.
void OnStartWithSystemMenuClick(Program& program, const Event& event);
// Flips the operation hint: the tick and 是否显示.
void OnShowHintsMenuClick(Program& program, const Event& event);
// Shows the about box; returns when the user has closed it.
void OnAboutMenuClick(Program& program, const Event& event);
// Ends the program; nothing is saved.
[[noreturn]] void OnExitMenuClick(Program& program, const Event& event);

}  // namespace ime
