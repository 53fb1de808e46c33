/*
 * Carries out one key text on the bar. HandleKey builds a KeyRun, whose Run picks the key's
 * branch: quitting, backspace, paging, hiding, or else committing and building a code. Each branch
 * then reaches Finish, which clears the page buttons once no code is pending. The code, candidate
 * list and mode live in bar captions, read again at each step. CutCandidateWord and StripWord turn
 * a numbered candidate item into the text that is typed.
 */
#include "engine/key_handler.h"

#include <algorithm>

#include "common/bar_controls.h"
#include "common/exit.h"
#include "common/program_state.h"
#include "common/settings.h"
#include "common/text.h"
#include "engine/hotkeys.h"
#include "engine/key_sounds.h"
#include "engine/lookup.h"
#include "engine/text_delivery.h"

namespace ime {
namespace {

// How many bytes after a candidate label CutCandidateWord looks through for the blank that ends
// the word.
constexpr std::size_t kWordWindow = 200;
// A Wubi code holds at most four letters; a fifth letter commits candidate 1 and starts a new
// code.
constexpr std::size_t kWubiCodeLimit = 4;
// The single bytes that StripWord drops; upper-case letters and double-byte characters are kept.
constexpr std::string_view kStripSet = "1234567890abcdefghijklmnopqrstuvwxyz ";

bool IsDigitKey(std::string_view key) { return key.size() == 1 && key[0] >= '0' && key[0] <= '9'; }

bool IsOperatorKey(std::string_view key) {
  for (std::string_view op : {"＝", "+", "-", "—", "*", "/", "."})
    if (key == op) return true;
  return false;
}

std::string WithoutBlanks(std::string_view text) {
  std::string result(text);
  result.erase(std::remove(result.begin(), result.end(), ' '), result.end());
  return result;
}

std::string UpperCase(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return result;
}

// What one key does with the bar's state, step by step.
class KeyRun {
 public:
  KeyRun(Program& program, const std::string& key)
      : program_(program), platform_(program.platform), bar_(program.bar), key_(key) {}

  void Run() {
    if (key_ == "退出") {
      RemoveTrayIcon(program_);
      EndProgram(program_);
    }
    if (key_ == "退格") {
      Backspace();
    } else if (key_ == "后翻" || key_ == "前翻") {
      // 前翻 asks for the previous page, 后翻 for the next.
      LookupCandidates(program_, 1, key_ == "前翻" ? 1 : 0);
    } else if (key_ == "隐藏") {
      HideOrShow();
    } else {
      if (key_ == " " || IsDigitKey(key_) || IsOperatorKey(key_)) DigitSpaceOrOperator();
      // A space, digit or operator also reaches here after DigitSpaceOrOperator. CapsLockLetter is
      // tried first, so English mode is not looked at while Caps Lock is on. Otherwise the key
      // only starts a new lookup of the code, which has just been cleared.
      if (!CapsLockLetter() && !English()) {
        if (IsLetterKey(key_) == 1) {
          const std::string mode = Caption(kModeLabel);
          if (mode == kWubiMode) WubiLetter();
          if (mode == kPinyinMode) SetCaption(kCodeLabel, Caption(kCodeLabel) + key_);
        }
        LookupCandidates(program_, 0, 0);
      }
    }
    Finish();
  }

 private:
  std::string Caption(const char* control) { return platform_.GetCaption(bar_, control); }
  void SetCaption(const char* control, std::string_view text) { platform_.SetCaption(bar_, control, text); }
  bool SpeechOn() { return Caption(kSpeechLabel) == kSpeechOn; }
  void Speak(std::string_view text) {
    if (program_.globals.speech_voice) program_.globals.speech_voice->Speak(text);
  }
  void Type(std::string_view text) {
    std::string copy(text);
    SendTextToFocus(program_, copy);
  }
  bool ListShown() {
    const std::string list = Caption(kCandidateLabel);
    // The operation hint sits in the list caption when no candidates are shown, so it counts as no
    // list.
    return !list.empty() && list != kOperationHint;
  }

  void Backspace() {
    const std::string code = Caption(kCodeLabel);
    if (code.empty()) {
      // The Backspace hotkey is released so that the synthesized key reaches the foreground
      // application rather than the bar. Registering it again takes a new id, because the released
      // entry still holds the old one.
      ReleaseHotkeyRow(program_, kBackspaceRow);
      platform_.keybd_event(kVkBack, 0, 0, 0);
      platform_.keybd_event(kVkBack, 0, kKeyEventKeyUp, 0);
      RegisterHotkeyRow(program_, kBackspaceRow);
    } else {
      // Drops the last byte of the code and looks up again.
      SetCaption(kCodeLabel, code.substr(0, code.size() - 1));
      LookupCandidates(program_, 0, 0);
    }
  }

  void DigitSpaceOrOperator() {
    std::vector<std::string>& history = program_.globals.typed_code_history;
    const bool digit = IsDigitKey(key_);
    // A new, empty history entry starts whenever the list caption holds anything, even the hint.
    if ((key_ == " " || digit) && !Caption(kCandidateLabel).empty()) history.emplace_back();
    if (key_ == " ") {
      if (ListShown()) {
        Commit("1.");
      } else {
        Type(key_);
      }
    } else if (!ListShown() || !digit) {
      Type(key_);
      if (SpeechOn()) PlayKeySound(program_, key_);
    } else {
      // A digit picks the item with that label, as "3" picks "3.".
      Commit(key_ + ".");
    }
    SetCaption(kCodeLabel, "");
  }

  void Commit(const std::string& label) {
    const std::optional<std::string> word = CutCandidateWord(Caption(kCandidateLabel), label);
    // When the label is not in the list, the code and the list stay as they were.
    if (!word) return;
    // Messages are pumped after each character so that the bar keeps answering while a long word
    // is stripped.
    const std::string stripped = StripWord(*word, [this] { platform_.ProcessPendingMessages(); });
    if (SpeechOn()) Speak(stripped);
    Type(WithoutBlanks(stripped));
    SetCaption(kCodeLabel, "");
    SetCaption(kCandidateLabel, "");
  }

  void HideOrShow() {
    // The new visibility: true when the bar was hidden and is now shown.
    const bool shown = !platform_.IsWindowVisible(bar_);
    platform_.SetWindowVisible(bar_, shown);
    const bool english = Caption(kModeLabel) == kEnglishMode;
    for (int row = 1; row <= kHotkeyRows; ++row) {
      // Row 29 (Shift alone) is in neither set, so the same key can show the bar again.
      if (shown && InShowSet(row) && !(row == kBackspaceRow && english)) RegisterHotkeyRow(program_, row);
      if (!shown && InHideSet(row)) ReleaseHotkeyRow(program_, row);
    }
  }

  // Caps Lock on: the key is spoken in upper case and a letter typed so. True
  // when it did, which ends the key.
  bool CapsLockLetter() {
    if (IsCapsLockOn(program_) != 1) return false;
    if (SpeechOn()) Speak(UpperCase(key_));
    if (IsLetterKey(key_) == 1) Type(UpperCase(key_));
    return true;
  }

  // English mode: letters pass through and gather into english_word, which a
  // space speaks. True in English mode, which ends the key.
  bool English() {
    if (Caption(kModeLabel) != kEnglishMode) return false;
    std::string& word = program_.globals.english_word;
    SetCaption(kCodeLabel, "");
    if (key_ != " ") {
      if (IsLetterKey(key_) == 1) Type(key_);
      word += key_;
    } else {
      if (SpeechOn()) Speak(word);
      word.clear();
    }
    return true;
  }

  void WubiLetter() {
    std::vector<std::string>& history = program_.globals.typed_code_history;
    if (history.empty()) history.emplace_back();
    // The last history entry gathers up to four letters; a full entry makes this key the start of
    // the next. A longer entry takes no key.
    if (history.back().size() < kWubiCodeLimit) {
      history.back() += key_;
    } else if (history.back().size() == kWubiCodeLimit) {
      history.push_back(key_);
    }
    const std::string code = Caption(kCodeLabel);
    if (code.size() < kWubiCodeLimit) {
      SetCaption(kCodeLabel, code + key_);
    } else if (code.size() == kWubiCodeLimit) {
      // For example, with code "abcd" the key "e" types item 1 without blanks and the code becomes
      // "e". When no item 1 exists, the code becomes "e" all the same.
      const std::optional<std::string> word = CutCandidateWord(Caption(kCandidateLabel), "1.");
      if (word) Type(WithoutBlanks(*word));
      SetCaption(kCodeLabel, key_);
      if (word && SpeechOn()) Speak(*word);
    }
  }

  void Finish() {
    // While a code is pending, only a space clears the page buttons.
    if (!Caption(kCodeLabel).empty() && key_ != " ") return;
    platform_.SetControlVisible(bar_, kPageUpButton, false);
    platform_.SetControlVisible(bar_, kPageDownButton, false);
    if (HintSettingOn(program_)) SetCaption(kCandidateLabel, kOperationHint);
  }

  Program& program_;
  Platform& platform_;
  const WindowHandle bar_;
  // A reference to the caller's string, so a KeyRun must not outlive the call that made it, as in
  // HandleKey.
  const std::string& key_;
};

}  // namespace

void HandleKey(Program& program, const std::string& key_text) { KeyRun(program, key_text).Run(); }

void OnPageUpButtonClick(Program& program, const Event&) { RunKey(program, "前翻"); }
void OnPageDownButtonClick(Program& program, const Event&) { RunKey(program, "后翻"); }

std::optional<std::string> CutCandidateWord(std::string_view list, std::string_view label) {
  // For example, "1.你 2.好 " with label "2." gives "好 ", the blank included.
  const std::size_t found = list.find(label);
  if (found == std::string_view::npos) return std::nullopt;
  const std::size_t start = found + label.size();
  const std::string_view window = list.substr(std::min(start, list.size()), kWordWindow);
  const std::size_t blank = window.find(' ');
  return std::string(blank == std::string_view::npos ? window : window.substr(0, blank + 1));
}

std::string StripWord(std::string_view word, const std::function<void()>& after_each) {
  std::string result;
  for (std::size_t i = 0; i < word.size();) {
    const auto length = static_cast<std::size_t>(GbkCharLength(word, i));
    // A two-byte character is kept whole; a single byte is dropped when it is in kStripSet.
    if (length == 2 || kStripSet.find(word[i]) == std::string_view::npos) result.append(word.substr(i, length));
    i += length;
    if (after_each) after_each();
  }
  return result;
}

}  // namespace ime
