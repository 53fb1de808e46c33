/*
 * Runs the keypad window. The menu command shows it with no owner. A click either presses a
 * virtual key for Enter and the arrows, chosen by control name in kKeyButtons, or types the
 * button's caption into the focused application.
 */
#include "accessories/keypad.h"

#include <string>
#include <string_view>
#include <utility>

#include "accessories/accessory_designs.h"
#include "common/program_state.h"
#include "common/window_events.h"
#include "engine/text_delivery.h"

namespace ime {
namespace {

// The buttons that press a key; every other button types its caption.
constexpr std::pair<std::string_view, unsigned> kKeyButtons[] = {
    {"按钮12", kVkReturn}, {"按钮16", kVkLeft}, {"按钮15", kVkRight}, {"按钮14", kVkUp}, {"按钮13", kVkDown},
};

// 按钮1 goes through OnKeypadButton1Click, which forwards to the shared handler, so all sixteen
// buttons act the same way.
constexpr EventBinding kKeypadBindings[] = {
    {"按钮1", EventKind::Click, OnKeypadButton1Click},  {"按钮2", EventKind::Click, OnKeypadButtonClick},
    {"按钮3", EventKind::Click, OnKeypadButtonClick},  {"按钮12", EventKind::Click, OnKeypadButtonClick},
    {"按钮4", EventKind::Click, OnKeypadButtonClick},  {"按钮5", EventKind::Click, OnKeypadButtonClick},
    {"按钮6", EventKind::Click, OnKeypadButtonClick},  {"按钮9", EventKind::Click, OnKeypadButtonClick},
    {"按钮8", EventKind::Click, OnKeypadButtonClick},  {"按钮7", EventKind::Click, OnKeypadButtonClick},
    {"按钮16", EventKind::Click, OnKeypadButtonClick}, {"按钮15", EventKind::Click, OnKeypadButtonClick},
    {"按钮10", EventKind::Click, OnKeypadButtonClick}, {"按钮11", EventKind::Click, OnKeypadButtonClick},
    {"按钮14", EventKind::Click, OnKeypadButtonClick}, {"按钮13", EventKind::Click, OnKeypadButtonClick},
    {"", EventKind::CloseRequest, CloseEventWindow},
};

}  // namespace

void OnMouseKeypadMenuClick(Program& program, const Event&) {
  ShowModalDesignedWindow(program, KeypadDesign(), kKeypadBindings, 0);
}

void OnKeypadButtonClick(Program& program, const Event& event) {
  // The match is on the design name, not the caption. For example, 按钮16 presses kVkLeft and
  // returns, while 按钮9 finds no entry and goes on to type its caption "1".
  for (const auto& [button, virtual_key] : kKeyButtons) {
    if (button == event.control) {
      // As the user's own key: its scan code and, for an arrow, the extended flag.
      program.platform.PressVirtualKey(virtual_key);
      return;
    }
  }
  // The caption is read from the live window at click time, so the text typed is whatever the
  // button shows then.
  std::string text = program.platform.GetCaption(event.window, event.control);
  SendTextToFocus(program, text);
}

void OnKeypadButton1Click(Program& program, const Event& event) { OnKeypadButtonClick(program, event); }

}  // namespace ime
