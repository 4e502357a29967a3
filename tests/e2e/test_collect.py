# SPDX-FileCopyrightText: 2026 The Norvik developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Collect mode on a real desktop: other programs copy, the panel collects, as the user sees it
in the panel and in Norvik.dat."""

import argparse
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from desktop import pixels, wait_until  # noqa: E402
from e2e_base import E2ETestCase, main  # noqa: E402

CLIPOWNER = None
# What the panel's status bar shows once an owner has not answered (its give-up time is 3 s).
GIVE_UP = 3.0


def collect_on_ini(geometry=True):
    lines = []
    if geometry:
        lines += ["[WINDOWPOSITION]", "top=900", "left=6300", "height=4950", "width=6300", "ONFRONT=False"]
    return "\r\n".join(lines + ["[OPTIONS]", "COLLECT=True"]) + "\r\n"


class CollectTest(E2ETestCase):
    def setUp(self):
        super().setUp()
        self.write("Norvik.ini", collect_on_ini())

    # -- helpers ---------------------------------------------------------------------------------

    def owner(self):
        """The test's copying program; commands go to it one a line."""
        p = self.desktop.spawn([CLIPOWNER], stdin=subprocess.PIPE, stdout=subprocess.PIPE, as_user=False,
                               stderr=subprocess.DEVNULL)
        self.addCleanup(self._stop_owner, p)
        self.assertEqual(p.stdout.readline().strip(), b"READY")
        return p

    def _stop_owner(self, p):
        if p.poll() is None:
            os.kill(p.pid, signal.SIGCONT)
        self.desktop.stop_process(p)

    def tell(self, owner, command, copies=1):
        owner.stdin.write((command + "\n").encode())
        owner.stdin.flush()
        for _ in range(copies):
            line = owner.stdout.readline()
            self.assertTrue(line.startswith(b"OWNED"), line)

    def xclip_copy(self, text):
        # xclip as a user's program runs it; the test waits only as long as a person's next copy.
        p = self.desktop.spawn(["xclip", "-selection", "clipboard", "-i", "-quiet"], stdin=subprocess.PIPE,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        p.stdin.write(text.encode())
        p.stdin.close()

    def end(self, panel):
        panel.close_box()
        self.assertEqual(panel.wait_exit(), 0)
        return panel.dat().decode()

    def panel_shows(self, panel, text):
        """Waits until "to Clipboard" hands out `text` (the panel's whole text)."""
        def shown():
            panel.click_menu("to Clipboard")
            return self.desktop.get_clipboard() == text.encode()
        wait_until("the panel to hold %r" % text[-80:], shown, 30, 0.5)

    def dat_holds(self, panel, lines):
        # A saved text ends with one line break more.
        expected = "".join(line + "\r\n" for line in lines) + "\r\n"
        held = lambda: panel.dat().decode(errors="replace") if os.path.exists(panel.dat_path) else None
        try:
            wait_until("Norvik.dat to hold the collected texts", lambda: held() == expected, 30, 0.2)
        except AssertionError:
            self.fail("Norvik.dat holds %r, not %r" % (held(), expected))

    @staticmethod
    def _state(pid):
        with open("/proc/%d/stat" % pid) as f:
            return f.read().split()[2]

    def status_bar_dark_columns(self, panel, shot):
        """The columns of the status bar's left part that hold text (dark pixels)."""
        c = panel.client()
        rows = pixels(shot, c.x, c.y + c.height - 14, min(c.width - 90, 300), 10)
        return {x for row in rows for x, p in enumerate(row) if p and sum(p) < 250}

    # -- tests -----------------------------------------------------------------------------------

    def test_twoHundredCopiesWithXclip_atHumanPace_allInOrderOnce(self):
        panel = self.panel()
        texts = ["xclip text %03d äö" % i for i in range(200)]
        for text in texts:
            self.xclip_copy(text)
            time.sleep(0.25)
        self.dat_holds(panel, texts)
        self.shot("two-hundred")
        self.assertEqual(self.end(panel), "".join(t + "\r\n" for t in texts) + "\r\n")

    def test_twoHundredCopiesInBursts_twentyASecond_allInOrderOnce(self):
        panel = self.panel()
        owner = self.owner()
        for burst in range(10):
            self.tell(owner, "burst 20 50 burst%d" % burst, 20)
            time.sleep(1)
        texts = ["burst%d-%d" % (b, i) for b in range(10) for i in range(1, 21)]
        self.dat_holds(panel, texts)
        self.panel_shows(panel, "\n".join(texts) + "\n")
        self.assertEqual(self.end(panel), "".join(t + "\r\n" for t in texts) + "\r\n")

    def test_secretCopy_isNowhere(self):
        panel = self.panel()
        owner = self.owner()
        for command in ("copy before", "secret Pa55-w0rd-never-kept", "copy after"):
            self.tell(owner, command)
            time.sleep(0.3)
        self.dat_holds(panel, ["before", "after"])
        self.end(panel)
        for root in (self.folder, self.desktop.env["HOME"], self.desktop.env["XDG_RUNTIME_DIR"]):
            for folder, _, files in os.walk(root):
                for name in files:
                    path = os.path.join(folder, name)
                    if os.path.isfile(path) and not os.path.islink(path) and name != "norvik":
                        with open(path, "rb") as f:
                            self.assertNotIn(b"Pa55-w0rd", f.read(), path)

    def test_ownCopyImageAndBlank_addNothing(self):
        panel = self.panel()
        owner = self.owner()
        self.tell(owner, "copy first")
        self.dat_holds(panel, ["first"])
        panel.click_menu("to Clipboard")
        self.tell(owner, "image")
        self.tell(owner, "copy    ")
        self.tell(owner, "copy second")
        self.dat_holds(panel, ["first", "second"])
        # The own copy, taken back by its owner: still the panel's text, and again not collected.
        self.panel_shows(panel, "first\nsecond\n")
        time.sleep(1)
        self.assertEqual(self.end(panel), "first\r\nsecond\r\n\r\n")

    def test_numberOfferedAsText_addsNothing(self):
        # An owner that offers text but answers with an INTEGER: its bytes (NULs among them) are
        # no text. Collect mode adds nothing; "from Clipboard" adds the line break alone, as for a
        # clipboard without text.
        panel = self.panel()
        owner = self.owner()
        self.tell(owner, "copy first")
        self.dat_holds(panel, ["first"])
        self.tell(owner, "integer 7")
        time.sleep(1)
        panel.click_menu("from Clipboard")
        self.dat_holds(panel, ["first", ""])
        self.tell(owner, "copy second")
        self.dat_holds(panel, ["first", "", "second"])
        self.assertEqual(self.end(panel), "first\r\n\r\nsecond\r\n\r\n")

    def test_sameTextAnnouncedAnew_collectedOnce_untilSomethingElseIsCopied(self):
        panel = self.panel()
        owner = self.owner()
        for command in ("copy again", "copy again", "copy other", "copy again"):
            self.tell(owner, command)
            time.sleep(0.3)
        self.dat_holds(panel, ["again", "other", "again"])

    def test_repeatedTextsInQuickSuccession_eachChangeCollectedInOrder(self):
        # Each round announces a text again before and after another: only the changes count.
        # Five copies a second: quick, yet slow enough for a loaded machine to read them all.
        panel = self.panel()
        owner = self.owner()
        for i in range(25):
            self.tell(owner, "each 200 same same other%d same" % i, 4)
        self.tell(owner, "each 200 " + " ".join(["a", "b"] * 10), 20)
        expected = ["same"] + [line for i in range(25) for line in ("other%d" % i, "same")] + ["a", "b"] * 10
        self.dat_holds(panel, expected)

    def test_clipboardManagerBeside_noDoubles(self):
        # xclipboard takes the clipboard over after every copy, and keeps a text whose program
        # has ended.
        manager = self.desktop.spawn(["xclipboard"], log_name="xclipboard.log", group=True)
        self.addCleanup(self.desktop.stop_process, manager)
        wait_until("xclipboard's window", lambda: self.desktop.windows_by_name("^xclipboard$"), 15)
        panel = self.panel()
        texts = ["managed %d" % i for i in range(20)]
        for text in texts:
            self.xclip_copy(text)
            time.sleep(0.4)
        # The program that copied last ends: the manager serves its text on.
        for p in [p for p in self.desktop.procs if p.args[0] == "xclip"]:
            self.desktop.stop_process(p)
        time.sleep(1)
        self.assertEqual(self.desktop.get_clipboard(), texts[-1].encode())
        self.dat_holds(panel, texts)
        self.assertEqual(self.end(panel), "".join(t + "\r\n" for t in texts) + "\r\n")

    def test_ownerThatNeverAnswers_panelKeepsGoing_andSaysSo(self):
        self.write("Norvik.dat", b"kept\r\n")
        panel = self.panel()
        owner = self.owner()
        c = panel.client()
        text_area = (c.x + 5, c.y + 60, 120, 20)
        before = pixels(self.shot("before"), *text_area)
        started = time.monotonic()
        self.tell(owner, "hang frozen text")
        wait_until("the owner to stop", lambda: self._state(owner.pid) == "T", 5)
        panel.type_text("typed while stuck")
        typed = self.shot("typed-while-stuck")
        self.assertLess(time.monotonic() - started, GIVE_UP, "the check came too late to tell")
        self.assertNotEqual(pixels(typed, *text_area), before, "the typed text is not drawn")
        # "from Clipboard" asks the same owner, and does not wait for it either.
        panel.click_menu("from Clipboard")
        time.sleep(GIVE_UP + 1.5)
        note = self.shot("status-note")
        # The note is far longer than the key codes the typing showed.
        self.assertTrue(max(self.status_bar_dark_columns(panel, note), default=0) > 150,
                        "no note in the status bar")
        self.assertEqual(self.end(panel), "kepttyped while stuck\r\n")

    def test_endlessTransfer_stoppedAtTheLimit_panelGoesOn(self):
        panel = self.panel()
        # A limit of the address space, as a user sets one: the transfer has to stop within it.
        subprocess.run(["prlimit", "--pid", str(panel.proc.pid), "--as=%d" % (4 * 1024 ** 3)], check=True)
        owner = self.owner()
        self.tell(owner, "endless")

        def noted():
            self.assertTrue(panel.alive(), "norvik ended (log %s)" % panel.log_name)
            shot = self.shot("endless")
            return max(self.status_bar_dark_columns(panel, shot), default=0) > 150
        wait_until("the note that the copied text is too large", noted, 60, 0.5)
        peak = self._peak_bytes(panel.proc.pid)
        self.assertLess(peak, 3 * 1024 ** 3, "the transfer took %d bytes at its peak" % peak)
        self.tell(owner, "copy after the endless one")
        self.dat_holds(panel, ["after the endless one"])
        self.assertEqual(self.end(panel), "after the endless one\r\n\r\n")

    def test_tricklingOwner_givenUpByItsDeadline_laterCopiesCollected(self):
        panel = self.panel()
        trickler = self.owner()
        # One byte every 300 ms: a minute for the whole text.
        self.tell(trickler, "trickle " + "slow text " * 20)
        time.sleep(1)
        owner = self.owner()
        texts = ["later %d" % i for i in range(5)]
        for text in texts:
            self.tell(owner, "copy " + text)
            time.sleep(0.5)
        self.dat_holds(panel, texts)
        self.assertEqual(self.end(panel), "".join(t + "\r\n" for t in texts) + "\r\n")

    def test_fromClipboard_withTricklingOwner_saysSoByTheDeadline(self):
        self.write("Norvik.ini", "[OPTIONS]\r\nCOLLECT=False\r\n")
        self.write("Norvik.dat", b"kept\r\n")
        panel = self.panel()
        trickler = self.owner()
        self.tell(trickler, "trickle " + "slow text " * 20)
        panel.click_menu("from Clipboard")
        started = time.monotonic()

        def noted():
            return max(self.status_bar_dark_columns(panel, self.shot("trickle-note")), default=0) > 150
        wait_until("the note that the clipboard could not be read", noted, GIVE_UP + 5, 0.2)
        self.assertGreater(time.monotonic() - started, GIVE_UP - 0.5)
        self.assertEqual(self.end(panel), "kept\r\n")

    def open_text_box_menu(self, panel):
        """Right click into the text box; the seconds until its menu is shown."""
        x, y = panel.text_point()
        started = time.monotonic()
        self.desktop.click(x, y, 3)
        wait_until("the text box's menu", panel.popups, 20, 0.02)
        return time.monotonic() - started

    def test_textBoxMenu_withOwnerThatNeverAnswers_showsAtOnce(self):
        panel = self.panel()
        owner = self.owner()
        self.tell(owner, "hang frozen text")
        wait_until("the owner to stop", lambda: self._state(owner.pid) == "T", 5)
        took = self.open_text_box_menu(panel)
        self.shot("menu")
        self.desktop.key("Escape")
        wait_until("the menu to close", lambda: not panel.popups(), 10)
        self.assertLess(took, 1.5, "the menu waited for the clipboard's owner")
        panel.type_text("typed")
        self.assertEqual(self.end(panel), "typed\r\n")

    def test_textBoxMenu_withSecretOnTheClipboard_neverFetchesIt(self):
        panel = self.panel()
        owner = self.owner()
        self.tell(owner, "secret Pa55-w0rd-never-fetched")
        # Collect mode has judged the copy by its mark by then.
        time.sleep(1)
        self.open_text_box_menu(panel)
        self.shot("menu")
        self.desktop.key("Escape")
        wait_until("the menu to close", lambda: not panel.popups(), 10)
        owner.stdin.write(b"asked\n")
        owner.stdin.flush()
        self.assertEqual(owner.stdout.readline().strip(), b"ASKED 0")

    @staticmethod
    def _peak_bytes(pid):
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) * 1024
        return 0

    def test_toggle_keptOverRestart_andOffCollectsNothing(self):
        self.write_geometry(left_px=420, top_px=60, width_px=420, height_px=330, onfront=False)
        ini_before = self.read_bytes("Norvik.ini")
        panel = self.panel()
        owner = self.owner()
        self.tell(owner, "copy while off")
        time.sleep(1)
        panel.focus_text()
        self.desktop.key("ctrl+shift+l")
        wait_until("the toggle to be kept", lambda: b"COLLECT=True" in self.read_bytes("Norvik.ini"), 10)
        self.tell(owner, "copy while on")
        self.dat_holds(panel, ["while on"])
        self.end(panel)
        ini = self.read_bytes("Norvik.ini")
        self.assertTrue(ini.startswith(b"[WINDOWPOSITION]\r\n"), ini)
        self.assertIn(b"\r\n[OPTIONS]\r\nCOLLECT=True\r\n", ini)
        # The window's section keeps its form: the same keys in the same order.
        self.assertEqual([line.split(b"=")[0] for line in ini.split(b"[OPTIONS]")[0].splitlines()],
                         [line.split(b"=")[0] for line in ini_before.splitlines()])

        panel = self.panel()
        self.tell(owner, "copy after restart")
        self.dat_holds(panel, ["while on", "after restart"])
        panel.focus_text()
        self.desktop.key("ctrl+shift+l")
        wait_until("the toggle to be kept", lambda: b"COLLECT=False" in self.read_bytes("Norvik.ini"), 10)
        self.tell(owner, "copy off again")
        time.sleep(1.5)
        self.assertEqual(self.end(panel), "while on\r\nafter restart\r\n\r\n")


if __name__ == "__main__":
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--clipowner", required=True)
    known, rest = parser.parse_known_args()
    CLIPOWNER = known.clipowner
    sys.argv = [sys.argv[0]] + rest
    main()
