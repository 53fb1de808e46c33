// Typing into the focused control of the foreground application in the output
// encoding ticked in 文字输出(&O), and the four items that move the tick.
#include <string>
#include <vector>

#include "engine/text_delivery.h"
#include "platform/sim/encoding.h"
#include "tests/behaviour/bar_fixture.h"
#include "tests/support/gbk.h"

namespace ime::testing {
namespace {

using Kind = sim::AppInput::Kind;

const char* const kItems[] = {kStandardOutputItem, kTraditionalOutputItem, kBig5OutputItem, kShiftJisOutputItem};

class TextDelivery : public BarTest {
 protected:
  // The user chooses an item of 主菜单 from the product label's pop-up.
  void Choose(const char* item) {
    desktop.ScriptMenuChoice(item);
    desktop.LeftPress(copy_.bar(), kProductLabel);
    desktop.RunUntilIdle();
  }

  std::vector<std::string> Ticked() {
    std::vector<std::string> ticked;
    for (const char* item : kItems) {
      if (desktop.window(copy_.bar()).menu_item(item).checked) ticked.push_back(item);
    }
    return ticked;
  }

  // Sends the text as the program does and lets the messages arrive; returns the
  // caller's variable afterwards.
  std::string Send(std::string text) {
    desktop.RunInProcess(*copy_.platform, [&] { SendTextToFocus(*copy_.program, text); });
    desktop.RunUntilIdle();
    return text;
  }

  Copy& copy_ = Launch();
  sim::Application& app_ = desktop.CreateApplication("记事本");
};

TEST_F(TextDelivery, EachItemTicksItselfAloneAndStandardIsTickedAtStart) {
  EXPECT_EQ(Ticked(), std::vector<std::string>{kStandardOutputItem});
  const std::vector<const char*> choices = {kShiftJisOutputItem, kBig5OutputItem, kBig5OutputItem,
                                            kTraditionalOutputItem, kStandardOutputItem, kStandardOutputItem};
  for (const char* item : choices) {
    SCOPED_TRACE(item);
    Choose(item);
    EXPECT_EQ(Ticked(), std::vector<std::string>{item});
  }
}

TEST_F(TextDelivery, TextGoesOutInTheTickedEncodingAndReplacesTheCallersText) {
  struct Case {
    const char* item;
    std::string text;
    std::string typed;
  };
  const Case cases[] = {
      {kStandardOutputItem, "\xD6\xD0", "\xD6\xD0"},      // 中
      {kTraditionalOutputItem, "\xD6\xD0", "\xD6\xD0"},   // 中 has no other form
      {kBig5OutputItem, "\xD6\xD0", "\xA4\xA4"},
      {kShiftJisOutputItem, "\xD6\xD0", "\x92\x86"},
      {kTraditionalOutputItem, "\xB9\xFA", "\x87\xF8"},   // 国 as 國
      {kBig5OutputItem, "\xA3\xBD", "\xA1\xD7"},          // ＝
      {kStandardOutputItem, "a1+. ", "a1+. "},
      {kTraditionalOutputItem, "a1+. ", "a1+. "},
      {kBig5OutputItem, "a1+. ", "a1+. "},
      {kShiftJisOutputItem, "a1+. ", "a1+. "},
      {kBig5OutputItem, "\xD5\xE2\xC3\xC7", "??"},        // 这们: no BIG5 form
      {kShiftJisOutputItem, "\xD5\xE2\xC3\xC7", "??"},    // nor a Shift-JIS one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.item << " " << sim::Readable(c.text));
    Choose(c.item);
    app_.ClearLog();
    EXPECT_EQ(Send(c.text), c.typed);
    EXPECT_EQ(app_.typed(), c.typed);
  }
}

TEST_F(TextDelivery, EachByteIsOneCharacterMessageWithLparamOneInOrder) {
  Send(Gbk(u8"中a"));
  EXPECT_EQ(app_.log(), (std::vector<sim::AppInput>{{Kind::Char, 0xD6, 1}, {Kind::Char, 0xD0, 1}, {Kind::Char, 'a', 1}}));
}

TEST_F(TextDelivery, TextGoesToWhicheverApplicationIsInFrontAndNoInputStaysAttached) {
  sim::Application& other = desktop.CreateApplication("写字板");
  Send("1");
  desktop.SetForeground(app_.window());
  Send("2");
  EXPECT_EQ(other.typed(), "1");
  EXPECT_EQ(app_.typed(), "2");
  const ThreadId own = sim::Desktop::ProcessThread(copy_.platform->id());
  EXPECT_FALSE(desktop.InputAttached(own, desktop.ThreadOf(app_.window())));
  EXPECT_FALSE(desktop.InputAttached(own, desktop.ThreadOf(other.window())));
}

TEST_F(TextDelivery, EmptyTextSendsNothingAndLeavesNoAttachment) {
  Send("");
  EXPECT_TRUE(app_.log().empty());
  EXPECT_FALSE(desktop.InputAttached(sim::Desktop::ProcessThread(copy_.platform->id()), desktop.ThreadOf(app_.window())));
}

// A Unicode window (most applications today) would join the bytes in the
// system's code page whatever encoding they are in: it gets the characters of
// the ticked encoding, one WM_CHAR per UTF-16 unit, while an ANSI window beside
// it still gets the bytes.
TEST_F(TextDelivery, AUnicodeWindowGetsTheCharactersOfTheTickedEncodingAndAnAnsiWindowTheBytes) {
  sim::Application& notepad = desktop.CreateUnicodeApplication("Notepad");
  struct Case {
    const char* item;
    std::string text;
    std::u16string characters;
    std::string bytes;
  };
  const Case cases[] = {
      {kStandardOutputItem, "\xD6\xD0", u"中", "\xD6\xD0"},
      {kStandardOutputItem, "\xB9\xA4", u"工", "\xB9\xA4"},
      {kTraditionalOutputItem, "\xB9\xFA", u"國", "\x87\xF8"},
      {kBig5OutputItem, "\xB9\xA4", u"工", "\xA4\x75"},
      {kShiftJisOutputItem, "\xB9\xA4", u"工", "\x8D\x48"},
      {kBig5OutputItem, "\xA3\xBD", u"＝", "\xA1\xD7"},
      {kShiftJisOutputItem, "\xD6\xD0" "a1", u"中a1", "\x92\x86" "a1"},
      {kBig5OutputItem, "\xD5\xE2", u"?", "?"},  // 这: no BIG5 form
      {kStandardOutputItem, "a\xD6", u"a", "a\xD6"},  // a lead byte alone at the end
      {kStandardOutputItem, "", u"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.item << " " << sim::Readable(c.text));
    Choose(c.item);
    desktop.SetForeground(notepad.window());
    notepad.ClearLog();
    Send(c.text);
    EXPECT_EQ(notepad.unicode_typed(), c.characters);
    std::vector<sim::AppInput> messages;
    for (char16_t unit : c.characters) messages.push_back({Kind::Char, unit, 1});
    EXPECT_EQ(notepad.log(), messages);

    desktop.SetForeground(app_.window());
    app_.ClearLog();
    Send(c.text);
    EXPECT_EQ(app_.typed(), c.bytes);
  }
}

TEST_F(TextDelivery, OwnWindowInFrontGetsTheTextInItsFocusedEditBox) {
  WindowDesign design;
  design.name = "词窗";
  design.caption = design.name;
  design.place = Rect{10, 10, 200, 80};
  ControlDesign box;
  box.name = "词语框";
  box.kind = ControlKind::Edit;
  box.place = Rect{5, 5, 150, 20};
  design.controls.push_back(box);
  desktop.RunInProcess(*copy_.platform, [&] { copy_.platform->CreateDesignedWindow(design, nullptr); });
  ASSERT_EQ(desktop.foreground(), desktop.FindWindow("词窗"));

  Send(Gbk(u8"中国"));
  EXPECT_EQ(desktop.window(desktop.foreground()).control("词语框").caption, Gbk(u8"中国"));
  EXPECT_TRUE(app_.log().empty());
}

// Refuses one post, as Windows does when the target's queue is full at that
// moment, and takes the posts after it, as when the target has taken some of
// its messages meanwhile.
class RefusesOnePost final : public sim::SimPlatform {
 public:
  using SimPlatform::SimPlatform;
  bool PostMessageA(WindowHandle window, unsigned message, std::uintptr_t wparam, std::intptr_t lparam) override {
    return Takes() && SimPlatform::PostMessageA(window, message, wparam, lparam);
  }
  bool PostMessageW(WindowHandle window, unsigned message, std::uintptr_t wparam, std::intptr_t lparam) override {
    return Takes() && SimPlatform::PostMessageW(window, message, wparam, lparam);
  }
  int refused = 0;  // which post is refused, from 1; 0 none
  int posts = 0;

 private:
  bool Takes() { return ++posts != refused; }
};

// Nothing after a refused character is posted: it would land before the one
// refused, and a trail byte would pair with the wrong lead. What went out is
// the text's start, and the result counts it.
TEST_F(BarTest, APostTheSystemRefusesEndsTheTextAndOnlyWhatWentOutIsCounted) {
  RefusesOnePost& platform = desktop.NewProcessAs<RefusesOnePost>();
  Program program(platform);
  ASSERT_TRUE(desktop.RunInProcess(platform, [&] { LaunchProgram(program); }));
  sim::Application& ansi = desktop.CreateApplication("记事本");
  sim::Application& unicode = desktop.CreateUnicodeApplication("Notepad");
  const std::string text = Gbk(u8"中a文b");  // D6 D0 61 CE C4 62
  struct Case {
    bool unicode;
    int refused;
    std::size_t posted;         // bytes of the text
    std::string typed;          // to the ANSI window
    std::u16string characters;  // to the Unicode window
  };
  const Case cases[] = {
      {false, 1, 0, "", u""},
      {false, 2, 1, "\xD6", u""},
      {false, 3, 2, "\xD6\xD0", u""},
      {false, 5, 4, "\xD6\xD0" "a\xCE", u""},
      {false, 0, 6, text, u""},
      {true, 1, 0, "", u""},
      {true, 2, 2, "", u"中"},
      {true, 4, 5, "", u"中a文"},
      {true, 0, 6, "", u"中a文b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.unicode ? "Unicode" : "ANSI") << " window, post " << c.refused
                                      << " refused");
    sim::Application& target = c.unicode ? unicode : ansi;
    desktop.SetForeground(target.window());
    target.ClearLog();
    platform.refused = c.refused;
    platform.posts = 0;
    std::string copy = text;
    std::size_t posted = 0;
    ASSERT_TRUE(desktop.RunInProcess(platform, [&] { posted = SendTextToFocus(program, copy); }));
    desktop.RunUntilIdle();
    EXPECT_EQ(posted, c.posted);
    EXPECT_EQ(target.typed(), c.typed);
    EXPECT_EQ(target.unicode_typed(), c.characters);
  }
}

TEST_F(BarTest, WithNoWindowInFrontTheBytesAreLost) {
  Copy& copy = Launch();
  ASSERT_EQ(desktop.foreground(), 0u);
  std::string text = "a";
  EXPECT_TRUE(desktop.RunInProcess(*copy.platform, [&] { SendTextToFocus(*copy.program, text); }));
  EXPECT_FALSE(desktop.HasPendingMessages());
}

}  // namespace
}  // namespace ime::testing
