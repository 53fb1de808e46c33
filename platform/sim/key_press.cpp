// A key pressed by the program: down and up with keybd_event, with the key's
// scan code and extended flag, as the Windows backend presses it.
#include "platform/sim/desktop.h"

namespace ime::sim {
namespace {

// MapVirtualKey(key, MAPVK_VK_TO_VSC) of the US keyboard layout: the key's scan
// code (an extended key's without its prefix); 0 for a key the table lacks,
// as Windows gives 0 for a key it cannot translate.
unsigned ScanCodeOf(unsigned vk) {
  if (vk >= '1' && vk <= '9') return 0x02 + (vk - '1');
  if (vk == '0') return 0x0B;
  if (vk >= 'A' && vk <= 'Z') {
    constexpr unsigned char kLetters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                            0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                            0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    return kLetters[vk - 'A'];
  }
  switch (vk) {
    case kVkEscape: return 0x01;
    case kVkBack: return 0x0E;
    case kVkTab: return 0x0F;
    case kVkReturn: return 0x1C;
    case kVkControl: return 0x1D;
    case kVkShift: return 0x2A;
    case kVkMenu: return 0x38;
    case kVkSpace: return 0x39;
    case kVkCapital: return 0x3A;
    case kVkHome: return 0x47;
    case kVkUp: return 0x48;
    case kVkPrior: return 0x49;
    case kVkLeft: return 0x4B;
    case kVkRight: return 0x4D;
    case kVkEnd: return 0x4F;
    case kVkDown: return 0x50;
    case kVkNext: return 0x51;
    case kVkInsert: return 0x52;
    case kVkDelete: return 0x53;
    default: return 0;
  }
}

}  // namespace

void SimPlatform::PressVirtualKey(unsigned virtual_key) {
  const auto key = static_cast<unsigned char>(virtual_key);
  const auto scan = static_cast<unsigned char>(ScanCodeOf(virtual_key));
  const std::uint32_t extended = IsExtendedKey(virtual_key) ? kKeyEventExtendedKey : 0;
  keybd_event(key, scan, extended, 0);
  keybd_event(key, scan, extended | kKeyEventKeyUp, 0);
}

}  // namespace ime::sim
