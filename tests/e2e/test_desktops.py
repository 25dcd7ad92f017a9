"""The program on the desktops players have today: under a title bar taller than the one its
windows are designed for, as GNOME's and KDE's are, and on a Wayland session, natively and through
X11. Started by ./run --desktops, which provides the X server and the buses; the tall title bar
needs ./run --tall-frame, and the Wayland compositor (sway, headless) is started here."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

import pyatspi
from gi.repository import GLib
from Xlib import X, Xatom, display as xdisplay, protocol

from orvanel_drivers import (ABOUT_WINDOW, BOX_TITLE, DESIGN_FRAME, KEY_CHOOSER, LIGHT_WARNING, MAIN_WINDOW,
                             SCRIPT_WINDOW, WINDOW_NAMES, Session, until, x_property)

# The controls' surface of each window, as it is laid out: the designed window's own area.
SURFACES = {design: (design[2] - DESIGN_FRAME[0] - DESIGN_FRAME[1], design[3] - DESIGN_FRAME[2] - DESIGN_FRAME[3])
            for design in (MAIN_WINDOW, SCRIPT_WINDOW, KEY_CHOOSER, ABOUT_WINDOW)}

# In the sanitizer build: what the toolkit's Wayland library leaves allocated at exit is forgiven.
# Its allocations are told apart only by the whole stack, which the fast unwinder cannot follow
# through libwayland-client.
QT_WAYLAND_LEAKS_FORGIVEN = {
    "LSAN_OPTIONS": f"suppressions={os.path.join(os.path.dirname(os.path.abspath(__file__)), 'qt-wayland.supp')}"
                    ":print_suppressions=0",
    "ASAN_OPTIONS": os.environ["ASAN_OPTIONS"] + ":fast_unwind_on_malloc=0" if "ASAN_OPTIONS" in os.environ else None,
}

ALL_WINDOWS = set(WINDOW_NAMES)


def atom(name):
    x = xdisplay.Display()
    try:
        return x.intern_atom(name)
    finally:
        x.close()


def window_manager_caught_up():
    """Returns once the window manager has handled what reached it before: it gives a new window
    its frame extents on request, in turn with the rest."""
    x = xdisplay.Display()
    try:
        root = x.screen().root
        probe = root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        request = protocol.event.ClientMessage(window=probe, client_type=x.intern_atom("_NET_REQUEST_FRAME_EXTENTS"),
                                               data=(32, [0] * 5))
        root.send_event(request, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        x.flush()
        extents = x.intern_atom("_NET_FRAME_EXTENTS")
        until(lambda: probe.get_full_property(extents, Xatom.CARDINAL), "the window manager")
        probe.destroy()
    finally:
        x.close()


@unittest.skipUnless(os.environ.get("ORVANEL_FRAME") == "tall", "needs ./run --tall-frame")
class TallFrameTest(unittest.TestCase):
    def setUp(self):
        self.session = Session()
        self.addCleanup(self.session.stop)

    def test_every_control_shows(self):
        """Each window grows past its designed outer size just enough for its controls: its own
        area is at least the controls' surface, and no scroll bar shows."""
        s = self.session
        s.press("Select Key")
        s.press("About")
        s.press("Create binds")  # no warning: nothing is overspent at the start
        designs = {MAIN_WINDOW: s.main}
        for design, what in ((KEY_CHOOSER, "the key chooser"), (ABOUT_WINDOW, "the About window"),
                             (SCRIPT_WINDOW, "the script window")):
            designs[design] = until(lambda: s.window(*design[2:]), what)
        for design, window in designs.items():
            left, right, top, bottom = s.frame(window)
            self.assertGreater(top + bottom, DESIGN_FRAME[2] + DESIGN_FRAME[3], "the frame is no taller than designed")
            self.assertEqual(s.geometry(window), s.designed(window, design))
            x, y, width, height = s.geometry(window)
            inner = (width - left - right, height - top - bottom)
            print(f"window designed {design[2]}x{design[3]}: frame {left},{right},{top},{bottom}, "
                  f"own area {inner[0]}x{inner[1]} for controls {SURFACES[design][0]}x{SURFACES[design][1]}")
            self.assertGreaterEqual(inner[0], SURFACES[design][0])
            self.assertGreaterEqual(inner[1], SURFACES[design][1])
        until(lambda: set(s.shown_windows()) == ALL_WINDOWS, "the four windows on the accessibility bus")
        self.assertEqual(s.shown(pyatspi.ROLE_SCROLL_BAR), [])
        s.press("Exit")
        self.assertEqual(s.wait_end(), 0)

    def test_warning_box_stays_with_the_main_window(self):
        """The warning box belongs to the main window: transient for it and modal, centred on the
        screen, and still above it after the player clicks the main window."""
        s = self.session
        s.choose_rank(0)
        s.move_slider(1, 2)
        s.press("Create binds")
        box = until(lambda: s.windows(BOX_TITLE), "the warning box")[0]
        self.assertEqual(x_property(box, "WM_TRANSIENT_FOR", Xatom.WINDOW), [s.main])
        self.assertIn(atom("_NET_WM_STATE_MODAL"), x_property(box, "_NET_WM_STATE", Xatom.ATOM))
        x, y, width, height = s.geometry(box)
        centre_x, centre_y = s.screen_centre()
        self.assertLessEqual(abs(x + width / 2 - centre_x), 3, s.geometry(box))
        self.assertLessEqual(abs(y + height / 2 - centre_y), 3, s.geometry(box))

        s.click(s.main, (440, 600))  # the bare surface below the controls
        window_manager_caught_up()

        order = x_property(None, "_NET_CLIENT_LIST_STACKING", Xatom.WINDOW)  # bottom first
        self.assertGreater(order.index(box), order.index(s.main), "the box went behind the main window")
        # The click left no window with the keyboard (openbox, as before the box was the main
        # window's): the player clicks the box, which is in plain sight, and answers it.
        s.click(box, (10, 10))
        self.assertEqual(s.answer_box(), [LIGHT_WARNING])
        s.press("Exit")
        self.assertEqual(s.wait_end(), 0)


class Compositor:
    """A Wayland compositor of its own: sway, headless, which draws the windows' title bars itself
    as KDE does and floats the program's windows as a desktop does. It logs every request its
    clients make. sway refuses to run as root: as root, it runs as nobody."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="sway-")
        config = os.path.join(self.folder, "config")
        with open(config, "w", encoding="utf-8") as file:
            file.write("output HEADLESS-1 resolution 1280x1024\nxwayland disable\n"
                       'for_window [app_id="org.example.orvanel"] floating enable\n')
        os.chmod(config, 0o644)
        as_nobody = []
        if os.geteuid() == 0:
            os.chown(self.folder, 65534, 65534)
            as_nobody = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]
        self.log = tempfile.NamedTemporaryFile(prefix="sway-", suffix=".log")
        env = dict(os.environ, XDG_RUNTIME_DIR=self.folder, HOME=self.folder, WLR_BACKENDS="headless",
                   WLR_RENDERER="pixman", WAYLAND_DEBUG="server")
        env.pop("WAYLAND_DISPLAY", None)
        env.pop("DISPLAY", None)
        self.process = subprocess.Popen([*as_nobody, "sway", "-c", config], env=env, stdout=subprocess.DEVNULL,
                                        stderr=self.log)

        def socket():
            found = [name for name in os.listdir(self.folder) if re.fullmatch(r"wayland-\d+", name)]
            return os.path.join(self.folder, found[0]) if found and self.process.poll() is None else None
        self.socket = until(socket, "sway's socket")

    def requests(self):
        with open(self.log.name, encoding="utf-8", errors="replace") as log:
            return log.read()

    # How the log names an object: xdg_toplevel@30 in Debian 12's libwayland (1.21),
    # xdg_toplevel#30 in Debian 13's (1.23).
    TOPLEVEL = r"xdg_toplevel[@#](\d+)"

    def toplevels(self):
        """The windows clients made, in order: their number and title."""
        log = self.requests()
        made = re.findall(rf"get_toplevel\(new id {self.TOPLEVEL}\)", log)
        titles = dict(re.findall(rf'{self.TOPLEVEL}\.set_title\("([^"]*)"\)', log))
        return [(number, titles.get(number)) for number in made]

    def parents(self):
        return dict(re.findall(rf"{self.TOPLEVEL}\.set_parent\({self.TOPLEVEL}\)", self.requests()))

    def stop(self):
        self.process.terminate()
        self.process.wait()
        self.log.close()
        shutil.rmtree(self.folder)


class WaylandTest(unittest.TestCase):
    """On a Wayland session that also serves X11 programs."""

    def setUp(self):
        self.compositor = Compositor()
        self.addCleanup(self.compositor.stop)
        self.output = tempfile.TemporaryFile()
        self.addCleanup(self.output.close)

    # The test works the controls through the accessibility bus while the warning box closes, and
    # its read() lets a query into the closing box fail; the toolkit's bridge says so on standard
    # error for each such query (qatspiadaptor.cpp), seen with Debian 13's Qt 6.8 on a busy machine.
    QUERY_INTO_A_CLOSED_WINDOW = re.compile(r'qt\.accessibility\.atspi: Could not find accessible on path: '
                                            r'"/org/a11y/atspi/accessible/\d+"\n')

    def printed(self):
        self.output.seek(0)
        return self.output.read().decode(errors="replace")

    def test_x11_chosen_where_the_session_has_it(self):
        """The program opens on the session's X11 display, says nothing about looking for a
        platform, and never loads the toolkit's Wayland plugin, so it starts the same without it."""
        session = Session(output=self.output, QT_QPA_PLATFORM=None, XDG_SESSION_TYPE="wayland",
                          WAYLAND_DISPLAY=self.compositor.socket)
        self.addCleanup(session.stop)
        with open(f"/proc/{session.process.pid}/maps", encoding="utf-8") as maps:
            self.assertNotIn("libqwayland", maps.read())
        self.assertEqual(self.compositor.toplevels(), [])
        session.press("Exit")
        self.assertEqual(session.wait_end(), 0, self.printed())
        self.assertEqual(self.printed(), "")

    def test_natively_the_box_belongs_to_the_main_window(self):
        """The player's own choice of platform wins. On Wayland the warning box is the main
        window's child, as the compositor is told, and nothing is printed."""
        s = Session(output=self.output, QT_QPA_PLATFORM="wayland", XDG_SESSION_TYPE="wayland",
                    WAYLAND_DISPLAY=self.compositor.socket, **QT_WAYLAND_LEAKS_FORGIVEN)
        self.addCleanup(s.stop)
        main = until(self.compositor.toplevels, "the main window on Wayland")[0]
        self.assertEqual(main[1], "Orvanel")

        # No pointer or keyboard reaches a headless compositor: the controls are worked as a
        # screen reader works them. Every Light Side power at its highest level spends more than
        # the rank's 100 points.
        def read(query):
            """What the query finds, or None while a window it walks through is going away."""
            try:
                return query()
            except GLib.GError:
                return None

        def press(name):
            until(lambda: read(lambda: [b for b in s.shown(pyatspi.ROLE_PUSH_BUTTON) if b.name == name]),
                  name)[0].queryAction().doAction(0)
        # A slider is stepped up as a reader steps it, through its actions: where Qt passes a
        # control's attributes on (6.8), a slider gives its level as a text, not as a value to set.
        for slider in s.shown(pyatspi.ROLE_SLIDER):
            if slider.name.startswith("Light Side"):
                action = slider.queryAction()
                for step in range(3):
                    names = [action.getName(index).lower() for index in range(action.nActions)]
                    if "increase" in names:
                        action.doAction(names.index("increase"))
        until(lambda: s.label_starting("Points left: -"), "the Light Side overspent")
        press("Create binds")

        box = until(lambda: [number for number, title in self.compositor.toplevels() if title == BOX_TITLE],
                    "the warning box on Wayland")[0]
        self.assertEqual(self.compositor.parents().get(box), main[0])
        until(lambda: read(lambda: s.label_starting("Warning: ")) == LIGHT_WARNING, "the warning")
        press("OK")
        until(lambda: read(lambda: s.label_starting("Warning: ")) == [], "the box to close")

        # The compositor reports no frame here, and no control is cut short either.
        press("Select Key")
        press("About")
        until(lambda: read(lambda: set(s.shown_windows()) == ALL_WINDOWS), "the four windows on the accessibility bus")
        self.assertEqual(s.shown(pyatspi.ROLE_SCROLL_BAR), [])
        press("Exit")
        self.assertEqual(s.wait_end(), 0, self.printed())
        self.assertEqual(self.QUERY_INTO_A_CLOSED_WINDOW.sub("", self.printed()), "")


if __name__ == "__main__":
    unittest.main()
