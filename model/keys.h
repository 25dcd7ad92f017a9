// The names of the keys, mouse buttons and wheel directions the player can bind, each exactly
// as the game's bind command takes it, in the order the key chooser lists them.
#pragma once

#include <array>
#include <string_view>

inline constexpr int key_count = 100;

extern const std::array<std::string_view, key_count> key_names;
