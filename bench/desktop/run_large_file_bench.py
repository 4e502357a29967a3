#!/usr/bin/env python3
"""A very large file on the command line: norvik against the bare editor, from outside.

Starts its own headless desktop and runs, in turns, the real norvik (file on its command line,
fresh folder) and the bare Qt window of the start-up benchmark (the same file given to
setPlainText()). While each loads, the benchmark pings the window every 50 ms with
_NET_WM_PING, which Qt answers from its user-interface thread: the answer's delay is how long a
click, a move or a close would wait. A load is over when the process's CPU time stops growing.
Reported per program (medians over the rounds):
  map_s        exec to the window on screen
  done_s       exec to the end of the load (CPU at rest)
  ping_max_ms  the longest wait for an answer while the window was on screen and loading
  ping_p90_ms  90th percentile of those waits
  rss_mib      resident memory once idle (goal: norvik within 1.5x the bare editor)
Then, once per run of the script, norvik is ended halfway through a load (close request):
  end_s        close request to exit, and whether Norvik.dat kept the text from before.

  run_large_file_bench.py --norvik BUILD/norvik --bare BUILD/bench/desktop/bench_bare_window \
      [--mb 100] [--runs 3] [--shot DIR]
"""

import argparse
import ctypes
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))

from desktop import Desktop, wait_until  # noqa: E402

CLIENT_MESSAGE = 33
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
TICKS = os.sysconf("SC_CLK_TCK")


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("client", ClientMessage), ("pad", ctypes.c_long * 24)]


class Pinger:
    """_NET_WM_PING round trips to one window, answered by its program's event loop."""

    def __init__(self, display):
        x = ctypes.cdll.LoadLibrary("libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                 ctypes.POINTER(XEvent)]
        x.XPending.argtypes = [ctypes.c_void_p]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
        x.XFlush.argtypes = [ctypes.c_void_p]
        x.XConnectionNumber.argtypes = [ctypes.c_void_p]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.x = x
        self.d = x.XOpenDisplay(display.encode())
        self.root = x.XDefaultRootWindow(self.d)
        self.protocols = x.XInternAtom(self.d, b"WM_PROTOCOLS", 0)
        self.ping_atom = x.XInternAtom(self.d, b"_NET_WM_PING", 0)
        x.XSelectInput(self.d, self.root, SUBSTRUCTURE_NOTIFY_MASK)
        self.stamp = 1

    def ping(self, wid, timeout):
        """Seconds until the window's program answered, or None after timeout."""
        import select
        self.stamp += 1
        ev = XEvent()
        ev.client.type = CLIENT_MESSAGE
        ev.client.window = wid
        ev.client.message_type = self.protocols
        ev.client.format = 32
        ev.client.l[0] = self.ping_atom
        ev.client.l[1] = self.stamp
        ev.client.l[2] = wid
        t0 = time.perf_counter()
        self.x.XSendEvent(self.d, wid, 0, 0, ctypes.byref(ev))
        self.x.XFlush(self.d)
        fd = self.x.XConnectionNumber(self.d)
        deadline = t0 + timeout
        answer = XEvent()
        while time.perf_counter() < deadline:
            while self.x.XPending(self.d):
                self.x.XNextEvent(self.d, ctypes.byref(answer))
                if (answer.type == CLIENT_MESSAGE and answer.client.l[0] == self.ping_atom
                        and answer.client.l[1] == self.stamp):
                    return time.perf_counter() - t0
            select.select([fd], [], [], 0.01)
        return None

    def close(self):
        self.x.XCloseDisplay(self.d)


def cpu_ticks(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def rss_mib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return None


def make_text(path, size):
    line = b"The quick brown fox jumps over the lazy dog 0123456789 abcdefghijklmnopqrstuvwxyz\r\n"
    block = line * 12000
    with open(path, "wb") as f:
        written = 0
        while written < size:
            f.write(block)
            written += len(block)


def find_window(desktop, pid, name, timeout):
    def found():
        out = desktop.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", name], check=False)
        ids = [int(w) for w in out.split()]
        return ids[0] if ids else None
    return wait_until("the window of pid %d" % pid, found, timeout, 0.02)


def load(desktop, kind, exe, text_file, shot_dir=None, end_after=None):
    folder = tempfile.mkdtemp(prefix="norvik-bench-")
    pinger = Pinger(desktop.display)
    try:
        if kind == "norvik":
            target = os.path.join(folder, "norvik")
            shutil.copy2(exe, target)
            with open(os.path.join(folder, "Norvik.dat"), "wb") as f:
                f.write(b"text from before\r\n")
            argv, name = [target, text_file], "Vers.1.01"
        else:
            argv, name = [exe, text_file], "bare-window"
        t0 = time.perf_counter()
        p = desktop.spawn(argv, cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wid = find_window(desktop, p.pid, name, 600)
        result = {"map_s": time.perf_counter() - t0}
        waits, last_ticks, quiet_since, shot_taken = [], cpu_ticks(p.pid), None, False
        last_sample = time.perf_counter()
        while True:
            w = pinger.ping(wid, 600)
            waits.append(w if w is not None else 600)
            now = time.perf_counter()
            if shot_dir and not shot_taken and now - t0 > result["map_s"] + 2:
                desktop.screenshot(os.path.join(shot_dir, "%s-loading.png" % kind))
                shot_taken = True
            if end_after is not None and now - t0 > end_after:
                desktop.request_close(wid)
                t_end = time.perf_counter()
                p.wait(600)
                result["end_s"] = time.perf_counter() - t_end
                with open(os.path.join(folder, "Norvik.dat"), "rb") as f:
                    result["kept_text_from_before"] = f.read() == b"text from before\r\n"
                return result
            if now - last_sample >= 0.5:
                ticks = cpu_ticks(p.pid)
                busy = (ticks - last_ticks) / TICKS / (now - last_sample) > 0.05
                last_ticks, last_sample = ticks, now
                if busy:
                    quiet_since = None
                elif quiet_since is None:
                    quiet_since = now
                elif now - quiet_since >= 1.0:
                    break
            time.sleep(0.05)
        result["done_s"] = quiet_since - t0
        result["ping_max_ms"] = max(waits) * 1000
        result["ping_p90_ms"] = sorted(waits)[int(len(waits) * 0.9)] * 1000
        result["rss_mib"] = rss_mib(p.pid)
        desktop.stop_process(p, timeout=600)
        return result
    finally:
        pinger.close()
        shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--norvik", required=True)
    parser.add_argument("--bare", required=True)
    parser.add_argument("--mb", type=int, default=100)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--shot", help="folder for a screenshot taken during each load")
    parser.add_argument("--json", help="write all figures to this file")
    args = parser.parse_args()
    exes = {"norvik": os.path.abspath(args.norvik), "bare": os.path.abspath(args.bare)}
    results = {"norvik": [], "bare": []}
    with Desktop() as desktop:
        big = os.path.join(desktop.tmp, "large.txt")
        make_text(big, args.mb * 1000 * 1000)
        for i in range(args.runs):
            for kind in (("norvik", "bare") if i % 2 == 0 else ("bare", "norvik")):
                r = load(desktop, kind, exes[kind], big, args.shot if i == 0 else None)
                print(kind, json.dumps(r), flush=True)
                results[kind].append(r)
        ended = load(desktop, "norvik", exes["norvik"], big, end_after=None)  # warm
        ended = load(desktop, "norvik", exes["norvik"], big, end_after=ended["map_s"] + 0.5 * (ended["done_s"] - ended["map_s"]))
    print("\n%d MB file on the command line, medians of %d rounds" % (args.mb, args.runs))
    summary = {}
    for key in ("map_s", "done_s", "ping_max_ms", "ping_p90_ms", "rss_mib"):
        n = statistics.median(r[key] for r in results["norvik"])
        b = statistics.median(r[key] for r in results["bare"])
        summary[key] = {"norvik": n, "bare": b, "ratio": n / b if b else float("nan")}
        print("  %-12s norvik %9.1f   bare %9.1f   ratio %5.2f" % (key, n, b, summary[key]["ratio"]))
    print("  memory goal 1.5x: %s" % ("met" if summary["rss_mib"]["ratio"] <= 1.5 else "MISSED"))
    print("  ended halfway: close -> exit %.1f s, text from before kept: %s" % (ended["end_s"], ended["kept_text_from_before"]))
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"summary": summary, "ended": ended, "runs": results}, f, indent=1)


if __name__ == "__main__":
    main()
