// The bar's key handler: the input method's state machine.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/window_toolkit.h"

namespace ime {

struct Program;

// Handles one key text (a row's key text of the hotkey table, or a page button's).
void HandleKey(Program& program, const std::string& key_text);

// The page buttons of the bar.
void OnPageUpButtonClick(Program& program, const Event& event);
void OnPageDownButtonClick(Program& program, const Event& event);

// The word of the item with the label `label` ("1.", "2.", ...) in a candidate
// list text, with the blank that ends it; none when the list holds no such
// label. The word is taken from the first occurrence of the label, up to and
// with the first blank of the 200 bytes after the label; when those 200 bytes
// hold no blank, the word is all of them.
std::optional<std::string> CutCandidateWord(std::string_view list, std::string_view label);

// A committed word without ASCII digits, lower-case ASCII letters and blanks; its
// double-byte characters stay whole, whatever their second byte. `after_each`
// runs after each character examined.
std::string StripWord(std::string_view word, const std::function<void()>& after_each);

}  // namespace ime
