# SPDX-FileCopyrightText: 2026 The Norvik developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The slide-in and slide-out as the window manager sees them, step by step (X server events)."""

import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from desktop import wait_until  # noqa: E402
from e2e_base import E2ETestCase, main  # noqa: E402
from xevents import FrameRecorder  # noqa: E402

SCREEN_WIDTH = 1280
# The stored place and size (3000, 1500, 5535 x 4395 twips).
LEFT, TOP, WIDTH, HEIGHT = 200, 100, 369, 293


def shown(geometries):
    """The steps of the shown window (not the 1 x 1 start, not the unframing at the end)."""
    return [g for g in geometries if g[2] > 1 and g[3] > 1]


def phases(steps, borders):
    """Splits the slide-in into: sliding left along the top, lowering, unrolling. Until the window
    manager has framed the window, the program places it with a frame of its own guess: steps may
    be off by the frame's borders."""
    strip = min(g[3] for g in steps)
    at_left = next(k for k, g in enumerate(steps) if g[0] <= LEFT + borders)
    unrolling = next(k for k, g in enumerate(steps) if k > at_left and g[3] > strip + borders)
    return steps[:at_left + 1], steps[at_left:unrolling], steps[unrolling - 1:]


def ordered(values, descending=False, slack=0):
    pairs = zip(values, values[1:])
    return all((b <= a + slack) if descending else (b >= a - slack) for a, b in pairs)


class SlideTest(E2ETestCase):
    def run_panel(self):
        self.write_geometry(left_px=LEFT, top_px=TOP, width_px=WIDTH, height_px=HEIGHT)
        with FrameRecorder(self.desktop, "Vers.1.01") as shown_steps:
            panel = self.panel()
        # The frame as the window manager draws it: its side borders, and its title and borders
        # down the window.
        left, right, top, bottom = self.desktop.frame_extents(panel.wid)
        self.borders, self.title_and_borders = left + right, top + bottom
        with FrameRecorder(self.desktop, "Vers.1.01", frame=self.desktop.parent(panel.wid),
                           client=panel.wid) as ending:
            panel.close_box()
            self.assertEqual(panel.wait_exit(), 0)
        self.ending_events = ending.events
        with open(os.path.join(self.artifacts, "%s-steps.txt" % self._testMethodName), "w") as f:
            f.write("slide-in\n%s\nslide-out\n%s\n" % ("\n".join(map(repr, shown_steps.events)),
                                                         "\n".join(map(repr, ending.events))))
        return shown_steps.geometries(), ending.geometries()

    def test_slideIn_comesFromRightEdgeAsStrip_andEndsAtStoredGeometry(self):
        steps, _ = self.run_panel()
        steps = shown(steps)
        first = steps[0]
        self.assertGreaterEqual(first[0], SCREEN_WIDTH - 60, "starts at the right edge: %r" % (first,))
        self.assertLessEqual(first[1], 0, "at the top edge: %r" % (first,))
        self.assertLess(first[3], 40, "starts as a strip: %r" % (first,))
        self.assertEqual(steps[-1], (LEFT, TOP, WIDTH, HEIGHT))
        left, down, _ = phases(steps, self.borders)
        self.assertGreater(len(left), 100, "slides in small steps")
        self.assertTrue(ordered([g[0] for g in left], descending=True, slack=self.borders), "slides left only")
        self.assertTrue(all(g[1] <= 0 for g in left), "along the top")
        self.assertTrue(ordered([g[1] for g in down]), "then lowers only")
        self.assertTrue(all(abs(g[2] - WIDTH) <= self.borders for g in steps), "the width never changes")

    def test_slideIn_unrollsWithoutFallingBack(self):
        steps, _ = self.run_panel()
        _, _, unroll = phases(shown(steps), self.borders)
        heights = [g[3] for g in unroll]
        self.assertGreater(len(heights), 50)
        # Only the frame's correction, once the window manager has framed the window, may lower it.
        drops = [a - b for a, b in zip(heights, heights[1:]) if b < a]
        self.assertTrue(len(drops) <= 1 and all(d <= self.title_and_borders for d in drops),
                        "the height only grows while unrolling: %r (frame: %d px title and borders)"
                        % (heights, self.title_and_borders))

    def test_slideOut_rollsUp_raises_andLeavesToTheRight(self):
        _, steps = self.run_panel()
        steps = shown(steps)
        heights = [g[3] for g in steps]
        bottom = heights.index(min(heights))
        self.assertTrue(ordered(heights[:bottom + 1], descending=True), "rolls up only")
        rest = steps[bottom:]
        ys = [g[1] for g in rest]
        self.assertTrue(ordered(ys, descending=True), "then rises only")
        xs = [g[0] for g in rest[ys.index(0):]]
        self.assertTrue(ordered(xs), "then slides right only")
        self.assertGreaterEqual(xs[-1], SCREEN_WIDTH - 60, "to the right edge: %r" % (steps[-1],))

    def test_slideOut_everyStepShownBeforeTheWindowGoes(self):
        # The steps go out faster than the window manager carries them out; a window withdrawn
        # before it has would leave an empty frame to roll up and slide away.
        self.run_panel()
        # A frame of a single pixel is the window manager unframing the window, not a step.
        kinds = ["unframing" if e[1] == "configure" and (e[4] <= 1 or e[5] <= 1) else e[1]
                 for e in self.ending_events]
        self.assertIn("withdraw", kinds)
        gone = kinds.index("withdraw")
        self.assertGreater(kinds[:gone].count("configure"), 50, "the slide-out: %r" % self.ending_events)
        self.assertNotIn("configure", kinds[gone:], "steps after the window went: %r" % self.ending_events)

    def test_slideIn_windowManagerAnswersLate_endsAtStoredPlaceDrawnWhole(self):
        # A window manager under load answers the steps seconds after they were asked; meanwhile
        # the X server still shows an early step. The panel must not take that step for the
        # window manager's last word, and must be drawn whole where it comes to rest.
        self.write_geometry(left_px=LEFT, top_px=TOP, width_px=WIDTH, height_px=HEIGHT)
        d = self.desktop
        panel = self.panel(start=False)
        panel.start(wait=False)
        panel.find_window()
        wait_until("the panel on the screen",
                   lambda: (d.window_info(panel.wid) or {}).get("map_state") == "IsViewable")
        os.kill(d.wm_pid, signal.SIGSTOP)
        try:
            time.sleep(2.5)
        finally:
            os.kill(d.wm_pid, signal.SIGCONT)
        panel.wait_shown()
        self.assertEqual(panel.outer().astuple(), (LEFT, TOP, WIDTH, HEIGHT))
        self.assertDrawnWhole(panel, "after the late answers")
        panel.close_box()
        self.assertEqual(panel.wait_exit(), 0)

    def test_slideIn_thenMinimizedAndRestored_drawnWhole(self):
        # The window shows what the steps drew; once it is hidden and shown again, the program
        # has to draw all of it from its own copy.
        self.write_geometry(left_px=LEFT, top_px=TOP, width_px=WIDTH, height_px=HEIGHT)
        panel = self.panel()
        self.assertDrawnWhole(panel, "after the slide-in")
        self.desktop.xdotool("windowminimize", "--sync", panel.wid)
        self.desktop.activate(panel.wid)
        wait_until("the panel back on the screen",
                   lambda: (self.desktop.window_info(panel.wid) or {}).get("map_state") == "IsViewable")
        self.assertDrawnWhole(panel, "minimized and restored")
        panel.close_box()
        self.assertEqual(panel.wait_exit(), 0)

    def assertDrawnWhole(self, panel, when):
        # What the user sees a moment later.
        gaps = panel.text_box_gaps()
        deadline = time.monotonic() + 3
        while gaps and time.monotonic() < deadline:
            time.sleep(0.25)
            gaps = panel.text_box_gaps()
        if gaps:
            panel.screenshot("%s-gaps.png" % self._testMethodName)
        self.assertEqual(gaps, [], "%s, the text box is not drawn over the whole window" % when)


if __name__ == "__main__":
    main()
