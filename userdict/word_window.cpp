/*
 * The pieces both word windows share: control designs, putting the bar into a mode, and showing a
 * window centred and modal. When a window is created, it loads its duplicate text with
 * LoadDuplicateText. Each add passes that text to AddUserWord, which checks the boxes, refuses
 * duplicates and appends through the user word file routines. On closing, the window refreshes its
 * file and hands the result to EndWordWindow, which reports a failed refresh before destroying the
 * window.
 */
#include "userdict/word_window.h"

#include "common/bar_controls.h"
#include "common/input_modes.h"
#include "common/program_state.h"
#include "common/settings.h"
#include "common/text.h"
#include "engine/hotkeys.h"
#include "userdict/user_word_files.h"
#include "userdict/word_rules.h"
#include "userdict/word_windows.h"

namespace ime {
namespace {

// The back colour of every box; all channels are full, so byte order does not matter.
constexpr std::uint32_t kWhite = 0x00FFFFFF;

// Fills only the fields every control kind shares; the font is moved in, not copied.
ControlDesign Designed(const char* name, ControlKind kind, Rect place, const char* caption, Font font) {
  ControlDesign c;
  c.name = name;
  c.kind = kind;
  c.place = place;
  c.caption = caption;
  c.font = std::move(font);
  return c;
}

}  // namespace

ControlDesign WordWindowLabel(const char* name, Rect place, const char* caption) {
  return Designed(name, ControlKind::Label, place, caption, Font{"宋体", 16, false});
}

ControlDesign WordWindowBox(const char* name, Rect place, Font font, std::uint32_t text) {
  ControlDesign c = Designed(name, ControlKind::Edit, place, "", std::move(font));
  c.text_colour = text;
  c.back_colour = kWhite;
  return c;
}

ControlDesign WordWindowButton(const char* name, Rect place, const char* caption) {
  return Designed(name, ControlKind::Button, place, caption, Font{"宋体", 16, false});
}

void PutBarIntoMode(Program& program, std::string_view mode) {
  Platform& platform = program.platform;
  const std::string current = platform.GetCaption(program.bar, kModeLabel);
  // Already in the mode: nothing is reloaded and no hotkey or voice is touched.
  if (current == mode) return;
  // Only a switch away from English re-registers the Backspace row and selects the Chinese voice.
  if (current == kEnglishMode) {
    RegisterHotkeyRow(program, kBackspaceRow);
    SelectNamedVoice(program, kChineseVoice);
  }
  platform.SetTextColour(program.bar, kModeLabel, ModeColour(mode));
  platform.SetCaption(program.bar, kModeLabel, mode);
  // The caption is set before the dictionary of the new mode is loaded and its menu item ticked.
  LoadModeDictionary(program, mode);
  TickModeItem(program, mode);
}

void ShowWordWindow(Program& program, WindowDesign design, std::span<const EventBinding> bindings,
                    WindowHandle owner) {
  Platform& platform = program.platform;
  // Centring: a 310-wide window on a 1920-wide screen gets left (1920 - 310) / 2 = 805.
  design.place.left = (platform.ScreenWidth() - design.place.width) / 2;
  design.place.top = (platform.ScreenHeight() - design.place.height) / 2;
  ShowModalDesignedWindow(program, design, bindings, owner);
}

std::string LoadDuplicateText(Program& program, const UserWordFile& kind, std::string_view built_in) {
  // A file that exists and cannot be read adds nothing to the built-in words.
  std::string user_words;
  // Only Missing gives the empty result, dropping the built-in words too, so AddUserWord's lookup
  // then finds no duplicate.
  if (program.platform.ReadWholeFile(ProgramFilePath(program, kind.file), user_words) == FileRead::Missing) return {};
  std::string text;
  text.reserve(built_in.size() + user_words.size());
  text.append(built_in);
  text.append(user_words);
  return text;
}

void AddUserWord(Program& program, WindowHandle window, const UserWordFile& kind, std::string_view duplicate_text) {
  Platform& platform = program.platform;
  const std::string word = platform.GetCaption(window, kWordBox);
  const std::string code = platform.GetCaption(window, kCodeBox);
  auto tell = [&](const std::string& text) { platform.MessageBox(window, text, "", kMbOk); };
  auto empty_boxes = [&] {
    platform.SetCaption(window, kWordBox, "");
    platform.SetCaption(window, kCodeBox, "");
  };
  // Both boxes filled goes to the duplicate check. Otherwise one of three messages names what is
  // missing and puts the focus on the first empty box.
  if (!word.empty() && !code.empty()) {
    // The word without blanks is what every message shows, matching the form the duplicate key
    // uses.
    const std::string shown = RemoveBlanks(word);
    // A result of 0 from FindText is taken as no match, so only a word absent from the dictionary
    // text is appended.
    if (FindText(duplicate_text, DuplicateKey(word)) == 0) {
      // A word that did not reach the file stays in the boxes, to be added again.
      switch (AppendUserEntry(program, kind, code, word)) {
        case AppendResult::Added:
          tell("添加词语“" + shown + "”成功！");
          empty_boxes();
          break;
        case AppendResult::Unreadable:
          tell("词语“" + shown + "”未能加入：" + UnreadableWordFileText(kind));
          break;
        case AppendResult::NotWritten:
          tell("词语“" + shown + "”未能加入：无法写入词库文件“" + kind.file + "”。");
          break;
      }
    } else {
      // A duplicate is refused and the boxes are emptied so a new word can be typed at once.
      tell("词语“" + shown + "”已有！");
      empty_boxes();
      platform.SetControlFocus(window, kWordBox);
    }
  } else if (word.empty() && code.empty()) {
    tell("请填写词语和编码！");
    platform.SetControlFocus(window, kWordBox);
  } else if (word.empty()) {
    tell("请填写词语！");
    platform.SetControlFocus(window, kWordBox);
  } else {
    tell("请填写编码！");
    platform.SetControlFocus(window, kCodeBox);
  }
}

void EndWordWindow(Program& program, WindowHandle window, const UserWordFile& kind, bool refreshed) {
  // The window is destroyed whether or not the refresh succeeded; the message only comes first.
  if (!refreshed) program.platform.MessageBox(window, UnreadableWordFileText(kind), "", kMbOk);
  program.platform.DestroyWindow(window);
}

bool EnterInCodeBox(Program& program, const Event& event) {
  // Any other key returns false, and the caller does nothing.
  if (event.arg != static_cast<int>(kVkReturn)) return false;
  // Enter with an empty code still returns true, so the caller's add runs and asks for the missing
  // code.
  if (!program.platform.GetCaption(event.window, kCodeBox).empty()) {
    program.platform.SetControlFocus(event.window, kWordBox);
  }
  return true;
}

void EnterInWordBox(Program& program, const Event& event) {
  program.platform.SetControlFocus(event.window, kCodeBox);
  program.platform.SetSelectionStart(event.window, kCodeBox, -1);
}

}  // namespace ime
