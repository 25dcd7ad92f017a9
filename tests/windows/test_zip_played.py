"""The portable zip as a player gets it: unpacked into a folder whose path has spaces and
non-ASCII letters, orvanel.exe started under Wine in a private X server with a window manager, and
played through the screen, the mouse, the keyboard and the clipboard alone, at Windows' display
scales of 100 % and 150 %. Every window it opens is painted, as the screen shows it. The script it
writes is the Linux program's for the same plan, Exit ends it with status 0, and it leaves no file
and no registry key behind. Started by tests/support/xsession --wm; run as:
test_zip_played.py ZIP LINUX_PROGRAM"""

import os
import subprocess
import sys
import tempfile
import unittest
import zipfile
from pathlib import Path

from Xlib import display as xdisplay

from orvanel_drivers import (ABOUT_WINDOW, BOX_TITLE, DARK_WARNING, DESIGN_FRAME, KEY_CHOOSER, KEY_LIST, KEY_OK,
                             LIGHT_WARNING, MAIN_WINDOW, SCRIPT_BOX, SCRIPT_WINDOW, Session, WinePrefix,
                             clear_clipboard, clipboard, script, until, xdotool)
from window_pictures import fault_shown

ZIP, LINUX_PROGRAM = sys.argv[1:3]
del sys.argv[1:3]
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
        self.main = until(lambda: self.window(*MAIN_WINDOW[2:]), "the main window", timeout=60)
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
        return self.process.wait(timeout=30)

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


if __name__ == "__main__":
    unittest.main()
