#include "startup/bar.h"

#include "common/program.h"
#include "common/window_events.h"
#include "engine/hotkeys.h"
#include "startup/bar_design.h"
#include "startup/lifecycle.h"
#include "startup/settings.h"

namespace ime {
namespace {

// The bar's event table: control (or "" for the window) and event to handler.
constexpr EventBinding kBarBindings[] = {
    {"", EventKind::Created, [](Program& p, const Event& e) {
       p.bar = e.window;
       InitializeMainBar(p);
     }},
    {"", EventKind::CloseRequest, [](Program& p, const Event&) { QuitFromMainBar(p); }},
    {"", EventKind::Moved, EndBarDrag},
    {"", EventKind::TrayIcon, [](Program& p, const Event& e) { InstallTrayIcon(p, e.arg); }},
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

void OnBarEvent(Program& program, const Event& event) { RouteEvent(program, kBarBindings, event); }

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

void EndBarDrag(Program& program, const Event&) { program.platform.SetDragAnywhere(program.bar, false); }

void BeginBarDragOnCodeLabel(Program& program, const Event&) { SwitchDragAnywhereOn(program); }

void BeginBarDragOnCandidateLabel(Program& program, const Event&) { SwitchDragAnywhereOn(program); }

void ShowMainMenuOnRightButton(Program& program, const Event&) { ShowMainMenuAtMouse(program); }

void ShowMainMenuOnLeftButton(Program& program, const Event&) { ShowMainMenuAtMouse(program); }

void ShowMainMenuAtBar(Program& program, const Event&) {
  const Rect bar = program.platform.GetWindowRect(program.bar);
  program.platform.PopupMenuAt(program.bar, kMainMenu, bar.left, bar.top);
}

void OnTimer2Tick(Program&, const Event&) {}

}  // namespace ime
