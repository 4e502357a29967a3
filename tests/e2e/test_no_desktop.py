# SPDX-FileCopyrightText: 2026 The Norvik developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Started where no desktop can be reached, or with Qt's own options: one plain line, no abort."""

import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import e2e_base  # noqa: E402


class NoDesktopTest(unittest.TestCase):
    def start(self, args=(), **env_changes):
        with tempfile.TemporaryDirectory() as home:
            env = {k: v for k, v in os.environ.items()
                   if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
            env.update(HOME=home, XDG_DATA_HOME=os.path.join(home, "data"))
            env.update(env_changes)
            done = subprocess.run([e2e_base.ARGS.norvik, *args], env=env, capture_output=True, text=True,
                                  timeout=30)
        return done.returncode, done.stderr

    def test_noDisplay_saysItNeedsADesktopSession_andEndsWithOne(self):
        cases = {"no display": {}, "a display no one serves": {"DISPLAY": ":97"}}
        for name, env in cases.items():
            with self.subTest(name):
                status, stderr = self.start(**env)
                self.assertEqual(status, 1, stderr)
                self.assertEqual(len(stderr.strip().splitlines()), 1, stderr)
                self.assertIn("needs a desktop session", stderr)
                self.assertNotIn("Reinstalling", stderr)

    def test_qtPlatformOption_namesTheEnvironmentVariable(self):
        status, stderr = self.start(["-platform", "xcb"])
        self.assertEqual(status, 2, stderr)
        self.assertIn("QT_QPA_PLATFORM", stderr)
        self.assertNotIn("Unknown options", stderr)


if __name__ == "__main__":
    e2e_base.main()
