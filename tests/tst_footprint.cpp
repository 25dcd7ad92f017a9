// The program writes no file of its own and opens no network connection: a whole session (start,
// both builds planned, a key chosen, the script made, "Exit") run by the lifecycle probe under
// strace, with a home, a working folder and a session runtime folder of its own.
#include "model/keys.h"
#include "plans.h"
#include "script/binds.h"
#include "script/forces.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// One system call as strace writes it: "openat(AT_FDCWD, \"/etc/fonts/fonts.conf\", O_RDONLY) = 3".
struct Call {
    QString name;
    QString args;
    QString line;
};

// What the toolkit may touch in the folders it is given.
struct Allowed {
    // The session's runtime folder: the toolkit makes sure it exists (a mkdir that fails with
    // EEXIST, since a session always has it) while it looks for a Wayland display in it.
    QString runtime;
    // fontconfig's own cache, $XDG_CACHE_HOME/fontconfig: where the system's cache does not
    // cover a font folder or is older than it, fontconfig writes one here (a lock, a new file
    // renamed into place, a CACHEDIR.TAG), making $XDG_CACHE_HOME first if need be.
    QString cache_home;
};

// The system's font cache, which fontconfig writes in the same way, and first, when the program
// may write there (run as root) and a font folder changed after it was made.
const QString system_font_cache = QStringLiteral("/var/cache/fontconfig");

const QRegularExpression call_pattern(QStringLiteral("^(\\w+)\\((.*)\\)\\s+= (.*)$"));
const QRegularExpression quoted(QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\""));
const QRegularExpression writing_flags(QStringLiteral("\\bO_(CREAT|WRONLY|RDWR|TRUNC|APPEND|TMPFILE)\\b"));

// The calls that change the file system, whatever their flags.
const QStringList changing { "creat", "mkdir", "mkdirat", "rmdir", "rename", "renameat", "renameat2", "unlink",
    "unlinkat", "link", "linkat", "symlink", "symlinkat", "mknod", "mknodat", "chmod", "fchmodat", "chown", "lchown",
    "fchownat", "truncate", "utime", "utimes", "utimensat", "futimesat", "setxattr", "lsetxattr", "removexattr",
    "lremovexattr" };
const QStringList opening { "open", "openat", "openat2" };

QStringList paths(const Call &call)
{
    QStringList found;
    for (const QRegularExpressionMatch &match : quoted.globalMatch(call.args))
        found << match.captured(1);
    return found;
}

bool in_font_cache(const QString &path, const Allowed &allowed)
{
    const QString cache = allowed.cache_home + QStringLiteral("/fontconfig");
    return path == cache || path.startsWith(cache + u'/') || path.startsWith(system_font_cache + u'/');
}

// Why the call breaks the rules, or nothing if it keeps them.
QString fault(const Call &call, const Allowed &allowed)
{
    if (call.name == u"socket" || call.name == u"socketpair") {
        // A local socket reaches no network: the toolkit's desktop integration may use one to
        // reach the session's D-Bus (accessibility, the desktop portal). Every other family is
        // refused: internet, netlink, packet sockets.
        return call.args.startsWith(QStringLiteral("AF_UNIX,")) ? QString() : QStringLiteral("a network socket");
    }
    const bool writes = opening.contains(call.name) && writing_flags.match(call.args).hasMatch();
    if (!writes && !changing.contains(call.name))
        return {};
    const QStringList touched = paths(call);
    if (touched.isEmpty())
        return QStringLiteral("a change to an unnamed file");
    for (const QString &path : touched) {
        const bool ensures_runtime = (call.name == u"mkdir" || call.name == u"mkdirat") && path == allowed.runtime;
        const bool makes_cache_home = (call.name == u"mkdir" || call.name == u"mkdirat") && path == allowed.cache_home;
        if (!ensures_runtime && !makes_cache_home && !in_font_cache(path, allowed))
            return QStringLiteral("a change to %1").arg(path);
    }
    return {};
}

QList<Call> read_trace(const QString &folder)
{
    QList<Call> calls;
    for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files)) {
        QFile trace(file.filePath());
        if (!trace.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(file.filePath()));
        for (const QString &line : QString::fromLocal8Bit(trace.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
            const QRegularExpressionMatch match = call_pattern.match(line);
            if (match.hasMatch())
                calls.append({ match.captured(1), match.captured(2), line });
        }
    }
    return calls;
}

// Everything in the folder and below it, as paths.
QStringList contents(const QString &folder)
{
    QStringList found;
    QDirIterator it(
        folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

} // namespace

class TestFootprint : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void rules_data();
    void rules();
    void session_ran();
    void no_file_written();
    void no_network_socket();
    void nothing_left_behind();

private:
    QTemporaryDir root;
    QString home;
    QString work;
    Allowed allowed;
    QProcess probe;
    QList<Call> calls;
};

void TestFootprint::initTestCase()
{
    QVERIFY(root.isValid());
    home = root.filePath(QStringLiteral("home"));
    work = root.filePath(QStringLiteral("work"));
    allowed.runtime = root.filePath(QStringLiteral("runtime"));
    allowed.cache_home = home + QStringLiteral("/.cache");
    const QString traces = root.filePath(QStringLiteral("trace"));
    for (const QString &folder : { home, work, traces })
        QVERIFY(QDir().mkpath(folder));
    // A session's runtime folder exists before any program starts, open to its owner alone.
    QVERIFY(QDir().mkpath(allowed.runtime));
    QVERIFY(QFile::setPermissions(
        allowed.runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));

    // Nothing of the caller's session: no display, no session bus, no home of its own. Under
    // the sanitizers their settings go through; the leak check is left to the other tests, as it
    // cannot run while strace traces the process.
    const QProcessEnvironment caller = QProcessEnvironment::systemEnvironment();
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), caller.value(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin")));
    if (caller.contains(QStringLiteral("ASAN_OPTIONS")))
        environment.insert(
            QStringLiteral("ASAN_OPTIONS"), caller.value(QStringLiteral("ASAN_OPTIONS")) + ":detect_leaks=0");
    if (caller.contains(QStringLiteral("UBSAN_OPTIONS")))
        environment.insert(QStringLiteral("UBSAN_OPTIONS"), caller.value(QStringLiteral("UBSAN_OPTIONS")));
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), allowed.cache_home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/.local/state"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), allowed.runtime);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral(OFFSCREEN));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    probe.setProcessEnvironment(environment);
    probe.setWorkingDirectory(work);

    // Every process and thread in a trace file of its own, so no call is split across lines.
    probe.start(QStringLiteral("strace"),
        { "-f", "-ff", "-qq", "-e", "signal=none", "-e", "trace=%file,%network", "-o", traces + "/call",
            LIFECYCLE_PROBE, "session" });
    if (!probe.waitForStarted())
        QFAIL("strace did not start; ./setup.sh test installs it");
    QVERIFY(probe.waitForFinished(60000));
    calls = read_trace(traces);
    // A trace that says nothing would pass every check below.
    QVERIFY(std::any_of(calls.cbegin(), calls.cend(), [](const Call &call) {
        return call.name == u"execve" && call.args.contains(QStringLiteral(LIFECYCLE_PROBE));
    }));
    QVERIFY(std::count_if(calls.cbegin(), calls.cend(), [](const Call &call) { return call.name == u"openat"; }) > 10);
}

// The checker itself, on calls as strace writes them.
void TestFootprint::rules_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("reading a font") << "openat(AT_FDCWD, \"/usr/share/fonts/a.ttf\", O_RDONLY|O_CLOEXEC) = 3" << true;
    QTest::newRow("settings file written")
        << "openat(AT_FDCWD, \"/h/.config/orvanel.conf\", O_WRONLY|O_CREAT|O_TRUNC|O_CLOEXEC, 0666) = 3" << false;
    QTest::newRow("opened for reading and writing") << "openat(AT_FDCWD, \"/h/x\", O_RDWR) = 3" << false;
    QTest::newRow("failed attempt counts too")
        << "openat(AT_FDCWD, \"/h/x\", O_WRONLY|O_CREAT, 0600) = -1 EACCES (Permission denied)" << false;
    QTest::newRow("relative path in the working folder") << "creat(\"script.cfg\", 0644) = 3" << false;
    QTest::newRow("font cache written")
        << "openat(AT_FDCWD, \"/h/.cache/fontconfig/abc-le64.cache-8.NEW\", O_RDWR|O_CREAT|O_EXCL, 0666) = 5" << true;
    QTest::newRow("font cache renamed into place")
        << "rename(\"/h/.cache/fontconfig/a.NEW\", \"/h/.cache/fontconfig/a\") = 0" << true;
    QTest::newRow("system's font cache renamed into place")
        << "rename(\"/var/cache/fontconfig//a.NEW\", \"/var/cache/fontconfig//a\") = 0" << true;
    QTest::newRow("beside the system's font cache")
        << "openat(AT_FDCWD, \"/var/cache/fontconfig.conf\", O_WRONLY|O_CREAT, 0644) = 3" << false;
    QTest::newRow("renamed out of the font cache") << "rename(\"/h/.cache/fontconfig/a\", \"/h/a\") = 0" << false;
    QTest::newRow("cache home made for the font cache") << "mkdir(\"/h/.cache\", 0755) = 0" << true;
    QTest::newRow("cache of its own") << "mkdir(\"/h/.cache/orvanel\", 0700) = 0" << false;
    QTest::newRow("look-alike of the font cache") << "mkdir(\"/h/.cache/fontconfig2\", 0700) = 0" << false;
    QTest::newRow("runtime folder ensured") << "mkdir(\"/run/user/1\", 0700) = -1 EEXIST (File exists)" << true;
    QTest::newRow("folder in the runtime folder") << "mkdir(\"/run/user/1/orvanel\", 0700) = 0" << false;
    QTest::newRow("file removed") << "unlinkat(AT_FDCWD, \"/h/old\", 0) = 0" << false;
    QTest::newRow("local socket") << "socket(AF_UNIX, SOCK_STREAM|SOCK_CLOEXEC, 0) = 3" << true;
    QTest::newRow("internet socket") << "socket(AF_INET, SOCK_STREAM, IPPROTO_TCP) = 3" << false;
    QTest::newRow("internet socket, version 6") << "socket(AF_INET6, SOCK_DGRAM|SOCK_CLOEXEC, 0) = 3" << false;
    QTest::newRow("netlink socket") << "socket(AF_NETLINK, SOCK_RAW|SOCK_CLOEXEC, NETLINK_ROUTE) = 3" << false;
    QTest::newRow("looking at a file") << "newfstatat(AT_FDCWD, \"/h/.config\", 0x7ffc, 0) = -1 ENOENT" << true;
}

void TestFootprint::rules()
{
    QFETCH(QString, line);
    QFETCH(bool, allowed);
    const QRegularExpressionMatch match = call_pattern.match(line);
    QVERIFY(match.hasMatch());
    const Call call { match.captured(1), match.captured(2), line };
    QCOMPARE(fault(call, { QStringLiteral("/run/user/1"), QStringLiteral("/h/.cache") }).isEmpty(), allowed);
}

void TestFootprint::session_ran()
{
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), 0);
    TLevels light {};
    light[0] = 3; // Jump
    light[10] = 2; // Saber Attack
    light[11] = 1; // Saber Defend
    TLevels dark {};
    dark[0] = 1; // Jump never rests below 1
    dark[5] = 3; // Grip
    dark[7] = 3; // Lightning
    const QString script = QString::fromStdString(create_binds(
        format_forces(TSide::Light, 6, light), format_forces(TSide::Dark, 1, dark), std::string(key_names[3]), true));
    QStringList expected { "warning: " + dark_warning };
    for (const QString &line : script.split(QStringLiteral("\r\n")))
        expected << "script: " + line;
    expected << "loop ended"
             << "windows destroyed";
    QCOMPARE(QString::fromLocal8Bit(probe.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts), expected);
}

void TestFootprint::no_file_written()
{
    QStringList faults;
    for (const Call &call : std::as_const(calls))
        if (call.name != u"socket" && call.name != u"socketpair" && !fault(call, allowed).isEmpty())
            faults << call.line;
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

void TestFootprint::no_network_socket()
{
    QStringList faults;
    for (const Call &call : std::as_const(calls))
        if ((call.name == u"socket" || call.name == u"socketpair") && !fault(call, allowed).isEmpty())
            faults << call.line;
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

// The home may hold fontconfig's cache and the folders above it; the working folder and the
// runtime folder hold nothing.
void TestFootprint::nothing_left_behind()
{
    QStringList left = contents(home);
    left.removeIf([this](const QString &path) { return path == allowed.cache_home || in_font_cache(path, allowed); });
    QCOMPARE(left, QStringList {});
    QCOMPARE(contents(work), QStringList {});
    QCOMPARE(contents(allowed.runtime), QStringList {});
}

QTEST_GUILESS_MAIN(TestFootprint)
#include "tst_footprint.moc"
