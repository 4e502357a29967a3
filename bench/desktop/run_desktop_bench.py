#!/usr/bin/env python3
"""Desktop start-up benchmark: the real norvik against a bare Qt window, side by side.

Starts its own headless desktop (Xvfb + openbox + trayer, the end-to-end tests' harness) and
runs both programs in turns, each in a fresh folder:
  1. start-up to the first paint, norvik vs a bare QMainWindow with a menu bar and a text edit
     (goal: within 1.5x), and resident memory after start-up (goal: within 1.3x);
  2. the same with a 10 MiB Norvik.dat vs the bare window showing the same text (goal: 1.2x).

  run_desktop_bench.py --norvik BUILD/norvik --bare BUILD/bench/desktop/bench_bare_window [--runs N]
"""

import argparse
import json
import os
import shutil
import statistics
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
sys.path.insert(0, HERE)

from desktop import Desktop  # noqa: E402
from first_paint import measure  # noqa: E402


def make_text(path, size):
    line = b"The quick brown fox jumps over the lazy dog 0123456789 abcdefghijklmnopqrstuvwxyz\r\n"
    with open(path, "wb") as f:
        written = 0
        while written < size:
            f.write(line)
            written += len(line)


def one_run(desktop, kind, exe, text_file):
    folder = tempfile.mkdtemp(prefix="norvik-bench-")
    try:
        if kind == "norvik":
            target = os.path.join(folder, "norvik")
            shutil.copy2(exe, target)
            if text_file:
                shutil.copy2(text_file, os.path.join(folder, "Norvik.dat"))
            argv, name = [target], "Vers.1.01"
        else:
            argv, name = [exe] + ([text_file] if text_file else []), "bare-window"
        return measure(argv, name, settle=3.0, timeout=90.0, cwd=folder, env=desktop.env,
                       stdout=open(os.devnull, "wb"), stderr=open(os.devnull, "wb"))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else float("nan")


def compare(desktop, args, text_file, label):
    results = {"norvik": [], "bare": []}
    for i in range(args.runs + 1):
        for kind, exe in (("norvik", args.norvik), ("bare", args.bare)):
            r = one_run(desktop, kind, exe, text_file)
            if i > 0:  # the first round warms the caches of both
                results[kind].append(r)
    out = {"case": label}
    for key in ("map_ms", "paint_ms", "rss_kib"):
        n = median([r.get(key) for r in results["norvik"]])
        b = median([r.get(key) for r in results["bare"]])
        out[key] = {"norvik": n, "bare": b, "ratio": n / b if b else float("nan")}
    out["runs"] = results
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--norvik", required=True)
    parser.add_argument("--bare", required=True)
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--json", help="write all figures to this file")
    args = parser.parse_args()
    args.norvik, args.bare = os.path.abspath(args.norvik), os.path.abspath(args.bare)
    os.environ.setdefault("DISPLAY", "")
    with Desktop() as desktop:
        os.environ["DISPLAY"] = desktop.display
        big = os.path.join(desktop.tmp, "ten-mib.txt")
        make_text(big, 10 * 1024 * 1024)
        report = [compare(desktop, args, None, "empty start-up"),
                  compare(desktop, args, big, "start-up with 10 MiB text")]
    goals = {("empty start-up", "paint_ms"): 1.5, ("empty start-up", "rss_kib"): 1.3,
             ("start-up with 10 MiB text", "paint_ms"): 1.2}
    for r in report:
        print(r["case"])
        for key in ("map_ms", "paint_ms", "rss_kib"):
            v = r[key]
            goal = goals.get((r["case"], key))
            verdict = "" if goal is None else ("  goal %.1fx: %s" % (goal, "met" if v["ratio"] <= goal else "MISSED"))
            print("  %-8s norvik %10.1f   bare %10.1f   ratio %5.2f%s" % (key, v["norvik"], v["bare"], v["ratio"],
                                                                         verdict))
    if args.json:
        with open(args.json, "w") as f:
            json.dump(report, f, indent=1)


if __name__ == "__main__":
    main()
