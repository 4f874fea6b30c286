#!/usr/bin/env python3
"""The installed program as a screen reader meets it: its accessibility tree
read over AT-SPI (the D-Bus interface Orca uses), on a private X server with a
private D-Bus session and AT-SPI bus. The entry dialog must name every control
and give 収入 and 支出 the role of radio buttons with their checked state; the
grid must be named and announce the row the cursor moves to."""

import argparse
import os
import subprocess
import sys
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from debian_gi import gi  # noqa: E402
from xsession import E2EError, XSession, stop_process, wait_until  # noqa: E402

TITLE = "ホロミ式のポコリ帳"
ENTRY = "この行の情報を入力"


class Bus:
    """A D-Bus session of the test's own, with the AT-SPI bus launched on it."""

    def __init__(self, env):
        read_fd, write_fd = os.pipe()
        self.daemon = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--print-address=%d" % write_fd],
            pass_fds=(write_fd,), env=env, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as f:
            self.address = f.readline().strip()
        if not self.address:
            raise E2EError("dbus-daemon did not start")
        env = dict(env, DBUS_SESSION_BUS_ADDRESS=self.address)
        self.launcher = subprocess.Popen(
            [launcher_path(), "--launch-immediately"], env=env,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def close(self):
        for proc in (self.launcher, self.daemon):
            stop_process(proc, grace=3)


def launcher_path():
    for path in ("/usr/libexec/at-spi-bus-launcher",
                 "/usr/lib/at-spi2-core/at-spi-bus-launcher"):
        if os.access(path, os.X_OK):
            return path
    raise E2EError("at-spi-bus-launcher not found (at-spi2-core)")


def walk(node, depth=0):
    """Every accessible under node, depth first."""
    if node is None or depth > 30:
        return
    yield node
    try:
        count = node.get_child_count()
    except Exception:
        return
    for i in range(min(count, 300)):
        try:
            child = node.get_child_at_index(i)
        except Exception:
            continue
        yield from walk(child, depth + 1)


def find(Atspi, root, role, name=None):
    for node in walk(root):
        try:
            if node.get_role() == role and (name is None or node.get_name() == name):
                return node
        except Exception:
            continue
    return None


def application(Atspi, pid):
    """The program of process pid on the AT-SPI desktop, or None."""
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def has_state(Atspi, node, state):
    return node.get_state_set().contains(state)


def run(program, lang, shots):
    x = XSession(lang=lang)
    bus = None
    proc = None
    try:
        bus = Bus(x.env())
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = bus.address
        os.environ["DISPLAY"] = x.display
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi, GLib

        proc = x.start(program, extra_env={
            "DBUS_SESSION_BUS_ADDRESS": bus.address,
            "QT_ACCESSIBILITY": "1",
            # No screen reader has said it is running on this bus: Qt is told
            # to serve the tree all the same.
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
        })
        main = x.wait_window(proc.pid, TITLE)
        x.wait_active(TITLE)

        app = wait_until("the program on the AT-SPI bus",
                         lambda: application(Atspi, proc.pid), timeout=20)
        frame = wait_until("the ledger window in the tree",
                           lambda: find(Atspi, app, Atspi.Role.FRAME, TITLE), timeout=10)

        # The grid: named, a table of five columns under their headers.
        grid = find(Atspi, frame, Atspi.Role.TABLE)
        if grid is None or grid.get_name() != "記入一覧":
            raise E2EError("the grid is not the table 記入一覧: %r" %
                           (grid and grid.get_name()))

        # The entry dialog as Add opens it.
        x.key("F1")
        x.wait_active(ENTRY)
        dialog = wait_until("the entry dialog in the tree",
                            lambda: find(Atspi, app, Atspi.Role.DIALOG, ENTRY), timeout=10)
        controls = {}
        for node in walk(dialog):
            states = node.get_state_set()
            if states.contains(Atspi.StateType.FOCUSABLE):
                controls[node.get_name()] = node
        expected = {
            "日付": Atspi.Role.SPIN_BUTTON,
            "収入": Atspi.Role.RADIO_BUTTON,
            "支出": Atspi.Role.RADIO_BUTTON,
            "金額": Atspi.Role.TEXT,
            "内訳": Atspi.Role.TEXT,
            # A drop-down reads with its value.
            "費目 未分類": Atspi.Role.COMBO_BOX,
            "モクロ記入": Atspi.Role.PUSH_BUTTON,
            "キャンセル": Atspi.Role.PUSH_BUTTON,
        }
        for name, role in expected.items():
            node = controls.get(name)
            if node is None:
                raise E2EError("no focusable control named %s; there are %s" %
                               (name, sorted(controls)))
            if node.get_role() != role:
                raise E2EError("%s has the role %s, expected %s" %
                               (name, node.get_role_name(), Atspi.role_get_name(role)))
        nameless = [n for n in controls if not n.strip()]
        if nameless:
            raise E2EError("a focusable control of the dialog has no name")
        income, payment = controls["収入"], controls["支出"]
        if has_state(Atspi, income, Atspi.StateType.CHECKED) or \
                has_state(Atspi, payment, Atspi.StateType.CHECKED):
            raise E2EError("an option reads checked before either is chosen")
        # The focus starts on the date, and the reader hears it there.
        wait_until("the focus on 日付", lambda: has_state(
            Atspi, controls["日付"], Atspi.StateType.FOCUSED), timeout=5)

        x.key("alt+i")
        wait_until("収入 read as checked", lambda: has_state(
            Atspi, income, Atspi.StateType.CHECKED), timeout=5)
        if has_state(Atspi, payment, Atspi.StateType.CHECKED):
            raise E2EError("支出 reads checked beside 収入")
        x.key("alt+o")
        wait_until("支出 read as checked, 収入 not", lambda: has_state(
            Atspi, payment, Atspi.StateType.CHECKED) and not has_state(
            Atspi, income, Atspi.StateType.CHECKED), timeout=5)

        # Two entries posted, the grid focused: moving the cursor is announced
        # with the cell's column and its whole row.
        x.key("Tab")  # to 金額: 収入 and 支出 are one stop
        wait_until("the focus on 金額", lambda: has_state(
            Atspi, controls["金額"], Atspi.StateType.FOCUSED), timeout=5)
        x.type("120")
        x.key("Tab")
        x.type("juice")
        x.key("Return")
        x.wait_active(TITLE)
        x.key("F1")
        x.wait_active(ENTRY)
        x.key("alt+i", "Tab")
        x.type("3000")
        x.key("Tab")
        x.type("gift")
        x.key("Return")
        x.wait_active(TITLE)

        heard = []

        def on_focus(event):
            try:
                if event.detail1 == 1:
                    heard.append((event.source.get_name(), event.source.get_description()))
            except Exception:
                pass

        listener = Atspi.EventListener.new(on_focus)
        listener.register("object:state-changed:focused")
        context = GLib.MainContext.default()

        def wait_heard(what, predicate, timeout=10):
            deadline = time.monotonic() + timeout
            while time.monotonic() < deadline:
                while context.iteration(False):
                    pass
                if any(predicate(n, d) for n, d in heard):
                    return
                time.sleep(0.05)
            raise E2EError("not announced: %s; heard %r" % (what, heard))

        # Tab from 追加 through the buttons to the grid, then up a row.
        x.key("Tab", "Tab", "Tab", "Tab")
        wait_heard("the grid's current cell", lambda n, d: "行目 (全2行)" in (d or ""))
        if not any(n == "記入一覧" for n, d in heard):
            raise E2EError("the grid's name was not heard: %r" % heard)
        heard.clear()
        x.key("Up")
        wait_heard("the row moved to", lambda n, d: (d or "").startswith("1行目 (全2行)"))
        heard.clear()
        x.key("Down")
        wait_heard("the next row", lambda n, d: (d or "").startswith("2行目 (全2行)"))
        listener.deregister("object:state-changed:focused")
        print("heard: %r" % heard)
    except Exception:
        if shots:
            os.makedirs(shots, exist_ok=True)
            x.screenshot(os.path.join(shots, "screen_reader.png"))
        raise
    finally:
        x.close()
        if bus:
            bus.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--lang", default="ja_JP.UTF-8")
    parser.add_argument("--shots")
    args = parser.parse_args()
    try:
        run(os.path.abspath(args.program), args.lang, args.shots)
    except Exception:
        traceback.print_exc()
        print("FAIL screen_reader")
        return 1
    print("PASS screen_reader")
    return 0


if __name__ == "__main__":
    sys.exit(main())
