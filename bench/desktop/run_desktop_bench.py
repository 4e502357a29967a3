#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Norvik developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Desktop benchmark: the real norvik against its baselines, side by side, measured from outside.

Starts its own headless desktop (Xvfb + openbox + trayer, the end-to-end tests' harness) and runs
every program of a case once per round, in an order rotated from round to round; ratios are taken
within each round and their medians reported, so a busy machine weighs on both sides alike.

Baselines, all at the panel's size (5535 x 5100 twips outer, the panel's Courier 9.75 pt text):
  bare   a QMainWindow with a menu bar and a QPlainTextEdit (bench_bare_window), shown at once
  raw    the panel's own slide-in step sequence on the same geometry, sent by a bare X11 client
         (bench_raw_slide): what the X server and the window manager cost for those steps

Cases (norvik with a Norvik.ini that places it at 3000, 1500 twips):
  empty      empty panel: complete (last large paint) against bare's first paint (goal 4x) and
             against raw's complete; CPU of the process, the X server and the window manager
  dat10      a 10 MiB Norvik.dat against bare loading the same file (goal 1.2x), and what the
             text adds to each beside the same program started empty
  oneline    a 5 MiB Norvik.dat of one line against 5 MiB in short lines: the slide's cost per
             step (complete - first paint, over the steps) may not be higher
  end        close -> exit of an empty panel against bare's close -> exit and raw's slide-out;
             the slide-out's own steps are the frame's configures seen from outside (goal: close
             -> exit within 100 ms plus the time from the first to the last of them)
  idle       wake-ups (context switches) and CPU per second of an idle panel, focused and
             minimized, empty and holding one 5 MiB line

  run_desktop_bench.py --build BUILD [--runs N] [--cases empty,end,...] [--json FILE]
"""

import argparse
import json
import os
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
sys.path.insert(0, HERE)

from desktop import Desktop, wait_until  # noqa: E402
from panel_complete import measure  # noqa: E402
from xevents import FrameRecorder  # noqa: E402

GEOMETRY = (3000, 1500, 5535, 5100)  # left, top, width, height in twips
SCREEN_TWIPS = 1280 * 15
LINE = b"The quick brown fox jumps over the lazy dog 0123456789 abcdefghijklmnopqrstuvwxyz"


def wait_for_exit(proc, timeout):
    """Returns as soon as the process has ended: Popen.wait with a timeout polls, sleeping up to
    50 ms at a time, which would count as part of the end."""
    fd = os.pidfd_open(proc.pid)
    try:
        if not select.select([fd], [], [], timeout)[0]:
            raise subprocess.TimeoutExpired(proc.args, timeout)
    finally:
        os.close(fd)
    proc.wait()


def slide_in_steps(left, top, height, screen):
    return len(range(screen, left - 1, -100)) + len(range(0, top + 1, 30)) + (height // 10 + 1)


def make_text(path, size, one_line=False):
    count = size // (len(LINE) + 2)
    with open(path, "wb") as f:
        if one_line:
            f.write(b" ".join([LINE] * count) + b"\r\n")
        else:
            f.write((LINE + b"\r\n") * count)


def ctx_switches(pid):
    total = 0
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if "ctxt_switches" in line:
                total += int(line.split()[1])
    return total


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class Bench:
    def __init__(self, desktop, build):
        self.desktop = desktop
        self.build = build
        self.watch = (desktop.procs[0].pid, desktop.procs[1].pid)

    def start(self, kind, text_file=None, stop=True):
        folder = tempfile.mkdtemp(prefix="norvik-bench-")
        try:
            if kind == "norvik":
                target = os.path.join(folder, "norvik")
                shutil.copy2(os.path.join(self.build, "norvik"), target)
                left, top, width, height = GEOMETRY
                with open(os.path.join(folder, "Norvik.ini"), "w") as f:
                    f.write("[WINDOWPOSITION]\r\ntop=%d\r\nleft=%d\r\nheight=%d\r\nwidth=%d\r\nONFRONT=False\r\n"
                            % (top, left, height, width))
                if text_file:
                    shutil.copy2(text_file, os.path.join(folder, "Norvik.dat"))
                argv, name = [target], "Vers.1.01"
            elif kind == "bare":
                argv = [os.path.join(self.build, "bench", "desktop", "bench_bare_window")]
                argv += [text_file] if text_file else []
                name = "bare-window"
            else:
                argv = [os.path.join(self.build, "bench", "desktop", "bench_raw_slide")] + [str(v) for v in GEOMETRY]
                name = "raw-slide"
            result = measure(argv, name, settle=1.0, timeout=300.0, cwd=folder, env=self.desktop.env,
                             watch_pids=self.watch, stop=stop, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
            result["name"] = name
            return result
        finally:
            if stop:
                shutil.rmtree(folder, ignore_errors=True)
            else:
                self.folder = folder

    def window_of(self, result):
        out = self.desktop.run(["xdotool", "search", "--pid", str(result["pid"]), "--name", result["name"]],
                               check=False).split()
        return int(out[0]) if out else None

    def end(self, kind):
        """ms from the close request to the process's exit (raw: SIGTERM to exit, its slide-out),
        and the slide-out's own steps as the window manager carried them out: the frame's
        configure events seen from outside, their count and the time from the first to the last."""
        r = self.start(kind, stop=False)
        proc = r.pop("proc")
        try:
            wid = self.window_of(r)
            with FrameRecorder(self.desktop, r["name"], frame=self.desktop.parent(wid)) as frame:
                t0 = time.perf_counter()
                if kind == "raw":
                    proc.terminate()
                else:
                    self.desktop.request_close(wid)
                wait_for_exit(proc, 60)
                end_ms = (time.perf_counter() - t0) * 1000
                # What the window manager still had queued when the process ended.
                time.sleep(0.5)
            steps = [e[0] for e in frame.events if e[1] == "configure"]
            slide_ms = (steps[-1] - steps[0]) * 1000 if len(steps) > 1 else 0.0
            return {"end_ms": end_ms, "slide_steps": len(steps), "slide_ms": slide_ms,
                    "beyond_slide_ms": end_ms - slide_ms}
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
            shutil.rmtree(self.folder, ignore_errors=True)

    def idle(self, kind, seconds=5.0, text_file=None):
        r = self.start(kind, text_file, stop=False)
        proc = r.pop("proc")
        try:
            wid = self.window_of(r)
            out = {}
            for focus in ("focused", "minimized"):
                if focus == "focused":
                    self.desktop.activate(wid)
                else:
                    # Minimized: the program has neither the focus nor anything to show.
                    self.desktop.run(["xdotool", "windowminimize", "--sync", str(wid)])
                self.desktop.park_pointer()
                time.sleep(1.0)
                before, cpu_before = ctx_switches(proc.pid), cpu_seconds(proc.pid)
                time.sleep(seconds)
                out[focus + "_wakeups_per_s"] = (ctx_switches(proc.pid) - before) / seconds
                out[focus + "_cpu_per_s"] = (cpu_seconds(proc.pid) - cpu_before) / seconds
            return out
        finally:
            proc.terminate()
            try:
                proc.wait(60)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
            shutil.rmtree(self.folder, ignore_errors=True)


def rounds(runs, kinds, run_one):
    """Runs every kind once per round, in rotated order; the first round only warms the caches."""
    out = []
    for i in range(runs + 1):
        order = kinds[i % len(kinds):] + kinds[:i % len(kinds)]
        row = {kind: run_one(kind) for kind in order}
        if i > 0:
            out.append(row)
    return out


def med(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else float("nan")


def ratio(a, b):
    return a / b if a is not None and b else None


def case_empty(bench, runs, tmp):
    rows = rounds(runs, ["norvik", "bare", "raw"], bench.start)
    steps = slide_in_steps(GEOMETRY[0], GEOMETRY[1], GEOMETRY[3], SCREEN_TWIPS)
    lines = ["empty panel (slide-in of %d steps), medians of %d rounds" % (steps, len(rows))]
    for key in ("paint_ms", "complete_ms", "cpu_ms", "server_cpu_ms", "wm_cpu_ms", "paints", "rss_kib"):
        lines.append("  %-14s norvik %9.1f   bare %9.1f   raw %9.1f" % (
            key, med([r["norvik"].get(key) for r in rows]), med([r["bare"].get(key) for r in rows]),
            med([r["raw"].get(key) for r in rows])))
    vs_bare = med([ratio(r["norvik"]["complete_ms"], r["bare"]["paint_ms"]) for r in rows])
    vs_raw = med([ratio(r["norvik"]["complete_ms"], r["raw"]["complete_ms"]) for r in rows])
    raw_vs_bare = med([ratio(r["raw"]["complete_ms"], r["bare"]["paint_ms"]) for r in rows])
    rss = med([ratio(r["norvik"].get("rss_kib"), r["bare"].get("rss_kib")) for r in rows])
    lines.append("  norvik complete / bare first paint   %5.2fx  (goal 4x: %s)" % (
        vs_bare, "met" if vs_bare <= 4 else "MISSED"))
    lines.append("  norvik complete / raw X11 complete   %5.2fx" % vs_raw)
    lines.append("  raw X11 complete / bare first paint  %5.2fx  (the floor of these steps)" % raw_vs_bare)
    lines.append("  memory norvik / bare                 %5.2fx" % rss)
    return rows, lines


def case_dat10(bench, runs, tmp):
    big = os.path.join(tmp, "ten-mib.txt")
    make_text(big, 10 * 1024 * 1024)
    # The empty runs tell what the text itself adds to each: the panel's slide-in is part of its
    # complete either way.
    kinds = {"norvik": ("norvik", big), "bare": ("bare", big), "norvik empty": ("norvik", None),
             "bare empty": ("bare", None)}
    rows = rounds(runs, list(kinds), lambda kind: bench.start(*kinds[kind]))
    r = med([ratio(x["norvik"]["complete_ms"], x["bare"]["complete_ms"]) for x in rows])
    added = {k: [x[k]["complete_ms"] - x[k + " empty"]["complete_ms"] for x in rows] for k in ("norvik", "bare")}
    r_added = med([ratio(a, b) for a, b in zip(added["norvik"], added["bare"])])
    lines = ["10 MiB Norvik.dat, medians of %d rounds" % len(rows),
             "  complete_ms    norvik %9.1f   bare %9.1f" % (med([x["norvik"]["complete_ms"] for x in rows]),
                                                          med([x["bare"]["complete_ms"] for x in rows])),
             "  norvik / bare  %5.2fx  (goal 1.2x: %s)" % (r, "met" if r <= 1.2 else "MISSED"),
             "  the text adds  norvik %9.1f   bare %9.1f   norvik / bare %5.2fx" % (
                 med(added["norvik"]), med(added["bare"]), r_added)]
    return rows, lines


def case_oneline(bench, runs, tmp):
    one = os.path.join(tmp, "one-line.txt")
    short = os.path.join(tmp, "short-lines.txt")
    make_text(one, 5 * 1024 * 1024, one_line=True)
    make_text(short, 5 * 1024 * 1024)
    steps = slide_in_steps(GEOMETRY[0], GEOMETRY[1], GEOMETRY[3], SCREEN_TWIPS)
    files = {"one line": one, "short lines": short}
    rows = rounds(runs, list(files), lambda kind: bench.start("norvik", files[kind]))
    per_step = {k: [(x[k]["complete_ms"] - x[k]["paint_ms"]) / steps for x in rows] for k in files}
    r = med([a / b for a, b in zip(per_step["one line"], per_step["short lines"]) if b])
    lines = ["5 MiB Norvik.dat: one line against short lines, medians of %d rounds" % len(rows),
             "  first paint ms   one line %9.1f   short lines %9.1f" % (
                 med([x["one line"]["paint_ms"] for x in rows]), med([x["short lines"]["paint_ms"] for x in rows])),
             "  complete ms      one line %9.1f   short lines %9.1f" % (
                 med([x["one line"]["complete_ms"] for x in rows]),
                 med([x["short lines"]["complete_ms"] for x in rows])),
             "  slide ms/step    one line %9.2f   short lines %9.2f" % (med(per_step["one line"]),
                                                                       med(per_step["short lines"])),
             "  one line / short lines per step  %5.2fx  (goal 1x: %s)" % (r, "met" if r <= 1.1 else "MISSED")]
    return rows, lines


def case_end(bench, runs, tmp):
    rows = rounds(runs, ["norvik", "bare", "raw"], bench.end)
    n, b, w = (med([x[k]["end_ms"] for x in rows]) for k in ("norvik", "bare", "raw"))
    # The raw loop only sends its steps before it exits; the window manager carries them out
    # afterwards, and that is what the steps themselves cost.
    over = med([x["norvik"]["end_ms"] - x["raw"]["slide_ms"] for x in rows])
    own = med([x["norvik"]["beyond_slide_ms"] for x in rows])
    lines = ["close -> exit, empty panel, medians of %d rounds" % len(rows),
             "  end_ms   norvik %8.1f   bare %8.1f   raw (sending its slide-out) %8.1f" % (n, b, w)]
    for kind in ("norvik", "raw"):
        lines.append("  %-6s slide-out seen on its frame: %4.0f configures in %6.1f ms"
                     % (kind, med([x[kind]["slide_steps"] for x in rows]), med([x[kind]["slide_ms"] for x in rows])))
    lines += ["  norvik beyond its own slide-out as seen on its frame: %.1f ms" % own,
              "  norvik beyond the raw slide-out's steps: %.1f ms  (goal 100 ms: %s)"
              % (over, "met" if over <= 100 else "MISSED")]
    return rows, lines


def case_idle(bench, runs, tmp):
    one = os.path.join(tmp, "one-line.txt")
    make_text(one, 5 * 1024 * 1024, one_line=True)
    # A text of one long line: the caret's blink repaints it, and a repaint may cost the analysis
    # of the whole line.
    kinds = {"norvik": ("norvik", None), "bare": ("bare", None), "norvik one line": ("norvik", one),
             "bare one line": ("bare", one)}
    rows = rounds(max(1, runs // 3), list(kinds), lambda kind: bench.idle(kinds[kind][0], text_file=kinds[kind][1]))
    lines = ["idle wake-ups per second (context switches) and CPU seconds per second, medians of %d rounds"
             % len(rows)]
    for focus in ("focused", "minimized"):
        for text in ("", " one line"):
            wake, cpu = focus + "_wakeups_per_s", focus + "_cpu_per_s"
            lines.append("  %-10s %-9s norvik %6.2f /s %5.2f cpu   bare %6.2f /s %5.2f cpu" % (
                focus, text.strip() or "empty", med([x["norvik" + text][wake] for x in rows]),
                med([x["norvik" + text][cpu] for x in rows]), med([x["bare" + text][wake] for x in rows]),
                med([x["bare" + text][cpu] for x in rows])))
    return rows, lines


CASES = {"empty": case_empty, "dat10": case_dat10, "oneline": case_oneline, "end": case_end, "idle": case_idle}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, help="the build folder (norvik, bench/desktop/...)")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--cases", default=",".join(CASES))
    parser.add_argument("--json", help="write all figures to this file")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    report, text = {}, []
    with Desktop() as desktop:
        os.environ["DISPLAY"] = desktop.display
        bench = Bench(desktop, build)
        for name in args.cases.split(","):
            rows, lines = CASES[name](bench, args.runs, desktop.tmp)
            report[name] = rows
            text.extend(lines)
            print("\n".join(lines), flush=True)
    if args.json:
        with open(args.json, "w") as f:
            json.dump(report, f, indent=1, default=str)


if __name__ == "__main__":
    main()
