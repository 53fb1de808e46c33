/*
 * Dispatches a designed window's events by a linear search of its binding table and shows such
 * windows modally with that routing.
 */
#include "common/window_events.h"

#include "common/program_state.h"

namespace ime {

bool RouteEvent(Program& program, std::span<const EventBinding> bindings, const Event& event) {
  for (const EventBinding& binding : bindings) {
    // The first matching binding wins; a later duplicate never runs.
    if (binding.kind == event.kind && binding.control == event.control) {
      binding.handler(program, event);
      return true;
    }
  }
  return false;
}

void ShowModalDesignedWindow(Program& program, const WindowDesign& design, std::span<const EventBinding> bindings,
                             WindowHandle owner) {
  program.platform.ShowModalWindow(
      design, [&program, bindings](const Event& event) { RouteEvent(program, bindings, event); }, owner);
}

void CloseEventWindow(Program& program, const Event& event) { program.platform.DestroyWindow(event.window); }

}  // namespace ime
