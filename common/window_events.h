// Routing a designed window's events to its handlers. Each window has a binding
// table beside its design: (control, event kind) to the handler, which takes the
// program and the event.
#pragma once

#include <span>
#include <string_view>

#include "platform/window_toolkit.h"

namespace ime {

struct Program;

using EventHandlerFunction = void (*)(Program& program, const Event& event);

struct EventBinding {
  std::string_view control;  // a control's or menu item's design name; "" for the window
  EventKind kind;
  EventHandlerFunction handler;
};

// Runs the handler bound to the event's control and kind; an event with no
// binding is ignored. Returns whether a handler ran.
bool RouteEvent(Program& program, std::span<const EventBinding> bindings, const Event& event);

// Shows a designed window modally, owned by `owner` (0: no owner), its events
// routed through `bindings`; returns when a handler has closed it.
void ShowModalDesignedWindow(Program& program, const WindowDesign& design, std::span<const EventBinding> bindings,
                             WindowHandle owner);
// A handler that closes the window of its event.
void CloseEventWindow(Program& program, const Event& event);

}  // namespace ime
