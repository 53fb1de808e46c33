// The desktop's core: processes, the message queue and its dispatch, the end
// of a process, activation. The facilities live in their own files.
#include "platform/sim/desktop.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "platform/sim/encoding.h"

namespace ime::sim {
namespace {

// Formats a handle as upper-case hex with a 0x prefix for error texts, e.g. 0x7F0010 gives
// "0x7F0010"; 32 bytes hold any 64-bit value with its prefix and terminator.
std::string HandleText(WindowHandle handle) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(handle));
  return text;
}

// Marks whose code runs while a loop of a process dispatches.
class RunningProcess {
 public:
  // Saves the slot's old value and puts the process in it; the destructor puts the old value back.
  // Nested loops and dispatches therefore restore the previous runner on return and when an
  // exception unwinds them. Copying is deleted so the restore happens once.
  RunningProcess(int& slot, int process) : slot_(slot), saved_(slot) { slot_ = process; }
  ~RunningProcess() { slot_ = saved_; }
  RunningProcess(const RunningProcess&) = delete;
  RunningProcess& operator=(const RunningProcess&) = delete;

 private:
  int& slot_;
  int saved_;
};

}  // namespace

// --- Processes -----------------------------------------------------------------

SimPlatform::SimPlatform(Desktop& desktop, int id) : desktop_(desktop), id_(id), account_(kFirstAccount) {}

// Ids count from 1 in creation order, so the third process made has id 3 and sits at index 2; 0
// stays free to mean the test itself.
SimPlatform& Desktop::NewProcess() {
  int id = static_cast<int>(processes_.size()) + 1;
  processes_.push_back(std::make_unique<SimPlatform>(*this, id));
  return *processes_.back();
}

// Id 0 and ids beyond the processes made throw std::logic_error rather than index out of range.
SimPlatform& Desktop::process(int id) {
  if (id < 1 || id > static_cast<int>(processes_.size())) {
    throw std::logic_error("no process " + std::to_string(id));
  }
  return *processes_[id - 1];
}

// Only the ProcessExited of this process is swallowed; one of another process is rethrown so that
// it reaches the loop that ran that process's handler.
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

void Desktop::DestroyWindowsOf(int process) {
  // LiveHandles returns its own vector by value, so destroying windows here does not disturb the
  // iteration.
  for (WindowHandle handle : windows_.LiveHandles(process)) DestroyWindow(windows_.Live(handle));
}

// --- The loop --------------------------------------------------------------------

void Desktop::Post(Message message) {
  // Posted messages are counted per thread so that PostedMessagesWaiting can report the number
  // waiting; input messages carry posted_to 0 and are not counted.
  if (message.posted_to != 0) ++posted_waiting_[message.posted_to];
  // A message for a live application window goes to the applications' queue, which TakeMessage
  // drains first; any other message, a dead window's included, goes to the main queue and is
  // dropped there.
  const bool application = windows_.IsLive(message.window) && windows_.Live(message.window).application != nullptr;
  (application ? application_queue_ : queue_).push_back(std::move(message));
}

void Desktop::Forget(const Message& message) {
  // Every message leaving either queue must pass here once, dropped ones included, or the
  // per-thread counts drift.
  if (message.posted_to != 0) --posted_waiting_[message.posted_to];
}

std::size_t Desktop::PostedMessagesWaiting(ThreadId thread) const {
  // find rather than operator[] so a const lookup adds no entry; an unknown thread has 0 waiting.
  auto it = posted_waiting_.find(thread);
  return it == posted_waiting_.end() ? 0 : it->second;
}

bool Desktop::TakeMessage(int process, Message& message) {
  // Application messages are taken whatever process is asked for, since the applications keep up
  // on threads of their own; one whose window has died is discarded and the next one tried.
  while (!application_queue_.empty()) {
    message = std::move(application_queue_.front());
    application_queue_.pop_front();
    Forget(message);
    if (windows_.IsLive(message.window)) return true;
  }
  // Scans in order, dropping messages of dead windows and leaving other processes' messages in
  // place. Example with process 1 and queue [A (dead window), B (process 2), C (process 1)]: A is
  // dropped, B skipped, C returned, leaving [B].
  for (auto it = queue_.begin(); it != queue_.end();) {
    if (!windows_.IsLive(it->window)) {
      Forget(*it);
      it = queue_.erase(it);  // the window is gone: so is its message
      continue;
    }
    if (process == 0 || windows_.Live(it->window).process == process) {
      message = std::move(*it);
      queue_.erase(it);
      Forget(message);
      return true;
    }
    ++it;
  }
  return false;
}

bool Desktop::HasPendingMessages() const {
  // Only messages whose window still lives count, as TakeMessage would drop the rest.
  auto live = [this](const Message& m) { return IsWindow(m.window); };
  return std::any_of(queue_.begin(), queue_.end(), live) ||
         std::any_of(application_queue_.begin(), application_queue_.end(), live);
}

void Desktop::RunUntilIdle() {
  // Runs as the test (caller 0) over every process with no stop condition, so it returns only when
  // no message is left and a socket poll brings nothing.
  RunLoop(0, 0, [] { return false; });
}

void Desktop::RunLoop(int caller, int process, const std::function<bool()>& stop) {
  RunningProcess running(running_process_, caller);
  Message message;
  // The stop condition is checked before each message. With the queue empty, one socket poll with
  // no wait may add events; if it adds none the loop returns.
  while (!stop()) {
    if (TakeMessage(process, message)) {
      Dispatch(message);
    } else if (!PollSockets(0)) {
      return;
    }
  }
}

void Desktop::Dispatch(const Message& message) {
  // The window may have died after the message was taken, for example in an earlier handler.
  if (!IsWindow(message.window)) return;
  // The caller is read before running_process_ switches to the window's owner, so the catch below
  // knows whose loop this is.
  int caller = running_process_;
  RunningProcess running(running_process_, windows_.Live(message.window).process);
  try {
    Deliver(message);
  } catch (const ProcessExited& exited) {
    // The handler's process has ended. Its own loop unwinds with it; any other
    // loop (another process's, or the test's) goes on.
    if (exited.process == caller) throw;
  }
}

void Desktop::Deliver(const Message& message) {
  Window& window = windows_.Live(message.window);
  switch (message.kind) {
    case Message::Kind::Event: {
      if (message.set_mouse) {
        // A window under a modal window takes no mouse input.
        if (window.disabled > 0) return;
        // The mouse is on the control before the handler sees the event.
        PutMouseOn(window, message.control);
        EventKind kind = message.event.kind;
        bool press = kind == EventKind::LeftDown || kind == EventKind::RightDown || kind == EventKind::Click;
        // Only dialog-style windows are activated by a press.
        if (press && window.design.style == WindowStyle::Dialog) {
          windows_.Activate(window.handle);
          // The stock push button takes the focus when it is pressed; those of
          // the bar and of windows that never activate are pressed without it.
          if (kind == EventKind::Click && !message.control.empty()) window.focus = message.control;
        }
      }
      // The handler is copied before the call, because a handler that destroys its window clears
      // window.handler and would otherwise destroy the function while it runs.
      EventHandler handler = window.handler;
      if (handler) handler(message.event);
      return;
    }
    case Message::Kind::WindowMessage:
      DeliverWindowMessage(window, message);
      return;
    case Message::Kind::DragMove:
      DeliverDragMove(window, message);
      return;
    case Message::Kind::UserMove:
      // For UserMove, dx and dy carry the new left and top; the size is kept.
      MoveWindow(window, Rect{message.dx, message.dy, window.place.width, window.place.height});
      return;
  }
}

// --- Windows --------------------------------------------------------------------------

void Desktop::DestroyWindow(Window& window) {
  // The window stays in the model marked destroyed: Get still finds it, but Live throws and IsLive
  // is false, so queued messages for it are dropped later. Deactivate passes the foreground on
  // when it was this window.
  window.destroyed = true;
  window.visible = false;
  keyboard_.DropWindow(window.handle);
  sockets_.DropWindow(window.handle);
  tray_.Orphan(window.handle);
  windows_.Deactivate(window.handle);
  window.handler = nullptr;
  window.callbacks.clear();
}

void Desktop::SetForeground(WindowHandle handle) {
  const Window& target = windows_.Live(handle);
  // Only dialog-style windows and applications' windows may take the foreground, and only while
  // visible; anything else throws std::logic_error.
  if (target.design.style != WindowStyle::Dialog && target.application == nullptr) {
    throw std::logic_error("a bar or a window that never activates never takes the foreground: " +
                           Readable(target.design.name));
  }
  if (!target.visible) throw std::logic_error("a hidden window cannot take the foreground: " + Readable(target.design.name));
  windows_.Activate(handle);
}

// --- The window model ------------------------------------------------------------------

Window& WindowModel::Add(std::unique_ptr<Window> window) {
  // Handles step by 0x10 from next_handle_ and are never reused, because destroyed windows stay in
  // the model.
  window->handle = next_handle_;
  next_handle_ += 0x10;
  Window& added = *window;
  windows_[added.handle] = std::move(window);
  return added;
}

int WindowModel::ApplicationNumber(const Application* application) const {
  // Applications are numbered from 1 in creation order; 0 means not found.
  for (std::size_t i = 0; i < applications_.size(); ++i) {
    if (applications_[i].get() == application) return static_cast<int>(i) + 1;
  }
  return 0;
}

Application& WindowModel::AddApplication(std::string name) {
  auto window = std::make_unique<Window>();
  window->process = 0;
  window->design.name = name;
  window->design.caption = name;
  window->design.style = WindowStyle::Dialog;
  window->caption = name;
  window->place = Rect{100, 100, 400, 300};
  window->visible = true;
  // The window is added first so that its handle can be given to the Application. A new
  // application is a visible dialog at (100, 100), 400 by 300, owned by process 0, and becomes the
  // foreground at once.
  Window& added = Add(std::move(window));
  applications_.push_back(std::make_unique<Application>(std::move(name), added.handle));
  added.application = applications_.back().get();
  Activate(added.handle);
  return *applications_.back();
}

const Window& WindowModel::Get(WindowHandle handle) const {
  auto it = windows_.find(handle);
  if (it == windows_.end()) throw std::logic_error("no window " + HandleText(handle));
  return *it->second;
}

Window& WindowModel::Live(WindowHandle handle) {
  // Delegates to the const overload; casting the constness away is sound because this object is
  // not const.
  return const_cast<Window&>(static_cast<const WindowModel*>(this)->Live(handle));
}

const Window& WindowModel::Live(WindowHandle handle) const {
  const Window& window = Get(handle);
  if (window.destroyed) throw std::logic_error("no window " + HandleText(handle));
  return window;
}

bool WindowModel::IsLive(WindowHandle handle) const {
  auto it = windows_.find(handle);
  return it != windows_.end() && !it->second->destroyed;
}

WindowHandle WindowModel::Find(std::string_view design_name, int process) const {
  for (const auto& [handle, window] : windows_) {
    // A negative process matches any process; the first match in the model's order is returned, 0
    // when none.
    if (!window->destroyed && (process < 0 || window->process == process) && window->design.name == design_name) {
      return handle;
    }
  }
  return 0;
}

std::vector<WindowHandle> WindowModel::LiveHandles(int process) const {
  std::vector<WindowHandle> live;
  for (const auto& [handle, window] : windows_) {
    if (!window->destroyed && (process < 0 || window->process == process)) live.push_back(handle);
  }
  return live;
}

void WindowModel::Activate(WindowHandle handle) {
  // Erasing first keeps each handle once, with the most recently activated last.
  std::erase(activation_order_, handle);
  activation_order_.push_back(handle);
  foreground_ = handle;
}

void WindowModel::Deactivate(WindowHandle handle) {
  std::erase(activation_order_, handle);
  // When the foreground window leaves, the most recently activated window that is still live and
  // visible takes its place, else 0. Example: order [A, B, C] with C in the foreground and B
  // hidden: removing C leaves [A, B], B is skipped and A becomes the foreground.
  if (foreground_ != handle) return;
  foreground_ = 0;
  for (auto it = activation_order_.rbegin(); it != activation_order_.rend(); ++it) {
    if (IsLive(*it) && Get(*it).visible) {
      foreground_ = *it;
      return;
    }
  }
}

std::vector<unsigned> Application::key_downs() const {
  std::vector<unsigned> keys;
  for (const AppInput& input : log_) {
    // The values of the key-down inputs, in the order they were recorded.
    if (input.kind == AppInput::Kind::KeyDown) keys.push_back(input.value);
  }
  return keys;
}

void Application::ClearLog() {
  // All three records are cleared together so they stay consistent.
  typed_.clear();
  unicode_typed_.clear();
  log_.clear();
}

void Application::Record(AppInput input) {
  // Characters go to the 16-bit text in Unicode mode, otherwise to the byte text cut to one byte;
  // every input, characters included, is also logged.
  if (input.kind == AppInput::Kind::Char && unicode_) {
    unicode_typed_ += static_cast<char16_t>(input.value);
  } else if (input.kind == AppInput::Kind::Char) {
    typed_ += static_cast<char>(input.value);
  }
  log_.push_back(input);
}

// --- Settings ------------------------------------------------------------------------------

void Desktop::SetScreenSize(int width, int height) {
  screen_width_ = width;
  screen_height_ = height;
}


// --- The process's loop and end ------------------------------------------------------------

void SimPlatform::RunMessageLoop() {
  CheckRunning();
  // Takes every process's messages (process 0) as this process until a quit is posted. The flag is
  // reset afterwards so that a later loop runs again. With nothing queued the loop returns even
  // without a quit.
  desktop_.RunLoop(id_, 0, [this] { return quit_posted_; });
  quit_posted_ = false;
}

void SimPlatform::ProcessPendingMessages() {
  CheckRunning();
  // Only this process's messages, handled as this process.
  desktop_.RunLoop(id_, id_, [] { return false; });
}

void SimPlatform::SetExitCleanup(std::function<void()> cleanup) {
  CheckRunning();
  cleanup_ = std::move(cleanup);
}

void SimPlatform::ExitProcess(int code) {
  CheckRunning();
  // ending_ is set and the cleanup moved out before it runs, so a cleanup that calls ExitProcess
  // itself does not run again. That nested call goes on to the end step below and throws with its
  // own code.
  if (!ending_) {
    ending_ = true;
    if (cleanup_) {
      std::function<void()> cleanup = std::move(cleanup_);
      cleanup_ = nullptr;
      cleanup();
    }
  }
  // Windows are destroyed and kernel handles closed once; every path then throws ProcessExited.
  if (!exited_) {
    exited_ = true;
    exit_code_ = code;
    desktop_.DestroyWindowsOf(id_);
    for (const auto& [handle, name] : kernel_handles_) desktop_.kernel().Close(name);
    kernel_handles_.clear();
  }
  throw ProcessExited{code, id_};
}

void SimPlatform::CheckRunning() const {
  // Each call of a process begins here; after the process has ended, calls throw std::logic_error.
  if (exited_) throw std::logic_error("process " + std::to_string(id_) + " has ended");
}

Window& SimPlatform::Own(WindowHandle handle) {
  CheckRunning();
  Window& window = desktop_.windows().Live(handle);
  // The window must be live and belong to this process, otherwise std::logic_error.
  if (window.process != id_) {
    throw std::logic_error("window " + HandleText(handle) + " is not a window of process " + std::to_string(id_));
  }
  return window;
}

WindowHandle SimPlatform::FindWindow(std::string_view design_name) const {
  // Searches only this process's live windows; returns 0 when none matches.
  return desktop_.windows().Find(design_name, id_);
}

// These read the desktop's settings with no check that the process is still running.
int SimPlatform::ScreenWidth() { return desktop_.screen_width(); }
int SimPlatform::ScreenHeight() { return desktop_.screen_height(); }

void SimPlatform::EnableThemedControls() {
  CheckRunning();
  themed_controls_ = true;
}

}  // namespace ime::sim
