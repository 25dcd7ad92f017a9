// The constant data of a force-power build: the 13 power slots with their names on each side,
// what each level costs, and the seven ranks with the budget each gives.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

enum class TSide { Light = 1, Dark = 2 };

// One row of a build, 1 to 13, numbered column by column as the main window shows them.
using TPowerSlot = int;

inline constexpr int slot_count = 13;
inline constexpr int max_level = 3;

struct TPowerRow {
    std::string_view light_name;
    std::string_view dark_name;
    std::array<int, 4> steps; // what each level costs over the one below it
    std::array<int, 4> costs; // what the power costs in all at each level
};

extern const std::array<TPowerRow, slot_count> power_table;

struct TRankEntry {
    std::string_view caption;
    std::int32_t max_pts;
    std::int32_t rank;
};

inline constexpr int rank_count = 7;
inline constexpr int default_rank_index = 6;

extern const std::array<TRankEntry, rank_count> rank_table;

// An empty name, or a cost and step of 0, for a slot or level out of range.
std::string_view power_name(TSide side, TPowerSlot slot);
int level_cost(TPowerSlot slot, int level);
int level_step(TPowerSlot slot, int level);
