"""End-to-end cases of the two word windows: the user opens one from 主菜单 with
the keyboard, types a word into it with the bar, adds it with Enter, closes the
message box and the window, and types the word's code in the recorder.

The helpers of e2e.py (the session, the menu, the recorder's log) are those of
the running e2e.py, passed in as `e2e`."""

import subprocess

import unicode_cases

WUBI_WINDOW = "造词窗口"
PINYIN_WINDOW = "拼音造词"
BOX_TITLE = "Sorvane"  # a message box without a title of its own


def inspect(e2e, s, title):
    """The texts of the window's EDIT children by their place (left, top), and
    of its STATIC children in a list; None when no such window."""
    lines = s.inspect(title, "inspect.txt")
    if lines is None:
        return None
    edits, statics = {}, []
    for line in lines:
        f = line.split("\t")
        if f[0] != "child":
            continue
        text = f[7] if len(f) > 7 else ""
        if f[1].lower() == "edit":
            edits[(int(f[2]), int(f[3]))] = text
        elif f[1].lower() == "static":
            statics.append(text)
    return edits, statics


def open_word_window(e2e, s, downs, title):
    """主菜单 ▸ 造词 ▸ the item `downs` presses of Down below 拼音造词, by the keyboard."""
    e2e.open_main_menu(s)
    s.keys("Down", "Down", "Right", *(["Down"] * downs), "Return")
    if s.rec("--wait", title, 15, timeout=30) != 0:
        raise e2e.Failure("%s did not open from 主菜单" % title)
    if not e2e.wait_until(lambda: s.rec("--foreground", title) == 0):
        raise e2e.Failure("%s is not in the foreground" % title)


def word_and_code(e2e, s, title, word_box, code_box, word, code):
    """Waits until the two boxes show the word and the code."""
    seen = [None]

    def shown():
        seen[0] = inspect(e2e, s, title)
        return seen[0] is not None and seen[0][0].get(word_box) == word and seen[0][0].get(code_box) == code

    if not e2e.wait_until(shown, timeout=10):
        raise e2e.Failure("%s shows %s, expected the word %r and the code %r" % (
            title, seen[0][0] if seen[0] else None, word, code))


def add_and_close(e2e, s, title, message):
    """Enter twice (to the code box, then add), OK on the message box, then the
    window closed with Alt+F4."""
    s.keys("Return")
    s.keys("Return")
    if s.rec("--wait", BOX_TITLE, 10, timeout=30) != 0:
        raise e2e.Failure("no message box after Enter in the code box")
    box = inspect(e2e, s, BOX_TITLE)
    if box is None or message not in box[1]:
        raise e2e.Failure("the message box shows %s, expected %r" % (box[1] if box else None, message))
    s.keys("Return")
    if not e2e.wait_until(lambda: s.rec("--wait", BOX_TITLE, 0, timeout=30) != 0):
        raise e2e.Failure("the message box did not close on Enter")
    edits = inspect(e2e, s, title)
    if edits is None or any(edits[0].values()):
        raise e2e.Failure("the boxes are not empty after the add: %s" % (edits[0] if edits else None))
    s.keys("alt+F4")
    if not e2e.wait_until(lambda: s.rec("--wait", title, 0, timeout=30) != 0):
        raise e2e.Failure("%s did not close on Alt+F4" % title)


def user_file(e2e, s, name, wanted):
    got = e2e.wait_bytes(s.program.parent / name, wanted)
    if got != wanted:
        raise e2e.Failure("%s holds %r, expected %r" % (name, got, wanted))


def case_wubi_word_window(e2e, s):
    open_word_window(e2e, s, 1, WUBI_WINDOW)
    s.keys("k", "h", "k", "space", "l", "g", "y", "i", "space")
    word_and_code(e2e, s, WUBI_WINDOW, (88, 32), (88, 72), "中国", "khlg")
    add_and_close(e2e, s, WUBI_WINDOW, "添加词语“中国”成功！")
    user_file(e2e, s, "五笔造词.CK", b"\r\nkhlg " + "中国".encode("gbk") + b"\r\n \r\n ")
    # khlg has three built-in words; the fourth is the user's.
    s.click(*e2e.RECORDER_POINT)
    e2e.typed_chars(s, ["k", "h", "l", "g", "4"], "中国".encode("gbk"), "khlg, 4")


def case_pinyin_word_window(e2e, s):
    open_word_window(e2e, s, 0, PINYIN_WINDOW)
    s.keys("r", "e", "n", "space", "h", "a", "o", "space")
    word_and_code(e2e, s, PINYIN_WINDOW, (55, 14), (56, 48), "人好", "renhao")
    add_and_close(e2e, s, PINYIN_WINDOW, "添加词语“人好”成功！")
    user_file(e2e, s, "拼音造词.CK", b"\r\nrenhao " + "人好".encode("gbk") + b"\r\n\r\n")
    # No built-in spelling begins with renhao: the user's word is the first candidate.
    s.click(*e2e.RECORDER_POINT)
    e2e.typed_chars(s, ["r", "e", "n", "h", "a", "o", "space"], "人好".encode("gbk"), "renhao, space")


def case_view_word_file(e2e, s):
    """查看词库 after the Wubi case's add: the view copy of 五笔造词.CK, byte for
    byte the word file, opens in Notepad, and goes when the window closes."""
    view_copy = s.program.parent / "五笔造词.txt"
    # Windows opens .txt files with Notepad; a new Wine prefix has no program
    # for them (it leaves that to the Linux desktop).
    if s.wine("reg", "add", "HKCR\\.txt", "/ve", "/d", "txtfile", "/f") != 0:
        raise e2e.Failure("could not give .txt files their Windows program in the registry")
    open_word_window(e2e, s, 1, WUBI_WINDOW)
    # The focus starts in 词语框: Tab to 编码框, 加入新词库, 查看词库; Enter clicks it.
    s.keys("Tab", "Tab", "Tab", "Return")
    # Notepad is one of Wine's own programs, which opens in a desktop of its own
    # rather than the test desktop: it is found by its command line, which Wine
    # gives the Linux process.
    wanted = "notepad.exe %s" % e2e.wine_path(view_copy)

    def notepads():
        found = subprocess.run(["pgrep", "-af", "notepad"], capture_output=True, text=True).stdout
        return [line.split(" ", 1)[1] for line in found.splitlines() if " " in line]

    try:
        if not e2e.wait_until(lambda: any(line.endswith(wanted) for line in notepads()), timeout=30):
            raise e2e.Failure("no Notepad with the view copy after 查看词库; running: %r" % notepads())
        if view_copy.read_bytes() != (s.program.parent / "五笔造词.CK").read_bytes():
            raise e2e.Failure("the view copy is not the word file byte for byte")
    finally:
        unicode_cases.end_notepad(s)
    if s.rec("--close", WUBI_WINDOW) != 0:
        raise e2e.Failure("%s is not open to be closed" % WUBI_WINDOW)
    if not e2e.wait_until(lambda: s.rec("--wait", WUBI_WINDOW, 0, timeout=30) != 0):
        raise e2e.Failure("%s did not close" % WUBI_WINDOW)
    if not e2e.wait_until(lambda: not view_copy.exists()):
        raise e2e.Failure("the view copy is still there after the window closed")
