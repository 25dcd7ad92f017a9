// The power strings and the bind script, byte for byte as the game's console reads them.
#include "recording_display.h"
#include "script/binds.h"
#include "script/forces.h"

#include <QTest>

namespace {

// The array reference takes only a 13-digit literal (13 characters and the terminating null), so a
// row with a digit too few or too many does not compile.
TLevels levels(const char (&digits)[14])
{
    TLevels result {};
    for (std::size_t i = 0; i < result.size(); ++i)
        result[i] = digits[i] - '0';
    return result;
}

// Rank, side (1 Light, 2 Dark), then 18 power digits. Only Jump, the second digit, starts at 1.
const std::string initial_light = "7-1-010000000000000000";
const std::string initial_dark = "7-2-010000000000000000";

// Each alias sets one side's powers and binds the key to the other alias, so repeated presses
// alternate. The last line binds fstn, so the first press gives Light. The inner quotes stand
// unescaped, as the expected bytes require.
const std::string initial_script
    = "set fstn \"set forcepowers 7-1-010000000000000000; echo \"Light Side\";echo \"Light "
      "Side\";echo \"Light Side\";bind A vstr rstn;forcechanged;\"\r\n"
      "set rstn \"set forcepowers 7-2-010000000000000000; echo \"Dark Side\";echo \"Dark "
      "Side\";echo \"Dark Side\";bind A vstr fstn;forcechanged;\"\r\n"
      "bind A vstr fstn";

const std::string initial_script_visualized
    = "set fstn \"set forcepowers 7-1-010000000000000000; echo \"Light Side\";echo \"Light Side\";echo \"Light "
      "Side\";bind A vstr rstn;forcechanged;set cg_drawfps 1\"\r\n"
      "set rstn \"set forcepowers 7-2-010000000000000000; echo \"Dark Side\";echo \"Dark Side\";echo \"Dark "
      "Side\";bind A vstr fstn;forcechanged;set cg_drawfps 0\"\r\n"
      "bind A vstr fstn";

// Splits at CR LF only. The rest after the last CR LF is kept even when empty, so a script ending
// in a line break would yield a fourth line and fail the count of three.
std::vector<std::string> lines_of(const std::string &script)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = script.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(script.substr(start, end - start));
    lines.push_back(script.substr(start));
    return lines;
}

} // namespace

// Test data columns carry their values through Qt's meta-type system. The macro specializes a Qt
// template, so it has to stand outside the unnamed namespace and ahead of the first use.
Q_DECLARE_METATYPE(TSide)

class TestScript : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs the private slots as tests and takes a slot ending in _data as the table for
    // the test of the same name, so the two names must change together.
    void power_strings_data();
    void power_strings();
    void builds_write_their_own_string();
    void example_scripts_data();
    void example_scripts();
    void key_and_visualization_data();
    void key_and_visualization();
    void warnings_data();
    void warnings();
};

void TestScript::power_strings_data()
{
    QTest::addColumn<TSide>("side");
    QTest::addColumn<int>("rank");
    QTest::addColumn<TLevels>("levels");
    QTest::addColumn<QString>("expected");
    QTest::newRow("initial Light") << TSide::Light << 7 << levels("1000000000000") << "7-1-010000000000000000";
    QTest::newRow("initial Dark") << TSide::Dark << 7 << levels("1000000000000") << "7-2-010000000000000000";
    // Jump, Push, Pull, Speed, Seeing, Absorb/Grip, Heal/Drain, Protect/Lightning,
    // Mind Trick/Dark Rage, Team Heal/Team Energize, Saber Attack, Defend, Throw.
    QTest::newRow("example Light") << TSide::Light << 6 << levels("3212132130231") << "6-1-232213000130001231";
    // The string has its own order of powers, not the slot order. Here Jump 2 is the second digit,
    // Speed 1 the third, Push 1 the fourth and Pull 3 the fifth; the powers of the Light side stay
    // 0.
    QTest::newRow("example Dark") << TSide::Dark << 4 << levels("2131032132120") << "4-2-021130313000220120";
    QTest::newRow("all 3 Light keeps Dark zeros")
        << TSide::Light << 7 << levels("3333333333333") << "7-1-333333000333003333";
    QTest::newRow("all 3 Dark keeps Light zeros")
        << TSide::Dark << 7 << levels("3333333333333") << "7-2-033330333000333333";
    QTest::newRow("Initiate") << TSide::Light << 1 << levels("1000000000000") << "1-1-010000000000000000";
    // The ':' gives Push level 10, which would take two characters and shift the digits after it;
    // the fourth digit is expected to be 0 instead.
    QTest::newRow("level out of range is written 0")
        << TSide::Dark << 7 << levels("1:00000000000") << "7-2-010000000000000000";
}

void TestScript::power_strings()
{
    QFETCH(TSide, side);
    QFETCH(int, rank);
    QFETCH(TLevels, levels);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(format_forces(side, rank, levels)), expected);
}

// Each side's string reads its own build only, with the rules already applied to it.
void TestScript::builds_write_their_own_string()
{
    RecordedModel m(true);
    // A lambda, so that each call formats the build as it stands at that moment.
    const auto light = [&] { return format_forces(TSide::Light, m.model.lrank(), m.model.build(TSide::Light).levels); };
    const auto dark = [&] { return format_forces(TSide::Dark, m.model.drank(), m.model.build(TSide::Dark).levels); };
    m.display.move(TSide::Dark, 10, 2);
    // Rank index 0 is written as 1, while the Light string must keep its 7.
    m.model.rank_changed(TSide::Dark, 0);
    QCOMPARE(light(), initial_light);
    QCOMPARE(dark(), std::string("1-2-010000000000200000"));
    m.display.move(TSide::Light, 11, 1);
    m.display.move(TSide::Light, 13, 3);
    // Taking Saber Attack back to 0 must also clear the Saber Throw 3 set just before, or the
    // Light string would not return to its initial digits.
    m.display.move(TSide::Light, 11, 0);
    QCOMPARE(light(), initial_light);
    QCOMPARE(dark(), std::string("1-2-010000000000200000"));
}

void TestScript::example_scripts_data()
{
    QTest::addColumn<bool>("visualize");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("plain") << false << QByteArray::fromStdString(initial_script);
    QTest::newRow("visualized") << true << QByteArray::fromStdString(initial_script_visualized);
}

void TestScript::example_scripts()
{
    QFETCH(bool, visualize);
    QFETCH(QByteArray, expected);
    const std::string script = create_binds(initial_light, initial_dark, "A", visualize);
    QCOMPARE(QByteArray::fromStdString(script), expected);
    // The 32 extra bytes are two settings of 16 characters, one in each alias.
    QCOMPARE(script.size(), visualize ? 319u : 287u);
}

void TestScript::key_and_visualization_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("A") << "A";
    QTest::newRow("MWHEELUP") << "MWHEELUP";
    // One character once the literal is read, and it must reach the script as it is, not doubled.
    QTest::newRow("backslash") << "\\";
    QTest::newRow("KP_RIGHTARROW") << "KP_RIGHTARROW";
}

void TestScript::key_and_visualization()
{
    QFETCH(QString, key);
    const std::string k = key.toStdString();
    const std::string plain = create_binds(initial_light, initial_dark, k, false);
    const std::string visualized = create_binds(initial_light, initial_dark, k, true);

    // The key stands once in each of the three lines. MWHEELUP has 8 characters, so the script has
    // 284 + 24 = 308.
    QCOMPARE(plain.size(), 284 + 3 * k.size());
    QCOMPARE(visualized.size(), plain.size() + 32);

    const auto lines = lines_of(plain);
    const auto vlines = lines_of(visualized);
    QCOMPARE(lines.size(), 3u);
    QCOMPARE(vlines.size(), 3u);
    QCOMPARE(lines[2], "bind " + k + " vstr fstn");
    QCOMPARE(vlines[2], lines[2]);
    // Drops the closing quote, adds the setting and closes again: visualization may change nothing
    // else in the line.
    QCOMPARE(vlines[0], lines[0].substr(0, lines[0].size() - 1) + "set cg_drawfps 1\"");
    QCOMPARE(vlines[1], lines[1].substr(0, lines[1].size() - 1) + "set cg_drawfps 0\"");
    // Two quotes enclose the alias and three echoes take two each, which makes 8; a stray quote
    // from the setting would show here.
    for (const auto &line : { lines[0], lines[1], vlines[0], vlines[1] })
        QCOMPARE(std::count(line.begin(), line.end(), '"'), 8);
    QVERIFY(lines[0].find(";bind " + k + " vstr rstn;") != std::string::npos);
    QVERIFY(lines[1].find(";bind " + k + " vstr fstn;") != std::string::npos);
    // Together with the three CR LF lines this rules out a lone line feed inside a line.
    QCOMPARE(std::count(plain.begin(), plain.end(), '\n'), 2);
    QCOMPARE(plain.back(), 'n');
}

void TestScript::warnings_data()
{
    QTest::addColumn<QString>("ops");
    QTest::addColumn<QStringList>("expected");
    // Initiate has 5 points: Push 2 and Saber Attack 1 spend exactly 5, Pull 1 one more.
    QTest::newRow("initial") << "" << QStringList {};
    QTest::newRow("Light exactly on budget") << "Lr0 L2=2 L11=1" << QStringList {};
    QTest::newRow("Light one over") << "Lr0 L2=2 L11=1 L3=1" << QStringList { light_warning };
    QTest::newRow("Dark one over") << "Dr0 D2=2 D11=1 D3=1" << QStringList { dark_warning };
    // Dark is overspent first here, so the expected order shows that the warnings follow the
    // sides, not the order of the moves.
    QTest::newRow("both over, Light first") << "Dr0 D2=3 Lr0 L9=2" << QStringList { light_warning, dark_warning };
}

void TestScript::warnings()
{
    QFETCH(QString, ops);
    QFETCH(QStringList, expected);
    RecordedModel m;
    play(m, ops);
    // Comparing whole lists checks the number and order of the warnings as well as their text.
    QStringList shown;
    for (const std::string &warning : overspending_warnings(m.model))
        shown << QString::fromStdString(warning);
    QCOMPARE(shown, expected);
}

// Creates no application object, so tests added here cannot use widgets.
QTEST_APPLESS_MAIN(TestScript)
#include "tst_script.moc"
