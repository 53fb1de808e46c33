/*
 * Drives the bar window. A table binds each bar event, by control name and kind, to its handler,
 * and OnBarEvent passes every event to RouteEvent with that table. The Created entry stores the
 * handle and runs InitializeMainBar, which reads the settings, places and captions the bar, guards
 * against a second copy, registers the hotkeys, sets the tray icon and, last of all, installs the
 * hotkey message callback. A left press on the code or candidate label switches drag-anywhere on,
 * and the window's Moved event switches it off again.
 */
#include "startup/bar.h"

#include "accessories/feedback.h"
#include "accessories/keypad.h"
#include "accessories/menu_commands.h"
#include "accessories/voice_settings.h"
#include "common/program_state.h"
#include "common/window_events.h"
#include "engine/hotkeys.h"
#include "engine/key_handler.h"
#include "engine/text_delivery.h"
#include "phone/phone_input.h"
#include "startup/bar_design.h"
#include "startup/lifecycle.h"
#include "startup/input_mode.h"
#include "common/settings.h"
#include "startup/speech_switch.h"
#include "startup/voice_package.h"
#include "userdict/word_windows.h"

namespace ime {
namespace {

// The bar's event table: control (or "" for the window) and event to handler.
constexpr EventBinding kBarBindings[] = {
    {"", EventKind::Created, [](Program& p, const Event& e) {
       // Created runs inside CreateDesignedWindow, before the handle is returned, so the handle
       // must be stored here first: every call in InitializeMainBar addresses the bar through
       // program.bar.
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
    {kModeLabel, EventKind::LeftDown, CycleInputMode},
    {kSpeechLabel, EventKind::LeftDown, ToggleSpeech},
    {kPageUpButton, EventKind::Click, OnPageUpButtonClick},
    {kPageDownButton, EventKind::Click, OnPageDownButtonClick},
    {kPinyinModeItem, EventKind::MenuChosen, OnPinyinModeMenuClick},
    {kWubiModeItem, EventKind::MenuChosen, OnWubiModeMenuClick},
    {kEnglishModeItem, EventKind::MenuChosen, OnEnglishModeMenuClick},
    {kSpeechOnItem, EventKind::MenuChosen, OnSpeechOnMenuClick},
    {kSpeechOffItem, EventKind::MenuChosen, OnSpeechOffMenuClick},
    {kTimer2, EventKind::Timer, OnTimer2Tick},
    {kStandardOutputItem, EventKind::MenuChosen, OnStandardOutputMenuClick},
    {kTraditionalOutputItem, EventKind::MenuChosen, OnTraditionalOutputMenuClick},
    {kBig5OutputItem, EventKind::MenuChosen, OnBig5OutputMenuClick},
    {kShiftJisOutputItem, EventKind::MenuChosen, OnShiftJisOutputMenuClick},
    {kAutoStartItem, EventKind::MenuChosen, OnStartWithSystemMenuClick},
    {kHintItem, EventKind::MenuChosen, OnShowHintsMenuClick},
    {kAboutItem, EventKind::MenuChosen, OnAboutMenuClick},
    {kExitItem, EventKind::MenuChosen, OnExitMenuClick},
    {kVoiceSettingsItem, EventKind::MenuChosen, OnVoiceSettingsMenuClick},
    {kFeedbackItem, EventKind::MenuChosen, OnFeedbackMenuClick},
    {kMouseKeypadItem, EventKind::MenuChosen, OnMouseKeypadMenuClick},
    {kPhoneInputItem, EventKind::MenuChosen, OnPhoneInputMenuClick},
    {kServerSocket, EventKind::ClientConnected, OnPhoneClientArrival},
    {kServerSocket, EventKind::DataArrived, OnPhoneDataArrival},
    {kWubiWordItem, EventKind::MenuChosen, OnWubiWordMenuClick},
    {kPinyinWordItem, EventKind::MenuChosen, OnPinyinWordMenuClick},
};

// Sizes the window to its picture box and sets its left edge 320 pixels right of the screen's
// centre. The top uses the height before the resize. On a 1920x1080 screen, with the window still
// at its design height of 71 and a 301x48 picture, left = 960 + 320 = 1280 and top = 1080 - 10 -
// 71 = 999, so the bar's bottom edge is at 1047. An odd width truncates: 1365 gives 682.5 + 320,
// which is stored as 1002.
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

// This only switches the mode on; EndBarDrag, bound to the window's Moved event, switches it off
// after the drag has moved the window.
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
  Globals& globals = program.globals;

  // 1. The first offer of the voice package.
  if (VoiceInstallerExists(program) && ReadVoiceMarker(program) != kVoiceDeclinedMarker) {
    RunVoicePackagePrompt(program);
  }
  // 2. The settings file with its defaults.
  WriteDefaultSettings(program);
  // 3, 4. Speech rate and volume.
  if (globals.speech_voice) {
    // This runs only when a voice object exists, and the rate and volume come from the settings
    // file whose defaults were written just above.
    globals.speech_voice->SetRate(SpeechRateSetting(program));
    globals.speech_voice->SetVolume(SpeechVolumeSetting(program));
  }
  // 5. The themed look.
  platform.EnableThemedControls();
  // 6. The bar's place.
  PlaceBar(program);
  // 7. The start hint.
  if (platform.GetCaption(program.bar, kCodeLabel).empty() && HintSettingOn(program)) {
    // The hint fills the candidate row only while no code is typed and the hint setting is on.
    platform.SetCaption(program.bar, kCandidateLabel, kOperationHint);
  }
  // 8. One copy only: a second one ends here.
  EnsureSingleInstance(program, "Tesmoor");
  // 9. The input mode.
  const std::string mode = ReadSetting(program, kInputModeSection, kInputModeKey);
  // The mode label's caption is the current mode, which SwitchInputMode and CycleInputMode read
  // back later. The caption, its colour, the menu tick and the dictionary are all set here from
  // the saved value.
  platform.SetCaption(program.bar, kModeLabel, mode);
  platform.SetTextColour(program.bar, kModeLabel, ModeColour(mode));
  TickModeItem(program, mode);
  LoadModeDictionary(program, mode);
  // 10. The speech switch and the switches of the menu.
  platform.SetCaption(program.bar, kSpeechLabel, ReadSetting(program, kSpeechSection, kSpeechKey));
  ShowSpeechSwitch(program);
  platform.SetMenuChecked(program.bar, kHintItem, HintSettingOn(program));
  // The tick shows what the system holds for the user who runs this copy: the
  // settings file beside the program is every account's, the entry is not.
  platform.SetMenuChecked(program.bar, kAutoStartItem, platform.HasAutoRunEntry(kAutoRunEntryName));
  // 11. The hotkeys, choosing the voice of the mode at the Backspace row.
  const bool english = mode == kEnglishMode;
  // Every row except the Backspace row is registered directly. In English mode the Backspace row
  // stays unregistered, which matches SwitchInputMode releasing it on entering English. In the
  // other modes, a failed selection of the Chinese voice offers the voice package prompt and
  // retries the selection once; the row is registered either way.
  for (int row = 1; row <= kHotkeyRows; ++row) {
    if (row != kBackspaceRow) {
      RegisterHotkeyRow(program, row);
    } else if (english) {
      SelectNamedVoice(program, kEnglishVoice);
    } else {
      const bool selected = SelectNamedVoice(program, kChineseVoice);
      if (!selected && VoiceInstallerExists(program) && RunVoicePackagePrompt(program) && globals.speech_voice) {
        SelectNamedVoice(program, kChineseVoice);
      }
      RegisterHotkeyRow(program, row);
    }
  }
  // 12. The tray icon.
  InstallTrayIcon(program, 0);
  // 13. The Wubi codes typed start with one empty entry.
  globals.typed_code_history.emplace_back();
  // 14. Drag-anywhere off.
  platform.SetDragAnywhere(program.bar, false);
  // 15. From now on hotkeys reach the dispatcher.
  platform.InstallMessageCallback(
      program.bar, kWmHotkey,
      [&program](WindowHandle window, unsigned message, std::uintptr_t wparam, std::intptr_t lparam) {
        // This is installed last because the toolkit drops messages of a number that arrive before
        // their callback exists, so hotkeys pressed during the earlier steps are not dispatched.
        // The lambda holds the program by reference, so the Program must outlive the bar window.
        return OnHotkeyMessage(program, window, message, wparam, lparam);
      });
}

// Because this runs on every Moved event, drag-anywhere stays on only from a label press until the
// window next moves.
void EndBarDrag(Program& program, const Event&) { program.platform.SetDragAnywhere(program.bar, false); }

void BeginBarDragOnCodeLabel(Program& program, const Event&) { SwitchDragAnywhereOn(program); }

void BeginBarDragOnCandidateLabel(Program& program, const Event&) { SwitchDragAnywhereOn(program); }

void ShowMainMenuOnRightButton(Program& program, const Event&) { ShowMainMenuAtMouse(program); }

void ShowMainMenuOnLeftButton(Program& program, const Event&) { ShowMainMenuAtMouse(program); }

// Opens the main menu at the bar's top-left corner, in the screen coordinates that GetWindowRect
// returns, rather than at the mouse.
void ShowMainMenuAtBar(Program& program, const Event&) {
  const Rect bar = program.platform.GetWindowRect(program.bar);
  program.platform.PopupMenuAt(program.bar, kMainMenu, bar.left, bar.top);
}

void OnTimer2Tick(Program&, const Event&) {}

}  // namespace ime
