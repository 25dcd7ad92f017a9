#include "keys.h"

// One line for each group of keys.
// clang-format off
const std::array<std::string_view, key_count> key_names { {
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "ESCAPE",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "PAUSE",
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "0",
    "-", "=", "BACKSPACE", "TAB",
    "[", "]", "/",
    // The game's console calls the shift key "SHIFT" and refuses any other name for it.
    "CAPSLOCK", "SEMICOLON", "ENTER", "SHIFT",
    ",", ".",
    "\\",
    "CTRL", "ALT", "SPACE",
    "UPARROW", "DOWNARROW", "LEFTARROW", "RIGHTARROW",
    "INS", "DEL", "HOME", "END", "PGUP", "PGDN",
    "*",
    "KP_SLASH", "KP_MINUS", "KP_HOME", "KP_UPARROW", "KP_PGUP", "KP_PLUS", "KP_LEFTARROW", "KP_5",
    "KP_RIGHTARROW", "KP_END", "KP_DOWNARROW", "KP_PGDN", "KP_ENTER", "KP_INS", "KP_DEL",
    "MOUSE1", "MOUSE2", "MOUSE3", "MOUSE4", "MOUSE5",
    "MWHEELUP", "MWHEELDOWN",
} };
// clang-format on
