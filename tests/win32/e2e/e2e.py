#!/usr/bin/env python3
"""End-to-end tests of the real program under wine64, driven like a user.

A private Xvfb display holds one Wine virtual desktop ("e2e", 1280x800). In it run
recorder.exe, a window of ours that logs every key message it receives, and
Sorvane.exe, the bar. xdotool presses real keys on the desktop's X window, and the
recorder's log shows which keys reached the application with the focus.

Run through tests/win32/e2e/run, which sets up Wine's environment (scripts/wine-env).
Prints one PASS or FAIL line per case and exits non-zero when any case fails.
"""

import argparse
import os
import select
import shutil
import subprocess
import sys
import time
from pathlib import Path

import phone_cases
import unicode_cases
import userdict_cases
import accessory_cases

BAR_TITLE = "五笔输入法"
DESKTOP = "e2e"
DESKTOP_SIZE = "1280x800"

# The recorder's outer window is created at 200,150 with size 500x350: a point
# inside its client area, well away from where the bar stands.
RECORDER_POINT = (450, 325)

# The bar's controls: (what, left, top, width, height, caption or None, must be visible)
BAR_CONTROLS = [
    ("picture 图片框1", 0, 0, 301, 48, None, True),
    ("label 标签4", 2, 2, 74, 20, "Sorvane", True),
    ("mode label 五笔拼音转换标签", 77, 2, 40, 20, None, True),
    ("speech label 发音标签", 118, 2, 32, 20, None, True),
    ("code label 编码标签", 159, 4, 134, 18, None, True),
    ("candidate row 标签1", 3, 24, 295, 21, None, True),
    ("candidate label 选字标签", 7, 24, 288, 21, None, True),
    ("page button 前翻按钮", 3, 26, 8, 16, "前翻", False),
    ("page button 后翻按钮", 290, 26, 8, 16, "后翻", False),
]

WINE64 = os.environ.get("WINE64", "wine64")
WINESERVER = os.environ.get("WINESERVER", "wineserver")


def wine_path(path):
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


def find_exe(build_dir, name):
    hits = sorted(p for p in Path(build_dir).rglob(name) if "CMakeFiles" not in p.parts)
    return hits[0] if hits else None


class Failure(Exception):
    pass


class Session:
    """The display, the Wine desktop and every process started for the tests."""

    def __init__(self, work, recorder, program):
        self.work = work
        self.recorder = recorder
        self.program = program
        self.env = dict(os.environ)
        self.xvfb = None
        self.processes = []  # background wine processes
        self.inspect_failure = None  # why the last inspection found no window
        self.desktop_window = None
        self.log = work / "recorder.log"

    # -- display -------------------------------------------------------------
    def start_display(self):
        read_fd, write_fd = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", DESKTOP_SIZE + "x24",
             "-nolisten", "tcp"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL,
            stderr=open(self.work / "xvfb.log", "wb"), start_new_session=True)
        os.close(write_fd)
        number = b""
        deadline = time.monotonic() + 30
        while not number.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([read_fd], [], [], left)[0]:
                raise Failure("Xvfb did not start within 30 s")
            chunk = os.read(read_fd, 16)
            if not chunk:
                raise Failure("Xvfb exited at start, see %s" % (self.work / "xvfb.log"))
            number += chunk
        os.close(read_fd)
        self.env["DISPLAY"] = ":" + number.decode().strip()

    # -- wine ----------------------------------------------------------------
    def wine(self, *args, timeout=60):
        """Runs a Windows program to its end; returns its exit code."""
        try:
            return subprocess.run([WINE64, *map(str, args)], env=self.env,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                  timeout=timeout).returncode
        except subprocess.TimeoutExpired:
            return None

    def wine_background(self, name, *args, cwd=None):
        proc = subprocess.Popen([WINE64, *map(str, args)], env=self.env, cwd=cwd,
                                stdout=subprocess.DEVNULL,
                                stderr=open(self.work / (name + ".log"), "wb"))
        self.processes.append(proc)
        return proc

    def rec(self, *args, timeout=60):
        return self.wine(self.recorder, *args, timeout=timeout)

    def join_desktop(self, exe_name):
        # A program started with plain "wine64 prog.exe" opens its windows in
        # the "e2e" desktop: so its exit code comes back to us, and the
        # inspector sees the same windows as the bar.
        key = "HKCU\\Software\\Wine\\AppDefaults\\%s\\Explorer" % exe_name
        if self.wine("reg", "add", key, "/v", "Desktop", "/d", DESKTOP, "/f") != 0:
            raise Failure("could not set the desktop of %s in the registry" % exe_name)

    def leave_desktops(self):
        for exe in (self.recorder.name, self.program.name):
            self.wine("reg", "delete", "HKCU\\Software\\Wine\\AppDefaults\\%s" % exe, "/f",
                      timeout=30)

    def end_leftovers(self):
        # Programs left running in this Wine prefix (an earlier run, scripts/run)
        # would hold the single-instance guard.
        subprocess.run([WINESERVER, "-k"], env=self.env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=60)

    # -- X -------------------------------------------------------------------
    def xdotool(self, *args):
        try:
            return subprocess.run(["xdotool", *map(str, args)], env=self.env,
                                  capture_output=True, text=True, timeout=30)
        except subprocess.TimeoutExpired:
            raise Failure("xdotool %s did not return within 30 s" % " ".join(map(str, args)))

    def find_desktop_window(self, timeout=30):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            out = self.xdotool("search", "--name", "^%s - Wine desktop$" % DESKTOP).stdout.split()
            if out:
                return out[0]
            time.sleep(0.2)
        raise Failure("no X window of the Wine desktop %r within %d s" % (DESKTOP, timeout))

    def click(self, x, y):
        self.xdotool("windowfocus", "--sync", self.desktop_window)
        self.xdotool("mousemove", "--window", self.desktop_window, x, y)
        self.xdotool("click", "1")

    def keys(self, *names):
        self.xdotool("windowfocus", "--sync", self.desktop_window)
        self.xdotool("key", "--delay", "50", *names)

    def screenshot(self, name):
        path = self.work / name
        if path.exists():
            return path
        try:
            subprocess.run(["import", "-window", "root", str(path)], env=self.env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
        except subprocess.TimeoutExpired:
            pass
        return path

    # -- recorder log ---------------------------------------------------------
    def log_lines(self):
        try:
            return self.log.read_text(errors="replace").splitlines()
        except FileNotFoundError:
            return []

    def wait_log(self, start, wanted, timeout=10):
        """Waits until the lines after `start` contain `wanted` in order (other
        lines may come between); returns those lines, or None on timeout."""
        deadline = time.monotonic() + timeout
        while True:
            lines = self.log_lines()[start:]
            i = 0
            for line in lines:
                if i < len(wanted) and line == wanted[i]:
                    i += 1
            if i == len(wanted):
                return lines
            if time.monotonic() >= deadline:
                return None
            time.sleep(0.1)

    # -- bar -----------------------------------------------------------------
    def inspect(self, title, name):
        """The recorder's lines on the window titled `title` and its children,
        written to the file `name` of the work directory; None when there is
        no such window. A run of the recorder that neither finds nor misses
        the window (Wine did not start it, or it did not end within 30 s) is
        said on the output and tried again, twice at most; the reason of the
        last try is kept in `inspect_failure`."""
        out = self.work / name
        for _ in range(3):
            out.unlink(missing_ok=True)
            code = self.rec("--inspect", title, wine_path(out), timeout=30)
            if code == 0:
                return out.read_text(encoding="utf-8").splitlines()
            self.inspect_failure = (
                "no window of that title" if code == 1 else
                "the inspection did not end within 30 s" if code is None else
                "the recorder ended with exit code %d" % code)
            if code == 1:
                return None
            print("note: recorder --inspect %s: %s" % (title, self.inspect_failure), flush=True)
        return None

    def inspect_bar(self):
        lines = self.inspect(BAR_TITLE, "bar.txt")
        if lines is None:
            return None
        window, children = None, []
        for line in lines:
            f = line.split("\t")
            if f[0] == "window":
                window = {"class": f[1], "rect": tuple(map(int, f[2:6])),
                          "visible": f[6] == "1", "client": (int(f[7]), int(f[8])),
                          "style": int(f[9], 16), "exstyle": int(f[10], 16),
                          "text": f[11] if len(f) > 11 else ""}
            elif f[0] == "child":
                children.append({"class": f[1], "rect": tuple(map(int, f[2:6])),
                                 "visible": f[6] == "1", "text": f[7] if len(f) > 7 else ""})
        return window, children

    def close(self):
        if self.env.get("DISPLAY"):
            self.leave_desktops()
        self.end_leftovers()
        for proc in self.processes:
            try:
                proc.wait(timeout=15)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
        if self.xvfb:
            self.xvfb.terminate()
            try:
                self.xvfb.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.xvfb.kill()
                self.xvfb.wait()


# -- the cases ----------------------------------------------------------------

def case_bar_layout(s):
    inspected = s.inspect_bar()
    if inspected is None:
        raise Failure("no top-level window titled %s" % BAR_TITLE)
    window, children = inspected
    problems = []
    if not window["visible"]:
        problems.append("the bar window is not visible")
    for what, x, y, w, h, caption, visible in BAR_CONTROLS:
        at = [c for c in children if c["rect"] == (x, y, w, h)]
        if not at:
            problems.append("%s: no control at %d,%d %dx%d" % (what, x, y, w, h))
            continue
        if caption is not None and not any(c["text"] == caption for c in at):
            problems.append("%s: caption %r, expected %r" % (what, at[0]["text"], caption))
        if visible and not any(c["visible"] for c in at):
            problems.append("%s: not visible" % what)
    if problems:
        listing = "\n".join("      %s %r %s visible=%d" % (c["class"], c["text"], c["rect"],
                                                          c["visible"]) for c in children)
        raise Failure("; ".join(problems) + "\n    controls found:\n" + listing)


def case_key_outside_table(s):
    start = len(s.log_lines())
    s.keys("Tab")
    if s.wait_log(start, ["down 09", "char 09", "up 09"]) is None:
        raise Failure("Tab did not reach the recorder (log after the key: %s)"
                      % s.log_lines()[start:])


def case_table_key_taken(s, baseline_ok):
    if not baseline_ok:
        raise Failure("before the bar started, q did not reach the recorder either: "
                      "the test cannot tell anything")
    start = len(s.log_lines())
    s.keys("q", "Tab")
    lines = s.wait_log(start, ["down 09"])
    if lines is None:
        raise Failure("the Tab after q never reached the recorder (log: %s)"
                      % s.log_lines()[start:])
    before_marker = lines[:lines.index("down 09")]
    # A hotkey takes the key press; the key's release still goes to the window
    # with the focus (as on Windows), so "up 51" may appear.
    leaked = [l for l in before_marker if l in ("down 51", "char 71", "char 51")]
    if leaked:
        raise Failure("the recorder received %s for q" % leaked)


DEFAULT_SETTINGS = ("[输入状态]\r\n输入法=五笔\r\n[监听状态]\r\n监听=发音\r\n"
                    "[操作提示]\r\n是否显示=显示\r\n[启动]\r\n是否自动=否\r\n"
                    "[朗读速度]\r\n语速=10\r\n[发音音量]\r\n音量大小=10\r\n").encode("gbk")
# The bar's place on the 1280x800 desktop: left 1280 / 2 + 320, top 800 - 10 - 71.
BAR_PLACE = (960, 719, 301, 48)
MODE_LABEL_CENTRE = (77 + 20, 2 + 10)


def settings_file(s):
    # Wine keeps file names in UTF-8 on the Linux side.
    return s.program.parent / "设置.ini"


def case_first_start_settings_and_place(s):
    path = settings_file(s)
    if not path.exists():
        raise Failure("no settings file beside the program (%s)" % sorted(
            p.name for p in s.program.parent.iterdir()))
    content = path.read_bytes()
    if content != DEFAULT_SETTINGS:
        raise Failure("the settings file holds %r, expected %r" % (content, DEFAULT_SETTINGS))
    window, _ = s.inspect_bar()
    if window["rect"] != BAR_PLACE:
        raise Failure("the bar stands at %s, expected %s" % (window["rect"], BAR_PLACE))


def mode_caption(s):
    _, children = s.inspect_bar()
    at = [c for c in children if c["rect"][:2] == (77, 2)]
    return at[0]["text"] if at else None


def case_mode_label_cycles_and_saves(s):
    if mode_caption(s) != "五笔":
        raise Failure("the mode label shows %r at start, expected 五笔" % mode_caption(s))
    start = len(s.log_lines())
    s.keys("BackSpace", "Tab")
    lines = s.wait_log(start, ["down 09"])
    if lines is None or "down 08" in lines[:lines.index("down 09")]:
        raise Failure("in 五笔 Backspace reached the recorder (log: %s)" % s.log_lines()[start:])
    left, top = BAR_PLACE[:2]
    s.click(left + MODE_LABEL_CENTRE[0], top + MODE_LABEL_CENTRE[1])
    deadline = time.monotonic() + 10
    while mode_caption(s) != "英文" and time.monotonic() < deadline:
        time.sleep(0.2)
    if mode_caption(s) != "英文":
        raise Failure("after a click on the mode label it shows %r, expected 英文" % mode_caption(s))
    saved = settings_file(s).read_bytes()
    if "输入法=英文\r\n".encode("gbk") not in saved:
        raise Failure("the settings file does not hold the new mode: %r" % saved)
    # The click leaves the recorder in front; in 英文 Backspace goes straight to
    # it, and a letter is typed by the bar as itself.
    s.click(*RECORDER_POINT)
    start = len(s.log_lines())
    s.keys("BackSpace")
    if s.wait_log(start, ["down 08"]) is None:
        raise Failure("in 英文 Backspace did not reach the recorder (log: %s)" % s.log_lines()[start:])
    typed_chars(s, ["h", "i"], b"hi", "in 英文, h and i")


def wait_until(check, timeout=10):
    deadline = time.monotonic() + timeout
    while not check():
        if time.monotonic() >= deadline:
            return False
        time.sleep(0.2)
    return True


def case_shift_hotkeys(s, hotkey_log, lines):
    # Measured before the bar starts: a listener of ours registers Shift alone
    # (MOD_SHIFT with virtual key 0) and the Shift key (no modifiers, VK_SHIFT).
    # Under Wine neither fires on a bare Shift press, and the press still reaches
    # the focused application. On Windows, MOD_SHIFT + 0 fires on a bare Shift
    # press (the bar's "隐藏"): this case holds Wine's behaviour, not Windows'.
    text = hotkey_log.read_text() if hotkey_log.exists() else ""
    if "registered 29" not in text.split("\n") or "registered 60" not in text.split("\n"):
        raise Failure("the listener could not register its hotkeys: %r" % text)
    if "hotkey" in text:
        raise Failure("a Shift hotkey fired under Wine: %r" % text)
    if lines is None or "down 10" not in lines:
        raise Failure("the bare Shift press did not reach the recorder (log: %s)" % lines)


def case_shift_letter(s):
    # With the bar's Shift hotkeys (rows 29 and 60) registered, Shift and a
    # letter still type the upper-case letter.
    start = len(s.log_lines())
    s.click(*RECORDER_POINT)
    s.keys("shift+q")
    if s.wait_log(start, ["down 10", "down 51", "char 51"]) is None:
        raise Failure("Shift+Q did not type Q (log: %s)" % s.log_lines()[start:])


def open_main_menu(s):
    """Clicks into the recorder, then on the bar's label 标签4, which opens 主菜单."""
    s.click(*RECORDER_POINT)
    if not wait_until(lambda: s.rec("--foreground", "Recorder") == 0):
        raise Failure("the recorder is not in the foreground after a click into it")
    inspected = s.inspect_bar()
    if inspected is None and s.rec("--wait", BAR_TITLE, 10, timeout=30) == 0:
        inspected = s.inspect_bar()
    if inspected is None:
        raise Failure("no bar window (%s)" % s.inspect_failure)
    left, top = inspected[0]["rect"][:2]
    start = len(s.log_lines())
    s.click(left + 2 + 37, top + 2 + 10)
    if not wait_until(lambda: s.rec("--menu-open") == 0):
        raise Failure("主菜单 did not open on a click on 标签4")
    # The menu's owner must be in the foreground for the menu to take the keys.
    if s.rec("--foreground", BAR_TITLE) != 0:
        raise Failure("the bar is not in the foreground while its menu is open")
    return start


def menu_closed_and_recorder_back(s, start):
    if not wait_until(lambda: s.rec("--menu-open") != 0):
        raise Failure("主菜单 is still open")
    if not wait_until(lambda: s.rec("--foreground", "Recorder") == 0):
        raise Failure("the recorder did not get the foreground back after the menu closed")
    leaked = [l for l in s.log_lines()[start:] if not l.startswith("up ")]
    if leaked:
        raise Failure("the recorder received %s while the menu was open" % leaked)


def case_menu_keys(s):
    start = open_main_menu(s)
    # The fifth item, 随系统启动, is a plain item: Enter chooses it.
    s.keys("Down", "Down", "Down", "Down", "Down", "Return")
    menu_closed_and_recorder_back(s, start)


def case_menu_click_outside(s):
    start = open_main_menu(s)
    s.xdotool("mousemove", "--window", s.desktop_window, *RECORDER_POINT)
    s.xdotool("click", "1")
    menu_closed_and_recorder_back(s, start)


MODE_CYCLE = ["拼音", "五笔", "英文"]


def set_mode(s, wanted):
    """Clicks the mode label (拼音 → 五笔 → 英文 → 拼音) until it shows `wanted`.
    Each click must step the mode at once: after the menu cases this also shows
    that no control of the bar still holds the mouse from a press that opened
    主菜单 (a click would then reopen the menu instead)."""
    left, top = BAR_PLACE[:2]
    current = mode_caption(s)
    if current not in MODE_CYCLE:
        raise Failure("the mode label shows %r" % current)
    while current != wanted:
        following = MODE_CYCLE[(MODE_CYCLE.index(current) + 1) % 3]
        s.click(left + MODE_LABEL_CENTRE[0], top + MODE_LABEL_CENTRE[1])
        if not wait_until(lambda: mode_caption(s) == following, timeout=5):
            menu = " and 主菜单 opened" if s.rec("--menu-open") == 0 else ""
            raise Failure("a click on the mode label left it at %r%s, expected %s"
                          % (mode_caption(s), menu, following))
        current = following
    s.click(*RECORDER_POINT)


def typed_chars(s, keys, expected, what):
    """Presses the keys in the recorder and checks the bytes of the WM_CHAR messages."""
    start = len(s.log_lines())
    s.keys(*keys)
    wanted = ["char %02X" % b for b in expected]
    if s.wait_log(start, wanted) is None:
        raise Failure("%s: the recorder did not receive %s (log: %s)" % (what, wanted, s.log_lines()[start:]))
    got = [l for l in s.log_lines()[start:] if l.startswith("char ")]
    if got != wanted:
        raise Failure("%s: the recorder received %s, expected %s" % (what, got, wanted))


def case_typing_wubi(s):
    set_mode(s, "五笔")
    typed_chars(s, ["a", "space"], "工".encode("gbk"), "a, space")
    typed_chars(s, ["a", "2"], "戈".encode("gbk"), "a, 2")
    typed_chars(s, ["5"], b"5", "a digit with no code")


def case_typing_pinyin(s):
    set_mode(s, "拼音")
    typed_chars(s, ["z", "h", "o", "n", "g", "space"], "中".encode("gbk"), "zhong, space")


def choose_output(s, downs):
    """Opens 主菜单 and chooses the item of 文字输出(&O) that `downs` presses of Down reach."""
    open_main_menu(s)
    s.keys("Down", "Right", *(["Down"] * downs), "Return")
    if not wait_until(lambda: s.rec("--menu-open") != 0):
        raise Failure("主菜单 is still open")
    wait_until(lambda: s.rec("--foreground", "Recorder") == 0)


def case_typing_big5(s):
    set_mode(s, "五笔")
    choose_output(s, 2)  # 标准, 繁体, BIG5: separators are passed over
    try:
        typed_chars(s, ["a", "space"], "工".encode("big5"), "a, space in BIG5")
    finally:
        choose_output(s, 0)


def case_backspace_without_code(s):
    s.click(*RECORDER_POINT)
    start = len(s.log_lines())
    s.keys("BackSpace")
    if s.wait_log(start, ["down 08", "up 08"]) is None:
        raise Failure("Backspace with no code did not reach the recorder (log: %s)" % s.log_lines()[start:])
    start = len(s.log_lines())
    s.keys("a", "BackSpace", "Tab")  # with a code, Backspace stays with the bar
    lines = s.wait_log(start, ["down 09"])
    if lines is None or "down 08" in lines[:lines.index("down 09")]:
        raise Failure("Backspace with a code reached the recorder (log: %s)" % s.log_lines()[start:])


def case_second_copy(s, first):
    code = s.wine(s.program, timeout=60)
    if code is None:
        raise Failure("the second copy was still running after 60 s")
    if code != 0:
        raise Failure("the second copy ended with exit code %d" % code)
    if first.poll() is not None:
        raise Failure("the first copy ended too (exit code %d)" % first.returncode)
    if s.rec("--wait", BAR_TITLE, 5) != 0:
        raise Failure("the first copy's bar is gone")


def case_close_request(s, first):
    if s.rec("--close", BAR_TITLE) != 0:
        raise Failure("no bar window to send the close request to")
    try:
        code = first.wait(timeout=30)
    except subprocess.TimeoutExpired:
        raise Failure("the program still runs 30 s after the close request")
    if code != 0:
        raise Failure("the program ended with exit code %d" % code)


# -- the voice package ------------------------------------------------------------
#
# A program directory whose path holds a blank, with its own copy of the program
# and, as the voice installer, a copy of the recorder: started with no argument it
# writes started.txt beside itself with its command line. A decoy copy named after
# the part of the path before the blank ("voice.exe") writes started.txt in the
# work directory if a path were ever cut at the blank (a copy not named
# recorder.exe does that whatever its arguments).

VOICE_DIR_NAME = "voice test"
VOICE_INSTALLER = "中文男生朗读语音包.exe"
VOICE_MARKER = "是否安装语音包.txt"
PROMPT_TITLE = "关闭"
VOICE_INSTALLED = "语音包＝已安装".encode("gbk")
VOICE_DECLINED = "语音包＝未安装".encode("gbk")
# Answers to the Yes/No prompt, as measured under Wine: Enter takes the default
# button 是(&Y); Alt+N the button 否(&N). A plain n does not answer the second
# prompt: by then the bar holds the letter keys as hotkeys.
ANSWER_YES = ("Return",)
ANSWER_NO = ("alt+n",)


class VoiceSetup:
    def __init__(self, s):
        self.dir = s.work / VOICE_DIR_NAME
        self.dir.mkdir()
        self.program = self.dir / s.program.name
        shutil.copy2(s.program, self.program)
        self.installer = self.dir / VOICE_INSTALLER
        shutil.copy2(s.recorder, self.installer)
        self.started = self.dir / "started.txt"
        self.decoy = s.work / (VOICE_DIR_NAME.split(" ")[0] + ".exe")
        shutil.copy2(s.recorder, self.decoy)
        self.decoy_started = s.work / "started.txt"
        self.marker = self.dir / VOICE_MARKER


def read_bytes(path):
    try:
        return path.read_bytes()
    except FileNotFoundError:
        return None


def wait_bytes(path, wanted, timeout=15):
    """Waits until the file holds exactly `wanted`; returns what it holds then."""
    wait_until(lambda: read_bytes(path) == wanted, timeout=timeout)
    return read_bytes(path)


def prompt_icon_and_buttons(s):
    """The screen point at the middle of the prompt's question icon (or None), and
    the captions of its buttons."""
    lines = s.inspect(PROMPT_TITLE, "prompt.txt")
    if lines is None:
        return None, []
    window, icon, buttons = None, None, []
    for line in lines:
        f = line.split("\t")
        text = f[7] if f[0] == "child" and len(f) > 7 else ""
        if f[0] == "window":
            window = tuple(map(int, f[2:6])) + (int(f[7]), int(f[8]))
        elif f[0] == "child" and f[1] == "Button":
            buttons.append(text)
        elif f[0] == "child" and f[1] == "Static" and text == "" and icon is None:
            icon = tuple(map(int, f[2:6]))
    if window is None or icon is None:
        return None, buttons
    left, top, width, height, client_width, client_height = window
    border = (width - client_width) // 2
    caption = height - client_height - border
    return (left + border + icon[0] + icon[2] // 2,
            top + caption + icon[1] + icon[3] // 2), buttons


def answer_prompt(s, keys, which):
    """Waits for the prompt titled 关闭, checks its buttons 是 and 否, clicks on its
    icon and answers with `keys`.

    Measured under Wine: the prompt the program opens at start is the foreground
    window, yet the keys pressed reach neither it nor any other window until it is
    clicked. The click on the icon only activates the box; the keys answer it."""
    if s.rec("--wait", PROMPT_TITLE, 30, timeout=60) != 0:
        raise Failure("no message box titled %s within 30 s (%s)" % (PROMPT_TITLE, which))
    point, buttons = prompt_icon_and_buttons(s)
    if [b[:1] for b in buttons] != ["是", "否"]:
        raise Failure("the message box %s (%s) has the buttons %s, expected 是 and 否"
                      % (PROMPT_TITLE, which, buttons))
    if point is None:
        raise Failure("the message box %s (%s) shows no icon" % (PROMPT_TITLE, which))
    s.click(*point)
    if not wait_until(lambda: s.rec("--foreground", PROMPT_TITLE) == 0, timeout=10):
        raise Failure("the message box %s (%s) is not in the foreground after a click on it"
                      % (PROMPT_TITLE, which))
    s.keys(*keys)


def marker_hidden(s, v):
    """Whether the marker is hidden, from Windows' side; and, where Wine keeps DOS
    attributes in the extended attribute user.DOSATTRIB, from Linux' side too."""
    code = s.rec("--hidden", wine_path(v.marker), timeout=30)
    if code != 0:
        return "GetFileAttributesW %s" % ("shows no hidden attribute" if code == 1 else "failed")
    try:
        value = os.getxattr(v.marker, "user.DOSATTRIB")
    except OSError:
        return None  # not kept on this file system: the Windows side answered
    if not int(value.split(b"\0")[0].decode(), 16) & 0x2:
        return "user.DOSATTRIB is %r, without the hidden bit 0x2" % value
    return None


def bar_visible(s):
    inspected = s.inspect_bar()
    return inspected is not None and inspected[0]["visible"]


def installer_started(v):
    expected = '"%s"' % wine_path(v.installer)
    wait_until(lambda: v.started.exists() or v.decoy_started.exists(), timeout=15)
    if v.decoy_started.exists():
        raise Failure("%s ran, not the installer: a path was cut at its blank (its command "
                      "line: %s)" % (v.decoy.name, v.decoy_started.read_text(encoding="utf-8", errors="replace")))
    if not v.started.exists():
        raise Failure("the installer did not run within 15 s: no %s" % v.started)
    wait_until(lambda: read_bytes(v.started) == expected.encode(), timeout=5)
    got = v.started.read_bytes().decode("utf-8", "replace")
    if got != expected:
        raise Failure("the installer was started with the command line %r, expected %r"
                      % (got, expected))
    if v.decoy_started.exists():
        raise Failure("%s ran: a path was cut at its blank" % v.decoy.name)


def close_voice_program(s, proc):
    if not wait_until(lambda: bar_visible(s), timeout=30):
        raise Failure("the bar did not show within 30 s of the last answer%s" % (
            " (the program ended with exit code %d)" % proc.returncode
            if proc.poll() is not None else ""))
    case_close_request(s, proc)


def end_voice_program(s, proc):
    """Ends a copy a failed case left running (perhaps with a prompt open), so the
    next case finds the single-instance guard free."""
    if proc.poll() is None:
        s.rec("--close", BAR_TITLE)
        try:
            proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def case_voice_offer_yes_then_no(s, v):
    proc = s.wine_background("voice-program", v.program, cwd=v.dir)
    try:
        answer_prompt(s, ANSWER_YES, "the offer at start")
        got = wait_bytes(v.marker, VOICE_INSTALLED)
        if got != VOICE_INSTALLED:
            raise Failure("after Yes the marker holds %r, expected %r" % (got, VOICE_INSTALLED))
        installer_started(v)
        # Wine's voices include no Microsoft Simplified Chinese: the offer comes again.
        answer_prompt(s, ANSWER_NO, "the offer when the Chinese voice is missing")
        got = wait_bytes(v.marker, VOICE_DECLINED)
        if got != VOICE_DECLINED:
            raise Failure("after No the marker holds %r, expected %r" % (got, VOICE_DECLINED))
        problem = marker_hidden(s, v)
        if problem:
            raise Failure("the marker is not hidden: %s" % problem)
        close_voice_program(s, proc)
    finally:
        end_voice_program(s, proc)


def case_voice_offer_after_no(s, v):
    # Started from another directory: the program still finds the marker and the
    # installer beside itself. The marker says 未安装, so the only offer is the one
    # for the missing voice; Yes starts the installer and the bar shows.
    if read_bytes(v.marker) != VOICE_DECLINED:
        raise Failure("the case before left the marker holding %r, not %r"
                      % (read_bytes(v.marker), VOICE_DECLINED))
    v.started.unlink(missing_ok=True)
    proc = s.wine_background("voice-program-2", v.program, cwd=s.work)
    try:
        answer_prompt(s, ANSWER_YES, "the offer when the Chinese voice is missing")
        got = wait_bytes(v.marker, VOICE_INSTALLED)
        if got != VOICE_INSTALLED:
            raise Failure("after Yes the marker holds %r, expected %r" % (got, VOICE_INSTALLED))
        installer_started(v)
        close_voice_program(s, proc)
    finally:
        end_voice_program(s, proc)


CASES = [
    "bar window and its controls at their places",
    "a key outside the hotkey table reaches the focused application",
    "a key of the hotkey table is taken by the bar",
    "a first start writes the six default settings and places the bar",
    "a click on the mode label switches to 英文 and saves it; Backspace and letters then reach the application",
    "Shift hotkeys under Wine: a bare Shift fires neither (MOD_SHIFT, 0) nor (0, VK_SHIFT)",
    "Shift and a letter type the upper-case letter while the Shift hotkeys are registered",
    "主菜单 takes the arrow keys and Enter, and the application gets the foreground back",
    "a click outside closes 主菜单 and the application gets the foreground back",
    "Wubi: a and space type 工, a and 2 type 戈, a digit types itself",
    "Pinyin: zhong and space type 中",
    "BIG5 output: a and space type 工 in BIG5",
    "a Unicode application (Notepad) shows the right character in each of the four output "
    "encodings, and the recorder still gets the Shift-JIS bytes",
    "Backspace with no code reaches the application as a key press",
    "phone input from 主菜单 by the keys: with port 119 held by another program a box names "
    "the port and the addresses show; chosen again once the port is free, a client on "
    "loopback types 中文 and is disconnected, 回车 presses Enter, an ignored word does nothing",
    "造词窗口 from 主菜单: a word typed with the bar gets its code, Enter twice adds it, "
    "its code then types it",
    "拼音造词 from 主菜单: a word typed with the bar gets its Pinyin, Enter twice adds it, "
    "its spelling then types it",
    "查看词库 in 造词窗口 opens the view copy of the word file in Notepad, which goes when "
    "the window closes",
    "语音设置 from 主菜单: Tab reaches the sliders, each key's new value is in 设置.ini at once, Enter on 退出设置 closes it",
    "随系统启动 from 主菜单 flips 是否自动 and the logon task",
    "显示操作提示 off: no hint after a code is cleared; on again: the hint",
    "关于 from 主菜单: the about box with its text, one button and no icon",
    "鼠标数字: the keypad's clicks type 7, 1, . and press Enter and ← in the application in front, which keeps the foreground",
    "给我建议: 邮箱 shows the mail address that reaches no one, and the window closes",
    "a second copy exits with code 0 and the first keeps running",
    "a close request ends the program with code 0",
    "a program directory with a blank and the voice installer: Yes at the offer at start "
    "starts the installer by its whole path, No at the offer for the missing voice is kept "
    "in the hidden marker, and the bar shows",
    "started from another directory after No: one offer only, for the missing voice; Yes "
    "starts the installer beside the program",
    "退出(&X) ends the program with code 0 and changes no file",
]


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("build_dir", help="the x86_64 Windows build directory")
    ap.add_argument("--work", help="scratch directory (default BUILD_DIR/../e2e)")
    args = ap.parse_args()

    build = Path(args.build_dir).resolve()
    work = Path(args.work).resolve() if args.work else build.parent / "e2e"
    results = {}

    def report(name, error):
        results[name] = error
        if error is None:
            print("PASS: %s" % name, flush=True)
        else:
            print("FAIL: %s: %s" % (name, error), flush=True)

    program_built = find_exe(build, "Sorvane.exe")
    recorder = find_exe(build, "recorder.exe")
    missing = [n for n, p in (("Sorvane.exe", program_built), ("recorder.exe", recorder)) if not p]
    if missing:
        for name in CASES:
            report(name, "%s not found under %s (not built)" % (" and ".join(missing), build))
        print("e2e: 0 passed, %d failed" % len(CASES))
        return 1

    if work.exists():
        shutil.rmtree(work)
    (work / "program").mkdir(parents=True)
    # A copy in a directory of its own: the program keeps its files beside it.
    program = work / "program" / "Sorvane.exe"
    shutil.copy2(program_built, program)

    s = Session(work, recorder, program)
    voice = VoiceSetup(s)
    first = None
    try:
        try:
            s.end_leftovers()
            s.start_display()
            s.join_desktop(recorder.name)
            s.join_desktop(program.name)
            s.wine_background("desktop", "explorer", "/desktop=%s,%s" % (DESKTOP, DESKTOP_SIZE),
                              wine_path(recorder), wine_path(s.log))
            if s.wait_log(0, ["ready"], timeout=90) is None:
                raise Failure("recorder.exe did not start within 90 s")
            s.desktop_window = s.find_desktop_window()
            # Click into the recorder; then, without the bar, q reaches it like
            # any key (a second click if the first did not give it the focus).
            for _ in range(2):
                s.click(*RECORDER_POINT)
                start = len(s.log_lines())
                s.keys("q")
                baseline_ok = s.wait_log(start, ["down 51", "char 71", "up 51"]) is not None
                if baseline_ok:
                    break
            # The Shift hotkeys, registered by a listener of ours before the bar
            # holds them; it listens for 6 s.
            hotkey_log = work / "hotkeys.log"
            listener = s.wine_background("hotkeys", recorder, "--hotkeys", wine_path(hotkey_log), 6)
            wait_until(lambda: hotkey_log.exists() and "60" in hotkey_log.read_text(), timeout=30)
            start = len(s.log_lines())
            s.keys("shift")
            shift_lines = s.wait_log(start, ["down 10", "up 10"])
            listener.wait(timeout=60)

            first = s.wine_background("program", program, cwd=program.parent)
            if s.rec("--wait", BAR_TITLE, 60, timeout=90) != 0:
                raise Failure("no bar window %s within 60 s of starting %s%s" % (
                    BAR_TITLE, program,
                    " (it ended with exit code %d)" % first.returncode
                    if first.poll() is not None else ""))
        except Failure as e:
            for name in CASES:
                report(name, "setup: %s" % e)
            s.screenshot("failure.png")
            print("e2e: 0 passed, %d failed (screen: %s)" % (len(CASES), work / "failure.png"))
            return 1

        steps = [
            lambda: case_bar_layout(s),
            lambda: case_key_outside_table(s),
            lambda: case_table_key_taken(s, baseline_ok),
            lambda: case_first_start_settings_and_place(s),
            lambda: case_mode_label_cycles_and_saves(s),
            lambda: case_shift_hotkeys(s, hotkey_log, shift_lines),
            lambda: case_shift_letter(s),
            lambda: case_menu_keys(s),
            lambda: case_menu_click_outside(s),
            lambda: case_typing_wubi(s),
            lambda: case_typing_pinyin(s),
            lambda: case_typing_big5(s),
            lambda: unicode_cases.case_unicode_application(s, sys.modules[__name__]),
            lambda: case_backspace_without_code(s),
            lambda: phone_cases.case_phone_input(sys.modules[__name__], s),
            lambda: userdict_cases.case_wubi_word_window(sys.modules[__name__], s),
            lambda: userdict_cases.case_pinyin_word_window(sys.modules[__name__], s),
            lambda: userdict_cases.case_view_word_file(sys.modules[__name__], s),
            lambda: accessory_cases.case_voice_settings_keyboard(s),
            lambda: accessory_cases.case_start_with_system(s),
            lambda: accessory_cases.case_hint_switch(s),
            lambda: accessory_cases.case_about_box(s),
            lambda: accessory_cases.case_keypad_types_into_the_application(s),
            lambda: accessory_cases.case_feedback_mail(s),
            lambda: case_second_copy(s, first),
            lambda: case_close_request(s, first),
            lambda: case_voice_offer_yes_then_no(s, voice),
            lambda: case_voice_offer_after_no(s, voice),
            lambda: accessory_cases.case_exit_writes_nothing(s),
        ]
        for name, step in zip(CASES, steps):
            try:
                step()
                report(name, None)
            except Failure as e:
                report(name, str(e))
                s.screenshot("failure.png")
    finally:
        s.close()

    failed = sum(1 for e in results.values() if e is not None)
    passed = len(results) - failed
    note = " (screen at the first failure: %s)" % (work / "failure.png") if failed else ""
    print("e2e: %d passed, %d failed%s" % (passed, failed, note))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
