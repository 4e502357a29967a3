# SPDX-FileCopyrightText: 2026 The Norvik developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""A file that never answers (a hung network share; a FUSE file system whose reads never return
stands in for it): given on the command line or handed over by a second start, the panel keeps
drawing, saving and ending, and gives the file up with a message."""

import argparse
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from desktop import wait_until  # noqa: E402
from e2e_base import E2ETestCase, main  # noqa: E402

HANGFS = None
# How long the panel waits for a file's next answer before it gives the file up.
GIVE_UP = 15.0


class HungFilesTest(E2ETestCase):
    def setUp(self):
        super().setUp()
        self.write_geometry(left_px=420, top_px=60, width_px=420, height_px=330)
        self.hung = self.mount_hung_share()

    def mount_hung_share(self):
        """A mounted file system whose one file, hung.txt, opens but never gives its bytes."""
        share = self.path("share")
        os.mkdir(share)
        fs = self.desktop.spawn([HANGFS, "-f", share], as_user=False, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE)
        self.addCleanup(self._unmount, share, fs)
        wait_until("the hung share to be mounted", lambda: os.path.ismount(share), 10)
        return os.path.join(share, "hung.txt")

    def _unmount(self, share, fs):
        # Lazily: the reader the panel left behind, if any, goes with the file system.
        subprocess.run(["fusermount3", "-u", "-z", share], capture_output=True)
        self.desktop.stop_process(fs, signal.SIGKILL)

    def answers(self, panel, within=5.0):
        """The panel opens its About box within `within` seconds, and closes it again."""
        started = time.monotonic()
        panel.click_menu("?")
        about = wait_until("the About box", panel.popups, 20, 0.05)
        took = time.monotonic() - started
        self.desktop.activate(about[0])
        self.desktop.key("Escape")
        wait_until("the About box to close", lambda: not panel.popups(), 10)
        self.assertLess(took, within, "the panel did not answer for %.1f s" % took)

    def ends_on_sigterm(self, panel):
        started = time.monotonic()
        panel.signal(signal.SIGTERM)
        self.assertEqual(panel.wait_exit(timeout=30), 0)
        self.assertLess(time.monotonic() - started, 10, "SIGTERM took too long")

    def test_hungFileOnTheCommandLine_panelAnswersEndsAndGivesTheFileUp(self):
        self.write("Norvik.dat", b"text from before\r\n")
        panel = self.panel(args=[self.hung])
        self.answers(panel)
        # Given up with a message that names it; the text is the user's again.
        box = wait_until("the message about the file", panel.popups, GIVE_UP + 15, 0.2)
        self.shot("given-up")
        self.desktop.activate(box[0])
        self.desktop.key("Return")
        wait_until("the message to close", lambda: not panel.popups(), 10)
        panel.type_text(" and typed")
        time.sleep(0.5)
        self.ends_on_sigterm(panel)
        self.assertEqual(panel.dat(), b"text from before and typed\r\n")

    def test_hungFileOnTheCommandLine_sigtermEndsAtOnce(self):
        self.write("Norvik.dat", b"text from before\r\n")
        panel = self.panel(args=[self.hung])
        time.sleep(1)
        self.ends_on_sigterm(panel)
        self.assertEqual(panel.dat(), b"text from before\r\n")

    def test_hungFileHandedByASecondStart_runningPanelGoesOn(self):
        first = self.panel()
        first.type_text("typed before")
        second = self.panel(args=[self.hung], start=False)
        second.start(wait=False)
        self.assertEqual(second.wait_exit(timeout=30), 0)
        time.sleep(1)
        self.answers(first)
        self.shot("after-hand-over")
        self.ends_on_sigterm(first)
        self.assertEqual(first.dat(), b"typed before\r\n")


if __name__ == "__main__":
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--hangfs", required=True)
    known, rest = parser.parse_known_args()
    HANGFS = known.hangfs
    sys.argv = [sys.argv[0]] + rest
    main()
