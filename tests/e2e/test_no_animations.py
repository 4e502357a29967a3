# SPDX-FileCopyrightText: 2026 The Norvik developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""A desktop that asks for no animations: the panel appears at its place and leaves at once.

The desktop says so through its X settings daemon (xsettingsd here, as GNOME's and Plasma's own
daemons export the same setting) or through KDE's kdeglobals. The window's geometries are read
from the X server's events, as the slides' test reads them."""

import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from desktop import wait_until  # noqa: E402
from e2e_base import E2ETestCase, main  # noqa: E402
from xevents import FrameRecorder  # noqa: E402

SCREEN_WIDTH = 1280
LEFT, TOP, WIDTH, HEIGHT = 200, 100, 369, 293
SELECTION = "_XSETTINGS_S0"


def shown(geometries):
    """The geometries of the shown window (not the 1 x 1 start, not the unframing at the end)."""
    return [g for g in geometries if g[2] > 1 and g[3] > 1]


def near(g, place, extents):
    """Placed before the window manager has framed it, the window may be off by the frame (its
    borders and title, as _NET_FRAME_EXTENTS gives them) until the program corrects it."""
    left, right, top, bottom = extents
    across, down = left + right, top + bottom
    return all(abs(a - b) <= slack for a, b, slack in zip(g, place, (across, down, across, down)))


class NoAnimationsTest(E2ETestCase):
    def setUp(self):
        super().setUp()
        self.config = tempfile.mkdtemp(prefix="norvik-e2e-config-")
        self.addCleanup(shutil.rmtree, self.config, ignore_errors=True)
        # The machine's own configuration folders stay out of the test.
        system = os.path.join(self.config, "system")
        os.makedirs(system)
        self.env = dict(self.desktop.env, XDG_CONFIG_HOME=os.path.join(self.config, "user"),
                        XDG_CONFIG_DIRS=system)

    def xsettings_say(self, enable_animations):
        path = os.path.join(self.config, "xsettingsd.conf")
        with open(path, "w") as f:
            f.write('Net/ThemeName "Adwaita"\nGtk/EnableAnimations %d\nNet/DoubleClickTime 400\n'
                    % enable_animations)
        d = self.desktop
        p = d.spawn(["xsettingsd", "-c", path], log_name="%s-xsettingsd.log" % self._testMethodName)

        def stop():
            d.stop_process(p)
            wait_until("the settings daemon to let go of its selection", lambda: not d.selection_owner(SELECTION))
        self.addCleanup(stop)

        def owned():
            if p.poll() is not None:
                raise AssertionError("xsettingsd ended with code %s" % p.returncode)
            return d.selection_owner(SELECTION)
        wait_until("xsettingsd to own " + SELECTION, owned)

    def kdeglobals_say(self, factor):
        folder = self.env["XDG_CONFIG_HOME"]
        os.makedirs(folder)
        with open(os.path.join(folder, "kdeglobals"), "w") as f:
            f.write("[General]\nColorScheme=BreezeLight\n\n[KDE]\nAnimationDurationFactor=%s\n"
                    "SingleClick=false\n" % factor)

    def run_panel(self):
        """The frame's geometries while the panel appears, and while it leaves."""
        self.write_geometry(left_px=LEFT, top_px=TOP, width_px=WIDTH, height_px=HEIGHT)
        with FrameRecorder(self.desktop, "Vers.1.01") as appearing:
            panel = self.panel(env=self.env)
        self.frame_extents = self.desktop.frame_extents(panel.wid)
        with FrameRecorder(self.desktop, "Vers.1.01", frame=self.desktop.parent(panel.wid)) as leaving:
            panel.close_box()
            self.assertEqual(panel.wait_exit(), 0)
        with open(os.path.join(self.artifacts, "%s-steps.txt" % self._testMethodName), "w") as f:
            f.write("appearing\n%s\nleaving\n%s\n" % ("\n".join(map(repr, appearing.events)),
                                                    "\n".join(map(repr, leaving.events))))
        return shown(appearing.geometries()), shown(leaving.geometries())

    def assert_no_slides(self):
        appearing, leaving = self.run_panel()
        self.assertTrue(appearing, "the panel was seen")
        self.assertEqual(appearing[-1], (LEFT, TOP, WIDTH, HEIGHT))
        self.assertTrue(all(near(g, (LEFT, TOP, WIDTH, HEIGHT), self.frame_extents) for g in appearing),
                        "appears at its place, not beyond the screen's edge as a strip: %r (frame extents %r)"
                        % (appearing, self.frame_extents))
        self.assertLessEqual(len(appearing), 3, "no steps: %r" % appearing)
        # One geometry at most between the place it had and the window's end.
        self.assertLessEqual(len(leaving), 1, "leaves at once: %r" % leaving)

    def assert_slides(self):
        appearing, leaving = self.run_panel()
        self.assertGreater(len(appearing), 100, "slides in step by step")
        self.assertGreaterEqual(appearing[0][0], SCREEN_WIDTH - 60, "from the right edge: %r" % (appearing[0],))
        self.assertEqual(appearing[-1], (LEFT, TOP, WIDTH, HEIGHT))
        self.assertGreater(len(leaving), 20, "slides out step by step")

    def test_xsettingsAnimationsOff_appearsAtItsPlace_andLeavesAtOnce(self):
        self.xsettings_say(0)
        self.assert_no_slides()

    def test_kdeglobalsFactorZero_appearsAtItsPlace_andLeavesAtOnce(self):
        self.kdeglobals_say("0")
        self.assert_no_slides()

    def test_xsettingsAnimationsOn_slides(self):
        self.xsettings_say(1)
        self.assert_slides()

    def test_kdeglobalsFactorOne_slides(self):
        self.kdeglobals_say("1")
        self.assert_slides()


if __name__ == "__main__":
    main()
