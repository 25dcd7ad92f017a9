// Figures for the model's work per slider move and for composing the script. Not part of the
// test run: start it by hand, in a Release build.
#include "recording_display.h"
#include "script/binds.h"
#include "script/forces.h"

#include <QTest>

class BenchCore : public QObject {
    Q_OBJECT

private slots:
    void slider_move();
    void saber_clear_nested();
    void create_binds_script();
};

// One slider change: both sides summed and shown.
void BenchCore::slider_move()
{
    RecordedModel m(true);
    int level = 0;
    QBENCHMARK
    {
        level = (level + 1) % 4;
        m.model.level_changed(TSide::Light, 4, level);
        m.display.log.clear();
    }
}

// Saber Attack to 0 with Defend and Throw raised, through a display that reports back like
// the sliders: the deepest nesting there is.
void BenchCore::saber_clear_nested()
{
    RecordedModel m(true);
    QBENCHMARK
    {
        m.display.move(TSide::Light, 11, 2);
        m.display.move(TSide::Light, 12, 3);
        m.display.move(TSide::Light, 13, 3);
        m.display.move(TSide::Light, 11, 0);
        m.display.log.clear();
    }
}

void BenchCore::create_binds_script()
{
    RecordedModel m;
    std::size_t size = 0;
    QBENCHMARK
    {
        const std::string l = format_forces(TSide::Light, m.model.lrank(), m.model.build(TSide::Light).levels);
        const std::string d = format_forces(TSide::Dark, m.model.drank(), m.model.build(TSide::Dark).levels);
        size += create_binds(l, d, m.model.bind_key, true).size();
    }
    QVERIFY(size > 0);
}

QTEST_APPLESS_MAIN(BenchCore)
#include "bench_core.moc"
