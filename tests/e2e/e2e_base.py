"""What every end-to-end test file shares: its arguments, one desktop per test class, and a fresh
folder with a copy of norvik per test."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from desktop import Desktop
from panel import MenuLayout, Panel, prepare_folder

ARGS = None


def main():
    global ARGS
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--norvik", required=True)
    parser.add_argument("--dropper", required=True)
    parser.add_argument("--artifacts", required=True)
    ARGS, rest = parser.parse_known_args()
    for tool in ("Xvfb", "openbox", "trayer", "xdotool", "xclip", "xwininfo", "xprop", "import"):
        if shutil.which(tool) is None:
            sys.exit("missing tool: %s (scripts/install-deps.sh installs it)" % tool)
    unittest.main(argv=[sys.argv[0], "-v"] + rest)


class E2ETestCase(unittest.TestCase):
    tray = "trayer"

    @classmethod
    def setUpClass(cls):
        name = os.path.splitext(os.path.basename(sys.modules[cls.__module__].__file__))[0]
        cls.artifacts = os.path.join(ARGS.artifacts, name, cls.__name__)
        shutil.rmtree(cls.artifacts, ignore_errors=True)
        os.makedirs(cls.artifacts)
        cls.desktop = Desktop(tray=cls.tray, log_dir=cls.artifacts).start()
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

    def panel(self, args=(), start=True):
        """A norvik in this test's folder; started and at rest unless start is False."""
        log = "%s-norvik-%d.log" % (self._testMethodName, len(self.panels) + 1)
        p = Panel(self.desktop, self.folder, self.menu, args, log_name=log)
        self.panels.append(p)
        if start:
            p.start()
        return p

    def shot(self, name):
        return self.desktop.screenshot(os.path.join(self.artifacts, "%s-%s.png" % (self._testMethodName, name)))

    def path(self, name):
        return os.path.join(self.folder, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data.encode() if isinstance(data, str) else data)
        return self.path(name)
