# SPDX-FileCopyrightText: 2026 The Norvik developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""A desktop with no tray host: the panel must stay reachable through the task list."""

import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from desktop import wait_until  # noqa: E402
from e2e_base import E2ETestCase, main  # noqa: E402


class NoTrayTest(E2ETestCase):
    tray = "none"

    def test_withoutTrayHost_panelStaysInTaskList_andIconAppearsWithLateHost(self):
        self.write_geometry(left_px=300, top_px=90, width_px=420, height_px=330)
        panel = self.panel()
        self.shot("no-tray")
        state = self.desktop.net_wm_state(panel.wid)
        self.assertNotIn("_NET_WM_STATE_SKIP_TASKBAR", state)
        self.assertNotIn("_NET_WM_STATE_SKIP_PAGER", state)
        window_type = self.desktop.prop(panel.wid, "_NET_WM_WINDOW_TYPE")
        self.assertIn("_NET_WM_WINDOW_TYPE_NORMAL", window_type)
        self.assertIn(panel.wid, self.client_list())

        # A tray host that starts later still gets the icon, and the icon works.
        tray = self.desktop.start_tray()
        try:
            wait_until("the late tray icon", panel.tray_icon, 20)
            self.desktop.xdotool("windowminimize", "--sync", panel.wid)
            wait_until("the panel to be minimized", lambda: self.desktop.wm_state_iconic(panel.wid), 10)
            panel.left_click_tray_icon()
            wait_until("the panel to come back", lambda: not self.desktop.wm_state_iconic(panel.wid), 10)
            self.shot("late-tray")
        finally:
            panel.close_box()
            self.assertEqual(panel.wait_exit(), 0)
            self.desktop.stop_process(tray)

    def test_trayHostComingAndGoing_panelLeavesTaskListAndComesBack(self):
        panel = self.panel()
        skipped = lambda: "_NET_WM_STATE_SKIP_TASKBAR" in self.desktop.net_wm_state(panel.wid)
        self.assertFalse(skipped())
        tray = self.desktop.start_tray()
        try:
            wait_until("the panel to leave the task list", skipped, 10)
        finally:
            self.desktop.stop_process(tray)
        wait_until("the panel to come back to the task list", lambda: not skipped(), 10)
        panel.close_box()
        self.assertEqual(panel.wait_exit(), 0)

    def client_list(self):
        out = self.desktop.run(["xprop", "-root", "_NET_CLIENT_LIST"])
        return [int(v, 16) for v in out.split("#", 1)[1].replace(",", " ").split()] if "#" in out else []


class PlatformCasesTest(E2ETestCase):
    def test_waylandSession_runsThroughX11(self):
        # A Wayland session that this desktop does not have: the panel must come up on X11.
        env = {k: v for k, v in self.desktop.env.items() if k != "QT_QPA_PLATFORM"}
        env.update({"WAYLAND_DISPLAY": "norvik-e2e-no-such-wayland", "XDG_SESSION_TYPE": "wayland"})
        self.write("Norvik.dat", b"through XWayland\r\n")
        panel = self.panel(env=env)
        self.assertEqual(panel.panel_text_via_clipboard(), b"through XWayland")

    def test_unwritableProgramFolder_keepsStateInUserDataFolder(self):
        env = dict(self.desktop.env)
        data_home = tempfile.mkdtemp(prefix="norvik-e2e-data-")
        self.addCleanup(shutil.rmtree, data_home, True)
        env["XDG_DATA_HOME"] = data_home
        self.make_unwritable(self.folder)
        panel = self.panel(env=env)
        panel.type_text("kept elsewhere")
        panel.close_box()
        self.assertEqual(panel.wait_exit(), 0)
        self.assertFalse(os.path.exists(self.path("Norvik.dat")))
        found = [os.path.join(d, f) for d, _, files in os.walk(data_home) for f in files if f == "Norvik.dat"]
        self.assertEqual(len(found), 1, "Norvik.dat under %s: %r" % (data_home, found))
        with open(found[0], "rb") as f:
            self.assertEqual(f.read(), b"kept elsewhere\r\n")
        self.assertTrue(os.path.exists(os.path.join(os.path.dirname(found[0]), "Norvik.ini")))

        panel = self.panel(env=env)
        self.assertEqual(panel.panel_text_via_clipboard(), b"kept elsewhere")

    def test_programFolderOthersCanWrite_keepsStateInUserDataFolder_andFollowsNoLinkThere(self):
        env = dict(self.desktop.env)
        data_home = tempfile.mkdtemp(prefix="norvik-e2e-data-")
        self.addCleanup(shutil.rmtree, data_home, True)
        env["XDG_DATA_HOME"] = data_home
        # Someone who can write the program folder plants links aimed at files of this user's.
        victims = tempfile.mkdtemp(prefix="norvik-e2e-victims-")
        self.addCleanup(shutil.rmtree, victims, True)
        for name in ("Norvik.dat", "Norvik.ini"):
            with open(os.path.join(victims, name), "wb") as f:
                f.write(b"the user's own file\n")
            os.symlink(os.path.join(victims, name), self.path(name))
        os.chmod(self.folder, 0o777)
        panel = self.panel(env=env)
        panel.type_text("kept away from the links")
        panel.close_box()
        self.assertEqual(panel.wait_exit(), 0)
        for name in ("Norvik.dat", "Norvik.ini"):
            with open(os.path.join(victims, name), "rb") as f:
                self.assertEqual(f.read(), b"the user's own file\n", name)
            self.assertTrue(os.path.islink(self.path(name)))
        with open(os.path.join(data_home, "Norvik", "Norvik.dat"), "rb") as f:
            self.assertEqual(f.read(), b"kept away from the links\r\n")

    def test_linkInOwnProgramFolder_isFollowed(self):
        # The user keeps the text elsewhere through a link of their own.
        notes = os.path.join(self.folder, "notes")
        os.mkdir(notes)
        with open(os.path.join(notes, "panel.txt"), "wb") as f:
            f.write(b"from my notes\r\n")
        os.symlink(os.path.join(notes, "panel.txt"), self.path("Norvik.dat"))
        panel = self.panel()
        self.assertEqual(panel.panel_text_via_clipboard(), b"from my notes")
        self.desktop.set_clipboard(b" and more")
        panel.click_menu("from Clipboard")
        wait_until("the append", lambda: panel.panel_text_via_clipboard() == b"from my notes and more\n")
        panel.close_box()
        self.assertEqual(panel.wait_exit(), 0)
        self.assertTrue(os.path.islink(self.path("Norvik.dat")))
        with open(os.path.join(notes, "panel.txt"), "rb") as f:
            self.assertEqual(f.read(), b"from my notes and more\r\n\r\n")


if __name__ == "__main__":
    main()
