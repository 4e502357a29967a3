"""A headless X desktop for the end-to-end tests, and helpers to drive programs on it.

Xvfb on a free display (-displayfd), openbox (ready when it owns WM_S0) and trayer (ready when
_NET_SYSTEM_TRAY_S0 has an owner), or no tray host. Every process is a child of the test and is
stopped by its pid; a child also gets SIGTERM when the test process dies (PR_SET_PDEATHSIG), so
a test killed by ctest's timeout leaves nothing behind.

Run by hand, it puts any command on such a desktop:
    python3 tests/e2e/desktop.py [--tray none] -- build/norvik
"""

import ctypes
import os
import re
import select
import shutil
import signal
import subprocess
import tempfile
import time

_libc = ctypes.CDLL(None, use_errno=True)
_PR_SET_PDEATHSIG = 1


def _die_with_parent():
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGTERM)


class Timeout(AssertionError):
    pass


def wait_until(what, condition, timeout=15.0, interval=0.05):
    """Polls condition() until it returns a true value, which is returned."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Timeout("timed out after %.1f s waiting for %s" % (timeout, what))
        time.sleep(interval)


class _Xlib:
    """The few Xlib calls the shell tools do not offer."""

    def __init__(self):
        x = ctypes.cdll.LoadLibrary("libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XGetSelectionOwner.restype = ctypes.c_ulong
        x.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.x = x

    def selection_owner(self, display, selection):
        d = self.x.XOpenDisplay(display.encode())
        if not d:
            return 0
        try:
            return self.x.XGetSelectionOwner(d, self.x.XInternAtom(d, selection.encode(), 0))
        finally:
            self.x.XCloseDisplay(d)


    def send_net_wm_state(self, display, wid, add, first, second=None):
        """Asks the window manager to add or remove _NET_WM_STATE atoms of a window (EWMH)."""
        self.send_root_message(display, wid, "_NET_WM_STATE", [1 if add else 0, first, second, 1])

    def send_root_message(self, display, wid, message, data):
        """Sends an EWMH request about a window to the window manager; names in data are atoms."""

        class ClientMessage(ctypes.Structure):
            _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                        ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                        ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                        ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]
        x = self.x
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
        x.XFlush.argtypes = [ctypes.c_void_p]
        d = x.XOpenDisplay(display.encode())
        try:
            atom = lambda name: x.XInternAtom(d, name.encode(), 0) if name else 0  # noqa: E731
            e = ClientMessage()
            e.type = 33  # ClientMessage
            e.send_event = 1
            e.window = wid
            e.message_type = atom(message)
            e.format = 32
            for i, value in enumerate(data):
                e.data[i] = atom(value) if isinstance(value, str) else (value or 0)
            mask = (1 << 19) | (1 << 20)  # SubstructureNotify | SubstructureRedirect
            x.XSendEvent(d, x.XDefaultRootWindow(d), 0, mask, ctypes.byref(e))
            x.XFlush(d)
        finally:
            x.XCloseDisplay(d)


_xlib = None


def xlib():
    global _xlib
    if _xlib is None:
        _xlib = _Xlib()
    return _xlib


class Geometry:
    def __init__(self, x, y, width, height):
        self.x, self.y, self.width, self.height = x, y, width, height

    def astuple(self):
        return (self.x, self.y, self.width, self.height)

    def __eq__(self, other):
        return isinstance(other, Geometry) and self.astuple() == other.astuple()

    def __repr__(self):
        return "%dx%d+%d+%d" % (self.width, self.height, self.x, self.y)


class Desktop:
    """Xvfb + window manager + tray host. Use as a context manager."""

    def __init__(self, wm="openbox", tray="trayer", size=(1280, 800), log_dir=None):
        self.wm, self.tray, self.size = wm, tray, size
        self.tmp = tempfile.mkdtemp(prefix="norvik-desktop-")
        self.log_dir = log_dir or self.tmp
        os.makedirs(self.log_dir, exist_ok=True)
        self.procs = []  # stopped in reverse order
        self.display = None
        self.env = None
        self.tray_pid = None

    # -- processes -------------------------------------------------------------------------------

    def spawn(self, argv, log_name=None, **kwargs):
        """Starts a child on this desktop; it is stopped with the desktop."""
        log = None
        if log_name and "stdout" not in kwargs:
            log = open(os.path.join(self.log_dir, log_name), "ab")
            kwargs.setdefault("stdout", log)
            kwargs.setdefault("stderr", subprocess.STDOUT)
        kwargs.setdefault("stdin", subprocess.DEVNULL)
        kwargs.setdefault("env", self.env)
        try:
            p = subprocess.Popen(argv, preexec_fn=_die_with_parent, **kwargs)
        finally:
            if log:
                log.close()  # the child has its own copy
        self.procs.append(p)
        return p

    def stop_process(self, p, sig=signal.SIGTERM, timeout=5.0):
        if p.poll() is None:
            try:
                p.send_signal(sig)
                p.wait(timeout)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
        if p.stdout:
            p.stdout.close()
        if p in self.procs:
            self.procs.remove(p)

    def run(self, argv, timeout=10.0, input=None, check=True):
        """Runs a tool on this desktop and returns its stdout as text."""
        r = subprocess.run(argv, env=self.env, input=input, capture_output=True, timeout=timeout,
                           preexec_fn=_die_with_parent)
        if check and r.returncode != 0:
            raise AssertionError("%s failed (%d): %s" % (" ".join(argv), r.returncode,
                                                          r.stderr.decode(errors="replace")))
        return r.stdout.decode(errors="replace")

    # -- start and stop --------------------------------------------------------------------------

    def start(self):
        try:
            self._start()
        except BaseException:
            self.stop()
            raise
        return self

    def _start(self):
        runtime = os.path.join(self.tmp, "runtime")
        home = os.path.join(self.tmp, "home")
        os.makedirs(runtime, mode=0o700)
        os.makedirs(home)
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("QT_", "XDG_", "DBUS_", "WAYLAND_", "SESSION_MANAGER",
                                    "DESKTOP_SESSION", "GTK_", "GDK_", "XAUTHORITY", "DISPLAY"))}
        env.update({
            "HOME": home,
            "XDG_RUNTIME_DIR": runtime,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_STATE_HOME": os.path.join(home, ".local", "state"),
            "XDG_SESSION_TYPE": "x11",
            "QT_QPA_PLATFORM": "xcb",
            "NO_AT_BRIDGE": "1",
        })
        self.env = env

        # 1. X server on a free display; -displayfd reports the number once it accepts clients.
        r, w = os.pipe()
        self.spawn(["Xvfb", "-displayfd", str(w), "-screen", "0",
                    "%dx%dx24" % self.size, "-nolisten", "tcp", "-noreset"],
                   log_name="xvfb.log", pass_fds=(w,), env=env)
        os.close(w)
        data = b""
        deadline = time.monotonic() + 20
        while not data.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([r], [], [], left)[0]:
                raise Timeout("Xvfb did not report a display")
            chunk = os.read(r, 64)
            if not chunk:
                raise AssertionError("Xvfb ended before it reported a display")
            data += chunk
        os.close(r)
        self.display = ":" + data.decode().strip()
        env["DISPLAY"] = self.display

        # 2. Window manager.
        if self.wm == "openbox":
            wm = self.spawn(["openbox", "--sm-disable"], log_name="wm.log")
            wait_until("openbox to own WM_S0", lambda: self.selection_owner("WM_S0"), 20)
            wait_until("openbox to set _NET_SUPPORTING_WM_CHECK",
                       lambda: "window id" in self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                                       check=False), 20)
            if wm.poll() is not None:
                raise AssertionError("openbox died")
        elif self.wm != "none":
            raise ValueError("unknown window manager " + self.wm)

        # 3. Tray host.
        if self.tray == "trayer":
            self.start_tray()
        elif self.tray != "none":
            raise ValueError("unknown tray host " + self.tray)

    def start_tray(self):
        p = self.spawn(["trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request",
                        "--height", "32"], log_name="tray.log")
        self.tray_pid = p.pid
        wait_until("trayer to own _NET_SYSTEM_TRAY_S0",
                   lambda: self.selection_owner("_NET_SYSTEM_TRAY_S0"), 20)
        return p

    def stop(self):
        for p in reversed(list(self.procs)):
            if p.poll() is None:
                try:
                    p.terminate()
                except ProcessLookupError:
                    pass
        for p in list(self.procs):
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
        self.procs = []
        shutil.rmtree(self.tmp, ignore_errors=True)

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    # -- X queries -------------------------------------------------------------------------------

    def selection_owner(self, selection):
        return xlib().selection_owner(self.display, selection)

    def window_info(self, wid):
        """xwininfo of a window as a dict, or None when it is gone."""
        r = subprocess.run(["xwininfo", "-id", str(wid)], env=self.env, capture_output=True,
                           timeout=10)
        if r.returncode != 0:
            return None
        out = r.stdout.decode(errors="replace")
        info = {}
        for key, name in (("x", "Absolute upper-left X"), ("y", "Absolute upper-left Y"),
                          ("width", "Width"), ("height", "Height")):
            m = re.search(r"^\s*%s:\s*(-?\d+)" % name, out, re.M)
            info[key] = int(m.group(1)) if m else 0
        m = re.search(r"Map State:\s*(\w+)", out)
        info["map_state"] = m.group(1) if m else ""
        m = re.search(r'xwininfo: Window id: \S+ (.*)$', out, re.M)
        info["name"] = m.group(1) if m else ""
        return info

    def client_geometry(self, wid):
        i = self.window_info(wid)
        return Geometry(i["x"], i["y"], i["width"], i["height"]) if i else None

    def parent(self, wid):
        out = self.run(["xwininfo", "-children", "-id", str(wid)])
        return int(re.search(r"Parent window id: (0x[0-9a-f]+)", out).group(1), 16)

    def frame_extents(self, wid):
        out = self.run(["xprop", "-id", str(wid), "_NET_FRAME_EXTENTS"], check=False)
        m = re.search(r"=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)", out)
        return tuple(int(v) for v in m.groups()) if m else (0, 0, 0, 0)

    def outer_geometry(self, wid):
        """The window with its frame, as the X server has it."""
        c = self.client_geometry(wid)
        if c is None:
            return None
        left, right, top, bottom = self.frame_extents(wid)
        return Geometry(c.x - left, c.y - top, c.width + left + right, c.height + top + bottom)

    def prop(self, wid, name):
        return self.run(["xprop", "-id", str(wid), name], check=False)

    def net_wm_state(self, wid):
        out = self.prop(wid, "_NET_WM_STATE")
        return set(re.findall(r"_NET_WM_STATE_\w+", out))

    def request_wm_state(self, wid, add, first, second=None):
        xlib().send_net_wm_state(self.display, wid, add, first, second)

    def request_close(self, wid):
        """Asks the window manager to close the window, as its close box does (_NET_CLOSE_WINDOW)."""
        xlib().send_root_message(self.display, wid, "_NET_CLOSE_WINDOW", [0, 2])

    def wm_state_iconic(self, wid):
        return "Iconic" in self.prop(wid, "WM_STATE")

    def windows_by_pid(self, pid):
        out = self.run(["xdotool", "search", "--pid", str(pid)], check=False)
        return [int(w) for w in out.split()]

    def windows_by_name(self, pattern, only_visible=True):
        argv = ["xdotool", "search"] + (["--onlyvisible"] if only_visible else []) + ["--name", pattern]
        return [int(w) for w in self.run(argv, check=False).split()]

    def tree(self):
        """(window id, depth, name, x, y, width, height) for every window under the root."""
        # A window that goes away during the walk makes xwininfo fail: walk again.
        for attempt in range(10):
            try:
                out = self.run(["xwininfo", "-root", "-tree"])
                break
            except AssertionError:
                if attempt == 9:
                    raise
                time.sleep(0.05)
        rows = []
        for line in out.splitlines():
            m = re.match(r"^(\s*)(0x[0-9a-f]+) (.*?):? \(.*?\)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s+"
                         r"\+(-?\d+)\+(-?\d+)", line)
            if not m:
                m = re.match(r"^(\s*)(0x[0-9a-f]+) (.*?)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s+"
                             r"\+(-?\d+)\+(-?\d+)", line)
            if m:
                indent, wid, name, w, h, _, _, ax, ay = m.groups()
                rows.append((int(wid, 16), len(indent), name.strip(), int(ax), int(ay), int(w), int(h)))
        return rows

    def subtree(self, root_wid):
        rows = self.tree()
        for i, row in enumerate(rows):
            if row[0] == root_wid:
                depth = row[1]
                result = []
                for r in rows[i + 1:]:
                    if r[1] <= depth:
                        break
                    result.append(r)
                return result
        return []

    def tray_icon(self, name):
        """(window id, x, y, width, height) of the icon named name (any case) in the tray host, or
        None. The icon window is named after the program."""
        rows = self.tree()
        for i, row in enumerate(rows):
            if row[2] != '"panel"':
                continue
            for r in rows[i + 1:]:
                if r[1] <= row[1]:
                    break
                if r[2].lower() == '"%s"' % name.lower():
                    return (r[0], r[3], r[4], r[5], r[6])
        return None

    # -- input -----------------------------------------------------------------------------------

    def xdotool(self, *args, timeout=15.0):
        return self.run(["xdotool"] + [str(a) for a in args], timeout=timeout)

    def click(self, x, y, button=1, repeat=1):
        # No --sync: it hangs when the pointer is already there. The server keeps the order.
        self.xdotool("mousemove", x, y, "click", "--repeat", repeat, button)

    def park_pointer(self):
        self.xdotool("mousemove", self.size[0] // 2, self.size[1] - 5)

    def activate(self, wid):
        self.xdotool("windowactivate", "--sync", wid)

    def type_text(self, text):
        """Types text; a line break is the Return key, as a person types it."""
        for i, line in enumerate(text.split("\n")):
            if i:
                self.key("Return")
            if line:
                self.xdotool("type", "--delay", 30, "--", line, timeout=60)

    def key(self, *keys):
        self.xdotool("key", "--delay", 60, *keys)

    # -- clipboard -------------------------------------------------------------------------------

    def set_clipboard(self, data):
        """Puts text on the clipboard; an xclip of ours serves it until someone else takes it."""
        if isinstance(data, str):
            data = data.encode()
        # -quiet keeps xclip in the foreground, so it stays our child and is reaped.
        p = self.spawn(["xclip", "-selection", "clipboard", "-i", "-quiet"], stdin=subprocess.PIPE,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        p.stdin.write(data)
        p.stdin.close()
        wait_until("xclip to serve the clipboard", lambda: self.get_clipboard() == data, 10)
        self.procs = [q for q in self.procs if q is p or q.poll() is None or q.args[0] != "xclip"]

    def get_clipboard(self):
        """The clipboard's text as bytes, or None when nobody offers text."""
        try:
            r = subprocess.run(["xclip", "-selection", "clipboard", "-o"], env=self.env,
                               capture_output=True, timeout=5, preexec_fn=_die_with_parent)
        except subprocess.TimeoutExpired:
            return None
        return r.stdout if r.returncode == 0 else None

    # -- artefacts -------------------------------------------------------------------------------

    def screenshot(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        subprocess.run(["import", "-window", "root", path], env=self.env, capture_output=True,
                       timeout=30)
        return path


def pixels(path, x, y, width, height):
    """The colours (r, g, b) of a rectangle of an image, row by row."""
    out = subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (width, height, x, y), "+repage",
                          "-depth", "8", "txt:-"], capture_output=True, timeout=30, check=True)
    rows = [[None] * width for _ in range(height)]
    for line in out.stdout.decode().splitlines():
        m = re.match(r"^(\d+),(\d+):.*?#([0-9A-Fa-f]{6})", line)
        if m:
            value = int(m.group(3), 16)
            rows[int(m.group(2))][int(m.group(1))] = (value >> 16, (value >> 8) & 0xff, value & 0xff)
    return rows


def _main():
    """desktop.py [--wm openbox|none] [--tray trayer|none] [--size WxH] [-- COMMAND...]

    Runs COMMAND on a fresh headless desktop and stops everything afterwards; without a command
    it prints DISPLAY and waits for Ctrl+C."""
    import argparse
    import sys
    parser = argparse.ArgumentParser(description=_main.__doc__)
    parser.add_argument("--wm", default="openbox", choices=["openbox", "none"])
    parser.add_argument("--tray", default="trayer", choices=["trayer", "none"])
    parser.add_argument("--size", default="1280x800")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    a = parser.parse_args()
    command = a.command[1:] if a.command[:1] == ["--"] else a.command
    size = tuple(int(v) for v in a.size.split("x"))
    with Desktop(wm=a.wm, tray=a.tray, size=size) as d:
        if not command:
            print("DISPLAY=%s (stop with Ctrl+C)" % d.display, flush=True)
            try:
                signal.pause()
            except KeyboardInterrupt:
                return 0
        p = d.spawn(command, stdout=None, stderr=None)
        try:
            return p.wait()
        except KeyboardInterrupt:
            return 130


if __name__ == "__main__":
    raise SystemExit(_main())
