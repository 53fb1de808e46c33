// What the Windows tests do and see as the user (defined in win32_host.cpp).
#pragma once

#include "platform/win32/win32_api.h"

namespace ime::conformance {

// One mouse action at a point of the screen: the move and the buttons
// (MOUSEEVENTF_LEFTDOWN ...) in one input, so that it lands where it is meant
// even if the cursor moved meanwhile.
void MouseAt(POINT point, DWORD buttons);

// Whether the shell shows the notification-area icon of a window of the backend.
bool TrayIconShown(HWND window);

}  // namespace ime::conformance
