#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Norvik developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""What the single-instance check adds to a start, measured from outside the process.

The bare Qt window of the start-up benchmark, built twice: as it is, and with the panel's
single-instance check (lock, local server, Qt Network loaded) in front of its window. Both run
in turns, in rotated order, each in a fresh folder, on a headless desktop; the clock runs from
just before exec to the first paint (panel_complete.py). Goal: the check adds at most 5 ms
(difference of the medians, and median of the per-round differences).

  run_single_instance_bench.py --bare BUILD/bench/desktop/bench_bare_window \
      --single BUILD/bench/desktop/bench_bare_window_single [--runs N]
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
from panel_complete import measure  # noqa: E402

GOAL_MS = 5.0


def one_run(desktop, exe):
    folder = tempfile.mkdtemp(prefix="norvik-bench-")
    try:
        return measure([exe], "bare-window", settle=0.3, timeout=60.0, cwd=folder, env=desktop.env,
                       stdout=open(os.devnull, "wb"), stderr=open(os.devnull, "wb"))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bare", required=True)
    parser.add_argument("--single", required=True)
    parser.add_argument("--runs", type=int, default=21)
    parser.add_argument("--json", help="write all figures to this file")
    args = parser.parse_args()
    exes = {"off": os.path.abspath(args.bare), "on": os.path.abspath(args.single)}
    results = {"off": [], "on": []}
    with Desktop() as desktop:
        os.environ["DISPLAY"] = desktop.display
        order = ["off", "on"]
        for i in range(args.runs + 1):
            for kind in (order if i % 2 else order[::-1]):
                r = one_run(desktop, exes[kind])
                if i > 0:  # the first round warms the caches of both
                    results[kind].append(r)
    report = {}
    for key in ("map_ms", "paint_ms"):
        off = [r[key] for r in results["off"]]
        on = [r[key] for r in results["on"]]
        diffs = [b - a for a, b in zip(off, on) if a is not None and b is not None]
        report[key] = {"off": statistics.median(off), "on": statistics.median(on),
                       "added": statistics.median(on) - statistics.median(off),
                       "added_per_round": statistics.median(diffs)}
        v = report[key]
        verdict = "met" if v["added"] <= GOAL_MS else "MISSED"
        print("%-8s check off %7.1f ms   on %7.1f ms   added %+5.1f ms (per round %+5.1f)   goal %.0f ms: %s"
              % (key, v["off"], v["on"], v["added"], v["added_per_round"], GOAL_MS, verdict))
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"report": report, "runs": results}, f, indent=1)


if __name__ == "__main__":
    main()
