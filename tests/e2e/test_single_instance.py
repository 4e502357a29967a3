"""One panel per state folder: a second start hands its file to the running panel and ends; a
panel killed with SIGKILL leaves nothing that keeps the next one from starting."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from desktop import wait_until  # noqa: E402
from e2e_base import E2ETestCase, main  # noqa: E402


class SingleInstanceTest(E2ETestCase):
    def setUp(self):
        super().setUp()
        self.write_geometry(left_px=420, top_px=60, width_px=420, height_px=330)

    def active_window(self):
        return self.desktop.xdotool("getactivewindow").strip()

    def test_secondStart_bringsRunningPanelForwardWithItsFileAndEnds(self):
        self.write("Norvik.dat", b"collected before\r\n")
        first = self.panel()
        self.write("handed.txt", "handed over\r\nzweite Zeile äöü\r\n")
        self.desktop.xdotool("windowminimize", first.wid)
        wait_until("the panel to be minimized", lambda: self.desktop.wm_state_iconic(first.wid), 10)

        # Named relative to the second start's folder, as a user types it.
        second = self.panel(args=["handed.txt"], start=False)
        second.start(wait=False)
        self.assertEqual(second.wait_exit(timeout=30), 0)
        self.assertTrue(first.alive())

        wait_until("the running panel to come back", lambda: not self.desktop.wm_state_iconic(first.wid), 10)
        wait_until("the running panel to be the active window", lambda: self.active_window() == str(first.wid), 10)
        self.shot("handed-over")
        # Only one panel window ever existed.
        self.assertEqual(self.desktop.windows_by_name(r"Vers\.1\.01"), [first.wid])
        wait_until("the handed file in the panel",
                   lambda: first.panel_text_via_clipboard() == "handed over\nzweite Zeile äöü".encode())

        # It replaced the text like the panel's own command-line file: Ctrl+Z takes it back.
        first.focus_text()
        self.desktop.key("ctrl+z")
        wait_until("the text from before", lambda: first.panel_text_via_clipboard() == b"collected before")

    def test_secondStartWithoutFile_changesNothing(self):
        self.write("Norvik.dat", b"kept\r\n")
        first = self.panel()
        second = self.panel(start=False)
        second.start(wait=False)
        self.assertEqual(second.wait_exit(timeout=30), 0)
        self.assertEqual(first.panel_text_via_clipboard(), b"kept")

    def test_panelKilledWithSigkill_nextStartRunsAndServesLaterStarts(self):
        crashed = self.panel()
        crashed.kill()
        self.write("later.txt", b"after the crash\r\n")

        panel = self.panel()
        later = self.panel(args=[self.path("later.txt")], start=False)
        later.start(wait=False)
        self.assertEqual(later.wait_exit(timeout=30), 0)
        wait_until("the later start's file in the new panel",
                   lambda: panel.panel_text_via_clipboard() == b"after the crash")

    def test_endedPanel_nextStartRunsItsOwn(self):
        first = self.panel()
        first.close_box()
        self.assertEqual(first.wait_exit(), 0)
        self.panel()


if __name__ == "__main__":
    main()
