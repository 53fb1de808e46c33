// The two word windows and the user word files on the simulated desktop: the
// user opens a window from 主菜单, types a word into it with the bar, adds it,
// and finds it among the candidates.
#include <string>
#include <vector>

#include "common/bar_controls.h"
#include "data/assets.h"
#include "engine/hotkeys.h"
#include "tests/behaviour/bar_fixture.h"
#include "tests/support/gbk.h"
#include "userdict/user_word_files.h"
#include "userdict/word_windows.h"

namespace ime::testing {
namespace {

const std::string kWubiFile = Gbk(u8"五笔造词.CK");
const std::string kPinyinFile = Gbk(u8"拼音造词.CK");
const std::string kMarker = "\r\n \r\n ";

// What the tests need to know of each word window to treat both alike.
struct WordWindowKind {
  std::u8string item;  // of 主菜单 ▸ 造词
  std::string file;
  std::string old_content;  // a file with one entry, which a refresh leaves as it is
  std::string word, code;   // a word that neither the built-in dictionary nor old_content holds
  std::vector<std::string> typed_codes;  // the Wubi codes typed for `word`
  std::string_view built_in = {};
  std::string Globals::*duplicate_text = nullptr;
  // The word of old_content, its code and Wubi codes.
  std::string present_word = {}, present_code = {};
  std::vector<std::string> present_typed_codes = {};
  std::string with_word = {};  // old_content once `word` has been added and the window closed
};

std::vector<WordWindowKind> BothWordWindows() {
  return {
      {u8"五笔造词", kWubiFile, "\r\nkhlg " + Gbk(u8"中国") + kMarker, Gbk(u8"云帆"), "fcmw", {"fcu", "mwy", ""},
       data::WubiDictionary(), &Globals::wubi_duplicate_text, Gbk(u8"中国"), "khlg", {"khk", "lgyi", ""},
       "\r\nkhlg " + Gbk(u8"中国") + "\r\nfcmw " + Gbk(u8"云帆") + kMarker},
      {u8"拼音造词", kPinyinFile, "\r\nyunfan " + Gbk(u8"云帆") + "\r\n\r\n", Gbk(u8"读书云"), "dushuyun", {},
       data::PinyinDictionary(), &Globals::pinyin_duplicate_text, Gbk(u8"云帆"), "yunfan", {},
       "\r\nyunfan " + Gbk(u8"云帆") + "\r\ndushuyun " + Gbk(u8"读书云") + "\r\n\r\n"},
  };
}

class WordWindowTest : public BarTest {
 protected:
  void Start(const std::u8string& mode) {
    desktop.WriteProgramFile(Gbk(u8"设置.ini"),
                             Gbk(u8"[输入状态]\r\n输入法=" + mode + u8"\r\n[监听状态]\r\n监听=发音\r\n"
                                 u8"[操作提示]\r\n是否显示=显示\r\n"));
    copy = &Launch();
    bar = copy->bar();
    editor = &desktop.CreateApplication("editor");
  }

  // Opens the window from 主菜单 ▸ 造词 and lets the user take `steps`, one
  // each time the window waits; then the user closes it. Returns when it is closed.
  void Open(const std::u8string& item, const std::vector<std::function<void()>>& steps) {
    for (const auto& step : steps) desktop.ScriptModalStep(step);
    desktop.ScriptModalStep([this] { desktop.RequestClose(window()); });
    desktop.ScriptMenuChoice(Gbk(item));
    desktop.LeftPress(bar, kProductLabel);
    desktop.RunUntilIdle();
    EXPECT_EQ(desktop.unused_modal_steps(), 0u);
    EXPECT_EQ(desktop.unused_message_box_answers(), 0u);
  }
  void OpenWubi(const std::vector<std::function<void()>>& steps) { Open(u8"五笔造词", steps); }
  void OpenPinyin(const std::vector<std::function<void()>>& steps) { Open(u8"拼音造词", steps); }

  WindowHandle window() {
    const WindowHandle wubi = copy->platform->FindWindow(kWubiWordWindow);
    return wubi != 0 ? wubi : copy->platform->FindWindow(kPinyinWordWindow);
  }
  std::string Box(const char* box) { return copy->platform->GetCaption(window(), box); }
  std::string Focus() { return copy->platform->FocusedControl(window()); }
  // The user writes into a box of the window (as a paste does).
  void Paste(const char* box, const std::string& text) { copy->platform->SetCaption(window(), box, text); }

  // Each message box the program shows next is answered with OK.
  void AnswerOk(int boxes = 1) {
    for (int i = 0; i < boxes; ++i) desktop.ScriptMessageBoxAnswer(kIdOk);
  }
  std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const sim::MessageBoxRecord& box : desktop.message_boxes()) texts.push_back(box.text);
    return texts;
  }
  std::vector<std::string>& History() { return copy->program->globals.typed_code_history; }
  std::string Caption(const char* control) { return copy->platform->GetCaption(bar, control); }

  // Types a code in the editor and reads the candidates the bar offers.
  std::string CandidatesOf(std::string_view code) {
    desktop.SetForeground(editor->window());
    Keys(code);
    std::string candidates = Caption(kCandidateLabel);
    Keys("\b\b\b\b\b\b\b\b\b\b\b\b");
    return candidates.substr(0, std::min<std::size_t>(candidates.size(), 40));
  }

  // The user writes the kind's word into the window as its typing would (the
  // Wubi codes typed for it recorded first), and clicks 加入新词库.
  void AddWord(const WordWindowKind& kind) {
    History() = kind.typed_codes;
    Paste(kWordBox, kind.word);
    Paste(kCodeBox, kind.code);
    desktop.Click(window(), kAddWordButton);
  }
  // The texts of the message boxes shown since the first `seen` ones.
  std::vector<std::string> BoxTextsAfter(std::size_t seen) {
    const std::vector<std::string> texts = BoxTexts();
    return std::vector<std::string>(texts.begin() + static_cast<std::ptrdiff_t>(std::min(seen, texts.size())),
                                    texts.end());
  }

  Copy* copy = nullptr;
  WindowHandle bar = 0;
  sim::Application* editor = nullptr;
};

// --- The user word files ------------------------------------------------------------------

TEST_F(WordWindowTest, TheWubiFileFollowsTheWorkedExampleByteForByte) {
  Start(u8"五笔");
  OpenWubi({});
  EXPECT_EQ(desktop.ReadProgramFile(kWubiFile), kMarker);
  AnswerOk(2);
  OpenWubi({[&] {
              Paste(kWordBox, Gbk(u8"云帆"));  // cut to what the history knows: [∅]
              Paste(kWordBox, "");
              History() = {"abcd", "efgh", ""};
              Paste(kWordBox, Gbk(u8"云帆"));
              Paste(kCodeBox, "abcd");
              desktop.Click(window(), kAddWordButton);
            },
            [&] {
              EXPECT_EQ(desktop.ReadProgramFile(kWubiFile), "\r\nabcd " + Gbk(u8"云帆") + kMarker);
              History() = {"e", "f", "g", ""};
              Paste(kWordBox, Gbk(u8"读书人"));
              Paste(kCodeBox, "efgh");
              desktop.Click(window(), kAddWordButton);
            }});
  const std::string expected = "\r\nabcd " + Gbk(u8"云帆") + "\r\nefgh " + Gbk(u8"读书人") + kMarker;
  EXPECT_EQ(desktop.ReadProgramFile(kWubiFile), expected);  // closing changed nothing
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{Gbk(u8"添加词语“云帆”成功！"), Gbk(u8"添加词语“读书人”成功！")}));
}

TEST_F(WordWindowTest, ThePinyinFileFollowsTheWorkedExampleByteForByte) {
  Start(u8"拼音");
  OpenPinyin({});
  EXPECT_EQ(desktop.ReadProgramFile(kPinyinFile), "\r\n");
  const std::string yunfan = "\r\nyunfan " + Gbk(u8"云帆");
  AnswerOk();
  OpenPinyin({[&] {
    Paste(kWordBox, Gbk(u8"云帆"));
    EXPECT_EQ(Box(kCodeBox), "yunfan");
    desktop.Click(window(), kAddWordButton);
  },
              [&] { EXPECT_EQ(desktop.ReadProgramFile(kPinyinFile), yunfan + "\r\n"); }});
  EXPECT_EQ(desktop.ReadProgramFile(kPinyinFile), yunfan + "\r\n\r\n");
  OpenPinyin({});
  EXPECT_EQ(desktop.ReadProgramFile(kPinyinFile), yunfan + "\r\n\r\n");
  AnswerOk();
  // A word that the built-in dictionary lacks: the file exists at this opening.
  const std::string dushuren = "dushuyun " + Gbk(u8"读书云");
  OpenPinyin({[&] {
                Paste(kWordBox, Gbk(u8"读书云"));
                desktop.Click(window(), kAddWordButton);
              },
              [&] { EXPECT_EQ(desktop.ReadProgramFile(kPinyinFile), yunfan + "\r\n\r\n" + dushuren + "\r\n"); }});
  EXPECT_EQ(desktop.ReadProgramFile(kPinyinFile), yunfan + "\r\n" + dushuren + "\r\n\r\n");
}

TEST_F(WordWindowTest, ARefreshOfAMissingFileWritesOnlyItsMarkerAndASecondChangesNothing) {
  Start(u8"英文");
  Program& program = *copy->program;
  desktop.RunInProcess(*copy->platform, [&] {
    RefreshWubiUserDictionary(program);
    RefreshPinyinUserDictionary(program);
  });
  EXPECT_EQ(desktop.ReadProgramFile(kWubiFile), std::string("\x0D\x0A\x20\x0D\x0A\x20"));
  EXPECT_EQ(desktop.ReadProgramFile(kPinyinFile), std::string("\x0D\x0A"));
  desktop.RunInProcess(*copy->platform, [&] { RefreshWubiUserDictionary(program); });
  EXPECT_EQ(desktop.ReadProgramFile(kWubiFile), std::string("\x0D\x0A\x20\x0D\x0A\x20"));
  // The Wubi refresh loads the Wubi pair whatever the bar shows.
  const std::string wubi_start = Gbk(u8"\r\na 工 戈");
  EXPECT_EQ(program.globals.dictionary_text.substr(0, wubi_start.size()), wubi_start);
}

// A press on the code label switches the bar's drag-anywhere on; every refresh
// switches it off, whether the file was refreshed or left alone.
TEST_F(WordWindowTest, EveryRefreshSwitchesTheBarsDragAnywhereOff) {
  Start(u8"五笔");
  Program& program = *copy->program;
  struct Case {
    const char* what;
    bool (*refresh)(Program&);
    bool unreadable;
  };
  for (const Case& c : {Case{"Wubi", RefreshWubiUserDictionary, false},
                        Case{"Pinyin", RefreshPinyinUserDictionary, false},
                        Case{"Wubi, unreadable", RefreshWubiUserDictionary, true}}) {
    desktop.SetReadFails(desktop.ProgramFilePath(kWubiFile), c.unreadable);
    desktop.LeftPress(bar, kCodeLabel);
    desktop.RunUntilIdle();
    ASSERT_TRUE(desktop.window(bar).drag_anywhere) << c.what;
    desktop.RunInProcess(*copy->platform, [&] { c.refresh(program); });
    EXPECT_FALSE(desktop.window(bar).drag_anywhere) << c.what;
    desktop.LeftRelease(bar, kCodeLabel);
    desktop.RunUntilIdle();
  }
}

TEST_F(WordWindowTest, AWriteThatFailsHalfWayLeavesTheOldFileWhole) {
  Start(u8"五笔");
  const std::string old = "\r\nabcd " + Gbk(u8"云帆") + kMarker;
  desktop.WriteProgramFile(kWubiFile, old);
  AnswerOk();
  OpenWubi({[&] {
    Paste(kWordBox, Gbk(u8"云"));  // cut away: no code recorded
    History() = {"abcd", ""};
    Paste(kWordBox, Gbk(u8"云"));
    desktop.FailNextWriteAfter(3);
    desktop.Click(window(), kAddWordButton);
  }});
  EXPECT_EQ(desktop.ReadProgramFile(kWubiFile), old);
  EXPECT_FALSE(desktop.ProgramFileExists(kWubiFile + ".new"));
}

TEST_F(WordWindowTest, TheViewCopyIsOpenedAndGoesWithTheNextRefreshAndWithoutAFileTheUserIsTold) {
  Start(u8"五笔");
  AnswerOk();
  OpenWubi({[&] {
    desktop.Click(window(), kViewButton);
  }});
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{Gbk(u8"您没有创建词库！")});
  EXPECT_EQ(desktop.message_boxes().back().style, kMbOk | kMbIconInformation);
  EXPECT_EQ(desktop.message_boxes().back().title, "");
  EXPECT_TRUE(desktop.opened_documents().empty());
  const std::string view = Gbk(u8"五笔造词.txt");
  OpenWubi({[&] { desktop.Click(window(), kViewButton); },
            [&] { EXPECT_EQ(desktop.ReadProgramFile(view), kMarker); }});
  ASSERT_EQ(desktop.opened_documents().size(), 1u);
  EXPECT_EQ(desktop.opened_documents()[0], desktop.ProgramFilePath(view));
  EXPECT_FALSE(desktop.ProgramFileExists(view));
}

TEST_F(WordWindowTest, UserWordFilesOfAnyBytesAreRefreshedAndAReadOnlyDirectoryLosesNothing) {
  Start(u8"五笔");
  const std::string odd = std::string("\xFF\x80\x00 no line\r", 12) + std::string(3 << 20, 'x');
  desktop.WriteProgramFile(kWubiFile, odd);
  OpenWubi({});
  EXPECT_EQ(desktop.ReadProgramFile(kWubiFile), odd + kMarker);
  desktop.SetWritesFail(true);
  AnswerOk();
  OpenWubi({[&] {
    History() = {"abcd", ""};
    Paste(kWordBox, Gbk(u8"云"));
    desktop.Click(window(), kAddWordButton);
  }});
  desktop.SetWritesFail(false);
  EXPECT_EQ(desktop.ReadProgramFile(kWubiFile), odd + kMarker);
}

// A file that is there and cannot be read (its access list denies reading, another
// program holds it) is never written over: the append, the refresh after it and the
// refresh at closing leave it alone, and the user is told.
TEST_F(WordWindowTest, AWordFileThatCannotBeReadIsLeftAsItIsAndTheUserIsTold) {
  Start(u8"英文");
  for (const WordWindowKind& kind : BothWordWindows()) {
    SCOPED_TRACE(kind.file);
    const std::string path = desktop.ProgramFilePath(kind.file);
    desktop.WriteProgramFile(kind.file, kind.old_content);
    desktop.SetReadFails(path, true);
    const std::size_t seen = BoxTexts().size();
    AnswerOk(3);
    Open(kind.item, {[&] { AddWord(kind); },
                     [&] {
                       EXPECT_EQ(Box(kWordBox), kind.word);
                       EXPECT_EQ(Box(kCodeBox), kind.code);
                       // What the file held is unknown: only the built-in words are refused.
                       EXPECT_EQ(copy->program->globals.*kind.duplicate_text, kind.built_in);
                       desktop.Click(window(), kViewButton);
                     }});
    const std::string unreadable = Gbk(u8"无法读取词库文件“") + kind.file + Gbk(u8"”，文件保持原样。");
    EXPECT_EQ(BoxTextsAfter(seen), (std::vector<std::string>{Gbk(u8"词语“") + kind.word + Gbk(u8"”未能加入：") +
                                                                 unreadable,
                                                             unreadable, unreadable}));
    EXPECT_EQ(desktop.ReadProgramFile(kind.file), kind.old_content);
    EXPECT_FALSE(desktop.ProgramFileExists(kind.file + ".new"));
    EXPECT_TRUE(desktop.opened_documents().empty());
    // The dictionary has the built-in words alone while the file cannot be read.
    EXPECT_EQ(copy->program->globals.dictionary_text, kind.built_in);

    // Readable again, the file takes the word behind the words it had.
    desktop.SetReadFails(path, false);
    AnswerOk();
    Open(kind.item, {[&] { AddWord(kind); }});
    EXPECT_EQ(BoxTextsAfter(seen + 3), std::vector<std::string>{Gbk(u8"添加词语“") + kind.word + Gbk(u8"”成功！")});
    EXPECT_EQ(desktop.ReadProgramFile(kind.file), kind.with_word);
  }
}

TEST_F(WordWindowTest, AProgramStartedWithAWordFileThatCannotBeReadHasTheBuiltInWords) {
  desktop.WriteProgramFile(kWubiFile, "\r\nkhlg " + Gbk(u8"中国") + kMarker);
  desktop.SetReadFails(desktop.ProgramFilePath(kWubiFile), true);
  Start(u8"五笔");
  ASSERT_FALSE(copy->exited());
  EXPECT_EQ(copy->program->globals.dictionary_text, data::WubiDictionary());
  EXPECT_EQ(CandidatesOf("khlg"), Gbk(u8"1.中国 2.跨国 3.跑车 "));
}

// A word that did not reach the file is not announced as added: the user reads
// why, and finds word and code still in their boxes to add them again.
TEST_F(WordWindowTest, AWordThatCouldNotBeWrittenIsReportedAsNotAddedAndStaysInTheBoxes) {
  Start(u8"英文");
  struct Failure {
    const char* what;
    std::function<void()> plant;
  };
  const std::vector<Failure> failures = {
      {"the directory takes no write", [&] { desktop.SetWritesFail(true); }},
      {"the write stops half way", [&] { desktop.FailNextWriteAfter(3); }},
  };
  for (const WordWindowKind& kind : BothWordWindows()) {
    for (const Failure& failure : failures) {
      SCOPED_TRACE(kind.file + " " + failure.what);
      desktop.WriteProgramFile(kind.file, kind.old_content);
      const std::size_t seen = BoxTexts().size();
      AnswerOk(2);
      Open(kind.item, {[&] {
                         failure.plant();
                         AddWord(kind);
                       },
                       [&] {
                         desktop.SetWritesFail(false);
                         EXPECT_EQ(desktop.ReadProgramFile(kind.file), kind.old_content);
                         EXPECT_EQ(Box(kWordBox), kind.word);
                         EXPECT_EQ(Box(kCodeBox), kind.code);
                         desktop.Click(window(), kAddWordButton);  // again, as it stands
                       },
                       [&] {
                         EXPECT_EQ(Box(kWordBox), "");
                         EXPECT_EQ(Box(kCodeBox), "");
                       }});
      EXPECT_EQ(BoxTextsAfter(seen),
                (std::vector<std::string>{Gbk(u8"词语“") + kind.word + Gbk(u8"”未能加入：无法写入词库文件“") +
                                              kind.file + Gbk(u8"”。"),
                                          Gbk(u8"添加词语“") + kind.word + Gbk(u8"”成功！")}));
      EXPECT_EQ(desktop.ReadProgramFile(kind.file), kind.with_word);
    }
  }
}

// The add button takes the focus when it is clicked; a word refused as already
// present gives it back to 词语框, for the next word.
TEST_F(WordWindowTest, ARefusedDuplicateGivesTheFocusBackToTheWordBox) {
  Start(u8"英文");
  for (const WordWindowKind& kind : BothWordWindows()) {
    SCOPED_TRACE(kind.file);
    desktop.WriteProgramFile(kind.file, kind.old_content);
    const std::size_t seen = BoxTexts().size();
    AnswerOk(2);
    Open(kind.item, {[&] { AddWord(kind); },
                     [&] {
                       EXPECT_EQ(Focus(), kAddWordButton);  // added: the focus is not moved
                       AddWord(WordWindowKind{kind.item, kind.file, "", kind.present_word, kind.present_code,
                                              kind.present_typed_codes});
                     },
                     [&] { EXPECT_EQ(Focus(), kWordBox); }});
    EXPECT_EQ(BoxTextsAfter(seen), (std::vector<std::string>{Gbk(u8"添加词语“") + kind.word + Gbk(u8"”成功！"),
                                                             Gbk(u8"词语“") + kind.present_word + Gbk(u8"”已有！")}));
  }
}

// --- 造词窗口 --------------------------------------------------------------------------------

TEST_F(WordWindowTest, ATypedWubiWordGetsItsCodeIsAddedWithEnterAndIsTypedAtOnce) {
  Start(u8"五笔");
  AnswerOk();
  OpenWubi({[&] {
              EXPECT_EQ(Focus(), kWordBox);
              Keys("khk ");
              EXPECT_EQ(Box(kWordBox), Gbk(u8"中"));
              EXPECT_EQ(Box(kCodeBox), "khk");
              Keys("lgyi ");
              EXPECT_EQ(Box(kWordBox), Gbk(u8"中国"));
              EXPECT_EQ(Box(kCodeBox), "khlg");
              Keys("\n");
              EXPECT_EQ(Focus(), kCodeBox);
              EXPECT_EQ(copy->platform->GetSelectionStart(window(), kCodeBox), 4);
              Keys("\n");
            },
            [&] {
              EXPECT_EQ(Box(kWordBox), "");
              EXPECT_EQ(Box(kCodeBox), "");
              EXPECT_EQ(Focus(), kWordBox);  // Enter with a code moved it there
              EXPECT_EQ(History(), std::vector<std::string>{""});
            }});
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{Gbk(u8"添加词语“中国”成功！")});
  EXPECT_EQ(desktop.ReadProgramFile(kWubiFile), "\r\nkhlg " + Gbk(u8"中国") + kMarker);
  // khlg has three built-in words; the user's comes after them.
  EXPECT_EQ(CandidatesOf("khlg"), Gbk(u8"1.中国 2.跨国 3.跑车 4.中国 "));
}

TEST_F(WordWindowTest, AWordAddedIsOfferedAgainAfterTheProgramEndsAndStartsAgain) {
  Start(u8"五笔");
  AnswerOk();
  OpenWubi({[&] { Keys("khk lgyi \n\n"); }});
  ASSERT_EQ(desktop.ReadProgramFile(kWubiFile), "\r\nkhlg " + Gbk(u8"中国") + kMarker);
  desktop.SetForeground(editor->window());
  desktop.PressKey(kVkEscape);
  desktop.RunUntilIdle();
  ASSERT_TRUE(copy->exited());

  copy = &Launch();
  bar = copy->bar();
  ASSERT_FALSE(copy->exited());
  EXPECT_EQ(CandidatesOf("khlg"), Gbk(u8"1.中国 2.跨国 3.跑车 4.中国 "));
}

TEST_F(WordWindowTest, BackspaceInTheWordBoxTakesTheCodeOfTheCharacterItDeletes) {
  Start(u8"五笔");
  OpenWubi({[&] {
    Keys("ab ");  // 节
    Keys("khk ");
    EXPECT_EQ(Box(kCodeBox), "abkh");
    Keys("\b");
    EXPECT_EQ(Box(kWordBox), Gbk(u8"节"));
    EXPECT_EQ(Box(kCodeBox), "ab");
    EXPECT_EQ(History(), (std::vector<std::string>{"ab", ""}));
    Keys("\b");
    EXPECT_EQ(Box(kWordBox), "");
    EXPECT_EQ(Box(kCodeBox), "");
    EXPECT_EQ(History(), std::vector<std::string>{""});
  }});
}

TEST_F(WordWindowTest, PastedCharactersBeyondTheRecordedCodesAreCutAway) {
  Start(u8"五笔");
  OpenWubi({[&] {
    Paste(kWordBox, Gbk(u8"中国人"));
    EXPECT_EQ(Box(kWordBox), Gbk(u8"中"));
    EXPECT_EQ(Box(kCodeBox), "");
    Paste(kWordBox, "");
    Keys("abcd");  // no word: nothing typed, the code stays in the bar
    Keys("\b\b\b\b");
    History() = {"abcd", ""};
    Paste(kWordBox, Gbk(u8"节"));
    Paste(kWordBox, Gbk(u8"节中国"));
    EXPECT_EQ(Box(kWordBox), Gbk(u8"节中"));
    EXPECT_EQ(Box(kCodeBox), "ab");
    Paste(kWordBox, Gbk(u8"节") + "a");  // odd length: the proposal stays
    EXPECT_EQ(Box(kCodeBox), "ab");
  }});
}

TEST_F(WordWindowTest, EmptyBoxesAreToldAndTheFocusGoesToTheBoxToFill) {
  Start(u8"五笔");
  AnswerOk(4);
  OpenWubi({[&] { desktop.Click(window(), kAddWordButton); },
            [&] {
              EXPECT_EQ(Focus(), kWordBox);
              Paste(kCodeBox, "ab");
              desktop.Click(window(), kAddWordButton);
            },
            [&] {
              EXPECT_EQ(Focus(), kWordBox);
              copy->platform->SetControlFocus(window(), kCodeBox);
              History() = {"abcd", ""};
              Paste(kWordBox, Gbk(u8"节"));
              Paste(kCodeBox, "");
              desktop.Click(window(), kAddWordButton);
            },
            [&] {
              EXPECT_EQ(Focus(), kCodeBox);
              // Enter in an empty code box: no move to the word box, the same message.
              Keys("\n");
            },
            [&] { EXPECT_EQ(Focus(), kCodeBox); }});
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{Gbk(u8"请填写词语和编码！"), Gbk(u8"请填写词语！"),
                                                  Gbk(u8"请填写编码！"), Gbk(u8"请填写编码！")}));
  for (const sim::MessageBoxRecord& box : desktop.message_boxes()) {
    EXPECT_EQ(box.style, kMbOk);
    EXPECT_EQ(box.title, "");
  }
  EXPECT_EQ(desktop.ReadProgramFile(kWubiFile), kMarker);
}

TEST_F(WordWindowTest, AVeryLongCodeOrBytesOutsideGbkAreStoredAsTypedAndTheOtherLinesStayWhole) {
  Start(u8"五笔");
  const std::string before = "\r\naa " + Gbk(u8"戒") + kMarker;
  desktop.WriteProgramFile(kWubiFile, before);
  const std::string long_code(100000, 'a');
  const std::string odd_code = std::string("x\x80\xff ") + "\xfe";
  AnswerOk(2);
  auto add = [&](const std::string& code) {
    return [this, code] {
      History() = {"khlg", ""};
      Paste(kWordBox, Gbk(u8"亦吾"));
      Paste(kCodeBox, code);
      desktop.Click(window(), kAddWordButton);
    };
  };
  OpenWubi({add(long_code), add(odd_code)});
  EXPECT_EQ(desktop.ReadProgramFile(kWubiFile), "\r\naa " + Gbk(u8"戒") + "\r\n" + long_code + " " + Gbk(u8"亦吾") +
                                                    "\r\n" + odd_code + " " + Gbk(u8"亦吾") + kMarker);
}

TEST_F(WordWindowTest, DuplicatesAreFoundOnlyInWhatTheFileHeldAtOpening) {
  Start(u8"五笔");
  // No user file at opening: even a word of the built-in dictionary goes in, and twice.
  AnswerOk(2);
  auto add = [&](const std::u8string& word, const char* code) {
    return [this, word, code] {
      History() = {"abcd", "efgh", "ijkl", ""};
      Paste(kWordBox, Gbk(word));
      Paste(kCodeBox, code);
      desktop.Click(window(), kAddWordButton);
    };
  };
  OpenWubi({add(u8"戒", "aa"), add(u8"戒", "aa")});
  EXPECT_EQ(desktop.ReadProgramFile(kWubiFile), "\r\naa " + Gbk(u8"戒") + "\r\naa " + Gbk(u8"戒") + kMarker);
  // With the file: 戒 ends its built-in line and is refused, 式 and 中国 are not,
  // a word of blanks only is found, 中 国 is reported without its blank and stored with it.
  AnswerOk(6);
  OpenWubi({add(u8"戒", "aa"), [&] { EXPECT_EQ(Focus(), kWordBox); }, add(u8"式", "aa"), add(u8"中国", "khlg"),
            add(u8"  ", "aa"), add(u8"中 国", "khlg"), add(u8"中 国", "khlg")});
  EXPECT_EQ(BoxTexts().size(), 8u);
  const std::vector<std::string> texts = BoxTexts();
  const std::vector<std::string> told(texts.begin() + 2, texts.end());
  EXPECT_EQ(told, (std::vector<std::string>{Gbk(u8"词语“戒”已有！"), Gbk(u8"添加词语“式”成功！"),
                                            Gbk(u8"添加词语“中国”成功！"), Gbk(u8"词语“”已有！"),
                                            Gbk(u8"添加词语“中国”成功！"), Gbk(u8"添加词语“中国”成功！")}));
  EXPECT_EQ(desktop.ReadProgramFile(kWubiFile), "\r\naa " + Gbk(u8"戒") + "\r\naa " + Gbk(u8"戒") + "\r\naa " +
                                                    Gbk(u8"式") + "\r\nkhlg " + Gbk(u8"中国") + "\r\nkhlg " +
                                                    Gbk(u8"中 国") + "\r\nkhlg " + Gbk(u8"中 国") + kMarker);
}

TEST_F(WordWindowTest, OpeningFromEnglishPutsTheBarIntoWubiWithoutSavingIt) {
  Start(u8"英文");
  ASSERT_EQ(desktop.FindHotkey(0, kVkBack), nullptr);
  OpenWubi({[&] {
    EXPECT_EQ(Caption(kModeLabel), Gbk(u8"五笔"));
    EXPECT_EQ(copy->platform->GetTextColour(bar, kModeLabel), 0x00FF00FFu);
  }});
  EXPECT_TRUE(copy->platform->IsMenuChecked(bar, kWubiModeItem));
  EXPECT_FALSE(copy->platform->IsMenuChecked(bar, kPinyinModeItem));
  EXPECT_FALSE(copy->platform->IsMenuChecked(bar, kEnglishModeItem));
  EXPECT_NE(desktop.FindHotkey(0, kVkBack), nullptr);
  EXPECT_EQ(desktop.speech_log().back().text, "Microsoft Simplified Chinese");
  EXPECT_EQ(copy->platform->GetProfileString(Gbk(u8"输入状态"), Gbk(u8"输入法"), "",
                                             desktop.ProgramFilePath(Gbk(u8"设置.ini"))),
            Gbk(u8"英文"));
}

TEST_F(WordWindowTest, TheTabKeyWalksTheBoxesAndButtons) {
  Start(u8"五笔");
  std::vector<std::string> seen;
  OpenWubi({[&] {
    for (int i = 0; i < 5; ++i) {
      seen.push_back(Focus());
      desktop.PressKey(kVkTab);
      desktop.RunUntilIdle();
    }
  }});
  EXPECT_EQ(seen, (std::vector<std::string>{kWordBox, kCodeBox, kAddWordButton, kViewButton, kWordBox}));
}

// --- 拼音造词 --------------------------------------------------------------------------------

TEST_F(WordWindowTest, APinyinWordTypedWithTheBarGetsTheReadingsOfItsCharactersAndIsTypedAtOnce) {
  Start(u8"英文");
  AnswerOk();
  OpenPinyin({[&] {
                EXPECT_EQ(Caption(kModeLabel), Gbk(u8"拼音"));
                EXPECT_EQ(Focus(), kWordBox);
                Keys("zhongguo ");  // the first candidate of the spelling
                EXPECT_EQ(Box(kWordBox), Gbk(u8"中国"));
                EXPECT_EQ(Box(kCodeBox), "zhongguo");
                EXPECT_EQ(copy->program->globals.pinyin_code_history, (std::vector<std::string>{"zhong", "guo"}));
                Paste(kWordBox, Gbk(u8"中国人"));
                EXPECT_EQ(Box(kCodeBox), "zhongguoren");
                Keys("\b");
                EXPECT_EQ(Box(kCodeBox), "zhongguo");
                Paste(kWordBox, Gbk(u8"云帆"));
                Keys("\n\n");
              },
              [&] {
                EXPECT_EQ(Box(kWordBox), "");
                EXPECT_TRUE(copy->program->globals.pinyin_code_history.empty());
              }});
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{Gbk(u8"添加词语“云帆”成功！")});
  EXPECT_EQ(desktop.ReadProgramFile(kPinyinFile), "\r\nyunfan " + Gbk(u8"云帆") + "\r\n\r\n");
  EXPECT_NE(CandidatesOf("yunfan").find(Gbk(u8"云帆")), std::string::npos);
  EXPECT_EQ(copy->platform->GetProfileString(Gbk(u8"输入状态"), Gbk(u8"输入法"), "",
                                             desktop.ProgramFilePath(Gbk(u8"设置.ini"))),
            Gbk(u8"英文"));
}

TEST_F(WordWindowTest, ThePinyinWindowIsOwnedByTheBarAndRefusesBuiltInWordsWhenTheFileExisted) {
  Start(u8"拼音");
  desktop.WriteProgramFile(kPinyinFile, "\r\n");
  AnswerOk(1);
  OpenPinyin({[&] {
    desktop.LeftPress(bar, kProductLabel);  // the bar takes no mouse input meanwhile
    Paste(kWordBox, Gbk(u8"中国"));
    desktop.Click(window(), kAddWordButton);
  }});
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{Gbk(u8"词语“中国”已有！")});
  EXPECT_EQ(desktop.popups().size(), 1u);  // only the one that opened the window
}

}  // namespace
}  // namespace ime::testing
