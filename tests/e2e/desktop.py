# SPDX-FileCopyrightText: 2026 The Norvik developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Headless desktops for the end-to-end tests, and helpers to drive programs on them.

The default desktop is Xvfb on a free display (-displayfd), openbox (ready when it owns WM_S0) and
trayer (ready when _NET_SYSTEM_TRAY_S0 has an owner), or no tray host. Desktop(desktop=NAME) starts
one of the desktops people use instead (see DESKTOPS): xfwm4 with xfce4-panel ("xfce"), kwin_x11
with a StatusNotifierItem tray ("kwin"), i3 with i3bar, sway with waybar and XWayland (run as
nobody when the test runs as root), weston with XWayland (its output a window on an Xvfb of its
own, or "weston-headless", which has no seat), GNOME Shell headless with XWayland and the
AppIndicator extension ("gnome"; a private system bus besides the session bus). Each is ready
once its window manager owns WM_S0 and _NET_SUPPORTING_WM_CHECK is set, and its tray host owns
_NET_SYSTEM_TRAY_S0 (XEmbed) or has registered with the StatusNotifierWatcher (asked with gdbus).

Every process is a child of the test and is stopped by its pid (a desktop's own services by their
process group, whose id is their pid, so the helpers they start go with them); a child also gets
SIGTERM when the test process dies (PR_SET_PDEATHSIG), so a test killed by ctest's timeout leaves
nothing behind. A session bus, where one is needed, is a private dbus-daemon without service
activation, so no program is started behind the test's back.

Every session has the same default fonts wherever it runs: its own fontconfig configuration
(FONTCONFIG_FILE) prefers one font set (FONT_SETS: DejaVu, or Noto with NORVIK_E2E_FONT=noto) for
the generic families, over the machine's configuration.

Run by hand, it puts any command on such a desktop:
    python3 tests/e2e/desktop.py [--tray none] -- build/norvik
    python3 tests/e2e/desktop.py --desktop kwin [--compositor] [--logs DIR] -- build/norvik
"""

import ctypes
import glob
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


class Unavailable(RuntimeError):
    """The desktop cannot run on this machine (a program is not installed)."""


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

    def send_root_message(self, display, wid, message, data, to=None, mask=(1 << 19) | (1 << 20)):
        """Sends an EWMH request about a window to the window manager; names in data are atoms.
        to: the window to send it to instead of the root window (with mask 0: to its owner)."""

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
        if not d:
            raise AssertionError("cannot open display %s (did its X server die?)" % display)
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
            # By default SubstructureNotify | SubstructureRedirect on the root: to the window manager.
            x.XSendEvent(d, to or x.XDefaultRootWindow(d), 0, mask, ctypes.byref(e))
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



def parse_gvariant(text):
    """A value in GVariant's text form, as gdbus prints it, as Python values: tuples, lists, dicts,
    str, int, float and bool; variants and type annotations are unwrapped."""
    value, end = _GVariantText(text).parse()
    return value


class _GVariantText:
    _KEYWORDS = re.compile(r"(?:u?int16|u?int32|u?int64|byte|double|boolean|string|objectpath|"
                           r"signature|handle|just)\s+")
    _NUMBER = re.compile(r"[-+]?(?:0x[0-9a-fA-F]+|\d+\.\d*(?:[eE][-+]?\d+)?|\d+(?:[eE][-+]?\d+)?|"
                         r"inf|nan)")

    def __init__(self, text):
        self.t, self.i = text, 0

    def parse(self):
        value = self.value()
        self.space()
        return value, self.i

    def space(self):
        while self.i < len(self.t) and self.t[self.i] in " \t\r\n":
            self.i += 1

    def expect(self, char):
        self.space()
        if not self.t.startswith(char, self.i):
            raise ValueError("expected %r at %d in %r" % (char, self.i, self.t[:200]))
        self.i += 1

    def value(self):
        self.space()
        t, i = self.t, self.i
        if t.startswith("@", i):  # a type annotation: @as [], @a{sv} {}
            while self.i < len(t) and t[self.i] not in " \t":
                self.i += 1
            return self.value()
        m = self._KEYWORDS.match(t, i)
        if m:
            self.i = m.end()
            return self.value()
        c = t[i]
        if c == "(":
            return tuple(self.sequence("(", ")"))
        if c == "[":
            return self.sequence("[", "]")
        if c == "{":
            return self.dictionary()
        if c == "<":
            self.i += 1
            v = self.value()
            self.expect(">")
            return v
        if c in "'\"":
            return self.string()
        for word, v in (("true", True), ("false", False), ("nothing", None)):
            if t.startswith(word, i):
                self.i += len(word)
                return v
        if t.startswith(("b'", 'b"'), i):  # a byte string
            self.i += 1
            return self.string().encode()
        m = self._NUMBER.match(t, i)
        if m:
            self.i = m.end()
            s = m.group(0)
            if s.lower().lstrip("+-").startswith("0x"):
                return int(s, 16)
            try:
                return int(s)
            except ValueError:
                return float(s)
        raise ValueError("cannot read %r at %d" % (t[i:i + 40], i))

    def sequence(self, opening, closing):
        self.expect(opening)
        items = []
        self.space()
        if self.t.startswith(closing, self.i):
            self.i += 1
            return items
        while True:
            items.append(self.value())
            self.space()
            if self.t.startswith(",", self.i):
                self.i += 1
                self.space()
                if self.t.startswith(closing, self.i):  # a one-tuple: (x,)
                    self.i += 1
                    return items
                continue
            self.expect(closing)
            return items

    def dictionary(self):
        self.expect("{")
        result = {}
        self.space()
        if self.t.startswith("}", self.i):
            self.i += 1
            return result
        while True:
            key = self.value()
            self.expect(":")
            result[key] = self.value()
            self.space()
            if self.t.startswith(",", self.i):
                self.i += 1
                continue
            self.expect("}")
            return result

    def string(self):
        quote = self.t[self.i]
        self.i += 1
        out = []
        escapes = {"n": "\n", "t": "\t", "r": "\r", "\\": "\\", "'": "'", '"': '"', "a": "\a",
                   "b": "\b", "f": "\f", "v": "\v"}
        while True:
            c = self.t[self.i]
            if c == quote:
                self.i += 1
                return "".join(out)
            if c == "\\":
                n = self.t[self.i + 1]
                if n in escapes:
                    out.append(escapes[n])
                    self.i += 2
                elif n == "u":
                    out.append(chr(int(self.t[self.i + 2:self.i + 6], 16)))
                    self.i += 6
                elif n == "U":
                    out.append(chr(int(self.t[self.i + 2:self.i + 10], 16)))
                    self.i += 10
                else:
                    out.append(n)
                    self.i += 2
                continue
            out.append(c)
            self.i += 1


# What each desktop runs: its window manager or compositor, its tray host, whether the window
# manager tiles, whether it can minimize a window, and whether X programs can use the clipboard
# and get input there: weston 10's headless backend has no seat, so no window gets the keyboard
# focus, weston dies as soon as an X program takes the clipboard, and XWayland as soon as
# xdotool moves the pointer.
def _desktop(wm, tray, tiling=False, minimize=True, clipboard=True, input=True):
    return dict(wm=wm, tray=tray, tiling=tiling, minimize=minimize, clipboard=clipboard, input=input)


DESKTOPS = {
    "openbox": _desktop("openbox", "trayer"),
    "xfce": _desktop("xfwm4", "xfce4-panel"),
    "kwin": _desktop("kwin", "gtk-sni-tray"),
    "i3": _desktop("i3", "i3bar", tiling=True, minimize=False),
    "sway": _desktop("sway", "waybar", tiling=True, minimize=False),
    "weston": _desktop("weston", "none"),  # its output a window on an Xvfb: it has a seat
    "weston-headless": _desktop("weston-headless", "none", clipboard=False, input=False),
    # GNOME Shell (headless, one virtual monitor) with the AppIndicator extension in its top bar;
    # mutter does not minimize a window that skips the taskbar (it offers no
    # _NET_WM_ACTION_MINIMIZE for the panel and ignores xdotool's request).
    "gnome": _desktop("gnome-shell", "appindicator", minimize=False),
}

# The AppIndicator extension (Debian's gnome-shell-extension-appindicator): a StatusNotifierItem
# host and watcher inside GNOME Shell.
APPINDICATOR = "ubuntu-appindicators@ubuntu.com"
# A test extension of the session's own: GNOME Shell's unsafe mode on, so that the test may take
# screenshots through org.gnome.Shell.Screenshot (XWayland's root window shows nothing there), and
# the desktop shown instead of the overview GNOME Shell starts in.
_UNSAFE_EXTENSION = "norvik-e2e-unsafe-mode@norvik.test"

TRAY_KINDS = {"trayer": "xembed", "i3bar": "xembed", "xfce4-panel": "sni", "gtk-sni-tray": "sni",
              "waybar": "sni", "appindicator": "sni", "none": None}

# The programs each window manager and tray host needs.
_NEEDS = {
    "openbox": ["Xvfb", "openbox"], "xfwm4": ["Xvfb", "xfwm4", "dbus-daemon", "gdbus"],
    "kwin": ["Xvfb", "kwin_x11", "dbus-daemon", "gdbus"], "i3": ["Xvfb", "i3", "i3bar"],
    "sway": ["sway", "Xwayland", "dbus-daemon", "gdbus", "grim"],
    "weston": ["Xvfb", "weston", "Xwayland"],
    "weston-headless": ["weston", "Xwayland", "weston-screenshooter"],
    "gnome-shell": ["gnome-shell", "Xwayland", "dbus-daemon", "gdbus"],
    "none": ["Xvfb"], "trayer": ["trayer"], "i3bar": [],
    "xfce4-panel": ["xfce4-panel", "dbus-daemon", "gdbus"],
    "gtk-sni-tray": ["status-notifier-watcher", "gtk-sni-tray-standalone", "dbus-daemon", "gdbus"],
    "waybar": ["waybar", "dbus-daemon", "gdbus"], "appindicator": [],
}

# The desktop's default fonts, for "sans-serif", "serif" and "monospace" (and the names programs
# use for them: openbox asks for "sans", Qt for "Sans Serif"). A test must not depend on them: the
# layout tests run once with each set (NORVIK_E2E_FONT=dejavu, the default, or noto).
FONT_SETS = {
    "dejavu": ("DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"),
    "noto": ("Noto Sans", "Noto Serif", "Noto Sans Mono"),
}
_GENERIC_FAMILIES = (("sans-serif", "sans serif", "sans"), ("serif",), ("monospace", "mono"))

WAYLAND_COMPOSITORS = ("sway", "weston", "weston-headless", "gnome-shell")
NOBODY = 65534

WATCHER = "org.kde.StatusNotifierWatcher"
_XFCONFD = "/usr/lib/*/xfce4/xfconf/xfconfd"

# Run as the session's user on an XWayland that lets only that user in: adds root's local
# connections (what `xhost +si:localuser:root` does), so the test's own Xlib calls get in too.
_ADD_ROOT_TO_X = r"""
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
class SI(ctypes.Structure):
    _fields_ = [("typelength", ctypes.c_int), ("valuelength", ctypes.c_int),
                ("type", ctypes.c_char_p), ("value", ctypes.c_char_p)]
class Host(ctypes.Structure):
    _fields_ = [("family", ctypes.c_int), ("length", ctypes.c_int), ("address", ctypes.c_void_p)]
d = x.XOpenDisplay(sys.argv[1].encode())
if not d:
    sys.exit("cannot open " + sys.argv[1])
si = SI(9, 4, b"localuser", b"root")
h = Host(5, ctypes.sizeof(si), ctypes.cast(ctypes.pointer(si), ctypes.c_void_p))  # FamilyServerInterpreted
x.XAddHost.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
x.XAddHost(d, ctypes.byref(h))
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x.XSync(d, 0)
"""


def missing_programs(wm, tray):
    """The programs a window manager and tray host need that are not installed here."""
    missing = {n for n in _NEEDS.get(wm, []) + _NEEDS.get(tray, []) if shutil.which(n) is None}
    if tray == "appindicator" and not os.path.isdir(os.path.join(_SHELL_EXTENSIONS, APPINDICATOR)):
        missing.add("the GNOME Shell extension " + APPINDICATOR)
    return sorted(missing)


_SHELL_EXTENSIONS = "/usr/share/gnome-shell/extensions"


class Desktop:
    """A display server, window manager and tray host. Use as a context manager.

    desktop: a name of DESKTOPS (default "openbox"); wm and tray, when given, override its window
    manager and tray host. After start():
      display       the X display the programs use (XWayland's on sway and weston)
      env           the environment of the session (DISPLAY, the session bus, XDG folders...)
      tray_kind     'xembed', 'sni' or None (no tray host)
      bus_address   the private session bus, or None
      run_as        the uid the session and its programs run as, or None for the test's own
      wayland_display, tiling, can_minimize, has_clipboard, has_input, timings (seconds each
      start step took)
    fonts: a name of FONT_SETS, the session's default fonts (default: $NORVIK_E2E_FONT, or dejavu).
    """

    def __init__(self, wm=None, tray=None, size=(1280, 800), log_dir=None, desktop=None,
                 compositor=False, fonts=None):
        self.name = desktop or "openbox"
        self.fonts = fonts or os.environ.get("NORVIK_E2E_FONT") or "dejavu"
        if self.fonts not in FONT_SETS:
            raise ValueError("unknown font set %s (known: %s)" % (self.fonts, ", ".join(FONT_SETS)))
        if self.name not in DESKTOPS:
            raise ValueError("unknown desktop %s (known: %s)" % (self.name, ", ".join(DESKTOPS)))
        preset = DESKTOPS[self.name]
        self.wm = wm or preset["wm"]
        self.tray = tray or preset["tray"]
        if self.tray not in TRAY_KINDS:
            raise ValueError("unknown tray host " + self.tray)
        self.size = size
        self.compositor = compositor
        self.tiling = preset["tiling"]
        self.can_minimize = preset["minimize"]
        self.has_clipboard = preset["clipboard"]
        self.has_input = preset["input"]
        self.tray_kind = TRAY_KINDS[self.tray]
        self.wayland = self.wm in WAYLAND_COMPOSITORS
        self.needs_bus = (self.tray_kind == "sni" or self.wm in ("xfwm4", "kwin", "sway", "gnome-shell"))
        # sway refuses to run as root: the whole session runs as nobody then.
        self.run_as = NOBODY if self.wm == "sway" and os.geteuid() == 0 else None
        self.tmp = tempfile.mkdtemp(prefix="norvik-desktop-")
        self.log_dir = log_dir or self.tmp
        os.makedirs(self.log_dir, exist_ok=True)
        self.procs = []  # stopped in reverse order
        self.groups = set()  # pids of children that lead a process group of their own
        self.display = None
        self.wayland_display = None
        self.host_display = None  # the X server a nested compositor shows its output on
        self.bus_address = None
        self.env = None
        self.tray_pid = None
        self.wm_pid = None
        self.timings = {}
        self._t0 = None

    # -- processes -------------------------------------------------------------------------------

    def _child_setup(self, as_user=True):
        """What each child does before it runs its program: become the session's user (unless
        as_user is False: the test's own helpers), and end with the test."""
        uid = self.run_as
        if uid is None or not as_user:
            return _die_with_parent

        def setup():
            os.setgroups([])
            os.setresgid(uid, uid, uid)
            os.setresuid(uid, uid, uid)
            _die_with_parent()
        return setup

    def give(self, path):
        """Hands a file or folder (recursively) to the session's user, so its programs can write
        there; nothing to do when the session runs as the test's own user."""
        if self.run_as is None:
            return path
        os.chown(path, self.run_as, self.run_as)
        for root, dirs, files in os.walk(path):
            for name in dirs + files:
                os.lchown(os.path.join(root, name), self.run_as, self.run_as)
        return path

    def spawn(self, argv, log_name=None, group=False, as_user=True, **kwargs):
        """Starts a child on this desktop; it is stopped with the desktop. A child with group=True
        leads a process group of its own, and is stopped with everything it started. It runs as
        the session's user (see run_as) unless as_user is False."""
        log = None
        if log_name and "stdout" not in kwargs:
            log = open(os.path.join(self.log_dir, log_name), "ab")
            kwargs.setdefault("stdout", log)
            kwargs.setdefault("stderr", subprocess.STDOUT)
        kwargs.setdefault("stdin", subprocess.DEVNULL)
        kwargs.setdefault("env", self.env)
        if group:
            kwargs["process_group"] = 0
        try:
            p = subprocess.Popen(argv, preexec_fn=self._child_setup(as_user), **kwargs)
        finally:
            if log:
                log.close()  # the child has its own copy
        self.procs.append(p)
        if group:
            self.groups.add(p.pid)
        return p

    def _signal(self, p, sig):
        try:
            if p.pid in self.groups:
                os.killpg(p.pid, sig)
            else:
                p.send_signal(sig)
        except ProcessLookupError:
            pass

    def stop_process(self, p, sig=signal.SIGTERM, timeout=5.0):
        if p.poll() is None:
            try:
                self._signal(p, sig)
                p.wait(timeout)
            except subprocess.TimeoutExpired:
                self._signal(p, signal.SIGKILL)
                p.wait()
        self._end_group(p)
        if p.stdout:
            p.stdout.close()
        if p in self.procs:
            self.procs.remove(p)

    def _end_group(self, p):
        """Kills what is left of a child's process group once the child has ended."""
        if p.pid in self.groups:
            self.groups.discard(p.pid)
            try:
                os.killpg(p.pid, signal.SIGKILL)
            except (ProcessLookupError, PermissionError):
                pass

    def run(self, argv, timeout=10.0, input=None, check=True):
        """Runs a tool on this desktop and returns its stdout as text."""
        r = subprocess.run(argv, env=self.env, input=input, capture_output=True, timeout=timeout,
                           preexec_fn=self._child_setup())
        if check and r.returncode != 0:
            raise AssertionError("%s failed (%d): %s" % (" ".join(argv), r.returncode,
                                                          r.stderr.decode(errors="replace")))
        return r.stdout.decode(errors="replace")

    # -- start and stop --------------------------------------------------------------------------

    def start(self):
        try:
            missing = missing_programs(self.wm, self.tray)
            if missing:
                raise Unavailable("desktop %s needs %s, not installed here" % (self.name, ", ".join(missing)))
            self._start()
        except BaseException:
            self.stop()
            raise
        return self

    def _timed(self, step):
        now = time.monotonic()
        self.timings[step] = round(now - self._t0, 3)

    def _start(self):
        self._t0 = time.monotonic()
        runtime = os.path.join(self.tmp, "runtime")
        home = os.path.join(self.tmp, "home")
        os.makedirs(runtime, mode=0o700)
        os.makedirs(home)
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("QT_", "XDG_", "DBUS_", "WAYLAND_", "SESSION_MANAGER",
                                    "DESKTOP_SESSION", "GTK_", "GDK_", "XAUTHORITY", "DISPLAY",
                                    "WLR_", "SWAYSOCK", "I3SOCK"))}
        env.update({
            "HOME": home,
            "XDG_RUNTIME_DIR": runtime,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_STATE_HOME": os.path.join(home, ".local", "state"),
            "XDG_SESSION_TYPE": "wayland" if self.wayland else "x11",
            "QT_QPA_PLATFORM": "xcb",
            "NO_AT_BRIDGE": "1",
            "FONTCONFIG_FILE": os.path.join(self.tmp, "fonts.conf"),
        })
        if self.wm == "gnome-shell":
            # GNOME Shell reads its enabled extensions from a keyfile in the private home.
            env["GSETTINGS_BACKEND"] = "keyfile"
        elif self.needs_bus:
            env["GSETTINGS_BACKEND"] = "memory"  # no dconf service to start
        if self.run_as is not None:
            env.update({"USER": "nobody", "LOGNAME": "nobody"})
        self.env = env
        # The machine's configuration, with this session's default fonts put first.
        self._base_fonts_conf = os.environ.get("FONTCONFIG_FILE") or "/etc/fonts/fonts.conf"
        self._write_configs()
        if self.run_as is not None:
            os.chmod(self.tmp, 0o755)
            self.give(self.tmp)
        self._check_fonts()

        if self.needs_bus:
            self._start_bus()
        if self.wayland:
            self._start_compositor()
        else:
            self._start_xvfb()
            self._start_x_wm()
        self._start_tray_host()
        self._timed("ready")

    def _read_line(self, fd, what, timeout=20.0):
        """A line a child writes to a pipe once it is ready (-displayfd, --print-address)."""
        data = b""
        deadline = time.monotonic() + timeout
        while not data.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([fd], [], [], left)[0]:
                raise Timeout("%s did not report" % what)
            chunk = os.read(fd, 256)
            if not chunk:
                raise AssertionError("%s ended before it reported" % what)
            data += chunk
        os.close(fd)
        return data.decode().strip()

    def _fonts_conf(self):
        """A fontconfig configuration: the machine's, with the font set's families preferred for
        the generic names. The preferences come first, before the machine's own for the same
        names; its font caches stay as they are (a cache it must write lands in the session's
        folder)."""
        lines = ['<?xml version="1.0"?>', '<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">',
                 "<fontconfig>", "  <cachedir>%s</cachedir>" % os.path.join(self.tmp, "fontconfig")]
        for family, names in zip(FONT_SETS[self.fonts], _GENERIC_FAMILIES):
            for name in names:
                lines.append('  <alias binding="same"><family>%s</family><prefer><family>%s</family>'
                             "</prefer></alias>" % (name, family))
        lines += ['  <include ignore_missing="no">%s</include>' % self._base_fonts_conf, "</fontconfig>", ""]
        return "\n".join(lines)

    def _check_fonts(self):
        """Each generic name gives the font set's family, or the session would quietly run with
        other fonts than its name says."""
        for family, names in zip(FONT_SETS[self.fonts], _GENERIC_FAMILIES):
            got = self.run(["fc-match", "-f", "%{family[0]}", names[0]])
            if got != family:
                raise AssertionError("the fonts %s: %s is %r, not %r (is it installed? scripts/install-deps.sh "
                                     "test installs it)" % (self.fonts, names[0], got, family))

    def _check_alive(self, p, what):
        if p.poll() is not None:
            raise AssertionError("%s ended with code %s (logs in %s)" % (what, p.returncode, self.log_dir))

    # Configuration files, in the session's private home.
    def _write_configs(self):
        home = self.env["HOME"]
        config = self.env["XDG_CONFIG_HOME"]
        runtime = self.env["XDG_RUNTIME_DIR"]
        w, h = self.size
        files = {self.env["FONTCONFIG_FILE"]: self._fonts_conf()}
        if self.needs_bus:
            # A session bus of its own: anyone may connect (the test runs as root while a sway
            # session runs as nobody), and it starts no services.
            files[os.path.join(self.tmp, "bus.conf")] = (
                '<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"\n'
                ' "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">\n'
                "<busconfig>\n  <type>session</type>\n"
                "  <listen>unix:path=%s/bus</listen>\n  <auth>EXTERNAL</auth>\n"
                '  <policy context="default">\n    <allow user="*"/>\n'
                '    <allow send_destination="*" eavesdrop="true"/>\n    <allow eavesdrop="true"/>\n'
                '    <allow own="*"/>\n  </policy>\n</busconfig>\n' % runtime)
        if self.tray == "xfce4-panel":
            # One panel along the bottom with a task list and the status tray (which in 4.18 is
            # a StatusNotifierItem host and watcher, and an XEmbed tray as well).
            files[os.path.join(config, "xfce4", "xfconf", "xfce-perchannel-xml", "xfce4-panel.xml")] = """\
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=8;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="32"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
        <value type="int" value="2"/>
        <value type="int" value="3"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="tasklist"/>
    <property name="plugin-2" type="string" value="separator">
      <property name="expand" type="bool" value="true"/>
      <property name="style" type="uint" value="0"/>
    </property>
    <property name="plugin-3" type="string" value="systray">
      <property name="square-icons" type="bool" value="true"/>
    </property>
  </property>
</channel>
"""
        if self.wm == "i3":
            # No tray_output: i3bar's tray is then on every output (Xvfb has no primary one, so
            # "tray_output primary" would show no tray at all).
            files[os.path.join(config, "i3", "config")] = (
                "# i3 config file (v4)\nfont pango:sans-serif 8\nfocus_follows_mouse no\n"
                "bar {\n  position bottom\n}\n")
        if self.wm == "sway":
            ready = os.path.join(self.tmp, "session")
            files[os.path.join(config, "sway", "config")] = (
                "output HEADLESS-1 resolution %dx%d position 0 0\n"
                "xwayland force\nfocus_follows_mouse no\n"
                # sway sets WAYLAND_DISPLAY, XWayland's DISPLAY and its IPC socket for the
                # programs it starts.
                "exec sh -c 'printf \"%%s %%s %%s\\\\n\" \"$WAYLAND_DISPLAY\" \"$DISPLAY\" \"$SWAYSOCK\""
                " > %s.new && mv %s.new %s'\n"
                % (w, h, ready, ready, ready))
        if self.tray == "waybar":
            files[os.path.join(config, "waybar", "config")] = (
                '{"layer": "top", "position": "bottom", "height": 32, "modules-left": [],'
                ' "modules-center": [], "modules-right": ["tray"],'
                ' "tray": {"icon-size": 24, "spacing": 4}}\n')
        if self.wm.startswith("weston"):
            files[os.path.join(self.tmp, "weston.ini")] = "[core]\nxwayland=true\n"
        if self.wm == "gnome-shell":
            # GNOME Shell asks logind and others on the system bus: a private one of its own, with
            # nobody on it (the session bus's configuration, as a system bus).
            files[os.path.join(self.tmp, "system-bus.conf")] = files[os.path.join(self.tmp, "bus.conf")] \
                .replace("<type>session</type>", "<type>system</type>") \
                .replace("%s/bus<" % runtime, "%s/system-bus<" % runtime)
            files[os.path.join(config, "glib-2.0", "settings", "keyfile")] = (
                "[org/gnome/shell]\nenabled-extensions=['%s', '%s']\ndisable-user-extensions=false\n"
                "welcome-dialog-last-shown-version='999'\n" % (APPINDICATOR, _UNSAFE_EXTENSION))
            extension = os.path.join(self.env["XDG_DATA_HOME"], "gnome-shell", "extensions",
                                     _UNSAFE_EXTENSION)
            files[os.path.join(extension, "metadata.json")] = (
                '{"uuid": "%s", "name": "Norvik e2e unsafe mode", "description": "Lets the '
                'end-to-end tests take screenshots", "shell-version": ["43"]}\n' % _UNSAFE_EXTENSION)
            files[os.path.join(extension, "extension.js")] = (
                "const Main = imports.ui.main;\n"
                "function init() {}\n"
                "function enable() {\n"
                "    global.context.unsafe_mode = true;\n"
                # No banners ("System was put in unsafe mode", "Logged in as a privileged
                # user") over the screen's top.
                "    Main.messageTray.bannerBlocked = true;\n"
                "    if (Main.layoutManager._startingUp)\n"
                "        Main.layoutManager.connect('startup-complete', () => Main.overview.hide());\n"
                "    else\n"
                "        Main.overview.hide();\n"
                "}\n"
                "function disable() { global.context.unsafe_mode = false; }\n")
        for path, text in files.items():
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
        os.makedirs(os.path.join(home, ".cache"), exist_ok=True)

    def _start_bus(self, config="bus.conf", log_name="bus.log"):
        r, w = os.pipe()
        self.spawn(["dbus-daemon", "--config-file", os.path.join(self.tmp, config), "--nofork",
                    "--nopidfile", "--print-address=%d" % w], log_name=log_name, pass_fds=(w,),
                   group=True)
        os.close(w)
        address = self._read_line(r, "dbus-daemon")
        if config == "bus.conf":
            self.bus_address = address
            self.env["DBUS_SESSION_BUS_ADDRESS"] = address
            self._timed("bus")
        return address

    def _start_xvfb(self):
        # X server on a free display; -displayfd reports the number once it accepts clients.
        r, w = os.pipe()
        self.spawn(["Xvfb", "-displayfd", str(w), "-screen", "0",
                    "%dx%d" % self.size + "x24", "-nolisten", "tcp", "-noreset"],
                   log_name="xvfb.log", pass_fds=(w,))
        os.close(w)
        self.display = ":" + self._read_line(r, "Xvfb")
        self.env["DISPLAY"] = self.display
        self._timed("x server")

    def _wait_x_wm(self, what, p, selection=True):
        if selection:
            wait_until("%s to own WM_S0" % what,
                       lambda: self._check_alive(p, what) or self.selection_owner("WM_S0"), 30)
        wait_until("%s to set _NET_SUPPORTING_WM_CHECK" % what,
                   lambda: self._check_alive(p, what) or "window id" in self.run(
                       ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False), 30)
        self._check_alive(p, what)
        self.wm_pid = p.pid
        self._timed("window manager")

    def _start_x_wm(self):
        if self.wm == "openbox":
            wm = self.spawn(["openbox", "--sm-disable"], log_name="wm.log")
            self._wait_x_wm("openbox", wm)
        elif self.wm == "xfwm4":
            # xfwm4 and the panel read their settings from xfconfd; started here, not by the bus.
            xfconfd = (glob.glob(_XFCONFD) or [None])[0]
            if xfconfd:
                p = self.spawn([xfconfd], log_name="xfconfd.log", group=True)
                wait_until("xfconfd on the session bus",
                           lambda: self._check_alive(p, "xfconfd")
                           or self.bus_name_owned("org.xfce.Xfconf"), 20)
            wm = self.spawn(["xfwm4", "--compositor=%s" % ("on" if self.compositor else "off"),
                             "--sm-client-disable"], log_name="wm.log", group=True)
            self._wait_x_wm("xfwm4", wm)
        elif self.wm == "kwin":
            env = dict(self.env, KWIN_COMPOSE="O" if self.compositor else "N")
            wm = self.spawn(["kwin_x11", "--replace"], log_name="wm.log", env=env, group=True)
            self._wait_x_wm("kwin_x11", wm)
        elif self.wm == "i3":
            # i3 starts i3bar (the bar of its configuration) itself.
            wm = self.spawn(["i3", "-c", os.path.join(self.env["XDG_CONFIG_HOME"], "i3", "config")],
                            log_name="wm.log", group=True)
            self._wait_x_wm("i3", wm, selection=False)
        elif self.wm != "none":
            raise ValueError("unknown window manager " + self.wm)

    def _start_compositor(self):
        env = self.env
        if self.wm == "sway":
            env.update({"WLR_BACKENDS": "headless", "WLR_LIBINPUT_NO_DEVICES": "1",
                        "WLR_RENDERER": "pixman"})
            ready = os.path.join(self.tmp, "session")
            p = self.spawn(["sway", "-c", os.path.join(env["XDG_CONFIG_HOME"], "sway", "config")],
                           log_name="wm.log", group=True)
            line = wait_until("sway to start its programs",
                              lambda: self._check_alive(p, "sway") or (
                                  os.path.exists(ready) and open(ready).read().strip()), 30)
            self.wayland_display, self.display, self.env["SWAYSOCK"] = line.split()
            self._timed("compositor")
            # XWayland lets in only the session's user; the test (root) asks it to let root in too.
            self.run(["python3", "-c", _ADD_ROOT_TO_X, self.display], timeout=30)
        elif self.wm in ("weston", "weston-headless"):
            self.wayland_display = "wayland-norvik"
            argv = ["weston", "--use-pixman", "--xwayland", "--socket=" + self.wayland_display,
                    "--width=%d" % self.size[0], "--height=%d" % self.size[1],
                    "--config=" + os.path.join(self.tmp, "weston.ini")]
            if self.wm == "weston":
                # weston's output is a window on an Xvfb of its own: its X11 backend gives it a
                # seat (XWayland's pointer and keyboard), which the headless backend has not.
                self._start_xvfb()
                self.host_display = self.display
                argv.append("--backend=x11-backend.so")
            else:
                argv += ["--backend=headless-backend.so",
                         "--debug"]  # --debug: weston-screenshooter may take screenshots
            p = self.spawn(argv, log_name="wm.log", group=True)
            # weston takes a free display for XWayland and writes its own pid to the lock file.
            mine = "%d" % p.pid

            def display():
                self._check_alive(p, "weston")
                for lock in glob.glob("/tmp/.X*-lock"):
                    try:
                        with open(lock) as f:
                            if f.read().strip() == mine:
                                return ":" + os.path.basename(lock)[2:-5]
                    except OSError:
                        pass
                return None
            self.display = wait_until("weston to open a display for XWayland", display, 30)
            self._timed("compositor")
        elif self.wm == "gnome-shell":
            env["DBUS_SYSTEM_BUS_ADDRESS"] = self._start_bus("system-bus.conf", "system-bus.log")
            log = os.path.join(self.log_dir, "wm.log")
            start = os.path.getsize(log) if os.path.exists(log) else 0
            p = self.spawn(["gnome-shell", "--headless", "--wayland", "--virtual-monitor",
                            "%dx%d" % self.size], log_name="wm.log", group=True)

            def reported():
                # "Using public X11 display :1, (using :2 for managed services)" and "Using
                # Wayland display name 'wayland-0'"; XWayland's authority file in the runtime
                # folder.
                self._check_alive(p, "gnome-shell")
                with open(log, "rb") as f:
                    f.seek(start)
                    text = f.read().decode(errors="replace")
                x = re.search(r"Using public X11 display (:\d+)", text)
                w = re.search(r"Using Wayland display name '([^']+)'", text)
                auth = glob.glob(os.path.join(env["XDG_RUNTIME_DIR"], ".mutter-Xwaylandauth.*"))
                return x and w and auth and (x.group(1), w.group(1), auth[0])
            self.display, self.wayland_display, env["XAUTHORITY"] = wait_until(
                "gnome-shell to report its displays", reported, 60)
            self.env["DISPLAY"] = self.display
            self._timed("compositor")
            # XWayland takes only its authority file's key: root's local connections are let in
            # too, so the test's own Xlib calls (which do not read the session's XAUTHORITY) get in.
            self.run(["python3", "-c", _ADD_ROOT_TO_X, self.display], timeout=30)
        self.env["DISPLAY"] = self.display
        self.env["WAYLAND_DISPLAY"] = self.wayland_display
        self.wm_pid = p.pid
        # XWayland's window manager (in the compositor); weston starts XWayland on this request.
        self._wait_x_wm(self.wm + "'s XWayland window manager", p)

    def _start_tray_host(self):
        if self.tray == "trayer":
            self.start_tray()
        elif self.tray == "i3bar":
            wait_until("i3bar to own _NET_SYSTEM_TRAY_S0",
                       lambda: self.selection_owner("_NET_SYSTEM_TRAY_S0"), 30)
        elif self.tray == "xfce4-panel":
            p = self.spawn(["xfce4-panel", "--disable-wm-check"], log_name="tray.log", group=True)
            self._wait_sni_host(p, "xfce4-panel")
        elif self.tray == "gtk-sni-tray":
            w = self.spawn(["status-notifier-watcher"], log_name="watcher.log", group=True)
            wait_until("status-notifier-watcher on the bus",
                       lambda: self._check_alive(w, "status-notifier-watcher")
                       or self.bus_name_owned(WATCHER), 20)
            p = self.spawn(["gtk-sni-tray-standalone", "--bottom", "--end", "-s", "32"],
                           log_name="tray.log", group=True)
            self._wait_sni_host(p, "gtk-sni-tray-standalone")
        elif self.tray == "waybar":
            # waybar's tray module is a host and, when none runs yet, the watcher as well.
            p = self.spawn(["waybar"], log_name="tray.log", group=True)
            self._wait_sni_host(p, "waybar")
        elif self.tray == "appindicator":
            # The extension in GNOME Shell is the watcher and the host.
            shell = [q for q in self.procs if q.pid == self.wm_pid][0]
            self._wait_sni_host(shell, "GNOME Shell's AppIndicator extension")
        elif self.tray != "none":
            raise ValueError("unknown tray host " + self.tray)
        self._timed("tray")

    def _wait_sni_host(self, p, what):
        wait_until("%s to register a StatusNotifierItem host" % what,
                   lambda: self._check_alive(p, what) or self.sni_host_registered(), 30, 0.1)
        self.tray_pid = p.pid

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
                self._signal(p, signal.SIGTERM)
        for p in list(self.procs):
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                self._signal(p, signal.SIGKILL)
                p.wait()
            self._end_group(p)
        self.procs = []
        if self.wm == "gnome-shell" and self.wm_pid:
            # GNOME Shell 43 crashes on SIGTERM and leaves its X displays' lock files and sockets.
            for lock in glob.glob("/tmp/.X*-lock"):
                try:
                    with open(lock) as f:
                        if f.read().strip() != str(self.wm_pid):
                            continue
                    os.unlink(lock)
                    os.unlink("/tmp/.X11-unix/X" + os.path.basename(lock)[2:-5])
                except OSError:
                    pass
        shutil.rmtree(self.tmp, ignore_errors=True)

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    def sway_node_of(self, pid):
        """sway's own view of a program's window (its tree node: rect, focused, urgent...), or
        None; sway only."""
        import json
        tree = json.loads(self.run(["swaymsg", "-r", "-t", "get_tree"]))
        nodes = [tree]
        while nodes:
            node = nodes.pop()
            if node.get("pid") == pid and node.get("type") in ("con", "floating_con"):
                return node
            nodes.extend(node.get("nodes", []) + node.get("floating_nodes", []))
        return None

    # -- the session bus and StatusNotifierItems -------------------------------------------------

    def gdbus(self, dest, path, method, *args, timeout=10.0):
        """Calls a method on the session bus; returns the reply as Python values (a tuple). The
        arguments are GVariant texts; give numbers with their type ("int32 -1"): gdbus takes a
        bare "-1" for an option."""
        out = self.run(["gdbus", "call", "--session", "--dest", dest, "--object-path", path,
                        "--method", method] + [str(a) for a in args], timeout=timeout)
        return parse_gvariant(out.strip()) if out.strip() else ()

    def dbus_property(self, dest, path, interface, name):
        return self.gdbus(dest, path, "org.freedesktop.DBus.Properties.Get", interface, name)[0]

    def bus_name_owned(self, name):
        try:
            return self.gdbus("org.freedesktop.DBus", "/org/freedesktop/DBus",
                              "org.freedesktop.DBus.NameHasOwner", name)[0]
        except AssertionError:
            return False

    def sni_host_registered(self):
        """True once a StatusNotifierWatcher runs and a host has registered with it."""
        if not self.bus_name_owned(WATCHER):
            return False
        try:
            return self.dbus_property(WATCHER, "/StatusNotifierWatcher", WATCHER,
                                      "IsStatusNotifierHostRegistered")
        except AssertionError:
            return False

    def sni_items(self):
        """The registered StatusNotifierItems as (bus name, object path)."""
        items = self.dbus_property(WATCHER, "/StatusNotifierWatcher", WATCHER,
                                   "RegisteredStatusNotifierItems")
        result = []
        for item in items:
            # "service/path" (xfce4-panel, Qt's own form), "service@/path" (GNOME Shell's
            # AppIndicator extension), or a bus name alone (then the path is the default one), or
            # a path alone (some watchers).
            if "@/" in item:
                service, path = item.split("@", 1)
                result.append((service, path))
            elif item.startswith("/"):
                result.append((None, item))
            elif "/" in item:
                service, path = item.split("/", 1)
                result.append((service, "/" + path))
            else:
                result.append((item, "/StatusNotifierItem"))
        return result

    def bus_pid(self, name):
        return self.gdbus("org.freedesktop.DBus", "/org/freedesktop/DBus",
                          "org.freedesktop.DBus.GetConnectionUnixProcessID", name)[0]

    def sni_item_of(self, pid):
        """The StatusNotifierItem (bus name, path) of a process, or None."""
        try:
            items = self.sni_items()
        except AssertionError:
            return None
        for service, path in items:
            if service is None:
                continue
            try:
                if self.bus_pid(service) == pid:
                    return service, path
            except AssertionError:
                pass
        return None

    def sni_property(self, item, name):
        return self.dbus_property(item[0], item[1], "org.kde.StatusNotifierItem", name)

    def sni_menu(self, item, all_rows=False):
        """The menu an item exports (its Menu property, com.canonical.dbusmenu) as a host reads it:
        (id, label, type) for each top-level entry; type is 'standard' or 'separator'. Entries
        that are not visible are left out unless all_rows. None when it exports no menu."""
        path = self.sni_property(item, "Menu")
        if not path or path in ("/", "/NO_DBUSMENU"):
            return None
        try:
            self.gdbus(item[0], path, "com.canonical.dbusmenu.AboutToShow", "int32 0")
        except AssertionError:
            pass  # optional for the item; hosts ignore its failure too
        revision, (root_id, props, children) = self.gdbus(
            item[0], path, "com.canonical.dbusmenu.GetLayout", "int32 0", "int32 -1", "@as []")
        rows = []
        for child in children:
            child_id, child_props = child[0], child[1]
            if not all_rows and child_props.get("visible", True) is False:
                continue
            rows.append((child_id, child_props.get("label", ""), child_props.get("type", "standard")))
        return rows

    def sni_click(self, item, entry_id):
        """What a host sends when its menu entry is clicked; returns once the program has run the
        entry's action: Qt answers the event first and runs the action from its event queue, so
        one more call to the program, answered after that queue, waits for it."""
        path = self.sni_property(item, "Menu")
        self.gdbus(item[0], path, "com.canonical.dbusmenu.Event", "int32 %d" % entry_id,
                   "'clicked'", "<int32 0>", "uint32 %d" % (int(time.monotonic() * 1000) & 0x7fffffff))
        try:
            self.sni_property(item, "Status")
        except AssertionError:
            if self.bus_name_owned(item[0]):
                raise  # else the action ended the program: done as well

    def sni_activate(self, item, x=0, y=0):
        """What a host calls on a left click on the icon."""
        self.gdbus(item[0], item[1], "org.kde.StatusNotifierItem.Activate", "int32 %d" % x, "int32 %d" % y)

    def sni_context_menu(self, item, x=0, y=0):
        """What a host calls on a right click when the item exports no menu."""
        self.gdbus(item[0], item[1], "org.kde.StatusNotifierItem.ContextMenu", "int32 %d" % x, "int32 %d" % y)

    def sni_icon_point(self, shot_path=None):
        """Where the tray host draws the (single) item's icon on the X screen, or None when the
        host is not an X window here (waybar) or draws nothing: the middle of what differs from
        the host's background in its tray area."""
        area = self.sni_area()
        if area is None:
            return None
        x, y, w, h = area
        shot = self.screenshot(shot_path or os.path.join(self.tmp, "sni-area.png"))
        rows = pixels(shot, x, y, w, h)
        counts = {}
        for row in rows:
            for c in row:
                counts[c] = counts.get(c, 0) + 1
        background = max(counts, key=counts.get)
        xs, ys = [], []
        for j, row in enumerate(rows):
            for i, c in enumerate(row):
                if c is not None and c != background and sum(abs(a - b) for a, b in zip(c, background)) > 60:
                    xs.append(i)
                    ys.append(j)
        if not xs:
            return None
        return x + (min(xs) + max(xs)) // 2, y + (min(ys) + max(ys)) // 2

    def sni_area(self):
        """Where on the screen the tray host shows its items (x, y, width, height), or
        None where it is not on the X screen."""
        if self.tray == "xfce4-panel":
            # The status tray plugin's window inside the panel.
            rows = self.tree()
            for i, row in enumerate(rows):
                if row[2].startswith('"xfce4-panel"') and row[5] > 100:
                    for r in rows[i + 1:]:
                        if r[1] <= row[1]:
                            break
                        if r[2].startswith('"wrapper-2.0"') and r[5] > 1:
                            return r[3], r[4], r[5], r[6]
            return None
        if self.tray == "gtk-sni-tray" and self.tray_pid:
            best = None
            for wid in self.windows_by_pid(self.tray_pid):
                info = self.window_info(wid)
                if info and info["map_state"] == "IsViewable" and info["width"] > 1:
                    if best is None or info["width"] * info["height"] > best[2] * best[3]:
                        best = (info["x"], info["y"], info["width"], info["height"])
            return best
        return None

    # -- X queries -------------------------------------------------------------------------------

    def selection_owner(self, selection):
        return xlib().selection_owner(self.display, selection)

    def window_info(self, wid):
        """xwininfo of a window as a dict, or None when it is gone."""
        r = subprocess.run(["xwininfo", "-id", str(wid)], env=self.env, capture_output=True,
                           timeout=10, preexec_fn=self._child_setup())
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
        """Asks the window manager to close the window, as its close box does (_NET_CLOSE_WINDOW);
        where the window manager takes no such request (weston), sends the window what a close
        box sends it (WM_DELETE_WINDOW)."""
        if "_NET_CLOSE_WINDOW" in self.run(["xprop", "-root", "_NET_SUPPORTED"], check=False):
            xlib().send_root_message(self.display, wid, "_NET_CLOSE_WINDOW", [0, 2])
        else:
            xlib().send_root_message(self.display, wid, "WM_PROTOCOLS", ["WM_DELETE_WINDOW", 0],
                                     to=wid, mask=0)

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
        """(window id, x, y, width, height) of the icon named name (any case) in an XEmbed tray
        host (trayer's "panel" window, i3bar's bar), or None. The icon window is named after the
        program."""
        rows = self.tree()
        for i, row in enumerate(rows):
            if row[2] != '"panel"' and not row[2].startswith('"i3bar for output'):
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

    def focus_window(self, wid):
        """Gives a window the focus as the person at the desktop does; returns at once. On sway
        an activation request (_NET_ACTIVE_WINDOW, what xdotool windowactivate sends) only marks
        the window urgent (focus_on_window_activation's default): sway's own command instead."""
        if self.wm == "sway":
            self.run(["swaymsg", "[id=%d] focus" % wid])
        else:
            self.xdotool("windowactivate", wid)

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
                               capture_output=True, timeout=5, preexec_fn=self._child_setup())
        except subprocess.TimeoutExpired:
            return None
        return r.stdout if r.returncode == 0 else None

    # -- artefacts -------------------------------------------------------------------------------

    def screenshot(self, path):
        """The whole screen as the user sees it: the X root window, or on a Wayland compositor
        its output (XWayland's root window shows nothing there)."""
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if self.wm == "sway":
            r = subprocess.run(["grim", "-"], env=self.env, capture_output=True, timeout=30,
                               preexec_fn=self._child_setup())
            if r.returncode == 0:
                with open(path, "wb") as f:
                    f.write(r.stdout)
        elif self.host_display:
            # The compositor's output window fills the X server it runs on.
            subprocess.run(["import", "-window", "root", path], env=dict(self.env, DISPLAY=self.host_display),
                           capture_output=True, timeout=30, preexec_fn=self._child_setup())
        elif self.wm == "gnome-shell":
            # GNOME Shell writes the file itself (the session's test extension turns its unsafe
            # mode on, which lets any caller ask).
            self.run(["gdbus", "call", "--session", "--dest", "org.gnome.Shell.Screenshot",
                      "--object-path", "/org/gnome/Shell/Screenshot", "--method",
                      "org.gnome.Shell.Screenshot.Screenshot", "false", "false",
                      os.path.abspath(path)], timeout=30, check=False)
        elif self.wm == "weston-headless":
            folder = tempfile.mkdtemp(prefix="shot-", dir=self.tmp)
            subprocess.run(["weston-screenshooter"], env=self.env, capture_output=True, timeout=30,
                           cwd=folder, preexec_fn=self._child_setup())
            made = glob.glob(os.path.join(folder, "*.png"))
            if made:
                shutil.move(made[0], path)
            shutil.rmtree(folder, ignore_errors=True)
        else:
            subprocess.run(["import", "-window", "root", path], env=self.env, capture_output=True,
                           timeout=30, preexec_fn=self._child_setup())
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
    """desktop.py [--desktop NAME] [--wm WM] [--tray HOST|none] [--size WxH] [--fonts SET] [-- COMMAND...]

    Runs COMMAND on a fresh headless desktop and stops everything afterwards; without a command
    it prints the session's environment and waits for Ctrl+C. On sway the session runs as nobody
    when started as root: a command given as a path that user cannot write beside (norvik keeps
    its files beside itself) runs from a copy in the session's folder."""
    import argparse
    import sys
    parser = argparse.ArgumentParser(description=_main.__doc__)
    parser.add_argument("--desktop", default="openbox", choices=sorted(DESKTOPS))
    parser.add_argument("--wm", default=None,
                        choices=["openbox", "xfwm4", "kwin", "i3", "sway", "weston",
                                 "weston-headless", "gnome-shell", "none"])
    parser.add_argument("--tray", default=None, choices=sorted(TRAY_KINDS))
    parser.add_argument("--compositor", action="store_true", help="xfwm4's or kwin's compositing on")
    parser.add_argument("--fonts", default=None, choices=sorted(FONT_SETS),
                        help="the default fonts (default: $NORVIK_E2E_FONT, or dejavu)")
    parser.add_argument("--size", default="1280x800")
    parser.add_argument("--logs", default=None, help="keep the desktop's logs in this folder")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    a = parser.parse_args()
    command = a.command[1:] if a.command[:1] == ["--"] else a.command
    size = tuple(int(v) for v in a.size.split("x"))
    d = Desktop(wm=a.wm, tray=a.tray, size=size, desktop=a.desktop, compositor=a.compositor,
                log_dir=a.logs, fonts=a.fonts)
    try:
        d.start()
    except Unavailable as e:
        print(e, file=sys.stderr)
        return 77
    try:
        print("desktop %s ready in %.2f s %r; tray %s; logs in %s" % (
            d.name, d.timings.get("ready", 0), d.timings, d.tray_kind, d.log_dir), file=sys.stderr)
        if not command:
            for key in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"):
                if d.env.get(key):
                    print("%s=%s" % (key, d.env[key]))
            if d.run_as is not None:
                print("# the session runs as uid %d" % d.run_as)
            print("(stop with Ctrl+C)", flush=True)
            try:
                signal.pause()
            except KeyboardInterrupt:
                return 0
        cwd = None
        if d.run_as is not None and "/" in command[0] and os.path.isfile(command[0]) and \
                os.stat(os.path.dirname(os.path.abspath(command[0]))).st_uid != d.run_as:
            folder = d.give(tempfile.mkdtemp(prefix="run-", dir=d.tmp))
            command[0] = d.give(shutil.copy2(command[0], folder))
            cwd = folder
            print("running %s as uid %d" % (command[0], d.run_as), file=sys.stderr)
        p = d.spawn(command, stdout=None, stderr=None, cwd=cwd)
        try:
            return p.wait()
        except KeyboardInterrupt:
            return 130
    finally:
        d.stop()


if __name__ == "__main__":
    raise SystemExit(_main())
