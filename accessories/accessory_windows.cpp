/*
 * Shows an accessory window modally through program.platform and hands every event of that window
 * to RouteEvent with the window's bindings.
 */
#include "accessories/accessory_windows.h"

#include "common/program_state.h"

namespace ime {

void ShowAccessoryWindow(Program& program, const WindowDesign& design, std::span<const EventBinding> bindings,
                         WindowHandle owner) {
  // The span is a view, so the bindings array must outlive the window.
  program.platform.ShowModalWindow(
      design, [&program, bindings](const Event& event) { RouteEvent(program, bindings, event); }, owner);
}

void CloseAccessoryWindow(Program& program, WindowHandle window) { program.platform.DestroyWindow(window); }

}  // namespace ime
