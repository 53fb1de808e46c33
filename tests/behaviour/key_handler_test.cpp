// The key handler on the simulated desktop with the built-in dictionaries: keys
// pressed in another application build codes in the bar, commit candidates into
// that application, speak them and play key clips. What the user perceives
// (speech, clips, typed characters, keys pressed and released by the program)
// is checked as one ordered sequence.
#include <string>
#include <vector>

#include "common/bar_controls.h"
#include "data/assets.h"
#include "engine/hotkeys.h"
#include "tests/behaviour/bar_fixture.h"
#include "tests/behaviour/perceived_log.h"
#include "tests/support/gbk.h"

namespace ime::testing {
namespace {

class KeyTest : public BarTest {
 protected:
  // Writes 设置.ini in GBK before launching, so the new copy starts in the given input mode with the
  // given hint and speech values. The editor is created after the launch, and the perceived log is
  // cleared last, so the first Perceived() holds only what the test's own keys cause.
  void Start(const std::u8string& mode, const std::u8string& hint = u8"显示", const std::u8string& speech = u8"发音") {
    desktop.WriteProgramFile(Gbk(u8"设置.ini"),
                             Gbk(u8"[输入状态]\r\n输入法=" + mode + u8"\r\n[监听状态]\r\n监听=" + speech + u8"\r\n"
                                 u8"[操作提示]\r\n是否显示=" + hint + u8"\r\n"));
    copy = &Launch();
    bar = copy->bar();
    editor = &desktop.CreateApplication("editor");
    desktop.ClearPerceived();
  }

  // What the user perceived since the last call, in order (perceived_log.h).
  std::vector<std::string> Perceived() {
    // Reads and then clears, so each call returns only what happened since the previous call or
    // since Start. Two calls in a row give an empty second log.
    std::vector<std::string> log = PerceivedLog(desktop);
    desktop.ClearPerceived();
    return log;
  }
  using Log = std::vector<std::string>;
  // Builds log lines in the GBK form the log uses. For example, Type(u8"一") is "type " followed by
  // the two GBK bytes of 一.
  std::string Type(const std::u8string& text) { return "type " + Gbk(text); }
  std::string Speak(const std::u8string& text) { return "speak " + Gbk(text); }


  std::string Caption(const char* control) { return copy->platform->GetCaption(bar, control); }
  bool Visible(const char* control) { return copy->platform->IsControlVisible(bar, control); }
  // Returns a reference into the program's globals, so every call sees the live history. Copying
  // it into a local, as the operator test does, freezes a snapshot to compare against later.
  std::vector<std::string>& History() { return copy->program->globals.typed_code_history; }
  // Reads the desktop's speech log and not the perceived log, and ClearPerceived leaves it intact.
  // So this list grows from launch to the end of the test, as the final checks of the digit and
  // Caps Lock tests rely on.
  std::vector<std::string> Spoken() {
    std::vector<std::string> texts;
    for (const sim::SpeechRecord& r : desktop.speech_log())
      if (r.action == sim::SpeechAction::Speak) texts.push_back(r.text);
    return texts;
  }
  // The candidate label's text when no code is shown and the hint setting is on; it begins with a
  // full-width space.
  std::string Hint() { return Gbk(u8"　小提示:点击“Sorvane”标签可进行设置"); }
  // Writes a user word file, then picks a mode through the product label's menu, which makes the
  // program take up the file just written. The word test relies on this before typing its code.
  void UserWords(const std::u8string& file, const std::u8string& content, const std::u8string& mode) {
    desktop.WriteProgramFile(Gbk(file), Gbk(content));
    desktop.ScriptMenuChoice(Gbk(mode));
    desktop.LeftPress(bar, kProductLabel);
    desktop.RunUntilIdle();
  }

  // Set by Start; null and 0 until it runs.
  Copy* copy = nullptr;
  WindowHandle bar = 0;
  sim::Application* editor = nullptr;
};

// In 五笔 a code holds four letters. The fifth letter commits item 1 of the full code and becomes
// the first letter of a new code, so the history gains an entry for each code.
TEST_F(KeyTest, AFifthWubiLetterCommitsTheFirstCandidateAndStartsANewCode) {
  Start(u8"五笔");
  Keys("ggll");
  EXPECT_EQ(Caption(kCodeLabel), "ggll");
  EXPECT_EQ(Caption(kCandidateLabel), Gbk(u8"1.一 "));
  EXPECT_EQ(editor->typed(), "");
  EXPECT_EQ(Perceived(), Log{});
  Keys("a");
  EXPECT_EQ(editor->typed(), Gbk(u8"一"));
  EXPECT_EQ(Perceived(), (Log{Type(u8"一"), Speak(u8"一 ")}));  // typed, then spoken as cut, with its blank
  EXPECT_EQ(Caption(kCodeLabel), "a");
  EXPECT_EQ(Caption(kCandidateLabel), Gbk(u8"1.工 2.戈 "));
  // Guards the indexing at size() - 2 below.
  ASSERT_GE(History().size(), 2u);
  EXPECT_EQ(History()[History().size() - 2], "ggll");
  EXPECT_EQ(History().back(), "a");
}

// The code "zzzz" has no candidates, so the fifth letter only starts the new code "a"; nothing is
// typed or spoken.
TEST_F(KeyTest, AFifthLetterAfterACodeWithoutCandidatesTypesNothing) {
  Start(u8"五笔");
  Keys("zzzz");
  EXPECT_EQ(Caption(kCandidateLabel), "");
  Keys("a");
  EXPECT_EQ(editor->typed(), "");
  EXPECT_TRUE(Spoken().empty());
  EXPECT_EQ(Caption(kCodeLabel), "a");
}

// The list for "a" holds 工 and 戈. Space and "2" commit those, while "3" and "0" name no item and
// only drop the code. "wyve0" shows a digit committing from a full four-letter code.
TEST_F(KeyTest, SpaceAndDigitsCommitTheirItemsAndAMissingItemDropsTheCode) {
  Start(u8"五笔");
  struct Case {
    const char* keys;
    std::u8string typed;
  };
  const Case cases[] = {{"a ", u8"工"}, {"a2", u8"戈"}, {"a3", u8""}, {"wyve0", u8"飻"}, {"a0", u8""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // Reset for each case, so the typed text, the log and the history growth are compared for that
    // case alone.
    editor->ClearLog();
    const std::size_t history = History().size();
    desktop.ClearPerceived();
    Keys(c.keys);
    EXPECT_EQ(editor->typed(), Gbk(c.typed));
    // Spoken first, then typed; a missing item neither.
    EXPECT_EQ(Perceived(), c.typed.empty() ? Log{} : (Log{Speak(c.typed), Type(c.typed)}));
    EXPECT_EQ(Caption(kCodeLabel), "");
    EXPECT_EQ(Caption(kCandidateLabel), Hint());
    EXPECT_FALSE(Visible(kPageUpButton));
    EXPECT_FALSE(Visible(kPageDownButton));
    EXPECT_EQ(History().size(), history + 1);  // the commit key closed the entry
    EXPECT_EQ(History().back(), "");
  }
  // Spoken() was not cleared by the per-case ClearPerceived calls, so it holds the three committed
  // items in case order.
  EXPECT_EQ(Spoken(), (std::vector<std::string>{Gbk(u8"工"), Gbk(u8"戈"), Gbk(u8"飻")}));
}

// The user word for "zzzz" mixes a double-byte character, an ASCII letter, a digit and another
// double-byte character. Space commits it stripped, while the fifth-letter path keeps it whole.
TEST_F(KeyTest, CommittedWordsLoseAsciiLettersAndDigitsButNotTheirDoubleByteCharacters) {
  Start(u8"五笔");
  // 蓀 is C9 70: its second byte is the code of "p".
  UserWords(u8"五笔造词.CK", u8"\r\nzzzz 工a1蓀", u8"五笔");
  Keys("zzzz ");
  EXPECT_EQ(editor->typed(), Gbk(u8"工蓀"));
  editor->ClearLog();
  Keys("zzzzb");  // a fifth letter types the word as it stands
  EXPECT_EQ(editor->typed(), Gbk(u8"工a1蓀"));
}

TEST_F(KeyTest, APrefixPageBeginsWithABlankAndItsItemsCommit) {
  Start(u8"拼音");
  Keys("a");
  const std::string list = Caption(kCandidateLabel);
  // Eight bytes cover the leading blank, "1." (3 bytes), 啊 (2 GBK bytes) and " 2." (3 bytes), that
  // is 3 + 2 + 3.
  ASSERT_EQ(list.substr(0, 8), Gbk(u8" 1.啊 2."));
  Keys("1");
  EXPECT_EQ(editor->typed(), Gbk(u8"啊"));
}

TEST_F(KeyTest, OperatorsAndDigitsAreTypedWithTheirClips) {
  Start(u8"五笔");
  Keys("a");
  // A copy, not a reference, so the check after "+" compares against the history as it was before
  // the operator.
  const std::vector<std::string> history = History();
  Keys("+");
  EXPECT_EQ(editor->typed(), "+");
  EXPECT_EQ(Caption(kCodeLabel), "");
  EXPECT_EQ(Caption(kCandidateLabel), Hint());
  EXPECT_EQ(History(), history);  // an operator opens no entry, even with a list shown
  Keys("5");
  EXPECT_EQ(editor->typed(), "+5");
  // For each key the character is typed before its clip plays.
  EXPECT_EQ(Perceived(), (Log{"type +", "clip +", "type 5", "clip 5"}));
  ASSERT_EQ(desktop.clips_played().size(), 2u);
  EXPECT_EQ(desktop.clips_played()[0], data::KeyClip("+"));
  EXPECT_EQ(desktop.clips_played()[1], data::KeyClip("5"));
  EXPECT_TRUE(Spoken().empty());
}

// Big5 output is switched on through the menu. The typed bytes follow the output encoding, while
// the clip is still chosen by the GBK text of ＝.
TEST_F(KeyTest, EqualsInBig5IsTypedInBig5WithItsClip) {
  Start(u8"五笔");
  desktop.ScriptMenuChoice(kBig5OutputItem);
  desktop.LeftPress(bar, kProductLabel);
  desktop.RunUntilIdle();
  Keys("=");
  EXPECT_EQ(editor->typed(), "\xA1\xD7");  // ＝ in BIG5
  ASSERT_EQ(desktop.clips_played().size(), 1u);
  EXPECT_EQ(desktop.clips_played()[0], data::KeyClip(Gbk(u8"＝")));
}

TEST_F(KeyTest, TheSpaceTypesABlankAndClosesAnEntryOnlyWhileTheHintShows) {
  Start(u8"五笔");
  const std::size_t history = History().size();
  Keys(" ");
  EXPECT_EQ(editor->typed(), " ");
  EXPECT_EQ(History().size(), history + 1);

  // Rewrites the settings file with only the hint section set to 不显示; the key handler picks this
  // up without a restart.
  desktop.WriteProgramFile(Gbk(u8"设置.ini"), Gbk(u8"[操作提示]\r\n是否显示=不显示\r\n"));
  Keys("a\b");  // the code's last letter goes: no list, and no hint
  EXPECT_EQ(Caption(kCandidateLabel), "");
  const std::size_t quiet = History().size();
  Keys(" ");
  EXPECT_EQ(editor->typed(), "  ");
  // With the hint off, the space types a blank but opens no history entry.
  EXPECT_EQ(History().size(), quiet);
  EXPECT_EQ(Caption(kCandidateLabel), "");
}

// "ab\b" leaves "a", and "c" makes "ac", yet the history entry reads "abc" because Backspace does
// not edit it. Two Backspaces then empty the code without reaching the editor, and only a third
// Backspace on an empty code is passed on.
TEST_F(KeyTest, BackspaceEditsTheCodeOrReachesTheApplication) {
  Start(u8"五笔");
  Keys("ab\b");
  EXPECT_EQ(Caption(kCodeLabel), "a");
  EXPECT_EQ(Caption(kCandidateLabel), Gbk(u8"1.工 2.戈 "));
  Keys("c");
  EXPECT_EQ(History().back(), "abc");  // Backspace leaves the entry
  Keys("\b\b");
  EXPECT_TRUE(editor->key_downs().empty());

  // Read before the pass-through, so it can show that passing Backspace on registers its hotkey
  // again under a new id.
  const int old_id = Member(copy->program->globals.hotkey_ids, kBackspaceRow);
  desktop.ClearPerceived();
  Keys("\b");  // the code is empty now
  EXPECT_EQ(editor->key_downs(), std::vector<unsigned>{kVkBack});
  // The program presses the real Backspace and lets it go.
  EXPECT_EQ(Perceived(), (Log{"down " + std::to_string(kVkBack), "up " + std::to_string(kVkBack)}));
  EXPECT_FALSE(desktop.IsKeyDown(kVkBack));
  const int new_id = Member(copy->program->globals.hotkey_ids, kBackspaceRow);
  EXPECT_NE(new_id, old_id);
  ASSERT_NE(desktop.FindHotkey(0, kVkBack), nullptr);
  EXPECT_EQ(desktop.FindHotkey(0, kVkBack)->id, new_id);
}

TEST_F(KeyTest, CapsLockTypesAndSpeaksUpperCaseLettersAndKeepsTheCode) {
  Start(u8"五笔");
  Keys("a");  // the first key reads Caps Lock off
  desktop.PressKey(kVkCapital);
  desktop.RunUntilIdle();
  desktop.ClearPerceived();
  Keys("b");
  // Under Caps Lock a letter is spoken before it is typed, the reverse of a committed word's order
  // in the five-letter test.
  EXPECT_EQ(Perceived(), (Log{"speak B", "type B"}));
  EXPECT_EQ(editor->typed(), "B");
  EXPECT_EQ(Caption(kCodeLabel), "a");
  EXPECT_EQ(Caption(kCandidateLabel), Gbk(u8"1.工 2.戈 "));
  EXPECT_EQ(History().back(), "a");  // letters under Caps Lock leave the history
  // The list shows two items, so "5" commits nothing. It also plays no clip, which is why only one
  // clip is counted at the end.
  Keys("5");  // the list has no item 5: nothing committed, the code dropped
  EXPECT_EQ(Perceived(), Log{"speak 5"});
  Keys("5");  // no list: typed with its clip
  EXPECT_EQ(Perceived(), (Log{"type 5", "clip 5", "speak 5"}));
  EXPECT_EQ(editor->typed(), "B5");
  EXPECT_EQ(Spoken(), (std::vector<std::string>{"B", "5", "5"}));
  EXPECT_EQ(desktop.clips_played().size(), 1u);
}

// In 英文 the letters go straight through. The space speaks the word collected so far and clears
// english_word, while digits and operators are added to the word and typed with clips.
TEST_F(KeyTest, EnglishLettersPassThroughAndTheSpaceSpeaksTheWord) {
  Start(u8"英文");
  Keys("hi ");
  EXPECT_EQ(editor->typed(), "hi ");
  EXPECT_EQ(Spoken(), std::vector<std::string>{"hi"});
  EXPECT_EQ(copy->program->globals.english_word, "");
  EXPECT_EQ(Perceived(), (Log{"type hi ", "speak hi"}));
  Keys("1+");
  EXPECT_EQ(copy->program->globals.english_word, "1+");
  EXPECT_EQ(desktop.clips_played().size(), 2u);
  // Each character appears in the log exactly once, followed by its clip.
  EXPECT_EQ(Perceived(), (Log{"type 1", "clip 1", "type +", "clip +"}));  // each typed once
  EXPECT_EQ(editor->typed(), "hi 1+");
}

// In 英文 no Backspace hotkey is registered, and hiding and showing the bar with two Shift presses
// does not register one. So Backspace reaches the editor directly and the program perceives
// nothing.
TEST_F(KeyTest, HidingAndShowingTheBarInEnglishLeavesBackspaceToTheApplication) {
  Start(u8"英文");
  EXPECT_EQ(desktop.FindHotkey(0, kVkBack), nullptr);
  for (int i = 0; i < 2; ++i) {
    desktop.PressKey(kVkShift);
    desktop.RunUntilIdle();
  }
  ASSERT_TRUE(copy->platform->IsWindowVisible(bar));
  EXPECT_EQ(desktop.FindHotkey(0, kVkBack), nullptr);
  desktop.ClearPerceived();
  Keys("\b");
  EXPECT_EQ(editor->key_downs(), std::vector<unsigned>{kVkBack});  // straight from the keyboard
  EXPECT_EQ(Perceived(), Log{});
}

TEST_F(KeyTest, WithSpeechOffNothingIsSpokenAndNoClipPlays) {
  Start(u8"五笔", u8"显示", u8"静音");
  Keys("+5a ggll");
  Keys("a");
  // With speech off, the whole sequence shows as one typed entry: "+" and "5" are typed, "a "
  // commits 工, and the "a" after "ggll" commits 一.
  EXPECT_EQ(Perceived(), Log{Type(u8"+5工一")});
  EXPECT_TRUE(desktop.clips_played().empty());
  EXPECT_TRUE(Spoken().empty());
}

TEST_F(KeyTest, ACommitHidesBothPageButtons) {
  Start(u8"拼音");
  // The empty label runs the commit on the first page; "next" turns to page two first. Both runs
  // must end with both page buttons hidden.
  for (const char* turn : {"", "next"}) {
    SCOPED_TRACE(turn);
    Keys("a");
    ASSERT_TRUE(Visible(kPageDownButton));
    if (*turn != 0) {
      desktop.PressKey(kVkNext);
      desktop.RunUntilIdle();
      ASSERT_TRUE(Visible(kPageUpButton));
    }
    Keys("1");
    EXPECT_EQ(Caption(kCodeLabel), "");
    EXPECT_FALSE(Visible(kPageUpButton));
    EXPECT_FALSE(Visible(kPageDownButton));
  }
}

// While the bar is hidden, letters and digits go straight to the editor, but the keypad multiply
// key is still typed by the bar with its clip. A second Shift shows the bar, and letters build
// codes again.
TEST_F(KeyTest, HidingLeavesTheKeysToTheApplicationButShiftAndTheLastRows) {
  Start(u8"五笔");
  desktop.PressKey(kVkShift);
  desktop.RunUntilIdle();
  EXPECT_FALSE(copy->platform->IsWindowVisible(bar));
  Keys("a1");
  EXPECT_EQ(editor->typed(), "a1");  // straight from the keyboard
  EXPECT_EQ(Perceived(), Log{});
  desktop.PressKey(kVkMultiply);
  desktop.RunUntilIdle();
  EXPECT_EQ(editor->typed(), "a1*");  // typed by the bar
  EXPECT_EQ(Perceived(), (Log{"type *", "clip *"}));
  EXPECT_EQ(desktop.clips_played().size(), 1u);
  desktop.PressKey(kVkShift);
  desktop.RunUntilIdle();
  EXPECT_TRUE(copy->platform->IsWindowVisible(bar));
  editor->ClearLog();
  Keys("a");
  EXPECT_EQ(editor->typed(), "");
  EXPECT_EQ(Caption(kCodeLabel), "a");
}

// The pending code "a" is not typed on the way out, and the tray icon goes with the program.
TEST_F(KeyTest, EscapeDropsTheCodeAndEndsTheProgram) {
  Start(u8"五笔");
  Keys("a");
  desktop.PressKey(kVkEscape);
  desktop.RunUntilIdle();
  EXPECT_TRUE(copy->exited());
  EXPECT_EQ(copy->platform->exit_code(), 0);
  EXPECT_EQ(desktop.FindTrayIcon(bar), nullptr);
  EXPECT_EQ(editor->typed(), "");
}

TEST_F(KeyTest, AKeyArrivingDuringACommitWaitsForIt) {
  Start(u8"五笔");
  Keys("a");
  // The space's commit lets waiting messages run after each character; "b"
  // pressed meanwhile is handled only when the commit is done.
  desktop.PressKey(kVkSpace);
  // Virtual key codes for letters run consecutively from A, so this is the B key.
  desktop.PressKey(kVkA + 1);
  desktop.RunUntilIdle();
  EXPECT_EQ(editor->typed(), Gbk(u8"工"));
  EXPECT_EQ(Caption(kCodeLabel), "b");
}

// Turning forward records pages in stored_pages; after two turns it holds the second and third
// pages. Turning back to the first page empties it and hides PageUp.
TEST_F(KeyTest, PagesAreTurnedAndStoredAndTheButtonsFollow) {
  Start(u8"拼音");
  Keys("a");
  const std::string first = Caption(kCandidateLabel);
  EXPECT_TRUE(Visible(kPageDownButton));
  desktop.PressKey(kVkNext);
  desktop.RunUntilIdle();
  const std::string second = Caption(kCandidateLabel);
  EXPECT_NE(second, first);
  EXPECT_TRUE(Visible(kPageUpButton));
  desktop.Click(bar, kPageDownButton);
  desktop.RunUntilIdle();
  const std::string third = Caption(kCandidateLabel);
  EXPECT_NE(third, second);
  EXPECT_EQ(copy->program->globals.stored_pages, (std::vector<std::string>{second, third}));
  desktop.Click(bar, kPageUpButton);
  desktop.RunUntilIdle();
  EXPECT_EQ(Caption(kCandidateLabel), second);
  desktop.PressKey(kVkPrior);
  desktop.RunUntilIdle();
  EXPECT_EQ(Caption(kCandidateLabel), first);
  EXPECT_FALSE(Visible(kPageUpButton));
  EXPECT_TRUE(copy->program->globals.stored_pages.empty());
  // 阿 is item 2 of the first page, reached after turning back.
  Keys("2");  // numbers start at 1 on every page
  EXPECT_EQ(editor->typed(), Gbk(u8"阿"));
}

// With no code there is nothing to page, so a page key only restores the hint and hides both
// buttons.
TEST_F(KeyTest, APageKeyWithNoCodeShowsTheHint) {
  Start(u8"五笔");
  desktop.PressKey(kVkNext);
  desktop.RunUntilIdle();
  EXPECT_EQ(Caption(kCandidateLabel), Hint());
  EXPECT_FALSE(Visible(kPageUpButton));
  EXPECT_FALSE(Visible(kPageDownButton));
}

// Unlike the four-letter 五笔 code, this fourteen-letter 拼音 code is kept whole and nothing is
// committed.
TEST_F(KeyTest, APinyinCodeGrowsWithoutLimit) {
  Start(u8"拼音");
  Keys("zhongguorenmin");
  EXPECT_EQ(Caption(kCodeLabel), "zhongguorenmin");
  EXPECT_EQ(editor->typed(), "");
}

TEST_F(KeyTest, UserWordFilesOutsideTheLineLimitsAreSearchedWithoutHarm) {
  // Lines longer than the windows, without a blank, blanks only, bytes that are
  // no GBK, no CR LF at the end, and megabytes of it.
  std::string junk = "\r\na " + std::string(300, 'x') + "\r\nab\r\n      \r\na \xFF\x80\xFE";
  // Each line is "\r\na", zero to six "b", a blank, two bytes and zero to 229 filler bytes. So
  // line lengths run from 6 bytes at i = 0 up to 2 + 1 + 6 + 1 + 2 + 229 = 241 bytes.
  for (int i = 0; i < 20000; ++i) junk += "\r\na" + std::string(i % 7, 'b') + " \xB9\xA4" + std::string(i % 230, '\xA1');
  junk += "\r\nab " + std::string(500, '\xB9');
  Start(u8"五笔");
  desktop.WriteProgramFile(Gbk(u8"五笔造词.CK"), junk);
  desktop.WriteProgramFile(Gbk(u8"拼音造词.CK"), junk);
  for (const char* mode : {"五笔", "拼音"}) {
    SCOPED_TRACE(mode);
    desktop.ScriptMenuChoice(mode);
    desktop.LeftPress(bar, kProductLabel);
    desktop.RunUntilIdle();
    // Confirms the loaded text reached megabyte size before searching, paging and committing in
    // it; the only outcome checked is that the program is still running.
    ASSERT_GT(copy->program->globals.dictionary_text.size(), 3'000'000u);
    editor->ClearLog();
    Keys("a");
    EXPECT_FALSE(Caption(kCandidateLabel).empty());
    for (int page = 0; page < 5; ++page) {
      desktop.PressKey(kVkNext);
      desktop.RunUntilIdle();
    }
    Keys("ab ");
    Keys("abbb1");
    EXPECT_FALSE(copy->exited());
  }
}

}  // namespace
}  // namespace ime::testing
