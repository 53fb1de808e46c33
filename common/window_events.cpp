#include "common/window_events.h"

namespace ime {

bool RouteEvent(Program& program, std::span<const EventBinding> bindings, const Event& event) {
  for (const EventBinding& binding : bindings) {
    if (binding.kind == event.kind && binding.control == event.control) {
      binding.handler(program, event);
      return true;
    }
  }
  return false;
}

}  // namespace ime
