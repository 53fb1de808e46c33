// The simulated desktop's files, its private-profile rewriting as Wine does it,
// and the speech log.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/sim/desktop.h"

namespace ime::sim {
namespace {

// Fixture of one simulated desktop and one process started on it; each test gets a fresh pair, so
// files written in one test never reach another.
class SimFiles : public ::testing::Test {
 protected:
  Desktop desktop_;
  // The reference points into desktop_, which is why desktop_ is declared first: members are
  // initialized in declaration order, and reversing them would bind process_ to a desktop not yet
  // built.
  SimPlatform& process_ = desktop_.NewProcess();
};

// The path the process builds by hand and the one the desktop builds must be the same string, and
// the write must land on the host under the UTF-8 spelling of the name inside program_directory().
TEST_F(SimFiles, ProgramDirectoryTakesGbkNamesAsUtf8FileNames) {
  std::string path = process_.ProgramDirectory() + "\\设置.ini";
  EXPECT_EQ(path, desktop_.ProgramFilePath("设置.ini"));
  // Paths inside the simulation are in Windows form, with backslashes only.
  EXPECT_EQ(path.find('/'), std::string::npos);
  ASSERT_TRUE(process_.WriteWholeFile(path, "abc"));
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(desktop_.program_directory()) / u8"设置.ini"));
  EXPECT_EQ(desktop_.ReadProgramFile("设置.ini"), "abc");
  // FileExists answers false for the program directory itself, so a directory never passes for a
  // file.
  EXPECT_FALSE(process_.FileExists(process_.ProgramDirectory()));  // a directory is no file
  std::string content;
  // A name that was never written reads as Missing, not Unreadable.
  EXPECT_EQ(process_.ReadWholeFile(desktop_.ProgramFilePath("无.txt"), content), FileRead::Missing);
}

// The switch models a file whose access list denies reading: it holds while
// the file is there, whatever the programs write into it.
TEST_F(SimFiles, AReadThatFailsOnAFileThatExistsIsUnreadableAndWritesStillGoThrough) {
  // The same path string serves the switch and every read and write, so the switch is keyed by the
  // process's view of the path.
  const std::string path = desktop_.ProgramFilePath("五笔造词.CK");
  desktop_.SetReadFails(path, true);
  std::string content = "as it was";
  // While nothing exists at the path, the switch gives Missing rather than Unreadable.
  EXPECT_EQ(process_.ReadWholeFile(path, content), FileRead::Missing);  // nothing there yet
  ASSERT_TRUE(process_.WriteWholeFile(path, "abc"));
  EXPECT_EQ(process_.ReadWholeFile(path, content), FileRead::Unreadable);
  ASSERT_TRUE(process_.ReplaceWholeFile(path, "abcd"));
  EXPECT_EQ(process_.ReadWholeFile(path, content), FileRead::Unreadable);
  // A refused read leaves the caller's buffer as it was, so the caller cannot mistake it for an
  // empty file.
  EXPECT_EQ(content, "as it was");
  EXPECT_EQ(desktop_.ReadProgramFile("五笔造词.CK"), "abcd");  // the test itself still reads it
  desktop_.SetReadFails(path, false);
  // Turning the switch off again gives the content of the last replace, so writes made while it
  // was on were kept.
  EXPECT_EQ(process_.ReadWholeFile(path, content), FileRead::Read);
  EXPECT_EQ(content, "abcd");
}

// The path splitting steps over double-byte characters: the name stays one file directly in the
// program directory, not a subdirectory plus a file.
TEST_F(SimFiles, TrailByte5CIsNoPathSeparator) {
  const std::string name = "\x95\x5C.txt";  // a double-byte character whose trail byte is "\"
  ASSERT_TRUE(process_.WriteWholeFile(desktop_.ProgramFilePath(name), "x"));
  EXPECT_TRUE(desktop_.ProgramFileExists(name));
  // The host path's parent being program_directory() shows the trail byte was not taken as a
  // separator.
  EXPECT_EQ(std::filesystem::path(desktop_.HostPath(desktop_.ProgramFilePath(name))).parent_path(),
            desktop_.program_directory());
}

// Writing one key rewrites the whole file: the empty line after k=v, the blank-only line and the
// final empty line all vanish, while sections and other keys keep their order.
TEST_F(SimFiles, ProfileRewriteDropsEmptyLinesAndKeepsAByteOrderMark) {
  desktop_.WriteProgramFile("a.ini", "[s]\r\nk=v\r\n\r\n  \r\n[t]\r\nx=1\r\n\r\n");
  ASSERT_TRUE(process_.WriteProfileString("s", "k", "w", desktop_.ProgramFilePath("a.ini")));
  EXPECT_EQ(desktop_.ReadProgramFile("a.ini"), "[s]\r\nk=w\r\n[t]\r\nx=1\r\n");

  // A UTF-8 byte order mark at the front is skipped on reading, so the value comes back as the
  // bare character.
  desktop_.WriteProgramFile("b.ini", "\xEF\xBB\xBF[s]\r\nk=\xE4\xB8\xAD\r\n");
  EXPECT_EQ(process_.GetProfileString("s", "k", "", desktop_.ProgramFilePath("b.ini")), "中");
  // A new key goes at the end of its section, and the mark stays at the front of the rewritten
  // file.
  ASSERT_TRUE(process_.WriteProfileString("s", "k2", "文", desktop_.ProgramFilePath("b.ini")));
  EXPECT_EQ(desktop_.ReadProgramFile("b.ini"), "\xEF\xBB\xBF[s]\r\nk=\xE4\xB8\xAD\r\nk2=\xE6\x96\x87\r\n");
}

// Each voice call adds one log entry, refused ones included: two selects, two rates, a volume and
// a speak make six.
TEST_F(SimFiles, SpeechLogRecordsEveryRequest) {
  desktop_.SetInstalledVoices({"Microsoft Sam", "Microsoft Simplified Chinese"});
  std::unique_ptr<Voice> voice = process_.CreateVoice();
  ASSERT_NE(voice, nullptr);
  EXPECT_TRUE(voice->SelectVoice("Microsoft Simplified Chinese"));
  EXPECT_FALSE(voice->SelectVoice("Microsoft Mary"));
  voice->SetRate(11);
  voice->SetRate(-3);
  voice->SetVolume(50);
  voice->Speak("五笔");
  const auto& log = desktop_.speech_log();
  ASSERT_EQ(log.size(), 6u);
  // The second entry is the select of a voice that is not installed.
  EXPECT_FALSE(log[1].accepted);
  // The rate of 11 is refused, while the later -3 is taken.
  EXPECT_FALSE(log[2].accepted);
  EXPECT_EQ(log[5].action, SpeechAction::Speak);
  EXPECT_EQ(log[5].text, "五笔");
  // The Speak entry carries the settings in force when it was made: the selected voice, the last
  // accepted rate and the volume.
  EXPECT_EQ(log[5].voice_name, "Microsoft Simplified Chinese");
  EXPECT_EQ(log[5].rate, -3);
  EXPECT_EQ(log[5].volume, 50);

  // With the engine switched off, CreateVoice returns null instead of a voice.
  desktop_.SetSpeechEngineAvailable(false);
  EXPECT_EQ(process_.CreateVoice(), nullptr);
}

}  // namespace
}  // namespace ime::sim
