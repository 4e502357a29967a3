#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Norvik developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The slides against the X server's floor: norvik and a bare X11 client doing the same steps.

Starts its own headless desktop (Xvfb + openbox + trayer) and times every program from outside
with bench_slide_watch, which reads the X server's events in C as they arrive:
  in    start -> at rest: the last geometry change of the window or its frame, or the last paint
        larger than a caret, before 1.5 s of quiet (the slide-in's last step, drawn)
  end   the close request (as the close box sends it) -> the process's exit
  done  the close request -> the exit or the frame's last change, whichever is later
Two panels: the default one (3000, 1500, 5535 x 4395 twips, 654 steps in) and one as large as
the screen's work area. The raw client (bench_raw_slide) sends the same step sequences on the
same geometry, one ConfigureWindow and one fill of the whole window per step; it waits for the
window manager's ConfigureNotify of each step of its slide-out (--wait-out), so that its end is
the slide carried out. Each round runs every program once in an order rotated from round to
round; the ratios are taken within each round and their medians reported. A bare Qt window
(bench_bare_window: a main window with a menu bar and a text box, no slide) runs in each round
too, for Qt's own start: its map_ms is the part of the panel's that no slide can win back.

Goals: in at most 1.5x raw's; end at most 1.5x raw's end plus 20 ms.

  run_slide_bench.py --build BUILD [--runs N] [--panels default,screen] [--json FILE]
"""

import argparse
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))

from desktop import Desktop  # noqa: E402

DEFAULT = (3000, 1500, 5535, 4395)  # left, top, width, height in twips


def work_area(desktop):
    """The screen less the tray's strut, in twips: the largest panel that is not fitted."""
    out = desktop.run(["xprop", "-root", "_NET_WORKAREA"], check=False)
    m = re.search(r"=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)", out)
    x, y, w, h = (int(v) for v in m.groups()) if m else (0, 0) + tuple(desktop.size)
    return (x * 15, y * 15, w * 15, h * 15)


def watch(build, argv, name, cwd, env):
    cmd = [os.path.join(build, "bench", "desktop", "bench_slide_watch"), "-n", name, "-q", "1500", "-c", "--"]
    out = subprocess.run(cmd + argv, cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                         text=True, timeout=600).stdout
    values = dict(field.split("=", 1) for field in out.split())
    r = {k: float(v) for k, v in values.items()}
    r["in_ms"] = r["rest_ms"]
    r["end_ms"] = r["close_exit_ms"]
    r["done_ms"] = r["close_done_ms"]
    return r


def run(build, desktop, kind, geometry):
    folder = tempfile.mkdtemp(prefix="norvik-slide-bench-")
    try:
        if kind == "norvik":
            target = os.path.join(folder, "norvik")
            shutil.copy2(os.path.join(build, "norvik"), target)
            left, top, width, height = geometry
            with open(os.path.join(folder, "Norvik.ini"), "w") as f:
                f.write("[WINDOWPOSITION]\r\ntop=%d\r\nleft=%d\r\nheight=%d\r\nwidth=%d\r\nONFRONT=False\r\n"
                        % (top, left, height, width))
            return watch(build, [target], "Vers.1.01", folder, desktop.env)
        if kind == "qt":
            return watch(build, [os.path.join(build, "bench", "desktop", "bench_bare_window")], "bare-window", folder,
                         desktop.env)
        argv = [os.path.join(build, "bench", "desktop", "bench_raw_slide"), "--wait-out"]
        return watch(build, argv + [str(v) for v in geometry], "raw-slide", folder, desktop.env)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def med(values):
    values = [v for v in values if v is not None and v >= 0]
    return statistics.median(values) if values else float("nan")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, help="the build folder (norvik, bench/desktop/...)")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--panels", default="default,screen")
    parser.add_argument("--json", help="write all figures to this file")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    report = {}
    with Desktop() as desktop:
        panels = {"default": DEFAULT, "screen": work_area(desktop)}
        panels = {k: panels[k] for k in args.panels.split(",")}
        kinds = [(p, k) for p in panels for k in ("norvik", "raw")] + [("start", "qt")]
        rows = []
        # The first round only warms the caches.
        for i in range(args.runs + 1):
            order = kinds[i % len(kinds):] + kinds[:i % len(kinds)]
            row = {"%s %s" % key: run(build, desktop, key[1], panels.get(key[0])) for key in order}
            if i > 0:
                rows.append(row)
        print("slides at rest and close -> exit, medians of %d rounds (ms)" % len(rows))
        print("start: bare Qt window mapped at %.1f" % med([r["start qt"]["map_ms"] for r in rows]))
        for panel, geometry in panels.items():
            n = [r[panel + " norvik"] for r in rows]
            w = [r[panel + " raw"] for r in rows]
            print("%s panel %s twips" % (panel, geometry))
            for key in ("map_ms", "in_ms", "end_ms", "done_ms", "changes", "paints", "out_changes", "cpu_ms"):
                print("  %-12s norvik %9.1f   raw %9.1f" % (key, med([x[key] for x in n]), med([x[key] for x in w])))
            slide_in = med([a["in_ms"] / b["in_ms"] for a, b in zip(n, w)])
            end = med([a["end_ms"] / (1.5 * b["end_ms"] + 20) for a, b in zip(n, w)])
            print("  in:  norvik / raw                  %5.2fx  (goal 1.5x: %s)"
                  % (slide_in, "met" if slide_in <= 1.5 else "MISSED"))
            print("  end: norvik / (1.5 x raw + 20 ms)  %5.2f   (goal 1: %s)" % (end, "met" if end <= 1 else "MISSED"))
            sys.stdout.flush()
        report["rows"] = rows
    if args.json:
        with open(args.json, "w") as f:
            json.dump(report, f, indent=1)


if __name__ == "__main__":
    main()
