# SPDX-FileCopyrightText: 2026 The Norvik developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Failed saves at the panel's end: one error dialog tells the user, the program lives until its
"OK", and its "&Config Error" opens the configuration dialog in front of it."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from desktop import wait_until  # noqa: E402
from e2e_base import E2ETestCase, main  # noqa: E402
from panel import TWIPS_PER_PIXEL  # noqa: E402

# The dialog's "OK" button: 4320,2520 twips inside a frame at 0,-40, 855 x 375 twips.
OK_CENTRE = ((4320 + 855 // 2) // TWIPS_PER_PIXEL, (2520 - 40 + 375 // 2) // TWIPS_PER_PIXEL)
# The bare strip of the dialog's own surface below its frame (5310 x 3045 twips, frame 3015 high
# at -40): a right press there opens "&Config Error".
BARE_STRIP = (5310 // 2 // TWIPS_PER_PIXEL, 3045 // TWIPS_PER_PIXEL - 1)


class ErrorDialogTest(E2ETestCase):
    def dialogs(self):
        # A search that meets a window being destroyed (the panel's, at its end) finds nothing:
        # an empty answer is asked again.
        for _ in range(5):
            found = self.desktop.windows_by_name("^Fehler$")
            if found:
                return found
            time.sleep(0.1)
        return []

    def config_dialogs(self):
        return self.desktop.windows_by_name("^Error Configuration$")

    def end_with_unwritable(self, name, text=None):
        """Makes the file name unwritable, starts a panel, types text and ends the panel; returns
        the panel once its window has gone and an error dialog is shown."""
        self.make_unwritable(self.path(name))
        panel = self.panel()
        if text:
            panel.type_text(text)
        panel.close_box()
        wait_until("an error dialog", self.dialogs, 60)
        # The panel's end goes on to the end of its slide-out while the dialog stays.
        wait_until("the panel window to close",
                   lambda: (self.desktop.window_info(panel.wid) or {}).get("map_state") != "IsViewable", 60)
        # The window manager may still be framing the dialog: it shows again once it is done.
        wait_until("the error dialog after the panel's end", self.dialogs, 10)
        return panel

    def close_dialogs(self, panel):
        """Presses "OK" on every error dialog, as a user does; returns how many there were."""
        closed = 0
        while True:
            dialogs = self.dialogs()
            if not dialogs:
                return closed
            self.assertTrue(panel.alive(), "the program ended with %d error dialog(s) open" % len(dialogs))
            wid = dialogs[-1]
            c = self.desktop.client_geometry(wid)
            self.desktop.click(c.x + OK_CENTRE[0], c.y + OK_CENTRE[1])
            wait_until('"OK" to close a dialog', lambda: len(self.dialogs()) < len(dialogs), 10)
            closed += 1
            self.assertLess(closed, 50)

    def active_window(self):
        out = self.desktop.run(["xprop", "-root", "_NET_ACTIVE_WINDOW"], check=False)
        m = re.search(r"window id # (0x[0-9a-f]+)", out)
        return int(m.group(1), 16) if m else 0

    def stacking(self):
        out = self.desktop.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"])
        return [int(w, 16) for w in re.findall(r"0x[0-9a-f]+", out)]

    def test_readOnlyIni_isTheUsersLock_endSavesTheTextSilently(self):
        # Only the place is stored: size and pin state would be written at the end (three keys).
        self.write_geometry(left_px=300, top_px=90)
        ini_before = self.read_bytes("Norvik.ini")
        self.make_unwritable(self.path("Norvik.ini"))
        panel = self.panel()
        panel.type_text("text that must not be lost")
        panel.close_box()
        self.assertEqual(panel.wait_exit(60), 0)
        self.assertEqual(self.dialogs(), [])
        self.assertEqual(panel.dat(), b"text that must not be lost\r\n")
        self.assertEqual(self.read_bytes("Norvik.ini"), ini_before)

    def test_unwritableDat_isShownOnce_evenWhenConfiguredAsNoError_programLivesUntilOk(self):
        # Whatever the user set for the number of the failure, or a record that cannot be read,
        # the text that could not be saved is not lost without a word.
        self.write("test.ini", "[ERRORS]\r\n75=5|x|3\r\n70=abc\r\n61=2|x|300\r\n57=-1|x|-1\r\n53=%s\r\n"
                   % ("|" * 40))
        # A folder in the place of the text file: a text read from a file and left unchanged is
        # not written at the end, so an unwritable file of text would fail nothing.
        os.mkdir(self.path("Norvik.dat"))
        self.write_geometry(left_px=300, top_px=90)
        # Nothing typed: a change would be saved (and fail) while the panel runs as well.
        panel = self.end_with_unwritable("Norvik.dat")
        self.shot("error-dialog")
        dialogs = self.dialogs()
        self.assertEqual(len(dialogs), 1, "one save that fails shows one dialog")
        self.assertTrue(panel.alive(), "the program ended with an error dialog open")
        self.assertIn("_NET_WM_STATE_ABOVE", self.desktop.net_wm_state(dialogs[0]))
        self.assertEqual(self.close_dialogs(panel), 1)
        self.assertEqual(panel.wait_exit(30), 0)
        self.assertTrue(os.path.isdir(self.path("Norvik.dat")))

    def rescue_files(self):
        data_home = self.desktop.env["XDG_DATA_HOME"]
        return {os.path.join(d, f) for d, _, files in os.walk(data_home) for f in files
                if f.startswith("Norvik-rescued-")}

    @staticmethod
    def rescues_in(folder):
        return {f for f in os.listdir(folder) if f.startswith("Norvik-rescued-")}

    def test_failedEndSave_keepsTheTextInARescueFile_andSavesItAfterOk(self):
        earlier_rescues = self.rescue_files()
        self.write("Norvik.dat", "earlier\r\n")
        self.write_geometry(left_px=300, top_px=90)
        panel = self.panel()
        panel.type_text(" typed")
        wait_until("the autosave", lambda: b"typed" in panel.dat(), 20)
        self.make_unwritable(panel.dat_path)
        self.desktop.type_text(" last")
        panel.close_box()
        dialog = wait_until("the error dialog", self.dialogs, 60)
        self.shot("rescued")
        rescued = sorted(self.rescue_files() - earlier_rescues)
        self.assertEqual(len(rescued), 1, "one rescue file in the user's data folder")
        with open(rescued[0], "rb") as f:
            self.assertEqual(f.read(), b"earlier typed last\r\n")

        # The user makes the file writable again and presses "OK": the text goes where it belongs.
        subprocess.run(["chattr", "-i", panel.dat_path], capture_output=True)
        os.chmod(panel.dat_path, 0o644)
        self.assertEqual(len(dialog), 1)
        self.assertEqual(self.close_dialogs(panel), 1)
        self.assertEqual(panel.wait_exit(30), 0)
        self.assertEqual(panel.dat(), b"earlier typed last\r\n")

    def test_textKeptNowhere_panelStaysWithItsText_andEndsOnceItCanBeSaved(self):
        # Every place that could take the text: the user's data folder, the program's folder (the
        # state folder here), the runtime folder and the temporary folder. None takes a file.
        data = os.path.join(self.desktop.env["XDG_DATA_HOME"], "Norvik")
        os.makedirs(data, exist_ok=True)
        runtime = tempfile.mkdtemp(prefix="norvik-e2e-runtime-")
        tmp = tempfile.mkdtemp(prefix="norvik-e2e-tmp-")
        for folder in (runtime, tmp):
            self.addCleanup(shutil.rmtree, folder, True)
        for folder in (runtime, tmp, data):
            self.addCleanup(subprocess.run, ["chattr", "-i", folder], capture_output=True)
        places = (data, self.folder, runtime, tmp)
        earlier_rescues = {folder: self.rescues_in(folder) for folder in places}
        env = dict(self.desktop.env, XDG_RUNTIME_DIR=runtime, TMPDIR=tmp)
        self.write("Norvik.dat", "earlier\r\n")
        self.write_geometry(left_px=300, top_px=90)
        panel = self.panel(env=env)
        panel.type_text(" typed")
        wait_until("the autosave", lambda: b"typed" in panel.dat(), 20)
        shown_at = panel.outer()
        for folder in places:
            self.make_unwritable(folder)
        self.desktop.type_text(" last")
        panel.close_box()
        wait_until("the error dialog", self.dialogs, 60)
        self.shot("kept-nowhere")
        # Not a word of an empty rescue file: there is none.
        for folder in places:
            self.assertEqual(self.rescues_in(folder) - earlier_rescues[folder], set(), folder)
        self.assertEqual(self.close_dialogs(panel), 1)
        # The panel stays where it was, with its text, for the user to copy it out.
        self.assertTrue(panel.alive())
        self.assertEqual((self.desktop.window_info(panel.wid) or {}).get("map_state"), "IsViewable")
        self.assertEqual(panel.outer(), shown_at)
        self.assertEqual(panel.panel_text_via_clipboard(), b"earlier typed last")
        self.assertEqual(self.read_bytes("Norvik.dat"), b"earlier typed\r\n")

        # The user makes room in the program's folder and ends the panel again.
        subprocess.run(["chattr", "-i", self.folder], capture_output=True)
        os.chmod(self.folder, 0o755)
        panel.close_box()
        self.assertEqual(panel.wait_exit(60), 0)
        self.assertEqual(self.dialogs(), [])
        self.assertEqual(panel.dat(), b"earlier typed last\r\n")

    def test_configError_opensInFrontOfTheErrorDialogWithTheFocus(self):
        self.write_geometry(left_px=300, top_px=90)
        os.mkdir(self.path("Norvik.dat"))
        panel = self.end_with_unwritable("Norvik.dat")
        dialog = wait_until("the error dialog", self.dialogs, 10)[0]
        c = self.desktop.client_geometry(dialog)
        self.desktop.click(c.x + BARE_STRIP[0], c.y + BARE_STRIP[1], 3)
        wait_until("the pop-up menu", lambda: len(panel.popups()) > 1, 10)
        self.desktop.key("c")
        config = wait_until("the configuration dialog", self.config_dialogs, 10)[0]
        wait_until("the configuration dialog to have the focus", lambda: self.active_window() == config, 10)
        stacking = self.stacking()
        self.assertGreater(stacking.index(config), stacking.index(dialog), "config dialog below the error dialog")
        self.assertIn("_NET_WM_STATE_ABOVE", self.desktop.net_wm_state(config))
        shot = self.shot("config-in-front")

        # What the screen shows where both overlap is the configuration dialog: its "&Speichern"
        # button (4320,3600 twips, 1215 x 375) is drawn, not the error dialog below it.
        g = self.desktop.client_geometry(config)
        sx = g.x + (4320 + 1215 // 2) // TWIPS_PER_PIXEL
        sy = g.y + (3600 + 375 // 2) // TWIPS_PER_PIXEL
        self.assertIn(self.window_at(sx, sy), (config, self.desktop.parent(config)))
        self.assertTrue(os.path.exists(shot))

        # The keyboard reaches it: Alt+A is "&Abbrechen".
        self.desktop.key("alt+a")
        wait_until("the configuration dialog to close", lambda: not self.config_dialogs(), 10)
        self.close_dialogs(panel)
        self.assertEqual(panel.wait_exit(30), 0)

    def window_at(self, x, y):
        """The top-level client window under the point, as the X server stacks them."""
        self.desktop.xdotool("mousemove", x, y)
        out = self.desktop.run(["xdotool", "getmouselocation", "--shell"])
        m = re.search(r"WINDOW=(\d+)", out)
        return int(m.group(1)) if m else 0


if __name__ == "__main__":
    main()
