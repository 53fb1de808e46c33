// Opening and closing the accessory windows.
#pragma once

#include <span>

#include "common/window_events.h"
#include "platform/window_toolkit.h"

namespace ime {

struct Program;

// Shows the window modally, owned by `owner` (0: no owner), its events routed
// through `bindings`; returns when the window has closed.
void ShowAccessoryWindow(Program& program, const WindowDesign& design, std::span<const EventBinding> bindings,
                         WindowHandle owner);
// Closes a window that ShowAccessoryWindow shows.
void CloseAccessoryWindow(Program& program, WindowHandle window);

}  // namespace ime
