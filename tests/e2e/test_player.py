"""A player's sessions with the real program, through the screen, the mouse, the keyboard, the
clipboard and the accessibility bus only. Started by ./run, which provides the X server and the
buses."""

import unittest

import pyatspi

from orvanel_drivers import (ABOUT_WINDOW, BOX_TITLE, DARK_WARNING, KEY_CHOOSER, LIGHT_WARNING,
                             MAIN_WINDOW, SCRIPT_BOX, SCRIPT_WINDOW, WINDOW_NAMES, Session, empty_selections,
                             offer, script, until, xdotool)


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
        s.choose_key(chooser, "MOUSE3")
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
        box = until(lambda: s.windows(BOX_TITLE), "the warning box")[0]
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
        until(lambda: sorted(s.shown_windows()) == sorted(WINDOW_NAMES), "the four windows on the accessibility bus")
        self.assertEqual(len(s.windows()), 4)  # each captioned "Orvanel"
        s.press("Exit")
        self.assertEqual(s.wait_end(), 0)

    def test_middle_click_pastes_what_is_selected(self):
        self.paste_into_the_script_box("primary", lambda s, box: s.click(box, SCRIPT_BOX, button=2))

    def test_ctrl_v_pastes_what_is_copied(self):
        self.paste_into_the_script_box("clipboard", lambda s, box: s.keys("ctrl+v"))

    def paste_into_the_script_box(self, selection, paste):
        """A paste into the script box from the X selection: with nothing selected or copied on the
        desktop it pastes nothing, and the program goes on; with a text there, it pastes the text."""
        s = self.session
        s.press("Create binds")
        box = until(lambda: s.window(*SCRIPT_WINDOW[2:]), "the script window")
        xdotool("windowraise", box)
        written = s.alive_until(s.script_box_text, "the script in its box")
        self.assertTrue(written.startswith('set fstn "set forcepowers '), written)
        # Into the box, where the keys then go; a second click there would select a word.
        s.click(box, SCRIPT_BOX)
        empty_selections()
        paste(s, box)
        # The same paste with a text there: the program takes it only after the paste before, so
        # once the text shows, the empty paste has been handled.
        text = f"<{selection} text>"
        offer(text, selection)
        paste(s, box)
        pasted = s.alive_until(lambda: text in (s.script_box_text() or "") and s.script_box_text(),
                               f"the {selection} text in the script box")
        self.assertEqual(pasted.replace(text, "", 1), written)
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


if __name__ == "__main__":
    unittest.main()
