#include "startup/bar.h"

#include <string_view>

#include "engine/hotkeys.h"
#include "startup/bar_design.h"
#include "startup/lifecycle.h"
#include "startup/program.h"
#include "startup/settings.h"

namespace ime {
namespace {

using Handler = void (*)(Program&);

struct Binding {
  std::string_view control;
  EventKind kind;
  Handler handler;
};

// The bar's event table: control (or "" for the window) and event to handler.
constexpr Binding kBarBindings[] = {
    {"", EventKind::Created, InitializeMainBar},
    {"", EventKind::CloseRequest, [](Program& p) { QuitFromMainBar(p); }},
    {"", EventKind::Moved, EndBarDrag},
    {kCodeLabel, EventKind::LeftDown, BeginBarDragOnCodeLabel},
    {kCandidateLabel, EventKind::LeftDown, BeginBarDragOnCandidateLabel},
    {kProductLabel, EventKind::RightDown, ShowMainMenuOnRightButton},
    {kProductLabel, EventKind::LeftDown, ShowMainMenuOnLeftButton},
    {kModeLabel, EventKind::RightUp, ShowMainMenuAtBar},
    {kTimer2, EventKind::Timer, OnTimer2Tick},
};

void PlaceBar(Program& program) {
  Platform& platform = program.platform;
  const int screen_width = platform.ScreenWidth();
  const int screen_height = platform.ScreenHeight();
  const int height_before = platform.GetWindowRect(program.bar).height;
  const Rect picture = platform.GetControlRect(program.bar, kPictureBox);
  Rect place;
  place.left = static_cast<int>(screen_width / 2.0 + 320);
  place.top = screen_height - 10 - height_before;
  place.width = picture.width;
  place.height = picture.height;
  platform.MoveWindow(program.bar, place);
}

void SwitchDragAnywhereOn(Program& program) {
  if (!program.platform.GetDragAnywhere(program.bar))
    program.platform.SetDragAnywhere(program.bar, true);
}

void ShowMainMenuAtMouse(Program& program) {
  program.platform.PopupMenuAtMouse(program.bar, kMainMenu);
}

}  // namespace

void OnBarEvent(Program& program, const Event& event) {
  if (event.kind == EventKind::Created) program.bar = event.window;
  if (event.kind == EventKind::TrayIcon) {
    InstallTrayIcon(program, event.arg);
    return;
  }
  for (const Binding& b : kBarBindings) {
    if (b.kind == event.kind && b.control == event.control) {
      b.handler(program);
      return;
    }
  }
}

void InitializeMainBar(Program& program) {
  Platform& platform = program.platform;
  WriteDefaultSettings(program);
  PlaceBar(program);
  EnsureSingleInstance(program, "Tesmoor");
  const bool english = platform.GetCaption(program.bar, kModeLabel) == "英文";
  for (int row = 1; row <= kHotkeyRows; ++row) {
    if (row == kBackspaceRow && english) continue;
    RegisterHotkeyRow(program, row);
  }
  InstallTrayIcon(program, 0);
  program.globals.typed_code_history.emplace_back();
  platform.SetDragAnywhere(program.bar, false);
  platform.InstallMessageCallback(
      program.bar, kWmHotkey,
      [&program](WindowHandle window, unsigned message, std::uintptr_t wparam,
                 std::intptr_t lparam) {
        return OnHotkeyMessage(program, window, message, wparam, lparam);
      });
}

void EndBarDrag(Program& program) { program.platform.SetDragAnywhere(program.bar, false); }

void BeginBarDragOnCodeLabel(Program& program) { SwitchDragAnywhereOn(program); }

void BeginBarDragOnCandidateLabel(Program& program) { SwitchDragAnywhereOn(program); }

void ShowMainMenuOnRightButton(Program& program) { ShowMainMenuAtMouse(program); }

void ShowMainMenuOnLeftButton(Program& program) { ShowMainMenuAtMouse(program); }

void ShowMainMenuAtBar(Program& program) {
  const Rect bar = program.platform.GetWindowRect(program.bar);
  program.platform.PopupMenuAt(program.bar, kMainMenu, bar.left, bar.top);
}

void OnTimer2Tick(Program&) {}

}  // namespace ime
