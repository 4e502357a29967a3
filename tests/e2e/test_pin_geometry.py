# SPDX-FileCopyrightText: 2026 The Norvik developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The pin, the remembered geometry and the end of a session, on a real window manager."""

import os
import signal
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from desktop import wait_until  # noqa: E402
import e2e_base  # noqa: E402
from e2e_base import E2ETestCase, main  # noqa: E402
from panel import TWIPS_PER_PIXEL  # noqa: E402

ABOVE = "_NET_WM_STATE_ABOVE"


class PinTest(E2ETestCase):
    def setUp(self):
        super().setUp()
        self.write_geometry(left_px=300, top_px=90, width_px=420, height_px=330)

    def above(self, panel):
        return ABOVE in self.desktop.net_wm_state(panel.wid)

    def end(self, panel):
        panel.close_box()
        self.assertEqual(panel.wait_exit(), 0)

    def test_pin_setsAndClearsAboveState_andStateSurvivesRestart(self):
        panel = self.panel()
        self.assertFalse(self.above(panel))
        panel.click_pin()
        wait_until("the window manager's above state", lambda: self.above(panel), 10)
        self.shot("pinned")
        self.end(panel)
        self.assertEqual(panel.ini().get("onfront"), "True")

        panel = self.panel()
        wait_until("the restored pin to set the above state", lambda: self.above(panel), 10)
        panel.click_pin()
        wait_until("the above state to be cleared", lambda: not self.above(panel), 10)
        self.shot("unpinned")
        self.end(panel)
        self.assertEqual(panel.ini().get("onfront"), "False")

        panel = self.panel()
        self.assertFalse(self.above(panel))

    def test_pinnedPanel_staysOverAnActivatedWindow(self):
        panel = self.panel()
        panel.click_pin()
        wait_until("the above state", lambda: self.above(panel), 10)
        other = self.desktop.spawn([e2e_base.ARGS.dropper, self.path("none.txt")], log_name="dropper.log")
        try:
            wid = wait_until("another window",
                             lambda: (self.desktop.windows_by_name("norvik-e2e-dropper") or [None])[0], 20)
            c = panel.client()
            self.desktop.xdotool("windowmove", "--sync", wid, c.x + 20, c.y + 60)
            self.desktop.activate(wid)
            self.shot("pinned-over-other")
            self.assertLess(self.stacking_index(wid), self.stacking_index(panel.wid),
                            "the pinned panel is stacked below an activated window")
            # Unpinned, the activated window goes over it.
            panel.click_pin()
            wait_until("the above state to be cleared", lambda: not self.above(panel), 10)
            self.desktop.activate(wid)
            wait_until("the other window over the unpinned panel",
                       lambda: self.stacking_index(wid) > self.stacking_index(panel.wid), 10)
        finally:
            self.desktop.stop_process(other)


    def stacking_index(self, wid):
        stacking = self.desktop.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"])
        return [int(v, 16) for v in stacking.split("#", 1)[1].replace(",", " ").split()].index(wid)


class GeometryTest(E2ETestCase):
    def test_geometry_survivesFiveRestarts(self):
        # Top on a multiple of 30 twips, so only the left moves by the slide-in's rounding.
        self.write_geometry(left_px=333, top_px=122, width_px=450, height_px=320)
        first = {k: int(v) for k, v in self.read_ini_numbers().items()}
        on_screen, stored = [], []
        for run in range(5):
            panel = self.panel()
            on_screen.append(panel.outer())
            panel.close_box()
            self.assertEqual(panel.wait_exit(), 0, "run %d" % (run + 1))
            stored.append({k: int(v) for k, v in self.read_ini_numbers().items()})
        self.shot("after-five-runs")
        msg = "on screen %r, stored %r" % (on_screen, stored)
        with open(os.path.join(self.artifacts, "geometry-over-five-runs.txt"), "w") as f:
            f.write("given %r\n%s\n" % (first, msg))
        for g, s in zip(on_screen, stored):
            # The stored outer geometry is the one the window manager shows.
            self.assertLessEqual(abs(g.x * TWIPS_PER_PIXEL - s["left"]), TWIPS_PER_PIXEL, msg)
            self.assertLessEqual(abs(g.y * TWIPS_PER_PIXEL - s["top"]), TWIPS_PER_PIXEL, msg)
            self.assertEqual(g.width * TWIPS_PER_PIXEL, s["width"], msg)
            self.assertEqual(g.height * TWIPS_PER_PIXEL, s["height"], msg)
            # No growth by the frame, no creep: only the slide-in's rounding.
            self.assertEqual(s["width"], first["width"], msg)
            self.assertEqual(s["height"], first["height"], msg)
            self.assertTrue(0 <= s["left"] - first["left"] <= 99 + TWIPS_PER_PIXEL, msg)
            self.assertTrue(0 <= first["top"] - s["top"] <= 29 + TWIPS_PER_PIXEL, msg)
        for g in on_screen[1:]:
            self.assertEqual(g, on_screen[1], msg)

    def test_geometry_fromFirstRunWithoutSettings_staysOverRestarts(self):
        on_screen, stored = [], []
        for run in range(4):
            panel = self.panel()
            on_screen.append(panel.outer())
            panel.close_box()
            self.assertEqual(panel.wait_exit(), 0, "run %d" % (run + 1))
            stored.append({k: int(v) for k, v in self.read_ini_numbers().items()})
        msg = "on screen %r, stored %r" % (on_screen, stored)
        for s in stored[1:]:
            self.assertEqual((s["width"], s["height"]), (stored[0]["width"], stored[0]["height"]), msg)
            self.assertTrue(0 <= s["left"] - stored[0]["left"] <= 99 + TWIPS_PER_PIXEL, msg)
            self.assertTrue(0 <= stored[0]["top"] - s["top"] <= 29 + TWIPS_PER_PIXEL, msg)
        for g in on_screen[2:]:
            self.assertEqual(g, on_screen[1], msg)

    def read_ini_numbers(self):
        from panel import read_ini
        values = read_ini(self.path("Norvik.ini"))
        return {k: float(values[k]) for k in ("left", "top", "width", "height")}

    def test_windowOffEveryScreen_isBroughtBack(self):
        self.write_geometry(left_px=5000, top_px=3000, width_px=400, height_px=300)
        panel = self.panel()
        g = panel.outer()
        self.assertTrue(g.x < 1280 and g.y < 800 and g.x + g.width > 0 and g.y + g.height > 0, g)

    def test_sizeThatShowsNothing_isTakenAsMissing(self):
        # A size of 0 would make a window of one pixel, stored again at its end.
        self.write("Norvik.ini", "[WINDOWPOSITION]\r\ntop=1350\r\nleft=4500\r\nheight=0\r\nwidth=0\r\n")
        panel = self.panel()
        g = panel.outer()
        self.assertTrue(g.width > 100 and g.height > 100, g)
        self.assertEqual((g.x, g.y), (300, 90))
        panel.close_box()
        self.assertEqual(panel.wait_exit(), 0)
        stored = self.read_ini_numbers()
        self.assertEqual((stored["width"], stored["height"]),
                         (g.width * TWIPS_PER_PIXEL, g.height * TWIPS_PER_PIXEL), stored)

    def test_windowPartlyOnScreen_staysWhereStored(self):
        self.write_geometry(left_px=1100, top_px=300, width_px=400, height_px=300)
        panel = self.panel()
        g = panel.outer()
        self.assertEqual((g.x, g.y, g.width, g.height), (1100, 300, 400, 300))


class SessionEndTest(E2ETestCase):
    def test_signals_saveTheText(self):
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal=sig.name):
                self.write_geometry(left_px=300, top_px=90, width_px=420, height_px=330)
                if os.path.exists(self.path("Norvik.dat")):
                    os.remove(self.path("Norvik.dat"))
                panel = self.panel()
                panel.type_text("saved on " + sig.name)
                wait_until("the typed text",
                           lambda: panel.panel_text_via_clipboard() == ("saved on " + sig.name).encode())
                panel.signal(sig)
                panel.wait_exit()
                self.assertEqual(panel.dat(), ("saved on %s\r\n" % sig.name).encode())
                self.assertRegex(panel.ini().get("width", ""), r"^\d+$")

    @staticmethod
    def _signals_held(pid):
        """The signals a process blocks (its main thread), as /proc shows them."""
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("SigBlk:"):
                    return int(line.split()[1], 16)
        return 0

    def test_sigtermWhileStarting_endsAsTheCloseBoxWould(self):
        # A session that ends, or a user who changes their mind, right as the panel starts.
        self.write_geometry(left_px=300, top_px=90, width_px=420, height_px=330)
        self.write("Norvik.dat", b"kept\r\n")
        panel = self.panel(start=False)
        panel.start(wait=False)
        term = 1 << (signal.SIGTERM - 1)
        # From the program's first own step on, a SIGTERM waits for the panel to take it.
        wait_until("SIGTERM to be held from the program's first step",
                   lambda: panel.alive() and self._signals_held(panel.proc.pid) & term, 10, 0.001)
        panel.signal(signal.SIGTERM)
        self.assertEqual(panel.wait_exit(), 0)
        self.assertEqual(panel.dat(), b"kept\r\n")
        self.assertRegex(panel.ini().get("width", ""), r"^\d+$")


if __name__ == "__main__":
    main()
