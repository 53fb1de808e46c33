// 造词窗口: the Wubi word window, its design beside its bindings, and its handlers.
#include "common/bar_controls.h"
#include "common/input_modes.h"
#include "common/program_state.h"
#include "data/assets.h"
#include "userdict/user_word_files.h"
#include "userdict/word_rules.h"
#include "userdict/word_window.h"
#include "userdict/word_windows.h"

namespace ime {
namespace {

// Bindings with an empty name belong to the window itself. Every text change in the word box
// recomputes the code.
constexpr EventBinding kWubiWordBindings[] = {
    {"", EventKind::Created, OnWubiWordWindowCreated},
    {"", EventKind::CloseRequest, OnWubiWordWindowClosing},
    {kAddWordButton, EventKind::Click, AddWubiUserWord},
    {kViewButton, EventKind::Click, ShowWubiUserWords},
    {kCodeBox, EventKind::KeyDown, OnWubiCodeBoxKeyDown},
    {kWordBox, EventKind::KeyDown, OnWubiWordBoxKeyDown},
    {kWordBox, EventKind::TextChanged, ComposeWubiWordCode},
};

// The history starts with one empty entry, not none, so CutWordToCodes then allows 2 bytes: one
// character.
void ResetTypedCodes(Program& program) { program.globals.typed_code_history.assign(1, std::string()); }

}  // namespace

WindowDesign MakeWubiWordWindowDesign() {
  WindowDesign d;
  d.name = kWubiWordWindow;
  d.caption = kWubiWordWindow;
  d.style = WindowStyle::Dialog;
  // Only width and height matter; ShowWordWindow recomputes left and top to centre it.
  d.place = Rect{0, 0, 310, 206};
  d.controls = {
      WordWindowLabel("标签1", {40, 32, 40, 24}, "词语"),
      WordWindowBox(kWordBox, {88, 32, 168, 24}, Font{"宋体", 14, false}, 0x00000000),
      WordWindowLabel("标签2", {40, 72, 40, 24}, "编码"),
      WordWindowBox(kCodeBox, {88, 72, 168, 24}, Font{"黑体", 19, false}, 0x00FF0000),
      WordWindowButton(kAddWordButton, {47, 112, 100, 24}, "加入新词库"),
      WordWindowButton(kViewButton, {159, 112, 100, 24}, "查看词库"),
  };
  return d;
}

void OnWubiWordMenuClick(Program& program, const Event&) {
  PutBarIntoMode(program, kWubiMode);
  ShowWordWindow(program, MakeWubiWordWindowDesign(), kWubiWordBindings, 0);
}

void OnWubiWordWindowCreated(Program& program, const Event& event) {
  // The history is reset first so codes from an earlier window are not used for this one.
  ResetTypedCodes(program);
  program.platform.SetControlFocus(event.window, kWordBox);
  // Loaded once per window, in globals, for every add made from it.
  program.globals.wubi_duplicate_text = LoadDuplicateText(program, WubiUserWordFile(), data::WubiDictionary());
}

void OnWubiWordWindowClosing(Program& program, const Event& event) {
  // The refresh runs first, as an argument; its result decides whether EndWordWindow reports the
  // file as unread.
  EndWordWindow(program, event.window, WubiUserWordFile(), RefreshWubiUserDictionary(program));
}

void AddWubiUserWord(Program& program, const Event& event) {
  AddUserWord(program, event.window, WubiUserWordFile(), program.globals.wubi_duplicate_text);
  // These steps run whatever the add's outcome: the history is reset, the file refreshed and the
  // Wubi dictionary reloaded so an added word is typeable.
  ResetTypedCodes(program);
  RefreshWubiUserDictionary(program);
  LoadModeDictionary(program, kWubiMode);
}

void ShowWubiUserWords(Program& program, const Event& event) {
  ShowUserWords(program, WubiUserWordFile(), event.window);
}

void OnWubiCodeBoxKeyDown(Program& program, const Event& event) {
  // Enter also adds when the code is empty; AddUserWord then reports what is missing.
  if (EnterInCodeBox(program, event)) AddWubiUserWord(program, event);
}

void OnWubiWordBoxKeyDown(Program& program, const Event& event) {
  if (event.arg == static_cast<int>(kVkReturn)) {
    EnterInWordBox(program, event);
    return;
  }
  // Only Backspace over a non-empty word touches the history.
  if (event.arg != static_cast<int>(kVkBack) || program.platform.GetCaption(event.window, kWordBox).empty()) return;
  // The code of the character that the Backspace is about to delete: the one before the last.
  std::vector<std::string>& history = program.globals.typed_code_history;
  // With {"a","b","c"} the history becomes {"a","c"}; with fewer than 2 entries nothing is erased.
  if (history.size() >= 2) history.erase(history.end() - 2);
}

void ComposeWubiWordCode(Program& program, const Event& event) {
  Platform& platform = program.platform;
  std::vector<std::string>& history = program.globals.typed_code_history;
  const WindowHandle window = event.window;
  const std::string typed = platform.GetCaption(window, kWordBox);
  // The word may hold no more characters than there are history entries.
  const std::string cut = CutWordToCodes(typed, history.size());
  if (cut != typed) {
    platform.SetCaption(window, kWordBox, cut);  // runs this routine again, to its end
    platform.SetSelectionStart(window, kWordBox, -1);
  }
  // Read again so the code is computed from what the box holds after any cut.
  const std::string word = platform.GetCaption(window, kWordBox);
  // No code for this length leaves the code box as it is; 4 bytes with entries "abcd" and "efgh"
  // give "abef".
  if (const auto code = WubiWordCode(word.size(), history)) platform.SetCaption(window, kCodeBox, *code);
  // An empty word also clears the code and resets the history, ready for a fresh word.
  if (word.empty()) {
    platform.SetCaption(window, kCodeBox, "");
    ResetTypedCodes(program);
  }
}

}  // namespace ime
