"""The slide-in and slide-out as the window manager sees them, step by step (X server events)."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from e2e_base import E2ETestCase, main  # noqa: E402
from xevents import FrameRecorder  # noqa: E402

SCREEN_WIDTH = 1280
# The stored place and size (3000, 1500, 5535 x 4395 twips).
LEFT, TOP, WIDTH, HEIGHT = 200, 100, 369, 293


def framed(geometries):
    """The steps once the window manager has framed the window at its real width (the very
    first geometries carry a guessed frame, and the last one is the unframing)."""
    steps = [g for g in geometries if g[2] > 1 and g[3] > 1]
    start = next(k for k, g in enumerate(steps) if g[2] == WIDTH)
    return steps[start:]


def phases(steps):
    """Splits the slide-in into: sliding left along the top, lowering, unrolling."""
    at_left = next(k for k, g in enumerate(steps) if g[0] == LEFT)
    at_top = next(k for k, g in enumerate(steps) if g[1] == TOP)
    return steps[:at_left + 1], steps[at_left:at_top + 1], steps[at_top:]


class SlideTest(E2ETestCase):
    def run_panel(self):
        self.write_geometry(left_px=LEFT, top_px=TOP, width_px=WIDTH, height_px=HEIGHT)
        with FrameRecorder(self.desktop, "Vers.1.01") as shown:
            panel = self.panel()
        with FrameRecorder(self.desktop, "Vers.1.01", frame=self.desktop.parent(panel.wid)) as ending:
            panel.close_box()
            self.assertEqual(panel.wait_exit(), 0)
        with open(os.path.join(self.artifacts, "%s-steps.txt" % self._testMethodName), "w") as f:
            f.write("slide-in\n%s\nslide-out\n%s\n" % ("\n".join(map(repr, shown.events)),
                                                         "\n".join(map(repr, ending.events))))
        return shown.geometries(), ending.geometries()

    def test_slideIn_comesFromRightEdgeAsStrip_andEndsAtStoredGeometry(self):
        steps, _ = self.run_panel()
        first = next(g for g in steps if g[2] > 1)
        self.assertGreaterEqual(first[0], SCREEN_WIDTH - 60, "starts at the right edge: %r" % (first,))
        self.assertLessEqual(first[1], 0, "at the top edge: %r" % (first,))
        self.assertLess(first[3], 40, "starts as a strip: %r" % (first,))
        shown = [g for g in steps if g[2] > 1 and g[3] > 1]
        self.assertGreater(next(k for k, g in enumerate(shown) if g[0] == LEFT), 100, "slides in small steps")
        steps = framed(steps)
        self.assertEqual(steps[-1], (LEFT, TOP, WIDTH, HEIGHT))
        left, down, _ = phases(steps)
        xs = [g[0] for g in left]
        self.assertEqual(xs, sorted(xs, reverse=True), "slides left only")
        self.assertTrue(all(g[1] <= 0 for g in left), "along the top")
        ys = [g[1] for g in down]
        self.assertEqual(ys, sorted(ys), "lowers only")
        self.assertTrue(all(g[3] <= HEIGHT for g in steps), "never taller than stored")
        # Until the window manager has framed the window, its frame is a guess of a few pixels.
        self.assertTrue(all(abs(g[2] - WIDTH) <= 2 for g in steps), "the width never changes")

    def test_slideIn_unrollsWithoutFallingBack(self):
        steps, _ = self.run_panel()
        _, _, unroll = phases(framed(steps))
        heights = [g[3] for g in unroll]
        self.assertGreater(len(heights), 50)
        self.assertEqual(heights, sorted(heights), "the height only grows while unrolling")

    def test_slideOut_rollsUp_raises_andLeavesToTheRight(self):
        _, steps = self.run_panel()
        steps = framed(steps)
        heights = [g[3] for g in steps]
        bottom = heights.index(min(heights))
        self.assertEqual(heights[:bottom + 1], sorted(heights[:bottom + 1], reverse=True), "rolls up only")
        rest = steps[bottom:]
        ys = [g[1] for g in rest]
        self.assertEqual(ys, sorted(ys, reverse=True), "then rises only")
        top_reached = ys.index(0)
        xs = [g[0] for g in rest[top_reached:]]
        self.assertEqual(xs, sorted(xs), "then slides right only")
        self.assertGreaterEqual(xs[-1], SCREEN_WIDTH - 60, "to the right edge: %r" % (steps[-1],))


if __name__ == "__main__":
    main()
