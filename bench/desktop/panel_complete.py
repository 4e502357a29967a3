#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Norvik developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Times a program's start-up from outside the process until its window is complete, at rest.

Starts the program and listens on the X server: every new top-level window gets a DAMAGE object
that reports each drawn rectangle. The clock runs from just before the process is started to:
  map       the first MapNotify of a window whose name contains --name,
  paint     the first drawing into such a window (for a sliding panel: a strip off screen),
  complete  the last large drawing (at least --large of the window's final area at once) before
            nothing more is drawn for --quiet seconds: the window as the user sees it at rest,
  settled   the moment the process's CPU time stops growing (sampled every 5 ms) in that time.
Paints are timed by the X server's own timestamps, which this watcher ties to its clock once at
the start: read as it gets round to them, a fast stream of small paints would land seconds late.
Also reported: the CPU time the process, the X server and the window manager spent until then
(server and window manager only when their pids are given), the number of drawings, and the
resident memory (VmRSS) --settle seconds after complete.

  panel_complete.py --name TEXT [--quiet S] [--settle S] -- COMMAND [ARGS...]
prints one line of JSON.
"""

import argparse
import ctypes
import json
import os
import select
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))

from xevents import _XEvent as XEvent, _ignore_errors as ignore_errors, load_xlib  # noqa: E402

CREATE_NOTIFY, MAP_NOTIFY, PROPERTY_NOTIFY = 16, 19, 28
PROPERTY_CHANGE_MASK = 1 << 22
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
STRUCTURE_NOTIFY_MASK = 1 << 17
X_DAMAGE_REPORT_RAW_RECTANGLES = 0
TICK_MS = 1000.0 / os.sysconf("SC_CLK_TCK")


class AnyEventHead(ctypes.Structure):
    # type, serial, send_event, display, then the event's first two XIDs
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("first", ctypes.c_ulong), ("second", ctypes.c_ulong)]


class PropertyNotify(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("atom", ctypes.c_ulong),
                ("time", ctypes.c_ulong), ("state", ctypes.c_int)]


class XRectangle(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                ("width", ctypes.c_ushort), ("height", ctypes.c_ushort)]


class DamageNotify(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("drawable", ctypes.c_ulong), ("damage", ctypes.c_ulong),
                ("level", ctypes.c_int), ("more", ctypes.c_int), ("timestamp", ctypes.c_ulong),
                ("area", XRectangle), ("geometry", XRectangle)]



def cpu_ms(pid):
    """User and system CPU time of a process in ms, or None once it is gone."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) * TICK_MS
    except (OSError, IndexError, ValueError):
        return None


def rss_kib(pid):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


class Watcher:
    def __init__(self):
        x = load_xlib()
        xd = ctypes.cdll.LoadLibrary("libXdamage.so.1")
        xd.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                             ctypes.POINTER(ctypes.c_int)]
        xd.XDamageCreate.restype = ctypes.c_ulong
        xd.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
        self.x, self.xd = x, xd
        self.d = x.XOpenDisplay(None)
        if not self.d:
            raise SystemExit("cannot open the X display")
        x.XSetErrorHandler(ignore_errors)  # windows vanish between an event and our requests
        ev, err = ctypes.c_int(), ctypes.c_int()
        if not xd.XDamageQueryExtension(self.d, ctypes.byref(ev), ctypes.byref(err)):
            raise SystemExit("the X server has no DAMAGE extension")
        self.damage_notify = ev.value
        self.root = x.XDefaultRootWindow(self.d)
        x.XSelectInput(self.d, self.root, SUBSTRUCTURE_NOTIFY_MASK)
        x.XSync(self.d, 0)
        self.names = {}

    def server_clock(self):
        """The X server's time (ms, as its events carry it) and this process's perf_counter at the
        same moment, from a property change on a window of the watcher's own."""
        x = self.x
        x.XCreateSimpleWindow.restype = ctypes.c_ulong
        x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 4 + [
            ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong,
                                      ctypes.c_int, ctypes.c_int, ctypes.c_char_p, ctypes.c_int]
        x.XCheckTypedWindowEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                             ctypes.POINTER(XEvent)]
        window = x.XCreateSimpleWindow(self.d, self.root, 0, 0, 1, 1, 0, 0, 0)
        x.XSelectInput(self.d, window, PROPERTY_CHANGE_MASK)
        name = x.XInternAtom(self.d, b"_NORVIK_BENCH_CLOCK", 0)
        before = time.perf_counter()
        x.XChangeProperty(self.d, window, name, 31, 8, 0, b"x", 1)  # STRING, replace
        x.XSync(self.d, 0)
        after = time.perf_counter()
        event = XEvent()
        while not x.XCheckTypedWindowEvent(self.d, window, PROPERTY_NOTIFY, ctypes.byref(event)):
            x.XSync(self.d, 0)
        notify = ctypes.cast(ctypes.byref(event), ctypes.POINTER(PropertyNotify)).contents
        return notify.time, (before + after) / 2

    def close(self):
        self.x.XCloseDisplay(self.d)

    def matches(self, wid, name):
        if wid not in self.names or not self.names[wid]:
            p = ctypes.c_char_p()
            value = ""
            if self.x.XFetchName(self.d, wid, ctypes.byref(p)) and p.value is not None:
                value = p.value.decode(errors="replace")
                self.x.XFree(p)
            self.names[wid] = value
        return name in self.names[wid]

    def run(self, argv, name, timeout, quiet, large, watch_pids=(), **popen):
        paints = []  # (ms, area, window area)
        result = {"map_ms": None, "paint_ms": None}
        cpu_start = {pid: cpu_ms(pid) for pid in watch_pids}
        server_then, local_then = self.server_clock()
        t0 = time.perf_counter()

        def stamped(server_ms):
            # 32-bit milliseconds: they wrap every 49 days.
            return ((server_ms - server_then) & 0xFFFFFFFF) + (local_then - t0) * 1000

        proc = subprocess.Popen(argv, **popen)
        cpu_samples = []  # (ms, cpu ms) of the process
        fd = self.x.XConnectionNumber(self.d)
        event = XEvent()
        deadline = t0 + timeout
        last_paint = None
        while True:
            while self.x.XPending(self.d):
                self.x.XNextEvent(self.d, ctypes.byref(event))
                now = (time.perf_counter() - t0) * 1000
                head = ctypes.cast(ctypes.byref(event), ctypes.POINTER(AnyEventHead)).contents
                if event.type == CREATE_NOTIFY:
                    wid = head.second
                    self.xd.XDamageCreate(self.d, wid, X_DAMAGE_REPORT_RAW_RECTANGLES)
                    self.x.XSelectInput(self.d, wid, STRUCTURE_NOTIFY_MASK)
                    self.x.XFlush(self.d)
                elif event.type == MAP_NOTIFY and result["map_ms"] is None:
                    if self.matches(head.second, name):
                        result["map_ms"] = now
                elif event.type == self.damage_notify:
                    notify = ctypes.cast(ctypes.byref(event), ctypes.POINTER(DamageNotify)).contents
                    if self.matches(notify.drawable, name):
                        g = notify.geometry
                        area = notify.area.width * notify.area.height
                        now = stamped(notify.timestamp)
                        paints.append((now, area, g.width * g.height))
                        # A blinking caret is no drawing of the window.
                        if area >= large * g.width * g.height:
                            last_paint = time.perf_counter()
                        if result["paint_ms"] is None:
                            result["paint_ms"] = now
            now_s = time.perf_counter()
            cpu = cpu_ms(proc.pid)
            if cpu is not None:
                cpu_samples.append(((now_s - t0) * 1000, cpu))
            if now_s > deadline or proc.poll() is not None:
                break
            if last_paint is not None and now_s - last_paint > quiet:
                break
            select.select([fd], [], [], 0.005)
        final_area = paints[-1][2] if paints else 0
        big = [p for p in paints if final_area and p[1] >= large * final_area]
        result["complete_ms"] = big[-1][0] if big else None
        result["paints"] = len(paints)
        result["large_paints"] = len(big)
        # Settled: from the first moment at or after complete from which the next 300 ms add at
        # most one clock tick (a caret's blink costs that much now and then).
        settled = None
        start = result["complete_ms"] or 0
        for i, (ms, cpu) in enumerate(cpu_samples):
            if ms < start:
                continue
            later = [c for m, c in cpu_samples[i:] if m <= ms + 300]
            if cpu_samples[-1][0] >= ms + 300 and later[-1] - cpu <= TICK_MS:
                settled = ms
                break
        result["settled_ms"] = settled
        end_ms = max(v for v in (result["complete_ms"], settled, 0) if v is not None)
        result["cpu_ms"] = next((cpu for ms, cpu in cpu_samples if ms >= end_ms), cpu_samples[-1][1]
                                if cpu_samples else None)
        # Server and window manager CPU until the end of the watch (what the quiet time adds is
        # nothing when both are idle).
        for pid, label in zip(watch_pids, ("server_cpu_ms", "wm_cpu_ms")):
            now_cpu = cpu_ms(pid)
            result[label] = (now_cpu - cpu_start[pid]) if now_cpu is not None else None
        return proc, result


def measure(argv, name, settle=1.0, timeout=120.0, quiet=1.5, large=0.5, watch_pids=(), stop=True,
            **popen):
    watcher = Watcher()
    try:
        proc, result = watcher.run(argv, name, timeout, quiet, large, watch_pids, **popen)
    finally:
        watcher.close()
    result["pid"] = proc.pid
    if proc.poll() is None:
        time.sleep(settle)
        result["rss_kib"] = rss_kib(proc.pid)
    if not stop:
        result["proc"] = proc
    elif proc.poll() is None:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(120)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
    return result


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--name", required=True)
    parser.add_argument("--settle", type=float, default=1.0)
    parser.add_argument("--quiet", type=float, default=1.5)
    parser.add_argument("--timeout", type=float, default=120.0)
    parser.add_argument("command", nargs=argparse.REMAINDER)
    a = parser.parse_args()
    argv = a.command[1:] if a.command[:1] == ["--"] else a.command
    print(json.dumps(measure(argv, a.name, a.settle, a.timeout, a.quiet)))


if __name__ == "__main__":
    sys.exit(main())
