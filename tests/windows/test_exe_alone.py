"""orvanel.exe alone, as a player has it who starts it from inside the zip or copies it next to the
game: taken out of the portable zip into an empty folder of a fresh Wine prefix, with no DLL beside
it and nothing on Wine's search path, it starts, shows its main window painted, writes the script
for the plan made and ends with status 0. Started by tests/support/xsession --wm; run as:
test_exe_alone.py ZIP"""

import sys
import unittest
import zipfile

from orvanel_drivers import KEY_CHOOSER, WinePrefix, WineSession, script, test_folder, until

ZIP = sys.argv.pop(1)


class ExeAlone(unittest.TestCase):
    def setUp(self):
        self.folder = test_folder(self, "orvanel-alone-")
        self.prefix = WinePrefix(self.folder / "wine")
        self.addCleanup(self.prefix.stop)
        self.games = self.prefix.path / "drive_c" / "Games"
        self.games.mkdir()
        with zipfile.ZipFile(ZIP) as archive:
            (self.games / "orvanel.exe").write_bytes(archive.read("Orvanel/orvanel.exe"))

    def test_started_alone(self):
        # Started, and its main window looked at, as the player starts it: in its own folder.
        session = WineSession(self.games / "orvanel.exe", self.prefix, cwd=self.games, label="alone ")
        try:
            session.move_slider(1, 2)
            session.press("Select Key")
            chooser = until(lambda: session.window(*KEY_CHOOSER[2:]), "the key chooser")
            session.choose_key(chooser, "MOUSE3")
            until(lambda: not session.window(*KEY_CHOOSER[2:]), "the key chooser to close")
            session.press("Create binds")
            text = session.copy_script()
            session.press("Exit")
            self.assertEqual(session.wait_end(), 0)
        finally:
            session.stop()
        # Wine hands text to X11 with Unix line ends.
        expected = script("7-1-030000000000000000", "7-2-010000000000000000", "MOUSE3")
        self.assertEqual(text, expected.replace("\r\n", "\n"))
        self.assertEqual([p.name for p in self.games.iterdir()], ["orvanel.exe"])


if __name__ == "__main__":
    unittest.main()
