#include "build_model.h"

namespace {

constexpr TPowerSlot jump_slot = 1;
constexpr TPowerSlot saber_attack_slot = 11;
constexpr TPowerSlot saber_defend_slot = 12;
constexpr TPowerSlot saber_throw_slot = 13;

TBuild initial_build()
{
    TBuild build;
    build.level(jump_slot) = 1;
    build.rank = rank_table[default_rank_index].rank;
    build.max_pts = rank_table[default_rank_index].max_pts;
    return build;
}

int target_level(TPowerSlot slot)
{
    return slot == jump_slot ? 1 : 0;
}

} // namespace

std::string points_left_text(std::int32_t points_left)
{
    return "Points left: " + std::to_string(points_left);
}

TBuildModel::TBuildModel(TDisplay &display)
    : display(display)
    , light(initial_build())
    , dark(initial_build())
{
}

// Stores the level first and only then shows it: the display may call level_changed from inside
// show_level, and that nested handling must already see the new level.
void TBuildModel::set_level(TSide side, TPowerSlot slot, int level)
{
    side_build(side).level(slot) = level;
    display.show_level(side, slot, level);
}

void TBuildModel::level_changed(TSide side, TPowerSlot slot, int level)
{
    if (slot < 1 || slot > slot_count)
        return;
    side_build(side).level(slot) = level;
    if (slot == jump_slot) {
        // Force Jump never rests below 1, on either side, whichever Jump slider moved.
        if (light.level(jump_slot) < 1)
            set_level(TSide::Light, jump_slot, 1);
        if (dark.level(jump_slot) < 1)
            set_level(TSide::Dark, jump_slot, 1);
    }
    lupdate_pts();
    dupdate_pts();
}

void TBuildModel::rank_changed(TSide side, int index)
{
    TBuild &b = side_build(side);
    if (index >= 0 && index < rank_count) {
        b.max_pts = rank_table[static_cast<std::size_t>(index)].max_pts;
        b.rank = rank_table[static_cast<std::size_t>(index)].rank;
    }
    display.show_points_left(side, points_left_text(b.max_pts - b.used_pts));
}

void TBuildModel::reset_all()
{
    bool changed = false;
    for (TSide side : { TSide::Light, TSide::Dark }) {
        for (TPowerSlot slot = 1; slot <= slot_count; ++slot) {
            if (side_build(side).level(slot) != target_level(slot)) {
                set_level(side, slot, target_level(slot));
                changed = true;
            }
        }
    }
    if (changed) {
        lupdate_pts();
        dupdate_pts();
    }
}

std::int32_t TBuildModel::points_left(TSide side) const
{
    const TBuild &b = build(side);
    return b.max_pts - b.used_pts;
}

void TBuildModel::lupdate_pts()
{
    update_pts(TSide::Light);
}

void TBuildModel::dupdate_pts()
{
    update_pts(TSide::Dark);
}

void TBuildModel::sum_and_show(TSide side)
{
    TBuild &b = side_build(side);
    b.used_pts = 0;
    for (TPowerSlot slot = 1; slot <= slot_count; ++slot)
        b.used_pts += level_cost(slot, b.level(slot));
    display.show_points_left(side, points_left_text(b.max_pts - b.used_pts));
}

void TBuildModel::update_pts(TSide side)
{
    sum_and_show(side);
    if (side_build(side).level(saber_attack_slot) != 0) {
        display.show_saber_rows(side, true);
        return;
    }
    // Without Saber Attack, Saber Defend and Saber Throw stand at 0. Each level is read again
    // after the one before was shown, since a nested handling may have cleared it already.
    display.show_saber_rows(side, false);
    bool cleared = false;
    for (TPowerSlot slot : { saber_defend_slot, saber_throw_slot }) {
        if (side_build(side).level(slot) != 0) {
            set_level(side, slot, 0);
            cleared = true;
        }
    }
    if (cleared)
        sum_and_show(side);
}
