# SPDX-FileCopyrightText: 2026 The Norvik developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The panel from the keyboard alone, on a real desktop: the commands' shortcuts while the text
has the focus, the pin reached with Tab and toggled with Space, the menu bar entry Alt and the
arrow keys are on, and typing that goes on at the end of the text."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from desktop import wait_until  # noqa: E402
from e2e_base import E2ETestCase, main  # noqa: E402

ABOVE = "_NET_WM_STATE_ABOVE"


class KeyboardTest(E2ETestCase):
    def setUp(self):
        super().setUp()
        self.write_geometry(left_px=300, top_px=90, width_px=420, height_px=330)

    def above(self, panel):
        return ABOVE in self.desktop.net_wm_state(panel.wid)

    def end_and_read_dat(self, panel):
        panel.close_box()
        self.assertEqual(panel.wait_exit(), 0)
        return panel.dat()

    def menu_bar_pixels(self, panel):
        """The menu bar as the screen shows it, as rows of RGB bytes."""
        c = panel.client()
        crop = "%dx%d+%d+%d" % (c.width, panel.menu.height, c.x, c.y)
        r = subprocess.run(["import", "-window", "root", "-crop", crop, "-depth", "8", "rgb:-"],
                           env=self.desktop.env, capture_output=True, timeout=30, check=True)
        return r.stdout, c.width

    def changed_share(self, before, after, entry, panel):
        """The share of the pixels of a menu bar entry that differ between two shots."""
        (a, width), (b, _) = before, after
        x, y, w, h = panel.menu.items[entry]
        changed = 0
        for row in range(y, y + h):
            for col in range(x, x + w):
                i = 3 * (row * width + col)
                changed += a[i:i + 3] != b[i:i + 3]
        return changed / (w * h)

    def test_shortcuts_workWhileTypingInTheText(self):
        self.write("Norvik.dat", b"collected earlier\r\n")
        panel = self.panel()
        # No click: the text has the focus, and typing goes on at its end.
        self.desktop.activate(panel.wid)
        self.desktop.type_text(" and now")
        self.desktop.set_clipboard("from the clipboard")
        self.desktop.key("ctrl+shift+v")
        self.desktop.set_clipboard("replaced by the panel")
        self.desktop.key("ctrl+shift+c")
        expected = b"collected earlier and nowfrom the clipboard\n"
        wait_until("Ctrl+Shift+C to copy the panel", lambda: self.desktop.get_clipboard() == expected, 10)

        self.desktop.key("ctrl+shift+t")
        wait_until("Ctrl+Shift+T to pin the panel", lambda: self.above(panel), 10)
        self.desktop.key("ctrl+shift+t")
        wait_until("Ctrl+Shift+T to unpin the panel", lambda: not self.above(panel), 10)

        self.desktop.key("F1")
        about = wait_until("F1 to open the About box", lambda: self.desktop.windows_by_name("^About Norvik"), 15)
        self.shot("about-from-f1")
        self.desktop.activate(about[0])
        self.desktop.key("Escape")
        wait_until("the About box to close", lambda: not self.desktop.windows_by_name("^About Norvik"), 10)
        self.assertEqual(self.end_and_read_dat(panel),
                         b"collected earlier and nowfrom the clipboard\r\n\r\n")

    def test_pin_isReachedWithTab_andToggledWithSpace(self):
        panel = self.panel()
        self.desktop.activate(panel.wid)
        self.desktop.key("Tab", "space")
        wait_until("Space on the pin to pin the panel", lambda: self.above(panel), 10)
        self.shot("pin-focused-pinned")
        self.desktop.key("space")
        wait_until("Space on the pin to unpin the panel", lambda: not self.above(panel), 10)
        # Tab goes on to the collect switch and back into the text, which took no tab character on
        # the way.
        self.desktop.key("Tab", "Tab")
        self.desktop.type_text("typed")
        self.assertEqual(self.end_and_read_dat(panel), b"typed\r\n")

    def test_menuBar_showsTheEntryTheKeyboardIsOn(self):
        panel = self.panel()
        self.desktop.park_pointer()
        self.desktop.activate(panel.wid)
        idle = self.menu_bar_pixels(panel)
        self.desktop.key("alt")
        after_alt = wait_until("Alt to mark the first entry", lambda: (
            lambda shot: shot if self.changed_share(idle, shot, "to Clipboard", panel) > 0.3 else None
        )(self.menu_bar_pixels(panel)), 10)
        self.shot("menu-after-alt")
        self.desktop.key("Right")
        wait_until("Right to mark the second entry", lambda: (
            lambda shot: shot if (self.changed_share(idle, shot, "from Clipboard", panel) > 0.3
                                  and self.changed_share(idle, shot, "to Clipboard", panel) == 0) else None
        )(self.menu_bar_pixels(panel)), 10)
        self.shot("menu-after-right")
        self.assertEqual(self.changed_share(idle, after_alt, "from Clipboard", panel), 0)
        # Enter runs the entry the mark is on.
        self.desktop.set_clipboard("by Enter")
        self.desktop.key("Return")
        self.assertEqual(self.end_and_read_dat(panel), b"by Enter\r\n\r\n")


if __name__ == "__main__":
    main()
