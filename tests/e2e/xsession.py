"""A private X session for driving the real program: Xvfb, a small window
manager, the program itself, and xdotool for keys and mouse.

Every wait is bounded, and everything started here is killed by its process id
when the session ends, also when a scenario fails."""

import os
import re
import select
import subprocess
import tempfile
import time


class E2EError(AssertionError):
    pass


def stop_process(proc, grace=2.0):
    """Ends proc (a Popen or None): asked first, killed after grace seconds."""
    if proc is None or proc.poll() is not None:
        return
    try:
        proc.terminate()
        proc.wait(timeout=grace)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait(timeout=grace)
    except ProcessLookupError:
        pass


def wait_until(what, predicate, timeout=30.0, interval=0.05):
    """Polls predicate until it returns something true; fails after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise E2EError("timed out after %.1f s waiting for %s" % (timeout, what))
        time.sleep(interval)


class XSession:
    def __init__(self, width=1024, height=768, window_manager=True, lang="ja_JP.UTF-8"):
        # The program runs under the locale its users have: Japanese.
        self.lang = lang
        self.tmp = tempfile.TemporaryDirectory(prefix="pokori-e2e-")
        self.xvfb = None
        self.wm = None
        self.apps = []
        self.display = None
        self._start_xvfb(width, height)
        if window_manager:
            self._start_wm()

    # -- set-up and tear-down -------------------------------------------------
    def _start_xvfb(self, width, height):
        read_fd, write_fd = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
             "%dx%dx24" % (width, height), "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        number = b""
        deadline = time.monotonic() + 30
        while not number.endswith(b"\n"):
            remaining = deadline - time.monotonic()
            if remaining <= 0 or self.xvfb.poll() is not None:
                os.close(read_fd)
                self.close()
                raise E2EError("Xvfb did not start")
            ready, _, _ = select.select([read_fd], [], [], remaining)
            if ready:
                chunk = os.read(read_fd, 16)
                if not chunk:
                    break
                number += chunk
        os.close(read_fd)
        self.display = ":" + number.decode().strip()

    def _start_wm(self):
        home = os.path.join(self.tmp.name, "wm-home")
        os.makedirs(home, exist_ok=True)
        env = self.env(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                       XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                       XDG_CACHE_HOME=os.path.join(home, ".cache"))
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        # openbox claims the screen (_NET_SUPPORTING_WM_CHECK) before it is ready
        # to manage windows; a window mapped in between may never be shown. It
        # is ready once it has published its desktops and its theme, and the
        # list of the windows it manages, the last thing it sets up.
        def wm_ready():
            r = subprocess.run(["xprop", "-root", "_NET_WORKAREA", "_OB_THEME",
                                "_NET_CLIENT_LIST"], env=self.env(),
                               capture_output=True, text=True, timeout=5)
            return r.returncode == 0 and "not found" not in r.stdout and "no such" not in r.stdout

        wait_until("the window manager", wm_ready, timeout=30)

    def env(self, **extra):
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("QT_", "WAYLAND", "XDG_SESSION"))}
        env["DISPLAY"] = self.display
        # Without a session bus, Qt's D-Bus would have dbus-launch start one
        # for this display at every start (three seconds each): point it at a
        # bus that isn't there, unless a test runs its own.
        env.setdefault("DBUS_SESSION_BUS_ADDRESS",
                       "unix:path=" + os.path.join(self.tmp.name, "no-session-bus"))
        env.update(extra)
        return env

    def close(self):
        for app in self.apps:
            stop_process(app)
        self.apps = []
        stop_process(self.wm)
        stop_process(self.xvfb)
        self.tmp.cleanup()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # -- the program ------------------------------------------------------------
    def data_home(self):
        """The program's data folder (its backups), private to the session."""
        return os.path.join(self.tmp.name, "home", ".local", "share")

    def start(self, program, cwd=None, extra_env=None, args=()):
        home = os.path.join(self.tmp.name, "home")
        os.makedirs(home, exist_ok=True)
        env = self.env(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                       XDG_DATA_HOME=self.data_home(),
                       XDG_CACHE_HOME=os.path.join(home, ".cache"),
                       XDG_RUNTIME_DIR=self.tmp.name, QT_QPA_PLATFORM="xcb",
                       LANG=self.lang, LC_ALL=self.lang,
                       # The scenarios type into Qt's own file dialog, also
                       # where a desktop would offer its chooser.
                       POKORI_QT_FILE_DIALOG="1")
        if extra_env:
            env.update(extra_env)
        proc = subprocess.Popen([program, *args], env=env, cwd=cwd or self.tmp.name,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.apps.append(proc)
        return proc

    # -- xdotool ------------------------------------------------------------------
    def xdo(self, *args, check=True, timeout=10):
        r = subprocess.run(["xdotool", *args], env=self.env(), capture_output=True, text=True,
                           timeout=timeout)
        if check and r.returncode != 0:
            raise E2EError("xdotool %s failed: %s" % (" ".join(args), r.stderr.strip()))
        return r.stdout.strip()

    def windows(self, pid, name=None):
        """The shown windows of process pid, those named exactly name if given.
        xdotool's search ORs its conditions unless told --all (a window of pid
        or a window of that name, of any program), and matches a name as a
        regular expression, ignoring case: each name found is compared again."""
        args = ["search", "--all", "--onlyvisible", "--pid", str(pid)]
        if name is not None:
            args += ["--name", "^" + _regex_escape(name) + "$"]
        out = self.xdo(*args, check=False)
        found = [w for w in out.split() if w]
        if name is not None:
            found = [w for w in found if self.xdo("getwindowname", w, check=False) == name]
        return found

    def wait_window(self, pid, name, timeout=30):
        found = wait_until("window %r" % name, lambda: self.windows(pid, name), timeout=timeout)
        return found[0]

    def wait_no_window(self, pid, name, timeout=30):
        wait_until("window %r to close" % name, lambda: not self.windows(pid, name),
                   timeout=timeout)

    def active_name(self):
        return self.xdo("getactivewindow", "getwindowname", check=False)

    def wait_active(self, name, timeout=30):
        """Waits until the active window is named name."""
        self._wait_active("active window %r" % name, lambda: self.active_name() == name, timeout)

    def wait_active_window(self, window, what, timeout=30):
        """Waits until the window with that id is the active one."""
        self._wait_active("%s to be active" % what,
                          lambda: self.xdo("getactivewindow", check=False) == window, timeout)

    def _wait_active(self, what, predicate, timeout):
        try:
            wait_until(what, predicate, timeout=timeout)
        except E2EError as e:
            raise E2EError("%s (active at the end: %r)" % (e, self.active_name())) from None

    def activate(self, window):
        self.xdo("windowactivate", "--sync", window, check=False)
        self.xdo("windowfocus", "--sync", window, check=False)

    def add_keys(self, text):
        """Puts each character of text that no key types onto a key of its own.
        For such a character xdotool would change the keyboard map, type it and
        change the map back, and a program busy at that moment reads the key by
        another map than the one it was typed with. Called before the program
        starts, which then reads the keyboard map once, with these keys."""
        dumped = subprocess.run(["xkbcomp", "-xkb", self.display, "-"], env=self.env(),
                                capture_output=True, text=True, timeout=20, check=True).stdout
        names = re.findall(r"^\s*<(I\d+)> = \d+;", dumped, re.M)
        free = [n for n in names if "key <%s>" % n not in dumped]
        wanted = sorted({ch for ch in text if ord(ch) > 0x7e})
        if len(wanted) > len(free):
            raise E2EError("no free keys for %r" % "".join(wanted))
        keys = "".join("    key <%s> { [ U%04X ] };\n" % (name, ord(ch))
                       for name, ch in zip(free, wanted))
        head, sep, tail = dumped.partition("xkb_symbols")
        end = tail.index("\n};")
        keymap = head + sep + tail[:end] + "\n" + keys + tail[end:]
        subprocess.run(["xkbcomp", "-w", "0", "-", self.display], input=keymap, env=self.env(),
                       capture_output=True, text=True, timeout=20, check=True)

    # Keys and clicks reach the program in the order they are sent; a step that
    # needs the program to have done something first waits for what shows it.
    def key(self, *keys, delay=40):
        self.xdo("key", "--clearmodifiers", "--delay", str(delay), *keys)

    def type(self, text, delay=15):
        self.xdo("type", "--clearmodifiers", "--delay", str(delay), text, timeout=30)

    def click(self, window, x, y, button=1):
        self.xdo("mousemove", "--sync", "--window", window, str(x), str(y))
        self.xdo("click", str(button))

    def image(self, window):
        """What the window shows now, as the X server holds it."""
        r = subprocess.run(["xwd", "-silent", "-id", str(window)], env=self.env(),
                           capture_output=True, timeout=10)
        return r.stdout if r.returncode == 0 else None

    def wait_settled(self, window, what, timeout=30):
        """Waits until the window looks the same twice in a row, as a person
        waits for a dialog to finish drawing what it lists."""
        last = [None]

        def same_as_before():
            now = self.image(window)
            settled = now is not None and now == last[0]
            last[0] = now
            return settled

        wait_until(what, same_as_before, timeout=timeout, interval=0.1)

    def screenshot(self, path):
        subprocess.run(["import", "-window", "root", path], env=self.env(), timeout=20,
                       check=False, capture_output=True)


def _regex_escape(text):
    out = []
    for ch in text:
        if ch in ".^$*+?()[]{}|\\":
            out.append("\\" + ch)
        else:
            out.append(ch)
    return "".join(out)


def wait_exit(proc, timeout=30):
    try:
        return proc.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        raise E2EError("the program did not end within %.0f s" % timeout)

