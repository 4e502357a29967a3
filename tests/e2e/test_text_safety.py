# SPDX-FileCopyrightText: 2026 The Norvik developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Nothing the user collects is lost: a crash after typing, Shift+Enter line breaks, typing while
the panel slides away, taking back a command that replaced the whole text, a Norvik.dat the panel
cannot read or that is not plain UTF-8, and a move of the panel's files between the program's
folder and the user's data folder."""

import glob
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from desktop import wait_until  # noqa: E402
from e2e_base import E2ETestCase, main  # noqa: E402

# What a user waits after typing before the power goes: more than the panel's quiet second.
PAUSE_BEFORE_CRASH_S = 4


# "Grüße ✓" of UTF-8, then a byte that is not UTF-8.
STRAY_BYTE_DAT = b"Gr\xc3\xbc\xc3\x9fe \xe2\x9c\x93\xff\r\n"


class TextSafetyTest(E2ETestCase):
    def setUp(self):
        super().setUp()
        # A known place, clear of the dropper's window at the bottom left.
        self.write_geometry(left_px=420, top_px=60, width_px=420, height_px=330)

    def read_message(self, panel, shot):
        """Waits for the panel's message box and closes it with Return, as a user does; returns
        the message, which the panel also writes to its standard error (a terminal's window)."""
        box = wait_until("the message box", panel.popups, 30)[0]
        self.shot(shot)
        self.desktop.activate(box)
        self.desktop.key("Return")
        wait_until("the message box to close", lambda: not panel.popups(), 10)
        with open(os.path.join(self.desktop.log_dir, panel.log_name), encoding="utf-8", errors="replace") as f:
            return f.read()

    def data_folder(self):
        """The user's data folder of the panel, shared by the tests of this desktop: a test that
        puts files there takes them away again."""
        folder = os.path.join(self.desktop.env["XDG_DATA_HOME"], "Norvik")
        self.addCleanup(shutil.rmtree, folder, True)
        return folder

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
        data_folder = self.data_folder()
        self.write("Norvik.dat", b"kept beside the program\r\n")
        # Others may write the program's folder now: the files move to the user's data folder.
        os.chmod(self.folder, 0o777)
        panel = self.panel()
        message = self.read_message(panel, "text-came-along")
        self.assertIn(os.path.join(data_folder, "Norvik.dat"), message)
        self.assertEqual(panel.panel_text_via_clipboard(), b"kept beside the program")
        panel.close_box()
        self.assertEqual(panel.wait_exit(), 0)
        data = os.path.join(data_folder, "Norvik.dat")
        with open(data, "rb") as f:
            self.assertEqual(f.read(), b"kept beside the program\r\n")
        # The original stays where it was.
        self.assertEqual(self.read_bytes("Norvik.dat"), b"kept beside the program\r\n")

    def test_datTooLargeForTheMemory_isNeverWrittenOver(self):
        # 300 MB by its size, no room taken on the disk; the panel may have 1.3 GB of address space.
        dat = self.path("Norvik.dat")
        with open(dat, "wb") as f:
            f.truncate(300 * 1024 * 1024)
        before = os.stat(dat)
        panel = self.panel(wrap=["prlimit", "--as=1300000000", "--"])
        message = self.read_message(panel, "told")
        self.assertIn(dat, message)
        self.assertIn("memory", message)
        panel.type_text("typed while the file could not be read")
        panel.close_box()
        self.assertEqual(panel.wait_exit(), 0)
        # Not a byte written: the same file, untouched since before the start.
        after = os.stat(dat)
        self.assertEqual((after.st_ino, after.st_size, after.st_mtime_ns),
                         (before.st_ino, before.st_size, before.st_mtime_ns))
        kept = glob.glob(self.path("Norvik-new-*.dat"))
        self.assertEqual(len(kept), 1)
        self.assertIn(kept[0], message, "the message names the file the text went to")
        with open(kept[0], "rb") as f:
            self.assertEqual(f.read(), b"typed while the file could not be read\r\n")

    def test_strayByteInDat_readAsUtf8_andRewrittenOnlyOnceChanged(self):
        self.write("Norvik.dat", STRAY_BYTE_DAT)
        panel = self.panel()
        self.assertEqual(panel.panel_text_via_clipboard(), "Grüße ✓\ufffd".encode())
        # Past the autosave's quiet second and the end: a text not changed is not written.
        time.sleep(3)
        panel.close_box()
        self.assertEqual(panel.wait_exit(), 0)
        self.assertEqual(panel.dat(), STRAY_BYTE_DAT)

        again = self.panel()
        again.focus_text()
        self.desktop.key("ctrl+End")
        self.desktop.type_text(" neu")
        wait_until("the typed text", lambda: again.panel_text_via_clipboard() == "Grüße ✓\ufffd neu".encode())
        self.shot("converted-note")
        again.close_box()
        self.assertEqual(again.wait_exit(), 0)
        self.assertEqual(again.dat(), "Grüße ✓\ufffd neu\r\n".encode())

    def test_stateFolderMoves_newerTextWins_olderIsKept(self):
        data = self.data_folder()
        os.makedirs(data, exist_ok=True)
        with open(os.path.join(data, "Norvik.dat"), "wb") as f:
            f.write(b"older, in the data folder\r\n")
        os.utime(os.path.join(data, "Norvik.dat"), (time.time() - 86400, time.time() - 86400))
        self.write("Norvik.dat", b"newer, beside the program\r\n")
        # Others may write the program's folder now: the files move to the user's data folder.
        os.chmod(self.folder, 0o777)
        panel = self.panel()
        message = self.read_message(panel, "moved-into-data-folder")
        older = glob.glob(os.path.join(data, "Norvik-older-*.dat"))
        self.assertEqual(len(older), 1)
        self.assertIn(older[0], message)
        self.assertIn(self.path("Norvik.dat"), message)
        with open(older[0], "rb") as f:
            self.assertEqual(f.read(), b"older, in the data folder\r\n")
        self.assertEqual(panel.panel_text_via_clipboard(), b"newer, beside the program")
        # The note stays until read: typing goes on once it is closed, and the message said it all.
        panel.focus_text()
        self.desktop.key("ctrl+End")
        self.desktop.type_text(", typed in the data folder")
        panel.close_box()
        self.assertEqual(panel.wait_exit(), 0)

        # The program's folder is the user's alone again: the text typed meanwhile comes back.
        os.chmod(self.folder, 0o700)
        back = self.panel()
        message = self.read_message(back, "moved-back")
        self.assertEqual(back.panel_text_via_clipboard(), b"newer, beside the program, typed in the data folder")
        older = glob.glob(self.path("Norvik-older-*.dat"))
        self.assertEqual(len(older), 1)
        self.assertIn(older[0], message)
        with open(older[0], "rb") as f:
            self.assertEqual(f.read(), b"newer, beside the program\r\n")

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
