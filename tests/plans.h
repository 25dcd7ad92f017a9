// Plans as the tests write them, played on the model or through the window alike: a line of moves
// where "L11=2" moves the Light slot 11 slider to 2, "Dr5" chooses the Dark rank index 5 and "R"
// presses "Reset all"; random lines of them from a seed; the warnings an overspent plan gets.
#pragma once

#include "model/build_model.h"
#include "model/catalogue.h"

#include <QString>
#include <QStringList>

#include <random>
#include <vector>

struct Move {
    enum class Kind { Slider, Rank, Reset };
    Kind kind;
    TSide side;
    int number; // the slider's slot, or the rank's index
    int level; // the slider's new level
};

inline std::vector<Move> moves(const QString &plan)
{
    std::vector<Move> found;
    for (const QString &op : plan.split(u' ', Qt::SkipEmptyParts)) {
        const TSide side = op.at(0) == u'L' ? TSide::Light : TSide::Dark;
        if (op == u"R") {
            found.push_back({ Move::Kind::Reset, side, 0, 0 });
        } else if (op.at(1) == u'r') {
            found.push_back({ Move::Kind::Rank, side, op.mid(2).toInt(), 0 });
        } else {
            const QStringList parts = op.mid(1).split(u'=');
            found.push_back({ Move::Kind::Slider, side, parts.at(0).toInt(), parts.at(1).toInt() });
        }
    }
    return found;
}

// Random moves, the same ones again for the same seed: one in twenty a reset, three a rank
// (from lowest_rank up), the rest a slider of either side to any level.
class RandomMoves {
public:
    explicit RandomMoves(unsigned seed)
        : random(seed)
    {
    }

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

    QString next(int lowest_rank = 0)
    {
        const QChar side = pick(0, 1) ? u'L' : u'D';
        const int kind = pick(0, 19);
        if (kind == 0)
            return QStringLiteral("R");
        if (kind <= 3)
            return QStringLiteral("%1r%2").arg(side).arg(pick(lowest_rank, rank_count - 1));
        return QStringLiteral("%1%2=%3").arg(side).arg(pick(1, slot_count)).arg(pick(0, 3));
    }

private:
    std::mt19937 random;
};

// What "Create binds" says for each overspent side, as the player reads it.
inline const QString light_warning
    = QStringLiteral("Warning: You spent more points than possible for the rank you selected. (Light Side)");
inline const QString dark_warning
    = QStringLiteral("Warning: You spent more points than possible for the rank you selected. (Dark Side)");
