// recorder.exe: a small plain-Win32 program the Windows tests drive.
//
//   recorder.exe
//       With no argument at all: writes the file started.txt beside its own exe
//       holding its command line (GetCommandLineW, UTF-8, no line end) and exits
//       with code 0. A copy under a name other than recorder.exe does only this,
//       whatever its arguments: it stands in for a program the bar starts (or for
//       one a cut command line would start) and shows how it was started.
//
//   recorder.exe LOGFILE
//       Opens the window "Recorder" whose client area (a child pad that fills it)
//       holds the keyboard focus, and appends one line to LOGFILE per message the
//       pad receives:
//         char XX      WM_CHAR, one byte (an ANSI window: a GBK character comes
//                      as two messages, lead byte then trail byte)
//         down XX      WM_KEYDOWN, virtual-key code
//         up XX        WM_KEYUP
//         sysdown XX / sysup XX / syschar XX   the WM_SYS* forms
//       The first line is "ready", written once the window has the focus.
//
//   recorder.exe --inspect TITLE OUTFILE
//       Finds the top-level window whose title is TITLE (UTF-8 on the command
//       line) and writes to OUTFILE (UTF-8, tab-separated), one line for the
//       window and one per child window:
//         window CLASS X Y W H VISIBLE CLIENT_W CLIENT_H STYLE EXSTYLE TEXT
//         child  CLASS X Y W H VISIBLE TEXT
//       The window's place is on the screen, its styles in hex; a child's place
//       is in its parent's client area.
//       VISIBLE is the window's own WS_VISIBLE bit. Exit code 0, or 1 when no
//       such window exists.
//
//   recorder.exe --wait TITLE SECONDS
//       Exit code 0 as soon as a top-level window titled TITLE exists, 1 when
//       none appeared within SECONDS.
//
//   recorder.exe --close TITLE
//       Posts WM_CLOSE to the window titled TITLE. Exit code 0, or 1 when none.
//
//   recorder.exe --hotkeys LOGFILE SECONDS
//       Registers, for its thread, the hotkeys of Shift alone (MOD_SHIFT with
//       virtual key 0, id 29) and of the Shift key (no modifiers, VK_SHIFT, id 60)
//       and appends "registered N" (or "not registered N") per hotkey, then
//       "hotkey N" per WM_HOTKEY received, for SECONDS seconds.
//
//   recorder.exe --menu-open
//       Exit code 0 when a popup menu is shown on the screen, 1 when none is.
//
//   recorder.exe --foreground TITLE
//       Exit code 0 when the foreground window is titled TITLE, 1 otherwise.
//
//   recorder.exe --hidden PATH
//       Exit code 0 when the file PATH has the hidden attribute, 1 when it has
//       not, 2 when it cannot be read (GetFileAttributesW fails).
//
//   recorder.exe --edit-text CLASS OUTFILE
//       Finds the top-level window of the window class CLASS (another program,
//       say Notepad) and its first child of the class "Edit" (in any case), and
//       writes to OUTFILE (UTF-8) one line: the edit control's place on the
//       screen and whether it is a Unicode window, then its text as WM_GETTEXT
//       reads it, tab-separated:  X Y W H UNICODE TEXT
//       Exit code 0, or 1 when there is no such window or control.
//
// The window is ANSI on purpose: it sees WM_CHAR bytes exactly as they were
// posted. Arguments are read as wide text, so a title does not depend on the
// ANSI code page (under Wine it needs a UTF-8 Linux locale to arrive intact).
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace {

const char kPadClass[] = "RecorderPad";
const char kFrameClass[] = "RecorderFrame";

FILE* g_log = nullptr;
HWND g_pad = nullptr;

void LogLine(const char* what, unsigned value) {
  if (!g_log) return;
  std::fprintf(g_log, "%s %02X\n", what, value & 0xFFu);
  std::fflush(g_log);
}

LRESULT CALLBACK PadProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_CHAR: LogLine("char", static_cast<unsigned>(wparam)); return 0;
    case WM_KEYDOWN: LogLine("down", static_cast<unsigned>(wparam)); return 0;
    case WM_KEYUP: LogLine("up", static_cast<unsigned>(wparam)); return 0;
    case WM_SYSCHAR: LogLine("syschar", static_cast<unsigned>(wparam)); return 0;
    case WM_SYSKEYDOWN: LogLine("sysdown", static_cast<unsigned>(wparam)); break;
    case WM_SYSKEYUP: LogLine("sysup", static_cast<unsigned>(wparam)); break;
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTTAB;
    case WM_LBUTTONDOWN: SetFocus(hwnd); return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT rc;
      GetClientRect(hwnd, &rc);
      FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      static const char kText[] = "recording keys";
      TextOutA(dc, 8, 8, kText, sizeof kText - 1);
      EndPaint(hwnd, &ps);
      return 0;
    }
  }
  return DefWindowProcA(hwnd, msg, wparam, lparam);
}

LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_SIZE:
      if (g_pad) MoveWindow(g_pad, 0, 0, LOWORD(lparam), HIWORD(lparam), TRUE);
      return 0;
    case WM_SETFOCUS:
      if (g_pad) SetFocus(g_pad);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(hwnd, msg, wparam, lparam);
}

int RunRecorder(HINSTANCE instance, const wchar_t* log_path) {
  g_log = _wfopen(log_path, L"ab");
  if (!g_log) return 2;

  WNDCLASSA pad = {};
  pad.lpfnWndProc = PadProc;
  pad.hInstance = instance;
  pad.hCursor = LoadCursor(nullptr, IDC_ARROW);
  pad.lpszClassName = kPadClass;
  WNDCLASSA frame = pad;
  frame.lpfnWndProc = FrameProc;
  frame.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  frame.lpszClassName = kFrameClass;
  if (!RegisterClassA(&pad) || !RegisterClassA(&frame)) return 2;

  // A fixed place, so a test knows where to click: 200,150 500x350 (outer).
  HWND top = CreateWindowExA(0, kFrameClass, "Recorder", WS_OVERLAPPEDWINDOW, 200,
                             150, 500, 350, nullptr, nullptr, instance, nullptr);
  if (!top) return 2;
  RECT rc;
  GetClientRect(top, &rc);
  g_pad = CreateWindowExA(0, kPadClass, "", WS_CHILD | WS_VISIBLE, 0, 0, rc.right,
                          rc.bottom, top, nullptr, instance, nullptr);
  if (!g_pad) return 2;
  ShowWindow(top, SW_SHOW);
  UpdateWindow(top);
  SetForegroundWindow(top);
  SetFocus(g_pad);
  std::fputs("ready\n", g_log);
  std::fflush(g_log);

  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  std::fclose(g_log);
  return 0;
}

std::string ToUtf8(const std::wstring& w) {
  if (w.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr,
                              0, nullptr, nullptr);
  std::string s(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n,
                      nullptr, nullptr);
  return s;
}

// The text of a window of any process: WM_GETTEXT is carried across processes.
std::wstring TextOf(HWND hwnd) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000,
                           &length))
    return L"?";
  std::vector<wchar_t> buffer(length + 2);
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(hwnd, WM_GETTEXT, buffer.size(),
                           reinterpret_cast<LPARAM>(buffer.data()), SMTO_ABORTIFHUNG,
                           2000, &copied))
    return L"?";
  std::wstring text(buffer.data(), std::min<size_t>(copied, length));
  for (wchar_t& c : text)
    if (c == L'\t' || c == L'\r' || c == L'\n') c = L' ';
  return text;
}

std::string ClassOf(HWND hwnd) {
  char name[256] = "";
  GetClassNameA(hwnd, name, sizeof name);
  return name;
}

bool VisibleBit(HWND hwnd) { return (GetWindowLongA(hwnd, GWL_STYLE) & WS_VISIBLE) != 0; }

BOOL CALLBACK WriteChild(HWND child, LPARAM param) {
  FILE* out = reinterpret_cast<FILE*>(param);
  RECT r;
  GetWindowRect(child, &r);
  HWND parent = GetAncestor(child, GA_PARENT);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  std::fprintf(out, "child\t%s\t%ld\t%ld\t%ld\t%ld\t%d\t%s\n",
               ClassOf(child).c_str(), r.left, r.top, r.right - r.left, r.bottom - r.top,
               VisibleBit(child) ? 1 : 0, ToUtf8(TextOf(child)).c_str());
  return TRUE;
}

int Inspect(const wchar_t* title, const wchar_t* out_path) {
  HWND top = FindWindowW(nullptr, title);
  if (!top) return 1;
  FILE* out = _wfopen(out_path, L"wb");
  if (!out) return 2;
  RECT r, client;
  GetWindowRect(top, &r);
  GetClientRect(top, &client);
  std::fprintf(out, "window\t%s\t%ld\t%ld\t%ld\t%ld\t%d\t%ld\t%ld\t%08lX\t%08lX\t%s\n",
               ClassOf(top).c_str(), r.left, r.top, r.right - r.left, r.bottom - r.top,
               VisibleBit(top) ? 1 : 0, client.right, client.bottom,
               static_cast<unsigned long>(GetWindowLongA(top, GWL_STYLE)),
               static_cast<unsigned long>(GetWindowLongA(top, GWL_EXSTYLE)),
               ToUtf8(TextOf(top)).c_str());
  EnumChildWindows(top, WriteChild, reinterpret_cast<LPARAM>(out));
  std::fclose(out);
  return 0;
}

int WaitFor(const wchar_t* title, const wchar_t* seconds_text) {
  DWORD limit = static_cast<DWORD>(std::wcstoul(seconds_text, nullptr, 10)) * 1000;
  DWORD start = GetTickCount();
  for (;;) {
    if (FindWindowW(nullptr, title)) return 0;
    if (GetTickCount() - start >= limit) return 1;
    Sleep(100);
  }
}

int CloseWindowTitled(const wchar_t* title) {
  HWND top = FindWindowW(nullptr, title);
  if (!top) return 1;
  return PostMessageW(top, WM_CLOSE, 0, 0) ? 0 : 2;
}

int ListenForHotkeys(const wchar_t* log_path, const wchar_t* seconds_text) {
  g_log = _wfopen(log_path, L"ab");
  if (!g_log) return 2;
  const struct { int id; UINT modifiers; UINT key; } hotkeys[] = {{29, MOD_SHIFT, 0}, {60, 0, VK_SHIFT}};
  for (const auto& hotkey : hotkeys) {
    const bool ok = RegisterHotKey(nullptr, hotkey.id, hotkey.modifiers, hotkey.key) != FALSE;
    std::fprintf(g_log, "%s %d\n", ok ? "registered" : "not registered", hotkey.id);
  }
  std::fflush(g_log);
  const DWORD limit = static_cast<DWORD>(std::wcstoul(seconds_text, nullptr, 10)) * 1000;
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < limit) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_HOTKEY) {
        std::fprintf(g_log, "hotkey %d\n", static_cast<int>(m.wParam));
        std::fflush(g_log);
      }
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
  }
  for (const auto& hotkey : hotkeys) UnregisterHotKey(nullptr, hotkey.id);
  std::fclose(g_log);
  return 0;
}

int MenuOpen() {
  HWND menu = FindWindowA("#32768", nullptr);
  return menu != nullptr && IsWindowVisible(menu) ? 0 : 1;
}

int ForegroundIs(const wchar_t* title) {
  HWND foreground = GetForegroundWindow();
  return foreground != nullptr && foreground == FindWindowW(nullptr, title) ? 0 : 1;
}

std::wstring OwnPath() {
  std::vector<wchar_t> own(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, own.data(), static_cast<DWORD>(own.size()));
    if (length == 0) return {};
    if (length < own.size()) return own.data();
    own.resize(own.size() * 2);
  }
}

bool NamedRecorder() {
  const std::wstring own = OwnPath();
  return lstrcmpiW(own.c_str() + own.find_last_of(L"\\/") + 1, L"recorder.exe") == 0;
}

int WriteStartedFile() {
  std::wstring path = OwnPath();
  if (path.empty()) return 2;
  path.erase(path.find_last_of(L"\\/") + 1);
  path += L"started.txt";
  FILE* out = _wfopen(path.c_str(), L"wb");
  if (!out) return 2;
  const std::string line = ToUtf8(GetCommandLineW());
  const bool written = std::fwrite(line.data(), 1, line.size(), out) == line.size();
  return std::fclose(out) == 0 && written ? 0 : 2;
}

BOOL CALLBACK FindEditChild(HWND child, LPARAM param) {
  if (lstrcmpiA(ClassOf(child).c_str(), "Edit") != 0) return TRUE;
  *reinterpret_cast<HWND*>(param) = child;
  return FALSE;
}

int WriteEditText(const wchar_t* class_name, const wchar_t* out_path) {
  HWND top = FindWindowW(class_name, nullptr);
  if (!top) return 1;
  HWND edit = nullptr;
  EnumChildWindows(top, FindEditChild, reinterpret_cast<LPARAM>(&edit));
  if (!edit) return 1;
  FILE* out = _wfopen(out_path, L"wb");
  if (!out) return 2;
  RECT r;
  GetWindowRect(edit, &r);
  std::fprintf(out, "%ld\t%ld\t%ld\t%ld\t%d\t%s", r.left, r.top, r.right - r.left, r.bottom - r.top,
               IsWindowUnicode(edit) ? 1 : 0, ToUtf8(TextOf(edit)).c_str());
  std::fclose(out);
  return 0;
}

int HasHiddenAttribute(const wchar_t* path) {
  const DWORD attributes = GetFileAttributesW(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return 2;
  return (attributes & FILE_ATTRIBUTE_HIDDEN) != 0 ? 0 : 1;
}

int Usage() {
  std::fputs(
      "usage: recorder.exe\n"
      "       recorder.exe LOGFILE\n"
      "       recorder.exe --inspect TITLE OUTFILE\n"
      "       recorder.exe --wait TITLE SECONDS\n"
      "       recorder.exe --close TITLE\n"
      "       recorder.exe --hotkeys LOGFILE SECONDS\n"
      "       recorder.exe --menu-open\n"
      "       recorder.exe --foreground TITLE\n"
      "       recorder.exe --hidden PATH\n"
      "       recorder.exe --edit-text CLASS OUTFILE\n",
      stderr);
  return 64;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv) return 2;
  int code;
  std::wstring mode = argc > 1 ? argv[1] : L"";
  if (argc == 1 || !NamedRecorder()) code = WriteStartedFile();
  else if (mode == L"--inspect" && argc == 4) code = Inspect(argv[2], argv[3]);
  else if (mode == L"--wait" && argc == 4) code = WaitFor(argv[2], argv[3]);
  else if (mode == L"--close" && argc == 3) code = CloseWindowTitled(argv[2]);
  else if (mode == L"--hotkeys" && argc == 4) code = ListenForHotkeys(argv[2], argv[3]);
  else if (mode == L"--menu-open" && argc == 2) code = MenuOpen();
  else if (mode == L"--foreground" && argc == 3) code = ForegroundIs(argv[2]);
  else if (mode == L"--hidden" && argc == 3) code = HasHiddenAttribute(argv[2]);
  else if (mode == L"--edit-text" && argc == 4) code = WriteEditText(argv[2], argv[3]);
  else if (argc == 2 && mode.rfind(L"--", 0) != 0) code = RunRecorder(instance, argv[1]);
  else code = Usage();
  LocalFree(argv);
  return code;
}
