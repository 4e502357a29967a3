# SPDX-FileCopyrightText: 2026 The Norvik developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Records, from the X server's events, every geometry a program's framed window goes through.

Polling with xwininfo misses the steps of an animation; the server's ConfigureNotify events do not.
The recorder follows each new top-level window whose name contains a text to the frame the window
manager puts around it, and records the frame's geometry (the outer geometry, in root coordinates)
at every change.
"""

import ctypes
import json
import os
import select
import signal
import subprocess
import sys
import time

CREATE_NOTIFY, DESTROY_NOTIFY, UNMAP_NOTIFY, MAP_NOTIFY = 16, 17, 18, 19
REPARENT_NOTIFY, CONFIGURE_NOTIFY = 21, 22
STRUCTURE_NOTIFY_MASK = 1 << 17
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19


class _XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("pad", ctypes.c_long * 24)]


class _Head(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong), ("window", ctypes.c_ulong)]


class _Reparent(ctypes.Structure):
    _fields_ = _Head._fields_ + [("parent", ctypes.c_ulong), ("x", ctypes.c_int), ("y", ctypes.c_int)]


class _Configure(ctypes.Structure):
    _fields_ = _Head._fields_ + [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                                 ("height", ctypes.c_int)]


_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
_ignore_errors = _ERROR_HANDLER(lambda d, e: 0)


def load_xlib():
    """libX11 with the argument types of the calls that watch a program's windows."""
    x = ctypes.cdll.LoadLibrary("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    x.XPending.argtypes = [ctypes.c_void_p]
    x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_XEvent)]
    x.XConnectionNumber.argtypes = [ctypes.c_void_p]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
    x.XFree.argtypes = [ctypes.c_void_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x.XSetErrorHandler.argtypes = [_ERROR_HANDLER]
    return x


class _Recorder:
    def __init__(self, display, name):
        x = load_xlib()
        x.XSetErrorHandler(_ignore_errors)  # windows may vanish between an event and our request
        self.x = x
        self.d = x.XOpenDisplay(display.encode())
        if not self.d:
            raise AssertionError("cannot open display " + display)
        self.name = name
        self.frames = set()
        self.clients = set()
        self._halt = False
        self._t0 = time.monotonic()
        self.root = x.XDefaultRootWindow(self.d)
        x.XSelectInput(self.d, self.root, SUBSTRUCTURE_NOTIFY_MASK)
        x.XSync(self.d, 0)

    def follow(self, frame):
        self.frames.add(frame)

    def _window_name(self, wid):
        p = ctypes.c_char_p()
        if self.x.XFetchName(self.d, wid, ctypes.byref(p)) and p.value is not None:
            value = p.value.decode(errors="replace")
            self.x.XFree(p)
            return value
        return ""

    def _record(self, kind, *geometry):
        print(json.dumps([time.monotonic() - self._t0, kind] + list(geometry)), flush=True)

    def run(self):
        x, d = self.x, self.d
        event = _XEvent()
        fd = x.XConnectionNumber(d)
        signal.signal(signal.SIGTERM, lambda *a: setattr(self, "_halt", True))
        print("READY", flush=True)
        while True:
            if self._halt:
                # Take in what the server sent up to now, then end.
                x.XSync(d, 0)
                if not x.XPending(d):
                    break
            while x.XPending(d):
                x.XNextEvent(d, ctypes.byref(event))
                head = ctypes.cast(ctypes.byref(event), ctypes.POINTER(_Head)).contents
                # Everything comes from the root's SubstructureNotify: the frames are its children,
                # and a window's move into its frame is reported to the old parent too.
                if head.event != self.root:
                    continue
                if event.type == REPARENT_NOTIFY:
                    r = ctypes.cast(ctypes.byref(event), ctypes.POINTER(_Reparent)).contents
                    if self.name in self._window_name(r.window):
                        self.frames.add(r.parent)
                        self.clients.add(r.window)
                elif event.type == UNMAP_NOTIFY and head.send_event and head.window in self.clients:
                    # The program's own notice that it withdraws its window (ICCCM 4.1.4), in the
                    # server's order among the frame's events.
                    self._record("withdraw")
                elif head.window in self.frames:
                    if event.type == CONFIGURE_NOTIFY and not head.send_event:
                        c = ctypes.cast(ctypes.byref(event), ctypes.POINTER(_Configure)).contents
                        self._record("configure", c.x, c.y, c.width, c.height)
                    elif event.type == MAP_NOTIFY:
                        self._record("map")
                    elif event.type == UNMAP_NOTIFY:
                        self._record("unmap")
                    elif event.type == DESTROY_NOTIFY:
                        self._record("destroy")
            select.select([fd], [], [], 0.05)



class FrameRecorder:
    """Records in a child process (no threads beside our forks). Use as a context manager around
    the program's run; then read .events: (seconds, "map" | "unmap" | "destroy" | "configure",
    x, y, width, height) of the frame."""

    def __init__(self, desktop, name, frame=None, client=None):
        """frame: the frame of a window that is already shown, to follow it too; client: that
        window, whose withdrawal is then recorded too ("withdraw")."""
        self.desktop, self.name, self.frame, self.client = desktop, name, frame, client
        self.events = []
        self.proc = None

    def __enter__(self):
        argv = [sys.executable, os.path.abspath(__file__), self.name] + ([str(self.frame)] if self.frame else [])
        argv += ["client=%d" % self.client] if self.client else []
        # As the test's own user: the session's (sway's nobody) may not read the test's Python.
        self.proc = self.desktop.spawn(argv, stdout=subprocess.PIPE, as_user=False)
        line = self.proc.stdout.readline()
        if line.strip() != b"READY":
            raise AssertionError("the event recorder did not start: %r" % line)
        return self

    def __exit__(self, *exc):
        self.stop()

    def stop(self):
        if self.proc is None:
            return
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
        out = self.proc.stdout.read()
        self.desktop.stop_process(self.proc)
        self.events = [tuple(json.loads(line)) for line in out.decode().splitlines() if line.startswith("[")]
        self.proc = None

    def geometries(self):
        return [tuple(e[2:]) for e in self.events if e[1] == "configure"]


if __name__ == "__main__":
    recorder = _Recorder(os.environ["DISPLAY"], sys.argv[1])
    for arg in sys.argv[2:]:
        if arg.startswith("client="):
            recorder.clients.add(int(arg[len("client="):]))
        else:
            recorder.follow(int(arg))
    recorder.run()
