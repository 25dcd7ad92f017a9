// The two builds a player plans, Light and Dark, and their point accounting. Plain logic: the
// model shows its results only through TDisplay, which the main window implements.
#pragma once

#include "catalogue.h"

#include <array>
#include <cstdint>
#include <string>

// Levels of one build, slot n at index n - 1.
using TLevels = std::array<std::int32_t, slot_count>;

struct TBuild {
    TLevels levels {};
    std::int32_t rank = 0;
    std::int32_t max_pts = 0;
    std::int32_t used_pts = 0;

    std::int32_t level(TPowerSlot slot) const { return levels[static_cast<std::size_t>(slot - 1)]; }
    std::int32_t &level(TPowerSlot slot) { return levels[static_cast<std::size_t>(slot - 1)]; }
};

// What the model asks of the window. show_level may report the new level back to
// TBuildModel::level_changed before it returns, as a slider does; the end state is the same
// either way.
class TDisplay {
public:
    virtual ~TDisplay() = default;
    virtual void show_points_left(TSide side, const std::string &text) = 0;
    virtual void show_level(TSide side, TPowerSlot slot, int level) = 0;
    virtual void show_saber_rows(TSide side, bool enabled) = 0;
};

// "Points left: " and the signed number.
std::string points_left_text(std::int32_t points_left);

class TBuildModel {
public:
    explicit TBuildModel(TDisplay &display);
    TBuildModel(const TBuildModel &) = delete;
    TBuildModel &operator=(const TBuildModel &) = delete;

    void level_changed(TSide side, TPowerSlot slot, int level);
    void rank_changed(TSide side, int index);
    void reset_all();
    std::int32_t points_left(TSide side) const;
    void lupdate_pts();
    void dupdate_pts();

    const TBuild &build(TSide side) const { return side == TSide::Light ? light : dark; }
    std::int32_t lrank() const { return light.rank; }
    std::int32_t lmax_pts() const { return light.max_pts; }
    std::int32_t lused_pts() const { return light.used_pts; }
    std::int32_t drank() const { return dark.rank; }
    std::int32_t dmax_pts() const { return dark.max_pts; }
    std::int32_t dused_pts() const { return dark.used_pts; }

    // The key name the bind script binds; only the key chooser changes it.
    std::string bind_key = "A";

private:
    TBuild &side_build(TSide side) { return side == TSide::Light ? light : dark; }
    void update_pts(TSide side);
    void sum_and_show(TSide side);
    void set_level(TSide side, TPowerSlot slot, int level);

    TDisplay &display;
    TBuild light;
    TBuild dark;
};
