// The main window's work per player event, in the real window: a slider move from the slider's
// change to both points-left labels set, the same by the player's arrow key with what the screen
// reader is told, and "Create binds". With QT_LINUX_ACCESSIBILITY_ALWAYS_ON set, on X with the
// accessibility bus, the toolkit's bridge to it is on, as when a screen reader runs; else nothing
// is told, as with no reader.
// Not part of the test run: bench/run starts it in a Release build.
#include "Unit1.h"
#include "Unit2.h"
#include "announcer.h"
#include "application.h"
#include "gui_helpers.h"
#include "window_test.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <memory>

namespace {

QSlider *trackbar(int number)
{
    return Form1->findChild<QSlider *>(QStringLiteral("TrackBar%1").arg(number));
}

QString points_left(TSide side)
{
    return Form1->findChild<QLabel *>(side == TSide::Light ? QStringLiteral("Label66") : QStringLiteral("Label73"))
        ->text();
}

} // namespace

class BenchEvents : public WindowTest {
    Q_OBJECT

private slots:
    void slider_move();
    void slider_key();
    void saber_clear_nested();
    void create_binds();
};

// Light Force Speed (slot 4) stepping through its levels: one change, both sides summed and shown.
void BenchEvents::slider_move()
{
    QSlider *speed = trackbar(4);
    const QString before = points_left(TSide::Light);
    int level = 0;
    QBENCHMARK
    {
        level = (level + 1) % 4;
        speed->setValue(level);
    }
    speed->setValue(1);
    QVERIFY(points_left(TSide::Light) != before);
}

// The player's own move: an arrow key on the focused Force Speed slider, up and down in turn, with what
// the screen reader is told once the key is handled (the level and the points left), if one runs.
void BenchEvents::slider_key()
{
    QSlider *speed = trackbar(4);
    speed->setFocus();
    QSignalSpy told(Form1->findChild<TAnnouncer *>(), &TAnnouncer::announced);
    const bool reader = QAccessible::isActive();
    int presses = 0;
    QBENCHMARK
    {
        QTest::keyClick(speed, presses++ % 2 ? Qt::Key_Left : Qt::Key_Right);
        // The level is said once the move has settled, a turn or two of the event loop later.
        for (int round = 0; round < 4 && (!reader || told.count() < presses); ++round)
            QCoreApplication::processEvents();
    }
    QCOMPARE(speed->value(), presses % 2);
    QCOMPARE(told.count(), reader ? presses : 0);
}

// Saber Attack from 2 to 0 with Defend and Throw at 3: the clear sets both sliders back to 0,
// each reporting its change through the handler again, and locks the rows. Raising the three
// again before each round is not counted, so this is timed by hand, the mean of the rounds.
void BenchEvents::saber_clear_nested()
{
    QSlider *attack = trackbar(11);
    QSlider *defend = trackbar(12);
    QSlider *saber_throw = trackbar(13);
    const QString cleared = points_left(TSide::Light);
    constexpr int rounds = 4096;
    qint64 spent = 0;
    QElapsedTimer timer;
    for (int round = 0; round < rounds; ++round) {
        attack->setValue(2);
        defend->setValue(3);
        saber_throw->setValue(3);
        timer.start();
        attack->setValue(0);
        spent += timer.nsecsElapsed();
    }
    QTest::setBenchmarkResult(static_cast<qreal>(spent) / rounds, QTest::WalltimeNanoseconds);
    QCOMPARE(defend->value(), 0);
    QCOMPARE(saber_throw->value(), 0);
    QVERIFY(!defend->isEnabled());
    QCOMPARE(points_left(TSide::Light), cleared);
}

// A plan within both budgets, so no warning box comes up; the script window is already shown,
// as after the first "Create binds".
void BenchEvents::create_binds()
{
    for (int number : { 1, 4, 11, 12, 14, 19, 24 })
        trackbar(number)->setValue(2);
    auto *button = Form1->findChild<QPushButton *>(QStringLiteral("Button1"));
    button->click();
    QVERIFY(Form2->isVisible());
    const std::string first = Form2->script();
    QBENCHMARK
    {
        button->click();
    }
    QCOMPARE(Form2->script(), first);
    QVERIFY(first.find("set forcepowers") != std::string::npos);
}

QTEST_MAIN(BenchEvents)
#include "bench_events.moc"
