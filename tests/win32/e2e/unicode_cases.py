"""End-to-end cases of typing into a Unicode application: Wine's own Notepad.

Nearly every program people type into today has Unicode windows, which join the
bytes of a WM_CHAR pair in the system's ANSI code page, never in the encoding
ticked under 文字输出(&O). The bar gives such a window the characters themselves;
the recorder (an ANSI window) still gets the bytes.

Each case takes the end-to-end module (e2e) for its session helpers.
"""

import time

NOTEPAD_CLASS = "Notepad"
# Notepad keeps its place in the registry: right of the recorder (200..700) and
# above the bar (from y 719), so clicks into either land where they should.
NOTEPAD_PLACE = {"iWindowPosX": 740, "iWindowPosY": 60, "iWindowPosDX": 460, "iWindowPosDY": 300}
NOTEPAD_KEY = "HKCU\\Software\\Microsoft\\Notepad"

# (presses of Down in 文字输出(&O), Wubi keys, the character Notepad must show)
OUTPUTS = [
    (0, ["a", "space"], "工", "标准文字"),
    (1, ["l", "space"], "國", "繁体文字 (国 as 國)"),
    (2, ["a", "space"], "工", "BIG5文字"),
    (3, ["a", "space"], "工", "SJIS文字"),
]


def notepad_edit(s, e2e):
    """(x, y, w, h, unicode, text) of Notepad's edit control, or None."""
    out = s.work / "notepad.txt"
    out.unlink(missing_ok=True)
    if s.rec("--edit-text", NOTEPAD_CLASS, e2e.wine_path(out), timeout=30) != 0:
        return None
    f = out.read_bytes().decode("utf-8").split("\t", 5)
    return int(f[0]), int(f[1]), int(f[2]), int(f[3]), f[4] == "1", f[5]


def start_notepad(s, e2e):
    for name, value in NOTEPAD_PLACE.items():
        if s.wine("reg", "add", NOTEPAD_KEY, "/v", name, "/t", "REG_DWORD", "/d", value, "/f") != 0:
            raise e2e.Failure("could not set Notepad's place in the registry")
    # Started inside the test desktop, as the recorder is: a plain start would
    # open it in a desktop of its own (the per-program setting does not reach
    # Wine's built-in programs).
    s.wine_background("notepad", "explorer", "/desktop=%s,%s" % (e2e.DESKTOP, e2e.DESKTOP_SIZE), "notepad.exe")
    edit = None
    if e2e.wait_until(lambda: notepad_edit(s, e2e) is not None, timeout=60):
        edit = notepad_edit(s, e2e)
    if edit is None:
        raise e2e.Failure("Notepad's window with its edit control did not appear within 60 s")
    if not edit[4]:
        raise e2e.Failure("Notepad's edit control is not a Unicode window: the case shows nothing")
    return edit


def end_notepad(s):
    s.wine("taskkill", "/f", "/im", "notepad.exe", timeout=30)


def case_unicode_application(s, e2e):
    e2e.set_mode(s, "五笔")
    # The recorder, an ANSI window, gets the Shift-JIS bytes as they are.
    e2e.choose_output(s, 3)
    try:
        e2e.typed_chars(s, ["a", "space"], "工".encode("shift_jis"), "a, space in SJIS into the recorder")
    finally:
        e2e.choose_output(s, 0)
    try:
        x, y, w, h, _, text = start_notepad(s, e2e)
        if text != "":
            raise e2e.Failure("Notepad starts with the text %r" % text)
        expected = ""
        for downs, keys, character, what in OUTPUTS:
            e2e.choose_output(s, downs)
            s.click(x + w // 2, y + h // 2)
            if not e2e.wait_until(lambda: s.rec("--foreground", "Recorder") != 0):
                raise e2e.Failure("a click into Notepad left the recorder in front")
            s.keys(*keys)
            expected += character
            e2e.wait_until(lambda: (notepad_edit(s, e2e) or [""] * 6)[5] == expected)
            got = (notepad_edit(s, e2e) or [None] * 6)[5]
            if got != expected:
                raise e2e.Failure("%s: Notepad shows %r (%s), expected %r" % (
                    what, got, " ".join("U+%04X" % ord(c) for c in got), expected))
    finally:
        end_notepad(s)
        e2e.choose_output(s, 0)
