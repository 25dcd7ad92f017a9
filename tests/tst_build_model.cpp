// The two builds' accounting: the Jump and saber rules, ranks, reset and the texts shown. Every
// scenario runs twice, with a display that reports show_level back to the model at once (as the
// window's sliders do) and with one that does not; both must end the same.
#include "recording_display.h"

#include <QTest>

namespace {

// Writes the build as one digit per slot, in slot order, so a whole build compares as one string:
// Push at 3 with Jump at 1 reads "1300000000000". The digit positions match slots only while every
// level is a single digit.
QString levels_of(const TBuild &build)
{
    QString digits;
    for (auto level : build.levels)
        digits += QString::number(level);
    return digits;
}

// What must hold after every operation, on both sides.
void check_end_state(const RecordedModel &m)
{
    // A failed check in this helper returns from the helper alone, not from the test that called
    // it. The failure is still recorded, which is why random_sequences asks currentTestFailed
    // after calling it.
    for (TSide side : { TSide::Light, TSide::Dark }) {
        const TBuild &b = m.model.build(side);
        // Slot 1 is Jump, whose first level is free, so holding it at 1 or more costs the build no
        // points.
        QVERIFY(b.level(1) >= 1);
        // Slot 11, Saber Attack, governs slots 12 and 13: with no Attack, Defend and Throw must
        // both be 0, and the display must have the saber controls switched off for that side.
        const bool attack = b.level(11) != 0;
        if (!attack) {
            QCOMPARE(b.level(12), 0);
            QCOMPARE(b.level(13), 0);
        }
        QCOMPARE(m.display.saber_enabled.at(side), attack);
        // The points are added up afresh from the levels, so a used_pts that drifted from them,
        // for instance after Defend and Throw were cleared, is caught here. The same loop checks
        // that each slider shows the level the model holds.
        int sum = 0;
        for (TPowerSlot slot = 1; slot <= slot_count; ++slot) {
            sum += level_cost(slot, b.level(slot));
            QCOMPARE(m.display.slider.at({ side, slot }), b.level(slot));
        }
        QCOMPARE(b.used_pts, sum);
        // The difference may be negative, since a build may cost more than its rank allows.
        QCOMPARE(m.display.text.at(side), points_left_text(b.max_pts - b.used_pts));
    }
}

} // namespace

// Qt Test runs the private slots as tests, and runs a slot with a _data partner once for each row
// that partner adds. Tests that need a model create their own, so none depends on what another
// left behind.
class TestBuildModel : public QObject {
    Q_OBJECT

private slots:
    void points_left_text_data();
    void points_left_text();
    void initial_state();
    void scenarios_data();
    void scenarios();
    void level_change_shows_both_sides();
    void rank_change_shows_only_its_side();
    void reset_on_reset_builds_shows_nothing();
    void level_out_of_range_adds_nothing();
    void random_sequences_data();
    void random_sequences();
};

void TestBuildModel::points_left_text_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("text");
    QTest::newRow("full budget") << 100 << "Points left: 100";
    QTest::newRow("on budget") << 0 << "Points left: 0";
    QTest::newRow("overspent") << -5 << "Points left: -5";
    // This is the lowest figure the tables allow: every power at level 3 costs 166, against the 5
    // points of the lowest rank, and 5 - 166 = -161.
    QTest::newRow("most overspent") << -161 << "Points left: -161";
}

void TestBuildModel::points_left_text()
{
    QFETCH(int, points);
    QFETCH(QString, text);
    // The leading :: is needed because this test has the same name as the function it checks;
    // without it the name would find the member.
    QCOMPARE(QString::fromStdString(::points_left_text(points)), text);
}

void TestBuildModel::initial_state()
{
    RecordedModel m;
    QCOMPARE(m.model.lrank(), 7);
    QCOMPARE(m.model.drank(), 7);
    QCOMPARE(m.model.lmax_pts(), 100);
    QCOMPARE(m.model.dmax_pts(), 100);
    QCOMPARE(m.model.lused_pts(), 0);
    QCOMPARE(m.model.dused_pts(), 0);
    QCOMPARE(levels_of(m.model.build(TSide::Light)), QString("1000000000000"));
    QCOMPARE(levels_of(m.model.build(TSide::Dark)), QString("1000000000000"));
    QCOMPARE(m.model.bind_key, std::string("A"));
    QVERIFY(m.display.log.empty()); // nothing is recomputed at creation
    // The log is empty, yet the texts and sliders are compared here too, so the display has to
    // start out agreeing with a new model.
    check_end_state(m);
}

// In the operations, "L1=3" sets Light slot 1 to level 3, "Lr0" picks entry 0 of the rank table
// for Light, and "R" resets both builds. The rank columns hold the rank number, one more than the
// index picked: "Lr0" gives rank 1.
void TestBuildModel::scenarios_data()
{
    QTest::addColumn<QString>("ops");
    QTest::addColumn<QString>("light_levels");
    QTest::addColumn<QString>("dark_levels");
    QTest::addColumn<int>("light_left");
    QTest::addColumn<int>("dark_left");
    QTest::addColumn<int>("lrank");
    QTest::addColumn<int>("drank");

    QTest::newRow("Light Jump to 0 comes back to 1") << "L1=0"
                                                     << "1000000000000"
                                                     << "1000000000000" << 100 << 100 << 7 << 7;
    // Light keeps Jump 3, which costs 8 and leaves 92, so the row also shows that correcting one
    // side's Jump does not touch the other.
    QTest::newRow("Dark Jump to 0 comes back to 1") << "L1=3 D1=0"
                                                    << "3000000000000"
                                                    << "1000000000000" << 92 << 100 << 7 << 7;
    QTest::newRow("Light Jump 3") << "L1=3"
                                  << "3000000000000"
                                  << "1000000000000" << 92 << 100 << 7 << 7;
    QTest::newRow("Dark Lightning 3") << "D8=3"
                                      << "1000000000000"
                                      << "1000000300000" << 100 << 85 << 7 << 7;
    // Attack 2 costs 6 and the two rows at 3 cost 32 together, which leaves 100 - 38 = 62. Attack
    // has to come first, or Defend and Throw would be cleared as they arrive.
    QTest::newRow("saber rows raised") << "L11=2 L12=3 L13=3"
                                       << "1000000000233"
                                       << "1000000000000" << 62 << 100 << 7 << 7;
    QTest::newRow("Saber Attack to 0 clears Defend and Throw") << "L11=2 L12=3 L13=3 L11=0"
                                                               << "1000000000000"
                                                               << "1000000000000" << 100 << 100 << 7 << 7;
    QTest::newRow("Dark Saber Attack to 0 clears Defend only") << "D11=1 D12=2 D11=0"
                                                               << "1000000000000"
                                                               << "1000000000000" << 100 << 100 << 7 << 7;
    QTest::newRow("Saber Attack 1 unlocks") << "L11=1"
                                            << "1000000000100"
                                            << "1000000000000" << 99 << 100 << 7 << 7;
    QTest::newRow("Defend sent while Attack is 0 is cleared") << "L12=2 D13=3"
                                                              << "1000000000000"
                                                              << "1000000000000" << 100 << 100 << 7 << 7;
    // Push 3 costs 10 and Initiate allows 5. Lowering the rank leaves the levels as they are and
    // lets the points go to -5.
    QTest::newRow("Initiate with Push 3") << "L2=3 Lr0"
                                          << "1300000000000"
                                          << "1000000000000" << -5 << 100 << 1 << 7;
    // The points are counted against the new maximum: rank index 1 allows 10, and Push 1 costs 1,
    // leaving 9.
    QTest::newRow("rank first, then a level") << "Dr1 D2=1"
                                              << "1000000000000"
                                              << "1100000000000" << 100 << 9 << 7 << 2;
    QTest::newRow("everything at 3 as Initiate")
        << "L1=3 L2=3 L3=3 L4=3 L5=3 L6=3 L7=3 L8=3 L9=3 L10=3 L11=3 L12=3 L13=3 Lr0"
        << "3333333333333"
        << "1000000000000" << -161 << 100 << 1 << 7;
    // An index of -1 stands for no choice, so the 30 points and rank 4 set by "Lr3" remain.
    QTest::newRow("rank -1 keeps the rank") << "Lr3 Lr-1"
                                            << "1000000000000"
                                            << "1000000000000" << 30 << 100 << 4 << 7;
    // Reset puts the levels back but not the rank: Dark still has the 75 points of index 5, all of
    // them unspent.
    QTest::newRow("reset keeps ranks") << "Dr5 D5=2 L11=1 L12=2 L13=1 L1=2 R"
                                       << "1000000000000"
                                       << "1000000000000" << 100 << 75 << 7 << 6;
    QTest::newRow("reset from everything raised") << "L11=3 L12=3 L13=3 D11=3 D12=3 D13=3 D9=2 R"
                                                  << "1000000000000"
                                                  << "1000000000000" << 100 << 100 << 7 << 7;
}

void TestBuildModel::scenarios()
{
    QFETCH(QString, ops);
    QFETCH(QString, light_levels);
    QFETCH(QString, dark_levels);
    QFETCH(int, light_left);
    QFETCH(int, dark_left);
    QFETCH(int, lrank);
    QFETCH(int, drank);

    RecordedModel plain(false);
    RecordedModel echoing(true);
    // Both models get the same operations and are held to the same expected values, so a display
    // that calls back into the model during an update cannot alter the result unnoticed.
    for (RecordedModel *m : { &plain, &echoing }) {
        play(*m, ops);
        QCOMPARE(levels_of(m->model.build(TSide::Light)), light_levels);
        QCOMPARE(levels_of(m->model.build(TSide::Dark)), dark_levels);
        QCOMPARE(m->model.points_left(TSide::Light), light_left);
        QCOMPARE(m->model.points_left(TSide::Dark), dark_left);
        QCOMPARE(m->model.lrank(), lrank);
        QCOMPARE(m->model.drank(), drank);
        QCOMPARE(m->model.bind_key, std::string("A"));
        check_end_state(*m);
    }
    // check_end_state compares each display with its own model; these lines compare the two
    // displays with each other.
    QCOMPARE(echoing.display.text, plain.display.text);
    QCOMPARE(echoing.display.slider, plain.display.slider);
    QCOMPARE(echoing.display.saber_enabled, plain.display.saber_enabled);
}

// Only Dark is changed, yet both sides are shown again, Light first. The log is compared whole, so
// an extra, repeated or reordered update fails the test.
void TestBuildModel::level_change_shows_both_sides()
{
    RecordedModel m;
    m.display.move(TSide::Dark, 8, 3);
    const std::vector<std::string> expected { "L Points left: 100", "L saber off", "D Points left: 85", "D saber off" };
    QCOMPARE(m.display.log, expected);
}

void TestBuildModel::rank_change_shows_only_its_side()
{
    RecordedModel m;
    m.display.move(TSide::Light, 2, 3);
    // The move has written its own entries, which must go before the rank changes are judged.
    m.display.log.clear();
    m.model.rank_changed(TSide::Light, 0);
    m.model.rank_changed(TSide::Light, -1);
    // Index 0 lowers the maximum to 5 against 10 used. Index -1 changes nothing but still shows
    // the text again, hence two equal entries. Neither call reports the saber state or the other
    // side.
    const std::vector<std::string> expected { "L Points left: -5", "L Points left: -5" };
    QCOMPARE(m.display.log, expected);
    QCOMPARE(m.model.lused_pts(), 10);
    QCOMPARE(m.model.lmax_pts(), 5);
}

void TestBuildModel::reset_on_reset_builds_shows_nothing()
{
    for (bool echo : { false, true }) {
        RecordedModel m(echo);
        m.display.move(TSide::Light, 4, 2);
        // Raising the slot and lowering it again brings the build back to its starting levels
        // through real changes, so the reset that follows has nothing to undo.
        m.display.move(TSide::Light, 4, 0);
        m.display.log.clear();
        m.model.reset_all();
        QVERIFY(m.display.log.empty());
    }
}

void TestBuildModel::level_out_of_range_adds_nothing()
{
    RecordedModel m;
    // These calls go straight to the model, not through a slider. Levels 7 and -2 have no cost in
    // the table, so the full 100 points must remain.
    m.model.level_changed(TSide::Light, 2, 7);
    m.model.level_changed(TSide::Light, 3, -2);
    QCOMPARE(m.model.lused_pts(), 0);
    QCOMPARE(m.display.text.at(TSide::Light), std::string("Points left: 100"));
    m.model.level_changed(TSide::Light, 0, 3); // no such slot
    m.model.level_changed(TSide::Light, 14, 3);
    QCOMPARE(m.model.lused_pts(), 0);
}

void TestBuildModel::random_sequences_data()
{
    QTest::addColumn<unsigned>("seed");
    // The u suffixes make the list unsigned, matching the column's type, which Qt Test requires to
    // be the same.
    for (unsigned seed : { 1u, 2u, 3u, 20261215u, 4242u, 99u })
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

// Random moves of any slider, locked saber rows included (as a caller could send them), rank
// choices including "nothing selected", and resets; after every step both displays, the
// echoing and the plain one, show a build that keeps every rule, and the two agree.
void TestBuildModel::random_sequences()
{
    QFETCH(unsigned, seed);
    RandomMoves random(seed);
    RecordedModel plain(false);
    RecordedModel echoing(true);
    for (int step = 0; step < 3000; ++step) {
        // The move is drawn once and played on both models; drawing inside the inner loop would
        // give them different sequences. The models are kept across steps, so a failure may depend
        // on all the moves before it, and the message gives the seed to replay them.
        const QString op = random.next(-1);
        for (RecordedModel *m : { &plain, &echoing }) {
            play(*m, op);
            check_end_state(*m);
        }
        // Once a check has failed, the displays are no longer compared, so the failure is reported
        // with its seed, step and move instead.
        if (!QTest::currentTestFailed()) {
            QCOMPARE(echoing.display.text, plain.display.text);
            QCOMPARE(echoing.display.slider, plain.display.slider);
            QCOMPARE(echoing.display.saber_enabled, plain.display.saber_enabled);
        }
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("replay with seed %1: failed at step %2, %3").arg(seed).arg(step).arg(op)));
    }
}

// No application object is created, so the tests here must not come to need one.
QTEST_APPLESS_MAIN(TestBuildModel)
#include "tst_build_model.moc"
