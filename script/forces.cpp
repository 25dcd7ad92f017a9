#include "forces.h"

namespace {

// The game reads the 18 powers in its own order, not in the window's slot order. Each entry is
// the slot that fills the position on that side; 0 marks a power of the other side, written "0".
constexpr std::array<TPowerSlot, 18> light_positions { 7, 1, 4, 2, 3, 9, 0, 0, 0, 8, 6, 10, 0, 0, 5, 11, 12, 13 };
constexpr std::array<TPowerSlot, 18> dark_positions { 0, 1, 4, 2, 3, 0, 6, 8, 9, 0, 0, 0, 10, 7, 5, 11, 12, 13 };

// A value out of range would also shift every later position; it is written as 0, just as a
// level out of range counts 0 in the point sum.
char digit(int value, int highest)
{
    return value >= 0 && value <= highest ? static_cast<char>('0' + value) : '0';
}

} // namespace

std::string format_forces(TSide side, int rank, const TLevels &levels)
{
    const bool light = side == TSide::Light;
    std::string text;
    text.reserve(22);
    text += digit(rank, 9);
    text += light ? "-1-" : "-2-";
    for (TPowerSlot slot : light ? light_positions : dark_positions) {
        text += slot == 0 ? '0' : digit(levels[static_cast<std::size_t>(slot - 1)], max_level);
    }
    return text;
}
