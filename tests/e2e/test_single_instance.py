# SPDX-FileCopyrightText: 2026 The Norvik developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""One panel per state folder: a second start hands its file to the running panel and ends; a
panel killed with SIGKILL leaves nothing that keeps the next one from starting; a panel that does
not answer is never doubled; another user on the machine can neither stand in for the panel nor
be handed the user's files."""

import hashlib
import os
import pwd
import signal
import stat
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from desktop import wait_until  # noqa: E402
from e2e_base import E2ETestCase, main  # noqa: E402
from panel import CAPTION_PATTERN  # noqa: E402

# Another user's program: listens on a socket, tells what it gets, answers "taken" to everything.
STRANGER = r"""
import socket, sys
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.bind(sys.argv[1])
s.listen(50)
print("READY", flush=True)
while True:
    c, _ = s.accept()
    c.settimeout(0.3)
    got = b""
    try:
        while True:
            chunk = c.recv(4096)
            if not chunk:
                break
            got += chunk
    except socket.timeout:
        pass
    print("GOT", got.hex(), flush=True)
    try:
        c.sendall(b"T")
    except OSError:
        pass
    c.close()
"""


class SingleInstanceTest(E2ETestCase):
    def setUp(self):
        super().setUp()
        self.write_geometry(left_px=420, top_px=60, width_px=420, height_px=330)

    def active_window(self):
        return self.desktop.xdotool("getactivewindow").strip()

    def test_secondStart_bringsRunningPanelForwardWithItsFileAndEnds(self):
        self.write("Norvik.dat", b"collected before\r\n")
        first = self.panel()
        self.write("handed.txt", "handed over\r\nzweite Zeile äöü\r\n")
        self.desktop.xdotool("windowminimize", first.wid)
        wait_until("the panel to be minimized", lambda: self.desktop.wm_state_iconic(first.wid), 10)

        # Named relative to the second start's folder, as a user types it.
        second = self.panel(args=["handed.txt"], start=False)
        second.start(wait=False)
        self.assertEqual(second.wait_exit(timeout=30), 0)
        self.assertTrue(first.alive())

        wait_until("the running panel to come back", lambda: not self.desktop.wm_state_iconic(first.wid), 10)
        wait_until("the running panel to be the active window", lambda: self.active_window() == str(first.wid), 10)
        self.shot("handed-over")
        # Only one panel window ever existed.
        self.assertEqual(self.desktop.windows_by_name(r"Vers\.1\.01"), [first.wid])
        wait_until("the handed file in the panel",
                   lambda: first.panel_text_via_clipboard() == "handed over\nzweite Zeile äöü".encode())

        # It replaced the text like the panel's own command-line file: Ctrl+Z takes it back.
        first.focus_text()
        self.desktop.key("ctrl+z")
        wait_until("the text from before", lambda: first.panel_text_via_clipboard() == b"collected before")

    def test_secondStartWithoutFile_changesNothing(self):
        self.write("Norvik.dat", b"kept\r\n")
        first = self.panel()
        second = self.panel(start=False)
        second.start(wait=False)
        self.assertEqual(second.wait_exit(timeout=30), 0)
        self.assertEqual(first.panel_text_via_clipboard(), b"kept")

    def test_panelKilledWithSigkill_nextStartRunsAndServesLaterStarts(self):
        crashed = self.panel()
        crashed.kill()
        self.write("later.txt", b"after the crash\r\n")

        panel = self.panel()
        later = self.panel(args=[self.path("later.txt")], start=False)
        later.start(wait=False)
        self.assertEqual(later.wait_exit(timeout=30), 0)
        wait_until("the later start's file in the new panel",
                   lambda: panel.panel_text_via_clipboard() == b"after the crash")

    def test_hungPanel_secondStartSaysSoAndEndsWithoutASecondPanel(self):
        self.write("Norvik.dat", b"kept\r\n")
        first = self.panel()
        first.signal(signal.SIGSTOP)
        self.addCleanup(lambda: first.alive() and first.signal(signal.SIGCONT))
        self.write("handed.txt", b"not for a second panel\r\n")

        second = self.panel(args=["handed.txt"], start=False)
        started = time.monotonic()
        second.start(wait=False)

        def shown():
            if second.proc.poll() is not None:
                raise AssertionError("the second start ended with %s without a word"
                                     % second.proc.returncode)
            infos = [(w, self.desktop.window_info(w) or {})
                     for w in self.desktop.windows_by_pid(second.proc.pid)]
            return [w for w, info in infos if info.get("map_state") == "IsViewable" and info["width"] > 1]
        box = wait_until("the second start's message", shown, 40)[0]
        waited = time.monotonic() - started
        self.shot("does-not-answer")
        self.assertEqual(self.desktop.run(["xdotool", "getwindowname", str(box)]).strip(), "Norvik")
        self.assertEqual(self.desktop.windows_by_name(CAPTION_PATTERN), [first.wid])
        # A panel that is only busy (starting, sliding) gets its time to answer.
        self.assertGreater(waited, 9)

        self.desktop.activate(box)
        self.desktop.key("Return")
        self.assertNotEqual(second.wait_exit(timeout=30), 0)
        log = os.path.join(self.desktop.log_dir, second.log_name)
        with open(log, encoding="utf-8", errors="replace") as f:
            self.assertIn("does not answer", f.read())
        self.assertEqual(self.desktop.windows_by_name(CAPTION_PATTERN), [first.wid])

        # Awake again, the panel serves later starts as before.
        first.signal(signal.SIGCONT)
        later = self.panel(args=["handed.txt"], start=False)
        later.start(wait=False)
        self.assertEqual(later.wait_exit(timeout=30), 0)
        wait_until("the handed file in the panel",
                   lambda: first.panel_text_via_clipboard() == b"not for a second panel")

    def test_strangersSocketInTheSharedTemporaryFolder_neitherStandsInNorGetsTheFile(self):
        if os.geteuid() != 0:
            self.skipTest("only root can start a program of another user")
        nobody = pwd.getpwnam("nobody")
        # A temporary folder that everyone writes, as /tmp, and no runtime folder.
        shared = tempfile.mkdtemp(prefix="norvik-e2e-shared-")
        self.addCleanup(subprocess.run, ["rm", "-rf", shared])
        os.chmod(shared, 0o1777)
        env = {k: v for k, v in self.desktop.env.items() if k != "XDG_RUNTIME_DIR"}
        env["TMPDIR"] = shared
        # The stranger came first: Qt's own stand-in for the runtime folder is theirs, and they
        # listen on the name the user's socket would get there, which anyone can work out.
        stand_in = os.path.join(shared, "runtime-" + pwd.getpwuid(os.geteuid()).pw_name)
        os.mkdir(stand_in, 0o700)
        os.chown(stand_in, nobody.pw_uid, nobody.pw_gid)
        key = hashlib.sha256(os.path.realpath(self.folder).encode()).hexdigest()[:16]
        guessed = os.path.join(shared, "norvik-%s.socket" % key)

        def as_nobody():
            os.setgroups([])
            os.setresgid(nobody.pw_gid, nobody.pw_gid, nobody.pw_gid)
            os.setresuid(nobody.pw_uid, nobody.pw_uid, nobody.pw_uid)
        # The system's Python (the package python3): the test's own may lie where nobody cannot go.
        stranger = subprocess.Popen(["/usr/bin/python3", "-c", STRANGER, guessed], cwd="/",
                                    stdout=subprocess.PIPE, stdin=subprocess.DEVNULL, preexec_fn=as_nobody)
        self.addCleanup(stranger.stdout.close)
        self.addCleanup(stranger.wait)
        self.addCleanup(stranger.kill)
        self.assertEqual(stranger.stdout.readline(), b"READY\n")

        panel = self.panel(env=env)
        own = os.path.join(shared, "norvik-%d" % os.geteuid())
        info = os.lstat(own)
        self.assertTrue(stat.S_ISDIR(info.st_mode))
        self.assertEqual((info.st_uid, stat.S_IMODE(info.st_mode)), (os.geteuid(), 0o700))

        self.write("later.txt", b"only for the user\r\n")
        later = self.panel(args=[self.path("later.txt")], start=False, env=env)
        later.start(wait=False)
        self.assertEqual(later.wait_exit(timeout=30), 0)
        wait_until("the later start's file in the panel",
                   lambda: panel.panel_text_via_clipboard() == b"only for the user")
        stranger.kill()
        self.assertEqual(stranger.stdout.read(), b"")

    def as_nobody(self):
        nobody = pwd.getpwnam("nobody")

        def setup():
            os.setgroups([])
            os.setresgid(nobody.pw_gid, nobody.pw_gid, nobody.pw_gid)
            os.setresuid(nobody.pw_uid, nobody.pw_uid, nobody.pw_uid)
        return setup

    def shared_temporary_folder(self):
        """A temporary folder that everyone writes, as /tmp, and an environment without a runtime
        folder that uses it."""
        shared = tempfile.mkdtemp(prefix="norvik-e2e-shared-")
        self.addCleanup(subprocess.run, ["rm", "-rf", shared])
        os.chmod(shared, 0o1777)
        env = {k: v for k, v in self.desktop.env.items() if k != "XDG_RUNTIME_DIR"}
        env["TMPDIR"] = shared
        return shared, env

    def test_ownSocketFolderTakenByAnotherUser_laterStartsStillFindThePanel(self):
        if os.geteuid() != 0:
            self.skipTest("only root can start a program of another user")
        nobody = pwd.getpwnam("nobody")
        for form in ("their folder", "their folder open to all", "a link", "a file", "too long a path"):
            with self.subTest(form=form):
                shared, env = self.shared_temporary_folder()
                own = os.path.join(shared, "norvik-%d" % os.geteuid())
                # What another user made there first, before any start of the user's.
                if form == "their folder":
                    os.mkdir(own, 0o700)
                elif form == "their folder open to all":
                    os.mkdir(own)
                    os.chmod(own, 0o777)
                elif form == "a link":
                    theirs = os.path.join(shared, "theirs")
                    os.mkdir(theirs, 0o777)
                    os.chown(theirs, nobody.pw_uid, nobody.pw_gid)
                    os.symlink(theirs, own)
                elif form == "a file":
                    open(own, "w").close()
                else:
                    # No socket's path can be that long.
                    env["TMPDIR"] = os.path.join(shared, "x" * 100)
                    os.mkdir(env["TMPDIR"], 0o1777)
                if os.path.lexists(own):
                    os.lchown(own, nobody.pw_uid, nobody.pw_gid)

                self.write("Norvik.dat", b"kept\r\n")
                panel = self.panel(env=env)
                self.write("later.txt", ("for the one panel: %s\r\n" % form).encode())
                later = self.panel(args=[self.path("later.txt")], start=False, env=env)
                later.start(wait=False)
                self.assertEqual(later.wait_exit(timeout=30), 0)
                wait_until("the later start's file in the panel",
                           lambda: panel.panel_text_via_clipboard() == ("for the one panel: %s" % form).encode())
                self.assertEqual(self.desktop.windows_by_name(CAPTION_PATTERN), [panel.wid])
                panel.close_box()
                self.assertEqual(panel.wait_exit(), 0)

    def test_ownSocketFolderLeftOpenAndSeeded_startSaysWhatIsWrong(self):
        if os.geteuid() != 0:
            self.skipTest("only root can start a program of another user")
        shared, env = self.shared_temporary_folder()
        # The user's own folder, left open to all: another user's socket sits at the panel's name.
        own = os.path.join(shared, "norvik-%d" % os.geteuid())
        os.mkdir(own)
        os.chmod(own, 0o777)
        key = hashlib.sha256(os.path.realpath(self.folder).encode()).hexdigest()[:16]
        seeded = os.path.join(own, "norvik-%s.socket" % key)
        stranger = subprocess.Popen(["/usr/bin/python3", "-c", STRANGER, seeded], cwd="/",
                                    stdout=subprocess.PIPE, stdin=subprocess.DEVNULL, preexec_fn=self.as_nobody())
        self.addCleanup(stranger.stdout.close)
        self.addCleanup(stranger.wait)
        self.addCleanup(stranger.kill)
        self.assertEqual(stranger.stdout.readline(), b"READY\n")

        panel = self.panel(start=False, env=env)
        panel.start(wait=False)

        def shown():
            if panel.proc.poll() is not None:
                raise AssertionError("the start ended with %s without a word" % panel.proc.returncode)
            infos = [(w, self.desktop.window_info(w) or {}) for w in self.desktop.windows_by_pid(panel.proc.pid)]
            return [w for w, info in infos if info.get("map_state") == "IsViewable" and info["width"] > 1]
        box = wait_until("the start's message", shown, 40)[0]
        self.shot("seeded-folder")
        self.desktop.activate(box)
        self.desktop.key("Return")
        self.assertNotEqual(panel.wait_exit(timeout=30), 0)
        with open(os.path.join(self.desktop.log_dir, panel.log_name), encoding="utf-8", errors="replace") as f:
            said = f.read()
        # What is wrong and what to do, not a panel of the user's that would not answer.
        self.assertIn(seeded, said)
        self.assertIn("another user", said)
        self.assertNotIn("does not answer", said)
        self.assertEqual(self.desktop.windows_by_name(CAPTION_PATTERN), [])

    def test_endedPanel_nextStartRunsItsOwn(self):
        first = self.panel()
        first.close_box()
        self.assertEqual(first.wait_exit(), 0)
        self.panel()


if __name__ == "__main__":
    main()
