#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Norvik developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""A very large file on the command line: norvik against the bare editor, from outside.

Starts its own headless desktop and runs, in turns, the real norvik (file on its command line,
fresh folder) and the bare Qt window of the start-up benchmark (the same file given to
setPlainText()). A load is over when the process's CPU time stops growing. That the window
answers meanwhile is shown by ending norvik halfway through a load (below) and by a screenshot
taken two seconds after the window appeared (--shot).
Reported per program (medians over the rounds):
  map_s        exec to the window on screen
  done_s       exec to the end of the load (CPU at rest)
  rss_mib      resident memory once idle (goal: norvik within 1.5x the bare editor)
Then, once per run of the script, norvik is ended halfway through a load (close request):
  end_s        close request to exit, and whether Norvik.dat kept the text from before.

  run_large_file_bench.py --norvik BUILD/norvik --bare BUILD/bench/desktop/bench_bare_window \
      [--mb 100] [--runs 3] [--shot DIR]
"""

import argparse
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

TICKS = os.sysconf("SC_CLK_TCK")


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
        shown = time.perf_counter()
        result = {"map_s": shown - t0}
        last_ticks, last_sample, quiet_since, shot_taken = cpu_ticks(p.pid), shown, None, False
        while True:
            time.sleep(0.05)
            now = time.perf_counter()
            if shot_dir and not shot_taken and now - shown > 2:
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
        result["done_s"] = quiet_since - t0
        result["rss_mib"] = rss_mib(p.pid)
        desktop.stop_process(p, timeout=600)
        return result
    finally:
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
        norvik = results["norvik"][-1]
        ended = load(desktop, "norvik", exes["norvik"], big,
                     end_after=norvik["map_s"] + 0.5 * (norvik["done_s"] - norvik["map_s"]))
    print("\n%d MB file on the command line, medians of %d rounds" % (args.mb, args.runs))
    summary = {}
    for key in ("map_s", "done_s", "rss_mib"):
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
