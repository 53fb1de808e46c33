// GoogleTest's port customisation for the Windows builds (found before
// GoogleTest's own empty one, see ../../../../CMakeLists.txt).
//
// The win32 thread model compilers of GCC 12, which the Windows builds use so
// that the program runs on Windows XP (see cmake/mingw-i686.cmake), have no
// std::mutex or std::condition_variable. GoogleTest's Windows port uses its own
// Win32 mutexes and threads except for Notification, which it builds from
// those two: this Notification is a Win32 manual-reset event instead.
#ifndef SORVANE_GTEST_CUSTOM_PORT_H
#define SORVANE_GTEST_CUSTOM_PORT_H

#if defined(_WIN32) && !defined(_GLIBCXX_HAS_GTHREADS)
#include <windows.h>

#define GTEST_HAS_NOTIFICATION_ 1

namespace testing {
namespace internal {

class Notification {
 public:
  Notification() : event_(::CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
  ~Notification() {
    if (event_ != nullptr) ::CloseHandle(event_);
  }
  Notification(const Notification&) = delete;
  Notification& operator=(const Notification&) = delete;

  void Notify() { ::SetEvent(event_); }
  void WaitForNotification() { ::WaitForSingleObject(event_, INFINITE); }

 private:
  HANDLE event_;
};

}  // namespace internal
}  // namespace testing
#endif

#endif  // SORVANE_GTEST_CUSTOM_PORT_H
