# SPDX-FileCopyrightText: 2026 The Norvik developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The panel's layout on a screen scaled by the application (QT_SCALE_FACTOR), beside the same
panel unscaled: the window manager draws its frame in the screen's pixels either way."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from desktop import pixels, wait_until  # noqa: E402
from e2e_base import E2ETestCase, main  # noqa: E402
from panel import saved_geometry  # noqa: E402

# Logical pixels; at a scale of 2 the window takes twice as many of the screen's.
STORED = (100, 20, 369, 300)


class ScaledLayoutTest(E2ETestCase):
    def text_box_gaps(self, shot, client):
        """(bottom, right): the screen pixels between the text box's edges and the client's
        bottom and right edges; None while the text box is not drawn yet."""
        column = [row[0] for row in pixels(shot, client.x + client.width // 2, client.y, 1, client.height)]
        row = pixels(shot, client.x, client.y + client.height // 2, client.width, 1)[0]
        if (255, 255, 255) not in column or (255, 255, 255) not in row:
            return None
        # Below and right of the text box only the window's own ground shows (the status bar is
        # empty): the first other colour is the text box's border.
        ground = column[-1]
        bottom = next(i for i, colour in enumerate(reversed(column)) if colour != ground)
        right = next(i for i, colour in enumerate(reversed(row)) if colour != row[-1])
        return bottom, right

    def gaps_at_scale(self, scale):
        self.write_geometry(*STORED)
        panel = self.panel(env=dict(self.desktop.env, QT_SCALE_FACTOR=str(scale)))
        client = panel.client()
        # Kept as the test's artefact: the last screenshot, the one measured.
        gaps = wait_until("the text box to be drawn",
                          lambda: self.text_box_gaps(self.shot("scale-%d" % scale), client), 10, 0.2)
        with open(os.path.join(self.artifacts, "gaps.txt"), "a") as f:
            f.write("scale %d: client %r, below the text box %d, right of it %d screen px\n"
                    % ((scale, client) + gaps))
        panel.close_box()
        self.assertEqual(panel.wait_exit(), 0)
        # The stored geometry comes back unchanged at this scale too.
        self.assertEqual(saved_geometry(panel.ini()), STORED)
        return gaps

    def test_scale2_textBoxMeetsStatusBarAsAtScale1(self):
        bottom1, right1 = self.gaps_at_scale(1)
        bottom2, right2 = self.gaps_at_scale(2)
        # In logical pixels, within a pixel of rounding.
        self.assertLessEqual(abs(bottom2 / 2 - bottom1), 1,
                             "below the text box: %d px at 1x, %d screen px at 2x" % (bottom1, bottom2))
        self.assertLessEqual(abs(right2 / 2 - right1), 1,
                             "right of the text box: %d px at 1x, %d screen px at 2x" % (right1, right2))


if __name__ == "__main__":
    main()
