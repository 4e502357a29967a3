# SPDX-FileCopyrightText: 2026 The Norvik developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The tray icon and its menu on a real desktop with an XEmbed tray host (trayer)."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from desktop import wait_until  # noqa: E402
from e2e_base import E2ETestCase, main  # noqa: E402

TO_CLIP, FROM_CLIP, END = 1, 2, 3  # Down presses in the tray menu (the separator is skipped)


class TrayTest(E2ETestCase):
    def setUp(self):
        super().setUp()
        self.write_geometry(left_px=300, top_px=90, width_px=600, height_px=330)

    def test_trayIcon_isShown_andHiddenFromTaskList(self):
        panel = self.panel()
        icon = wait_until("the tray icon", panel.tray_icon, 20)
        self.shot("tray-icon")
        self.assertGreater(icon[3], 1)
        wait_until("the panel to leave the task list",
                   lambda: "_NET_WM_STATE_SKIP_TASKBAR" in self.desktop.net_wm_state(panel.wid), 10)

    def test_end_removesIcon_savesAndExits(self):
        self.write("Norvik.dat", b"kept text\r\n")
        panel = self.panel()
        wait_until("the tray icon", panel.tray_icon, 20)
        panel.choose_tray_item(END)
        wait_until("the tray icon to go", lambda: panel.tray_icon() is None, 30)
        self.assertEqual(panel.wait_exit(), 0)
        self.assertIsNone(panel.tray_icon())
        self.assertEqual(panel.dat(), b"kept text\r\n")
        ini = panel.ini()
        self.assertEqual(ini.get("onfront"), "False")
        for key in ("top", "left", "height", "width"):
            self.assertRegex(ini.get(key, ""), r"^\d+$", key)

    def test_trayFromClip_appendsClipboard(self):
        # The stored text comes back without its last line break; the append goes right after it.
        self.write("Norvik.dat", b"before\r\n")
        panel = self.panel()
        self.desktop.set_clipboard("from the tray")
        panel.choose_tray_item(FROM_CLIP)
        wait_until('"from Clip" to append',
                   lambda: panel.panel_text_via_clipboard() == b"beforefrom the tray\n")

    def test_rightClick_opensTrayMenuAtPointer(self):
        panel = self.panel()
        wid, x, y, w, h = wait_until("the tray icon", panel.tray_icon, 20)
        menu = panel.open_tray_menu()[0]
        self.shot("tray-menu")
        m = self.desktop.client_geometry(menu)
        px, py = x + w // 2, y + h // 2
        # At the pointer, moved only as far as the screen's edges ask.
        dx = max(m.x - px, px - (m.x + m.width), 0)
        dy = max(m.y - py, py - (m.y + m.height), 0)
        self.assertLessEqual(max(dx, dy), 3, "menu %r, pointer %d,%d" % (m, px, py))
        self.desktop.key("Escape")
        wait_until("the tray menu to close", lambda: not panel.popups(), 10)
        self.assertTrue(panel.alive())

    def test_trayToClip_givesPanelText(self):
        self.write("Norvik.dat", b"to the clipboard\r\n")
        panel = self.panel()
        self.desktop.set_clipboard("other text")
        panel.choose_tray_item(TO_CLIP)
        wait_until('"to Clip" to fill the clipboard',
                   lambda: self.desktop.get_clipboard() == b"to the clipboard")

    def test_leftClick_restoresMinimizedPanel(self):
        panel = self.panel()
        wait_until("the tray icon", panel.tray_icon, 20)
        self.desktop.xdotool("windowminimize", "--sync", panel.wid)
        wait_until("the panel to be minimized", lambda: self.desktop.wm_state_iconic(panel.wid), 10)
        panel.left_click_tray_icon()
        wait_until("the panel to come back", lambda: not self.desktop.wm_state_iconic(panel.wid)
                   and self.desktop.window_info(panel.wid)["map_state"] == "IsViewable", 10)
        wait_until("the panel to be the active window",
                   lambda: self.desktop.xdotool("getactivewindow").strip() == str(panel.wid), 10)
        self.shot("restored")

    def test_doubleClick_restoresMinimizedPanel(self):
        panel = self.panel()
        wid, x, y, w, h = wait_until("the tray icon", panel.tray_icon, 20)
        self.desktop.xdotool("windowminimize", "--sync", panel.wid)
        wait_until("the panel to be minimized", lambda: self.desktop.wm_state_iconic(panel.wid), 10)
        self.desktop.park_pointer()
        self.desktop.click(x + w // 2, y + h // 2, 1, repeat=2)
        wait_until("the panel to come back", lambda: not self.desktop.wm_state_iconic(panel.wid)
                   and self.desktop.window_info(panel.wid)["map_state"] == "IsViewable", 10)
        self.assertTrue(panel.alive())

    def test_leftClick_bringsMaximizedPanelToNormal(self):
        panel = self.panel()
        normal = panel.outer()
        self.desktop.request_wm_state(panel.wid, True, "_NET_WM_STATE_MAXIMIZED_VERT",
                                      "_NET_WM_STATE_MAXIMIZED_HORZ")
        wait_until("the panel to be maximized",
                   lambda: "_NET_WM_STATE_MAXIMIZED_VERT" in self.desktop.net_wm_state(panel.wid), 10)
        panel.left_click_tray_icon()
        wait_until("the panel to leave the maximized state",
                   lambda: "_NET_WM_STATE_MAXIMIZED_VERT" not in self.desktop.net_wm_state(panel.wid), 10)
        wait_until("the normal geometry", lambda: panel.outer() == normal, 10)

    def test_pointerCrossingPanel_opensNoTrayMenu(self):
        panel = self.panel()
        c = panel.client()
        self.assertGreater(c.width, 530)
        # Bare window surface right of the pin, above the text box.
        y = c.y + self.menu.height + 10
        for x in range(505, 525):
            self.desktop.xdotool("mousemove", c.x + x, y)
        self.desktop.xdotool("sleep", 0.5)
        self.assertEqual(panel.popups(), [])
        self.assertTrue(panel.alive())


if __name__ == "__main__":
    main()
