# SPDX-FileCopyrightText: 2026 The Norvik developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""One person's session with the panel, on one of the desktops people use (see desktop.DESKTOPS):

    python3 tests/e2e/test_desktops.py --desktop kwin --norvik build/norvik \
        --dropper build/tests/e2e/norvik_e2e_dropper --artifacts build/e2e-artifacts

With a stored place and text, the panel slides in to its place, takes typing at once, stays above
another window while pinned, comes back from the tray, appends the clipboard from the tray menu and
ends from it, keeping its place; all of it twice in a row on the same folder. Every step is
reported on its own (PASS, FAIL or SKIP with the evidence), with a screenshot, in
<artifacts>/test_desktops/<desktop>/; the test fails when any step fails.
"""

import argparse
import os
import shutil
import sys
import time
import traceback
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import e2e_base  # noqa: E402
from desktop import DESKTOPS, Desktop, Geometry, Timeout, Unavailable, pixels, wait_until  # noqa: E402
from e2e_base import E2ETestCase  # noqa: E402
from panel import MenuLayout, read_ini  # noqa: E402
from xevents import FrameRecorder  # noqa: E402

DESKTOP = "openbox"
COMPOSITOR = False  # xfwm4's or kwin's compositing on

STORED = (300, 90, 600, 330)  # left, top, width, height in pixels: on the slide-in's grid
STORED_TWIPS = {"left": "4500", "top": "1350", "width": "9000", "height": "4950"}
STORED_TEXT = b"stored line\r\n"
TRAY_MENU = [("to Clip", "standard"), ("from Clip", "standard"), ("", "separator"), ("end", "standard")]
FROM_CLIP, END = 2, 3  # Down presses in the XEmbed tray menu (the separator is skipped)


class StepFailed(Exception):
    pass


class Steps:
    """Runs the scenario's steps one by one: a failing step is recorded with its evidence and a
    screenshot, and the scenario goes on where it can."""

    def __init__(self, test, log_path):
        self.test, self.log_path = test, log_path
        self.results = []  # (run, step, title, status, detail, seconds)

    def record(self, run, step, title, status, detail="", seconds=0.0):
        self.results.append((run, step, title, status, detail, seconds))
        line = "[%s] run %d step %s (%s): %s%s  (%.1f s)" % (
            DESKTOP, run, step, title, status, (" - " + detail) if detail else "", seconds)
        print(line, file=sys.stderr, flush=True)
        with open(self.log_path, "a") as f:
            f.write(line + "\n")

    def run(self, run, step, title, body):
        """Runs body() -> detail text (raising SkipTest or any exception for SKIP or FAIL)."""
        started = time.monotonic()
        try:
            detail = body() or ""
            status = "PASS"
        except unittest.SkipTest as e:
            detail, status = str(e), "SKIP"
        except Exception as e:  # noqa: BLE001 -- every failure of a step is a result to report
            detail = "%s: %s" % (type(e).__name__, e)
            with open(self.log_path, "a") as f:
                f.write(traceback.format_exc() + "\n")
            status = "FAIL"
        self.test.shot("run%d-%s" % (run, step))
        self.record(run, step, title, status, detail, time.monotonic() - started)

    def failures(self):
        return [r for r in self.results if r[3] == "FAIL"]

    def table(self):
        return "\n".join("  run %d  %-2s %-46s %s%s" % (
            r[0], r[1], r[2], r[3], (" - " + r[4]) if r[4] and r[3] != "PASS" else "")
            for r in self.results)


class DesktopSessionTest(E2ETestCase):
    @classmethod
    def setUpClass(cls):
        cls.artifacts = os.path.join(e2e_base.ARGS.artifacts, "test_desktops",
                                     DESKTOP + ("-compositor" if COMPOSITOR else ""))
        shutil.rmtree(cls.artifacts, ignore_errors=True)
        os.makedirs(cls.artifacts)
        started = time.monotonic()
        cls.desktop = Desktop(desktop=DESKTOP, size=cls.screen, log_dir=cls.artifacts,
                              compositor=COMPOSITOR)
        try:
            cls.desktop.start()
        except Unavailable as e:
            raise unittest.SkipTest(str(e))
        cls.start_seconds = time.monotonic() - started
        if cls.desktop.run_as is not None:
            # The session's user (sway's nobody) may not reach the build folder, say in a checkout
            # under root's home: it runs a copy of the helper program.
            copy = os.path.join(cls.desktop.tmp, os.path.basename(e2e_base.ARGS.dropper))
            shutil.copy2(e2e_base.ARGS.dropper, copy)
            os.chmod(copy, 0o755)
            e2e_base.ARGS.dropper = copy
        try:
            cls.menu = MenuLayout(cls.desktop, e2e_base.ARGS.dropper)
        except BaseException:
            cls.desktop.stop()
            raise

    def setUp(self):
        super().setUp()
        self.d = self.desktop
        self.steps = Steps(self, os.path.join(self.artifacts, "steps.txt"))
        with open(self.steps.log_path, "w") as f:
            f.write("desktop %s: %s, tray %s (%s), bus %s, run as %s; started in %.2f s %r\n" % (
                DESKTOP, self.d.wm, self.d.tray, self.d.tray_kind, self.d.bus_address,
                self.d.run_as, self.start_seconds, self.d.timings))
        self.others = []

    def test_session_twiceInARow_keepsPlaceTextAndTray(self):
        left, top, width, height = STORED
        self.write_geometry(left_px=left, top_px=top, width_px=width, height_px=height)
        self.write("Norvik.dat", STORED_TEXT)
        self.d.give(self.folder)  # the session's user (sway: nobody) writes there
        texts = [STORED_TEXT.rstrip(b"\r\n")]
        places = [self.session(run, texts) for run in (1, 2)]

        def same_place():
            if not places[0] or not places[1]:
                raise StepFailed("a run did not show the panel (%r)" % (places,))
            if places[1] != places[0]:
                raise StepFailed("first run %r, second run %r" % tuple(places))
            return "both runs at %r" % (places[0],)
        self.steps.run(2, "g", "the second run finds the same place", same_place)

        summary = "%s: %d steps failed\n%s" % (DESKTOP, len(self.steps.failures()), self.steps.table())
        with open(self.steps.log_path, "a") as f:
            f.write("\n" + summary + "\n")
        if self.steps.failures():
            self.fail(summary)

    # -- one run of the scenario ---------------------------------------------------------------

    def session(self, run, texts):
        """One run; returns the panel's outer geometry once it came to rest (or None)."""
        d, steps = self.d, self.steps
        self.run_number = run
        panel = self.panel(start=False)
        state = {}

        def slide_in():
            panel.start()
            outer = panel.outer()
            state["outer"] = outer
            frame = self.frame_geometry(panel)
            evidence = "outer %r, client %r, _NET_FRAME_EXTENTS %r, frame window %r" % (
                outer, panel.client(), d.frame_extents(panel.wid), frame)
            if d.wm.startswith("weston") and frame:
                # weston's frame window holds a shadow of 32 px on each side around what it draws.
                evidence += ", frame drawn %r" % Geometry(frame.x + 32, frame.y + 32, frame.width - 64,
                                                          frame.height - 64)
            # A tiling window manager refuses the slide's steps from the start, and the panel
            # follows its tile once the steps have stopped: what the user sees a moment later.
            gaps = self.text_box_gaps(panel)
            deadline = time.monotonic() + 5
            while gaps and time.monotonic() < deadline:
                time.sleep(0.25)
                gaps = self.text_box_gaps(panel)
            if gaps:
                raise StepFailed("the panel's text box does not fill its window: other colours at "
                                 "%r (%s)" % (gaps, evidence))
            if d.tiling:
                return "tiling window manager, the tile decides: " + evidence
            if d.wm.startswith("weston") and frame:
                # weston takes a window's place only when it maps it, and then not always the one
                # asked; it announces no frame extents, and its frame window holds a shadow besides
                # what it draws. What the user needs is the panel on the screen.
                drawn = Geometry(frame.x + 32, frame.y + 32, frame.width - 64, frame.height - 64)
                on_screen = (0 <= drawn.x and 0 <= drawn.y and drawn.x + drawn.width <= self.screen[0]
                             and drawn.y + drawn.height <= self.screen[1])
                state["outer"] = "on the screen" if on_screen else drawn
                if not on_screen:
                    raise StepFailed("not on the screen: drawn at %r (%s)" % (drawn, evidence))
                return "weston, on the screen: " + evidence
            if outer.astuple() != STORED:
                raise StepFailed("stored %r, on screen %s" % (STORED, evidence))
            return evidence
        steps.run(run, "a", "slides in to its stored place", slide_in)
        if panel.wid is None or not panel.alive():
            # Nothing to drive: end what is left; the other steps are not run.
            self.end_anyhow(panel)
            steps.record(run, "b-f", "the rest of the run", "SKIP", "no panel window to drive")
            return None

        typed = "typed on %s in run %d" % (DESKTOP, run)

        def typing():
            # At once, without a click or an activation: the panel must have the keyboard focus.
            if not d.has_input:
                raise unittest.SkipTest("no input for X programs on this desktop (no seat)")
            d.type_text(typed)
            if not d.has_clipboard:
                texts.append(typed.encode())
                raise unittest.SkipTest("typed; no clipboard to read the panel's text through on "
                                        "this desktop: step f looks for it in Norvik.dat")
            text = wait_until("the typed text", lambda: (lambda t: t if typed.encode() in t else None)(
                panel.panel_text_via_clipboard()), 10)
            texts.append(typed.encode())
            return "panel text %r" % text
        steps.run(run, "b", "takes typing without a click", typing)

        steps.run(run, "c", "pinned, stays above an activated window", lambda: self.pin_step(panel))
        steps.run(run, "d", "a tray click brings it back", lambda: self.tray_click_step(panel))
        steps.run(run, "d2", "real clicks on the host's icon", lambda: self.real_sni_click_step(panel))
        for p in self.others:
            d.stop_process(p)
        self.others = []

        clip = "from the clipboard in run %d" % run

        def from_clip():
            if not d.has_clipboard:
                raise unittest.SkipTest("no clipboard for X programs on this desktop")
            d.set_clipboard(clip)
            how = self.tray_menu(panel, "from Clip")
            texts.append(clip.encode())
            text = wait_until('"from Clip" to append the clipboard', lambda: (
                lambda t: t if clip.encode() in t else None)(panel.panel_text_via_clipboard()), 10)
            return "by %s; panel text %r" % (how, text)
        steps.run(run, "e", 'the tray menu runs "from Clip"', from_clip)

        def end():
            recorder = FrameRecorder(d, "Vers.1.01", frame=self.toplevel(panel.wid))
            with recorder:
                try:
                    how = "the tray menu's \"end\" (%s)" % self.tray_menu(panel, "end")
                except unittest.SkipTest as e:
                    how = "the close box (%s)" % e
                    panel.close_box()
                except Exception:
                    # Go on to the next run all the same, with a panel that ended and saved.
                    self.end_anyhow(panel)
                    raise
                code = panel.wait_exit(30)
            if code != 0:
                raise StepFailed("norvik ended with code %d after %s" % (code, how))
            state["slide-out"] = recorder.geometries()
            saved = panel.dat()
            ini = read_ini(panel.ini_path)
            geometry = {k: ini.get(k) for k in STORED_TWIPS}
            problems = []
            for t in texts:
                if t not in saved:
                    problems.append("%r missing from Norvik.dat" % t)
            if geometry != STORED_TWIPS:
                problems.append("Norvik.ini has %r, stored %r" % (geometry, STORED_TWIPS))
            evidence = "ended by %s; Norvik.dat %r (this run's typing %s in it); Norvik.ini %r" % (
                how, saved, "is" if typed.encode() in saved else "is not", geometry)
            if problems:
                raise StepFailed("; ".join(problems) + " -- " + evidence)
            return evidence
        steps.run(run, "f", '"end" saves the text and keeps the place', end)

        def slide_out():
            if d.wm not in ("xfwm4", "kwin"):
                # Where the window manager decides (tiles, weston), or carries out steps only while
                # the window lives (openbox's are checked by test_slides.py).
                raise unittest.SkipTest("checked on xfwm4 and kwin, which moved the frame themselves")
            frames = [g for g in state.get("slide-out", []) if g[2] > 1 and g[3] > 1]
            if not frames:
                raise StepFailed("no step of the slide-out seen")
            last = frames[-1]
            # Rolled up, raised to the top edge and slid out to the right edge: the window manager
            # may keep a corner of its frame on the screen, no more.
            if last[1] != 0 or last[0] < self.screen[0] - 40:
                raise StepFailed("the slide-out ended at %r (last steps %r)" % (last, frames[-4:]))
            jumps = [(a, b) for a, b in zip(frames, frames[1:]) if abs(b[1] - a[1]) > 6]
            if jumps:
                raise StepFailed("the slide-out jumped: %r" % (jumps[:3],))
            return "%d steps, the last at %r" % (len(frames), last)
        steps.run(run, "f2", "the slide-out leaves at the top right edge", slide_out)
        self.end_anyhow(panel)
        return state.get("outer")

    # -- the steps' parts --------------------------------------------------------------------------

    def pin_step(self, panel):
        d = self.d
        if not d.has_input:
            raise unittest.SkipTest("no input for X programs on this desktop (no seat)")
        supported = "_NET_WM_STATE_ABOVE" in d.run(["xprop", "-root", "_NET_SUPPORTED"], check=False)
        c = panel.client()
        # A point in the text box, below its text: the box's own colour.
        px, py = c.x + min(200, c.width // 2), c.y + c.height - 60
        before = self.patch(px, py)
        panel.click_pin()
        try:
            above = "the window manager has no _NET_WM_STATE_ABOVE"
            if supported:
                wait_until("the window manager's above state",
                           lambda: "_NET_WM_STATE_ABOVE" in d.net_wm_state(panel.wid), 10)
                above = "_NET_WM_STATE_ABOVE set"
            other = d.spawn([e2e_base.ARGS.dropper, os.path.join(self.folder, "none.txt")],
                            log_name="dropper.log")
            self.others.append(other)
            wid = wait_until("another window", lambda: self.shown_window_of(other), 20)
            # Over the point (a tiling window manager may tile it beside the panel instead), then
            # active.
            d.xdotool("windowmove", wid, px - 80, py - 50)
            self.activate(wid)
            time.sleep(0.3)  # the window manager restacks; nothing to wait for when it does not
            c = panel.client()
            point = (c.x + min(200, c.width // 2), c.y + c.height - 60)
            self.shot("run%d-c-other-window-activated" % self.run_number)
            if d.wm.startswith("weston"):
                # weston does not tell X where it shows the windows it placed itself.
                covered, seen = None, "weston shows windows elsewhere than X has them"
            else:
                after = self.patch(*point)
                covered = after != before
                seen = "at %r the screen shows %r, the panel's text box was %r; other window %r" % (
                    point, after, before, d.outer_geometry(wid))
            if not supported:
                # A window manager without an above state (i3) keeps no window over an active
                # one: nothing a program does can pass this step there.
                raise unittest.SkipTest("%s (%s, %s)" % (
                    above, {True: "covered", False: "not covered", None: "unknown"}[covered], seen))
            if covered is None:
                raise StepFailed("cannot see whether the panel stays above (%s)" % seen)
            if covered:
                raise StepFailed("the activated window covers the pinned panel (%s; %s)" % (above, seen))
            return "%s; the panel stays over the activated window (%s)" % (above, seen)
        finally:
            # Unpinned again, so the next run starts as this one did.
            panel.click_pin()
            if supported:
                wait_until("the above state to be cleared",
                           lambda: "_NET_WM_STATE_ABOVE" not in d.net_wm_state(panel.wid), 10)

    def tray_click_step(self, panel):
        d = self.d
        if d.tray_kind is None:
            raise unittest.SkipTest("no tray host on this desktop")
        if d.can_minimize:
            d.xdotool("windowminimize", panel.wid)
            wait_until("the panel to be minimized", lambda: d.wm_state_iconic(panel.wid), 10)
            how = "minimized"
        else:
            # Nothing to minimize to: another window takes the focus instead.
            if not self.others:
                raise StepFailed("no other window to take the focus")
            # The panel first, which clears an urgency sway may have marked on it before.
            self.activate(panel.wid)
            self.activate(self.shown_window_of(self.others[0]))
            how = "another window active (the window manager has no minimize)"
        urgent_before = d.wm == "sway" and (d.sway_node_of(panel.proc.pid) or {}).get("urgent")
        if d.tray_kind == "xembed":
            panel.left_click_tray_icon()
            clicked = "a left click on the XEmbed icon"
        else:
            item = wait_until("the panel's StatusNotifierItem", lambda: d.sni_item_of(panel.proc.pid), 10)
            d.sni_activate(item, 0, 0)
            clicked = "the host's Activate on %s%s" % item
        wait_until("the panel to come back", lambda: not d.wm_state_iconic(panel.wid) and
                   (d.window_info(panel.wid) or {}).get("map_state") == "IsViewable", 10)

        def answered():
            if self.active_window() == panel.wid:
                return "active"
            if d.wm == "sway" and not urgent_before and (d.sway_node_of(panel.proc.pid) or {}).get("urgent"):
                # sway's answer to an activation request by default (focus_on_window_activation
                # urgent): the request was made.
                return "marked urgent by sway (its answer to an activation request)"
            return None
        try:
            result = wait_until("the panel to be the active window", answered, 10)
        except Timeout as e:
            node = d.sway_node_of(panel.proc.pid) or {} if d.wm == "sway" else None
            raise StepFailed("%s after %s, then %s (active window %s%s)" % (
                e, how, clicked, self.active_window(),
                "" if node is None else ", sway's view %r" % {k: node.get(k) for k in ("urgent", "focused")}))
        return "%s, then %s: back and %s" % (how, clicked, result)

    def real_sni_click_step(self, panel):
        """Where a StatusNotifierItem host draws the icon on the X screen, a person's clicks on
        it: the left one brings the minimized panel back, the right one opens the host's own
        rendering of the exported menu, whose "to Clip" fills the clipboard."""
        d = self.d
        if d.tray_kind != "sni":
            raise unittest.SkipTest("not a StatusNotifierItem host: steps d and e click the icon")
        if d.wayland:
            raise unittest.SkipTest("%s is a Wayland client: X tools cannot click it" % d.tray)
        point = d.sni_icon_point(os.path.join(self.artifacts, "run%d-d2-tray-area.png" % self.run_number))
        if point is None:
            raise StepFailed("no icon drawn in %s's tray area %r" % (d.tray, d.sni_area()))
        d.xdotool("windowminimize", panel.wid)
        wait_until("the panel to be minimized", lambda: d.wm_state_iconic(panel.wid), 10)
        d.park_pointer()
        d.click(*point)
        wait_until("a left click on the icon at %r to bring the panel back" % (point,), lambda:
                   not d.wm_state_iconic(panel.wid) and self.active_window() == panel.wid, 10)

        marker = "norvik-e2e-marker-%d" % time.monotonic_ns()
        d.set_clipboard(marker)
        before = {row[0] for row in d.tree()}

        def host_menu():
            for row in d.tree():
                if row[0] not in before and row[5] > 20 and row[6] > 20 and \
                        (d.window_info(row[0]) or {}).get("map_state") == "IsViewable":
                    return row
            return None
        d.park_pointer()
        d.click(point[0], point[1], 3)
        menu = wait_until("the host's menu after a right click on the icon", host_menu, 10)
        self.shot("run%d-d2-host-menu" % self.run_number)
        d.key("Down", "Return")  # the first entry: "to Clip"
        text = wait_until('the host menu\'s "to Clip" to fill the clipboard', lambda: (
            lambda v: v if v not in (None, marker.encode()) else None)(d.get_clipboard()), 10)
        return ("left click at %r: back and active; right click: the host's menu %s at %r; its first "
                "entry put %r on the clipboard" % (point, menu[2], menu[3:7], text))

    def tray_menu(self, panel, label):
        """Chooses an entry of the tray menu as a person does: the XEmbed icon's menu with the
        mouse and keys, or the entry the StatusNotifierItem exports, clicked through its host."""
        d = self.d
        if d.tray_kind is None:
            raise unittest.SkipTest("no tray host on this desktop")
        if d.tray_kind == "xembed":
            panel.choose_tray_item({"from Clip": FROM_CLIP, "end": END}[label])
            return "the XEmbed icon's menu"
        item = wait_until("the panel's StatusNotifierItem", lambda: d.sni_item_of(panel.proc.pid), 10)
        menu_path = d.sni_property(item, "Menu")
        is_menu = d.sni_property(item, "ItemIsMenu")
        rows = d.sni_menu(item)
        if rows is None:
            raise StepFailed("the item exports no menu: Menu=%r ItemIsMenu=%r" % (menu_path, is_menu))
        shown = [(lbl.replace("_", ""), kind) for _, lbl, kind in rows]
        if shown != TRAY_MENU:
            raise StepFailed("exported menu %r (Menu=%r ItemIsMenu=%r), expected %r" % (
                rows, menu_path, is_menu, TRAY_MENU))
        entry = [i for i, lbl, _ in rows if lbl.replace("_", "") == label][0]
        d.sni_click(item, entry)
        return "a click on entry %d of the exported menu %s (ItemIsMenu=%r: %r)" % (
            entry, menu_path, is_menu, rows)

    # -- helpers -----------------------------------------------------------------------------------

    def shot(self, name):
        return self.d.screenshot(os.path.join(self.artifacts, name + ".png"))

    def end_anyhow(self, panel):
        """Ends a panel that is still running the way that saves its files."""
        if panel.proc is None or not panel.alive():
            return
        if panel.wid is not None:
            panel.close_box()
            try:
                panel.wait_exit(15)
                return
            except Timeout:
                pass
        self.d.stop_process(panel.proc)

    def toplevel(self, wid):
        """The window manager's frame around a window: its ancestor just below the root."""
        root = int(self.d.run(["xwininfo", "-root"]).split("Window id: ")[1].split()[0], 16)
        while True:
            parent = self.d.parent(wid)
            if parent in (root, 0):
                return wid
            wid = parent

    def frame_geometry(self, panel):
        try:
            parent = self.d.parent(panel.wid)
            return self.d.client_geometry(parent)
        except Exception:  # noqa: BLE001 -- evidence only
            return None

    def shown_window_of(self, proc):
        for w in self.d.windows_by_pid(proc.pid):
            info = self.d.window_info(w)
            if info and info["map_state"] == "IsViewable" and info["width"] > 10 and \
                    "dropper" in info["name"]:
                return w
        return None

    def active_window(self):
        out = self.d.run(["xprop", "-root", "_NET_ACTIVE_WINDOW"], check=False)
        words = out.split("#")[-1].replace(",", " ").split()
        return int(words[0], 16) if words and words[0].startswith("0x") else None

    def activate(self, wid):
        self.d.focus_window(wid)
        wait_until("window 0x%x to be active" % wid, lambda: self.active_window() == wid, 10)

    def text_box_gaps(self, panel):
        """Where the panel's text box is not drawn over its whole window (None on weston, whose
        screen places are not X's)."""
        if self.d.wm.startswith("weston"):
            return []
        return panel.text_box_gaps()

    def patch(self, x, y, size=5):
        """The colours of a small square of the screen around x, y, as '#rrggbb' texts."""
        shot = self.d.screenshot(os.path.join(self.d.tmp, "patch.png"))
        rows = pixels(shot, x - size // 2, y - size // 2, size, size)
        return sorted({"#%02x%02x%02x" % c if c else "none" for row in rows for c in row})


def main():
    global DESKTOP, COMPOSITOR
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--desktop", default="openbox", choices=sorted(DESKTOPS))
    parser.add_argument("--compositor", action="store_true", help="xfwm4's or kwin's compositing on")
    args, rest = parser.parse_known_args()
    DESKTOP, COMPOSITOR = args.desktop, args.compositor
    sys.argv = [sys.argv[0]] + rest
    e2e_base.main()


if __name__ == "__main__":
    main()
