// The Windows headers, for the sources of the Windows backend only.
//
// Include this before any other header of the project: <windows.h> defines
// macros (MessageBox, GetProfileString, WriteProfileString) that would rename
// members of ime::Platform, so they are removed here. The backend calls the
// ANSI functions by their full names (::MessageBoxA, ::GetPrivateProfileStringA).
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#undef MessageBox
#undef GetProfileString
#undef WriteProfileString
