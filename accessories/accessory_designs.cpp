/*
 * Builds the designs of the three accessory windows as WindowDesign values that hold lists of
 * ControlDesign entries. Each public accessor builds its design once and returns the same object
 * from then on. Control and Window fill the fields every design needs; Slider and the Make
 * functions set the rest afterwards. In the voice settings design, a control that lives inside a
 * group box names that box as its parent.
 */
#include "accessories/accessory_designs.h"

#include "accessories/feedback.h"

namespace ime {
namespace {

constexpr std::uint32_t kLightGrey = 0x00ECECEC;
constexpr std::uint32_t kBlue = 0x00FF0000;

// Sets only the name, kind, parent, place and caption. Font, text colour and slider settings keep
// the ControlDesign defaults unless the caller overwrites them on the returned copy. An empty
// parent puts the control straight on the window.
ControlDesign Control(const char* name, ControlKind kind, Rect place, const char* caption = "",
                      const char* parent = "") {
  ControlDesign c;
  c.name = name;
  c.kind = kind;
  c.parent = parent;
  c.place = place;
  c.caption = caption;
  return c;
}

// A window placed near the middle of a 1024 x 768 screen.
WindowDesign Window(const char* name, WindowStyle style, int width, int height) {
  WindowDesign d;
  d.name = name;
  d.caption = name;
  d.style = style;
  // Integer halves, for example 503 x 372 gives x = (1024 - 503) / 2 = 260 and y = (768 - 372) / 2
  // = 198. A window wider or taller than the screen gets a negative coordinate.
  d.place = Rect{(1024 - width) / 2, (768 - height) / 2, width, height};
  return d;
}

ControlDesign Slider(const char* name, Rect place) {
  // Every slider is placed in kVoiceGroup, so the two slider places count within that group box.
  ControlDesign c = Control(name, ControlKind::Slider, place, "", kVoiceGroup);
  // Both sliders share these same settings, so the rate and volume sliders have identical ranges
  // and steps.
  c.slider = SliderDesign{1, 20, 5, 1, 10};
  return c;
}

WindowDesign MakeVoiceSettingsDesign() {
  WindowDesign d = Window(kVoiceSettingsWindow, WindowStyle::Dialog, 503, 372);
  d.back_colour = kLightGrey;
  d.controls.push_back(Control(kPackageGroup, ControlKind::GroupBox, {15, 16, 466, 184}, "语音包安装"));
  ControlDesign instruction =
      Control(kInstructionLabel, ControlKind::Label, {28, 16, 425, 152}, kVoiceInstructionText, kPackageGroup);
  // Control takes no font or colour, so the label is built first and then changed before it is
  // pushed.
  instruction.font = Font{"宋体", 16, false};
  instruction.text_colour = kBlue;
  d.controls.push_back(instruction);
  d.controls.push_back(Control(kInstallButton, ControlKind::Button, {394, 154, 56, 20}, "安装", kPackageGroup));
  // The second group box comes after all controls of the first, so the controls of each group
  // follow their parent in the list.
  d.controls.push_back(Control(kVoiceGroup, ControlKind::GroupBox, {14, 207, 466, 81}, "语音徽墨"));
  d.controls.push_back(Control(kRateTitleLabel, ControlKind::Label, {101, 17, 48, 16}, "速度", kVoiceGroup));
  d.controls.push_back(Control(kVolumeTitleLabel, ControlKind::Label, {326, 17, 48, 16}, "音量", kVoiceGroup));
  d.controls.push_back(Slider(kRateSlider, {13, 41, 208, 24}));
  d.controls.push_back(Slider(kVolumeSlider, {238, 41, 208, 24}));
  d.controls.push_back(Control(kExitSettingsButton, ControlKind::Button, {382, 296, 96, 24}, "退出设置"));
  return d;
}

WindowDesign MakeFeedbackDesign() {
  WindowDesign d = Window(kFeedbackWindow, WindowStyle::Dialog, 460, 250);
  d.back_colour = kLightGrey;
  ControlDesign text = Control(kFeedbackLabel, ControlKind::Label, {15, 20, 424, 121}, kFeedbackText);
  text.font = Font{"宋体", 19, false};
  text.text_colour = kBlue;
  d.controls.push_back(text);
  d.controls.push_back(Control(kSmsButton, ControlKind::Button, {75, 166, 60, 20}, "短信"));
  d.controls.push_back(Control(kImButton, ControlKind::Button, {157, 166, 60, 20}, "QQ"));
  d.controls.push_back(Control(kHomepageButton, ControlKind::Button, {239, 166, 60, 20}, "主页"));
  d.controls.push_back(Control(kMailButton, ControlKind::Button, {323, 166, 60, 20}, "邮箱"));
  return d;
}

WindowDesign MakeKeypadDesign() {
  // Only the keypad uses NoActivate and keeps the default back colour; the other two windows are
  // light grey dialogs.
  WindowDesign d = Window(kKeypadWindow, WindowStyle::NoActivate, 285, 261);
  struct Key {
    const char* name;
    const char* caption;
    Rect place;
  };
  // Design names do not follow the captions, for example 按钮9 shows "1" and 按钮7 shows "3". The
  // keypad handlers use the names to pick the keys and the captions as the typed text, so both
  // columns must change together.
  constexpr Key kKeys[] = {
      {"按钮1", "7", {16, 16, 40, 40}},      {"按钮2", "8", {68, 16, 40, 40}},
      {"按钮3", "9", {120, 16, 40, 40}},     {"按钮12", "回车↙", {168, 16, 96, 96}},
      {"按钮4", "4", {16, 72, 40, 40}},      {"按钮5", "5", {68, 72, 40, 40}},
      {"按钮6", "6", {120, 72, 40, 40}},     {"按钮9", "1", {16, 128, 40, 40}},
      {"按钮8", "2", {68, 128, 40, 40}},     {"按钮7", "3", {120, 128, 40, 40}},
      {"按钮16", "←", {173, 128, 40, 40}},   {"按钮15", "→", {225, 128, 40, 40}},
      {"按钮10", "0", {16, 180, 88, 40}},    {"按钮11", ".", {120, 180, 40, 40}},
      {"按钮14", "↑", {173, 180, 40, 40}},   {"按钮13", "↓", {225, 180, 40, 40}},
  };
  for (const Key& key : kKeys) {
    ControlDesign button = Control(key.name, ControlKind::Button, key.place, key.caption);
    // 按钮12, the 96 x 96 Enter key, keeps the default font; the other fifteen buttons get 24-point
    // 黑体.
    if (std::string_view(key.name) != "按钮12") button.font = Font{"黑体", 24, false};
    d.controls.push_back(button);
  }
  return d;
}

}  // namespace

const WindowDesign& VoiceSettingsDesign() {
  // Function-local statics are built on the first call, and that first build is thread-safe. The
  // returned reference stays valid until the program ends.
  static const WindowDesign design = MakeVoiceSettingsDesign();
  return design;
}

const WindowDesign& FeedbackDesign() {
  static const WindowDesign design = MakeFeedbackDesign();
  return design;
}

const WindowDesign& KeypadDesign() {
  static const WindowDesign design = MakeKeypadDesign();
  return design;
}

}  // namespace ime
