# SPDX-FileCopyrightText: 2026 The Norvik developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The installed program on a real desktop, as a user who installed the package meets it: started
by name from the PATH, it shows the panel and its tray icon and keeps its state in the user's data
folder, never beside itself, even when it runs as root and could write there. Run by the test
command against /usr/bin/norvik once the package is installed (--norvik names the installed
program)."""

import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from desktop import wait_until  # noqa: E402
import e2e_base  # noqa: E402
from e2e_base import E2ETestCase, main  # noqa: E402
from panel import Panel  # noqa: E402

STATE_FILES = ("Norvik.dat", "Norvik.ini", "test.ini")


class InstalledPanel(Panel):
    """The installed norvik started from the user's home folder, as a launcher does."""

    def __init__(self, desktop, menu, exe, home, state_dir, env, args=(), log_name="norvik.log"):
        super().__init__(desktop, state_dir, menu, args, log_name=log_name, env=env)
        self.exe, self.home = exe, home

    def _spawn(self):
        self.proc = self.desktop.spawn([self.exe] + self.args, cwd=self.home, log_name=self.log_name,
                                       env=self.env)


class InstalledTest(E2ETestCase):
    def setUp(self):
        # No copy of the program: the installed one runs where the package put it.
        self.folder = tempfile.mkdtemp(prefix="norvik-installed-")
        self.home = os.path.join(self.folder, "home")
        os.makedirs(self.home)
        self.panels = []
        self.addCleanup(self._cleanup)
        self.exe_dir = os.path.dirname(os.path.realpath(e2e_base.ARGS.norvik))
        self.beside_before = {f for f in STATE_FILES if os.path.exists(os.path.join(self.exe_dir, f))}

    def installed_panel(self, state_dir, args=(), xdg_data_home=None):
        env = dict(self.desktop.env, HOME=self.home, PATH=os.path.dirname(e2e_base.ARGS.norvik) + ":/usr/bin:/bin")
        env.pop("XDG_DATA_HOME", None)
        if xdg_data_home:
            env["XDG_DATA_HOME"] = xdg_data_home
        log = "%s-norvik-%d.log" % (self._testMethodName, len(self.panels) + 1)
        p = InstalledPanel(self.desktop, self.menu, os.path.basename(e2e_base.ARGS.norvik), self.home, state_dir,
                           env, args, log_name=log)
        self.panels.append(p)
        return p.start()

    def log_text(self, panel):
        with open(os.path.join(self.desktop.log_dir, panel.log_name), encoding="utf-8", errors="replace") as f:
            return f.read()

    def assert_nothing_beside_program(self):
        beside = {f for f in STATE_FILES if os.path.exists(os.path.join(self.exe_dir, f))}
        self.assertEqual(beside - self.beside_before, set(), "state written beside " + self.exe_dir)

    def assert_desktop_entry_matches(self, wid):
        """Docks match the window to its launcher; a double click on a text file is not Norvik's."""
        entries = os.path.join(self.exe_dir, os.pardir, "share", "applications")
        if not os.path.isdir(entries):
            return
        for name in os.listdir(entries):
            if not name.endswith(".desktop"):
                continue
            with open(os.path.join(entries, name), encoding="utf-8") as f:
                entry = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
            if entry.get("TryExec") != "norvik":
                continue
            window_class = re.findall(r'"([^"]*)"', self.desktop.prop(wid, "WM_CLASS"))
            self.assertEqual(entry.get("StartupWMClass"), window_class[-1], window_class)
            self.assertNotIn("MimeType", entry, "installing Norvik would make it a file type's default")
            return
        self.fail("no desktop entry for norvik in " + entries)

    def test_startsByName_keepsStateInUsersDataFolder(self):
        cases = [
            ("XDG_DATA_HOME unset", None, os.path.join(self.home, ".local", "share", "Norvik")),
            ("XDG_DATA_HOME set", os.path.join(self.folder, "data"), os.path.join(self.folder, "data", "Norvik")),
        ]
        for name, xdg_data_home, state_dir in cases:
            with self.subTest(name):
                panel = self.installed_panel(state_dir, xdg_data_home=xdg_data_home)
                wait_until("the tray icon", panel.tray_icon, 20)
                self.shot("started-" + name.replace(" ", "-"))
                # The icon theme's copy: only it has the large sizes the bundled fallback leaves out.
                icon = self.desktop.prop(panel.wid, "_NET_WM_ICON")
                self.assertIn("Icon (128 x 128)", icon, "window icon sizes: %s" % re.findall(r"Icon \(\d+ x \d+\)", icon))
                self.assert_desktop_entry_matches(panel.wid)
                self.desktop.set_clipboard("kept for " + name)
                panel.click_menu("from Clipboard")
                wait_until("the append", lambda: panel.panel_text_via_clipboard() == ("kept for %s\n" % name).encode())
                panel.close_box()
                self.assertEqual(panel.wait_exit(), 0)

                self.assertEqual(panel.dat(), ("kept for %s\r\n\r\n" % name).encode())
                self.assertIn("top", panel.ini())
                self.assert_nothing_beside_program()

    def test_dashFileAfterDoubleDash_isShown_missingFileIsSaidOnStandardError(self):
        state_dir = os.path.join(self.home, ".local", "share", "Norvik")
        with open(os.path.join(self.home, "-notes.txt"), "wb") as f:
            f.write(b"from a file named with a dash\r\n")
        panel = self.installed_panel(state_dir, args=["--", "-notes.txt"])
        self.assertEqual(panel.panel_text_via_clipboard(), b"from a file named with a dash")
        panel.close_box()
        self.assertEqual(panel.wait_exit(), 0)

        # Split by the shell, joined again: one path, which does not exist.
        panel = self.installed_panel(state_dir, args=["no", "such.txt"])
        self.assertIn('norvik: "no such.txt" does not exist; the panel shows its saved text.', self.log_text(panel))
        self.assertEqual(panel.panel_text_via_clipboard(), b"from a file named with a dash")
        panel.close_box()
        self.assertEqual(panel.wait_exit(), 0)

    def test_helpAndVersion_answerWithoutDisplay_unknownOptionExitsWith2(self):
        env = {k: v for k, v in self.desktop.env.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env.pop("QT_QPA_PLATFORM", None)
        for args, code, stream, start in [(["--version"], 0, "stdout", "Norvik "),
                                          (["--help"], 0, "stdout", "Usage: norvik"),
                                          (["--no-such-option"], 2, "stderr", "norvik: Unknown option")]:
            with self.subTest(args=args):
                r = subprocess.run([e2e_base.ARGS.norvik] + args, env=env, cwd=self.home, capture_output=True,
                                   timeout=20, text=True)
                self.assertEqual(r.returncode, code, r.stderr)
                self.assertTrue(getattr(r, stream).startswith(start), getattr(r, stream))
                self.assertEqual(r.stderr if stream == "stdout" else r.stdout, "")
        self.assertEqual(os.listdir(self.home), [])


if __name__ == "__main__":
    main()
