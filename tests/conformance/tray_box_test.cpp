// The notification-area icon, message boxes and the choice of a voice, the
// same on every backend.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>

#include "tests/conformance/test_windows.h"

namespace ime::conformance {
namespace {

// Mouse message values passed to TrayIconAction. The test expects the TrayIcon event's arg to
// equal the value sent.
constexpr int kWmLButtonDblClk = 0x0203;
constexpr int kWmRButtonUp = 0x0205;

TEST_F(WindowContract, TheTrayIconIsSetReplacedReportsMouseActionsAndIsRemoved) {
  const WindowHandle bar = Create(TestBar(picture_));
  EXPECT_FALSE(host_->HasTrayIcon(bar));
  platform().SetTrayIcon(bar, IcoFile({32, 16}), "Sorvane");
  // The second call must replace the first icon, and the icon must still be present afterwards.
  platform().SetTrayIcon(bar, IcoFile({16}), "Sorvane 2");
  EXPECT_TRUE(host_->HasTrayIcon(bar));
  for (int action : {kWmLButtonDblClk, kWmRButtonUp}) {
    // Cleared before each action, so Count and back() see only the event for this action.
    events_.clear();
    host_->TrayIconAction(bar, action);
    host_->Pump();
    ASSERT_EQ(Count(EventKind::TrayIcon), 1);
    EXPECT_EQ(events_.back().arg, action);
  }
  platform().RemoveTrayIcon(bar);
  EXPECT_FALSE(host_->HasTrayIcon(bar));
}

TEST_F(WindowContract, AMessageBoxShowsItsTextsAndReturnsTheButtonPressed) {
  const WindowHandle bar = Create(TestBar(picture_));
  struct Case {
    unsigned style;
    int answer;
  };
  for (const Case& c : {Case{kMbOk, kIdOk}, Case{kMbYesNo, kIdYes}, Case{kMbYesNo | kMbIconQuestion, kIdNo}}) {
    // Each case scripts the answer first, then expects MessageBox to return it and BoxesSeen to
    // record this box's title and text.
    host_->ScriptMessageBoxAnswer(c.answer);
    EXPECT_EQ(platform().MessageBox(bar, "要保存吗?", "五笔输入法", c.style), c.answer) << c.style;
    ASSERT_FALSE(host_->BoxesSeen().empty());
    EXPECT_EQ(host_->BoxesSeen().back().title, "五笔输入法");
    EXPECT_EQ(host_->BoxesSeen().back().text, "要保存吗?");
  }
}

TEST_F(WindowContract, AMessageBoxHandlesTheWaitingMessagesOfItsProgram) {
  const WindowHandle bar = Create(TestBar(picture_));
  // The close request is queued before the box opens. The box's own message loop must dispatch it,
  // so the CloseRequest is counted by the time MessageBox returns.
  host_->RequestClose(bar);
  host_->ScriptMessageBoxAnswer(kIdOk);
  platform().MessageBox(bar, "好", "题", kMbOk);
  EXPECT_EQ(Count(EventKind::CloseRequest), 1);
}

// SAPI matches a voice token's name without regard to case; the voice object
// takes the installed voice whichever case the program writes.
TEST(VoiceContract, AnInstalledVoiceIsSelectedByItsNameInAnyCaseAndNoOtherIs) {
  std::unique_ptr<Host> host = MakeHost();
  const std::string installed = host->InstalledVoice();
  std::unique_ptr<Voice> voice = host->platform().CreateVoice();
  // Skipped when no voice is installed or the platform gives no voice object.
  if (installed.empty() || voice == nullptr) GTEST_SKIP() << "no speech engine here";
  std::string upper = installed, lower = installed;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const std::string& name : {installed, upper, lower}) EXPECT_TRUE(voice->SelectVoice(name)) << name;
  // A name with " 2" appended, an unknown name and an empty name must each fail to select a voice.
  for (const std::string& name : {installed + " 2", std::string("No Such Voice"), std::string()}) {
    EXPECT_FALSE(voice->SelectVoice(name)) << name;
  }
}

TEST(VoiceContract, ALanguageThatNoVoiceListsSelectsNothing) {
  std::unique_ptr<Host> host = MakeHost();
  std::unique_ptr<Voice> voice = host->platform().CreateVoice();
  if (host->InstalledVoice().empty() || voice == nullptr) GTEST_SKIP() << "no speech engine here";
  // None of these language strings may select a voice; each failure message names the string that
  // did.
  for (const char* language : {"7F", "", "zz", "804x"}) EXPECT_FALSE(voice->SelectVoiceOfLanguage(language)) << language;
}

}  // namespace
}  // namespace ime::conformance
