"""The drivers of real programs that the end-to-end tests share: waits with deadlines, the mouse and
keyboard through xdotool, the clipboard through xclip, X windows and their properties, the places
and texts the program's windows are designed with, the built program in a session of its own, and
Wine prefixes. CTest starts the tests in tests/e2e and tests/windows with this folder on PYTHONPATH."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import zipfile
from pathlib import Path

import pyatspi
from Xlib import X, Xatom, display as xdisplay, protocol

from window_pictures import fault_shown

# The texts the program shows.
LIGHT_WARNING = "Warning: You spent more points than possible for the rank you selected. (Light Side)"
DARK_WARNING = "Warning: You spent more points than possible for the rank you selected. (Dark Side)"
BOX_TITLE = "orvanel"  # the message boxes' caption: the program file's name
WINDOW_NAMES = ("Orvanel", "Orvanel bind script", "Orvanel key chooser", "About Orvanel")  # as a reader names them

# The powers of each side's build, slot by slot, and what each of a power's levels 1, 2 and 3 costs
# over the level below it.
SHARED_BEFORE = ("Force Jump", "Force Push", "Force Pull", "Force Speed", "Force Seeing")
SHARED_AFTER = ("Saber Attack", "Saber Defend", "Saber Throw")
POWERS = {
    "Light": SHARED_BEFORE + ("Force Absorb", "Force Heal", "Force Protect", "Force Mind Trick", "Force Team Heal")
    + SHARED_AFTER,
    "Dark": SHARED_BEFORE + ("Force Grip", "Force Drain", "Force Lightning", "Force Dark Rage", "Force Team Energize")
    + SHARED_AFTER,
}
STEPS = {
    "Force Jump": (0, 2, 6), "Force Push": (1, 3, 6), "Force Pull": (1, 3, 6), "Force Speed": (2, 4, 6),
    "Force Seeing": (2, 5, 8), "Force Absorb": (1, 3, 6), "Force Grip": (1, 3, 6), "Force Heal": (2, 4, 6),
    "Force Drain": (2, 4, 6), "Force Protect": (2, 5, 8), "Force Lightning": (2, 5, 8),
    "Force Mind Trick": (4, 6, 8), "Force Dark Rage": (4, 6, 8), "Force Team Heal": (1, 3, 6),
    "Force Team Energize": (1, 3, 6), "Saber Attack": (1, 5, 8), "Saber Defend": (1, 5, 8), "Saber Throw": (4, 6, 8),
}
# The rank list's rows and the points each gives a build.
RANKS = {"Initiate (5)": 5, "Padawan (10)": 10, "Jedi (20)": 20, "Jedi Adept (30)": 30, "Jedi Guardian (50)": 50,
         "Jedi Knight (75)": 75, "Jedi Master (100)": 100}

# Where the controls stand inside their windows.
RANK_LIST = (650, 394)
BUTTONS = {
    "Light Side": (76, 528), "Dark Side": (76, 576), "Select Key": (188, 528), "Reset all": (188, 576),
    "Create binds": (548, 528), "About": (680, 528), "Exit": (768, 528),
}
CHECK_BOX = (300, 576)
SIDE_TITLE = (416, 22)  # "Light" or "Dark", which a double-click answers
MAIN_LINK = (790, 582)
SCRIPT_BOX = (236, 84)
SCRIPT_CLOSE = (228, 204)
KEY_LIST = (104, 196)
KEY_OK = (104, 396)
ABOUT_LINK = (160, 118)
ABOUT_CLOSE = (120, 228)
# The key list's last rows, in its order.
LAST_KEYS = ("MOUSE3", "MOUSE4", "MOUSE5", "MWHEELUP", "MWHEELDOWN")

# Each window's designed place and outer size, frame and title bar included, and the frame and title
# bar it is designed for: left, right, top, bottom, as _NET_FRAME_EXTENTS has them.
DESIGN_FRAME = (4, 4, 30, 4)
MAIN_WINDOW = (264, 82, 883, 640)
SCRIPT_WINDOW = (192, 107, 485, 256)
KEY_CHOOSER = (511, 254, 214, 449)
ABOUT_WINDOW = (522, 247, 257, 299)

# Runs a Windows program in a Wine prefix, with Wine's settings for the tests.
WINE = Path(__file__).resolve().parent.parent / "windows" / "wine"
# The last picture of each window looked at, for a person to look at, in the test's working folder.
PICTURES = Path.cwd() / "pictures"


def rank_keys(index):
    """The keys that choose the rank list's row INDEX once the list has the focus."""
    return ("Home", *["Down"] * index, "Return")


def slider_origin(slot):
    """The slot's slider's left and top inside the main window: slots 1-5, 6-10 and 11-13 stand in
    three columns, 96 px a row."""
    column, row = (0, slot - 1) if slot <= 5 else (1, slot - 6) if slot <= 10 else (2, slot - 11)
    return (24, 272, 536)[column] + 48, 32 + 96 * row + 24


def slider_place(slot):
    """A point on the slot's slider, inside the main window, where the wheel moves it."""
    left, top = slider_origin(slot)
    return left + 60, top + 12


def script(light, dark, key):
    """The bind script the program writes for two builds' power strings and a key."""
    return (f'set fstn "set forcepowers {light}; echo "Light Side";echo "Light Side";echo "Light Side";'
            f'bind {key} vstr rstn;forcechanged;"\r\n'
            f'set rstn "set forcepowers {dark}; echo "Dark Side";echo "Dark Side";echo "Dark Side";'
            f'bind {key} vstr fstn;forcechanged;"\r\n'
            f"bind {key} vstr fstn")


# Light at Initiate (5 points) with Force Jump raised to 3, which spends 8, and the Dark build as it
# starts: "Create binds" warns about the Light side alone and writes this script.
LIGHT_OVERSPENT_SCRIPT = script("1-1-030000000000000000", "7-2-010000000000000000", "A")


def inside(frame, area):
    """Whether a rectangle lies inside another; both as x, y, width, height."""
    x, y, width, height = frame
    left, top, area_width, area_height = area
    return left <= x and top <= y and x + width <= left + area_width and y + height <= top + area_height


# How long a wait lasts at the most: what the sanitizer build needs on a busy machine, where a
# window, an answer or an end can take seconds that take milliseconds on an idle one.
DEADLINE = 60.0


def until(condition, what, timeout=DEADLINE):
    """condition's first true result, asked every 50 ms; a failure names what was awaited once the
    timeout in seconds has passed."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        result = condition()
        if result:
            return result
        time.sleep(0.05)
    raise AssertionError(f"timed out waiting for {what}")


def steady(condition, what, duration=2.0):
    """That condition holds every time it is asked, every 50 ms for duration seconds; a failure
    names what was to hold."""
    deadline = time.monotonic() + duration
    while time.monotonic() < deadline:
        if not condition():
            raise AssertionError(f"{what} did not hold")
        time.sleep(0.05)


def ended(process, what="the program to end"):
    """The exit status of a process that ends by itself."""
    until(lambda: process.poll() is not None, what)
    return process.returncode


def test_folder(test, prefix):
    """A new folder of the test's own, removed with all it holds when the test ends."""
    folder = Path(tempfile.mkdtemp(prefix=prefix))
    test.addCleanup(subprocess.run, ["rm", "-rf", str(folder)])
    return folder


def unpack(zip_file, folder):
    """The portable zip unpacked into the folder, as a player unpacks it; its orvanel.exe."""
    with zipfile.ZipFile(zip_file) as archive:
        archive.extractall(folder)
    return Path(folder) / "Orvanel" / "orvanel.exe"


def look(window, name, lasting=False):
    """The window as the screen shows it within a few seconds: on top, neither black nor blank, and
    where lasting, still so a moment later. Its last picture is kept under PICTURES."""
    path = PICTURES / f"{name.replace(' ', '-').replace('%', '').replace(',', '')}.png"
    try:
        until(lambda: fault_shown(window, path) is None, f"the {name} to be shown", timeout=5)
        if lasting:
            steady(lambda: fault_shown(window, path) is None, f"the {name} to stay shown")
    except AssertionError:
        raise AssertionError(f"the {name} is not shown right: {fault_shown(window, path)} ({path})") from None


def xdotool(*args, check=True):
    return subprocess.run(["xdotool", *map(str, args)], check=check, capture_output=True, text=True).stdout


def clipboard():
    """The clipboard's text, as bytes; empty where it holds none."""
    return subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True).stdout


def clear_clipboard():
    subprocess.run(["xclip", "-i", "-selection", "clipboard", "/dev/null"], check=True)


def selection(name="clipboard"):
    """The text of an X selection, "clipboard" or "primary" (what is selected on the desktop), as
    bytes; empty where it holds none."""
    return subprocess.run(["xclip", "-o", "-selection", name], capture_output=True).stdout


def offer(text, name="clipboard"):
    """A text on an X selection, as a program that copied or selected it offers it, once it is there."""
    subprocess.run(["xclip", "-i", "-selection", name], input=text.encode("latin-1"), check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    until(lambda: selection(name) == text.encode("latin-1"), f"{text!r} on the {name} selection")


def empty_selections():
    """Nothing copied and nothing selected on the desktop: no program owns the clipboard or the
    primary selection, as on a desktop where none has been taken yet, or its owner has ended."""
    x = xdisplay.Display()
    try:
        nobody = x.create_resource_object("window", X.NONE)
        atoms = [x.intern_atom(name) for name in ("CLIPBOARD", "PRIMARY")]
        for atom in atoms:
            nobody.set_selection_owner(atom, X.CurrentTime)
        x.sync()
        owners = [x.get_selection_owner(atom) for atom in atoms]
        assert all(int(getattr(owner, "id", owner)) == X.NONE for owner in owners), owners
    finally:
        x.close()


def program_windows(pid):
    """The shown X windows of a process, as (window, caption, popup): popup where the window
    manager leaves it alone (a list's, a menu's, a tooltip), captioned or not."""
    found = xdotool("search", "--onlyvisible", "--pid", pid, check=False).split()
    x = xdisplay.Display()
    try:
        name, utf8 = x.intern_atom("_NET_WM_NAME"), x.intern_atom("UTF8_STRING")
        windows = []
        for window in map(int, found):
            target = x.create_resource_object("window", window)
            try:
                caption = target.get_full_property(name, utf8)
                popup = bool(target.get_attributes().override_redirect)
            except Exception:  # gone since it was found
                continue
            windows.append((window, caption.value.decode("utf-8") if caption else "", popup))
        return windows
    finally:
        x.close()


class Pinger:
    """Asks windows the window manager's question whether their program still answers
    (_NET_WM_PING), as a window manager does before it offers to end a program that does not."""

    def __init__(self):
        self.x = xdisplay.Display()
        self.root = self.x.screen().root
        # The answer goes to the root window, for the window manager; this connection listens there too.
        self.root.change_attributes(event_mask=X.StructureNotifyMask)
        self.protocols = self.x.intern_atom("WM_PROTOCOLS")
        self.ping = self.x.intern_atom("_NET_WM_PING")
        self.sent = 0

    def answered(self, window, timeout=DEADLINE):
        """Whether the window's program answered within the timeout, in seconds."""
        self.sent += 1
        stamp = self.sent
        target = self.x.create_resource_object("window", window)
        target.send_event(protocol.event.ClientMessage(window=target, client_type=self.protocols,
                                                       data=(32, [self.ping, stamp, window, 0, 0])))
        self.x.flush()
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            while self.x.pending_events():
                event = self.x.next_event()
                if (event.type == X.ClientMessage and event.client_type == self.protocols
                        and list(event.data[1][:3]) == [self.ping, stamp, window]):
                    return True
            time.sleep(0.01)
        return False

    def close(self):
        self.x.close()


def slider_level(slider):
    """A slider's level as a screen reader has it: its value, or where it gives none (the program on
    Qt 6.8 under Linux, whose readers would say a share of the range), its "valuetext" attribute."""
    if "Value" in slider.get_interfaces():
        return round(slider.get_current_value())
    return int(slider.get_attributes()["valuetext"])


def shown_windows(caption="Orvanel"):
    """The shown X windows with exactly this caption (xdotool's search ignores case)."""
    found = xdotool("search", "--onlyvisible", "--name", f"^{caption}$", check=False).split()
    return [int(w) for w in found if xdotool("getwindowname", w, check=False).rstrip("\n") == caption]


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


def stop(process, grace=5):
    """Ends a process the test started, and waits for it."""
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout=grace)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


class Session:
    """One run of the program (ORVANEL_PROGRAM unless given), in a home and working folder of its
    own. At a display scale other than 1, the controls' designed places are scaled with it."""

    scale = 1

    def __init__(self, output=None, program=None, **settings):
        """settings: environment variables to set, or to unset where None; output: a file for
        what the program prints."""
        self.home = tempfile.TemporaryDirectory()
        self.cwd = tempfile.TemporaryDirectory()
        env = dict(os.environ, HOME=self.home.name, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        env = {name: value for name, value in dict(env, **settings).items() if value is not None}
        self.process = subprocess.Popen([program or os.environ["ORVANEL_PROGRAM"]], cwd=self.cwd.name, env=env,
                                        stdout=output, stderr=output)
        # A window on Wayland is not the X server's to find.
        wayland = env.get("QT_QPA_PLATFORM") == "wayland"
        self.main = None if wayland else until(lambda: self.window(*MAIN_WINDOW[2:]), "the main window")

    # The screen.

    def windows(self, caption="Orvanel"):
        return shown_windows(caption)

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

    def scaled(self, place, rounding=0):
        return tuple(round(value * self.scale) + rounding for value in place)

    def click(self, window, place, button=1):
        try:
            xdotool("mousemove", "--window", window, *self.scaled(place), "click", button)
        except subprocess.CalledProcessError:
            # Its window gone with it, a program that has ended is the fault to report.
            if self.process.poll() is not None:
                raise AssertionError(f"the program ended with status {self.process.returncode}") from None
            raise

    def press(self, name):
        self.click(self.main, BUTTONS[name])

    def wheel_up(self, window, place, notches):
        xdotool("mousemove", "--window", window, *self.scaled(place))
        for _ in range(notches):
            xdotool("click", 4)

    def keys(self, *names):
        xdotool("key", "--delay", 30, *names)

    def move_slider(self, slot, notches):
        self.wheel_up(self.main, slider_place(slot), notches)

    def choose_rank(self, index):
        self.click(self.main, RANK_LIST)
        self.keys(*rank_keys(index))

    def choose_key(self, chooser, key):
        """One of the last keys, reached from the list's end a row at a time and taken with "OK".
        Typed names would depend on the pace of the keys: the list forgets a name typed with a
        pause in it."""
        self.click(chooser, KEY_LIST)
        self.keys("End", *["Up"] * (len(LAST_KEYS) - 1 - LAST_KEYS.index(key)))
        self.click(chooser, KEY_OK)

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

    def shown_windows(self):
        """The names of the program's shown windows, as a screen reader has them."""
        return [window.name for window in self.application()
                if window is not None and window.getState().contains(pyatspi.STATE_SHOWING)]

    def label_starting(self, prefix):
        texts = [label.name for label in self.shown(pyatspi.ROLE_LABEL) if label.name.startswith(prefix)]
        return texts[0] if len(texts) == 1 else texts

    def builds(self):
        """Each side's build as a screen reader finds it, shown or hidden: its levels by power, its
        rank list's caption and its points-left text."""
        main = next(window for window in self.application() if window is not None and window.name == "Orvanel")
        levels = {"Light": {}, "Dark": {}}
        ranks, points, shown_side = {}, {}, None
        hidden_points = None

        def walk(node):
            nonlocal shown_side, hidden_points
            for child in node:
                if child is None:
                    continue
                role, name = child.getRole(), child.name
                showing = child.getState().contains(pyatspi.STATE_SHOWING)
                side = name.split(" ")[0]
                if role == pyatspi.ROLE_SLIDER and name.startswith(("Light Side ", "Dark Side ")):
                    levels[side][name.split(" ", 2)[2]] = slider_level(child)
                elif role == pyatspi.ROLE_COMBO_BOX:
                    for relation in child.getRelationSet():
                        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
                            ranks[relation.getTarget(0).name.split(" ")[0]] = name
                elif role == pyatspi.ROLE_LABEL and name in ("Light", "Dark") and showing:
                    shown_side = name
                elif role == pyatspi.ROLE_LABEL and name.startswith("Points left: "):
                    # The shown side's text is shown; the other side's stands hidden at the same place.
                    if showing:
                        points["shown"] = name
                    else:
                        hidden_points = name
                if role not in (pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_SLIDER, pyatspi.ROLE_LABEL):
                    walk(child)
        walk(main)
        other = {"Light": "Dark", "Dark": "Light"}.get(shown_side)
        texts = {shown_side: points.get("shown"), other: hidden_points} if shown_side else {}
        return {side: (levels[side], ranks.get(side), texts.get(side)) for side in ("Light", "Dark")}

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

    def script_box_text(self):
        """The text of the script window's box, as a screen reader reads it."""
        boxes = [node for node in self.shown(pyatspi.ROLE_TEXT) if node.name == "Bind script"]
        return boxes[0].queryText().getText(0, -1) if len(boxes) == 1 else None

    def alive_until(self, condition, what):
        """condition's first true result, as until() has it; a failure gives the program's status at
        once where it ends meanwhile."""
        def answered():
            if self.process.poll() is not None:
                raise AssertionError(f"the program ended with status {self.process.returncode} "
                                     f"while waiting for {what}")
            return condition()
        return until(answered, what)

    def copy_script(self):
        box = until(lambda: self.window(*SCRIPT_WINDOW[2:]), "the script window")
        # A script window that was already open stays behind the main window the player just
        # clicked: the player brings it to the front before clicking into it.
        xdotool("windowraise", box)
        clear_clipboard()
        self.click(box, SCRIPT_BOX)
        self.keys("ctrl+a", "ctrl+c")
        return until(clipboard, "the copied script").decode("latin-1")

    # The end.

    def close_with_title_bar(self, window):
        """What the title bar's close box does: the window is asked to close. Under a window
        manager the manager is asked, and asks the program in turn; on a bare X server the program
        is asked directly."""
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
        # A round trip before the connection closes: the X server drops what a client sent and had
        # not yet been handled when the client hangs up, as it does on a busy machine.
        x.sync()
        x.close()

    def wait_end(self):
        """The program's exit status, once it has ended by itself."""
        try:
            return ended(self.process)
        finally:
            self.left_behind = os.listdir(self.home.name) + os.listdir(self.cwd.name)

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.home.cleanup()
        self.cwd.cleanup()


class WinePrefix:
    """A Wine prefix of one test's own, copied from the tests' prefix (WINEPREFIX), with its home, and
    Windows programs run in it as a player's system runs them."""

    def __init__(self, folder):
        self.folder = Path(folder)
        self.path = self.folder / "prefix"
        self.home = self.folder / "home"
        self.home.mkdir(parents=True)
        shutil.copytree(os.environ["WINEPREFIX"], self.path, symlinks=True)
        self.env = {name: value for name, value in os.environ.items() if not name.startswith(("QT_", "WINE"))}
        self.env.update(WINEPREFIX=str(self.path), HOME=str(self.home), WINEDEBUG="-all")

    def start(self, *args, **options):
        return subprocess.Popen([WINE, *map(str, args)], env=self.env, **options)

    def run(self, *args):
        return subprocess.run([WINE, *map(str, args)], env=self.env, capture_output=True, text=True, timeout=120)

    def run_to_success(self, *args):
        """A Windows program run to its end with status 0. The first programs started in a freshly
        copied prefix have been seen to fail at times with status 1 and nothing on their error
        output (the system's reg tool; a program that does nothing): what it reported is printed
        and it is run once more."""
        for _ in range(2):
            result = self.run(*args)
            if result.returncode == 0:
                return result
            failure = (f"{' '.join(map(str, args))}: status {result.returncode}, output {result.stdout!r},"
                       f" errors {result.stderr!r}")
            print(failure, file=sys.stderr)
        raise AssertionError(failure)

    def set_value(self, key, name, kind, data):
        """A registry value written with the system's own reg tool."""
        self.run_to_success("reg", "add", key, "/v", name, "/t", kind, "/d", data, "/f")

    def set_display_scale(self, scale):
        """The display scale that the programs started next see, as a player sets it in Windows'
        display settings: the desktop's dots per inch. Wine reads it as it starts, so whatever
        runs in the prefix is ended."""
        self.set_value(r"HKCU\Control Panel\Desktop", "LogPixels", "REG_DWORD", str(round(96 * scale)))
        self.stop()

    def wait(self):
        """Until every program in the prefix has ended and the registry is written to its files."""
        subprocess.run(["wineserver", "--wait"], env=self.env, check=True, timeout=120)

    def stop(self):
        subprocess.run(["wineserver", "--kill"], env=self.env, capture_output=True)
        subprocess.run(["wineserver", "--wait"], env=self.env, capture_output=True, timeout=60)

    def user_folder(self):
        """The Windows user's own folder, C:\\users\\NAME."""
        users = [p for p in (self.path / "drive_c" / "users").iterdir() if p.name != "Public"]
        assert len(users) == 1, users
        return users[0]

    def files(self):
        """Every file and folder of the prefix's drive and of the home, by path."""
        found = set()
        for top in (self.path / "drive_c", self.home):
            for root, folders, names in os.walk(top):
                found.update(str(Path(root, name).relative_to(self.folder)) for name in folders + names)
        return found

    def registry(self):
        """The registry as Wine keeps it in its files, written out by wait() or stop()."""
        return "".join(path.read_text(encoding="utf-8", errors="replace") for path in self.path.glob("*.reg"))

    def registry_values(self, key):
        """The values of a registry key, by name, through the system's own reg tool; None where the
        key is not there."""
        result = self.run("reg", "query", key)
        if result.returncode != 0:
            return None
        values = {}
        for line in result.stdout.splitlines():
            parts = line.strip().split(None, 2)
            if len(parts) >= 2 and parts[1].startswith("REG_"):
                values[parts[0]] = parts[2] if len(parts) == 3 else ""
        return values

    def remove(self):
        self.stop()
        shutil.rmtree(self.folder, ignore_errors=True)


class WineSession(Session):
    """A Windows program in a Wine prefix, at the prefix's display scale, under an X window manager.
    Wine leaves the frame to the window manager and reports its own, Windows-sized, to the program,
    so a window is known by its own area: at least the designed controls' surface, at most the
    designed outer size, both scaled. The controls' places are scaled too. Each window looked at
    keeps its picture, named with the label."""

    def __init__(self, program, prefix, scale=1, cwd=None, label="", output=subprocess.DEVNULL):
        """output: a file for what the program and Wine print."""
        self.prefix = prefix
        self.scale = scale
        self.label = label
        self.boxes = 0
        self.process = prefix.start(program, cwd=cwd or prefix.folder, stdout=output, stderr=output)
        self.main = until(self.main_window, "the main window")
        self.look(self.main, "main window")

    def main_window(self):
        # A program that misses a DLL ends at once, with Windows' status for it and no window.
        if self.process.poll() is not None:
            raise AssertionError(f"the program ended with status {self.process.returncode} before showing a window")
        return self.window(*MAIN_WINDOW[2:])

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
        look(window, f"{self.label}{name} at {self.scale:.0%}")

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


class WineDesktop:
    """Wine's own desktop with its taskbar, in a Wine prefix of its own, at one size and display
    scale (in per cent), as a player who runs Windows programs in it has it. The program's windows
    are read as Windows reports them, to a program aware of the scale: the tests' probe PROBE."""

    def __init__(self, folder, size, scale, probe):
        self.prefix = WinePrefix(folder)
        self.probe = probe
        self.scale = scale / 100
        self.name = f"{size[0]}x{size[1]}-{scale}"
        self.prefix.set_value(r"HKCU\Software\Wine\Explorer", "Desktop", "REG_SZ", "shell")
        self.prefix.set_value(r"HKCU\Software\Wine\Explorer\Desktops", "shell", "REG_SZ", f"{size[0]}x{size[1]}")
        self.prefix.set_display_scale(self.scale)

    def read(self):
        """The work area and the shown windows, by handle: (frame, client, caption), rectangles
        as left, top, right, bottom."""
        # Into a file: a pipe would stay open as long as the processes Wine starts beside the probe.
        with tempfile.TemporaryFile(mode="w+") as output:
            ended(self.prefix.start(self.probe, stdin=subprocess.DEVNULL, stdout=output, stderr=subprocess.DEVNULL),
                  "the windows probe to end")
            output.seek(0)
            lines = output.read().splitlines()
        area, windows = None, {}
        for line in lines:
            words = line.split(" ")
            if words[:2] == ["work", "area"]:
                area = tuple(map(int, words[2:6]))
            elif words[0] == "window":
                frame = tuple(map(int, words[3:7]))
                client = tuple(map(int, words[8:12]))
                windows[int(words[1])] = (frame, client, " ".join(words[13:]))
        return area, windows

    def new_window(self, known, caption):
        """A shown window with this caption that is not among the known ones."""
        def found():
            _, windows = self.read()
            return next((handle for handle, (_, _, title) in windows.items()
                         if title == caption and handle not in known), None)
        return until(found, f"a new window captioned {caption}")

    def move(self, client, place):
        """The pointer to a place of a window's own area (its client rectangle as read), given in
        the designed units."""
        xdotool("mousemove", client[0] + round(place[0] * self.scale), client[1] + round(place[1] * self.scale))

    def click(self, client, place):
        self.move(client, place)
        xdotool("click", 1)

    def choose_rank(self, client, index):
        self.click(client, RANK_LIST)
        xdotool("key", "--delay", 30, *rank_keys(index))

    def move_slider(self, client, slot, notches):
        self.move(client, slider_place(slot))
        xdotool("click", "--repeat", notches, "--delay", 50, 4)

    def stop(self):
        self.prefix.stop()
