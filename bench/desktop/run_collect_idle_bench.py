#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Norvik developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""How often an idle panel wakes up, with collect mode on and off, measured from outside.

The panel runs on a headless desktop in a fresh folder, left alone (no copies, no input) for a
while to settle; then the context switches of every one of its threads are counted over the
measured span, from /proc/PID/task/TID/status. Goal with collect on: the clipboard reader's
thread (the one thread that has no name of its own besides the main thread) never wakes; it
sleeps until the X server reports a new owner. The panel's other wake-ups (the text cursor's
blinking, Qt's X11 event thread) are shown beside it, with collect on and off.

  run_collect_idle_bench.py --norvik BUILD/norvik [--seconds 10] [--settle 3] [--json FILE]
"""

import argparse
import json
import os
import shutil
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))

from desktop import Desktop  # noqa: E402
from panel import prepare_folder  # noqa: E402


def switches(pid):
    """Context switches (voluntary + involuntary) per thread name and id; "main" is the main
    thread, "unnamed" a thread with the program's own name (as the reader's thread is)."""
    counts = {}
    for tid in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/status" % (pid, tid)) as f:
                fields = dict(line.split(":", 1) for line in f if ":" in line)
        except FileNotFoundError:
            continue
        total = int(fields["voluntary_ctxt_switches"]) + int(fields["nonvoluntary_ctxt_switches"])
        name = fields["Name"].strip()
        if int(tid) == pid:
            name = "main"
        elif name == "norvik":
            name = "unnamed"
        counts["%s/%s" % (name, tid)] = total
    return counts


def one_run(desktop, norvik, collect, seconds, settle):
    folder = tempfile.mkdtemp(prefix="norvik-bench-")
    try:
        exe = prepare_folder(norvik, folder)
        with open(os.path.join(folder, "Norvik.ini"), "w", newline="") as f:
            f.write("[OPTIONS]\r\nCOLLECT=%s\r\n" % ("True" if collect else "False"))
        desktop.give(folder)
        p = desktop.spawn([exe], cwd=folder, stdout=open(os.devnull, "wb"), stderr=open(os.devnull, "wb"))
        try:
            time.sleep(settle)
            before = switches(p.pid)
            time.sleep(seconds)
            after = switches(p.pid)
        finally:
            desktop.stop_process(p)
        per_thread = {name: after[name] - before.get(name, 0) for name in after}
        unnamed = sum(n for name, n in per_thread.items() if name.startswith("unnamed/"))
        return {"total": sum(per_thread.values()), "unnamed": unnamed, "threads": per_thread}
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--norvik", required=True)
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--settle", type=float, default=3.0)
    parser.add_argument("--json", help="write all figures to this file")
    args = parser.parse_args()
    report = {}
    with Desktop() as desktop:
        for collect in (False, True):
            r = one_run(desktop, os.path.abspath(args.norvik), collect, args.seconds, args.settle)
            report["collect on" if collect else "collect off"] = r
            print("collect %-3s: %d context switches in %.0f s (%s)" % (
                "on" if collect else "off", r["total"], args.seconds,
                ", ".join("%s %d" % kv for kv in sorted(r["threads"].items()))))
    if args.json:
        with open(args.json, "w") as f:
            json.dump(report, f, indent=2)
    reader = report["collect on"]["unnamed"]
    print("the reader's thread woke %d times with collect on; goal (never): %s"
          % (reader, "met" if reader == 0 else "missed"))
    return 0 if reader == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
