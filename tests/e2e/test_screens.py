"""Every window inside the work area of the screen it opens on, at the display scales players give
their screens, under a window manager with a panel that reserves the foot of the screen as a
taskbar does: the player reaches every control with the mouse, scrolling where the main window had
to be made smaller than its controls. Started by ./run --wm --screens WIDTHxHEIGHT, which provides
the X server, openbox and the buses."""

import unittest

import pyatspi
from Xlib import X, Xatom, display as xdisplay

from orvanel_drivers import (ABOUT_WINDOW, KEY_CHOOSER, LIGHT_OVERSPENT_SCRIPT, LIGHT_WARNING,
                             MAIN_WINDOW, SCRIPT_WINDOW, Session, inside, until, x_property, xdotool)

# For each screen size: the display scales players give it, how the desktop sets each (the
# toolkit's scale factor, or the X resources' font resolution as desktops set it), and the height
# of the panel at that scale.
SCALES = {
    (1920, 1080): [(1, "QT_SCALE_FACTOR", 40), (1.5, "QT_SCALE_FACTOR", 72), (1.75, "QT_SCALE_FACTOR", 84)],
    (1366, 768): [(1.25, "Xft.dpi", 50)],
}


def screen_size():
    x = xdisplay.Display()
    try:
        root = x.screen().root.get_geometry()
        return root.width, root.height
    finally:
        x.close()


def work_area():
    return tuple(x_property(None, "_NET_WORKAREA", Xatom.CARDINAL)[:4])


class Panel:
    """A dock along the foot of the screen that reserves its height from the other windows, as a
    taskbar does; it lives while its connection to the X server does."""

    def __init__(self, height):
        self.x = xdisplay.Display()
        atom = self.x.intern_atom
        width, screen_height = screen_size()
        self.full = (0, 0, width, screen_height)
        self.window = self.x.screen().root.create_window(0, screen_height - height, width, height, 0,
                                                         X.CopyFromParent,
                                                         background_pixel=self.x.screen().black_pixel)
        self.window.change_property(atom("_NET_WM_WINDOW_TYPE"), Xatom.ATOM, 32, [atom("_NET_WM_WINDOW_TYPE_DOCK")])
        self.window.change_property(atom("_NET_WM_STRUT"), Xatom.CARDINAL, 32, [0, 0, 0, height])
        self.window.change_property(atom("_NET_WM_STRUT_PARTIAL"), Xatom.CARDINAL, 32,
                                    [0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, width - 1])
        self.window.map()
        self.x.flush()
        self.area = (0, 0, width, screen_height - height)
        until(lambda: work_area() == self.area, "the panel's height kept out of the work area")

    def close(self):
        self.window.destroy()
        self.x.sync()
        self.x.close()
        until(lambda: work_area() == self.full, "the whole screen as the work area again")


def set_font_resolution(dpi):
    """The X resources' Xft.dpi, as a desktop's display settings set it; none where dpi is None."""
    x = xdisplay.Display()
    try:
        root = x.screen().root
        resources = x.intern_atom("RESOURCE_MANAGER")
        if dpi is None:
            root.delete_property(resources)
        else:
            root.change_property(resources, Xatom.STRING, 8, f"Xft.dpi:\t{dpi}\n".encode())
        x.sync()
    finally:
        x.close()


class ScaledSession(Session):
    """A session at a display scale: the places of the controls are the designed ones times the
    scale, and the windows are told apart by the order they open in, as their sizes are no longer
    the designed ones."""

    def __init__(self, scale, how):
        self.scale = scale
        self.seen = []
        super().__init__(**({"QT_SCALE_FACTOR": str(scale)} if how == "QT_SCALE_FACTOR" else {}))

    def window(self, width, height, caption="Orvanel"):
        """The window shown first since the last one was found."""
        for window in self.windows(caption):
            if window not in self.seen:
                self.seen.append(window)
                return window
        return None

    # The controls where the screen shows them, as a screen reader finds them: their places are in
    # the toolkit's scaled units.

    def shown_control(self, role, name):
        found = until(lambda: [node for node in self.shown(role) if node.name == name], f"{name} on the screen")
        return found[0]

    def on_screen(self, node):
        x, y, width, height = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        left, top = self.scaled((x, y))
        right, bottom = self.scaled((x + width, y + height))
        return left, top, right - left, bottom - top

    def in_view(self, rect):
        """Whether the main window shows the whole of this part of the screen: inside its own area
        and clear of its scroll bars."""
        x, y, width, height = self.geometry(self.main)
        left, right, top, bottom = self.frame(self.main)
        if not inside(rect, (x + left, y + top, width - left - right, height - top - bottom)):
            return False
        for bar in self.shown(pyatspi.ROLE_SCROLL_BAR):
            bx, by, bw, bh = self.on_screen(bar)
            if bx < rect[0] + rect[2] and rect[0] < bx + bw and by < rect[1] + rect[3] and rect[1] < by + bh:
                return False
        return True

    def main_scroll_bar(self):
        x, y, width, height = self.geometry(self.main)
        for bar in self.shown(pyatspi.ROLE_SCROLL_BAR):
            bar_x, bar_y, bar_width, bar_height = self.on_screen(bar)
            if bar_height > bar_width and inside((bar_x, bar_y, bar_width, bar_height), (x, y, width, height)):
                return bar
        return None

    def press_in_view(self, name):
        """Clicks one of the main window's buttons where the screen shows it, after paging down
        with the window's scroll bar as long as the button is out of view."""
        button = self.shown_control(pyatspi.ROLE_PUSH_BUTTON, name)
        for _ in range(20):
            if self.in_view(self.on_screen(button)):
                break
            bar = self.main_scroll_bar()
            if bar is None:
                raise AssertionError(f"{name} is out of view and the window has no scroll bar")
            x, y, width, height = self.on_screen(bar)
            # The trough just above the bar's lower end.
            xdotool("mousemove", x + width // 2, y + height - 2 * width, "click", 1)
        else:
            raise AssertionError(f"{name} never came into view")
        x, y, width, height = self.on_screen(button)
        xdotool("mousemove", x + width // 2, y + height // 2, "click", 1)


class ScreenTest(unittest.TestCase):
    def test_every_window_inside_the_work_area_at_every_scale(self):
        size = screen_size()
        self.assertIn(size, SCALES, "a screen size with no scales to try")
        for scale, how, panel_height in SCALES[size]:
            with self.subTest(scale=scale, how=how):
                panel = Panel(panel_height)
                try:
                    if how == "Xft.dpi":
                        set_font_resolution(round(96 * scale))
                    session = ScaledSession(scale, how)
                    try:
                        self.play(session, panel.area)
                    finally:
                        session.stop()
                finally:
                    set_font_resolution(None)
                    panel.close()

    def assert_fits(self, session, window, design, area):
        """The window's frame inside the work area, once the window manager has framed it and the
        program has fitted the window to the frame; at scale 1, where it was designed."""
        def fitted():
            frame = session.geometry(window)
            return inside(frame, area) and (session.scale != 1 or frame == session.designed(window, design))
        try:
            until(fitted, "the window's frame inside the work area")
        except AssertionError:
            self.fail(f"{session.geometry(window)} outside the work area {area} or not as designed {design}")

    def play(self, s, area):
        self.assert_fits(s, s.main, MAIN_WINDOW, area)
        # Light: Initiate with Force Jump at 3 spends 8 of 5 points, through controls at the top of
        # the window, which needs no scrolling.
        s.move_slider(1, 2)
        until(lambda: s.label_starting("Points left: ") == "Points left: 92", "the slider's move")
        s.choose_rank(0)
        until(lambda: s.label_starting("Points left: ") == "Points left: -3", "the new rank")

        s.press_in_view("Create binds")
        box = until(lambda: s.windows("orvanel"), "the warning box")[0]
        self.assertTrue(inside(s.geometry(box), area), s.geometry(box))
        self.assertEqual(s.answer_box(), [LIGHT_WARNING])
        self.assertEqual(s.copy_script(), LIGHT_OVERSPENT_SCRIPT)
        self.assert_fits(s, s.seen[-1], SCRIPT_WINDOW, area)

        s.press_in_view("Select Key")
        chooser = until(lambda: s.window(*KEY_CHOOSER[2:]), "the key chooser")
        self.assert_fits(s, chooser, KEY_CHOOSER, area)
        s.choose_key(chooser, "MOUSE3")
        until(lambda: s.label_starting("Current Key: ") == "Current Key: MOUSE3", "the new key on the main window")

        s.press_in_view("About")
        about = until(lambda: s.window(*ABOUT_WINDOW[2:]), "the About window")
        self.assert_fits(s, about, ABOUT_WINDOW, area)
        xdotool("windowactivate", "--sync", s.main)
        self.assert_fits(s, s.main, MAIN_WINDOW, area)
        s.press_in_view("Exit")
        self.assertEqual(s.wait_end(), 0)


if __name__ == "__main__":
    unittest.main()
