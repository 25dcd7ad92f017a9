// A stand-in for the main window: it keeps what the model last showed, and mirrors the sliders.
// With `echo` set it behaves like a slider that reports a position set from the program back to
// the model at once, before show_level returns.
#pragma once

#include "model/build_model.h"
#include "plans.h"

#include <QString>
#include <QStringList>

#include <map>
#include <string>
#include <utility>
#include <vector>

class RecordingDisplay : public TDisplay {
public:
    explicit RecordingDisplay(bool echo = false)
        : echo(echo)
    {
        for (TSide side : { TSide::Light, TSide::Dark }) {
            text[side] = "Points left: 100";
            saber_enabled[side] = false;
            for (TPowerSlot slot = 1; slot <= slot_count; ++slot)
                slider[{ side, slot }] = slot == 1 ? 1 : 0;
        }
    }

    // The player moves a slider: it reports only a real change of position.
    void move(TSide side, TPowerSlot slot, int level)
    {
        int &position = slider[{ side, slot }];
        if (position == level)
            return;
        position = level;
        model->level_changed(side, slot, level);
    }

    void show_points_left(TSide side, const std::string &shown) override
    {
        text[side] = shown;
        log.push_back(std::string(side == TSide::Light ? "L " : "D ") + shown);
    }

    void show_level(TSide side, TPowerSlot slot, int level) override
    {
        std::string entry(side == TSide::Light ? "L" : "D");
        entry += std::to_string(slot);
        entry += '=';
        entry += std::to_string(level);
        log.push_back(entry);
        int &position = slider[{ side, slot }];
        const int clamped = level < 0 ? 0 : level > max_level ? max_level : level;
        if (position == clamped)
            return;
        position = clamped;
        if (echo)
            model->level_changed(side, slot, clamped);
    }

    void show_saber_rows(TSide side, bool enabled) override
    {
        saber_enabled[side] = enabled;
        log.push_back(std::string(side == TSide::Light ? "L saber " : "D saber ") + (enabled ? "on" : "off"));
    }

    bool echo;
    TBuildModel *model = nullptr;
    std::map<TSide, std::string> text;
    std::map<TSide, bool> saber_enabled;
    std::map<std::pair<TSide, TPowerSlot>, int> slider;
    std::vector<std::string> log;
};

// A model wired to its own recording display.
struct RecordedModel {
    explicit RecordedModel(bool echo = false)
        : display(echo)
        , model(display)
    {
        display.model = &model;
    }
    RecordingDisplay display;
    TBuildModel model;
};

// Plays a plan's line of moves on the model, as its display reports them.
inline void play(RecordedModel &m, const QString &plan)
{
    for (const Move &move : moves(plan)) {
        switch (move.kind) {
        case Move::Kind::Reset:
            m.model.reset_all();
            break;
        case Move::Kind::Rank:
            m.model.rank_changed(move.side, move.number);
            break;
        case Move::Kind::Slider:
            m.display.move(move.side, move.number, move.level);
            break;
        }
    }
}
