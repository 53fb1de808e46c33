#include "engine/key_handler.h"

#include "common/program.h"

namespace ime {

void HandleKey(Program& program, const std::string& key_text) {
  // Takes the key and does nothing more yet: building codes and committing words come next.
  (void)program;
  (void)key_text;
}

}  // namespace ime
