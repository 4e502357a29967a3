# SPDX-FileCopyrightText: 2026 The Norvik developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Drives the real norvik on a test desktop from outside, as a person would."""

import os
import shutil
import signal
import subprocess
import time

from desktop import Geometry, Timeout, pixels, wait_until
from xevents import FrameRecorder

CAPTION_PATTERN = r"Vers\.1\.01"
MENU_CAPTIONS = ["to Clipboard", "from Clipboard", "clear", "?"]
TWIPS_PER_PIXEL = 15  # Xvfb runs at 96 DPI


def prepare_folder(norvik_exe, folder):
    """Copies the binary into folder, so Norvik.dat, Norvik.ini and test.ini land there."""
    os.makedirs(folder, exist_ok=True)
    target = os.path.join(folder, "norvik")
    shutil.copy2(norvik_exe, target)
    return target


def read_ini(path, section="WINDOWPOSITION"):
    """The keys of one section as a dict (keys in lower case), as the panel writes them."""
    values, current = {}, None
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.strip()
            if line.startswith("[") and line.endswith("]"):
                current = line[1:-1].strip().lower()
            elif "=" in line and current == section.lower():
                key, value = line.split("=", 1)
                values.setdefault(key.strip().lower(), value.strip())
    return values


class MenuLayout:
    """Where the menu bar puts its entries, measured by a Qt program of the tests."""

    def __init__(self, desktop, dropper_exe):
        out = desktop.run([dropper_exe, "--menubar"] + MENU_CAPTIONS, timeout=30)
        self.items = {}
        self.height = 0
        for line in out.splitlines():
            if line.startswith("HEIGHT "):
                self.height = int(line.split()[1])
            elif "\t" in line:
                caption, x, y, w, h = line.split("\t")
                self.items[caption] = (int(x), int(y), int(w), int(h))
        if not self.height or set(self.items) != set(MENU_CAPTIONS):
            raise AssertionError("could not measure the menu bar: %r" % out)

    def centre(self, caption):
        x, y, w, h = self.items[caption]
        return x + w // 2, y + h // 2


class Panel:
    def __init__(self, desktop, folder, menu, args=(), log_name="norvik.log", env=None, wrap=()):
        self.desktop, self.folder, self.menu = desktop, folder, menu
        self.env = env  # the desktop's environment when None
        self.wrap = list(wrap)  # a program that sets the process up and then runs norvik in its place
        self.exe = os.path.join(folder, "norvik")
        self.args = list(args)
        self.log_name = log_name
        self.proc = None
        self.wid = None

    @property
    def dat_path(self):
        return os.path.join(self.folder, "Norvik.dat")

    @property
    def ini_path(self):
        return os.path.join(self.folder, "Norvik.ini")

    # -- life ------------------------------------------------------------------------------------

    def start(self, wait=True):
        if not wait:
            self._spawn()
            return self
        # The window's every step, kept when the panel does not come to rest.
        recorder = FrameRecorder(self.desktop, "Vers.1.01")
        with recorder:
            self._spawn()
            try:
                self.wait_shown()
                return self
            except Timeout:
                recorder.stop()
                path = os.path.join(self.desktop.log_dir, self.log_name.replace(".log", "-steps.txt"))
                with open(path, "w") as f:
                    f.write("\n".join(map(repr, recorder.events)) + "\n")
                raise

    def _spawn(self):
        self.proc = self.desktop.spawn(self.wrap + [self.exe] + self.args, cwd=self.folder, log_name=self.log_name,
                                       env=self.env or self.desktop.env)

    def _window_ids(self):
        try:
            out = self.desktop.run(["xdotool", "search", "--all", "--pid", str(self.proc.pid),
                                    "--name", CAPTION_PATTERN], check=False)
        except subprocess.TimeoutExpired:
            # weston starts XWayland for the first X program and, now and then, stalls for
            # over ten seconds on it (it logs "unexpectedly large timestamp jump"); the X server
            # answers nobody meanwhile. The search is asked again within the caller's time.
            return []
        return [int(w) for w in out.split()]

    def find_window(self, timeout=30):
        def found():
            self._check_alive()
            ids = self._window_ids()
            return ids[0] if ids else None
        self.wid = wait_until("the panel window of pid %d" % self.proc.pid, found, timeout, 0.1)
        return self.wid

    def wait_shown(self, timeout=60):
        """Waits until the panel is mapped and the slide-in has brought it to rest."""
        if self.wid is None:
            self.find_window()
        history = []

        def at_rest():
            self._check_alive()
            info = self.desktop.window_info(self.wid)
            if info is None:
                # The panel replaced its X window by a new one (Qt re-creates a window when some
                # of its flags change): follow the new one.
                ids = self._window_ids()
                if ids:
                    self.wid = ids[0]
                    info = self.desktop.window_info(self.wid)
            if not info or info["map_state"] != "IsViewable":
                history.clear()
                return False
            g = self.desktop.outer_geometry(self.wid)
            history.append(g)
            del history[:-8]
            return len(history) == 8 and all(h == g for h in history) and g.height > 40
        try:
            wait_until("the panel to finish its slide-in", at_rest, timeout, 0.08)
        except Timeout as e:
            shot = self.screenshot(self.log_name.replace(".log", "-not-at-rest.png"))
            raise Timeout("%s (last geometries %r, map state %r, screenshot %s)" % (
                e, history, (self.desktop.window_info(self.wid) or {}).get("map_state"), shot))
        return self.desktop.outer_geometry(self.wid)

    def _check_alive(self):
        if self.proc.poll() is not None:
            raise AssertionError("norvik ended early with code %s (log %s)" % (
                self.proc.returncode, os.path.join(self.desktop.log_dir, self.log_name)))

    def wait_exit(self, timeout=60):
        try:
            code = self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Timeout("norvik did not end within %d s" % timeout)
        if self.proc in self.desktop.procs:
            self.desktop.procs.remove(self.proc)
        return code

    def alive(self):
        return self.proc.poll() is None

    def signal(self, sig=signal.SIGTERM):
        self.proc.send_signal(sig)

    def close_box(self):
        """Closes the window as its close box does (the window manager's delete request)."""
        self.desktop.request_close(self.wid)

    def kill(self):
        self.desktop.stop_process(self.proc, signal.SIGKILL)

    # -- where things are ------------------------------------------------------------------------

    def client(self):
        return self.desktop.client_geometry(self.wid)

    def outer(self):
        return self.desktop.outer_geometry(self.wid)

    def menu_point(self, caption):
        c = self.client()
        x, y = self.menu.centre(caption)
        return c.x + x, c.y + y

    def pin_point(self):
        # The pin sits in the top left corner of the client area, under the menu bar.
        c = self.client()
        return c.x + 12, c.y + self.menu.height + 11

    def text_point(self):
        # The text box starts 360 twips below the top of the area under the menu bar.
        c = self.client()
        return c.x + 40, c.y + self.menu.height + 360 // TWIPS_PER_PIXEL + 30

    def tray_icon(self):
        return self.desktop.tray_icon("norvik")

    def popups(self):
        """Shown windows of the program other than the panel and its tray icon (menus, dialogs)."""
        icon = self.tray_icon()
        result = []
        for w in self.desktop.windows_by_pid(self.proc.pid):
            if w == self.wid or (icon and w == icon[0]):
                continue
            info = self.desktop.window_info(w)
            if info and info["map_state"] == "IsViewable" and info["width"] > 1:
                result.append(w)
        return result

    def open_tray_menu(self):
        """Right click on the tray icon; returns once the menu is shown."""
        wid, x, y, w, h = wait_until("the tray icon", self.tray_icon, 20)
        self.desktop.park_pointer()
        self.desktop.click(x + w // 2, y + h // 2, 3)
        return wait_until("the tray menu", self.popups, 10)

    def choose_tray_item(self, downs):
        """Opens the tray menu and picks the item reached by pressing Down that many times."""
        self.open_tray_menu()
        self.desktop.key(*(["Down"] * downs + ["Return"]))
        wait_until("the tray menu to close", lambda: not self.popups(), 10)

    def left_click_tray_icon(self):
        wid, x, y, w, h = wait_until("the tray icon", self.tray_icon, 20)
        self.desktop.park_pointer()
        self.desktop.click(x + w // 2, y + h // 2, 1)

    # -- actions ---------------------------------------------------------------------------------

    def click_menu(self, caption):
        self.desktop.click(*self.menu_point(caption))

    def click_pin(self):
        self.desktop.click(*self.pin_point())

    def focus_text(self):
        self.desktop.activate(self.wid)
        self.desktop.click(*self.text_point())

    def type_text(self, text):
        self.focus_text()
        self.desktop.type_text(text)

    def panel_text_via_clipboard(self):
        """The panel text as the desktop's clipboard gets it from "to Clipboard"."""
        marker = b"norvik-e2e-marker-%d" % time.monotonic_ns()
        self.desktop.set_clipboard(marker)
        self.click_menu("to Clipboard")
        def changed():
            v = self.desktop.get_clipboard()
            return (v,) if v is not None and v != marker else None
        return wait_until('"to Clipboard" to change the clipboard', changed, 10)[0]

    def dat(self):
        with open(self.dat_path, "rb") as f:
            return f.read()

    def ini(self):
        return read_ini(self.ini_path)

    def screenshot(self, name):
        return self.desktop.screenshot(os.path.join(self.desktop.log_dir, name))

    def text_box_gaps(self):
        """Where a column down the text box, below its first lines and above the status bar, is
        not the text box's colour: the panel is not drawn over its whole window (a tile larger
        than the stored size, or a repaint lost, shows black or stale pieces there)."""
        c = self.client()
        x, top, bottom = c.x + c.width - 40, c.y + 130, c.y + c.height - 60
        if bottom - top < 10:
            return []
        shot = self.desktop.screenshot(os.path.join(self.desktop.tmp, "column.png"))
        column = [row[0] for row in pixels(shot, x, top, 1, bottom - top)]
        usual = max(set(column), key=column.count)
        return [(x, top + i, "#%02x%02x%02x" % p) for i, p in enumerate(column) if p != usual][::10][:8]


def saved_geometry(values):
    """The geometry of Norvik.ini in pixels (left, top, width, height)."""
    return tuple(int(round(float(values[k]) / TWIPS_PER_PIXEL)) for k in ("left", "top", "width", "height"))


__all__ = ["Panel", "MenuLayout", "prepare_folder", "read_ini", "saved_geometry", "Geometry",
           "TWIPS_PER_PIXEL"]
