"""The portable zip's program on the screens Windows players have, at their display scales, in
Wine's own desktop with its taskbar: Wine places and sizes the windows as Windows does, with no X
window manager. Every window's frame lies inside the work area, as Windows reports them to a
program aware of the scale, and the player reaches "Create binds" with the mouse, scrolling where
the main window had to be made smaller. Started by tests/support/xsession --screen 1920x1080; run as:
test_screens.py ZIP FRAMES_PROBE"""

import subprocess
import sys
import unittest

from orvanel_drivers import (BUTTONS, LIGHT_OVERSPENT_SCRIPT, MAIN_WINDOW, PICTURES, SCRIPT_BOX, WineDesktop,
                             clear_clipboard, clipboard, ended, inside, test_folder, unpack, until, xdotool)
from window_pictures import fault, take_area

ZIP, PROBE = sys.argv[1:3]
del sys.argv[1:3]

# Screen, display scale in per cent.
SCREENS = [((1920, 1080), 100), ((1920, 1080), 125), ((1920, 1080), 150), ((1920, 1080), 175), ((1366, 768), 125)]

# The main window's controls: the height of their surface, the middle of the buttons' row in it, a
# spot no control covers, and the height of a scroll bar along the window's foot.
SURFACE_HEIGHT = MAIN_WINDOW[3] - 30 - 4
BUTTON_ROW = BUTTONS["Create binds"][1]
BARE_SPOT = (8, 300)
SCROLL_BAR = 17


def rect(edges):
    """A rectangle as Windows gives it, left, top, right, bottom, as x, y, width, height."""
    left, top, right, bottom = edges
    return left, top, right - left, bottom - top


def overlap(one, other):
    return one[0] < other[2] and other[0] < one[2] and one[1] < other[3] and other[1] < one[3]


class ScreensUnderWine(unittest.TestCase):
    def setUp(self):
        self.folder = test_folder(self, "orvanel-screens-")
        self.program = unpack(ZIP, self.folder / "zip")

    def test_every_window_inside_the_work_area(self):
        for size, scale in SCREENS:
            with self.subTest(size=size, scale=scale):
                desktop = WineDesktop(self.folder / f"wine-{size[0]}-{scale}", size, scale, PROBE)
                try:
                    self.play(desktop)
                finally:
                    desktop.stop()

    def assert_inside(self, desktop, handle, what):
        """The window's frame inside the work area, and the window painted as the player sees it:
        on top of the windows it overlaps, not black, not blank. Its picture is kept."""
        area, windows = desktop.read()
        frame, client, _ = windows[handle]
        print(f"{what}: frame {frame}, work area {area}", file=sys.stderr)
        self.assertTrue(inside(rect(frame), rect(area)), f"{what}: {frame} outside the work area {area}")
        # The probe lists the windows from the top of the stack down.
        above = [other for other, (other_frame, _, _) in windows.items() if overlap(frame, other_frame)]
        self.assertEqual(above[0], handle, f"{what}: another window lies over it")
        picture_file = PICTURES / f"{desktop.name}-{what.replace(' ', '-')}.png"

        def painted():
            picture = take_area(*rect(client))
            picture.save_png(picture_file)
            return fault(picture) is None
        try:
            until(painted, f"the {what} painted")
        except AssertionError:
            self.fail(f"{what}: {fault(take_area(*rect(client)))}"
                      f" (see {picture_file})")
        return windows[handle]

    def play(self, desktop):
        process = desktop.prefix.start(self.program, cwd=self.folder, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
        try:
            known = set()
            main = desktop.new_window(known, "Orvanel")
            known.add(main)
            _, client, _ = self.assert_inside(desktop, main, "main window")

            # Light: Initiate, with Force Jump at 3, spends 8 of 5 points: the slider and the rank
            # list stand high in the window, in view as it opens.
            desktop.move_slider(client, 1, 2)
            desktop.choose_rank(client, 0)

            # Scrolled to the foot of the controls with the wheel over the bare window, the buttons'
            # row stands as far above the foot of the window's own area as it does above the foot
            # of the controls, and above the scroll bar along the foot where there is one.
            desktop.move(client, BARE_SPOT)
            xdotool("click", "--repeat", 10, "--delay", 30, 5)
            shown_height = (client[3] - client[1]) / desktop.scale
            row = BUTTON_ROW - max(0, SURFACE_HEIGHT - shown_height + (SCROLL_BAR if shown_height < SURFACE_HEIGHT else 0))

            for button, caption in (("Select Key", "key chooser"), ("About", "About window")):
                desktop.click(client, (BUTTONS[button][0], row))
                window = desktop.new_window(known, "Orvanel")
                known.add(window)
                self.assert_inside(desktop, window, caption)
                xdotool("key", "alt+F4")
                until(lambda: window not in desktop.read()[1], f"the {caption} to close")

            desktop.click(client, (BUTTONS["Create binds"][0], row))
            box = desktop.new_window(known, "orvanel")
            known.add(box)
            self.assert_inside(desktop, box, "warning box")
            xdotool("key", "Return")
            script_window = desktop.new_window(known, "Orvanel")
            known.add(script_window)
            _, script_client, _ = self.assert_inside(desktop, script_window, "script window")
            clear_clipboard()
            desktop.click(script_client, SCRIPT_BOX)
            xdotool("key", "--delay", 30, "ctrl+a", "ctrl+c")
            text = until(clipboard, "the copied script").decode("utf-8")
            # Wine hands text to X11 with Unix line ends.
            self.assertEqual(text, LIGHT_OVERSPENT_SCRIPT.replace("\r\n", "\n"))

            desktop.click(client, (BUTTONS["Exit"][0], row))
            self.assertEqual(ended(process), 0)
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()


if __name__ == "__main__":
    unittest.main()
