// The desktop's core: processes, the message queue and its dispatch, the end
// of a process, activation. The facilities live in their own files.
#include "platform/sim/desktop.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "platform/sim/encoding.h"

namespace ime::sim {
namespace {

std::string HandleText(WindowHandle handle) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(handle));
  return text;
}

// Marks whose code runs while a loop of a process dispatches.
class RunningProcess {
 public:
  RunningProcess(int& slot, int process) : slot_(slot), saved_(slot) { slot_ = process; }
  ~RunningProcess() { slot_ = saved_; }
  RunningProcess(const RunningProcess&) = delete;
  RunningProcess& operator=(const RunningProcess&) = delete;

 private:
  int& slot_;
  int saved_;
};

}  // namespace

Desktop::Desktop() {
  char pattern[] = "/tmp/imesim-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a program directory under /tmp");
  directory_ = pattern;
}

Desktop::~Desktop() {
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
}

// --- Processes -----------------------------------------------------------------

SimPlatform& Desktop::NewProcess() {
  int id = static_cast<int>(processes_.size()) + 1;
  processes_.push_back(std::make_unique<SimPlatform>(*this, id));
  return *processes_.back();
}

SimPlatform& Desktop::process(int id) {
  if (id < 1 || id > static_cast<int>(processes_.size())) {
    throw std::logic_error("no process " + std::to_string(id));
  }
  return *processes_[id - 1];
}

bool Desktop::RunInProcess(SimPlatform& process, const std::function<void()>& fn) {
  RunningProcess running(running_process_, process.id());
  try {
    fn();
  } catch (const ProcessExited& exited) {
    if (exited.process != process.id()) throw;
    return false;
  }
  return true;
}

void Desktop::EndProcess(SimPlatform& process, int code) {
  process.exited_ = true;
  process.exit_code_ = code;
  for (auto& [handle, window] : windows_) {
    if (window->process == process.id() && !window->destroyed) DestroyWindowState(*window);
  }
  for (const auto& [handle, name] : process.kernel_handles_) {
    if (name.empty()) continue;
    auto it = named_events_.find(name);
    if (it != named_events_.end() && --it->second == 0) named_events_.erase(it);
  }
  process.kernel_handles_.clear();
}

// --- The loop --------------------------------------------------------------------

void Desktop::Post(Message message) { queue_.push_back(std::move(message)); }

bool Desktop::TakeMessage(int process, Message& message) {
  for (auto it = queue_.begin(); it != queue_.end();) {
    auto window = windows_.find(it->window);
    if (window == windows_.end() || window->second->destroyed) {
      it = queue_.erase(it);  // the window is gone: so is its message
      continue;
    }
    if (process == 0 || window->second->process == process) {
      message = std::move(*it);
      queue_.erase(it);
      return true;
    }
    ++it;
  }
  return false;
}

bool Desktop::HasPendingMessages() const {
  return std::any_of(queue_.begin(), queue_.end(), [this](const Message& m) { return IsWindow(m.window); });
}

void Desktop::RunUntilIdle() {
  RunningProcess running(running_process_, 0);
  Message message;
  while (TakeMessage(0, message)) Dispatch(message);
}

void Desktop::Dispatch(const Message& message) {
  if (!IsWindow(message.window)) return;
  int caller = running_process_;
  RunningProcess running(running_process_, LiveWindow(message.window).process);
  try {
    Deliver(message);
  } catch (const ProcessExited& exited) {
    // The handler's process has ended. Its own loop unwinds with it; any other
    // loop (another process's, or the test's) goes on.
    if (exited.process == caller) throw;
  }
}

void Desktop::Deliver(const Message& message) {
  Window& window = LiveWindow(message.window);
  switch (message.kind) {
    case Message::Kind::Event: {
      if (message.set_mouse) {
        PutMouseOn(window, message.control);
        EventKind kind = message.event.kind;
        bool press = kind == EventKind::LeftDown || kind == EventKind::RightDown || kind == EventKind::Click;
        if (press && window.design.style == WindowStyle::Dialog) Activate(window.handle);
      }
      EventHandler handler = window.handler;
      if (handler) handler(message.event);
      return;
    }
    case Message::Kind::WindowMessage:
      if (window.application != nullptr || !message.control.empty()) {
        DeliverKeyMessage(window, message);
        return;
      }
      if (auto it = window.callbacks.find(message.message); it != window.callbacks.end()) {
        MessageCallback callback = it->second;
        callback(window.handle, message.message, message.wparam, message.lparam);
      }
      return;
    case Message::Kind::DragMove:
      DeliverDragMove(window, message);
      return;
    case Message::Kind::UserMove:
      MoveWindowTo(window, Rect{message.dx, message.dy, window.place.width, window.place.height});
      return;
  }
}

// --- Windows --------------------------------------------------------------------------

Window& Desktop::LiveWindow(WindowHandle handle) {
  return const_cast<Window&>(static_cast<const Desktop*>(this)->LiveWindow(handle));
}

const Window& Desktop::LiveWindow(WindowHandle handle) const {
  auto it = windows_.find(handle);
  if (it == windows_.end() || it->second->destroyed) {
    throw std::logic_error("no window " + HandleText(handle));
  }
  return *it->second;
}

const Window& Desktop::window(WindowHandle handle) const {
  auto it = windows_.find(handle);
  if (it == windows_.end()) throw std::logic_error("no window " + HandleText(handle));
  return *it->second;
}

bool Desktop::IsWindow(WindowHandle handle) const {
  auto it = windows_.find(handle);
  return it != windows_.end() && !it->second->destroyed;
}

WindowHandle Desktop::FindWindow(std::string_view design_name) const {
  for (const auto& [handle, window] : windows_) {
    if (!window->destroyed && window->design.name == design_name) return handle;
  }
  return 0;
}

std::vector<WindowHandle> Desktop::Windows() const {
  std::vector<WindowHandle> live;
  for (const auto& [handle, window] : windows_) {
    if (!window->destroyed) live.push_back(handle);
  }
  return live;
}

void Desktop::DestroyWindowState(Window& window) {
  window.destroyed = true;
  window.visible = false;
  std::erase_if(hotkeys_, [&](const Hotkey& h) { return h.window == window.handle; });
  for (TrayIcon& icon : tray_icons_) {
    if (icon.window == window.handle) icon.orphaned = true;
  }
  ForgetActivation(window.handle);
  window.handler = nullptr;
  window.callbacks.clear();
}

void Desktop::Activate(WindowHandle handle) {
  std::erase(activation_order_, handle);
  activation_order_.push_back(handle);
  foreground_ = handle;
}

void Desktop::ForgetActivation(WindowHandle handle) {
  std::erase(activation_order_, handle);
  if (foreground_ != handle) return;
  foreground_ = 0;
  for (auto it = activation_order_.rbegin(); it != activation_order_.rend(); ++it) {
    if (IsWindow(*it) && window(*it).visible) {
      foreground_ = *it;
      return;
    }
  }
}

void Desktop::SetForeground(WindowHandle handle) {
  const Window& target = LiveWindow(handle);
  if (target.design.style == WindowStyle::Bar && target.application == nullptr) {
    throw std::logic_error("a bar window never takes the foreground: " + Readable(target.design.name));
  }
  if (!target.visible) throw std::logic_error("a hidden window cannot take the foreground: " + Readable(target.design.name));
  Activate(handle);
}

Application& Desktop::CreateApplication(std::string name) {
  WindowHandle handle = next_window_;
  next_window_ += 0x10;
  applications_.push_back(std::make_unique<Application>(name, handle));
  auto window = std::make_unique<Window>();
  window->handle = handle;
  window->process = 0;
  window->design.name = name;
  window->design.caption = name;
  window->design.style = WindowStyle::Dialog;
  window->caption = name;
  window->place = Rect{100, 100, 400, 300};
  window->visible = true;
  window->application = applications_.back().get();
  windows_[handle] = std::move(window);
  Activate(handle);
  return *applications_.back();
}

std::vector<unsigned> Application::key_downs() const {
  std::vector<unsigned> keys;
  for (const AppInput& input : log_) {
    if (input.kind == AppInput::Kind::KeyDown) keys.push_back(input.value);
  }
  return keys;
}

void Application::ClearLog() {
  typed_.clear();
  log_.clear();
}

void Application::Record(AppInput input) {
  if (input.kind == AppInput::Kind::Char) typed_ += static_cast<char>(input.value);
  log_.push_back(input);
}

// --- Settings ------------------------------------------------------------------------------

void Desktop::SetScreenSize(int width, int height) {
  screen_width_ = width;
  screen_height_ = height;
}

void Desktop::SetInstalledVoices(std::vector<std::string> names) { voices_ = std::move(names); }

void Desktop::SetSpeechEngineAvailable(bool available) { speech_engine_ = available; }

// --- The process's loop and end ------------------------------------------------------------

void SimPlatform::RunMessageLoop() {
  CheckRunning();
  RunningProcess running(desktop_.running_process_, id_);
  Desktop::Message message;
  while (!quit_posted_ && desktop_.TakeMessage(0, message)) desktop_.Dispatch(message);
  quit_posted_ = false;
}

void SimPlatform::ProcessPendingMessages() {
  CheckRunning();
  RunningProcess running(desktop_.running_process_, id_);
  Desktop::Message message;
  while (desktop_.TakeMessage(id_, message)) desktop_.Dispatch(message);
}

void SimPlatform::SetExitCleanup(std::function<void()> cleanup) {
  CheckRunning();
  cleanup_ = std::move(cleanup);
}

void SimPlatform::ExitProcess(int code) {
  CheckRunning();
  if (!ending_) {
    ending_ = true;
    if (cleanup_) {
      std::function<void()> cleanup = std::move(cleanup_);
      cleanup_ = nullptr;
      cleanup();
    }
  }
  if (!exited_) desktop_.EndProcess(*this, code);
  throw ProcessExited{code, id_};
}

void SimPlatform::CheckRunning() const {
  if (exited_) throw std::logic_error("process " + std::to_string(id_) + " has ended");
}

Window& SimPlatform::Own(WindowHandle handle) {
  CheckRunning();
  Window& window = desktop_.LiveWindow(handle);
  if (window.process != id_) {
    throw std::logic_error("window " + HandleText(handle) + " is not a window of process " + std::to_string(id_));
  }
  return window;
}

WindowHandle SimPlatform::FindWindow(std::string_view design_name) const {
  for (const auto& [handle, window] : desktop_.windows_) {
    if (!window->destroyed && window->process == id_ && window->design.name == design_name) return handle;
  }
  return 0;
}

int SimPlatform::ScreenWidth() { return desktop_.screen_width_; }
int SimPlatform::ScreenHeight() { return desktop_.screen_height_; }

void SimPlatform::EnableThemedControls() {
  CheckRunning();
  themed_controls_ = true;
}

}  // namespace ime::sim
