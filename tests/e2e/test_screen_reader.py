"""What a blind player hears while planning with Orca, Debian's screen reader, and nothing else:
the built program, orca and speech-dispatcher in the private X session, driven by the keys (and
the mouse where a player uses it). speech-dispatcher's generic module writes each utterance to a
file instead of handing it to a synthesizer, so no sound device is needed. Started through
tests/support/xsession --wm --bus:
    test_screen_reader.py PROGRAM"""

import json
import os
import re
import subprocess
import sys
import tempfile
import time
import unittest

import pyatspi

from orvanel_drivers import POWERS, RANK_LIST, STEPS, ended, slider_place, stop, until, xdotool

PROGRAM = None  # set from the command line
VERSION = os.environ.get("ORVANEL_VERSION")  # the program's, as its About window shows it

SLIDER_FOCUS = re.compile(r"^Light Side [A-Za-z ]+ slider \d\.$")
KEY_SHOWN = re.compile(r"^Current Key: (.+)\.$")
COSTS = re.compile(r"^Level 1 costs \d+, level 2 costs \d+ more, level 3 costs \d+ more\. Points left: -?\d+\.$")
TOOLTIP = "Visualize the selected force power by turning FPS on/off."
JUMP_COSTS = "Level 1 costs 0, level 2 costs 2 more, level 3 costs 6 more."
SABER_COSTS = "Level 1 costs 1, level 2 costs 5 more, level 3 costs 8 more."
THROW_COSTS = "Level 1 costs 4, level 2 costs 6 more, level 3 costs 8 more."


def slot(name, steps, start=0):
    """A slider's name, its costs as said, and what raising it from its start to level 3 costs."""
    said = f"Level 1 costs {steps[0]}, level 2 costs {steps[1]} more, level 3 costs {steps[2]} more."
    return name, said, sum(steps[start:])


SLOTS = {side: [slot(name, STEPS[name], start=1 if name == "Force Jump" else 0) for name in POWERS[side]]
         for side in POWERS}

# What the toolkit writes to standard error whatever the program does, with the reader running.
TOOLKIT_WARNINGS = [
    # The reader asks for the program's keys over D-Bus, and the toolkit waits for its answer a
    # while; when it comes too late, Qt's bridge reports the timeout (qspiapplicationadaptor.cpp).
    re.compile(r'^QSpiApplication::keyEventError  "org\.freedesktop\.DBus\.Error\.NoReply" .*$'),
    # The bridge holds each key until the reader's answer for it comes, and takes every answer for
    # the key held longest. When one answer is too late, the bridge lets every key it holds through
    # at once; the answers still due for those keys then find none held, and the bridge says so
    # (qspiapplicationadaptor.cpp).
    re.compile(r"^QSpiApplication::notifyKeyboardListenerCallback with no queued key called$"),
    # A list view counts only its rows as its children, but the widgets inside it, such as the box
    # that holds its scroll bar, name it as their parent; Qt's table and list interface warns when
    # the reader asks such a widget for its place among the list's children (itemviews.cpp), as
    # Orca does for the source of each event when it logs them, the scroll bar's among them.
    re.compile(r'^WARNING QAccessibleTable::indexOfChild Fix my children\.\.\. .*$'),
    # Qt's text interface hands the reader's offsets to the text cursor unchecked; Orca's Say All
    # ends by asking for the character at the end of the text, one past the cursor's last place
    # (qaccessiblewidgets.cpp, qtextcursor.cpp).
    re.compile(r"^QTextCursor::setPosition: Position '\d+' out of range$"),
    # Orca 48 asks for the events of windows being destroyed, which Qt's bridge has none of; from
    # 6.8 it says so (atspiadaptor.cpp, setBitFlag).
    re.compile(r'^qt\.accessibility\.atspi: Subscription string not handled: "Window:Destroy:"$'),
]


# What the program itself says once a change is made, as against what the reader reads of the
# controls: a slider's new level, a rank with the points left, the side shown, a reset, the key
# chooser's row.
ANNOUNCED = re.compile(r"^(Level \d\. |.+, level \d\. |.+ \(\d+\)\. Points left: |(Light|Dark) Side shown\.$"
                       r"|All levels reset\. |[^ ]+, current key)")


LEFT = re.compile(r"Points left: (-?\d+)")

# Orca 48 keeps each description it has read for up to two seconds and says that one again if the
# control takes the focus before then, whatever the control says it is now (generator.py,
# _generate_accessible_description and _clear_stored_data). Orca 43 reads it each time.
DESCRIPTIONS_KEPT = 2.0


# Orca 48 takes the names of roles from the accessibility library (ax_utilities_role.py,
# get_localized_role_name, Atspi.role_get_localized_name), whose Debian 13 release (2.56) calls a
# push button a "button"; Orca 43 says "push button".
ROLE_AT_END = {48: [(re.compile(r" push button\.$"), " button.")]}


def reader_version():
    said = subprocess.run(["orca", "--version"], capture_output=True, text=True, check=True).stdout
    return int(re.search(r"\d+", said).group())


def toolkit_warnings_left_out(stderr):
    """Standard error without the lines the toolkit writes whatever the program does."""
    return "".join(line for line in stderr.splitlines(keepends=True)
                   if not any(warning.match(line.rstrip("\n")) for warning in TOOLKIT_WARNINGS))


class Listener:
    """Orca and speech-dispatcher with a home of their own; every utterance ends up as one line of a
    file, in the order it was spoken."""

    def __init__(self):
        self.dir = tempfile.TemporaryDirectory()
        root = self.dir.name
        self.speech = os.path.join(root, "speech")
        open(self.speech, "w").close()
        self.env = dict(os.environ, HOME=os.path.join(root, "home"), XDG_CONFIG_HOME=os.path.join(root, "config"),
                        XDG_DATA_HOME=os.path.join(root, "data"), XDG_CACHE_HOME=os.path.join(root, "cache"),
                        GSETTINGS_BACKEND="memory")
        for folder in ("home", "config", "data/orca", "cache", "speechd/modules", "speechd/log"):
            os.makedirs(os.path.join(root, folder))
        socket = os.path.join(root, "speechd.sock")
        self.env["SPEECHD_ADDRESS"] = f"unix_socket:{socket}"
        with open(os.path.join(root, "speechd/speechd.conf"), "w") as conf:
            conf.write(f'CommunicationMethod "unix_socket"\nSocketPath "{socket}"\n'
                       # Nothing is played; the module only needs a device it can open.
                       'AudioOutputMethod "alsa"\nAudioALSADevice "null"\n'
                       'AddModule "capture" "sd_generic" "capture.conf"\n'
                       'DefaultModule capture\nLanguageDefaultModule "en" "capture"\n')
        with open(os.path.join(root, "speechd/modules/capture.conf"), "w") as conf:
            # One utterance, one line; never cut into sentences (the delimiter is a control character
            # no text here holds).
            conf.write(f'GenericExecuteSynth "printf %s \\\'$DATA\\\' >> {self.speech}; echo >> {self.speech}"\n'
                       'GenericMaxChunkLength 100000\nGenericDelimiters "\x01"\n'
                       'AddVoice "en" "MALE1" "capture"\nGenericLanguage "en" "en" "utf-8"\n')
        # Orca as it comes, but without echoing the keys the test presses, and without braille or
        # sounds, which this machine has no device for.
        with open(os.path.join(root, "data/orca/user-settings.conf"), "w") as conf:
            json.dump({"general": {"enableKeyEcho": False, "enableBraille": False, "enableSound": False},
                       "pronunciations": {}, "keybindings": {},
                       "profiles": {"default": {"profile": ["Default", "default"]}}}, conf)
        self.daemon = subprocess.Popen(["speech-dispatcher", "--run-single", "--timeout", "0",
                                        "--config-dir", os.path.join(root, "speechd"),
                                        "--log-dir", os.path.join(root, "speechd/log")],
                                       env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT)
        self.orca = None
        until(lambda: os.path.exists(socket) or self.daemon.poll() is not None, "speech-dispatcher")
        if self.daemon.poll() is not None:
            raise AssertionError("speech-dispatcher did not start")
        self.orca = subprocess.Popen(["orca"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.heard = 0  # utterances already checked
        self.left = None  # the points left last heard
        # When a description was heard, and what it said that can change: the points left of a
        # slider's, the key of the key button's.
        self.descriptions = []
        self.wait_for("Screen reader on.")
        self.version = reader_version()
        self.keeps_descriptions = self.version >= 48

    def utterances(self):
        with open(self.speech, encoding="utf-8", errors="replace") as said:
            text = said.read()
        return text.split("\n")[:-1]  # whole lines only

    def next(self, count):
        """The next utterances, once there are so many."""
        def enough():
            said = self.utterances()
            return said if len(said) >= self.heard + count else None
        said = until(enough, f"{count} utterances after {self.utterances()[max(self.heard - 3, 0):]}")
        found = said[self.heard:self.heard + count]
        self.heard += count
        now = time.monotonic()
        for utterance in found:
            left = LEFT.search(utterance)
            if left:
                self.left = int(left.group(1))
                if COSTS.match(utterance):
                    self.descriptions.append((now, ("points", self.left)))
            key = KEY_SHOWN.match(utterance)
            if key:
                self.descriptions.append((now, ("key", key.group(1))))
        return found

    def read_afresh(self, key=None):
        """Before the focus moves: waits until the reader would say no description it heard before
        the points left changed, or before the key changed to the one given."""
        if not self.keeps_descriptions:
            return
        now_said = {"points": self.left, "key": key}
        stale = [heard for heard, (kind, said) in self.descriptions
                 if now_said[kind] is not None and said != now_said[kind]]
        if stale:
            until(lambda: time.monotonic() > max(stale) + DESCRIPTIONS_KEPT + 0.2,
                  "the reader to let go of the descriptions it read")
        self.descriptions = [(heard, said) for heard, said in self.descriptions
                             if time.monotonic() <= heard + DESCRIPTIONS_KEPT + 0.2]

    def skip_if(self, utterance):
        """Skips the next utterance, once there is one, where it is this one."""
        if until(lambda: self.utterances()[self.heard:], f"an utterance after {self.utterances()[-3:]}")[0] == utterance:
            self.heard += 1

    def wait_for(self, utterance):
        """Skips ahead to an utterance; for the start, before the program is up."""
        def seen():
            # Orca ends at once where another Orca of the same user runs, in any session.
            if self.orca.poll() is not None:
                raise AssertionError(f"orca ended with status {self.orca.returncode} before saying {utterance!r}")
            said = self.utterances()
            return utterance in said[self.heard:] and said
        said = until(seen, repr(utterance))
        self.heard += said[self.heard:].index(utterance) + 1

    def close(self):
        if self.orca:
            # Orca takes SIGTERM only once its main loop runs Python code again, which an idle Orca
            # may never do; it keeps nothing that needs a clean end.
            self.orca.kill()
            self.orca.wait()
        stop(self.daemon)
        self.dir.cleanup()


class HeardTest(unittest.TestCase):
    def setUp(self):
        self.listener = Listener()
        self.addCleanup(self.listener.close)
        self.home = tempfile.TemporaryDirectory()
        self.addCleanup(self.home.cleanup)
        # The C locale, in the UTF-8 that Qt switches the C locale to, and from 6.8 says so.
        env = dict(os.environ, HOME=self.home.name, LC_ALL="C.UTF-8")
        self.stderr = tempfile.TemporaryFile("w+")
        self.addCleanup(self.stderr.close)
        self.program = subprocess.Popen([PROGRAM], cwd=self.home.name, env=env, stderr=self.stderr)
        self.version = None
        self.addCleanup(stop, self.program)

    def toolkit(self):
        """The program's toolkit version, as it tells the bus: (major, minor)."""
        if self.version is None:
            def version():
                for app in pyatspi.Registry.getDesktop(0):
                    if app is not None and app.get_process_id() == self.program.pid:
                        return app.get_toolkit_version()
                return None
            self.version = tuple(int(part) for part in until(version, "the program's toolkit").split(".")[:2])
        return self.version

    def announces_verbatim(self):
        """Whether the program's texts reach the reader as the toolkit's own announcements (Qt 6.8
        and later), which Orca says as they come (scripts/default.py, on_announcement). Orca says the
        notices that take their place on older Qt as objects, their name followed by a pause, which
        the speech here writes as a full stop."""
        return self.toolkit() >= (6, 8)

    def list_focused(self, count, item):
        """A list taking the focus, with the item it is on. From Qt 6.5 a list tells the reader which
        of its items are selected (atspiadaptor.cpp, selectionInterface), and Orca then takes the
        focus to be on the first of them and reads that item alone (scripts/default.py,
        on_focused_changed; onFocusedChanged in Orca 43). Before, it reads the list."""
        return item if self.toolkit() >= (6, 5) else f"List with {count} items."

    def hears(self, *utterances):
        """Exactly these next utterances, and nothing in between."""
        expected = [utterance[:-1] if self.announces_verbatim() and ANNOUNCED.match(utterance)
                    and utterance.endswith(".") else utterance for utterance in utterances]
        for since, names in ROLE_AT_END.items():
            if self.listener.version >= since:
                for said, instead in names:
                    expected = [said.sub(instead, utterance) for utterance in expected]
        self.assertEqual(self.listener.next(len(utterances)), expected)

    def press(self, key):
        """One key. Orca stops what it is saying at the next key: the caller hears out what this one
        caused before it presses another."""
        if key in ("Tab", "shift+Tab"):
            self.listener.read_afresh()
        xdotool("key", key)

    def close_with_keys(self, window, *focused):
        """Alt+F4 on a window: the reader says the window it leaves, then the control with the focus
        there. Orca 48 looks for the active window as it takes each key (input_event_manager.py,
        process_keyboard_event), and by the time it takes F4, or Alt where both come at once, the
        window manager has closed the window: it says the name of the window left there, and stops
        it at once as it takes the key (input_event.py, KeyboardEvent._present). When the window
        left tells it that it is active, it says nothing, as it holds it active already
        (scripts/default.py, on_window_activated). The speech here has written the name down by
        then, or not, as a player may hear its start or nothing of it. Orca 43 says it whole."""
        self.press("alt+F4")
        if self.listener.version >= 48:
            self.listener.skip_if(window)
            self.hears(*focused)
        else:
            self.hears(window, *focused)

    def key_list_focused(self, row, said):
        """The key chooser's list taking the focus on a row, then what the program says of it. Before
        Qt 6.5, Orca reads the list: its name, then its role with its rows. From 6.5, it takes the
        focus to be on the selected row (list_focused), and Orca 48 says the list it enters there,
        its name and rows in one, then the row (speech_generator.py, _generate_new_ancestors and
        _generate_list)."""
        read = ["Key List with 100 items", f"{row}."] if self.toolkit() >= (6, 5) else ["Key.", "List with 100 items."]
        self.hears(*read, said)

    def rank_focused(self, side, rank, left):
        """A rank list taking the focus: the reader's words for it, then the program's, the rank and
        the points left. On a drop-down list with a label, Orca 43 says the label alone and the role
        (formatting.py, ROLE_COMBO_BOX, labelOrName). Orca 48 says the label and the name, then the
        role and the value (speech_generator.py, _generate_combo_box; generator.py,
        _generate_accessible_label_and_name), and Qt names a drop-down list by its chosen item on
        Linux, as both releases do (complexwidgets.cpp, QAccessibleComboBox::text)."""
        read = (f"{side} Side rank {rank} combo box {rank}" if self.listener.version >= 48
                else f"{side} Side rank combo box.")
        self.hears(read, f"{rank}. Points left: {left}.")

    def tab_over_sliders(self, count):
        """Moves on over sliders, each read as the player hears it on focus."""
        for _ in range(count):
            self.press("Tab")
            name, costs = self.listener.next(2)
            self.assertRegex(name, SLIDER_FOCUS)
            self.assertRegex(costs, COSTS)

    def main_window(self):
        found = xdotool("search", "--onlyvisible", "--name", "^Orvanel$", check=False).split()
        return found[0] if len(found) == 1 else None

    def wheel(self, place, button):
        window = until(self.main_window, "the main window")
        xdotool("mousemove", "--window", window, *place, "click", button)

    def click(self, place):
        self.wheel(place, 1)

    def click_on_screen(self, place):
        xdotool("mousemove", *place, "click", 1)

    def list_item(self, name):
        """Where a shown item of an open list is on the screen, as the accessibility bus tells it."""
        def find():
            for app in pyatspi.Registry.getDesktop(0):
                if app is None or app.get_process_id() != self.program.pid:
                    continue
                found = pyatspi.findDescendant(
                    app, lambda node: node is not None and node.getRole() == pyatspi.ROLE_LIST_ITEM
                    and node.name == name and node.getState().contains(pyatspi.STATE_SHOWING))
                if found:
                    extents = found.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                    return extents.x + extents.width // 2, extents.y + extents.height // 2
            return None
        return until(find, f"the list item {name}")

    def test_a_whole_session_heard(self):
        heard = self.hears
        # The window, then the focused slider with its level and, as its description, the costs and
        # the side's points left.
        self.listener.wait_for("Orvanel.")
        heard("Light Side Force Jump slider 1.", f"{JUMP_COSTS} Points left: 100.")

        # Each move of the focused slider: its new level and the points left, by any key and by
        # the wheel; Force Jump's floor of 1 is heard as the level it stays at.
        self.press("Right")
        heard("Level 2. Points left: 98.")
        self.press("End")
        heard("Level 3. Points left: 92.")
        self.press("Home")
        heard("Level 1. Points left: 100.")
        self.press("Page_Up")
        heard("Level 2. Points left: 98.")
        # The same level again on another slider is said again: the reader alone would not.
        self.press("Left")
        heard("Level 1. Points left: 100.")
        # At its floor a key changes nothing, and nothing is said; the wheel then raises it.
        self.press("Left")
        self.wheel(slider_place(1), 4)
        heard("Level 2. Points left: 98.")
        self.wheel(slider_place(1), 4)
        heard("Level 3. Points left: 92.")
        # The wheel over another slider moves it without the focus: it is named.
        self.wheel(slider_place(2), 4)
        heard("Light Side Force Push, level 1. Points left: 91.")

        # Saber Attack unlocks Saber Defend and Saber Throw; back at 0 it clears and locks them.
        self.tab_over_sliders(9)
        self.press("Tab")
        heard("Light Side Saber Attack slider 0.", f"{SABER_COSTS} Points left: 91.")
        self.press("Right")
        heard("Level 1. Saber Defend and Saber Throw unlocked. Points left: 90.")
        self.press("Tab")
        heard("Light Side Saber Defend slider 0.", f"{SABER_COSTS} Points left: 90.")
        self.press("End")
        heard("Level 3. Points left: 76.")
        self.press("shift+Tab")
        heard("Light Side Saber Attack slider 1.", f"{SABER_COSTS} Points left: 76.")
        self.press("Left")
        heard("Level 0. Saber Defend and Saber Throw locked at 0. Points left: 91.")

        # The rank list: its rank and the points left on focus; each new rank with the new points
        # left, negative too.
        self.press("Tab")
        self.rank_focused("Light", "Jedi Master (100)", 91)
        self.press("Home")
        heard("Initiate (5). Points left: -4.")
        self.press("Down")
        heard("Padawan (10). Points left: 1.")
        # A rank chosen in the drop-down list: the reader reads the list again as the focus
        # returns, and the new rank follows.
        self.press("alt+Down")
        heard(self.list_focused(7, "Padawan (10)"))
        self.press("Down")
        heard("Jedi (20)")
        self.press("Return")
        self.rank_focused("Light", "Jedi (20)", 11)
        # The same with the mouse.
        self.click(RANK_LIST)
        heard(self.list_focused(7, "Jedi (20)"))
        self.click_on_screen(self.list_item("Jedi Knight (75)"))
        self.rank_focused("Light", "Jedi Knight (75)", 66)

        # Dark Side and back.
        self.press("Tab")
        heard("Create binds push button.")
        self.press("Tab")
        heard("Light Side push button.")
        self.press("Tab")
        heard("Dark Side push button.")
        self.press("space")
        heard("Dark Side shown.")
        self.press("shift+Tab")
        heard("Light Side push button.")
        self.press("Return")
        heard("Light Side shown.")

        # "Reset all" puts the sliders back and says so.
        self.press("Tab")
        heard("Dark Side push button.")
        self.press("Tab")
        heard("Reset all push button.")
        self.press("space")
        heard("All levels reset. Points left: 75.")

        # The key chooser says the row it is on when it opens, and the main window says the new key
        # after "Ok".
        self.press("Tab")
        heard("Use visualization check box not checked.", TOOLTIP)
        self.press("Tab")
        heard("Select Key push button.", "Current Key: A.")
        self.press("space")
        heard("Orvanel key chooser.")
        self.key_list_focused("A", "A, current key.")
        self.press("Down")
        heard("B.")
        self.press("Tab")
        heard("Ok push button.")
        # "Ok" binds B, and the focus goes back to the key button, whose description now says so.
        self.listener.read_afresh(key="B")
        self.press("space")
        heard("Orvanel.", "Select Key push button.", "Current Key: B.")

        # About: the window, its credit and licence, then its button. Closed, the focus is back.
        self.press("Tab")
        heard("Exit push button.")
        self.press("Tab")
        heard("About push button.")
        self.press("space")
        heard(f"About Orvanel dialog Version {VERSION}, by its developers Free software under the MIT License. "
              "It comes with no warranty.", "Close push button.")
        self.close_with_keys("Orvanel.", "About push button.")

        # Both sides filled to full through every slider: each heard as it is reached and as it goes
        # to level 3, down to deep below the budget.
        self.press("Tab")
        heard("Light Side Force Jump slider 1.", f"{JUMP_COSTS} Points left: 75.")
        self.fill_side("Light", 75)
        self.press("Tab")
        self.rank_focused("Light", "Jedi Knight (75)", -91)
        for button in ("Create binds", "Light Side", "Dark Side"):
            self.press("Tab")
            heard(f"{button} push button.")
        self.press("space")
        heard("Dark Side shown.")
        self.press("Tab")
        heard("Reset all push button.")
        self.press("Tab")
        heard("Use visualization check box not checked.", TOOLTIP)
        self.press("Tab")
        heard("Select Key push button.", "Current Key: B.")
        self.press("Tab")
        heard("Dark Side Force Jump slider 1.", f"{JUMP_COSTS} Points left: 100.")
        self.fill_side("Dark", 100)

        # Saber Attack to 0 clears and locks Saber Defend and Saber Throw, in one phrase; back up, it
        # unlocks them.
        for name, level, left in (("Saber Defend", 3, -66), ("Saber Attack", 3, -66)):
            self.press("shift+Tab")
            heard(f"Dark Side {name} slider {level}.", f"{SABER_COSTS} Points left: {left}.")
        self.press("Home")
        heard("Level 0. Saber Defend and Saber Throw locked at 0. Points left: -20.")
        self.press("End")
        heard("Level 3. Saber Defend and Saber Throw unlocked. Points left: -34.")

        # "Reset all" after full builds: all 26 sliders go back, and it is said in one phrase.
        self.press("Tab")
        heard("Dark Side Saber Defend slider 0.", f"{SABER_COSTS} Points left: -34.")
        self.press("Tab")
        heard("Dark Side Saber Throw slider 0.", f"{THROW_COSTS} Points left: -34.")
        self.press("Tab")
        self.rank_focused("Dark", "Jedi Master (100)", -34)
        for button in ("Exit", "About", "Create binds", "Light Side", "Dark Side", "Reset all"):
            self.press("Tab")
            heard(f"{button} push button.")
        self.press("space")
        heard("All levels reset. Points left: 100.")

        # The script window, from the Light side: its instruction, then its button.
        for button in ("Dark Side", "Light Side"):
            self.press("shift+Tab")
            heard(f"{button} push button.")
        self.press("space")
        heard("Light Side shown.")
        self.press("shift+Tab")
        heard("Create binds push button.")
        self.press("space")
        heard("Orvanel bind script dialog Paste this text into your autoexec.cfg in the base folder of your JK2 "
              "installation. ", "Close push button.")
        self.press("space")
        heard("Orvanel.", "Create binds push button.")

        # The chooser reopened on its key, moved, left and came back to, closed without "Ok": it
        # keeps its row, which it says with the key still bound, each time the list has the focus.
        for button in ("Light Side", "Dark Side", "Reset all"):
            self.press("Tab")
            heard(f"{button} push button.")
        self.press("Tab")
        heard("Use visualization check box not checked.", TOOLTIP)
        self.press("Tab")
        heard("Select Key push button.", "Current Key: B.")
        self.press("space")
        heard("Orvanel key chooser.")
        self.key_list_focused("B", "B, current key.")
        self.press("Down")
        heard("C.")
        self.press("Down")
        heard("D.")
        self.press("Tab")
        heard("Ok push button.")
        self.press("shift+Tab")
        self.key_list_focused("D", "D, current key B.")
        self.close_with_keys("Orvanel.", "Select Key push button.", "Current Key: B.")
        self.press("space")
        heard("Orvanel key chooser.")
        self.key_list_focused("D", "D, current key B.")
        self.close_with_keys("Orvanel.", "Select Key push button.", "Current Key: B.")

        # Nothing more was said in between; the last moves show that nothing came late. "Exit" ends
        # the program as usual.
        self.press("shift+Tab")
        heard("Use visualization check box not checked.", TOOLTIP)
        self.press("Tab")
        heard("Select Key push button.", "Current Key: B.")
        self.press("Tab")
        heard("Exit push button.")
        self.press("space")
        self.assertEqual(ended(self.program), 0)
        self.stderr.seek(0)
        self.assertEqual(toolkit_warnings_left_out(self.stderr.read()), "")

    def fill_side(self, side, left):
        """From the side's Force Jump slider, focused, every slider of the side to level 3, one after
        another; Saber Attack unlocks the two after it on the way."""
        for slot, (name, costs, raise_cost) in enumerate(SLOTS[side]):
            if slot:
                self.press("Tab")
                self.hears(f"{side} Side {name} slider 0.", f"{costs} Points left: {left}.")
            left -= raise_cost
            self.press("End")
            unlocked = "Saber Defend and Saber Throw unlocked. " if name == "Saber Attack" else ""
            self.hears(f"Level 3. {unlocked}Points left: {left}.")


if __name__ == "__main__":
    PROGRAM = os.path.realpath(sys.argv.pop(1))
    result = unittest.main(verbosity=2, exit=False).result
    # A session left partly unchecked is reported as skipped (ctest's SKIP_RETURN_CODE), not passed.
    sys.exit(1 if not result.wasSuccessful() else 77 if result.skipped else 0)
