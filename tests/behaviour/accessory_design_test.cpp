// The accessory windows' designs: each control's kind, parent, place, caption
// and font, the sliders' range and steps, and the texts given word for word.
// Expected texts are made from UTF-8 at run time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accessories/accessory_designs.h"
#include "accessories/feedback.h"
#include "tests/support/gbk.h"

namespace ime::testing {
namespace {

// One expected control, checked against the design's control at the same index, so the order of
// the rows is part of the check. An empty parent means the window itself. An empty face with
// height 0 means the control has no font of its own.
struct Row {
  const char8_t* name;
  ControlKind kind;
  const char8_t* parent;
  Rect place;
  const char8_t* caption;  // nullptr: a long text checked on its own
  const char8_t* face;
  int pixel_height;
  std::uint32_t text;
};

constexpr auto kButton = ControlKind::Button;
// Used for text colours that the design leaves unset.
constexpr std::uint32_t kNone = kNoColour;
constexpr std::uint32_t kBlue = 0x00FF0000;

// Checks the window's name, style, size and background first, then each control against its row.
// Failures are traced by window name and then by row index.
void ExpectDesign(const WindowDesign& design, const std::u8string& name, int width, int height,
                  WindowStyle style, std::uint32_t back, const std::vector<Row>& rows) {
  // The UTF-8 bytes are copied into a std::string so that gtest can print the window name in
  // failure messages.
  SCOPED_TRACE(std::string(name.begin(), name.end()));
  EXPECT_EQ(design.name, Gbk(name));
  EXPECT_EQ(design.style, style);
  EXPECT_EQ(design.place.width, width);
  EXPECT_EQ(design.place.height, height);
  EXPECT_EQ(design.back_colour, back);
  // ASSERT rather than EXPECT: with unequal counts the loop below would index past the shorter
  // list.
  ASSERT_EQ(design.controls.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    const ControlDesign& c = design.controls[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(c.name, Gbk(row.name));
    EXPECT_EQ(c.kind, row.kind);
    EXPECT_EQ(c.parent, Gbk(row.parent));
    EXPECT_EQ(c.place, row.place);
    // A null caption skips this comparison; the caller compares that caption separately
    // afterwards.
    if (row.caption != nullptr) {
      EXPECT_EQ(c.caption, Gbk(row.caption));
    }
    EXPECT_EQ(c.font.face, Gbk(row.face));
    EXPECT_EQ(c.font.pixel_height, row.pixel_height);
    // No control in these windows may be bold.
    EXPECT_FALSE(c.font.bold);
    EXPECT_EQ(c.text_colour, row.text);
    // Every slider, in any design passed here, must have range 1 to 20, page step 5, line step 1
    // and start at 10.
    if (c.kind == ControlKind::Slider) {
      EXPECT_EQ(c.slider.minimum, 1);
      EXPECT_EQ(c.slider.maximum, 20);
      EXPECT_EQ(c.slider.page_step, 5);
      EXPECT_EQ(c.slider.line_step, 1);
      EXPECT_EQ(c.slider.position, 10);
    }
  }
}

TEST(AccessoryDesign, VoiceSettingsWindow) {
  const WindowDesign& d = VoiceSettingsDesign();
  // The two sliders and their labels are children of 分组框2, and the long text label and 确定按钮 are
  // children of 分组框1.
  ExpectDesign(d, u8"语音设置", 503, 372, WindowStyle::Dialog, 0x00ECECEC,
               {{u8"分组框1", ControlKind::GroupBox, u8"", {15, 16, 466, 184}, u8"语音包安装", u8"", 0, kNone},
                {u8"标签1", ControlKind::Label, u8"分组框1", {28, 16, 425, 152}, nullptr, u8"宋体", 16, kBlue},
                {u8"确定按钮", kButton, u8"分组框1", {394, 154, 56, 20}, u8"安装", u8"", 0, kNone},
                {u8"分组框2", ControlKind::GroupBox, u8"", {14, 207, 466, 81}, u8"语音徽墨", u8"", 0, kNone},
                {u8"标签2", ControlKind::Label, u8"分组框2", {101, 17, 48, 16}, u8"速度", u8"", 0, kNone},
                {u8"标签3", ControlKind::Label, u8"分组框2", {326, 17, 48, 16}, u8"音量", u8"", 0, kNone},
                {u8"滑块条1", ControlKind::Slider, u8"分组框2", {13, 41, 208, 24}, u8"", u8"", 0, kNone},
                {u8"滑块条2", ControlKind::Slider, u8"分组框2", {238, 41, 208, 24}, u8"", u8"", 0, kNone},
                {u8"按钮2", kButton, u8"", {382, 296, 96, 24}, u8"退出设置", u8"", 0, kNone}});
  // Compared word for word, including the full-width spaces at the start, the \r\n break and the
  // four ASCII blanks that follow it.
  EXPECT_EQ(d.controls[1].caption,
            Gbk(u8"　　要想使本软件运行时输入文字能够发音必须安装微软的语音包。 如果您已经安装了中文语音包，"
                u8"点击输入方式标签，当显示为“拼音”或“五笔”时，输入文字就能发出中文读音，当显示为“英文”时就能，"
                u8"输入一个单词并按下空格键后即发出单词读音。如果未安装中文语音包，不能读出汉字的读音，但在英文状态下"
                u8"输入单词按下空格键时能读出英文单词的读音。\r\n    如果没有安装中文语音包，点击“安装“安装中文语音包。"));
}

TEST(AccessoryDesign, FeedbackWindowAndItsContactsThatReachNoOne) {
  const WindowDesign& d = FeedbackDesign();
  ExpectDesign(d, u8"给我建议", 460, 250, WindowStyle::Dialog, 0x00ECECEC,
               {{u8"标签1", ControlKind::Label, u8"", {15, 20, 424, 121}, nullptr, u8"宋体", 19, kBlue},
                {u8"按钮1", kButton, u8"", {75, 166, 60, 20}, u8"短信", u8"", 0, kNone},
                {u8"按钮2", kButton, u8"", {157, 166, 60, 20}, u8"QQ", u8"", 0, kNone},
                {u8"按钮3", kButton, u8"", {239, 166, 60, 20}, u8"主页", u8"", 0, kNone},
                {u8"按钮4", kButton, u8"", {323, 166, 60, 20}, u8"邮箱", u8"", 0, kNone}});
  // Three lines, each indented by four blanks, the four ways in the buttons' order.
  const std::string text = d.controls[0].caption;
  // Splits the caption at each "\r\n", with the last piece running to the end. For example,
  // "a\r\nb\r\nc" gives three lines. A trailing \r\n would add an empty fourth line and fail the
  // count.
  std::vector<std::string> lines;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 2;
  }
  ASSERT_EQ(lines.size(), 3u);
  // Over the first five characters, find_first_not_of(' ') is 4 only when exactly four blanks are
  // followed by a non-blank. "    X" gives 4, while "   XY" gives 3.
  for (const std::string& line : lines) EXPECT_EQ(line.substr(0, 5).find_first_not_of(' '), 4u) << line;
  const std::size_t sms = lines[1].find(Gbk(u8"短信")), qq = lines[1].find("QQ"),
                    page = lines[1].find(Gbk(u8"主页")), mail = lines[1].find(Gbk(u8"邮件"));
  // npos is the largest size_t, so if any of the first three is missing the chain of < fails. The
  // last one is checked against npos explicitly.
  EXPECT_TRUE(sms < qq && qq < page && page < mail && mail != std::string::npos) << lines[1];
  // The reserved example domains; numbers that no telephone or account has.
  EXPECT_EQ(std::string(feedback_page_address).find("https://example.com/"), 0u);
  // Compares everything from the '@' onwards, so only the domain part is fixed.
  EXPECT_EQ(std::string(feedback_mail_address).substr(std::string(feedback_mail_address).find('@')),
            "@example.org");
  // npos means every character is '0'.
  EXPECT_EQ(std::string(feedback_sms_number).find_first_not_of('0'), std::string::npos);
  EXPECT_EQ(std::string(feedback_im_number)[0], '0');
}

// The rows follow creation order, not the numbers in the button names: 按钮12 (Enter) is fourth, and
// 按钮9, 按钮8 and 按钮7 carry 1, 2 and 3. The digit and arrow buttons use 黑体 at 24 pixels; the Enter
// button has no font of its own.
TEST(AccessoryDesign, KeypadWindowNeverActivates) {
  const std::u8string black = u8"黑体";
  ExpectDesign(KeypadDesign(), u8"数字鼠标键盘", 285, 261, WindowStyle::NoActivate, kNoColour,
               {{u8"按钮1", kButton, u8"", {16, 16, 40, 40}, u8"7", black.c_str(), 24, kNone},
                {u8"按钮2", kButton, u8"", {68, 16, 40, 40}, u8"8", black.c_str(), 24, kNone},
                {u8"按钮3", kButton, u8"", {120, 16, 40, 40}, u8"9", black.c_str(), 24, kNone},
                {u8"按钮12", kButton, u8"", {168, 16, 96, 96}, u8"回车↙", u8"", 0, kNone},
                {u8"按钮4", kButton, u8"", {16, 72, 40, 40}, u8"4", black.c_str(), 24, kNone},
                {u8"按钮5", kButton, u8"", {68, 72, 40, 40}, u8"5", black.c_str(), 24, kNone},
                {u8"按钮6", kButton, u8"", {120, 72, 40, 40}, u8"6", black.c_str(), 24, kNone},
                {u8"按钮9", kButton, u8"", {16, 128, 40, 40}, u8"1", black.c_str(), 24, kNone},
                {u8"按钮8", kButton, u8"", {68, 128, 40, 40}, u8"2", black.c_str(), 24, kNone},
                {u8"按钮7", kButton, u8"", {120, 128, 40, 40}, u8"3", black.c_str(), 24, kNone},
                {u8"按钮16", kButton, u8"", {173, 128, 40, 40}, u8"←", black.c_str(), 24, kNone},
                {u8"按钮15", kButton, u8"", {225, 128, 40, 40}, u8"→", black.c_str(), 24, kNone},
                {u8"按钮10", kButton, u8"", {16, 180, 88, 40}, u8"0", black.c_str(), 24, kNone},
                {u8"按钮11", kButton, u8"", {120, 180, 40, 40}, u8".", black.c_str(), 24, kNone},
                {u8"按钮14", kButton, u8"", {173, 180, 40, 40}, u8"↑", black.c_str(), 24, kNone},
                {u8"按钮13", kButton, u8"", {225, 180, 40, 40}, u8"↓", black.c_str(), 24, kNone}});
}

}  // namespace
}  // namespace ime::testing
