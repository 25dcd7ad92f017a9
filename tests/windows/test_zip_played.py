"""The portable zip as a player gets it: unpacked into a folder whose path has spaces and
non-ASCII letters, orvanel.exe started under Wine in a private X server with a window manager, and
played through the screen, the mouse, the keyboard and the clipboard alone, at Windows' display
scales of 100 % and 150 %. Every window it opens is painted, as the screen shows it. The script it
writes is the Linux program's for the same plan, Exit ends it with status 0, and it leaves no file
and no registry key behind.

Each window the player opens from the main window (the key chooser, About, the script window and
each side's warning box) is also opened as the first thing a player does after starting the
program in Wine's own desktop with its taskbar, one window a start, by one click: it is painted as
soon as it is listed, stays so, and is painted again when closed and opened once more.

Run as: test_zip_played.py ZIP LINUX_PROGRAM FRAMES_PROBE TEST, where TEST is ZipPlayed, started by
tests/support/xsession --wm, or FirstActs, started by tests/support/xsession alone."""

import os
import subprocess
import sys
import unittest

from orvanel_drivers import (ABOUT_WINDOW, BOX_TITLE, BUTTONS, DARK_WARNING, KEY_CHOOSER, LIGHT_WARNING,
                             SCRIPT_WINDOW, Session, WineDesktop, WinePrefix, WineSession, ended, look, script,
                             shown_windows, test_folder, unpack, until, xdotool)

ZIP, LINUX_PROGRAM, PROBE = sys.argv[1:4]
del sys.argv[1:4]
# The display scales played at: Windows' own 100 %, and the 150 % of many laptops.
SCALES = (1, 1.5)


def plan(session, answer_box, look=lambda window, name: None):
    """Both builds overspent, the sides switched, a key chosen, and the script made and copied;
    look is shown the key chooser."""
    session.choose_rank(0)
    session.move_slider(1, 2)
    session.press("Dark Side")
    session.choose_rank(1)
    session.move_slider(8, 3)
    session.press("Light Side")
    session.press("Select Key")
    chooser = until(lambda: session.window(*KEY_CHOOSER[2:]), "the key chooser")
    look(chooser, "key chooser")
    session.choose_key(chooser, "MOUSE3")
    session.press("Create binds")
    boxes = [answer_box(), answer_box()]
    return boxes, session.copy_script()


class ZipPlayed(unittest.TestCase):
    def setUp(self):
        self.folder = test_folder(self, "orvanel-zip-")
        self.unpacked = self.folder / "Spiele für Jedi – ñ"
        self.program = unpack(ZIP, self.unpacked)
        self.prefix = WinePrefix(self.folder / "wine")
        self.addCleanup(self.prefix.stop)

    def linux_script(self):
        if not os.access(LINUX_PROGRAM, os.X_OK):
            self.fail(f"{LINUX_PROGRAM}: no Linux program to compare with; build the release preset first")
        session = Session(output=subprocess.DEVNULL, program=LINUX_PROGRAM, QT_LINUX_ACCESSIBILITY_ALWAYS_ON=None)
        try:
            def answer():
                box = until(lambda: session.windows(BOX_TITLE), "a message box")[0]
                session.keys("Return")
                until(lambda: box not in session.windows(BOX_TITLE), "the message box to close")
            _, text = plan(session, answer)
            session.press("Exit")
            self.assertEqual(session.wait_end(), 0)
            return text
        finally:
            session.stop()

    def test_played_under_wine(self):
        expected = self.linux_script()
        self.assertEqual(expected, script("1-1-030000000000000000", "2-2-010000030000000000", "MOUSE3"))
        for scale in SCALES:
            with self.subTest(scale=scale):
                self.play(scale, expected)

    def play(self, scale, expected):
        self.prefix.set_display_scale(scale)
        files_before = self.prefix.files()
        unpacked_before = {p: p.stat().st_mtime_ns for p in self.unpacked.rglob("*")}
        session = WineSession(self.program, self.prefix, scale)
        try:
            boxes, text = plan(session, session.read_box, session.look)
            session.look(until(lambda: session.window(*SCRIPT_WINDOW[2:]), "the script window"), "script window")
            # About opens and closes; then Exit.
            session.press("About")
            session.look(until(lambda: session.window(*ABOUT_WINDOW[2:]), "the About window"), "About window")
            session.keys("Return")
            until(lambda: not session.window(*ABOUT_WINDOW[2:]), "the About window to close")
            session.press("Exit")
            self.assertEqual(session.wait_end(), 0)
        finally:
            session.stop()

        self.assertIn(LIGHT_WARNING, boxes[0])
        self.assertIn(DARK_WARNING, boxes[1])
        # Wine hands text to X11 with Unix line ends; the Windows clipboard has the script's own.
        self.assertEqual(text, expected.replace("\r\n", "\n"))

        self.prefix.wait()
        self.assertEqual({p: p.stat().st_mtime_ns for p in self.unpacked.rglob("*")}, unpacked_before)
        self.assertEqual(self.prefix.files() - files_before, set())
        registry = self.prefix.registry().lower()
        for trace in ("orvanel", "qtproject", "example.org"):
            self.assertNotIn(trace, registry)


def overspend_light(desktop, client):
    desktop.choose_rank(client, 0)
    desktop.move_slider(client, 1, 2)


def overspend_dark(desktop, client):
    desktop.click(client, BUTTONS["Dark Side"])
    desktop.choose_rank(client, 1)
    desktop.move_slider(client, 8, 3)


# The windows a player opens from the main window, each by one click on a button: the plan made
# first with the mouse, where a warning box needs one (a side spending more than its rank allows),
# the button, the window's caption, and the key that closes it.
FIRST_ACTS = {
    "key chooser": (None, "Select Key", "Orvanel", "alt+F4"),
    "About window": (None, "About", "Orvanel", "alt+F4"),
    "script window": (None, "Create binds", "Orvanel", "alt+F4"),
    "Light warning box": (overspend_light, "Create binds", BOX_TITLE, "Return"),
    "Dark warning box": (overspend_dark, "Create binds", BOX_TITLE, "Return"),
}


class FirstActs(unittest.TestCase):
    """Each window as the player's first act after a fresh start, in Wine's own desktop, where no
    window manager frames the windows: Wine draws each whole window, frame and title bar too."""

    def setUp(self):
        self.folder = test_folder(self, "orvanel-first-")
        self.program = unpack(ZIP, self.folder / "zip")

    def test_each_window_painted_from_its_first_showing(self):
        for scale in SCALES:
            desktop = WineDesktop(self.folder / f"wine-{scale:.0%}", (1920, 1080), round(scale * 100), PROBE)
            try:
                for name, act in FIRST_ACTS.items():
                    with self.subTest(scale=scale, window=name):
                        self.open_first(desktop, name, *act)
            finally:
                desktop.stop()

    def open_first(self, desktop, name, plan, button, caption, closing):
        name = f"{name} at {desktop.scale:.0%}"
        process = desktop.prefix.start(self.program, cwd=self.program.parent, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
        try:
            main = until(lambda: shown_windows("Orvanel"), "the main window")[0]
            look(main, f"first main window before the {name}", lasting=True)
            # Where the main window's own area is, as Windows reports it; the probe sends the program
            # nothing.
            _, windows = desktop.read()
            client = next(client for _, client, title in windows.values() if title == "Orvanel")
            if plan:
                plan(desktop, client)
            known = set(shown_windows(caption))
            for showing in ("first", "again"):
                desktop.click(client, BUTTONS[button])
                window = until(lambda: next((w for w in shown_windows(caption) if w not in known), None),
                               f"the {name} listed")
                look(window, f"first {name}, {showing}", lasting=True)
                xdotool("key", closing)
                until(lambda: window not in shown_windows(caption), f"the {name} to close")
            desktop.click(client, BUTTONS["Exit"])
            self.assertEqual(ended(process), 0)
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()


if __name__ == "__main__":
    unittest.main()
