#!/usr/bin/env python3
"""The installed program on Wayland: weston (its X11 backend, so that it has a
keyboard: the headless backend has none) on a private Xvfb, the program with
QT_QPA_PLATFORM=wayland, keys typed into weston by xdotool and passed on to the
program as Wayland key events. Its windows are found over AT-SPI, since X
tools do not see Wayland windows; the entry it saves is judged by its bytes.

    wayland_session.py --program PREFIX/bin/pokori [--shots FOLDER]

With --shots, weston's screenshooter leaves a picture of each step there."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from debian_gi import gi  # noqa: E402
from screen_reader import ENTRY, TITLE, Bus, application, find, walk  # noqa: E402
from xsession import E2EError, XSession, stop_process, wait_until  # noqa: E402


def run(program, shots):
    x = XSession(window_manager=False)
    bus = weston = proc = None
    runtime = tempfile.mkdtemp(prefix="pokori-wayland-")
    os.chmod(runtime, 0o700)
    try:
        bus = Bus(x.env())
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = bus.address
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi

        socket = "wayland-pokori"
        weston = subprocess.Popen(
            ["weston", "--backend=x11-backend.so", "--use-pixman", "--socket=" + socket,
             "--width=1024", "--height=768", "--idle-time=0", "--debug"],
            env=x.env(XDG_RUNTIME_DIR=runtime), stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(runtime, "weston.log"), "w"))
        wait_until("weston's socket", lambda: os.path.exists(os.path.join(runtime, socket)),
                   timeout=15)
        # weston's own window on the X server, which takes the keys.
        output = wait_until("weston's window", lambda: x.xdo(
            "search", "--class", "^Weston Compositor$", check=False).split(),
            timeout=15)[0]
        x.activate(output)

        def shoot(name):
            if not shots:
                return
            os.makedirs(shots, exist_ok=True)
            before = set(os.listdir(shots))
            subprocess.run(["weston-screenshooter"], cwd=shots, timeout=15,
                           env=dict(x.env(XDG_RUNTIME_DIR=runtime), WAYLAND_DISPLAY=socket),
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            for new in set(os.listdir(shots)) - before:
                os.replace(os.path.join(shots, new), os.path.join(shots, "wayland_%s.png" % name))

        work = os.path.join(runtime, "work")
        os.makedirs(work)
        proc = x.start(program, cwd=work, extra_env={
            "QT_QPA_PLATFORM": "wayland",
            "WAYLAND_DISPLAY": socket,
            "XDG_RUNTIME_DIR": runtime,
            "DBUS_SESSION_BUS_ADDRESS": bus.address,
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
        })
        def the_app():
            return application(Atspi, proc.pid)

        def window(role, name):
            app = the_app()
            node = app and find(Atspi, app, role, name)
            if node and node.get_state_set().contains(Atspi.StateType.SHOWING):
                return node
            return None

        def active(role, name):
            node = window(role, name)
            return node if node and node.get_state_set().contains(Atspi.StateType.ACTIVE) \
                else None

        def focused(name):
            app = the_app()
            for node in (find(Atspi, app, role, name) for role in (
                    Atspi.Role.SPIN_BUTTON, Atspi.Role.TEXT, Atspi.Role.PUSH_BUTTON)):
                if node and node.get_state_set().contains(Atspi.StateType.FOCUSED):
                    return node
            return None

        wait_until("the ledger window, active", lambda: active(Atspi.Role.FRAME, TITLE),
                   timeout=20)
        if proc.poll() is not None:
            raise E2EError("the program ended: %s" % proc.stdout.read().decode())
        shoot("ledger_window")

        # Add from the keyboard: the date as the label asks, 収入, amount, description.
        x.key("F1")
        wait_until("the entry dialog, active", lambda: active(Atspi.Role.DIALOG, ENTRY),
                   timeout=10)
        wait_until("the focus on 日付", lambda: focused("日付"), timeout=5)
        x.type("2026/12/20")
        x.key("alt+i", "Tab")  # 収入 and 支出 are one stop
        wait_until("the focus on 金額", lambda: focused("金額"), timeout=5)
        x.type("3000")
        x.key("Tab")
        x.type("gift")
        shoot("entry_dialog")
        x.key("Return")
        wait_until("the entry dialog to close", lambda: not window(Atspi.Role.DIALOG, ENTRY),
                   timeout=10)

        # The help viewer beside the ledger window.
        wait_until("the ledger window, active after the dialog",
                   lambda: active(Atspi.Role.FRAME, TITLE), timeout=10)
        x.key("F4")
        def help_viewer():
            app = the_app()
            for node in walk(app):
                try:
                    if node.get_role() in (Atspi.Role.FRAME, Atspi.Role.WINDOW,
                                           Atspi.Role.DIALOG) and \
                            node.get_name().startswith("ポコリ帳 ヘルプ") and \
                            node.get_state_set().contains(Atspi.StateType.SHOWING):
                        return node
                except Exception:
                    continue
            return None

        try:
            wait_until("the help viewer", help_viewer, timeout=10)
        except E2EError:
            app = the_app()
            raise E2EError("no help viewer among %r" % [
                (app.get_child_at_index(i).get_role_name(), app.get_child_at_index(i).get_name())
                for i in range(app.get_child_count())])
        # Escape closes the viewer once it has the keys; sent sooner, it would
        # reach the ledger window and the viewer would stay.
        wait_until("the help viewer, active", lambda: (lambda v: v and v.get_state_set().contains(
            Atspi.StateType.ACTIVE))(help_viewer()), timeout=10)
        shoot("help_viewer")
        x.key("Escape")
        wait_until("the help viewer to close", lambda: not help_viewer(), timeout=10)

        # Save As (Ctrl+A) through Qt's own file dialog, then Exit.
        target = os.path.join(work, "wayland.m&m")
        wait_until("the ledger window, active again", lambda: active(Atspi.Role.FRAME, TITLE),
                   timeout=10)
        x.key("ctrl+a")
        wait_until("the save dialog", lambda: active(Atspi.Role.DIALOG, "名前を付けて保存"),
                   timeout=10)
        x.type(target)
        x.key("Return")
        wait_until("the file", lambda: os.path.isfile(target), timeout=10)
        wait_until("the ledger window, active after saving",
                   lambda: active(Atspi.Role.FRAME, target), timeout=10)
        x.key("ctrl+x")
        try:
            proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            raise E2EError("the program did not end on Ctrl+X")
        with open(target, "rb") as f:
            data = f.read()
        expected = b'1\r\n"2026/12/20","","3000","gift","3000"\r\n'
        if data != expected:
            raise E2EError("saved %r, expected %r" % (data, expected))
    except Exception:
        try:
            with open(os.path.join(runtime, "weston.log")) as f:
                print("weston:", f.read()[-3000:])
        except OSError:
            pass
        if shots:
            try:
                shoot("failure")
            except Exception:
                pass
        raise
    finally:
        stop_process(proc, grace=3)
        stop_process(weston, grace=3)
        if bus:
            bus.close()
        x.close()
        shutil.rmtree(runtime, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--shots")
    args = parser.parse_args()
    for tool in ("weston", "weston-screenshooter", "dbus-daemon"):
        if shutil.which(tool) is None:
            print("missing tool: %s (scripts/install-deps installs it)" % tool)
            return 1
    try:
        run(os.path.abspath(args.program), args.shots and os.path.abspath(args.shots))
    except Exception:
        traceback.print_exc()
        print("FAIL wayland_session")
        return 1
    print("PASS wayland_session")
    return 0


if __name__ == "__main__":
    sys.exit(main())
