// The accessory windows as designed: the voice settings window 语音设置, the
// feedback window 给我建议 and the numeric keypad 数字鼠标键盘, with the design
// names of their controls.
#pragma once

#include "platform/window_toolkit.h"

namespace ime {

// 语音设置
inline constexpr const char kVoiceSettingsWindow[] = "语音设置";
inline constexpr const char kPackageGroup[] = "分组框1";
inline constexpr const char kInstructionLabel[] = "标签1";
inline constexpr const char kInstallButton[] = "确定按钮";
inline constexpr const char kVoiceGroup[] = "分组框2";
inline constexpr const char kRateTitleLabel[] = "标签2";
inline constexpr const char kVolumeTitleLabel[] = "标签3";
inline constexpr const char kRateSlider[] = "滑块条1";
inline constexpr const char kVolumeSlider[] = "滑块条2";
inline constexpr const char kExitSettingsButton[] = "按钮2";

// The instruction text of 标签1: two paragraphs joined by CR LF.
inline constexpr const char kVoiceInstructionText[] =
    "　　要想使本软件运行时输入文字能够发音必须安装微软的语音包。 如果您已经安装了中文语音包，点击输入方式标签，"
    "当显示为“拼音”或“五笔”时，输入文字就能发出中文读音，当显示为“英文”时就能，输入一个单词并按下空格键后即发出"
    "单词读音。如果未安装中文语音包，不能读出汉字的读音，但在英文状态下输入单词按下空格键时能读出英文单词的读音。"
    "\r\n"
    "    如果没有安装中文语音包，点击“安装“安装中文语音包。";

// 给我建议
inline constexpr const char kFeedbackWindow[] = "给我建议";
inline constexpr const char kFeedbackLabel[] = "标签1";
inline constexpr const char kSmsButton[] = "按钮1";
inline constexpr const char kImButton[] = "按钮2";
inline constexpr const char kHomepageButton[] = "按钮3";
inline constexpr const char kMailButton[] = "按钮4";

// 数字鼠标键盘
inline constexpr const char kKeypadWindow[] = "数字鼠标键盘";

const WindowDesign& VoiceSettingsDesign();
const WindowDesign& FeedbackDesign();
const WindowDesign& KeypadDesign();

}  // namespace ime
