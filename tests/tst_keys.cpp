// The key names the chooser offers: each must be a name the game's bind command takes, at its
// place in the list, and must reach the bind script unchanged.
#include "model/keys.h"
#include "script/binds.h"

#include <QTest>

#include <algorithm>
#include <set>
#include <string>

namespace {

struct TKeyGroup {
    const char *tag;
    int first; // position in the list, counted from 1
    const char *names; // separated by single blanks
};

// The list as the player sees it, group by group.
const TKeyGroup key_groups[] = {
    { "letters", 1, "A B C D E F G H I J K L M N O P Q R S T U V W X Y Z" },
    { "escape", 27, "ESCAPE" },
    { "function keys", 28, "F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 F11 F12" },
    { "pause", 40, "PAUSE" },
    { "digits, zero last", 41, "1 2 3 4 5 6 7 8 9 0" },
    { "minus to tab", 51, "- = BACKSPACE TAB" },
    { "brackets and slash", 55, "[ ] /" },
    { "caps lock to shift", 58, "CAPSLOCK SEMICOLON ENTER SHIFT" },
    { "comma and full stop", 62, ", ." },
    { "backslash", 64, "\\" },
    { "ctrl alt space", 65, "CTRL ALT SPACE" },
    { "arrows", 68, "UPARROW DOWNARROW LEFTARROW RIGHTARROW" },
    { "editing keys", 72, "INS DEL HOME END PGUP PGDN" },
    { "asterisk", 78, "*" },
    { "keypad", 79,
        "KP_SLASH KP_MINUS KP_HOME KP_UPARROW KP_PGUP KP_PLUS KP_LEFTARROW KP_5 KP_RIGHTARROW KP_END "
        "KP_DOWNARROW KP_PGDN KP_ENTER KP_INS KP_DEL" },
    { "mouse buttons", 94, "MOUSE1 MOUSE2 MOUSE3 MOUSE4 MOUSE5" },
    { "wheel", 99, "MWHEELUP MWHEELDOWN" },
};

QStringList split(const char *names)
{
    return QString::fromLatin1(names).split(u' ');
}

QString name_at(int position)
{
    const std::string_view name = key_names[static_cast<std::size_t>(position - 1)];
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

} // namespace

class TestKeys : public QObject {
    Q_OBJECT

private slots:
    void groups_data();
    void groups();
    void groups_cover_the_whole_list();
    void names_are_single_words_without_repeats();
    void shift_and_backslash();
    void shift_in_bind_script();
};

void TestKeys::groups_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<QStringList>("names");
    for (const TKeyGroup &group : key_groups)
        QTest::newRow(group.tag) << group.first << split(group.names);
}

void TestKeys::groups()
{
    QFETCH(int, first);
    QFETCH(QStringList, names);
    QStringList listed;
    for (int position = first; position < first + names.size(); ++position)
        listed << name_at(position);
    QCOMPARE(listed, names);
}

// The groups follow each other without a gap from position 1 to position 100, so every place
// of the list is checked above.
void TestKeys::groups_cover_the_whole_list()
{
    int next = 1;
    for (const TKeyGroup &group : key_groups) {
        QCOMPARE(group.first, next);
        next += static_cast<int>(split(group.names).size());
    }
    QCOMPARE(next - 1, static_cast<int>(key_names.size()));
}

// A name with a blank, a character outside single-byte print or a repeat would be a key the
// game cannot bind, or one the player cannot tell apart.
void TestKeys::names_are_single_words_without_repeats()
{
    std::set<std::string_view> seen;
    for (std::string_view name : key_names) {
        QVERIFY2(!name.empty(), "a place of the list was left empty");
        QVERIFY2(std::all_of(name.begin(), name.end(), [](char c) { return c > ' ' && c < 0x7f; }),
            std::string(name).c_str());
        QVERIFY2(seen.insert(name).second, std::string(name).c_str());
    }
}

// The game has no key named SHIFTM and refuses a bind to it; the shift key is SHIFT, and it is
// the list's only shift key. The backslash is one character, not an escaped pair.
void TestKeys::shift_and_backslash()
{
    QCOMPARE(name_at(61), QStringLiteral("SHIFT"));
    QCOMPARE(std::count_if(key_names.begin(), key_names.end(),
                 [](std::string_view name) { return name.find("SHIFT") != std::string_view::npos; }),
        1);
    QCOMPARE(key_names[63].size(), 1u);
    QCOMPARE(key_names[63][0], '\\');
}

void TestKeys::shift_in_bind_script()
{
    const std::string shift(key_names[60]);
    const std::string script = create_binds("7-1-010000000000000000", "7-2-010000000000000000", shift, false);
    std::size_t binds = 0;
    for (std::size_t at = 0; (at = script.find("bind SHIFT vstr ", at)) != std::string::npos; ++at)
        ++binds;
    QCOMPARE(binds, 3u);
    QVERIFY(script.find("bind SHIFT vstr rstn;") != std::string::npos);
    QVERIFY(script.ends_with("\r\nbind SHIFT vstr fstn"));
    QVERIFY(script.find("SHIFTM") == std::string::npos);
}

QTEST_APPLESS_MAIN(TestKeys)
#include "tst_keys.moc"
