"""orvanel.exe alone, as a player has it who starts it from inside the zip or copies it next to the
game: taken out of the portable zip into an empty folder of a fresh Wine prefix, with no DLL beside
it and nothing on Wine's search path, it starts, shows its main window painted, writes the script
for the plan made and ends with status 0. Started by tests/xsession --wm; run as:
test_exe_alone.py ZIP"""

import subprocess
import sys
import tempfile
import unittest
import zipfile
from pathlib import Path

from Xlib import display as xdisplay

from orvanel_drivers import (DESIGN_FRAME, KEY_CHOOSER, KEY_LIST, KEY_OK, MAIN_WINDOW, SCRIPT_BOX, SCRIPT_WINDOW,
                             Session, WinePrefix, clear_clipboard, clipboard, script, until, xdotool)
from window_pictures import fault_shown

ZIP = sys.argv.pop(1)
# The last picture of the main window, for a person to look at.
PICTURE = Path.cwd() / "pictures" / "exe-alone-main-window.png"


class AloneSession(Session):
    """The program in the prefix, at Windows' own display scale. Wine leaves the frame to the
    window manager, so a window is known by its own area: at least the designed controls' surface,
    at most the designed outer size."""

    def __init__(self, prefix, program):
        self.process = prefix.start(program, cwd=program.parent, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.main = until(self.main_window, "the main window", timeout=60)

    def main_window(self):
        # A program that misses a DLL ends at once, with Windows' status for it and no window.
        if self.process.poll() is not None:
            raise AssertionError(f"orvanel.exe ended with status {self.process.returncode} before showing a window")
        return self.window(*MAIN_WINDOW[2:])

    def window(self, width, height, caption="Orvanel"):
        smallest = (width - DESIGN_FRAME[0] - DESIGN_FRAME[1] - 1, height - DESIGN_FRAME[2] - DESIGN_FRAME[3] - 1)
        for window in self.windows(caption):
            x = xdisplay.Display()
            try:
                inner = x.create_resource_object("window", window).get_geometry()
            finally:
                x.close()
            if smallest[0] <= inner.width <= width + 1 and smallest[1] <= inner.height <= height + 1:
                return window
        return None

    def copy_script(self):
        """The script, selected and copied from its box once the window has the keyboard; a window
        that has just taken it may miss the first keys, which are pressed again."""
        window = until(lambda: self.window(*SCRIPT_WINDOW[2:]), "the script window")
        xdotool("windowraise", window)
        self.click(window, SCRIPT_BOX)
        until(lambda: xdotool("getactivewindow", check=False).strip() == str(window), "the script window's keyboard")
        clear_clipboard()

        def copied():
            self.keys("ctrl+a", "ctrl+c")
            try:
                return until(clipboard, "the copied script", timeout=2).decode("utf-8")
            except AssertionError:
                return None
        return until(copied, "the script on the clipboard")

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


class ExeAlone(unittest.TestCase):
    def setUp(self):
        self.folder = Path(tempfile.mkdtemp(prefix="orvanel-alone-"))
        self.addCleanup(subprocess.run, ["rm", "-rf", str(self.folder)])
        self.prefix = WinePrefix(self.folder / "wine")
        self.addCleanup(self.prefix.stop)
        self.games = self.prefix.path / "drive_c" / "Games"
        self.games.mkdir()
        with zipfile.ZipFile(ZIP) as archive:
            (self.games / "orvanel.exe").write_bytes(archive.read("Orvanel/orvanel.exe"))

    def test_started_alone(self):
        session = AloneSession(self.prefix, self.games / "orvanel.exe")
        try:
            try:
                until(lambda: fault_shown(session.main, PICTURE) is None, "the main window to be shown", timeout=5)
            except AssertionError:
                self.fail(f"the main window is not shown right: {fault_shown(session.main, PICTURE)} ({PICTURE})")
            session.move_slider(1, 2)
            session.press("Select Key")
            chooser = until(lambda: session.window(*KEY_CHOOSER[2:]), "the key chooser")
            session.click(chooser, KEY_LIST)
            xdotool("type", "--delay", 20, "MOUSE3")
            session.click(chooser, KEY_OK)
            until(lambda: not session.window(*KEY_CHOOSER[2:]), "the key chooser to close")
            session.press("Create binds")
            text = session.copy_script()
            session.press("Exit")
            self.assertEqual(session.process.wait(timeout=30), 0)
        finally:
            session.stop()
        # Wine hands text to X11 with Unix line ends.
        expected = script("7-1-030000000000000000", "7-2-010000000000000000", "MOUSE3")
        self.assertEqual(text, expected.replace("\r\n", "\n"))
        self.assertEqual([p.name for p in self.games.iterdir()], ["orvanel.exe"])


if __name__ == "__main__":
    unittest.main()
