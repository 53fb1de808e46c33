// 拼音造词: the Pinyin word window, its design beside its bindings, and its handlers.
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

// Entries with an empty control name bind events of the window itself; the rest bind events of the
// named control.
constexpr EventBinding kPinyinWordBindings[] = {
    {"", EventKind::Created, OnPinyinWordWindowCreated},
    {"", EventKind::CloseRequest, OnPinyinWordWindowClosing},
    {kAddWordButton, EventKind::Click, AddPinyinUserWord},
    {kViewButton, EventKind::Click, ShowPinyinUserWords},
    {kCodeBox, EventKind::KeyDown, OnPinyinCodeBoxKeyDown},
    {kWordBox, EventKind::KeyDown, OnPinyinWordBoxKeyDown},
    {kWordBox, EventKind::TextChanged, ComposePinyinWordCode},
};

}  // namespace

// The window is 331 by 170; the code box is set a little to the right of the word box and in a
// larger font.
WindowDesign MakePinyinWordWindowDesign() {
  WindowDesign d;
  d.name = kPinyinWordWindow;
  d.caption = kPinyinWordWindow;
  d.style = WindowStyle::Dialog;
  d.place = Rect{0, 0, 331, 170};
  d.controls = {
      WordWindowLabel("标签1", {8, 14, 40, 24}, "词语"),
      WordWindowBox(kWordBox, {55, 14, 256, 24}, Font{"宋体", 14, false}, 0x00000000),
      WordWindowLabel("标签2", {8, 48, 40, 24}, "拼音"),
      WordWindowBox(kCodeBox, {56, 48, 256, 24}, Font{"黑体", 19, false}, 0x00FF0000),
      WordWindowButton(kAddWordButton, {61, 88, 100, 24}, "加入新词库"),
      WordWindowButton(kViewButton, {176, 88, 100, 24}, "查看词库"),
  };
  return d;
}

// The bar is put into Pinyin mode before the window is built from a fresh design and shown with
// the Pinyin bindings.
void OnPinyinWordMenuClick(Program& program, const Event&) {
  PutBarIntoMode(program, kPinyinMode);
  ShowWordWindow(program, MakePinyinWordWindowDesign(), kPinyinWordBindings, program.bar);
}

// Typing starts in the word box. The duplicate text, built from the user file and the built-in
// Pinyin dictionary, is loaded once here and kept in globals for AddPinyinUserWord.
void OnPinyinWordWindowCreated(Program& program, const Event& event) {
  program.platform.SetControlFocus(event.window, kWordBox);
  program.globals.pinyin_duplicate_text = LoadDuplicateText(program, PinyinUserWordFile(), data::PinyinDictionary());
}

// RefreshPinyinUserDictionary runs as an argument, so the file is normalised and reloaded before
// EndWordWindow receives whether it could be read.
void OnPinyinWordWindowClosing(Program& program, const Event& event) {
  EndWordWindow(program, event.window, PinyinUserWordFile(), RefreshPinyinUserDictionary(program));
}

// After the add, the stored readings are dropped, the file is refreshed and the Pinyin dictionary
// is loaded once more.
void AddPinyinUserWord(Program& program, const Event& event) {
  AddUserWord(program, event.window, PinyinUserWordFile(), program.globals.pinyin_duplicate_text);
  program.globals.pinyin_code_history.clear();
  RefreshPinyinUserDictionary(program);
  LoadModeDictionary(program, kPinyinMode);
}

void ShowPinyinUserWords(Program& program, const Event& event) {
  ShowUserWords(program, PinyinUserWordFile(), event.window);
}

// Adds only when EnterInCodeBox reports true.
void OnPinyinCodeBoxKeyDown(Program& program, const Event& event) {
  if (EnterInCodeBox(program, event)) AddPinyinUserWord(program, event);
}

// Only Return, given as a virtual-key code in event.arg, reaches EnterInWordBox; other keys are
// ignored.
void OnPinyinWordBoxKeyDown(Program& program, const Event& event) {
  if (event.arg == static_cast<int>(kVkReturn)) EnterInWordBox(program, event);
}

// Each change to the word recomputes the code. The readings are kept in history and joined without
// separators, so readings "ni" and "hao" give "nihao". An empty word clears both the code box and
// history.
void ComposePinyinWordCode(Program& program, const Event& event) {
  Platform& platform = program.platform;
  std::vector<std::string>& history = program.globals.pinyin_code_history;
  const std::string word = platform.GetCaption(event.window, kWordBox);
  if (word.empty()) {
    platform.SetCaption(event.window, kCodeBox, "");
    history.clear();
    return;
  }
  history = PinyinOfWord(word);
  std::string code;
  for (const std::string& reading : history) code += reading;
  platform.SetCaption(event.window, kCodeBox, code);
}

}  // namespace ime
