// The prompt at start that offers the voice package (common/voice_package.h).
#pragma once

#include "common/voice_package.h"

namespace ime {

struct Program;

// Asks whether to install the voice package. Yes: marks it installed and starts
// the installer without waiting; No: marks it declined. The marker is then
// hidden. Returns whether the answer was Yes.
bool RunVoicePackagePrompt(Program& program);

}  // namespace ime
