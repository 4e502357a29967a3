# SPDX-FileCopyrightText: 2026 The Norvik developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The panel on screens of other sizes, with stored sizes that do not fit, and the keyboard focus
it has once it has slid in."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from e2e_base import E2ETestCase, main  # noqa: E402
from panel import saved_geometry  # noqa: E402
from xevents import FrameRecorder  # noqa: E402


class FocusAtStartTest(E2ETestCase):
    def typed_reaches_panel(self, panel, text):
        # Typed at once, without a click: the panel must have the focus and the caret in its text.
        self.desktop.type_text(text)
        return panel.panel_text_via_clipboard().decode()

    def test_firstAndLaterRuns_typingGoesToTheText(self):
        for run, text in enumerate(("first", "later")):
            with self.subTest(run=run):
                panel = self.panel()
                self.assertEqual(self.typed_reaches_panel(panel, text), text)
                panel.close_box()
                self.assertEqual(panel.wait_exit(), 0)
                self.assertEqual(panel.dat(), text.encode() + b"\r\n")
                # The next run starts with this text: clear it by hand.
                os.remove(panel.dat_path)


class WideScreenTest(E2ETestCase):
    # 2560 px are 38400 twips: more than 16 bits can count.
    screen = (2560, 1440)

    def test_slideIn_endsAtStoredPlace_andThatPlaceIsSavedAgain(self):
        self.write_geometry(left_px=2000, top_px=300, width_px=369, height_px=340)
        panel = self.panel()
        self.assertEqual(panel.outer().astuple(), (2000, 300, 369, 340))
        self.shot("wide-screen")
        self.desktop.type_text("wide")
        self.assertEqual(panel.panel_text_via_clipboard(), b"wide")
        panel.close_box()
        self.assertEqual(panel.wait_exit(), 0)
        self.assertEqual(saved_geometry(panel.ini()), (2000, 300, 369, 340))

    def test_slideOut_leavesAtTheRightEdge(self):
        self.write_geometry(left_px=200, top_px=100, width_px=369, height_px=340)
        panel = self.panel()
        with FrameRecorder(self.desktop, "Vers.1.01", frame=self.desktop.parent(panel.wid)) as ending:
            panel.close_box()
            self.assertEqual(panel.wait_exit(), 0)
        steps = [g for g in ending.geometries() if g[2] > 1 and g[3] > 1]
        self.assertGreaterEqual(steps[-1][0], self.screen[0] - 60, "to the right edge: %r" % (steps[-1],))
        self.assertEqual(saved_geometry(panel.ini()), (200, 100, 369, 340))


class SlideStepTest(E2ETestCase):
    # 1366 px are 20490 twips: the slide-in's steps of 100 twips to the left and 30 down end a
    # little right of and above a place that is not on their grid.
    screen = (1366, 768)

    def test_placeOffTheSlidesGrid_isSavedAsStored_andDoesNotCreep(self):
        # 1500 and 1515 twips: the slide ends at 1590 (106 px) and 1500 (100 px).
        self.write_geometry(left_px=100, top_px=101, width_px=369, height_px=340)
        for run in range(2):
            with self.subTest(run=run):
                panel = self.panel()
                self.assertEqual(panel.outer().astuple(), (106, 100, 369, 340))
                panel.close_box()
                self.assertEqual(panel.wait_exit(), 0)
                self.assertEqual(saved_geometry(panel.ini()), (100, 101, 369, 340))


class SizeLargerThanScreenTest(E2ETestCase):
    def test_storedSizeLargerThanScreen_isFitted_andStoredSizeKept(self):
        # 36000 twips are 2400 px on an 800 px screen; 9e7 twips no screen has. The frame may
        # add its side borders to a window as wide as the screen.
        cases = [("height=36000\r\nwidth=5535\r\n", 3, lambda w, h, borders: w == 369 and 700 <= h <= 800),
                 ("height=5100\r\nwidth=9e7\r\n", 2,
                  lambda w, h, borders: 1200 <= w <= self.screen[0] + borders and h == 340)]
        for keys, axis, fits in cases:
            stored = dict(line.split("=") for line in keys.split("\r\n") if line)
            with self.subTest(keys=keys):
                self.write("Norvik.ini", "[WINDOWPOSITION]\r\ntop=1500\r\nleft=3000\r\n%sONFRONT=False\r\n" % keys)
                panel = self.panel()
                outer = panel.outer()
                left, right, _, _ = self.desktop.frame_extents(panel.wid)
                self.shot("fitted-%d" % axis)
                self.assertTrue(fits(outer.width, outer.height, left + right),
                                "fitted: %r (frame borders %d + %d px)" % (outer, left, right))
                self.assertGreaterEqual(outer.x, -left)
                self.assertGreaterEqual(outer.y, 0)
                panel.close_box()
                self.assertEqual(panel.wait_exit(), 0)
                # Fitted for this screen only: the size the user chose on a larger one is kept.
                saved = panel.ini()
                self.assertEqual({k: float(saved.get(k, "nan")) for k in stored},
                                 {k: float(v) for k, v in stored.items()})

                # The next start is as usable.
                again = self.panel()
                self.assertTrue(fits(again.outer().width, again.outer().height, left + right),
                                "again: %r" % (again.outer(),))
                again.close_box()
                self.assertEqual(again.wait_exit(), 0)

    def test_sizeWithinScreen_staysAsStored(self):
        self.write_geometry(left_px=900, top_px=400, width_px=600, height_px=380)
        panel = self.panel()
        self.assertEqual(panel.outer().astuple(), (900, 400, 600, 380))
        panel.close_box()
        self.assertEqual(panel.wait_exit(), 0)
        self.assertEqual(saved_geometry(panel.ini()), (900, 400, 600, 380))


if __name__ == "__main__":
    main()
