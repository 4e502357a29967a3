# SPDX-FileCopyrightText: 2026 The Norvik developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""What every end-to-end test file shares: its arguments, one desktop per test class, and a fresh
folder with a copy of norvik per test."""

import argparse
import os
import select
import shutil
import subprocess
import sys
import tempfile
import unittest

from desktop import Desktop, Timeout, wait_until
from panel import MenuLayout, Panel, prepare_folder

ARGS = None


def main():
    global ARGS
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--norvik", required=True)
    parser.add_argument("--dropper", required=True)
    parser.add_argument("--artifacts", required=True)
    ARGS, rest = parser.parse_known_args()
    for tool in ("Xvfb", "openbox", "trayer", "xdotool", "xclip", "xwininfo", "xprop", "import", "convert",
                 "fc-match"):
        if shutil.which(tool) is None:
            sys.exit("missing tool: %s (scripts/install-deps.sh test installs it)" % tool)
    unittest.main(argv=[sys.argv[0], "-v"] + rest)


class E2ETestCase(unittest.TestCase):
    tray = "trayer"
    screen = (1280, 800)

    @classmethod
    def setUpClass(cls):
        name = os.path.splitext(os.path.basename(sys.modules[cls.__module__].__file__))[0]
        cls.artifacts = os.path.join(ARGS.artifacts, name, cls.__name__)
        shutil.rmtree(cls.artifacts, ignore_errors=True)
        os.makedirs(cls.artifacts)
        cls.desktop = Desktop(tray=cls.tray, size=cls.screen, log_dir=cls.artifacts).start()
        try:
            cls.menu = MenuLayout(cls.desktop, ARGS.dropper)
        except BaseException:
            cls.desktop.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.desktop.stop()

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="norvik-e2e-")
        prepare_folder(ARGS.norvik, self.folder)
        self.panels = []
        self.addCleanup(self._cleanup)

    def _cleanup(self):
        for p in self.panels:
            if p.proc is not None and p.alive():
                self.desktop.stop_process(p.proc)
        # A test may have made a file immutable to make it read-only for root.
        subprocess.run(["chattr", "-R", "-i", self.folder], capture_output=True)
        shutil.rmtree(self.folder, ignore_errors=True)

    def panel(self, args=(), start=True, env=None, wrap=()):
        """A norvik in this test's folder; started and at rest unless start is False. wrap runs it
        through a program that execs it (prlimit, setpriv), so the process stays the panel's."""
        log = "%s-norvik-%d.log" % (self._testMethodName, len(self.panels) + 1)
        p = Panel(self.desktop, self.folder, self.menu, args, log_name=log, env=env, wrap=wrap)
        self.panels.append(p)
        if start:
            p.start()
        return p

    def make_unwritable(self, path):
        """Makes a file or folder unwritable, also for root (which permission bits do not stop)."""
        os.chmod(path, 0o555 if os.path.isdir(path) else 0o444)
        if os.geteuid() == 0:
            r = subprocess.run(["chattr", "+i", path], capture_output=True)
            if r.returncode != 0:
                # A skip would leave the path untested wherever the tests run as root.
                self.fail("cannot make %s unwritable for root here: %s" % (path, r.stderr.decode()))

    def shot(self, name):
        return self.desktop.screenshot(os.path.join(self.artifacts, "%s-%s.png" % (self._testMethodName, name)))

    def path(self, name):
        return os.path.join(self.folder, name)

    def read_bytes(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data.encode() if isinstance(data, str) else data)
        return self.path(name)

    def drop_files(self, panel, files, timeout=30):
        """Drags files from the dropper onto the panel's text box with the mouse (a real XDND drop).
        Returns the drop action the drag source was told."""
        d = self.desktop
        with open(os.path.join(self.artifacts, "dropper.log"), "ab") as log:
            p = d.spawn([ARGS.dropper] + list(files), stdout=subprocess.PIPE, stderr=log)
        try:
            wid = int(self._read_line(p, "READY", timeout).split()[1])
            wait_until("the dropper to be shown",
                       lambda: (d.window_info(wid) or {}).get("map_state") == "IsViewable", timeout)
            g = d.client_geometry(wid)
            sx, sy = g.x + g.width // 2, g.y + g.height // 2
            tx, ty = panel.text_point()
            d.xdotool("mousemove", sx, sy)
            d.xdotool("mousedown", 1)
            # Small steps, so both sides see the motion and the XDND position exchange settles.
            for i in range(1, 13):
                d.xdotool("mousemove", sx + (tx - sx) * i // 12, sy + (ty - sy) * i // 12)
                d.xdotool("sleep", 0.05)
            for dx in (1, 2, 3, 2):
                d.xdotool("mousemove", tx + dx, ty)
                d.xdotool("sleep", 0.1)
            d.xdotool("mouseup", 1)
            return int(self._read_line(p, "DROPPED", timeout).split()[1])
        finally:
            # The target fetches the data from the dropper after the drop: stop it at the end.
            self.addCleanup(d.stop_process, p)

    @staticmethod
    def _read_line(p, prefix, timeout):
        import time
        deadline = time.monotonic() + timeout
        buf = b""
        while True:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([p.stdout], [], [], left)[0]:
                raise Timeout("dropper did not say %s" % prefix)
            chunk = os.read(p.stdout.fileno(), 256)
            if not chunk:
                raise AssertionError("dropper ended before it said %s" % prefix)
            buf += chunk
            for line in buf.decode(errors="replace").splitlines():
                if line.startswith(prefix):
                    return line

    def write_geometry(self, left_px, top_px, width_px=None, height_px=None, onfront=None):
        """A Norvik.ini that puts the panel at a known place (values in pixels)."""
        lines = ["[WINDOWPOSITION]", "top=%d" % (top_px * 15), "left=%d" % (left_px * 15)]
        if height_px:
            lines.append("height=%d" % (height_px * 15))
        if width_px:
            lines.append("width=%d" % (width_px * 15))
        if onfront is not None:
            lines.append("ONFRONT=%s" % ("True" if onfront else "False"))
        self.write("Norvik.ini", "\r\n".join(lines) + "\r\n")
