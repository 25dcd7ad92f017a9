"""Random input at every window of the program, as a careless player (or a cat on the keyboard)
gives it: pointer moves, clicks, double-clicks, drags, the wheel, keys, typing, pastes from a
clipboard that holds text or that nobody holds, close requests, and the warning boxes answered or
left open. After each burst of input the program must still run, answer the window manager's ping
from each of its windows, and show for each side the points left that the costs of the levels it
reads back leave of its rank's budget, with the levels keeping the rules (Force Jump at 1 at
least; no Saber Defend or Throw without Saber Attack). The program may end only by "Exit" or a
close request to its main window, with status 0 and no sanitizer's report; then it is started
again, until the time is up. Started through tests/support/xsession --wm --bus:
    test_monkey.py PROGRAM
ORVANEL_MONKEY_SEED replays a run (SEED) or one start of it (SEED:START); ORVANEL_MONKEY_SECONDS
sets how long the input goes on (150 s by default)."""

import os
import random
import re
import sys
import tempfile
import time
import unittest

from orvanel_drivers import (ABOUT_CLOSE, ABOUT_LINK, ABOUT_WINDOW, BOX_TITLE, BUTTONS, CHECK_BOX, KEY_CHOOSER,
                             KEY_LIST, KEY_OK, MAIN_LINK, POWERS, RANK_LIST, RANKS, SCRIPT_BOX, SCRIPT_CLOSE,
                             SCRIPT_WINDOW, SIDE_TITLE, STEPS, Pinger, Session, empty_selections, offer,
                             program_windows, slider_place, until, xdotool)

PROGRAM = None  # set from the command line
BURST = 30  # events between two checks
BURSTS_PER_START = 8  # then the program is closed as a player closes it, and started again
PING_DEADLINE = 30.0

# Where a player clicks in each window: its controls, each with how often it is aimed at. "Exit"
# seldom, or the program would spend the run starting.
MAIN_PLACES = ([(slider_place(slot), 3) for slot in range(1, 14)]
               + [(place, {"Exit": 0.1, "Create binds": 4}.get(name, 2)) for name, place in BUTTONS.items()]
               + [(RANK_LIST, 3), (CHECK_BOX, 1), (SIDE_TITLE, 1), (MAIN_LINK, 0.5)])
PLACES = {
    "main": MAIN_PLACES,
    "script": [(SCRIPT_BOX, 6), (SCRIPT_CLOSE, 1)],
    "chooser": [(KEY_LIST, 4), (KEY_OK, 1)],
    "about": [(ABOUT_LINK, 1), (ABOUT_CLOSE, 1)],
    "box": [],
    "popup": [],
}
EXIT = (*BUTTONS["Exit"], 40, 16)  # the button's centre and half its size

KEYS = ["Tab", "shift+Tab", "space", "Return", "Escape", "Up", "Down", "Left", "Right", "Home", "End", "Prior",
        "Next", "BackSpace", "Delete", "ctrl+a", "ctrl+c", "ctrl+x", "ctrl+v", "ctrl+z", "ctrl+shift+z",
        "shift+Insert", "ctrl+Insert", "shift+Delete", "a", "z", "7", "backslash", "F1", "F4", "Menu"]
TEXTS = ["", " ", "bind x vstr fstn", "\u00e9t\u00e9", "a" * 300, "line one\nline two\r\n", "\t;\"'"]

# What the sanitizers write when they find something.
REPORT = re.compile(r"ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: \w+Sanitizer")


class Program:
    """One start of the program, with what it writes kept in a file."""

    def __init__(self, browser):
        self.output = tempfile.NamedTemporaryFile(prefix="orvanel-monkey-", suffix=".log")
        self.session = Session(output=self.output, program=PROGRAM, PATH=f"{browser}:{os.environ['PATH']}")
        self.pid = self.session.process.pid
        self.kinds = {}  # the program's windows by kind, once known: they live as long as it does

    def written(self):
        with open(self.output.name, errors="replace") as output:
            return output.read()

    def windows(self):
        """The program's shown windows, each with its kind: the main window, the script window, the
        key chooser, About, a warning box or a popup (a list's or a menu's)."""
        s = self.session
        found = []
        for window, caption, popup in program_windows(self.pid):
            kind = "popup"  # unless the window manager frames it
            if popup:
                found.append((window, kind))
                continue
            if window == s.main:
                kind = "main"
            elif caption == BOX_TITLE:
                kind = "box"
            elif window in self.kinds:
                kind = self.kinds[window]
            elif caption == "Orvanel":
                try:
                    geometry = s.geometry(window)[2:]
                    for name, design in (("script", SCRIPT_WINDOW), ("chooser", KEY_CHOOSER),
                                         ("about", ABOUT_WINDOW)):
                        if geometry == s.designed(window, design)[2:]:
                            kind = self.kinds[window] = name
                except Exception:  # gone since it was found
                    continue
            found.append((window, kind))
        return found

    def stop(self):
        self.session.stop()
        self.output.close()


def cost(power, level):
    return sum(STEPS[power][:level])


def build_faults(builds):
    """What is wrong with the two builds as read back: each side's points left against the costs
    of its levels and its rank's budget, and the rules on its levels."""
    faults = []
    for side, (levels, rank, text) in builds.items():
        if sorted(levels) != sorted(POWERS[side]) or rank not in RANKS:
            faults.append(f"{side}: sliders {sorted(levels)}, rank {rank!r}")
            continue
        expected = f"Points left: {RANKS[rank] - sum(cost(power, level) for power, level in levels.items())}"
        if text != expected:
            faults.append(f"{side}: {text!r} where {rank} and the levels {levels} leave {expected!r}")
        if levels["Force Jump"] < 1:
            faults.append(f"{side}: Force Jump at {levels['Force Jump']}")
        if levels["Saber Attack"] == 0 and (levels["Saber Defend"] or levels["Saber Throw"]):
            faults.append(f"{side}: Saber Defend {levels['Saber Defend']}, Throw {levels['Saber Throw']}"
                          " without Saber Attack")
    return faults


class Monkey:
    """The random input of one start, from its own seed."""

    def __init__(self, program, rng):
        self.program = program
        self.rng = rng
        self.log = []  # the events of the current burst, as written
        self.may_end = False  # whether one of them may end the program

    def point(self, window, kind):
        """A point inside the window: mostly one of its controls, else anywhere."""
        places = PLACES[kind]
        if places and self.rng.random() < 0.75:
            place, = self.rng.choices([place for place, _ in places], weights=[weight for _, weight in places])
            jitter = self.rng.randint(-6, 6), self.rng.randint(-4, 4)
            return place[0] + jitter[0], place[1] + jitter[1]
        try:
            width, height = self.program.session.geometry(window)[2:]
            left, right, top, bottom = self.program.session.frame(window)
        except Exception:
            return 1, 1
        return (self.rng.randrange(max(1, width - left - right)), self.rng.randrange(max(1, height - top - bottom)))

    def note(self, kind, text, *presses):
        """An event written down; presses: where the left button went down or up in it."""
        self.log.append(f"{kind}: {text}")
        if kind == "main" and any(abs(x - EXIT[0]) <= EXIT[2] and abs(y - EXIT[1]) <= EXIT[3] for x, y in presses):
            self.may_end = True

    def event(self):
        rng = self.rng
        windows = self.program.windows()
        if not windows:
            return
        # The secondary windows and boxes as often as the main window, popups seldom.
        weights = [0.3 if kind == "popup" else 1 for _, kind in windows]
        (window, kind), = rng.choices(windows, weights=weights)
        what = rng.choices(["click", "double", "middle", "right", "drag", "wheel", "move", "key", "type", "copy",
                            "release", "close", "alt+F4", "raise"],
                           weights=[25, 5, 8, 2, 5, 15, 6, 20, 3, 3, 3, 3, 0.3, 2])[0]
        if what == "close" and kind == "main" and rng.random() < 0.9:
            # Seldom the main window, or the program would spend the run starting.
            what = "raise"
        if what in ("click", "double", "middle", "right", "wheel", "move", "drag"):
            place = self.point(window, kind)
            move = ["mousemove", "--window", window, *place]
            if what == "drag":
                to = self.point(window, kind)
                xdotool(*move, "mousedown", 1, "mousemove", "--window", window, *to, "mouseup", 1, check=False)
                self.note(kind, f"drag {place} to {to}", place, to)
                return
            button = {"click": 1, "double": 1, "middle": 2, "right": 3}.get(what)
            if what == "wheel":
                button = rng.choice([4, 5])
                clicks = ["click", "--repeat", rng.randint(1, 4), "--delay", 20, button]
            elif what == "move":
                clicks = []
            else:
                clicks = ["click", *(["--repeat", 2, "--delay", 80] if what == "double" else []), button]
            xdotool(*move, *clicks, check=False)
            self.note(kind, f"{what} {place}" + (f" {clicks[2]}x button {button}" if what == "wheel" else ""),
                      *([place] if button == 1 else []))
        elif what == "key":
            keys = rng.choices(KEYS, k=rng.randint(1, 3))
            xdotool("key", "--delay", 20, *keys, check=False)
            self.note(kind, f"keys {' '.join(keys)} to the window with the keyboard")
            # The focus may stand on "Exit" when space or Enter is pressed.
            self.may_end |= bool({"space", "Return"} & set(keys))
        elif what == "type":
            text = rng.choice(TEXTS)
            xdotool("type", "--delay", 10, text, check=False)
            self.note(kind, f"type {text!r} into the window with the keyboard")
            self.may_end |= bool(set(" \r\n") & set(text))
        elif what == "copy":
            selection, text = rng.choice(["primary", "clipboard"]), rng.choice(TEXTS)
            offer(text, selection)
            self.note("desktop", f"{selection} holds {text!r}")
        elif what == "release":
            empty_selections()
            self.note("desktop", "nothing selected or copied")
        elif what == "close":
            self.program.session.close_with_title_bar(window)
            self.note(kind, "close request")
            self.may_end |= kind == "main"
        elif what == "alt+F4":
            xdotool("key", "alt+F4", check=False)
            self.note(kind, "alt+F4 to the active window")
            self.may_end = True
        else:
            xdotool("windowactivate", window, check=False)
            self.note(kind, "activated")
        # A player's pace, give or take: some events come at once, some a moment apart.
        time.sleep(rng.choice([0, 0.01, 0.05, 0.1]))


class MonkeyTest(unittest.TestCase):
    def setUp(self):
        self.browser = tempfile.TemporaryDirectory()
        # The links open the address through xdg-open: here one that opens nothing.
        opener = os.path.join(self.browser.name, "xdg-open")
        with open(opener, "w") as script:
            script.write("#!/bin/sh\nexit 0\n")
        os.chmod(opener, 0o755)
        self.addCleanup(self.browser.cleanup)
        self.pinger = Pinger()
        self.addCleanup(self.pinger.close)
        self.figures = dict(starts=0, events=0, checks=0, pings=0, ends=0)

    def test_random_input(self):
        given = os.environ.get("ORVANEL_MONKEY_SEED")
        seed, _, only = (given or str(random.SystemRandom().randrange(10 ** 9))).partition(":")
        seconds = float(os.environ.get("ORVANEL_MONKEY_SECONDS", "150"))
        print(f"monkey seed {seed} (ORVANEL_MONKEY_SEED={seed} replays it), {seconds:.0f} s", flush=True)
        deadline = time.monotonic() + seconds
        start = int(only) if only else 1
        while True:
            self.run_start(f"{seed}:{start}", deadline)
            if only or time.monotonic() >= deadline:
                break
            start += 1
        print("monkey: " + ", ".join(f"{count} {name}" for name, count in self.figures.items()), flush=True)

    def run_start(self, seed, deadline):
        print(f"start {seed}", flush=True)
        program = Program(self.browser.name)
        self.addCleanup(program.stop)
        self.figures["starts"] += 1
        monkey = Monkey(program, random.Random(seed))
        history = []
        for burst in range(BURSTS_PER_START):
            # What the last burst did may end the program only once this one has begun.
            may_end, monkey.log, monkey.may_end = monkey.may_end, [], False
            for _ in range(BURST):
                if program.session.process.poll() is not None:
                    break
                monkey.event()
                self.figures["events"] += 1
            history.append(monkey.log)
            if not self.check(program, f"start {seed}, burst {burst + 1}", history, may_end or monkey.may_end):
                return
            if time.monotonic() >= deadline:
                break
        self.finish(program, f"start {seed}, the end", history)

    def fail_with(self, program, where, history, fault):
        events = "\n".join(f"  {line}" for burst in history[-2:] for line in burst + ["  --"])
        output = program.written()
        self.fail(f"{where}: {fault}\nthe last events:\n{events}\nthe program wrote:\n{output[-6000:]}")

    def check(self, program, where, history, may_end):
        """The program runs, answers from every window, and shows the points its builds leave;
        or it has ended as it may. Whether it still runs."""
        s = program.session
        if s.process.poll() is not None:
            return self.check_end(program, where, history, expected=may_end)
        for window, kind in program.windows():
            if kind == "popup":
                continue
            self.figures["pings"] += 1
            # A box or window closed since it was found answers nothing, and is not waited for.
            if not (self.pinger.answered(window, 5) or window not in [w for w, _ in program.windows()]
                    or self.pinger.answered(window, PING_DEADLINE)):
                if s.process.poll() is None:
                    self.fail_with(program, where, history, f"the {kind} window did not answer a ping")
        if s.process.poll() is not None:
            return self.check_end(program, where, history, expected=may_end)
        last = []

        def consistent():
            try:
                last[:] = build_faults(s.builds())
            except Exception as error:  # the bus's own deadline for an answer, among others
                last[:] = [f"no answer through the accessibility bus: {error}"]
            return not last or s.process.poll() is not None
        try:
            until(consistent, "the points left to match the levels", timeout=10)
        except AssertionError:
            self.fail_with(program, where, history, "; ".join(last))
        if s.process.poll() is not None:
            return self.check_end(program, where, history, expected=may_end)
        if REPORT.search(program.written()):
            self.fail_with(program, where, history, "a sanitizer's report")
        self.figures["checks"] += 1
        return True

    def check_end(self, program, where, history, expected):
        status = program.session.process.wait()
        if status != 0 or REPORT.search(program.written()):
            self.fail_with(program, where, history, f"the program ended with status {status}")
        if not expected:
            self.fail_with(program, where, history, "the program ended without Exit or a close request")
        self.figures["ends"] += 1
        print(f"{where}: ended with status 0", flush=True)
        return False

    def finish(self, program, where, history):
        """The program closed as a player closes it: the boxes left open answered with their close
        box, then the main window closed; it ends with status 0, leaking nothing."""
        s = program.session
        # A list or menu left open takes the keyboard and the pointer until Escape closes it.
        for _ in range(2):
            if any(kind == "popup" for _, kind in program.windows()):
                xdotool("key", "Escape", check=False)

        def no_box():
            boxes = [window for window, kind in program.windows() if kind == "box"]
            for box in boxes:
                s.close_with_title_bar(box)
            return not boxes or s.process.poll() is not None
        try:
            until(no_box, "the boxes to close")
        except AssertionError as error:
            self.fail_with(program, where, history, f"{error}: {program_windows(program.pid)}")
        if s.process.poll() is None:
            s.close_with_title_bar(s.main)
        try:
            until(lambda: s.process.poll() is not None, "the program to end after its main window closed")
        except AssertionError as error:
            self.fail_with(program, where, history, str(error))
        self.check_end(program, where, history, expected=True)


if __name__ == "__main__":
    PROGRAM = os.path.realpath(sys.argv.pop(1))
    unittest.main()
