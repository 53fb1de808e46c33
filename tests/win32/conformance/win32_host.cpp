// The conformance host of the Windows backend: the real platform, keys and
// mouse actions sent with SendInput, a message pump that waits briefly for
// input the system delivers later, scratch directories under the temporary
// directory, and a user who answers the program's modal pop-up menus and
// message boxes: a thread timer, which the menu's and the box's own loops
// run, finds the open menu or box and acts on it with the mouse or its button.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "platform/win32/win32_api.h"

#include <objbase.h>
#include <sapi.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win32/designed_window.h"
#include "platform/win32/owned.h"
#include "platform/win32/win32_platform.h"
#include "tests/conformance/host.h"
#include "tests/win32/conformance/user_actions.h"

namespace ime::conformance {
namespace {

// How long Pump waits for a message before it counts the queue as idle, and
// the most it waits in all.
constexpr DWORD kIdleMilliseconds = 100;
// Pump gives up after this long even while messages keep coming. PumpUntil shares the limit but
// tests its condition first, so a condition that is already true still returns true.
constexpr DWORD kPumpLimitMilliseconds = 3000;
// The user's pace in a modal loop, and how long an answer may take before the
// user gives up and closes the menu or box, so that a test fails instead of
// waiting for ever.
constexpr UINT kTickMilliseconds = 50;
// At the 50 ms tick this is 200 ticks: a menu or box that is still open 200 ticks after it was
// first seen counts as not answered.
constexpr DWORD kAnswerLimitMilliseconds = 10000;
// Every message but the timer's wakes the pump: the user's ticks are no traffic.
constexpr DWORD kTrafficMask = QS_ALLINPUT & ~QS_TIMER;

// Deletes depth first: files and subdirectories go before the directory itself, because
// RemoveDirectoryA only removes an empty directory. Each file's attributes are reset first so
// read-only files can be deleted too. Every failure is ignored. A directory that does not exist
// makes FindFirstFileA fail and the removal fail quietly, which is how TempDirectory clears a name
// it is about to create.
void RemoveTree(const std::string& directory) {
  WIN32_FIND_DATAA found{};
  HANDLE search = ::FindFirstFileA((directory + "\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = found.cFileName;
      // The listing includes the directory itself and its parent; following them would recurse
      // into the tree again or climb out of it.
      if (name == "." || name == "..") continue;
      const std::string path = directory + "\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path);
      } else {
        ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileA(path.c_str());
      }
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
  }
  ::RemoveDirectoryA(directory.c_str());
}

// The scan code goes with the virtual key, so the key messages the window gets carry a scan code
// as they would from a real keyboard. Without KEYEVENTF_SCANCODE, the system still uses wVk.
INPUT KeyInput(WORD virtual_key, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = virtual_key;
  input.ki.wScan = static_cast<WORD>(::MapVirtualKeyA(virtual_key, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return input;
}

// The open pop-up menu window, null when none is shown.
HWND OpenMenuWindow() {
  // The system can keep a menu window of this class around while it is hidden, so only a visible
  // one counts as open.
  HWND menu = ::FindWindowA("#32768", nullptr);
  return menu != nullptr && ::IsWindowVisible(menu) ? menu : nullptr;
}

// Used with EnumThreadWindows. It returns FALSE at the first visible window of the dialog class
// "#32770", which stops the enumeration and hands that window back through `result`. Any other
// dialog of the thread with that class would match as well.
BOOL CALLBACK KeepIfMessageBox(HWND window, LPARAM result) {
  char class_name[16] = {};
  ::GetClassNameA(window, class_name, sizeof class_name);
  if (std::string(class_name) != "#32770" || !::IsWindowVisible(window)) return TRUE;
  *reinterpret_cast<HWND*>(result) = window;
  return FALSE;
}

// The message box of this thread that is open, null when none is.
HWND OpenMessageBox() {
  // Stays null when the callback never matches.
  HWND found = nullptr;
  ::EnumThreadWindows(::GetCurrentThreadId(), &KeepIfMessageBox, reinterpret_cast<LPARAM>(&found));
  return found;
}

// Text longer than 511 bytes comes back cut short.
std::string WindowText(HWND window) {
  char text[512] = {};
  ::GetWindowTextA(window, text, sizeof text);
  return text;
}

// The text of a message box: its static control that holds text.
std::string MessageBoxText(HWND box) {
  // Children are visited in z-order, and the loop stops at the first Static control with non-empty
  // text. A Static that holds the box's icon has no text, so the walk passes over it.
  std::string text;
  for (HWND child = ::GetWindow(box, GW_CHILD); child != nullptr && text.empty();
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    char class_name[16] = {};
    ::GetClassNameA(child, class_name, sizeof class_name);
    if (lstrcmpiA(class_name, "Static") == 0) text = WindowText(child);
  }
  return text;
}

// The centre of an item of an open popup menu; (-1, -1) while it is not shown.
POINT MenuItemCentre(HMENU menu, UINT position) {
  // With a null window, GetMenuItemRect reports the item in screen coordinates, and it does so
  // only while the menu is on screen. A failed call or an empty rectangle means the item is not
  // shown yet. Callers test only `x` against -1.
  RECT item{};
  if (menu == nullptr || !::GetMenuItemRect(nullptr, menu, position, &item) || item.right <= item.left) {
    return {-1, -1};
  }
  return {(item.left + item.right) / 2, (item.top + item.bottom) / 2};
}

// The way from a menu down to the menu that holds `target`: (menu, position)
// of each item to open and, last, of the item itself. Empty when not inside.
std::vector<std::pair<HMENU, UINT>> WayTo(HMENU menu, HMENU target, UINT position) {
  // Depth first over the submenus. For example, if root R's item 1 opens A, A's item 2 opens B,
  // and the target is B at position 4, the result is (R,1), (A,2), (B,4).
  if (menu == target) return {{menu, position}};
  const int count = ::GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    HMENU sub = ::GetSubMenu(menu, i);
    if (sub == nullptr) continue;
    auto way = WayTo(sub, target, position);
    if (way.empty()) continue;
    // Each level puts its own step in front, so the way reads from the outermost menu inward.
    way.insert(way.begin(), {menu, static_cast<UINT>(i)});
    return way;
  }
  return {};
}

// An answer the user will give to the next modal menu or box.
struct Answer {
  // False marks a message-box answer; then only `button` is used.
  bool menu = true;
  std::vector<std::pair<HMENU, UINT>> way;  // menu: the items to open, then the one to choose; empty: none
  int button = 0;                           // message box: the answer
  std::size_t step = 0;                     // menu: the item of `way` the mouse is on
  int ticks = 0;                            // ticks spent on that item
};

class Win32Host;
// The thread timer's callback gets no context pointer, so it reaches the host through this
// pointer. It is set and cleared by the host's constructor and destructor.
Win32Host* active_host = nullptr;

}  // namespace

// Absolute coordinates are scaled to 0..65536 across the screen and rounded up. For example, x =
// 960 on a 1920-wide screen gives (960·65536 + 1919) / 1920 = 32768.
void MouseAt(POINT point, DWORD buttons) {
  const LONG width = ::GetSystemMetrics(SM_CXSCREEN);
  const LONG height = ::GetSystemMetrics(SM_CYSCREEN);
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = (point.x * 65536 + width - 1) / width;
  input.mi.dy = (point.y * 65536 + height - 1) / height;
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | buttons;
  ::SendInput(1, &input, sizeof input);
}

// The shell changes an icon only when the window has one: a change of
// nothing tells whether it is there.
bool TrayIconShown(HWND window) {
  // Only the icon registered under the backend's kTrayIconId counts. With uFlags 0 nothing is
  // changed, so the call only reports whether the icon exists.
  NOTIFYICONDATAA data{};
  data.cbSize = NOTIFYICONDATAA_V2_SIZE;
  data.hWnd = window;
  data.uID = win32::kTrayIconId;
  data.uFlags = 0;
  return ::Shell_NotifyIconA(NIM_MODIFY, &data) != FALSE;
}

namespace {

// A Winsock client on 127.0.0.1.
class Win32Peer final : public PeerSocket {
 public:
  // The peer owns the socket and closes it when destroyed.
  explicit Win32Peer(SOCKET socket) : socket_(socket) {}
  ~Win32Peer() override { Close(); }
  // The socket is made non-blocking on every call, and it stays so afterwards. A send the buffer
  // cannot take then fails at once instead of waiting for the server to read. The result is the
  // number of bytes the socket accepted before the first failure, so it can be less than
  // `bytes.size()`.
  std::size_t SendSome(std::string_view bytes) override {
    u_long non_blocking = 1;
    ::ioctlsocket(socket_, FIONBIO, &non_blocking);
    std::size_t total = 0;
    while (total < bytes.size()) {
      const int sent = ::send(socket_, bytes.data() + total, static_cast<int>(bytes.size() - total), 0);
      if (sent <= 0) break;
      total += static_cast<std::size_t>(sent);
    }
    return total;
  }
  // A non-blocking one-byte read. 0 means the server closed in order. An error other than
  // WSAEWOULDBLOCK means the connection is gone. WSAEWOULDBLOCK means it is still open with
  // nothing to read. A byte that does arrive fails the test, and the method returns false.
  bool ClosedByServer() override {
    u_long non_blocking = 1;
    ::ioctlsocket(socket_, FIONBIO, &non_blocking);
    char byte;
    const int got = ::recv(socket_, &byte, 1, 0);
    EXPECT_LE(got, 0) << "the server sent a byte";
    return got == 0 || (got == SOCKET_ERROR && ::WSAGetLastError() != WSAEWOULDBLOCK);
  }
  // Linger on with a zero timeout makes closesocket abort the connection with a reset instead of
  // an orderly close.
  void Reset() override {
    linger hard{1, 0};
    ::setsockopt(socket_, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&hard), sizeof hard);
    Close();
  }
  // Can be called again: after the first call the socket is INVALID_SOCKET and nothing is closed.
  void Close() override {
    if (socket_ != INVALID_SOCKET) ::closesocket(socket_);
    socket_ = INVALID_SOCKET;
  }
  // The port is the one the system picked at connect. The result of getsockname is not checked; on
  // failure the zeroed address gives 0.
  int LocalPort() override {
    sockaddr_in address{};
    int length = sizeof address;
    ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
  }

 private:
  SOCKET socket_;
};

// Port 0 lets bind pick a free port, as FreePort uses. The port is cut to 16 bits.
sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<u_short>(port));
  return address;
}

class Win32Host final : public Host {
 public:
  // The timer is set with no window, so its callback runs from this thread's message dispatch.
  // That includes the loops the system runs inside modal menus and message boxes, and it is what
  // lets Tick answer them. `active_host` is set before the timer starts, so the first tick already
  // finds this host.
  Win32Host() {
    WSADATA winsock{};
    winsock_ = ::WSAStartup(MAKEWORD(2, 2), &winsock) == 0;
    active_host = this;
    timer_ = ::SetTimer(nullptr, 0, kTickMilliseconds, &Win32Host::OnTick);
  }

  // The timer is killed first so no tick reaches a host being torn down. Held files are cleared
  // before the directories are removed. Scripted answers or steps left over fail the test.
  ~Win32Host() override {
    ::KillTimer(nullptr, timer_);
    if (winsock_) ::WSACleanup();
    active_host = nullptr;
    held_files_.clear();
    for (const std::string& directory : directories_) RemoveTree(directory);
    EXPECT_TRUE(answers_.empty()) << answers_.size() << " scripted answers were not used";
    EXPECT_TRUE(modal_steps_.empty()) << modal_steps_.size() << " modal steps were not taken";
  }

  // Pumping afterwards lets the window handle the sent input before the test looks at what
  // happened.
  void Click(WindowHandle window, const std::string& control) override {
    const POINT centre = CentreOf(window, control);
    MouseAt(centre, MOUSEEVENTF_LEFTDOWN);
    MouseAt(centre, MOUSEEVENTF_LEFTUP);
    Pump();
  }

  void RightClick(WindowHandle window, const std::string& control) override {
    const POINT centre = CentreOf(window, control);
    MouseAt(centre, MOUSEEVENTF_RIGHTDOWN);
    MouseAt(centre, MOUSEEVENTF_RIGHTUP);
    Pump();
  }

  // The move happens in two halves with a pump after each, so the window sees moves while the
  // button is down. With dx = 7 the points are +3, then +7, and the button is released at +7.
  void Drag(WindowHandle window, const std::string& control, int dx, int dy) override {
    const POINT start = CentreOf(window, control);
    MouseAt(start, MOUSEEVENTF_LEFTDOWN);
    Pump();
    for (int part : {1, 2}) {
      MouseAt({start.x + dx * part / 2, start.y + dy * part / 2}, 0);
      Pump();
    }
    MouseAt({start.x + dx, start.y + dy}, MOUSEEVENTF_LEFTUP);
    Pump();
  }

  void MoveMouse(int x, int y) override {
    MouseAt({x, y}, 0);
    Pump();
  }

  // Posted, not sent: the close takes effect only when the queue is next pumped.
  void RequestClose(WindowHandle window) override {
    ::PostMessageA(reinterpret_cast<HWND>(window), WM_CLOSE, 0, 0);
  }

  // Imitates the shell's notification: wParam is the icon id and lParam the mouse message, sent to
  // the backend's tray message.
  void TrayIconAction(WindowHandle window, int mouse_message) override {
    ::PostMessageA(reinterpret_cast<HWND>(window), win32::kTrayMessage, win32::kTrayIconId,
                   static_cast<LPARAM>(mouse_message));
  }

  // An empty item scripts closing the menu without a choice. Otherwise the first menu of the
  // window whose tree contains the item's parent gives the way. A failed ASSERT returns at once,
  // and no answer is queued.
  void ScriptMenuChoice(WindowHandle window, const std::string& item) override {
    Answer answer;
    if (!item.empty()) {
      win32::WindowState* state = win32::StateOf(window);
      const win32::MenuItemState* found = win32::FindMenuItem(state, item);
      ASSERT_NE(found, nullptr) << "no menu item " << item;
      for (const auto& [name, menu] : state->menus) {
        answer.way = WayTo(menu.get(), found->parent, found->position);
        if (!answer.way.empty()) break;
      }
      ASSERT_FALSE(answer.way.empty()) << "menu item " << item << " is in no menu";
    }
    answers_.push_back(answer);
  }

  void ScriptModalStep(std::function<void()> step) override { modal_steps_.push_back(std::move(step)); }

  // `answer` is the control id of the button to press, found with GetDlgItem.
  void ScriptMessageBoxAnswer(int answer) override {
    Answer box;
    box.menu = false;
    box.button = answer;
    answers_.push_back(box);
  }

  std::vector<MenuSeen> MenusSeen() override { return menus_seen_; }
  std::vector<BoxSeen> BoxesSeen() override { return boxes_seen_; }

  // Problems are returned as a one-entry list instead of failing the test. With an item, the list
  // is of the submenu that item opens, and an item without one gives an empty list. The item is
  // looked up in the whole window state; the menu name is only checked to exist. Separators show
  // as "-".
  std::vector<std::string> MenuCaptions(WindowHandle window, const std::string& menu,
                                        const std::string& item) override {
    win32::WindowState* state = win32::StateOf(window);
    if (state == nullptr || !state->menus.contains(menu)) return {"no menu " + menu};
    HMENU shown = state->menus.find(menu)->second.get();
    if (!item.empty()) {
      const win32::MenuItemState* found = win32::FindMenuItem(state, item);
      if (found == nullptr) return {"no item " + item};
      shown = ::GetSubMenu(found->parent, static_cast<int>(found->position));
    }
    std::vector<std::string> captions;
    const int count = shown == nullptr ? 0 : ::GetMenuItemCount(shown);
    for (int i = 0; i < count; ++i) {
      if ((::GetMenuState(shown, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR) != 0) {
        captions.push_back("-");
        continue;
      }
      // Captions longer than 127 bytes are cut.
      char text[128] = {};
      ::GetMenuStringA(shown, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
      captions.push_back(text);
    }
    return captions;
  }

  bool HasTrayIcon(WindowHandle window) override { return TrayIconShown(reinterpret_cast<HWND>(window)); }

  // Takes the first token of the speech voices category and reads its Attributes Name. Any failing
  // step, including CoCreateInstance on a thread without COM, gives an empty name. The name is
  // converted with code page 936 into at most 255 bytes. Each interface that was obtained is
  // released.
  std::string InstalledVoice() override {
    std::string name;
    ISpObjectTokenCategory* category = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_SpObjectTokenCategory, nullptr, CLSCTX_ALL, IID_ISpObjectTokenCategory,
                                  reinterpret_cast<void**>(&category))) ||
        category == nullptr) {
      return name;
    }
    IEnumSpObjectTokens* tokens = nullptr;
    ISpObjectToken* token = nullptr;
    ULONG fetched = 0;
    if (SUCCEEDED(category->SetId(SPCAT_VOICES, FALSE)) &&
        SUCCEEDED(category->EnumTokens(nullptr, nullptr, &tokens)) && tokens != nullptr) {
      if (tokens->Next(1, &token, &fetched) == S_OK && fetched == 1) {
        ISpDataKey* attributes = nullptr;
        WCHAR* value = nullptr;
        if (SUCCEEDED(token->OpenKey(L"Attributes", &attributes)) && attributes != nullptr) {
          if (SUCCEEDED(attributes->GetStringValue(L"Name", &value)) && value != nullptr) {
            char bytes[256] = {};
            ::WideCharToMultiByte(936, 0, value, -1, bytes, sizeof bytes, nullptr, nullptr);
            name = bytes;
            ::CoTaskMemFree(value);
          }
          attributes->Release();
        }
        token->Release();
      }
      tokens->Release();
    }
    category->Release();
    return name;
  }

  Platform& platform() override { return platform_; }

  // Modifiers go down in the order Ctrl, Alt, Shift, Win and come up in reverse around the key.
  // For Ctrl+Shift+A the sequence is Ctrl↓ Shift↓ A↓ A↑ Shift↑ Ctrl↑. One SendInput call keeps
  // other input from falling between them. Unlike the mouse actions, this does not pump.
  void PressKey(unsigned virtual_key, unsigned modifiers) override {
    std::vector<WORD> held;
    if (modifiers & MOD_CONTROL) held.push_back(VK_CONTROL);
    if (modifiers & MOD_ALT) held.push_back(VK_MENU);
    if (modifiers & MOD_SHIFT) held.push_back(VK_SHIFT);
    if (modifiers & MOD_WIN) held.push_back(VK_LWIN);
    std::vector<INPUT> inputs;
    for (WORD key : held) inputs.push_back(KeyInput(key, false));
    inputs.push_back(KeyInput(static_cast<WORD>(virtual_key), false));
    inputs.push_back(KeyInput(static_cast<WORD>(virtual_key), true));
    for (auto key = held.rbegin(); key != held.rend(); ++key) inputs.push_back(KeyInput(*key, true));
    ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  }

  // Returns once 100 ms pass with no new traffic, or after 3000 ms. Timer messages are left out of
  // the wait because the 50 ms tick would otherwise keep the wait from ever timing out.
  void Pump() override {
    const DWORD start = ::GetTickCount();
    for (;;) {
      platform_.ProcessPendingMessages();
      if (::GetTickCount() - start > kPumpLimitMilliseconds) return;
      if (::MsgWaitForMultipleObjects(0, nullptr, FALSE, kIdleMilliseconds, kTrafficMask) == WAIT_TIMEOUT) return;
    }
  }

  // Here the wait takes every message, timers included, and lasts at most 10 ms, so ticks keep
  // running. False means the condition was still unmet after the limit.
  bool PumpUntil(const std::function<bool()>& done) override {
    const DWORD start = ::GetTickCount();
    while (!done()) {
      if (::GetTickCount() - start > kPumpLimitMilliseconds) return false;
      platform_.ProcessPendingMessages();
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
  }

  // A blocking connect. Null when the socket cannot be made or the connection is refused;
  // otherwise the peer takes the socket.
  std::unique_ptr<PeerSocket> Connect(int port) override {
    SOCKET socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (socket == INVALID_SOCKET) return nullptr;
    sockaddr_in address = Loopback(port);
    if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::closesocket(socket);
      return nullptr;
    }
    return std::make_unique<Win32Peer>(socket);
  }

  // Binds to port 0 on loopback, reads back the port the system chose, then closes. Returns 0 if
  // the bind or the lookup fails.
  int FreePort() override {
    SOCKET socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = Loopback(0);
    int length = sizeof address;
    int port = 0;
    if (::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
      port = ntohs(address.sin_port);
    }
    ::closesocket(socket);
    return port;
  }

  // GetTempPathA returns the path with a trailing backslash, so the name is appended directly. A
  // leftover directory of the same name is removed first. The new one is recorded so the
  // destructor removes it.
  std::string TempDirectory() override {
    char base[MAX_PATH + 1] = {};
    ::GetTempPathA(sizeof base, base);
    std::string directory = std::string(base) + UniqueName("conformance");
    RemoveTree(directory);
    ::CreateDirectoryA(directory.c_str(), nullptr);
    directories_.push_back(directory);
    return directory;
  }

  std::string Join(const std::string& directory, const std::string& name) override { return directory + "\\" + name; }

  // Share mode 0: while this handle is held, other attempts to open the file fail with a sharing
  // violation.
  void DenyReading(const std::string& path) override {
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << "cannot hold " << path << " (error " << ::GetLastError() << ")";
    held_files_[path].reset(file);
  }
  void AllowReading(const std::string& path) override { held_files_.erase(path); }

  // The counter keeps names distinct even when two calls fall in the same tick, e.g.
  // "conformance_1234_5678_1" then "conformance_1234_5678_2".
  std::string UniqueName(const std::string& stem) override {
    return stem + "_" + std::to_string(::GetCurrentProcessId()) + "_" + std::to_string(::GetTickCount()) + "_" +
           std::to_string(++names_);
  }

 private:
  // Does nothing once the host is gone.
  static void CALLBACK OnTick(HWND, UINT, UINT_PTR, DWORD) {
    if (active_host != nullptr) active_host->Tick();
  }

  // The centre of a control ("" the window) on the screen.
  POINT CentreOf(WindowHandle window, const std::string& control) {
    RECT rect{};
    HWND target = reinterpret_cast<HWND>(window);
    if (!control.empty()) {
      win32::ControlState* found = win32::FindControl(win32::StateOf(window), control);
      target = found != nullptr ? found->hwnd : nullptr;
    }
    EXPECT_NE(target, nullptr) << "no control with a window: " << control;
    ::GetWindowRect(target, &rect);
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  }

  // One step of the user while a menu or a box is open.
  void Tick() {
    // A menu's position is recorded once each time one opens, and the answer clock starts then;
    // the flag clears when no menu is shown.
    HWND menu = OpenMenuWindow();
    if (menu == nullptr) {
      menu_recorded_ = false;
    } else if (!menu_recorded_) {
      RECT rect{};
      ::GetWindowRect(menu, &rect);
      menus_seen_.push_back({rect.left, rect.top});
      menu_recorded_ = true;
      answer_started_ = ::GetTickCount();
    }
    // A message box is looked for only when no menu is open.
    HWND box = menu == nullptr ? OpenMessageBox() : nullptr;
    if (menu == nullptr && box == nullptr) {
      // A modal window with nothing to handle: the user's next step.
      if (platform_.modal_depth() == 0 || in_modal_step_) {
        modal_waiting_since_ = 0;
      } else if (modal_steps_.empty()) {
        // Nothing left for the user to do: the test fails instead of waiting for ever.
        if (modal_waiting_since_ == 0) modal_waiting_since_ = ::GetTickCount();
        // After 200 ticks the test fails, and the active window is destroyed if it belongs to the
        // platform, which ends the modal loop.
        if (::GetTickCount() - modal_waiting_since_ > kAnswerLimitMilliseconds) {
          ADD_FAILURE() << "a modal window is open and the user has nothing left to do";
          modal_waiting_since_ = 0;
          const WindowHandle active = reinterpret_cast<WindowHandle>(::GetActiveWindow());
          if (win32::StateOf(active) != nullptr) platform_.DestroyWindow(active);
        }
      }
      // `in_modal_step_` stops a step that itself opens a modal loop from having the next step run
      // inside it by a nested tick.
      if (!in_modal_step_ && !modal_steps_.empty() && platform_.modal_depth() > 0) {
        modal_waiting_since_ = 0;
        std::function<void()> step = std::move(modal_steps_.front());
        modal_steps_.pop_front();
        in_modal_step_ = true;
        step();
        in_modal_step_ = false;
      }
      return;
    }
    // The clock starts on the first tick a box is seen; `box_recorded_` is set on that same tick
    // below.
    if (box != nullptr && !box_recorded_) answer_started_ = ::GetTickCount();
    const bool late = ::GetTickCount() - answer_started_ > kAnswerLimitMilliseconds;
    // The test fails if there is no answer, if the next answer is for the other kind of window, or
    // if the answer is late. A late answer is dropped, and the menu or box is closed so the modal
    // loop ends.
    if (answers_.empty() || answers_.front().menu != (menu != nullptr) || late) {
      ADD_FAILURE() << (menu != nullptr ? "a pop-up menu" : "a message box") << " without a scripted answer"
                    << (late ? " (or the answer could not be given)" : "");
      if (!answers_.empty() && late) answers_.pop_front();
      if (menu != nullptr) ::EndMenu();
      if (box != nullptr) ::EndDialog(box, IDCANCEL);
      return;
    }
    Answer& answer = answers_.front();
    if (box != nullptr) {
      if (!box_recorded_) {
        boxes_seen_.push_back({WindowText(box), MessageBoxText(box)});
        box_recorded_ = true;
      }
      // Until the button exists, the tick waits; this counts towards the limit.
      HWND button = ::GetDlgItem(box, answer.button);
      if (button == nullptr) return;
      ::PostMessageA(button, BM_CLICK, 0, 0);
      box_recorded_ = false;
      answers_.pop_front();
      return;
    }
    if (answer.way.empty()) {  // closed without a choice
      ::EndMenu();
      answers_.pop_front();
      menu_recorded_ = false;
      return;
    }
    // The mouse rests on each item of the way until its submenu shows or,
    // for the last, until the menu shows it selected; then the last is clicked.
    const auto [holder, position] = answer.way[answer.step];
    const POINT centre = MenuItemCentre(holder, position);
    if (centre.x == -1) return;
    const bool last = answer.step + 1 == answer.way.size();
    if (!last) {
      if (MenuItemCentre(::GetSubMenu(holder, static_cast<int>(position)), 0).x != -1) {
        ++answer.step;
        answer.ticks = 0;
      } else if (answer.ticks++ % 10 == 0) {
        MouseAt(centre, 0);
      } else if (answer.ticks % 20 == 0) {
        MouseAt(centre, MOUSEEVENTF_LEFTDOWN);
        MouseAt(centre, MOUSEEVENTF_LEFTUP);
      }
      return;
    }
    // MF_HILITE shows the menu has taken the hover; clicking before that could miss the item.
    if ((::GetMenuState(holder, position, MF_BYPOSITION) & MF_HILITE) == 0) {
      if (answer.ticks++ % 10 == 0) MouseAt(centre, 0);
      return;
    }
    MouseAt(centre, MOUSEEVENTF_LEFTDOWN);
    MouseAt(centre, MOUSEEVENTF_LEFTUP);
    answers_.pop_front();
    // Cleared so the next menu that opens is recorded as new.
    menu_recorded_ = false;
  }

  win32::Win32Platform platform_;
  UINT_PTR timer_ = 0;
  bool winsock_ = false;
  std::deque<Answer> answers_;
  std::deque<std::function<void()>> modal_steps_;
  bool in_modal_step_ = false;
  DWORD modal_waiting_since_ = 0;
  std::vector<MenuSeen> menus_seen_;
  std::vector<BoxSeen> boxes_seen_;
  bool menu_recorded_ = false;
  bool box_recorded_ = false;
  DWORD answer_started_ = 0;
  std::vector<std::string> directories_;
  // Keyed by path, so holding a path again replaces its handle.
  std::map<std::string, win32::OwnedKernelHandle> held_files_;  // opened without sharing
  int names_ = 0;
};

}  // namespace

// Each new host takes over `active_host`.
std::unique_ptr<Host> MakeHost() { return std::make_unique<Win32Host>(); }

}  // namespace ime::conformance
