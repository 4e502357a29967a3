# SPDX-FileCopyrightText: 2026 The Norvik developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Nothing the user collects is lost: a crash after typing, Shift+Enter line breaks, typing while
the panel slides away, and taking back a command that replaced the whole text."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from desktop import wait_until  # noqa: E402
from e2e_base import E2ETestCase, main  # noqa: E402

# What a user waits after typing before the power goes: more than the panel's quiet second.
PAUSE_BEFORE_CRASH_S = 4


class TextSafetyTest(E2ETestCase):
    def setUp(self):
        super().setUp()
        # A known place, clear of the dropper's window at the bottom left.
        self.write_geometry(left_px=420, top_px=60, width_px=420, height_px=330)

    def test_killAfterTyping_textSurvivesTheNextStart(self):
        self.write("Norvik.dat", b"from the last run\r\n")
        panel = self.panel()
        panel.focus_text()
        self.desktop.key("ctrl+End")
        self.desktop.type_text("\ntyped, then the crash")
        time.sleep(PAUSE_BEFORE_CRASH_S)
        panel.kill()

        again = self.panel()
        self.assertEqual(again.panel_text_via_clipboard(), b"from the last run\ntyped, then the crash")

    def test_folderNoLongerTheUsersAlone_textBesideTheProgramComesAlong(self):
        self.write("Norvik.dat", b"kept beside the program\r\n")
        # Others may write the program's folder now: the files move to the user's data folder.
        os.chmod(self.folder, 0o777)
        panel = self.panel()
        self.assertEqual(panel.panel_text_via_clipboard(), b"kept beside the program")
        self.shot("text-came-along")
        panel.close_box()
        self.assertEqual(panel.wait_exit(), 0)
        data = os.path.join(self.desktop.env["XDG_DATA_HOME"], "Norvik", "Norvik.dat")
        with open(data, "rb") as f:
            self.assertEqual(f.read(), b"kept beside the program\r\n")
        # The original stays where it was.
        self.assertEqual(self.read_bytes("Norvik.dat"), b"kept beside the program\r\n")

    def test_shiftEnter_isACrLfLineBreak(self):
        panel = self.panel()
        panel.type_text("one")
        self.desktop.key("shift+Return")
        self.desktop.type_text("two")
        # Handed on as a line break, not as U+2028.
        self.assertEqual(panel.panel_text_via_clipboard(), b"one\ntwo")
        panel.close_box()
        self.assertEqual(panel.wait_exit(), 0)
        self.assertEqual(panel.dat(), b"one\r\ntwo\r\n")

        again = self.panel()
        again.focus_text()
        self.desktop.key("ctrl+End")
        self.desktop.type_text("\nthree")
        self.assertEqual(again.panel_text_via_clipboard(), b"one\ntwo\nthree")

    def test_typingDuringTheSlideOut_isNotTaken(self):
        self.write("Norvik.dat", b"kept\r\n")
        panel = self.panel()
        panel.focus_text()
        self.desktop.key("ctrl+End")
        self.desktop.type_text(" text")
        wait_until("the typed text", lambda: panel.panel_text_via_clipboard() == b"kept text")
        panel.focus_text()
        panel.close_box()
        # Keys typed while the window is still on its way out.
        typed_while_shown = 0
        for ch in "late":
            info = self.desktop.window_info(panel.wid)
            if not info or info["map_state"] != "IsViewable":
                break
            self.desktop.key(ch)
            typed_while_shown += 1
        self.assertGreater(typed_while_shown, 0, "the slide-out ended before a key could be typed")
        self.assertEqual(panel.wait_exit(), 0)
        # What the panel showed when the end began is what was saved; the late keys were refused,
        # not taken and then lost.
        self.assertEqual(panel.dat(), b"kept text\r\n")
        again = self.panel()
        self.assertEqual(again.panel_text_via_clipboard(), b"kept text")

    def test_ctrlZ_takesBackAReplacedText(self):
        self.write("other.txt", b"from a file\r\n")
        for how in ("clear", "drop", "command line"):
            with self.subTest(how=how):
                self.write("Norvik.dat", b"collected\r\ntext\r\n")
                if how == "command line":
                    panel = self.panel(args=[self.path("other.txt")])
                    expected = b"from a file"
                else:
                    panel = self.panel()
                    if how == "clear":
                        panel.click_menu("clear")
                        expected = b""
                    else:
                        self.drop_files(panel, [self.path("other.txt")])
                        expected = b"from a file"
                self.assertEqual(panel.panel_text_via_clipboard(), expected)

                panel.focus_text()
                self.desktop.key("ctrl+z")
                self.assertEqual(panel.panel_text_via_clipboard(), b"collected\ntext")
                panel.close_box()
                self.assertEqual(panel.wait_exit(), 0)
                self.assertEqual(panel.dat(), b"collected\r\ntext\r\n")


if __name__ == "__main__":
    main()
