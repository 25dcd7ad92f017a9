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
import tempfile
import unittest
import zipfile
from pathlib import Path

from Xlib import display as xdisplay

from orvanel_drivers import (ABOUT_WINDOW, BOX_TITLE, BUTTONS, DARK_WARNING, DESIGN_FRAME, KEY_CHOOSER, KEY_LIST,
                             KEY_OK, LIGHT_WARNING, MAIN_WINDOW, RANK_LIST, SCRIPT_BOX, SCRIPT_WINDOW, Session,
                             WineDesktop, WinePrefix, clear_clipboard, clipboard, ended, script, shown_windows,
                             slider_place, steady, until, xdotool)
from window_pictures import fault_shown

ZIP, LINUX_PROGRAM, PROBE = sys.argv[1:4]
del sys.argv[1:4]
# The display scales played at: Windows' own 100 %, and the 150 % of many laptops.
SCALES = (1, 1.5)
# The last picture of each window, for a person to look at.
PICTURES = Path.cwd() / "pictures"


class WineSession(Session):
    """The Windows program in a Wine prefix of its own, at a display scale. Wine leaves the frame to
    the window manager and reports its own, Windows-sized, to the program, so a window is known by
    its own area: at least the designed controls' surface, at most the designed outer size, both
    scaled. The controls' places are scaled too."""

    def __init__(self, program, prefix, scale):
        self.prefix = prefix
        self.scale = scale
        self.boxes = 0
        self.process = prefix.start(program, cwd=prefix.folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.main = until(lambda: self.window(*MAIN_WINDOW[2:]), "the main window")
        self.look(self.main, "main window")

    def window(self, width, height, caption="Orvanel"):
        surface = (width - DESIGN_FRAME[0] - DESIGN_FRAME[1], height - DESIGN_FRAME[2] - DESIGN_FRAME[3])
        smallest = self.scaled(surface, -1)
        largest = self.scaled((width, height), 1)
        for window in self.windows(caption):
            inner = self.inner_size(window)
            if smallest[0] <= inner[0] <= largest[0] and smallest[1] <= inner[1] <= largest[1]:
                return window
        return None

    def look(self, window, name):
        """The window as the screen shows it: on top, as it opened, and painted, neither black nor
        blank."""
        name = f"{name} at {self.scale:.0%}"
        path = PICTURES / f"{name.replace(' ', '-').replace('%', '')}.png"
        try:
            until(lambda: fault_shown(window, path) is None, f"the {name} to be shown", timeout=5)
        except AssertionError:
            raise AssertionError(f"the {name} is not shown right: {fault_shown(window, path)} ({path})") from None

    @staticmethod
    def inner_size(window):
        x = xdisplay.Display()
        try:
            geometry = x.create_resource_object("window", window).get_geometry()
            return geometry.width, geometry.height
        finally:
            x.close()

    def read_box(self):
        """The message box's text, copied with Ctrl+C as Windows message boxes allow; then it is
        answered with Enter."""
        box = until(lambda: self.windows(BOX_TITLE), "a message box")[0]
        self.wait_keyboard(box)
        self.boxes += 1
        self.look(box, f"warning box {self.boxes}")
        text = self.copy(box, "ctrl+c")
        self.keys("Return")
        until(lambda: box not in self.windows(BOX_TITLE), "the message box to close")
        return text

    def copy_script(self):
        """The script, selected and copied from its box, the window brought to the front first."""
        window = until(lambda: self.window(*SCRIPT_WINDOW[2:]), "the script window")
        xdotool("windowraise", window)
        self.click(window, SCRIPT_BOX)
        return self.copy(window, "ctrl+a", "ctrl+c")

    @staticmethod
    def wait_keyboard(window):
        until(lambda: xdotool("getactivewindow", check=False).strip() == str(window), "the window to have the keyboard")

    def copy(self, window, *keys):
        """What the keys pressed in the window put on the clipboard, once it has the keyboard."""
        self.wait_keyboard(window)
        clear_clipboard()

        def copied():
            # A window that has just taken the keyboard may miss the first keys: they are pressed again.
            self.keys(*keys)
            try:
                return until(clipboard, "the copied text", timeout=2).decode("utf-8")
            except AssertionError:
                return None
        return until(copied, "the copied text on the clipboard")

    def wait_end(self):
        return ended(self.process)

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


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
    session.click(chooser, KEY_LIST)
    xdotool("type", "--delay", 20, "MOUSE3")
    session.click(chooser, KEY_OK)
    session.press("Create binds")
    boxes = [answer_box(), answer_box()]
    return boxes, session.copy_script()


class ZipPlayed(unittest.TestCase):
    def setUp(self):
        self.folder = Path(tempfile.mkdtemp(prefix="orvanel-zip-"))
        self.addCleanup(subprocess.run, ["rm", "-rf", str(self.folder)])
        self.unpacked = self.folder / "Spiele für Jedi – ñ"
        with zipfile.ZipFile(ZIP) as archive:
            archive.extractall(self.unpacked)
        self.program = self.unpacked / "Orvanel" / "orvanel.exe"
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


# The windows a player opens from the main window, each by one click on a button: the plan made
# first, where a warning box needs one (a side spending more than its rank allows, with the
# mouse), the button, the window's caption, and the key that closes it.
FIRST_ACTS = {
    "key chooser": ((), "Select Key", "Orvanel", "alt+F4"),
    "About window": ((), "About", "Orvanel", "alt+F4"),
    "script window": ((), "Create binds", "Orvanel", "alt+F4"),
    "Light warning box": ((("rank", 0), ("slider", 1, 2)), "Create binds", BOX_TITLE, "Return"),
    "Dark warning box": ((("button", "Dark Side"), ("rank", 1), ("slider", 8, 3)), "Create binds", BOX_TITLE,
                         "Return"),
}


class FirstActs(unittest.TestCase):
    """Each window as the player's first act after a fresh start, in Wine's own desktop, where no
    window manager frames the windows: Wine draws each whole window, frame and title bar too."""

    def setUp(self):
        self.folder = Path(tempfile.mkdtemp(prefix="orvanel-first-"))
        self.addCleanup(subprocess.run, ["rm", "-rf", str(self.folder)])
        with zipfile.ZipFile(ZIP) as archive:
            archive.extractall(self.folder / "zip")
        self.program = self.folder / "zip" / "Orvanel" / "orvanel.exe"

    def test_each_window_painted_from_its_first_showing(self):
        for scale in SCALES:
            desktop = WineDesktop(self.folder / f"wine-{scale:.0%}", (1920, 1080), round(scale * 100), PROBE)
            try:
                for name, act in FIRST_ACTS.items():
                    with self.subTest(scale=scale, window=name):
                        self.open_first(desktop, name, *act)
            finally:
                desktop.stop()

    def look(self, window, name):
        """The window painted within a few seconds of being listed, and still painted a moment
        later."""
        path = PICTURES / f"first-{name.replace(' ', '-').replace('%', '')}.png"
        try:
            until(lambda: fault_shown(window, path) is None, f"the {name} painted", timeout=5)
            steady(lambda: fault_shown(window, path) is None, f"the {name} painted")
        except AssertionError:
            self.fail(f"the {name} is not shown right: {fault_shown(window, path)} ({path})")

    def open_first(self, desktop, name, plan, button, caption, closing):
        name = f"{name} at {desktop.scale:.0%}"
        process = desktop.prefix.start(self.program, cwd=self.program.parent, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
        try:
            main = until(lambda: shown_windows("Orvanel"), "the main window")[0]
            self.look(main, f"main window before the {name}")
            # Where the main window's own area is, as Windows reports it; the probe sends the program
            # nothing.
            _, windows = desktop.read()
            client = next(client for _, client, title in windows.values() if title == "Orvanel")
            for step, *what in plan:
                if step == "rank":
                    desktop.click(client, RANK_LIST)
                    xdotool("key", "--delay", 30, "Home", *["Down"] * what[0], "Return")
                elif step == "slider":
                    place = slider_place(what[0])
                    xdotool("mousemove", client[0] + round(place[0] * desktop.scale),
                            client[1] + round(place[1] * desktop.scale))
                    xdotool("click", "--repeat", what[1], "--delay", 50, 4)
                else:
                    desktop.click(client, BUTTONS[what[0]])
            known = set(shown_windows(caption))
            for showing in ("first", "again"):
                desktop.click(client, BUTTONS[button])
                window = until(lambda: next((w for w in shown_windows(caption) if w not in known), None),
                               f"the {name} listed")
                self.look(window, f"{name}, {showing}")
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
