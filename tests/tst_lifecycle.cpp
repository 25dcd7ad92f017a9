// The program's ways of ending, seen from outside the process: exit status, what ran after,
// and no file left behind.
#include "application.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Each scenario runs a separate probe program and judges it by its exit status, its printed lines
// and its working folder; the title function is called directly in this process.
class TestLifecycle : public QObject {
    Q_OBJECT

private slots:
    void scenarios_data();
    void scenarios();
    void application_title_data();
    void application_title();
};

void TestLifecycle::scenarios_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QStringList>("output");
    // Every scenario must end with these two lines, in this order: the event loop returns first,
    // and the windows are destroyed after it.
    const QStringList ended { "loop ended", "windows destroyed" };
    // "Exit" ends the program inside its click: the event queued before it never runs.
    QTest::newRow("Exit with secondary windows shown") << "exit" << ended;
    QTest::newRow("main window closed while others are shown") << "close-main" << ended;
    QTest::newRow("closing a secondary window only hides it")
        << "close-secondary" << QStringList { "main shown 1, key chooser shown 0, script shown 0" } + ended;
    QTest::newRow("a failing event handler is caught and the loop goes on")
        << "failure" << QStringList { "error box: lifecycle_probe: handler failed", "loop goes on" } + ended;
    QTest::newRow("a failing button handler is caught there and the loop goes on")
        << "failing-button"
        << QStringList { "error box: lifecycle_probe: About failed", "next handler of About", "About button down 0",
               "loop goes on: Points left: 100" }
            + ended;
}

void TestLifecycle::scenarios()
{
    QFETCH(QString, scenario);
    QFETCH(QStringList, output);
    // The probe runs in a fresh, empty folder, so that a file it leaves there under a relative
    // path shows up in the last check.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QProcess probe;
    probe.setWorkingDirectory(folder.path());
    probe.start(QStringLiteral(LIFECYCLE_PROBE), { scenario });
    // Waits 60 seconds at most; a probe that hangs fails here instead of holding up the test run.
    QVERIFY(probe.waitForFinished(60000));
    // Checked before the exit code, which means something only after a normal exit.
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), 0);
    // Windows writes a line's end to a console or pipe as "\r\n".
    const QString out = QString::fromLocal8Bit(probe.readAllStandardOutput()).remove(u'\r');
    // The output ends with a line end, and skipping empty parts drops the empty piece behind it.
    // The whole list is compared, so an additional line fails as well.
    QCOMPARE(out.split(u'\n', Qt::SkipEmptyParts), output);
    QCOMPARE(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), QStringList {});
}

void TestLifecycle::application_title_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("title");
    QTest::newRow("plain name") << "/usr/bin/orvanel"
                                << "orvanel";
    QTest::newRow("first letter kept, the rest lowered") << "/opt/ORVANEL"
                                                         << "Orvanel";
    QTest::newRow("cut at the first dot") << "/games/Orvanel.Setup.exe"
                                          << "Orvanel";
    QTest::newRow("dot first") << "/x/.hidden"
                               << "";
}

void TestLifecycle::application_title()
{
    QFETCH(QString, file);
    QFETCH(QString, title);
    // The leading "::" reaches the free function, which this slot's own name hides inside the
    // class.
    QCOMPARE(::application_title(file), title);
}

// A core application is enough, since the windows live in the probe's process.
QTEST_GUILESS_MAIN(TestLifecycle)
#include "tst_lifecycle.moc"
