// The conformance suite holds both backends to one contract. Each backend gives
// a Host: the platform of one running copy of the program plus the few things a
// test needs to do as the user or the system would.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace ime {

// How a test shows a result of ReadWholeFile.
inline void PrintTo(FileRead read, std::ostream* out) {
  *out << (read == FileRead::Read ? "Read" : read == FileRead::Missing ? "Missing" : "Unreadable");
}

}  // namespace ime

namespace ime::conformance {

// A TCP client of the tests on loopback, as a phone (or any peer) holds one.
class PeerSocket {
 public:
  virtual ~PeerSocket() = default;
  // Sends what the socket takes now without waiting; the number of bytes taken.
  virtual std::size_t SendSome(std::string_view bytes) = 0;
  // The server has closed the connection (an end or a reset is read).
  virtual bool ClosedByServer() = 0;
  // Closes with a reset instead of an orderly end.
  virtual void Reset() = 0;
  // Closes in the orderly way.
  virtual void Close() = 0;
  // This end's port.
  virtual int LocalPort() = 0;
};

class Host {
 public:
  virtual ~Host() = default;
  virtual Platform& platform() = 0;
  // Presses and releases a key as the user would (modifiers: kModShift etc. held
  // while the key goes down).
  virtual void PressKey(unsigned virtual_key, unsigned modifiers) = 0;
  // --- The user's mouse on a window of the program. Each action ends once the
  // events it causes have been handled (and any menu or box they open, answered).
  // Left press and release at the centre of the control ("" the window itself).
  virtual void Click(WindowHandle window, const std::string& control) = 0;
  virtual void RightClick(WindowHandle window, const std::string& control) = 0;
  // Left press at the centre of the control, the mouse moved by (dx, dy) with
  // the button down, then released there.
  virtual void Drag(WindowHandle window, const std::string& control, int dx, int dy) = 0;
  // The mouse moves to a point of the screen.
  virtual void MoveMouse(int x, int y) = 0;
  // The user (or the system) asks the window to close.
  virtual void RequestClose(WindowHandle window) = 0;
  // A mouse action (WM_LBUTTONUP, WM_RBUTTONDBLCLK, ...) on the window's tray icon.
  virtual void TrayIconAction(WindowHandle window, int mouse_message) = 0;

  // --- Answers to the modal menus and boxes the program opens next, in order.
  // The next pop-up menu of `window`: the user chooses the item (design name,
  // also one inside a submenu), or closes the menu without a choice ("").
  virtual void ScriptMenuChoice(WindowHandle window, const std::string& item) = 0;
  // The next message box: the user presses the button of this answer (kIdOk ...).
  virtual void ScriptMessageBoxAnswer(int answer) = 0;
  // The user's next step while a modal window of the program is open: run once,
  // when that window's loop has nothing else to handle. It may act (keys,
  // clicks, a close request) and check what it sees.
  virtual void ScriptModalStep(std::function<void()> step) = 0;

  // --- What the user sees.
  struct MenuSeen {
    int x = 0, y = 0;  // the menu's top-left corner on the screen
  };
  // The pop-up menus opened so far, in order.
  virtual std::vector<MenuSeen> MenusSeen() = 0;
  struct BoxSeen {
    std::string title, text;  // GBK
  };
  // The message boxes answered so far, in order.
  virtual std::vector<BoxSeen> BoxesSeen() = 0;
  // The captions of the items directly under `item` ("" the menu's top level)
  // of the window's menu, in order; "-" for a separator.
  virtual std::vector<std::string> MenuCaptions(WindowHandle window, const std::string& menu,
                                                const std::string& item) = 0;
  // The window shows an icon in the notification area.
  virtual bool HasTrayIcon(WindowHandle window) = 0;
  // The name of an installed voice, "" when the system has no speech engine.
  virtual std::string InstalledVoice() = 0;

  // Lets every message that is due be handled (the backend may wait a little for
  // messages that the system delivers asynchronously).
  virtual void Pump() = 0;
  // Handles messages until `done` holds or a few seconds have passed (network
  // traffic comes when it comes); returns done().
  virtual bool PumpUntil(const std::function<bool()>& done) = 0;

  // --- Network.
  // A client connected to the port on 127.0.0.1; null when it cannot connect.
  virtual std::unique_ptr<PeerSocket> Connect(int port) = 0;
  // A TCP port that nothing listens on now.
  virtual int FreePort() = 0;
  // A fresh empty directory for file tests, as a GBK path with "\" separators on
  // Windows and "/" elsewhere; Join() puts a name under it.
  virtual std::string TempDirectory() = 0;
  virtual std::string Join(const std::string& directory, const std::string& name) = 0;
  // From now until AllowReading (or the host's end), every read of the program
  // of the existing file at `path` fails while the file stays there (Windows:
  // the host holds it open without sharing; the simulated desktop: its switch).
  virtual void DenyReading(const std::string& path) = 0;
  virtual void AllowReading(const std::string& path) = 0;
  // A name for kernel objects that no other test run uses.
  virtual std::string UniqueName(const std::string& stem) = 0;
};

// Each backend's test executable defines this.
std::unique_ptr<Host> MakeHost();

}  // namespace ime::conformance
