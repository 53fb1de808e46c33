// Reading what lives in the input state of the application the user types into:
// its focus window, its key toggles.
#pragma once

#include "platform/platform.h"

namespace ime {

// Runs `read` while the program's thread shares the input state of the thread
// that owns the foreground window, and parts the two again before returning:
// while they are joined, an application that stops answering holds up the
// keyboard and mouse of the bar. When the foreground window is the program's
// own, joining fails and `read` sees the program's own input state.
// The program's thread is the one that joins and leaves: the application keeps
// its own input state, with its focus and the foreground, throughout. (Wine
// gives the thread named first the other's input state on joining and a new,
// empty one on parting; named the other way round, the application's state would
// be dropped and with it the foreground window, and the next text would be lost.)
template <typename Read>
auto ReadForegroundInput(Platform& platform, Read&& read) {
  const ThreadId foreground_thread = platform.GetWindowThreadProcessId(platform.GetForegroundWindow());
  const ThreadId own_thread = platform.GetCurrentThreadId();
  const bool attached = platform.AttachThreadInput(own_thread, foreground_thread, true);
  struct Parting {
    Platform& platform;
    ThreadId foreground_thread, own_thread;
    bool attached;
    ~Parting() {
      if (attached) platform.AttachThreadInput(own_thread, foreground_thread, false);
    }
  } parting{platform, foreground_thread, own_thread, attached};
  return read();
}

}  // namespace ime
