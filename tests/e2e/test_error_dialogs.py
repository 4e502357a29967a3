"""A Norvik.ini that cannot be written: the panel's end shows the error dialogs and loses nothing."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from desktop import wait_until  # noqa: E402
from e2e_base import E2ETestCase, main  # noqa: E402
from panel import TWIPS_PER_PIXEL  # noqa: E402

# The dialog's "OK" button: 4320,2520 twips inside a frame at 0,-40, 855 x 375 twips.
OK_CENTRE = ((4320 + 855 // 2) // TWIPS_PER_PIXEL, (2520 - 40 + 375 // 2) // TWIPS_PER_PIXEL)


class ErrorDialogTest(E2ETestCase):
    def dialogs(self):
        return self.desktop.windows_by_name("^Fehler$")

    def test_readOnlyIni_showsErrorDialogs_programLivesUntilLastOk(self):
        # Only the place is stored: size and pin state must be written at the end (three writes).
        self.write_geometry(left_px=300, top_px=90)
        ini_before = self.read_bytes("Norvik.ini")
        self.make_unwritable(self.path("Norvik.ini"))
        panel = self.panel()
        panel.type_text("text that must not be lost")
        panel.close_box()

        wait_until("an error dialog", self.dialogs, 60)
        # The panel's end goes on to the end of its slide-out while the dialogs stay.
        wait_until("the panel window to close",
                   lambda: (self.desktop.window_info(panel.wid) or {}).get("map_state") != "IsViewable", 60)
        self.shot("error-dialogs")
        dialogs = self.dialogs()
        self.assertTrue(panel.alive(), "the program ended with error dialogs open")
        self.assertIn("_NET_WM_STATE_ABOVE", self.desktop.net_wm_state(dialogs[0]))

        closed = 0
        while True:
            dialogs = self.dialogs()
            if not dialogs:
                break
            self.assertTrue(panel.alive(), "the program ended with %d error dialog(s) open" % len(dialogs))
            # The dialogs open on top of each other; the click closes whichever is on top.
            wid = dialogs[-1]
            c = self.desktop.client_geometry(wid)
            self.desktop.activate(wid)
            self.desktop.click(c.x + OK_CENTRE[0], c.y + OK_CENTRE[1])
            wait_until('"OK" to close a dialog', lambda: len(self.dialogs()) < len(dialogs), 10)
            closed += 1
            self.assertLess(closed, 50)
        self.assertEqual(panel.wait_exit(30), 0)
        # One dialog per setting that could not be written (an unchanged value needs no write).
        self.assertGreaterEqual(closed, 2)
        sys.stderr.write("closed %d error dialog(s)\n" % closed)
        self.assertEqual(panel.dat(), b"text that must not be lost\r\n")
        self.assertEqual(self.read_bytes("Norvik.ini"), ini_before)


if __name__ == "__main__":
    main()
