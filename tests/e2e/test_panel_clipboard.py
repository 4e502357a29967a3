# SPDX-FileCopyrightText: 2026 The Norvik developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The panel on a real desktop: clipboard commands, typing, the command-line file, a dropped file."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from desktop import wait_until  # noqa: E402
from e2e_base import E2ETestCase, main  # noqa: E402


class PanelClipboardTest(E2ETestCase):
    def setUp(self):
        super().setUp()
        # A known place, clear of the dropper's window at the bottom left.
        self.write_geometry(left_px=420, top_px=60, width_px=420, height_px=330)

    def end_and_read_dat(self, panel):
        panel.close_box()
        self.assertEqual(panel.wait_exit(), 0)
        return panel.dat()

    def test_fromClipboard_appendsClipboardTextAndLineBreak(self):
        panel = self.panel()
        self.shot("started")
        self.desktop.set_clipboard("abc")
        panel.click_menu("from Clipboard")
        # The clipboard is read in the background: the user sees the text arrive before copying
        # the next one.
        wait_until("the first append", lambda: panel.panel_text_via_clipboard() == b"abc\n")
        self.desktop.set_clipboard("two\nlines äü€")
        panel.click_menu("from Clipboard")
        wait_until("both appends",
                   lambda: panel.panel_text_via_clipboard() == "abc\ntwo\nlines äü€\n".encode())
        self.shot("after-from-clipboard")
        # Stored with CR LF in UTF-8, plus the line break every saved text ends with.
        self.assertEqual(self.end_and_read_dat(panel), "abc\r\ntwo\r\nlines äü€\r\n\r\n".encode())

    def test_fromClipboard_withCrLfText_addsNoStrayCr(self):
        panel = self.panel()
        self.desktop.set_clipboard(b"dos\r\nline")
        panel.click_menu("from Clipboard")
        wait_until("the append", lambda: panel.panel_text_via_clipboard() == b"dos\nline\n")
        self.assertEqual(self.end_and_read_dat(panel), b"dos\r\nline\r\n\r\n")

    def test_toClipboard_givesPanelTextWithLfLineBreaks(self):
        self.write("Norvik.dat", b"first line\r\nzweite Zeile \xc3\xa4\xc3\xb6\xc3\xbc\r\n")
        panel = self.panel()
        self.assertEqual(panel.panel_text_via_clipboard(), "first line\nzweite Zeile äöü".encode())
        # The clipboard text stays available while the panel runs.
        self.assertEqual(self.desktop.get_clipboard(), "first line\nzweite Zeile äöü".encode())

    def test_typedText_reachesPanelAndIsSaved(self):
        panel = self.panel()
        panel.type_text("hello world\nsecond")
        wait_until("the typed text", lambda: panel.panel_text_via_clipboard() == b"hello world\nsecond")
        self.shot("typed")
        self.assertEqual(self.end_and_read_dat(panel), b"hello world\r\nsecond\r\n")

    def test_textBoxHasFocusAtStart(self):
        panel = self.panel()
        self.desktop.activate(panel.wid)
        self.desktop.type_text("no click needed")
        wait_until("the typed text", lambda: panel.panel_text_via_clipboard() == b"no click needed")
        self.shot("status-bar")

    def test_ctrlA_selectsAllText_soTypingReplacesIt(self):
        self.write("Norvik.dat", b"line one\r\nline two\r\n")
        panel = self.panel()
        panel.focus_text()
        self.desktop.key("ctrl+a")
        self.desktop.type_text("replaced")
        wait_until("the typed text to replace the selection",
                   lambda: panel.panel_text_via_clipboard() == b"replaced")

    def test_clear_thenToClipboard_givesEmptyText(self):
        self.write("Norvik.dat", b"something\r\n")
        panel = self.panel()
        self.assertEqual(panel.panel_text_via_clipboard(), b"something")
        panel.click_menu("clear")
        self.assertEqual(panel.panel_text_via_clipboard(), b"")
        self.assertEqual(self.end_and_read_dat(panel), b"\r\n")

    def test_commandLineFile_replacesRestoredText(self):
        self.write("Norvik.dat", b"restored\r\n")
        given = self.write("given.txt", b"from the command line\r\nline 2\r\n")
        panel = self.panel(args=[given])
        self.shot("command-line-file")
        self.assertEqual(panel.panel_text_via_clipboard(), b"from the command line\nline 2")

    def test_commandLineNamingNoFile_keepsRestoredText(self):
        self.write("Norvik.dat", b"restored\r\n")
        panel = self.panel(args=[self.path("missing.txt")])
        self.assertEqual(panel.panel_text_via_clipboard(), b"restored")

    def test_droppedFile_replacesText_firstFileOnly(self):
        self.write("Norvik.dat", b"old text\r\n")
        first = self.write("first.txt", b"dropped\r\ntext\r\n")
        second = self.write("second.txt", b"not this one\r\n")
        panel = self.panel()
        self.drop_files(panel, [first, second])
        wait_until("the dropped file's text", lambda: panel.panel_text_via_clipboard() == b"dropped\ntext")
        self.shot("dropped")
        self.assertEqual(self.end_and_read_dat(panel), b"dropped\r\ntext\r\n")

    def test_droppedFolder_leavesTextUnchanged(self):
        self.write("Norvik.dat", b"old text\r\n")
        folder = self.path("a-folder")
        os.mkdir(folder)
        panel = self.panel()
        self.drop_files(panel, [folder])
        self.assertEqual(panel.panel_text_via_clipboard(), b"old text")
        self.assertTrue(panel.alive())

    def test_aboutCommand_opensAboutBox_andPanelGoesOnAfterIt(self):
        self.write("Norvik.dat", b"still here\r\n")
        panel = self.panel()
        panel.click_menu("?")
        about = wait_until("the About box", lambda: self.desktop.windows_by_name("^About Norvik"), 15)[0]
        self.shot("about")
        self.desktop.activate(about)
        self.desktop.key("Escape")
        wait_until("the About box to close", lambda: not self.desktop.windows_by_name("^About Norvik"), 10)
        self.assertEqual(panel.panel_text_via_clipboard(), b"still here")
        self.assertEqual(self.end_and_read_dat(panel), b"still here\r\n")


if __name__ == "__main__":
    main()
