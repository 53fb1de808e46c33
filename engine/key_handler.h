// The bar's key handler: the input method's state machine.
#pragma once

#include <string>

namespace ime {

struct Program;

// Handles one key text (a row's key text of the hotkey table, or a page button's).
void HandleKey(Program& program, const std::string& key_text);

}  // namespace ime
