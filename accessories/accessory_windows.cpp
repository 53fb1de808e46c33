#include "accessories/accessory_windows.h"

#include "common/program_state.h"

namespace ime {

void ShowAccessoryWindow(Program& program, const WindowDesign& design, std::span<const EventBinding> bindings,
                         WindowHandle) {
  program.platform.CreateDesignedWindow(design, [&program, bindings](const Event& event) {
    RouteEvent(program, bindings, event);
  });
}

void CloseAccessoryWindow(Program& program, WindowHandle window) { program.platform.DestroyWindow(window); }

}  // namespace ime
