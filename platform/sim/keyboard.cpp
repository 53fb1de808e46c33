// The keyboard: physical key state, Caps Lock, system hotkeys, and the route of
// a key to a hotkey's window or to the focused control of the foreground window.
#include <algorithm>
#include <stdexcept>

#include "platform/sim/desktop.h"
#include "platform/sim/encoding.h"

namespace ime::sim {
namespace {

// Only these four flags are real modifiers. PressKey rejects any other bit, and FindHotkey
// compares only these.
constexpr unsigned kModifierMask = kModAlt | kModControl | kModShift | kModWin;
// Register accepts this flag, but hotkey matching and the WM_HOTKEY lparam drop it.
constexpr unsigned kModNoRepeat = 0x4000;

// The generic key of a modifier key (VK_SHIFT for VK_LSHIFT ...), 0 for other keys.
unsigned ModifierKey(unsigned vk) {
  // Left and right variants fold to their generic key; both Windows keys fold to kVkLWin.
  switch (vk) {
    case kVkShift: case kVkLShift: case kVkRShift: return kVkShift;
    case kVkControl: case kVkLControl: case kVkRControl: return kVkControl;
    case kVkMenu: case kVkLMenu: case kVkRMenu: return kVkMenu;
    case kVkLWin: case kVkRWin: return kVkLWin;
    default: return 0;
  }
}

unsigned ModifierFlag(unsigned vk) {
  switch (ModifierKey(vk)) {
    case kVkShift: return kModShift;
    case kVkControl: return kModControl;
    case kVkMenu: return kModAlt;
    case kVkLWin: return kModWin;
    default: return 0;
  }
}

bool IsToggleKey(unsigned vk) { return vk == kVkCapital || vk == kVkNumLock || vk == kVkScroll; }

// The character a key gives on the US layout (Num Lock on), -1 for none.
int CharacterOf(unsigned vk, bool shift, bool caps, bool control_or_alt) {
  // With Control or Alt, a letter gives its control code, so 'C' gives 3. Otherwise Shift and Caps
  // Lock cancel each other, so Shift with Caps on gives lower case.
  if (vk >= 'A' && vk <= 'Z') {
    if (control_or_alt) return static_cast<int>(vk - 'A' + 1);
    return static_cast<int>((shift != caps) ? vk : vk + ('a' - 'A'));
  }
  // Control or Alt suppresses every character except letters.
  if (control_or_alt) return -1;
  // Shifted digits index the string by digit value, so '2' gives '@'. Numpad digits ignore Shift.
  if (vk >= '0' && vk <= '9') return shift ? ")!@#$%^&*("[vk - '0'] : static_cast<int>(vk);
  if (vk >= kVkNumpad0 && vk <= kVkNumpad0 + 9) return static_cast<int>('0' + vk - kVkNumpad0);
  switch (vk) {
    case kVkBack: return 0x08;
    case kVkTab: return 0x09;
    case kVkReturn: return 0x0D;
    case kVkEscape: return 0x1B;
    case kVkSpace: return ' ';
    case kVkMultiply: return '*';
    case kVkAdd: return '+';
    case kVkSubtract: return '-';
    case kVkDecimal: return '.';
    case kVkDivide: return '/';
    case 0xBA: return shift ? ':' : ';';
    case kVkOemPlus: return shift ? '+' : '=';
    case kVkOemComma: return shift ? '<' : ',';
    case kVkOemMinus: return shift ? '_' : '-';
    case kVkOemPeriod: return shift ? '>' : '.';
    case 0xBF: return shift ? '?' : '/';
    case 0xC0: return shift ? '~' : '`';
    case 0xDB: return shift ? '{' : '[';
    case 0xDC: return shift ? '|' : '\\';
    case 0xDD: return shift ? '}' : ']';
    case 0xDE: return shift ? '"' : '\'';
    default: return -1;
  }
}

// Accepts keys 1 through 0xFE and throws logic_error otherwise, before any keyboard state is
// touched.
void CheckKey(unsigned vk) {
  if (vk == 0 || vk > 0xFE) throw std::logic_error("no virtual key " + std::to_string(vk));
}

}  // namespace

// --- The user's keys --------------------------------------------------------------

void Desktop::PressKey(unsigned virtual_key, unsigned modifiers) {
  CheckKey(virtual_key);
  // kModNoRepeat is rejected here; it belongs only in a registration.
  if ((modifiers & ~kModifierMask) != 0) throw std::logic_error("unknown modifiers " + std::to_string(modifiers));
  // A lone modifier key ignores `modifiers`. It first looks for a hotkey of its own flag with no
  // key, then for one of its generic key with no flags. A match takes the place of the key-down
  // message, but the key-up is still sent and no character follows.
  if (ModifierKey(virtual_key) != 0) {
    // A modifier key on its own.
    keyboard_.Down(virtual_key);
    const Hotkey* hotkey = keyboard_.FindHotkey(ModifierFlag(virtual_key), 0);
    if (hotkey == nullptr) hotkey = keyboard_.FindHotkey(0, ModifierKey(virtual_key));
    if (hotkey != nullptr) {
      PostHotkey(*hotkey);
    } else {
      SendToFocus(kWmKeyDown, virtual_key);
    }
    keyboard_.Up(virtual_key);
    SendToFocus(kWmKeyUp, virtual_key);
    return;
  }
  // The requested modifiers go down in the fixed order Shift, Control, Alt, Win without hotkey
  // checks. The key then goes down and up with a check, and the modifiers come up in reverse
  // order.
  std::vector<unsigned> held;
  for (auto [flag, key] : {std::pair{kModShift, kVkShift}, {kModControl, kVkControl}, {kModAlt, kVkMenu},
                           {kModWin, kVkLWin}}) {
    if ((modifiers & flag) != 0) held.push_back(key);
  }
  for (unsigned key : held) KeyTransition(key, true, false);
  KeyTransition(virtual_key, true, true);
  KeyTransition(virtual_key, false, true);
  for (auto it = held.rbegin(); it != held.rend(); ++it) KeyTransition(*it, false, false);
}

void Desktop::HoldKey(unsigned virtual_key, std::intptr_t key_data) {
  CheckKey(virtual_key);
  // A held modifier key never triggers a hotkey here, unlike a lone modifier in PressKey.
  KeyTransition(virtual_key, true, ModifierKey(virtual_key) == 0, key_data);
}

void Desktop::ReleaseKey(unsigned virtual_key, std::intptr_t key_data) {
  CheckKey(virtual_key);
  KeyTransition(virtual_key, false, false, key_data);
}

// Key-up only updates state and sends WM_KEYUP. Key-down updates state first, so HeldModifiers
// includes the key itself when it is a modifier. A matching hotkey swallows the key; otherwise
// WM_KEYDOWN goes to the focus, then WM_CHAR if the key yields a character.
void Desktop::KeyTransition(unsigned vk, bool down, bool check_hotkeys, std::intptr_t key_data) {
  if (!down) {
    keyboard_.Up(vk);
    SendToFocus(kWmKeyUp, vk, key_data);
    return;
  }
  keyboard_.Down(vk);
  unsigned modifiers = keyboard_.HeldModifiers();
  if (check_hotkeys) {
    if (const Hotkey* hotkey = keyboard_.FindHotkey(modifiers, vk)) {
      PostHotkey(*hotkey);
      return;
    }
  }
  SendToFocus(kWmKeyDown, vk, key_data);
  // Caps Lock comes from its toggle state, while Shift and Control or Alt come from keys currently
  // down. With Shift held, 'A' gives 'A'; with Caps on as well, it gives 'a'.
  int character = CharacterOf(vk, (modifiers & kModShift) != 0, keyboard_.IsToggled(kVkCapital),
                              (modifiers & (kModControl | kModAlt)) != 0);
  if (character >= 0) SendToFocus(kWmChar, static_cast<unsigned>(character), key_data);
}

int Desktop::AsyncKeyState(unsigned virtual_key) {
  // Reading clears the pressed-since-read bit. After PressKey of a key, the first read gives 1 and
  // the next gives 0.
  CheckKey(virtual_key);
  return keyboard_.AsyncState(virtual_key);
}

// Bit 0x8000 means down and bit 1 means toggled on; only toggle keys ever set bit 1.
int Desktop::KeyState(unsigned virtual_key) const {
  CheckKey(virtual_key);
  return keyboard_.State(virtual_key);
}

// --- The keyboard model ----------------------------------------------------------------

void KeyboardModel::Down(unsigned vk) {
  // A toggle flips only on a transition from up, so repeated downs without an up leave it as it
  // is. down_.at checks the index.
  if (IsToggleKey(vk) && !down_.at(vk)) toggled_[vk] = !toggled_[vk];
  down_[vk] = true;
  pressed_since_read_[vk] = true;
}

// Up leaves the toggle and pressed-since-read state alone.
void KeyboardModel::Up(unsigned vk) { down_.at(vk) = false; }

// Every key that is down adds its flag, so either Shift key gives kModShift.
unsigned KeyboardModel::HeldModifiers() const {
  unsigned modifiers = 0;
  for (unsigned vk = 0; vk < down_.size(); ++vk) {
    if (down_[vk]) modifiers |= ModifierFlag(vk);
  }
  return modifiers;
}

int KeyboardModel::AsyncState(unsigned vk) {
  int state = (down_.at(vk) ? 0x8000 : 0) | (pressed_since_read_[vk] ? 1 : 0);
  pressed_since_read_[vk] = false;
  return state;
}

int KeyboardModel::State(unsigned vk) const { return (down_.at(vk) ? 0x8000 : 0) | (toggled_[vk] ? 1 : 0); }

// --- Where a key goes ----------------------------------------------------------------

void Desktop::PostHotkey(const Hotkey& hotkey) {
  // WM_HOTKEY goes to the registering window, not to the focus. wparam is the id; lparam holds the
  // masked modifiers in its low word and the key above them, so Control with 'K' (0x4B) gives
  // kModControl | 0x4B0000.
  Message message;
  message.kind = Message::Kind::WindowMessage;
  message.window = hotkey.window;
  message.message = kWmHotkey;
  message.wparam = static_cast<std::uintptr_t>(hotkey.id);
  message.lparam = static_cast<std::intptr_t>((hotkey.modifiers & kModifierMask) | hotkey.virtual_key << 16);
  Post(std::move(message));
}

void Desktop::SendToFocus(unsigned message_number, unsigned value, std::intptr_t key_data) {
  const WindowHandle foreground = windows_.foreground();
  // Keys go nowhere without a live foreground window.
  if (foreground == 0 || !windows_.IsLive(foreground)) return;
  const Window& target = windows_.Live(foreground);
  if (target.application == nullptr && target.focus.empty()) return;  // nothing there takes keys
  Message message;
  message.kind = Message::Kind::WindowMessage;
  message.window = foreground;
  // An application window may have an empty focus; the control name is passed on as it is.
  message.control = target.focus;
  message.message = message_number;
  message.wparam = value;
  message.lparam = key_data;
  Post(std::move(message));
}

// Unicode applications get the message through DeliverToUnicodeWindow. Other applications record
// it raw, treating anything but key-down or key-up as a character. Windows without an application
// route it to their focused control.
void Desktop::DeliverKeyMessage(Window& window, const Message& message) {
  if (window.application != nullptr && window.application->unicode()) {
    DeliverToUnicodeWindow(*window.application, message);
    return;
  }
  if (window.application != nullptr) {
    AppInput::Kind kind = message.message == kWmKeyDown ? AppInput::Kind::KeyDown
                          : message.message == kWmKeyUp ? AppInput::Kind::KeyUp
                                                        : AppInput::Kind::Char;
    window.application->Record(AppInput{kind, static_cast<unsigned>(message.wparam), message.lparam});
    return;
  }
  Control& control = window.control(message.control);
  EventHandler handler = window.handler;
  // Tab is taken by the dialog before the control sees it, even in an edit box. Enter on anything
  // but a button falls through.
  if (message.message == kWmKeyDown && window.design.style == WindowStyle::Dialog) {
    // The dialog keyboard: Tab moves the focus on, Enter presses a focused button.
    if (message.wparam == kVkTab) {
      MoveFocusOn(window);
      return;
    }
    if (message.wparam == kVkReturn && control.design.kind == ControlKind::Button) {
      if (handler) handler(Event{EventKind::Click, window.handle, message.control, 0, {}});
      return;
    }
  }
  // Sliders act only on key-down. Every other kind but Edit stops below.
  if (message.message == kWmKeyDown && control.design.kind == ControlKind::Slider) {
    MoveSliderByKey(window, control, static_cast<unsigned>(message.wparam));
    return;
  }
  if (control.design.kind != ControlKind::Edit) return;
  if (message.message == kWmKeyDown) {
    // Edit boxes pass key-downs on as KeyDown events carrying the virtual key; key-ups are
    // ignored.
    if (handler) handler(Event{EventKind::KeyDown, window.handle, message.control, static_cast<int>(message.wparam), {}});
    return;
  }
  if (message.message != kWmChar) return;
  // The edit box applies a character: a DBCS lead byte waits for its trail byte.
  unsigned char byte = static_cast<unsigned char>(message.wparam);
  std::string& text = control.caption;
  // The byte after a held lead byte is taken as its trail whatever its value, and the pair raises
  // a single TextChanged.
  if (!control.held_lead_byte.empty()) {
    text += control.held_lead_byte;
    text += static_cast<char>(byte);
    control.held_lead_byte.clear();
    control.selection_start = static_cast<int>(text.size());
  } else if (IsGbkLeadByte(byte)) {
    control.held_lead_byte = static_cast<char>(byte);
    return;
  } else if (byte == 0x08) {
    if (text.empty()) return;
    std::size_t last = 0;
    for (std::size_t i = 0; i < text.size(); i += GbkCharLength(text, i)) last = i;
    text.erase(last);
  } else if (byte >= 0x20) {
    text += static_cast<char>(byte);
  } else {
    return;
  }
  // The caret goes to the end after every change.
  control.selection_start = static_cast<int>(text.size());
  if (handler) handler(Event{EventKind::TextChanged, window.handle, message.control, 0, {}});
}

void Desktop::MoveFocusOn(Window& window) {
  auto takes_focus = [](const Control& c) {
    return c.visible && (c.design.kind == ControlKind::Edit || c.design.kind == ControlKind::Button ||
                         c.design.kind == ControlKind::Slider);
  };
  // Focus moves to the next visible edit, button or slider after the current control, wrapping
  // around; with no controls the loop never runs. If the focus name matches none, current is count
  // and the search starts at index 1, reaching index 0 last. When no other control qualifies, the
  // focus ends where it was.
  const std::size_t count = window.controls.size();
  std::size_t current = count;
  for (std::size_t i = 0; i < count; ++i) {
    // With duplicate names the last match counts.
    if (window.controls[i].design.name == window.focus) current = i;
  }
  for (std::size_t step = 1; step <= count; ++step) {
    const Control& next = window.controls[(current + step) % count];
    if (takes_focus(next)) {
      window.focus = next.design.name;
      return;
    }
  }
}

// Line keys move by line_step, Page Up and Page Down by page_step, and Home and End jump to the
// ends. The result is clamped and an event fires only on a change. With range 0 to 10, step 3 and
// position 9, Right gives 10 and an event; Right again gives nothing.
void Desktop::MoveSliderByKey(Window& window, Control& control, unsigned vk) {
  const SliderDesign& range = control.design.slider;
  int position = control.slider_position;
  switch (vk) {
    case kVkLeft: case kVkUp: position -= range.line_step; break;
    case kVkRight: case kVkDown: position += range.line_step; break;
    case kVkPrior: position -= range.page_step; break;
    case kVkNext: position += range.page_step; break;
    case kVkHome: position = range.minimum; break;
    case kVkEnd: position = range.maximum; break;
    default: return;
  }
  position = std::max(range.minimum, std::min(range.maximum, position));
  if (position == control.slider_position) return;
  control.slider_position = position;
  EventHandler handler = window.handler;
  if (handler) handler(Event{EventKind::SliderChanged, window.handle, control.design.name, position, {}});
}

// --- System hotkeys ----------------------------------------------------------------------

const Hotkey* KeyboardModel::FindHotkey(unsigned modifiers, unsigned virtual_key) const {
  // The first registration whose masked modifiers and key match exactly wins, so Control plus
  // Shift never matches a Control-only hotkey.
  for (const Hotkey& hotkey : hotkeys_) {
    if ((hotkey.modifiers & kModifierMask) == modifiers && hotkey.virtual_key == virtual_key) return &hotkey;
  }
  return nullptr;
}

bool KeyboardModel::Register(Hotkey wanted) {
  // Unknown modifier bits or a key above 0xFE fail. Key 0 is allowed, for hotkeys of a modifier on
  // its own.
  if ((wanted.modifiers & ~(kModifierMask | kModNoRepeat)) != 0 || wanted.virtual_key > 0xFE) return false;
  // A combination belongs to one registration on the whole desktop.
  if (FindHotkey(wanted.modifiers & kModifierMask, wanted.virtual_key) != nullptr) return false;
  // The same id again on the same window takes the new combination in place of the old one.
  for (Hotkey& hotkey : hotkeys_) {
    // The combination check runs first, so registering an id again with its own current
    // combination fails. A rebound id keeps its place in the list.
    if (hotkey.window == wanted.window && hotkey.id == wanted.id) {
      hotkey.modifiers = wanted.modifiers;
      hotkey.virtual_key = wanted.virtual_key;
      return true;
    }
  }
  // A new pair of window and id is appended.
  hotkeys_.push_back(wanted);
  return true;
}

bool KeyboardModel::Unregister(WindowHandle window, int id) {
  // True when at least one registration was removed; an unknown id gives false.
  return std::erase_if(hotkeys_, [&](const Hotkey& h) { return h.window == window && h.id == id; }) > 0;
}

void KeyboardModel::DropWindow(WindowHandle window) {
  // Drops every hotkey of the window, whatever its id.
  std::erase_if(hotkeys_, [&](const Hotkey& h) { return h.window == window; });
}

bool SimPlatform::RegisterHotKey(WindowHandle window, int id, unsigned modifiers, unsigned virtual_key) {
  Own(window);
  // The result is Register's: false for invalid bits or a combination already taken.
  return desktop_.keyboard().Register(Hotkey{window, id_, id, modifiers, virtual_key});
}

bool SimPlatform::UnregisterHotKey(WindowHandle window, int id) {
  Own(window);
  return desktop_.keyboard().Unregister(window, id);
}

}  // namespace ime::sim
