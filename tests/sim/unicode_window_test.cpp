// Unicode and ANSI windows of other applications: what each makes of the
// character messages of PostMessageA and PostMessageW.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim/desktop.h"

namespace ime::sim {
namespace {

using Kind = AppInput::Kind;

class SimUnicodeWindow : public ::testing::Test {
 protected:
  void PostBytes(WindowHandle window, const std::string& bytes) {
    for (unsigned char byte : bytes) ASSERT_TRUE(process_.PostMessageA(window, kWmChar, byte, 1));
  }
  void PostUnits(WindowHandle window, const std::u16string& units) {
    for (char16_t unit : units) ASSERT_TRUE(process_.PostMessageW(window, kWmChar, unit, 1));
  }

  Desktop desktop_;
  SimPlatform& process_ = desktop_.NewProcess();
  Application& ansi_ = desktop_.CreateApplication("记事本");
  Application& unicode_ = desktop_.CreateUnicodeApplication("Notepad");
};

TEST_F(SimUnicodeWindow, OnlyAUnicodeApplicationsWindowIsAUnicodeWindow) {
  EXPECT_TRUE(process_.IsWindowUnicode(unicode_.window()));
  EXPECT_FALSE(process_.IsWindowUnicode(ansi_.window()));
  WindowDesign design;
  design.name = "条";
  design.style = WindowStyle::Bar;
  EXPECT_FALSE(process_.IsWindowUnicode(process_.CreateDesignedWindow(design, nullptr)));  // made with the A functions
  EXPECT_FALSE(process_.IsWindowUnicode(0));
}

// PostMessageA's bytes are joined in the system's code page (936): GBK bytes
// give the character, BIG5 and Shift-JIS bytes a wrong one.
TEST_F(SimUnicodeWindow, AUnicodeWindowJoinsTheBytesOfPostMessageAAsGbk) {
  PostBytes(unicode_.window(), "\xD6\xD0" "a\xB9");
  desktop_.RunUntilIdle();
  EXPECT_EQ(unicode_.unicode_typed(), u"中a");  // the last lead byte waits
  EXPECT_EQ(unicode_.log(), (std::vector<AppInput>{{Kind::Char, 0x4E2D, 1}, {Kind::Char, 'a', 1}}));
  PostBytes(unicode_.window(), "\xA4");
  PostBytes(unicode_.window(), "\x92\x86");  // 中 in Shift-JIS
  desktop_.RunUntilIdle();
  EXPECT_EQ(unicode_.unicode_typed(), u"中a工拞");  // B9 joins A4; 92 86 reads as 拞, not 中
  EXPECT_TRUE(unicode_.typed().empty());
}

TEST_F(SimUnicodeWindow, PostMessageWGivesAUnicodeWindowTheUnitAndAnAnsiWindowItsGbkBytes) {
  PostUnits(unicode_.window(), u"中a");
  PostUnits(ansi_.window(), u"中a工");
  desktop_.RunUntilIdle();
  EXPECT_EQ(unicode_.unicode_typed(), u"中a");
  EXPECT_EQ(ansi_.typed(), "\xD6\xD0" "a\xB9\xA4");
  EXPECT_EQ(ansi_.log().front(), (AppInput{Kind::Char, 0xD6, 1}));
  EXPECT_EQ(ansi_.log().size(), 5u);
}

}  // namespace
}  // namespace ime::sim
