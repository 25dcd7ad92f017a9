// The power and rank tables, checked against the numbers and captions the game and the window use.
#include "model/catalogue.h"

#include <QTest>

// The tables are checked in two ways: chosen entries against written-out values, and the whole
// cost table through sums, which catch a wrong entry that no row names.
class TestCatalogue : public QObject {
    Q_OBJECT

private slots:
    void power_names_data();
    void power_names();
    void costs_data();
    void costs();
    void cost_is_the_sum_of_steps();
    void everything_at_level_3_costs_166();
    void ranks_data();
    void ranks();
};

// Slots 1 to 5 and 11 to 13 carry the same name on both sides; only 6 to 10 differ, so those rows
// are the ones that show a mix-up of Light and Dark.
void TestCatalogue::power_names_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("light");
    QTest::addColumn<QString>("dark");
    QTest::newRow("1") << 1 << "Force Jump"
                       << "Force Jump";
    QTest::newRow("2") << 2 << "Force Push"
                       << "Force Push";
    QTest::newRow("3") << 3 << "Force Pull"
                       << "Force Pull";
    QTest::newRow("4") << 4 << "Force Speed"
                       << "Force Speed";
    QTest::newRow("5") << 5 << "Force Seeing"
                       << "Force Seeing";
    QTest::newRow("6") << 6 << "Force Absorb"
                       << "Force Grip";
    QTest::newRow("7") << 7 << "Force Heal"
                       << "Force Drain";
    QTest::newRow("8") << 8 << "Force Protect"
                       << "Force Lightning";
    QTest::newRow("9") << 9 << "Force Mind Trick"
                       << "Force Dark Rage";
    QTest::newRow("10") << 10 << "Force Team Heal"
                        << "Force Team Energize";
    QTest::newRow("11") << 11 << "Saber Attack"
                        << "Saber Attack";
    QTest::newRow("12") << 12 << "Saber Defend"
                        << "Saber Defend";
    QTest::newRow("13") << 13 << "Saber Throw"
                        << "Saber Throw";
    // The slots just outside 1 to 13 must give an empty name, so a caller can pass them without a
    // check of its own.
    QTest::newRow("0 has no name") << 0 << ""
                                   << "";
    QTest::newRow("14 has no name") << 14 << ""
                                    << "";
}

void TestCatalogue::power_names()
{
    QFETCH(int, slot);
    QFETCH(QString, light);
    QFETCH(QString, dark);
    QCOMPARE(QString::fromStdString(std::string(power_name(TSide::Light, slot))), light);
    QCOMPARE(QString::fromStdString(std::string(power_name(TSide::Dark, slot))), dark);
}

// The cost is the total for reaching a level from 0, and the step is what the last level alone
// adds. Jump 3 has a step of 6 on top of the 2 for Jump 2, so its cost is 8.
void TestCatalogue::costs_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("cost");
    QTest::addColumn<int>("step");
    QTest::newRow("first Jump level is free") << 1 << 1 << 0 << 0;
    QTest::newRow("Jump 2") << 1 << 2 << 2 << 2;
    QTest::newRow("Jump 3") << 1 << 3 << 8 << 6;
    QTest::newRow("Push 1") << 2 << 1 << 1 << 1;
    // A step of 8 within a cost of 15 also fixes the cost of Seeing 2 at 7.
    QTest::newRow("Seeing 3") << 5 << 3 << 15 << 8;
    QTest::newRow("Mind Trick / Dark Rage 3") << 9 << 3 << 18 << 8;
    QTest::newRow("Team Heal 2") << 10 << 2 << 4 << 3;
    QTest::newRow("Saber Attack 2") << 11 << 2 << 6 << 5;
    QTest::newRow("Saber Throw 1") << 13 << 1 << 4 << 4;
    QTest::newRow("level 0") << 8 << 0 << 0 << 0;
    // Levels and slots outside the table cost 0 in both functions. The build model's test of
    // out-of-range levels expects the same: such a level uses no points.
    QTest::newRow("level -1 adds nothing") << 8 << -1 << 0 << 0;
    QTest::newRow("level 4 adds nothing") << 8 << 4 << 0 << 0;
    QTest::newRow("slot 0") << 0 << 2 << 0 << 0;
    QTest::newRow("slot 14") << 14 << 2 << 0 << 0;
}

void TestCatalogue::costs()
{
    QFETCH(int, slot);
    QFETCH(int, level);
    QFETCH(int, cost);
    QFETCH(int, step);
    QCOMPARE(level_cost(slot, level), cost);
    QCOMPARE(level_step(slot, level), step);
}

// Ties the two functions together for every slot: the steps up to a level must add up to its cost.
// A change to one figure must keep this true for all the levels above it.
void TestCatalogue::cost_is_the_sum_of_steps()
{
    for (TPowerSlot slot = 1; slot <= slot_count; ++slot) {
        int sum = 0;
        for (int level = 0; level <= max_level; ++level) {
            sum += level_step(slot, level);
            QVERIFY2(
                level_cost(slot, level) == sum, qPrintable(QStringLiteral("slot %1 level %2").arg(slot).arg(level)));
        }
        // Checked apart from the sum, because a step and a cost at level 0 that were both wrong by
        // the same amount would still agree.
        QCOMPARE(level_step(slot, 0), 0);
    }
}

// One total over all slots notices a change to any single level 3 cost, including those that have
// no row in costs_data. The most overspent build, -161, rests on this figure.
void TestCatalogue::everything_at_level_3_costs_166()
{
    int sum = 0;
    for (TPowerSlot slot = 1; slot <= slot_count; ++slot)
        sum += level_cost(slot, 3);
    QCOMPARE(sum, 166);
}

// The points stand twice in each entry, in the caption's brackets and in max_pts, and a change
// must be made to both. The rank is the index plus one.
void TestCatalogue::ranks_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("max_pts");
    QTest::addColumn<int>("rank");
    QTest::newRow("0") << 0 << "Initiate (5)" << 5 << 1;
    QTest::newRow("1") << 1 << "Padawan (10)" << 10 << 2;
    QTest::newRow("2") << 2 << "Jedi (20)" << 20 << 3;
    QTest::newRow("3") << 3 << "Jedi Adept (30)" << 30 << 4;
    QTest::newRow("4") << 4 << "Jedi Guardian (50)" << 50 << 5;
    QTest::newRow("5") << 5 << "Jedi Knight (75)" << 75 << 6;
    QTest::newRow("6, the default") << 6 << "Jedi Master (100)" << 100 << 7;
}

void TestCatalogue::ranks()
{
    QFETCH(int, index);
    QFETCH(QString, caption);
    QFETCH(int, max_pts);
    QFETCH(int, rank);
    // Nothing here checks the index, so the rows must stay within the table. The cast turns the
    // signed column value into the unsigned type used for indexing.
    const TRankEntry &entry = rank_table[static_cast<std::size_t>(index)];
    QCOMPARE(QString::fromStdString(std::string(entry.caption)), caption);
    QCOMPARE(entry.max_pts, max_pts);
    QCOMPARE(entry.rank, rank);
    // The default does not depend on the row. It must allow 100 points, the budget a new build
    // model starts with on both sides.
    QCOMPARE(rank_table[default_rank_index].max_pts, 100);
}

// The tables need no application object, so none is created.
QTEST_APPLESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
