// The design names of the bar window 五笔输入法, its controls and the items of its
// menu 主菜单, by which every subsystem addresses them; and the captions that
// carry the bar's state (the input mode and the speech switch).
#pragma once

namespace ime {

inline constexpr const char kBarWindow[] = "五笔输入法";
inline constexpr const char kPictureBox[] = "图片框1";
inline constexpr const char kProductLabel[] = "标签4";
inline constexpr const char kModeLabel[] = "五笔拼音转换标签";
inline constexpr const char kSpeechLabel[] = "发音标签";
inline constexpr const char kCodeLabel[] = "编码标签";
inline constexpr const char kCandidateBackLabel[] = "标签1";
inline constexpr const char kCandidateLabel[] = "选字标签";
inline constexpr const char kPageUpButton[] = "前翻按钮";
inline constexpr const char kPageDownButton[] = "后翻按钮";
inline constexpr const char kCanvas[] = "画板";
inline constexpr const char kServerSocket[] = "服务器1";
inline constexpr const char kTimer1[] = "时钟1";
inline constexpr const char kTimer2[] = "时钟2";
inline constexpr const char kMainMenu[] = "主菜单";


// Items of 主菜单 (design name = caption).
inline constexpr const char kStandardOutputItem[] = "标准文字(&1)";
inline constexpr const char kTraditionalOutputItem[] = "繁体文字(&2)";
inline constexpr const char kBig5OutputItem[] = "BIG5文字(&3)";
inline constexpr const char kShiftJisOutputItem[] = "SJIS文字(&4)";
inline constexpr const char kPinyinModeItem[] = "拼音";
inline constexpr const char kWubiModeItem[] = "五笔";
inline constexpr const char kEnglishModeItem[] = "英文";
inline constexpr const char kSpeechOnItem[] = "开启";
inline constexpr const char kSpeechOffItem[] = "关闭";
inline constexpr const char kAutoStartItem[] = "随系统启动";
// The name of the program's auto-run entry, whose presence the tick of
// 随系统启动 shows.
inline constexpr const char kAutoRunEntryName[] = "Sorvane";
inline constexpr const char kHintItem[] = "显示操作提示";
inline constexpr const char kVoiceSettingsItem[] = "语音设置";
inline constexpr const char kAboutItem[] = "关于";
inline constexpr const char kFeedbackItem[] = "给我建议";
inline constexpr const char kExitItem[] = "退出(&X)";
inline constexpr const char kMouseKeypadItem[] = "鼠标数字";
inline constexpr const char kPhoneInputItem[] = "手机输入";
inline constexpr const char kPinyinWordItem[] = "拼音造词";
inline constexpr const char kWubiWordItem[] = "五笔造词";

// The input mode is the caption of the mode label.
inline constexpr const char kWubiMode[] = "五笔";
inline constexpr const char kPinyinMode[] = "拼音";
inline constexpr const char kEnglishMode[] = "英文";

// The speech switch is the caption of the speech label: on exactly when it is
// "发音".
inline constexpr const char kSpeechOn[] = "发音";
inline constexpr const char kSpeechOff[] = "静音";

// The operation hint shown in the candidate label.
inline constexpr const char kOperationHint[] = "　小提示:点击“Sorvane”标签可进行设置";

}  // namespace ime
