// The desktop's one ordered log of what the user perceives of the programs.
#include "platform/sim/desktop.h"

namespace ime::sim {

void Desktop::NotePerceived(Perceived entry) {
  if (entry.kind == Perceived::Kind::Typed && !perceived_.empty()) {
    Perceived& last = perceived_.back();
    if (last.kind == Perceived::Kind::Typed && last.window == entry.window) {
      last.text += entry.text;
      return;
    }
  }
  perceived_.push_back(std::move(entry));
}

}  // namespace ime::sim
