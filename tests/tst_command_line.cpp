// The program takes no command line: the toolkit's own options (a style sheet file, a mirrored
// layout, a window geometry) must not reach it. The lifecycle probe starts as the program does,
// once plainly and once with those options under strace; both runs must look and stand alike.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

QStringList run_probe(const QStringList &arguments)
{
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral(OFFSCREEN));
    // The leak check cannot run while strace traces the process; the other tests make it.
    if (environment.contains(QStringLiteral("ASAN_OPTIONS")))
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
            environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    probe.setProcessEnvironment(environment);
    probe.start(arguments.first(), arguments.mid(1));
    if (!probe.waitForStarted())
        qWarning("%s did not start; ./setup.sh test installs strace", qPrintable(arguments.first()));
    if (!probe.waitForFinished(60000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return { QStringLiteral("probe failed: ") + QString::fromLocal8Bit(probe.readAllStandardError()) };
    return QString::fromLocal8Bit(probe.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void starts_as_designed();
    void options_change_nothing();
    void style_sheet_never_read();

private:
    QTemporaryDir folder;
    QString sheet;
    QString trace;
    QStringList plain;
    QStringList with_options;
};

void TestCommandLine::initTestCase()
{
    QVERIFY(folder.isValid());
    // A sheet that would change every control's look, were it read.
    sheet = folder.filePath(QStringLiteral("look.qss"));
    QFile file(sheet);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("* { background: rgb(255, 0, 255); color: rgb(0, 255, 0); }\n");
    file.close();
    trace = folder.filePath(QStringLiteral("trace"));

    plain = run_probe({ LIFECYCLE_PROBE, "options" });
    with_options = run_probe({ "strace", "-f", "-qq", "-s", "4096", "-e", "signal=none", "-e", "trace=%file", "-o",
        trace, LIFECYCLE_PROBE, "options", "-stylesheet", sheet, "-reverse", "-qwindowgeometry", "300x200+10+10" });
}

void TestCommandLine::starts_as_designed()
{
    QCOMPARE(plain.mid(0, 5),
        QStringList({ "arguments: 1", "layout: left to right", "mirrored controls: 0", "style sheet: \"\"",
            "main window: 264,82 883x640" }));
    QVERIFY(plain.value(5).startsWith("picture: "));
    QCOMPARE(plain.mid(6), QStringList({ "loop ended", "windows destroyed" }));
}

// The same place, size, direction and picture, pixel for pixel.
void TestCommandLine::options_change_nothing()
{
    QCOMPARE(with_options, plain);
}

void TestCommandLine::style_sheet_never_read()
{
    QFile file(trace);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Each line is one call, after the number of the process that made it.
    QStringList calls = QString::fromLocal8Bit(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    calls.replaceInStrings(QRegularExpression(QStringLiteral("^\\d+\\s+")), QString());
    // The probe was started with the sheet's name among its arguments, and the trace saw it.
    QVERIFY(std::any_of(calls.cbegin(), calls.cend(), [this](const QString &call) {
        return call.startsWith(QStringLiteral("execve(")) && call.contains(QStringLiteral(LIFECYCLE_PROBE))
            && call.contains(sheet);
    }));
    QVERIFY(calls.filter(QStringLiteral("openat(")).size() > 10);
    QStringList touched;
    for (const QString &call : calls)
        if (!call.startsWith(QStringLiteral("execve(")) && call.contains(sheet))
            touched << call;
    QVERIFY2(touched.isEmpty(), qPrintable(touched.join(u'\n')));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
