// The feedback window 给我建议 and the numeric keypad 数字鼠标键盘.
#include <string_view>

#include "tests/behaviour/accessory_fixture.h"

namespace ime::testing {
namespace {

using FeedbackTest = AccessoryTest;
using KeypadTest = AccessoryTest;

// Opens the window once per button. The counts taken before each round mean the checks see only
// what that one click added.
TEST_F(FeedbackTest, EachButtonGivesItsContactThenTheWindowCloses) {
  struct Case {
    std::u8string button;
    std::u8string message;  // "" when the button opens the page
  };
  const Case cases[] = {
      {u8"按钮1", u8"我的短信联系电话：00000000000"},
      {u8"按钮2", u8"我的QQ：00000000"},
      {u8"按钮3", u8""},
      {u8"按钮4", u8"我的电子邮箱：feedback@example.org"},
  };
  Start(u8"");
  for (const Case& c : cases) {
    const std::size_t boxes = desktop.message_boxes().size();
    const std::size_t pages = desktop.web_pages_opened().size();
    WindowHandle window = 0;
    // The answer is scripted before opening, so the box a button shows closes with OK. The page
    // button shows no box and gets no answer.
    if (!c.message.empty()) desktop.ScriptMessageBoxAnswer(kIdOk);
    // window is captured by reference, so the handle found inside the step is still there for the
    // checks after Open returns.
    Open(u8"给我建议", {[&] {
           window = Window(u8"给我建议");
           desktop.Click(window, Gbk(c.button));
         }});
    // The click alone closes the window, with no further step.
    EXPECT_FALSE(desktop.IsWindow(window));
    if (c.message.empty()) {
      EXPECT_EQ(desktop.message_boxes().size(), boxes);
      ASSERT_EQ(desktop.web_pages_opened().size(), pages + 1);
      EXPECT_EQ(desktop.web_pages_opened().back(), "https://example.com/sorvane/feedback");
    } else {
      EXPECT_EQ(desktop.web_pages_opened().size(), pages);
      ASSERT_EQ(desktop.message_boxes().size(), boxes + 1);
      const sim::MessageBoxRecord& box = desktop.message_boxes().back();
      EXPECT_EQ(box.text, Gbk(c.message));
      EXPECT_EQ(box.title, "");  // the default title
      EXPECT_EQ(box.style, kMbOk);
      EXPECT_EQ(box.owner, window);  // the window closes only after the box
    }
  }
}

TEST_F(FeedbackTest, TheKeyboardReachesTheButtonsAndTheCloseButtonShowsNothing) {
  Start(u8"");
  desktop.ScriptMessageBoxAnswer(kIdOk);
  // Each key is its own step, so the window's loop handles Tab before Enter arrives.
  Open(u8"给我建议", {[&] { Keys({kVkTab}); }, [&] { Keys({kVkReturn}); }});  // 按钮1 to 按钮2
  ASSERT_EQ(desktop.message_boxes().size(), 1u);
  EXPECT_EQ(desktop.message_boxes()[0].text, Gbk(u8"我的QQ：00000000"));

  // Closing through the window's close request shows no box and opens no page, and the window can
  // no longer be found by name.
  Open(u8"给我建议", {[&] { desktop.RequestClose(Window(u8"给我建议")); }});
  EXPECT_EQ(desktop.message_boxes().size(), 1u);
  EXPECT_TRUE(desktop.web_pages_opened().empty());
  EXPECT_EQ(Window(u8"给我建议"), 0u);
}

// Clicked in kOrder, the buttons give "7894561230." and then Enter's "\r". The arrows add key
// presses but no characters.
TEST_F(KeypadTest, TheButtonsTypeIntoTheApplicationTheUserWasIn) {
  Start(u8"");
  sim::Application& editor = desktop.CreateApplication("editor");
  WindowHandle keypad = 0;
  std::vector<WindowHandle> foreground;
  constexpr std::string_view kOrder[] = {"按钮1", "按钮2", "按钮3", "按钮4", "按钮5", "按钮6", "按钮9", "按钮8",
                                         "按钮7", "按钮10", "按钮11", "按钮12", "按钮16", "按钮15", "按钮14", "按钮13"};
  Open(u8"鼠标数字", {
      [&] {
        keypad = Window(u8"数字鼠标键盘");
        // The foreground is taken before the clicks and again in the second step. Both must be the
        // editor, so clicking the keypad never takes the focus from it.
        foreground.push_back(desktop.foreground());
        for (std::string_view button : kOrder) desktop.Click(keypad, button);
      },
      [&] {
        foreground.push_back(desktop.foreground());
        desktop.RequestClose(keypad);
      },
  });
  EXPECT_EQ(editor.typed(), "7894561230.\r");  // Enter gives its character as a real key does
  // The digits and the point arrive only as characters. Enter and the arrows arrive as key
  // presses.
  EXPECT_EQ(editor.key_downs(), (std::vector<unsigned>{kVkReturn, kVkLeft, kVkRight, kVkUp, kVkDown}));
  EXPECT_EQ(foreground, (std::vector<WindowHandle>{editor.window(), editor.window()}));
  EXPECT_FALSE(desktop.IsWindow(keypad));
}

// Each key press must carry its scan code and extended flag: Enter is not extended, and all four
// arrows are.
TEST_F(KeypadTest, EnterAndTheArrowsArePressedWithTheirScanCodesAsThePhonesKeyCommandsAre) {
  Start(u8"");
  sim::Application& editor = desktop.CreateApplication("editor");
  const struct {
    std::string_view button;
    unsigned key, scan_code;
    bool extended;
  } keys[] = {{"按钮12", kVkReturn, 0x1C, false},
              {"按钮16", kVkLeft, 0x4B, true},
              {"按钮15", kVkRight, 0x4D, true},
              {"按钮14", kVkUp, 0x48, true},
              {"按钮13", kVkDown, 0x50, true}};
  std::vector<sim::AppInput> pressed;
  Open(u8"鼠标数字", {[&] {
         const WindowHandle keypad = Window(u8"数字鼠标键盘");
         for (const auto& k : keys) desktop.Click(keypad, k.button);
         desktop.RequestClose(keypad);
       }});
  // Keeps only the KeyDown entries of the editor's log, dropping the character entries.
  for (const sim::AppInput& input : editor.log()) {
    if (input.kind == sim::AppInput::Kind::KeyDown) pressed.push_back(input);
  }
  std::vector<sim::AppInput> expected;
  for (const auto& k : keys) {
    expected.push_back({sim::AppInput::Kind::KeyDown, k.key, sim::KeyData(k.scan_code, k.extended)});
  }
  EXPECT_EQ(pressed, expected);
}

}  // namespace
}  // namespace ime::testing
