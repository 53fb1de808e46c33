// Constants of the Windows API that the system passes through the platform
// interface: message numbers, hotkey modifiers, virtual keys, message box styles
// and answers. Both backends and the tests name them from here.
#pragma once

#include <cstdint>

namespace ime {

// Window messages.
constexpr unsigned kWmKeyDown = 0x0100;
constexpr unsigned kWmKeyUp = 0x0101;
constexpr unsigned kWmChar = 0x0102;
constexpr unsigned kWmHotkey = 0x0312;

// Hotkey modifiers.
constexpr unsigned kModAlt = 0x0001;
constexpr unsigned kModControl = 0x0002;
constexpr unsigned kModShift = 0x0004;
constexpr unsigned kModWin = 0x0008;

// Virtual keys. Letters and main-row digits are their upper-case ASCII codes.
constexpr unsigned kVkBack = 0x08;
constexpr unsigned kVkTab = 0x09;
constexpr unsigned kVkReturn = 0x0D;
constexpr unsigned kVkShift = 0x10;
constexpr unsigned kVkControl = 0x11;
constexpr unsigned kVkMenu = 0x12;
constexpr unsigned kVkCapital = 0x14;
constexpr unsigned kVkEscape = 0x1B;
constexpr unsigned kVkSpace = 0x20;
constexpr unsigned kVkPrior = 0x21;  // Page Up
constexpr unsigned kVkNext = 0x22;   // Page Down
constexpr unsigned kVkEnd = 0x23;
constexpr unsigned kVkHome = 0x24;
constexpr unsigned kVkLeft = 0x25;
constexpr unsigned kVkUp = 0x26;
constexpr unsigned kVkRight = 0x27;
constexpr unsigned kVkDown = 0x28;
constexpr unsigned kVkInsert = 0x2D;
constexpr unsigned kVkDelete = 0x2E;
constexpr unsigned kVk0 = 0x30;  // '0'; '1' to '9' follow
constexpr unsigned kVkA = 0x41;  // 'A'; 'B' to 'Z' follow
constexpr unsigned kVkLWin = 0x5B;
constexpr unsigned kVkRWin = 0x5C;
constexpr unsigned kVkNumpad0 = 0x60;  // keypad 1 to 9 follow
constexpr unsigned kVkMultiply = 0x6A;
constexpr unsigned kVkAdd = 0x6B;
constexpr unsigned kVkSubtract = 0x6D;
constexpr unsigned kVkDecimal = 0x6E;
constexpr unsigned kVkDivide = 0x6F;
constexpr unsigned kVkF1 = 0x70;  // F2 to F24 follow
constexpr unsigned kVkNumLock = 0x90;
constexpr unsigned kVkScroll = 0x91;
constexpr unsigned kVkLShift = 0xA0;
constexpr unsigned kVkRShift = 0xA1;
constexpr unsigned kVkLControl = 0xA2;
constexpr unsigned kVkRControl = 0xA3;
constexpr unsigned kVkLMenu = 0xA4;
constexpr unsigned kVkRMenu = 0xA5;
constexpr unsigned kVkOemPlus = 0xBB;   // "=" and "+" of the main keyboard
constexpr unsigned kVkOemComma = 0xBC;
constexpr unsigned kVkOemMinus = 0xBD;  // "-" and "_" of the main keyboard
constexpr unsigned kVkOemPeriod = 0xBE;

// Message box styles and answers.
constexpr unsigned kMbOk = 0x00000000;
constexpr unsigned kMbYesNo = 0x00000004;
constexpr unsigned kMbIconQuestion = 0x00000020;
constexpr unsigned kMbIconInformation = 0x00000040;
constexpr int kIdOk = 1;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;

// Access right of a named event.
constexpr std::uint32_t kEventAllAccess = 0x001F0003u;

}  // namespace ime
