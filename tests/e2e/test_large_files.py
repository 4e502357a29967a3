# SPDX-FileCopyrightText: 2026 The Norvik developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Large files on the command line: the panel stays in the user's hands while one goes in, and a
file too large to hold is refused with a message before anything changes."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from desktop import Timeout, wait_until  # noqa: E402
from e2e_base import E2ETestCase, main  # noqa: E402

LINE = b"The quick brown fox jumps over the lazy dog 0123456789\r\n"


class LargeFilesTest(E2ETestCase):
    def setUp(self):
        super().setUp()
        self.write_geometry(left_px=420, top_px=60, width_px=420, height_px=330)
        self.write("Norvik.dat", b"text from before\r\n")

    def large_file(self, name, megabytes):
        path = self.path(name)
        with open(path, "wb") as f:
            f.write(LINE * (megabytes * 1000 * 1000 // len(LINE)))
        return path

    def test_fileTooLargeToHold_isRefusedWithAMessageAndChangesNothing(self):
        # A sparse file: 5 GiB by its size, no room taken on the disk.
        huge = self.path("huge.txt")
        with open(huge, "wb") as f:
            f.truncate(5 * 1024 ** 3)
        panel = self.panel(args=[huge])
        dialog = wait_until("the message about the file", panel.popups, 30)
        self.shot("refused")
        self.desktop.activate(dialog[0])
        self.desktop.key("Return")
        wait_until("the message to close", lambda: not panel.popups(), 10)
        self.assertEqual(panel.panel_text_via_clipboard(), b"text from before")
        panel.close_box()
        self.assertEqual(panel.wait_exit(), 0)
        self.assertEqual(panel.dat(), b"text from before\r\n")

    def test_largeFile_goesInWhole(self):
        path = self.large_file("large.txt", 12)
        panel = self.panel(args=[path])
        with open(path, "rb") as f:
            expected = f.read()
        want = expected[:-2].replace(b"\r\n", b"\n")

        def whole():
            try:
                return len(panel.panel_text_via_clipboard()) == len(want)
            except Timeout:
                return False  # "to Clipboard" takes no half-loaded text: it waits for the file
        wait_until("the whole file in the panel", whole, 120, 1)
        self.assertEqual(panel.panel_text_via_clipboard(), want)
        panel.close_box()
        self.assertEqual(panel.wait_exit(120), 0)
        self.assertEqual(panel.dat(), expected)

    def test_endWhileALargeFileGoesIn_keepsTheTextFromBefore(self):
        path = self.large_file("large.txt", 60)
        panel = self.panel(args=[path])
        time.sleep(1.5)
        self.shot("loading")
        started = time.monotonic()
        panel.close_box()
        self.assertEqual(panel.wait_exit(120), 0)
        self.assertLess(time.monotonic() - started, 60)
        self.assertEqual(panel.dat(), b"text from before\r\n")


if __name__ == "__main__":
    main()
