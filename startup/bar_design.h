// The bar window 五笔输入法 as designed: its controls, their places, fonts and
// colours, and the pop-up menu 主菜单.
#pragma once

#include "common/bar_controls.h"
#include "platform/window_toolkit.h"

namespace ime {

// The bar's design height before the start-up sequence resizes it.
inline constexpr int kBarDesignHeight = 71;

const WindowDesign& BarDesign();

}  // namespace ime
