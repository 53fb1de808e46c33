// The bar window 五笔输入法: its controls, their places, fonts and colours, and the
// pop-up menu 主菜单.
#pragma once

#include "platform/platform.h"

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

// The bar's design height before the start-up sequence resizes it.
inline constexpr int kBarDesignHeight = 71;

const WindowDesign& BarDesign();

}  // namespace ime
