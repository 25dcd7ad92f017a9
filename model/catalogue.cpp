/*
 * Two constant tables, plus lookups that turn a one-based slot into a zero-based row and check the
 * range before they index, so the point sum can add up whatever level a build holds.
 */
#include "catalogue.h"

// Row order is the slot numbering that the model and the power string rely on, so moving a row
// changes what a slot means. Each cost is the running total of the steps: Force Push steps 1, 3, 6
// give costs 1, 4, 10.
const std::array<TPowerRow, slot_count> power_table { {
    { "Force Jump", "Force Jump", { 0, 0, 2, 6 }, { 0, 0, 2, 8 } },
    { "Force Push", "Force Push", { 0, 1, 3, 6 }, { 0, 1, 4, 10 } },
    { "Force Pull", "Force Pull", { 0, 1, 3, 6 }, { 0, 1, 4, 10 } },
    { "Force Speed", "Force Speed", { 0, 2, 4, 6 }, { 0, 2, 6, 12 } },
    { "Force Seeing", "Force Seeing", { 0, 2, 5, 8 }, { 0, 2, 7, 15 } },
    { "Force Absorb", "Force Grip", { 0, 1, 3, 6 }, { 0, 1, 4, 10 } },
    { "Force Heal", "Force Drain", { 0, 2, 4, 6 }, { 0, 2, 6, 12 } },
    { "Force Protect", "Force Lightning", { 0, 2, 5, 8 }, { 0, 2, 7, 15 } },
    { "Force Mind Trick", "Force Dark Rage", { 0, 4, 6, 8 }, { 0, 4, 10, 18 } },
    { "Force Team Heal", "Force Team Energize", { 0, 1, 3, 6 }, { 0, 1, 4, 10 } },
    { "Saber Attack", "Saber Attack", { 0, 1, 5, 8 }, { 0, 1, 6, 14 } },
    { "Saber Defend", "Saber Defend", { 0, 1, 5, 8 }, { 0, 1, 6, 14 } },
    { "Saber Throw", "Saber Throw", { 0, 4, 6, 8 }, { 0, 4, 10, 18 } },
} };

// The model looks rows up by index, and default_rank_index 6 must stay on the 100-point row.
const std::array<TRankEntry, rank_count> rank_table { {
    { "Initiate (5)", 5, 1 },
    { "Padawan (10)", 10, 2 },
    { "Jedi (20)", 20, 3 },
    { "Jedi Adept (30)", 30, 4 },
    { "Jedi Guardian (50)", 50, 5 },
    { "Jedi Knight (75)", 75, 6 },
    { "Jedi Master (100)", 100, 7 },
} };

namespace {

bool in_range(TPowerSlot slot, int level)
{
    return slot >= 1 && slot <= slot_count && level >= 0 && level <= max_level;
}

} // namespace

std::string_view power_name(TSide side, TPowerSlot slot)
{
    if (slot < 1 || slot > slot_count)
        return {};
    const TPowerRow &row = power_table[static_cast<std::size_t>(slot - 1)];
    return side == TSide::Light ? row.light_name : row.dark_name;
}

// Slot 4 at level 3 reads row 3 and gives 12, the whole price, not the last step.
int level_cost(TPowerSlot slot, int level)
{
    return in_range(slot, level)
        ? power_table[static_cast<std::size_t>(slot - 1)].costs[static_cast<std::size_t>(level)]
        : 0;
}

int level_step(TPowerSlot slot, int level)
{
    return in_range(slot, level)
        ? power_table[static_cast<std::size_t>(slot - 1)].steps[static_cast<std::size_t>(level)]
        : 0;
}
