#!/usr/bin/env python3
"""Times a program's start-up from outside the process, driven by X events, not polls.

Starts the program and listens on the X server: every new top-level window gets a DAMAGE object,
so the first drawing into it is reported the moment it happens. The clock runs from just before
the process is started to:
  map    the first MapNotify of a window whose name contains --name,
  paint  the first damage (drawing) of such a window.
Then, after --settle seconds, the process's resident memory (VmRSS) is read.

  first_paint.py --name TEXT [--settle S] [--timeout S] -- COMMAND [ARGS...]
prints one line of JSON: {"map_ms": ..., "paint_ms": ..., "rss_kib": ..., "pid": ...}.
"""

import argparse
import ctypes
import json
import select
import signal
import subprocess
import sys
import time

CREATE_NOTIFY, MAP_NOTIFY = 16, 19
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
STRUCTURE_NOTIFY_MASK = 1 << 17
X_DAMAGE_REPORT_NON_EMPTY = 3


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("pad", ctypes.c_long * 24)]


class AnyEventHead(ctypes.Structure):
    # type, serial, send_event, display, then the event's first two XIDs
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("first", ctypes.c_ulong), ("second", ctypes.c_ulong)]


ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


class Waiter:
    def __init__(self):
        x = ctypes.cdll.LoadLibrary("libX11.so.6")
        xd = ctypes.cdll.LoadLibrary("libXdamage.so.1")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x.XPending.argtypes = [ctypes.c_void_p]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
        x.XConnectionNumber.argtypes = [ctypes.c_void_p]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XFlush.argtypes = [ctypes.c_void_p]
        x.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XSetErrorHandler.argtypes = [ERROR_HANDLER]
        xd.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                             ctypes.POINTER(ctypes.c_int)]
        xd.XDamageCreate.restype = ctypes.c_ulong
        xd.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
        self.x, self.xd = x, xd
        self.d = x.XOpenDisplay(None)
        if not self.d:
            raise SystemExit("cannot open the X display")
        # Windows can vanish between their creation and our requests; ignore those errors.
        self._handler = ERROR_HANDLER(lambda d, e: 0)
        x.XSetErrorHandler(self._handler)
        ev, err = ctypes.c_int(), ctypes.c_int()
        if not xd.XDamageQueryExtension(self.d, ctypes.byref(ev), ctypes.byref(err)):
            raise SystemExit("the X server has no DAMAGE extension")
        self.damage_notify = ev.value
        self.root = x.XDefaultRootWindow(self.d)
        x.XSelectInput(self.d, self.root, SUBSTRUCTURE_NOTIFY_MASK)
        x.XSync(self.d, 0)

    def name(self, wid):
        p = ctypes.c_char_p()
        if self.x.XFetchName(self.d, wid, ctypes.byref(p)) and p.value is not None:
            value = p.value.decode(errors="replace")
            self.x.XFree(p)
            return value
        return ""

    def run(self, argv, name, timeout, **popen):
        result = {"map_ms": None, "paint_ms": None}
        t0 = time.perf_counter()
        proc = subprocess.Popen(argv, **popen)
        fd = self.x.XConnectionNumber(self.d)
        event = XEvent()
        deadline = t0 + timeout
        while result["paint_ms"] is None or result["map_ms"] is None:
            while self.x.XPending(self.d):
                self.x.XNextEvent(self.d, ctypes.byref(event))
                now = time.perf_counter()
                head = ctypes.cast(ctypes.byref(event), ctypes.POINTER(AnyEventHead)).contents
                if event.type == CREATE_NOTIFY:
                    wid = head.second
                    self.xd.XDamageCreate(self.d, wid, X_DAMAGE_REPORT_NON_EMPTY)
                    self.x.XSelectInput(self.d, wid, STRUCTURE_NOTIFY_MASK)
                    self.x.XFlush(self.d)
                elif event.type == MAP_NOTIFY and result["map_ms"] is None:
                    if name in self.name(head.second):
                        result["map_ms"] = (now - t0) * 1000
                elif event.type == self.damage_notify and result["paint_ms"] is None:
                    if name in self.name(head.first):
                        result["paint_ms"] = (now - t0) * 1000
            if time.perf_counter() > deadline or proc.poll() is not None:
                break
            select.select([fd], [], [], 0.05)
        return proc, result


def rss_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return None


def measure(argv, name, settle=3.0, timeout=60.0, stop=True, **popen):
    waiter = Waiter()
    proc, result = waiter.run(argv, name, timeout, **popen)
    result["pid"] = proc.pid
    if proc.poll() is None:
        time.sleep(settle)
        result["rss_kib"] = rss_kib(proc.pid)
    if stop and proc.poll() is None:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(60)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
    waiter.x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    waiter.x.XCloseDisplay(waiter.d)
    return result


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--name", required=True)
    parser.add_argument("--settle", type=float, default=3.0)
    parser.add_argument("--timeout", type=float, default=60.0)
    parser.add_argument("command", nargs=argparse.REMAINDER)
    a = parser.parse_args()
    argv = a.command[1:] if a.command[:1] == ["--"] else a.command
    print(json.dumps(measure(argv, a.name, a.settle, a.timeout)))


if __name__ == "__main__":
    sys.exit(main())
