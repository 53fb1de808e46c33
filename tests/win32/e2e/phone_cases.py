"""End-to-end case of the phone link: the server started from 主菜单 with the
keyboard, first while another program holds its port, then a client socket on
loopback typing into the recorder.

Imported by e2e.py; the helpers come from there (passed in as `e2e`)."""

import socket
import time

import accessory_cases

PHONE_PORT = 119
CANDIDATE_LABEL_RECT = (7, 24, 288, 21)
ADDRESS_PREFIX = "本机IP："


def connect(timeout=10):
    """A client socket connected to the phone server on loopback, or None."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            return socket.create_connection(("127.0.0.1", PHONE_PORT), timeout=5)
        except OSError:
            time.sleep(0.2)
    return None


def closed_by_server(sock, timeout=10):
    sock.settimeout(timeout)
    try:
        return sock.recv(1) == b""
    except (socket.timeout, TimeoutError):
        return False
    except OSError:
        return True


def candidate_caption(s):
    inspected = s.inspect_bar()
    if inspected is None:
        return None
    at = [c for c in inspected[1] if c["rect"] == CANDIDATE_LABEL_RECT]
    return at[0]["text"] if at else None


def choose_phone_input(e2e, s):
    # 主菜单 → 输入法 (third item) → 手机输入 (fifth of its submenu), by the keys.
    start = e2e.open_main_menu(s)
    s.keys("Down", "Down", "Down", "Right", "Down", "Down", "Down", "Down", "Return")
    return start


def addresses_shown(e2e, s):
    if not e2e.wait_until(lambda: (candidate_caption(s) or "").startswith(ADDRESS_PREFIX), timeout=10):
        raise e2e.Failure("选字标签 shows %r after 手机输入, expected the text %s and the addresses"
                          % (candidate_caption(s), ADDRESS_PREFIX))


def port_held_by_another_program():
    """A listening socket of this (Linux) process on every IPv4 address."""
    holder = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    # The connections of earlier tests that still settle on the port do not
    # hold it; a listener does, SO_REUSEADDR or not.
    holder.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    holder.bind(("0.0.0.0", PHONE_PORT))
    holder.listen(4)
    return holder


def case_phone_input(e2e, s):
    # Another program listens on the port: a box says so, naming the port, and
    # the addresses show all the same.
    box = accessory_cases.DEFAULT_BOX_TITLE
    with port_held_by_another_program():
        choose_phone_input(e2e, s)
        accessory_cases.wait_window(s, box, "手机输入 with port %d held by another program" % PHONE_PORT)
        _, children = accessory_cases.inspect_window(s, box)
        texts = [c["text"] for c in children if c["class"] == "Static" and c["text"]]
        if texts != ["手机输入无法启动：端口%d已被占用。" % PHONE_PORT]:
            raise e2e.Failure("with port %d held by another program the box says %s" % (PHONE_PORT, texts))
        buttons = [c for c in children if c["class"] == "Button"]
        accessory_cases.click_in(s, box, buttons[0]["rect"])
        accessory_cases.wait_gone(s, box, "a click on its button")
        addresses_shown(e2e, s)
    # The port is free: the next choice starts the server.
    start = choose_phone_input(e2e, s)
    e2e.menu_closed_and_recorder_back(s, start)
    addresses_shown(e2e, s)
    client = connect()
    if client is None:
        raise e2e.Failure("no server listens on port %d after 手机输入" % PHONE_PORT)
    with client:
        start = len(s.log_lines())
        client.sendall("中文".encode("utf-8"))
        wanted = ["char %02X" % b for b in "中文".encode("gbk")]
        if s.wait_log(start, wanted) is None:
            raise e2e.Failure("the phone text 中文 did not reach the recorder as %s (log: %s)"
                              % (wanted, s.log_lines()[start:]))
        if not closed_by_server(client):
            raise e2e.Failure("the server kept the connection after a typed text")
    client = connect()
    if client is None:
        raise e2e.Failure("the client could not connect again after a typed text")
    with client:
        start = len(s.log_lines())
        client.sendall("回车".encode("utf-8"))
        if s.wait_log(start, ["down 0D", "up 0D"]) is None:
            raise e2e.Failure("回车 did not press Enter in the recorder (log: %s)" % s.log_lines()[start:])
        # An ignored word does nothing; a key command sent after it shows that
        # the server had read it by then.
        time.sleep(1)
        start = len(s.log_lines())
        client.sendall("请求连接".encode("utf-8"))
        time.sleep(1)
        client.sendall("向左".encode("utf-8"))
        lines = s.wait_log(start, ["down 25"])
        if lines is None:
            raise e2e.Failure("向左 after the ignored word did not press Left (log: %s)"
                              % s.log_lines()[start:])
        before = lines[:lines.index("down 25")]
        if before:
            raise e2e.Failure("the ignored word 请求连接 reached the recorder as %s" % before)
