"""End-to-end cases of the accessory windows and the menu commands of 主菜单:
every item reached from 主菜单 with the keyboard, as a user would.

Imported by e2e.py, whose helpers (run as the main script) these cases use.
"""

import os
import re
import time
from pathlib import Path

import __main__ as e2e

# Presses of Down in 主菜单 that reach each item of its top level.
MENU_DOWNS = {"随系统启动": 5, "显示操作提示": 6, "语音设置": 7, "关于": 8, "给我建议": 9, "退出(&X)": 10}
DEFAULT_BOX_TITLE = "Sorvane"
HINT = "　小提示:点击“Sorvane”标签可进行设置"


def choose(s, item):
    """Opens 主菜单 from the recorder and chooses a top-level item with the keyboard."""
    e2e.open_main_menu(s)
    s.keys(*(["Down"] * MENU_DOWNS[item]), "Return")


def inspect_window(s, title):
    """(window, children) of the window titled `title`, or None: the window's
    rectangle and client size, and each child's class, rectangle in its parent
    and text."""
    lines = s.inspect(title, "inspect.txt")
    if lines is None:
        return None
    window, children = None, []
    for line in lines:
        f = line.split("\t")
        if f[0] == "window":
            window = {"rect": tuple(map(int, f[2:6])), "client": (int(f[7]), int(f[8]))}
        elif f[0] == "child":
            children.append({"class": f[1], "rect": tuple(map(int, f[2:6])), "visible": f[6] == "1",
                             "text": f[7] if len(f) > 7 else ""})
    return window, children


def client_point(s, title, x, y):
    """The desktop point of (x, y) in the client area of the window `title`."""
    inspected = inspect_window(s, title)
    if inspected is None:
        raise e2e.Failure("no window %s (%s)" % (title, s.inspect_failure))
    left, top, width, height = inspected[0]["rect"]
    client_width, client_height = inspected[0]["client"]
    border = (width - client_width) // 2
    caption = height - client_height - border
    return left + border + x, top + caption + y


def click_in(s, title, rect):
    """Clicks the middle of a control at `rect` (left, top, width, height) of the client area."""
    s.click(*client_point(s, title, rect[0] + rect[2] // 2, rect[1] + rect[3] // 2))


def wait_window(s, title, what):
    if s.rec("--wait", title, 15, timeout=30) != 0:
        raise e2e.Failure("no window %s within 15 s after %s" % (title, what))


def wait_gone(s, title, what):
    if not e2e.wait_until(lambda: s.rec("--wait", title, 0) != 0, timeout=10):
        raise e2e.Failure("the window %s is still open after %s" % (title, what))


def setting(s, key):
    """The value of `key` in the settings file, as text."""
    for line in e2e.settings_file(s).read_bytes().decode("gbk").split("\r\n"):
        if line.startswith(key + "="):
            return line[len(key) + 1:]
    return None


def wait_setting(s, key, wanted, what):
    if not e2e.wait_until(lambda: setting(s, key) == wanted, timeout=10):
        raise e2e.Failure("after %s the settings file holds %s=%r, expected %r" % (what, key, setting(s, key), wanted))


def case_voice_settings_keyboard(s):
    title = "语音设置"
    choose(s, title)
    wait_window(s, title, "choosing 语音设置")
    # A click on the instruction text activates the window; the focus is on 确定按钮.
    click_in(s, title, (15 + 28, 16 + 16, 425, 120))
    if not e2e.wait_until(lambda: s.rec("--foreground", title) == 0):
        raise e2e.Failure("the voice settings window is not in the foreground")
    _, children = inspect_window(s, title)
    button = [c["text"] for c in children if c["rect"] == (394, 154, 56, 20)]
    if button != ["安装"] and button != ["已安装"]:
        raise e2e.Failure("确定按钮 reads %s" % button)
    s.keys("Tab")  # to the rate slider
    for key, rate in (("End", "20"), ("Left", "19"), ("Home", "1"), ("Right", "2")):
        s.keys(key)
        wait_setting(s, "语速", rate, "%s on the rate slider" % key)
    s.keys("Tab", "End")  # the volume slider
    wait_setting(s, "音量大小", "20", "End on the volume slider")
    s.keys("Tab", "Return")  # 退出设置
    wait_gone(s, title, "Enter on 退出设置")


def logon_tasks():
    """The names of the program's logon tasks in the prefix: the user's own,
    "Sorvane (SID)", named for the account's SID, and any other of its name."""
    tasks = Path(os.environ["WINEPREFIX"]) / "drive_c" / "windows" / "system32" / "tasks"
    return sorted(p.name for p in tasks.glob("Sorvane*") if p.name == "Sorvane" or p.name.startswith("Sorvane ("))


def tasks_as_wanted(on):
    """Only the user's own task is there when on, no task at all when off."""
    names = logon_tasks()
    own = [n for n in names if re.fullmatch(r"Sorvane \(S-1-5-21(-[0-9]+)+\)", n)]
    return names == own and len(own) == (1 if on else 0)


def case_start_with_system(s):
    # The tick shows whether the user's own logon task is there, whatever
    # 是否自动 says; each choice flips both. The case ends with it off.
    state = "是" if tasks_as_wanted(True) else "否"
    if not tasks_as_wanted(state == "是"):
        raise e2e.Failure("the logon tasks at the start are %s" % logon_tasks())
    for _ in range(3 if state == "是" else 2):
        wanted = "否" if state == "是" else "是"
        choose(s, "随系统启动")
        wait_setting(s, "是否自动", wanted, "choosing 随系统启动")
        if not e2e.wait_until(lambda: tasks_as_wanted(wanted == "是"), timeout=10):
            raise e2e.Failure("with 是否自动=%s the logon tasks are %s: %s" % (
                wanted, logon_tasks(), "the user's own one is wanted" if wanted == "是" else "none is wanted"))
        state = wanted
        e2e.wait_until(lambda: s.rec("--foreground", "Recorder") == 0)


def candidate_caption(s):
    _, children = s.inspect_bar()
    at = [c for c in children if c["rect"][:2] == (7, 24)]
    return at[0]["text"] if at else None


def case_hint_switch(s):
    e2e.set_mode(s, "五笔")
    for item_value, shown in (("不显示", ""), ("显示", HINT)):
        choose(s, "显示操作提示")
        wait_setting(s, "是否显示", item_value, "choosing 显示操作提示")
        e2e.wait_until(lambda: s.rec("--foreground", "Recorder") == 0)
        s.click(*e2e.RECORDER_POINT)
        s.keys("a", "BackSpace")
        if not e2e.wait_until(lambda: candidate_caption(s) == shown, timeout=5):
            raise e2e.Failure("with 是否显示=%s, a and Backspace leave 选字标签 showing %r, expected %r"
                              % (item_value, candidate_caption(s), shown))


def case_about_box(s):
    choose(s, "关于")
    wait_window(s, "软件信息", "choosing 关于")
    _, children = inspect_window(s, "软件信息")
    texts = [c for c in children if c["class"] == "Static" and c["text"]]
    buttons = [c for c in children if c["class"] == "Button"]
    if [t["text"] for t in texts] != ["欢迎使用“Sorvane4.6”"]:
        raise e2e.Failure("the about box says %s" % [t["text"] for t in texts])
    if len(buttons) != 1:
        raise e2e.Failure("the about box has the buttons %s, expected one" % [b["text"] for b in buttons])
    # Wine keeps the icon's static in every box; with no icon it stays empty and
    # the text starts where the icon would stand (with one, 56 pixels in).
    if texts[0]["rect"][0] > 20:
        raise e2e.Failure("the about box's text starts %d pixels in: an icon stands before it"
                          % texts[0]["rect"][0])
    click_in(s, "软件信息", buttons[0]["rect"])
    wait_gone(s, "软件信息", "a click on its button")


KEYPAD = "数字鼠标键盘"
KEYPAD_BUTTONS = {"7": (16, 16, 40, 40), "1": (16, 128, 40, 40), ".": (120, 180, 40, 40),
                  "回车↙": (168, 16, 96, 96), "←": (173, 128, 40, 40)}


def case_keypad_types_into_the_application(s):
    e2e.open_main_menu(s)
    s.keys("Down", "Down", "Down", "Right", "Down", "Down", "Down", "Return")  # 输入法 > 鼠标数字
    wait_window(s, KEYPAD, "choosing 鼠标数字")
    try:
        if not e2e.wait_until(lambda: s.rec("--foreground", "Recorder") == 0):
            raise e2e.Failure("the recorder lost the foreground when the keypad opened")
        start = len(s.log_lines())
        for caption in ("7", "1", ".", "回车↙", "←"):
            click_in(s, KEYPAD, KEYPAD_BUTTONS[caption])
        wanted = ["char 37", "char 31", "char 2E", "down 0D", "down 25"]
        if s.wait_log(start, wanted) is None:
            raise e2e.Failure("the recorder did not receive %s from the keypad (log: %s)"
                              % (wanted, s.log_lines()[start:]))
        if s.rec("--foreground", "Recorder") != 0:
            raise e2e.Failure("the recorder lost the foreground to the keypad's clicks")
    finally:
        s.rec("--close", KEYPAD)
    wait_gone(s, KEYPAD, "a close request")


def case_feedback_mail(s):
    title = "给我建议"
    choose(s, title)
    wait_window(s, title, "choosing 给我建议")
    click_in(s, title, (323, 166, 60, 20))  # 邮箱
    wait_window(s, DEFAULT_BOX_TITLE, "a click on 邮箱")
    _, children = inspect_window(s, DEFAULT_BOX_TITLE)
    texts = [c["text"] for c in children if c["class"] == "Static" and c["text"]]
    if texts != ["我的电子邮箱：feedback@example.org"]:
        raise e2e.Failure("the box says %s" % texts)
    buttons = [c for c in children if c["class"] == "Button"]
    click_in(s, DEFAULT_BOX_TITLE, buttons[0]["rect"])
    wait_gone(s, title, "the contact box was closed")


def snapshot(directory):
    return {p.name: p.read_bytes() for p in Path(directory).iterdir() if p.is_file()}


def case_exit_writes_nothing(s):
    program = s.wine_background("program-exit", s.program, cwd=s.program.parent)
    try:
        if s.rec("--wait", e2e.BAR_TITLE, 60, timeout=90) != 0:
            raise e2e.Failure("the program did not show its bar")
        time.sleep(1)
        before = snapshot(s.program.parent)
        choose(s, "退出(&X)")
        try:
            code = program.wait(timeout=30)
        except Exception:
            raise e2e.Failure("the program still runs 30 s after 退出(&X)")
        if code != 0:
            raise e2e.Failure("退出(&X) ended the program with exit code %d" % code)
        after = snapshot(s.program.parent)
        changed = sorted(n for n in set(before) | set(after) if before.get(n) != after.get(n))
        if changed:
            raise e2e.Failure("退出(&X) changed %s" % changed)
    finally:
        if program.poll() is None:
            s.rec("--close", e2e.BAR_TITLE)
