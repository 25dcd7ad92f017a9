"""A player's sessions with the real program, through the screen, the mouse, the keyboard, the
clipboard and the accessibility bus only. Started by ./run, which provides the X server and the
buses."""

import os
import subprocess
import tempfile
import time
import unittest

import pyatspi
from Xlib import X, Xatom, display as xdisplay, protocol

PROGRAM = os.environ["ORVANEL_PROGRAM"]

LIGHT_WARNING = "Warning: You spent more points than possible for the rank you selected. (Light Side)"
DARK_WARNING = "Warning: You spent more points than possible for the rank you selected. (Dark Side)"

# Where the controls stand inside their windows.
SLIDER_ROWS = {1: (72, 56), 8: (320, 248)}  # slot: slider's left, top
RANK_LIST = (650, 394)
BUTTONS = {
    "Light Side": (76, 528), "Dark Side": (76, 576), "Select Key": (188, 528), "Reset all": (188, 576),
    "Create binds": (548, 528), "About": (680, 528), "Exit": (768, 528),
}
SCRIPT_BOX = (236, 84)
KEY_LIST = (104, 196)
KEY_OK = (104, 396)

# Each window's designed place and outer size, frame and title bar included, and the frame and title
# bar it is designed for: left, right, top, bottom, as _NET_FRAME_EXTENTS has them.
DESIGN_FRAME = (4, 4, 30, 4)
MAIN_WINDOW = (264, 82, 883, 640)
SCRIPT_WINDOW = (192, 107, 485, 256)
KEY_CHOOSER = (511, 254, 214, 449)
ABOUT_WINDOW = (522, 247, 257, 299)


def xdotool(*args, check=True):
    return subprocess.run(["xdotool", *map(str, args)], check=check, capture_output=True, text=True).stdout


def until(condition, what, timeout=10.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        result = condition()
        if result:
            return result
        time.sleep(0.05)
    raise AssertionError(f"timed out waiting for {what}")


def x_property(window, name, kind):
    """A property of an X window, or of the root window where window is None: its values, none
    where it is not set."""
    x = xdisplay.Display()
    try:
        target = x.screen().root if window is None else x.create_resource_object("window", window)
        found = target.get_full_property(x.intern_atom(name), kind)
        return list(found.value) if found else []
    finally:
        x.close()


def script(light, dark, key):
    return (f'set fstn "set forcepowers {light}; echo "Light Side";echo "Light Side";echo "Light Side";'
            f'bind {key} vstr rstn;forcechanged;"\r\n'
            f'set rstn "set forcepowers {dark}; echo "Dark Side";echo "Dark Side";echo "Dark Side";'
            f'bind {key} vstr fstn;forcechanged;"\r\n'
            f"bind {key} vstr fstn")


class Session:
    """One run of the program, in a home and working folder of its own."""

    def __init__(self, output=None, **settings):
        """settings: environment variables to set, or to unset where None; output: a file for
        what the program prints."""
        self.home = tempfile.TemporaryDirectory()
        self.cwd = tempfile.TemporaryDirectory()
        env = dict(os.environ, HOME=self.home.name, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        env = {name: value for name, value in dict(env, **settings).items() if value is not None}
        self.process = subprocess.Popen([PROGRAM], cwd=self.cwd.name, env=env, stdout=output, stderr=output)
        # A window on Wayland is not the X server's to find.
        wayland = env.get("QT_QPA_PLATFORM") == "wayland"
        self.main = None if wayland else until(lambda: self.window(*MAIN_WINDOW[2:]), "the main window")

    # The screen.

    def windows(self, caption="Orvanel"):
        """The shown windows with exactly this caption (xdotool's search ignores case)."""
        found = xdotool("search", "--onlyvisible", "--name", f"^{caption}$", check=False).split()
        return [int(w) for w in found if xdotool("getwindowname", w, check=False).rstrip("\n") == caption]

    def geometry(self, window):
        """The window's outer place and size on the screen: its own area as the X server has it,
        grown by the frame and title bar that the window manager says it put around it."""
        x = xdisplay.Display()
        try:
            target = x.create_resource_object("window", window)
            inner = target.get_geometry()
            origin = x.screen().root.translate_coords(target, 0, 0)
            left, right, top, bottom = self.frame(window)
            return origin.x - left, origin.y - top, inner.width + left + right, inner.height + top + bottom
        finally:
            x.close()

    def frame(self, window):
        """The frame and title bar the window manager says it put around the window: left, right,
        top, bottom; none without a window manager."""
        return tuple(x_property(window, "_NET_FRAME_EXTENTS", Xatom.CARDINAL)) or (0, 0, 0, 0)

    def designed(self, window, design):
        """Where a window designed at this place and outer size stands in the frame it got: as
        designed, unless the frame is larger than the one the design allows for; then the window's
        own area is at least the controls' surface, the designed area inside the designed frame."""
        left, right, top, bottom = self.frame(window)
        x, y, width, height = design
        inner_width = max(width - left - right, width - DESIGN_FRAME[0] - DESIGN_FRAME[1])
        inner_height = max(height - top - bottom, height - DESIGN_FRAME[2] - DESIGN_FRAME[3])
        return x, y, inner_width + left + right, inner_height + top + bottom

    def screen_centre(self):
        x = xdisplay.Display()
        try:
            root = x.screen().root.get_geometry()
            return root.width / 2, root.height / 2
        finally:
            x.close()

    def window(self, width, height, caption="Orvanel"):
        """The shown window designed at this outer size."""
        for window in self.windows(caption):
            if self.geometry(window)[2:] == self.designed(window, (0, 0, width, height))[2:]:
                return window
        return None

    # The mouse and the keyboard.

    def click(self, window, place, button=1):
        xdotool("mousemove", "--window", window, *place, "click", button)

    def press(self, name):
        self.click(self.main, BUTTONS[name])

    def wheel_up(self, window, place, notches):
        xdotool("mousemove", "--window", window, *place)
        for _ in range(notches):
            xdotool("click", 4)

    def keys(self, *names):
        xdotool("key", "--delay", 30, *names)

    def move_slider(self, slot, notches):
        left, top = SLIDER_ROWS[slot]
        self.wheel_up(self.main, (left + 60, top + 12), notches)

    def choose_rank(self, index):
        self.click(self.main, RANK_LIST)
        self.keys("Home", *["Down"] * index, "Return")

    # What a screen reader reads.

    def application(self):
        def find():
            for app in pyatspi.Registry.getDesktop(0):
                if app is not None and app.get_process_id() == self.process.pid:
                    return app
            return None
        return until(find, "the program on the accessibility bus")

    def shown(self, role):
        found = []

        def walk(node):
            for child in node:
                if child is None or not child.getState().contains(pyatspi.STATE_SHOWING):
                    continue
                if child.getRole() == role:
                    found.append(child)
                walk(child)
        walk(self.application())
        return found

    def label_starting(self, prefix):
        texts = [label.name for label in self.shown(pyatspi.ROLE_LABEL) if label.name.startswith(prefix)]
        return texts[0] if len(texts) == 1 else texts

    def answer_box(self):
        """Reads the message box that is up, and answers it with Enter."""
        def box_text():
            for box in self.shown(pyatspi.ROLE_ALERT) + self.shown(pyatspi.ROLE_DIALOG):
                texts = [child.name for child in box if child is not None and child.getRole() == pyatspi.ROLE_LABEL
                         and child.name]
                if texts:
                    return texts
            return None
        texts = until(box_text, "a message box")
        self.keys("Return")
        until(lambda: box_text() != texts, "the message box to close")
        return texts

    # The clipboard.

    def copy_script(self):
        box = until(lambda: self.window(*SCRIPT_WINDOW[2:]), "the script window")
        # A script window that was already open stays behind the main window the player just
        # clicked: the player brings it to the front before clicking into it.
        xdotool("windowraise", box)
        subprocess.run(["xclip", "-i", "-selection", "clipboard", "/dev/null"], check=True)
        self.click(box, SCRIPT_BOX)
        self.keys("ctrl+a", "ctrl+c")
        return until(lambda: subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True).stdout,
                     "the copied script").decode("latin-1")

    # The end.

    def close_with_title_bar(self, window):
        """What the title bar's close box does: the window is asked to close. With the
        accessibility bus up in a fresh X server, the toolkit now and then lets the first such
        request pass unheeded (about one run in twenty, with or without other input before it);
        a second request, as a player would click again, is heeded."""
        self.ask_to_close(window)
        try:
            self.process.wait(timeout=3)
        except subprocess.TimeoutExpired:
            self.ask_to_close(window)

    def ask_to_close(self, window):
        """Under a window manager, as its close box does: the manager is asked to close the
        window and asks the program in turn. On a bare X server the program is asked directly."""
        x = xdisplay.Display()
        root = x.screen().root
        target = x.create_resource_object("window", window)
        if root.get_full_property(x.intern_atom("_NET_SUPPORTING_WM_CHECK"), Xatom.WINDOW):
            # Source 2: a pager or task bar, which the manager obeys like its own close box.
            event = protocol.event.ClientMessage(window=target, client_type=x.intern_atom("_NET_CLOSE_WINDOW"),
                                                 data=(32, [X.CurrentTime, 2, 0, 0, 0]))
            root.send_event(event, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        else:
            event = protocol.event.ClientMessage(window=target, client_type=x.intern_atom("WM_PROTOCOLS"),
                                                 data=(32, [x.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
            target.send_event(event)
        x.flush()
        x.close()

    def wait_end(self):
        try:
            return self.process.wait(timeout=10)
        finally:
            self.left_behind = os.listdir(self.home.name) + os.listdir(self.cwd.name)

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.home.cleanup()
        self.cwd.cleanup()


class PlayerTest(unittest.TestCase):
    def setUp(self):
        self.session = Session()
        self.addCleanup(self.session.stop)

    def test_start_shows_the_main_window_alone(self):
        s = self.session
        self.assertEqual(s.geometry(s.main), s.designed(s.main, MAIN_WINDOW))
        self.assertEqual(s.windows(), [s.main])
        self.assertEqual(s.label_starting("Points left: "), "Points left: 100")
        self.assertEqual(s.label_starting("Current Key: "), "Current Key: A")
        s.press("Exit")
        self.assertEqual(s.wait_end(), 0)
        self.assertEqual(s.left_behind, [])

    def test_plan_both_builds_and_copy_the_script(self):
        s = self.session
        # Light: Initiate with Force Jump at 3 spends 8 of 5 points.
        s.choose_rank(0)
        s.move_slider(1, 2)
        self.assertEqual(s.label_starting("Points left: "), "Points left: -3")
        # Dark: Padawan with Force Lightning at 3 spends 15 of 10.
        s.press("Dark Side")
        s.choose_rank(1)
        s.move_slider(8, 3)
        self.assertEqual(s.label_starting("Points left: "), "Points left: -5")

        s.press("Create binds")
        self.assertEqual(s.answer_box(), [LIGHT_WARNING])
        self.assertEqual(s.answer_box(), [DARK_WARNING])
        expected = script("1-1-030000000000000000", "2-2-010000030000000000", "A")
        self.assertEqual(s.copy_script(), expected)

        # A key chosen in the chooser reaches the next script.
        s.press("Select Key")
        chooser = until(lambda: s.window(*KEY_CHOOSER[2:]), "the key chooser")
        s.click(chooser, KEY_LIST)
        xdotool("type", "--delay", 20, "MOUSE3")
        s.click(chooser, KEY_OK)
        until(lambda: s.label_starting("Current Key: ") == "Current Key: MOUSE3", "the new key on the main window")
        s.press("Create binds")
        s.answer_box()
        s.answer_box()
        self.assertEqual(s.copy_script(), expected.replace("bind A ", "bind MOUSE3 "))

        s.close_with_title_bar(s.main)
        self.assertEqual(s.wait_end(), 0)
        self.assertEqual(s.left_behind, [])

    def test_windows_stand_as_designed(self):
        """Every window opens at its designed place and outer size (taller only under a frame
        taller than designed), and a message box is centred on the screen, frame and title bar
        included, as a window manager frames them."""
        s = self.session
        self.assertEqual(s.geometry(s.main), s.designed(s.main, MAIN_WINDOW))
        s.press("Select Key")
        chooser = until(lambda: s.window(*KEY_CHOOSER[2:]), "the key chooser")
        self.assertEqual(s.geometry(chooser), s.designed(chooser, KEY_CHOOSER))
        s.press("About")
        about = until(lambda: s.window(*ABOUT_WINDOW[2:]), "the About window")
        self.assertEqual(s.geometry(about), s.designed(about, ABOUT_WINDOW))

        # Initiate with Force Jump at 3 overspends the Light build: one warning.
        s.choose_rank(0)
        s.move_slider(1, 2)
        s.press("Create binds")
        box = until(lambda: s.windows("orvanel"), "the warning box")[0]
        x, y, width, height = s.geometry(box)
        centre_x, centre_y = s.screen_centre()
        self.assertLessEqual(abs(x + width / 2 - centre_x), 3, s.geometry(box))
        self.assertLessEqual(abs(y + height / 2 - centre_y), 3, s.geometry(box))
        self.assertEqual(s.answer_box(), [LIGHT_WARNING])
        script_window = until(lambda: s.window(*SCRIPT_WINDOW[2:]), "the script window")
        self.assertEqual(s.geometry(script_window), s.designed(script_window, SCRIPT_WINDOW))
        # The main window kept its place and size through all of it.
        self.assertEqual(s.geometry(s.main), s.designed(s.main, MAIN_WINDOW))
        s.press("Exit")
        self.assertEqual(s.wait_end(), 0)

    def test_heard_by_a_screen_reader(self):
        """What a screen reader reads: each slider's side and power, what its levels cost, and the
        side's points left after every change; the rank list's name; the windows, all captioned
        "Orvanel", told apart by their names, the script window and About as dialogs."""
        s = self.session
        jump_costs = "Level 1 costs 0, level 2 costs 2 more, level 3 costs 6 more."
        jump = self.reachable(pyatspi.ROLE_SLIDER, "Light Side Force Jump")
        self.reachable(pyatspi.ROLE_COMBO_BOX, "Light Side rank")
        self.assertEqual(jump.description, f"{jump_costs} Points left: 100")

        s.move_slider(1, 2)
        until(lambda: jump.description == f"{jump_costs} Points left: 92", "the new points left on the slider")
        s.choose_rank(0)
        until(lambda: jump.description == f"{jump_costs} Points left: -3", "the new rank's points left on the slider")

        s.press("Dark Side")
        grip = self.reachable(pyatspi.ROLE_SLIDER, "Dark Side Force Grip")
        self.assertEqual(grip.description, "Level 1 costs 1, level 2 costs 3 more, level 3 costs 6 more. "
                                           "Points left: 100")
        self.reachable(pyatspi.ROLE_COMBO_BOX, "Dark Side rank")

        s.press("Create binds")
        s.answer_box()
        self.reachable(pyatspi.ROLE_DIALOG, "Orvanel bind script")
        self.reachable(pyatspi.ROLE_TEXT, "Bind script")
        s.press("Select Key")
        self.reachable(pyatspi.ROLE_LIST, "Key")
        s.press("About")
        self.reachable(pyatspi.ROLE_DIALOG, "About Orvanel")
        names = ["Orvanel", "Orvanel bind script", "Orvanel key chooser", "About Orvanel"]
        until(lambda: sorted(self.window_names()) == sorted(names), "the four windows on the accessibility bus")
        self.assertEqual(len(s.windows()), 4)  # each captioned "Orvanel"
        s.press("Exit")
        self.assertEqual(s.wait_end(), 0)

    def reachable(self, role, name):
        """The one shown control of the role that a screen reader calls by the name: the name of
        the label it belongs to, where there is one, else its own."""
        def presented(node):
            for relation in node.getRelationSet():
                if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
                    return relation.getTarget(0).name
            return node.name
        found = until(lambda: [node for node in self.session.shown(role) if presented(node) == name],
                      f"{name} on the accessibility bus")
        self.assertEqual(len(found), 1, name)
        return found[0]

    def window_names(self):
        return [window.name for window in self.session.application()
                if window is not None and window.getState().contains(pyatspi.STATE_SHOWING)]


if __name__ == "__main__":
    unittest.main()
