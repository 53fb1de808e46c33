// Typing into the foreground application and the program's view of the keyboard:
// threads and their shared input state, the focus window, posted key messages,
// simulated keys and the key state reads.
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/sim/desktop.h"
#include "platform/sim/encoding.h"

namespace ime::sim {
namespace {

constexpr ThreadId kProcessThreadBase = 0x1000;
constexpr ThreadId kApplicationThreadBase = 0x2000;
// Reads of a held key, with no release to come, after which the program is taken
// to wait for a key that nothing will let go.
constexpr int kHeldKeyReadLimit = 10000;

std::pair<ThreadId, ThreadId> ThreadPair(ThreadId a, ThreadId b) { return a < b ? std::pair{a, b} : std::pair{b, a}; }

bool IsKeyMessage(unsigned message) { return message == kWmKeyDown || message == kWmKeyUp || message == kWmChar; }

// The window and control ("" the window itself) that a posted message reaches;
// a window that is gone throws, and so does a message that is not a key or a
// character for another application's window or a control.
std::pair<WindowHandle, std::string> PostTarget(const Desktop& desktop, WindowHandle window, unsigned message) {
  WindowHandle target_window = window;
  std::string control;
  desktop.ControlOfHandle(window, target_window, control);
  const Window& target = desktop.windows().Live(target_window);
  if ((target.application != nullptr || !control.empty()) && !IsKeyMessage(message)) {
    throw std::logic_error("a control takes only key and character messages here: " + std::to_string(message));
  }
  return {target_window, std::move(control)};
}

// What the user perceives of a posted message: a character typed (`typed`,
// its GBK bytes, however it was posted) or a key going down or up.
void NotePosted(Desktop& desktop, WindowHandle window, unsigned message, std::uintptr_t wparam, std::string typed) {
  if (message == kWmChar) {
    desktop.NotePerceived({Perceived::Kind::Typed, std::move(typed), 0, window});
  } else if (message == kWmKeyDown || message == kWmKeyUp) {
    desktop.NotePerceived({message == kWmKeyDown ? Perceived::Kind::KeyDown : Perceived::Kind::KeyUp, "",
                           static_cast<unsigned>(wparam), window});
  }
}

}  // namespace

// --- Threads ------------------------------------------------------------------------

ThreadId Desktop::ProcessThread(int process) { return kProcessThreadBase + static_cast<ThreadId>(process); }

ThreadId Desktop::ThreadOf(WindowHandle handle) const {
  if (auto control = control_handles_.find(handle); control != control_handles_.end()) {
    handle = control->second.first;
  }
  if (!IsWindow(handle)) return 0;
  const Window& owner = windows_.Live(handle);
  if (owner.application == nullptr) return ProcessThread(owner.process);
  const int number = windows_.ApplicationNumber(owner.application);
  if (number == 0) throw std::logic_error("an application window without its application");
  return kApplicationThreadBase + static_cast<ThreadId>(number);
}

bool Desktop::InputAttached(ThreadId a, ThreadId b) const { return attached_inputs_.contains(ThreadPair(a, b)); }

WindowHandle Desktop::FocusHandle(const Window& window) {
  for (const auto& [handle, control] : control_handles_) {
    if (control.first == window.handle && control.second == window.focus) return handle;
  }
  window.control(window.focus);  // the focus names a control of the design
  WindowHandle handle = next_control_handle_;
  next_control_handle_ += 0x10;
  control_handles_[handle] = {window.handle, window.focus};
  return handle;
}

WindowHandle SimPlatform::GetForegroundWindow() {
  CheckRunning();
  return desktop_.IsWindow(desktop_.foreground()) ? desktop_.foreground() : 0;
}

ThreadId SimPlatform::GetWindowThreadProcessId(WindowHandle window) {
  CheckRunning();
  return desktop_.ThreadOf(window);
}

ThreadId SimPlatform::GetCurrentThreadId() {
  CheckRunning();
  return Desktop::ProcessThread(id_);
}

bool SimPlatform::AttachThreadInput(ThreadId attach, ThreadId attach_to, bool attach_flag) {
  CheckRunning();
  auto exists = [this](ThreadId thread) {
    for (WindowHandle window : desktop_.Windows()) {
      if (desktop_.ThreadOf(window) == thread) return true;
    }
    return thread == GetCurrentThreadId();
  };
  if (attach == attach_to || !exists(attach) || !exists(attach_to)) return false;
  return desktop_.AttachInputs(attach, attach_to, attach_flag);
}

bool Desktop::AttachInputs(ThreadId a, ThreadId b, bool attach) {
  if (attach) {
    attached_inputs_.insert(ThreadPair(a, b));
    return true;
  }
  return attached_inputs_.erase(ThreadPair(a, b)) > 0;
}

bool Desktop::ControlOfHandle(WindowHandle handle, WindowHandle& window, std::string& control) const {
  auto found = control_handles_.find(handle);
  if (found == control_handles_.end()) return false;
  window = found->second.first;
  control = found->second.second;
  return true;
}

bool Desktop::PostWindowMessage(WindowHandle window, std::string control, unsigned message, std::uintptr_t wparam,
                                std::intptr_t lparam, bool wide) {
  const ThreadId thread = ThreadOf(window);
  if (PostedMessagesWaiting(thread) >= kPostedMessageLimit) return false;
  Message posted;
  posted.kind = Message::Kind::WindowMessage;
  posted.window = window;
  posted.control = std::move(control);
  posted.message = message;
  posted.wparam = wparam;
  posted.lparam = lparam;
  posted.wide = wide;
  posted.posted_to = thread;
  Post(std::move(posted));
  return true;
}

// A posted message reaches a window of the programs (its callback for the
// message), or a key or character message reaches another application's
// window or a control. A character of PostMessageW reaches an ANSI window (all
// but a Unicode application's) in the system's ANSI code page, 936, one
// WM_CHAR per byte, as the window's thread takes it from its queue.
void Desktop::DeliverWindowMessage(Window& window, const Message& message) {
  const bool unicode = window.application != nullptr && window.application->unicode();
  if (message.wide && !unicode && message.message == kWmChar) {
    for (char byte : EncodeUtf16(std::u16string(1, static_cast<char16_t>(message.wparam)), kCodePageGbk)) {
      Message each = message;
      each.wparam = static_cast<unsigned char>(byte);
      each.wide = false;
      DeliverWindowMessage(window, each);
    }
    return;
  }
  if (window.application != nullptr || !message.control.empty()) {
    DeliverKeyMessage(window, message);
    return;
  }
  if (auto it = window.callbacks.find(message.message); it != window.callbacks.end()) {
    MessageCallback callback = it->second;
    callback(window.handle, message.message, message.wparam, message.lparam);
  }
}

// A Unicode window takes a character of PostMessageW as it is. A character of
// PostMessageA is joined in the system's ANSI code page, 936 here as under Wine
// with the Chinese locale: a lead byte waits for the next message's byte, and
// the pair is read as GBK whatever encoding it was sent in.
void Desktop::DeliverToUnicodeWindow(Application& application, const Message& message) {
  const AppInput::Kind kind = message.message == kWmKeyDown ? AppInput::Kind::KeyDown
                              : message.message == kWmKeyUp ? AppInput::Kind::KeyUp
                                                            : AppInput::Kind::Char;
  if (kind != AppInput::Kind::Char || message.wide) {
    application.Record(AppInput{kind, static_cast<unsigned>(message.wparam), message.lparam});
    return;
  }
  const char byte = static_cast<char>(message.wparam & 0xFF);
  std::string& held = application.held_lead_byte();
  std::string bytes;
  if (!held.empty()) {
    bytes = std::exchange(held, {}) + byte;
  } else if (IsGbkLeadByte(static_cast<unsigned char>(byte))) {
    held = byte;
    return;
  } else {
    bytes = byte;
  }
  for (char16_t unit : DecodeToUtf16(bytes, kCodePageGbk)) application.Record(AppInput{kind, unit, message.lparam});
}

// The focus lives in the input state of the foreground window's thread: a thread
// sees it when it owns that window or shares that thread's input state.
WindowHandle SimPlatform::GetFocus() {
  WindowHandle foreground = GetForegroundWindow();
  if (foreground == 0) return 0;
  const ThreadId own = GetCurrentThreadId();
  const ThreadId owner = desktop_.ThreadOf(foreground);
  if (owner != own && !desktop_.InputAttached(own, owner)) return 0;
  const Window& window = desktop_.windows().Live(foreground);
  if (window.application != nullptr) return foreground;  // an application's window records what it gets
  if (window.focus.empty()) return 0;
  return desktop_.FocusHandle(window);
}

bool SimPlatform::PostMessageA(WindowHandle window, unsigned message, std::uintptr_t wparam, std::intptr_t lparam) {
  CheckRunning();
  auto [target_window, control] = PostTarget(desktop_, window, message);
  if (!desktop_.PostWindowMessage(target_window, std::move(control), message, wparam, lparam)) return false;
  NotePosted(desktop_, window, message, wparam, std::string(1, static_cast<char>(wparam)));
  return true;
}

bool SimPlatform::IsWindowUnicode(WindowHandle window) {
  CheckRunning();
  WindowHandle target_window = window;
  std::string control;
  desktop_.ControlOfHandle(window, target_window, control);
  if (!desktop_.IsWindow(target_window)) return false;
  const Application* application = desktop_.window(target_window).application;
  return application != nullptr && application->unicode();
}

// The program's own windows are ANSI windows (made with the A functions): a
// character reaches them in the system's ANSI code page, 936, one message per
// byte; it is one posted message all the same.
bool SimPlatform::PostMessageW(WindowHandle window, unsigned message, std::uintptr_t wparam, std::intptr_t lparam) {
  CheckRunning();
  auto [target_window, control] = PostTarget(desktop_, window, message);
  if (!desktop_.PostWindowMessage(target_window, std::move(control), message, wparam, lparam, true)) return false;
  NotePosted(desktop_, window, message, wparam,
             EncodeUtf16(std::u16string(1, static_cast<char16_t>(wparam)), kCodePageGbk));
  return true;
}

// --- Simulated keys and key state ------------------------------------------------------------

void SimPlatform::keybd_event(unsigned char virtual_key, unsigned char scan_code, std::uint32_t flags,
                              std::uintptr_t) {
  CheckRunning();
  desktop_.NotePerceived(
      {(flags & kKeyEventKeyUp) != 0 ? Perceived::Kind::KeyUp : Perceived::Kind::KeyDown, "", virtual_key, 0});
  const std::intptr_t key_data = KeyData(scan_code, (flags & kKeyEventExtendedKey) != 0);
  if ((flags & kKeyEventKeyUp) != 0) {
    desktop_.ReleaseKey(virtual_key, key_data);
  } else {
    desktop_.HoldKey(virtual_key, key_data);
  }
}

int SimPlatform::GetAsyncKeyState(unsigned virtual_key) {
  CheckRunning();
  const int state = desktop_.AsyncKeyState(virtual_key);
  desktop_.NoteProgramKeyRead(virtual_key);
  return state;
}

int SimPlatform::GetKeyState(unsigned virtual_key) {
  CheckRunning();
  return desktop_.KeyState(virtual_key);
}

void Desktop::ReleaseKeyAfterReads(unsigned virtual_key, int reads) {
  if (!IsKeyDown(virtual_key)) throw std::logic_error("key " + std::to_string(virtual_key) + " is not held");
  if (reads < 1) throw std::logic_error("a held key is let go after one read or more");
  release_after_reads_[virtual_key] = reads;
}

void Desktop::NoteProgramKeyRead(unsigned vk) {
  if (vk >= 256) return;
  if (!IsKeyDown(vk)) {
    release_after_reads_[vk] = 0;
    held_key_reads_[vk] = 0;
    return;
  }
  if (release_after_reads_[vk] > 0) {
    if (--release_after_reads_[vk] == 0) ReleaseKey(vk);
    return;
  }
  if (++held_key_reads_[vk] > kHeldKeyReadLimit) {
    held_key_reads_[vk] = 0;
    throw std::logic_error("the program waits for key " + std::to_string(vk) +
                           " to go up, and nothing will release it (Desktop::ReleaseKeyAfterReads)");
  }
}

}  // namespace ime::sim
