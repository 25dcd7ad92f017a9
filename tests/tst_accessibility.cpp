// What a screen reader reads of the windows: which side and power each slider is, what its
// levels cost, which window is which though all have the same caption. The main window's tests
// check that the points left follow every change.
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "gui_helpers.h"

#include <QAccessible>
#include <QSlider>

#include <memory>
#include <set>

namespace {

QAccessibleInterface *interface(QObject *object)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(object);
    if (!face)
        qFatal("no accessible interface for %s", qPrintable(object->objectName()));
    return face;
}

QString accessible(QObject *object, QAccessible::Text text)
{
    return interface(object)->text(text);
}

// The name a screen reader gives a control: that of the label it belongs to, where there is one
// (on some desktops a drop-down list's own name is its chosen item), else its own.
QString presented_name(QObject *object)
{
    const auto labels = interface(object)->relations(QAccessible::Label);
    return labels.isEmpty() ? accessible(object, QAccessible::Name) : labels.first().first->text(QAccessible::Name);
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void controls_named_data();
    void controls_named();
    void every_slider_has_a_name_of_its_own();
    void slider_descriptions_data();
    void slider_descriptions();
    void windows_told_apart();

private:
    std::unique_ptr<TWindowSet> windows;
};

void TestAccessibility::init()
{
    windows = std::make_unique<TWindowSet>();
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
}

void TestAccessibility::cleanup()
{
    windows.reset();
}

void TestAccessibility::controls_named_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::newRow("Light Jump") << 1 << "TrackBar1"
                                << "Light Side Force Jump";
    QTest::newRow("Dark Jump, same power") << 1 << "TrackBar14"
                                           << "Dark Side Force Jump";
    QTest::newRow("Light slot 6") << 1 << "TrackBar6"
                                  << "Light Side Force Absorb";
    QTest::newRow("Dark slot 6, a power of its own") << 1 << "TrackBar19"
                                                     << "Dark Side Force Grip";
    QTest::newRow("Dark Pull, with the Push handler") << 1 << "TrackBar16"
                                                      << "Dark Side Force Pull";
    QTest::newRow("Dark Saber Throw, locked") << 1 << "TrackBar26"
                                              << "Dark Side Saber Throw";
    QTest::newRow("Light rank") << 1 << "ComboBox1"
                                << "Light Side rank";
    QTest::newRow("Dark rank") << 1 << "ComboBox2"
                               << "Dark Side rank";
    QTest::newRow("script box") << 2 << "RichEdit1"
                                << "Bind script";
    QTest::newRow("key list") << 3 << "ListBox1"
                              << "Key";
    // Controls with a caption of their own are read by it.
    QTest::newRow("Create binds") << 1 << "Button1"
                                  << "Create binds";
    QTest::newRow("Ok") << 3 << "Button1"
                        << "Ok";
}

void TestAccessibility::controls_named()
{
    QFETCH(int, window);
    QFETCH(QString, control);
    QFETCH(QString, name);
    QWidget *named = ::control(form(window), control);
    QCOMPARE(presented_name(named), name);
    // Where a screen reader takes a control's own name and no label's: the name given to it, or
    // else what the toolkit reads from it.
    const QString own = named->accessibleName();
    QCOMPARE(own.isEmpty() ? accessible(named, QAccessible::Name) : own, name);
}

// Each side has its own slider at each place: none may be read like another.
void TestAccessibility::every_slider_has_a_name_of_its_own()
{
    std::set<QString> names;
    for (QSlider *slider : Form1->findChildren<QSlider *>()) {
        const QString name = accessible(slider, QAccessible::Name);
        QVERIFY2(name.startsWith(QStringLiteral("Light Side ")) || name.startsWith(QStringLiteral("Dark Side ")),
            qPrintable(name));
        names.insert(name);
    }
    QCOMPARE(names.size(), 26u);
}

void TestAccessibility::slider_descriptions_data()
{
    QTest::addColumn<QString>("slider");
    QTest::addColumn<QString>("description");
    QTest::newRow("Jump: its first level is free")
        << "TrackBar1"
        << "Level 1 costs 0, level 2 costs 2 more, level 3 costs 6 more. Points left: 100";
    QTest::newRow("Dark Rage") << "TrackBar22"
                               << "Level 1 costs 4, level 2 costs 6 more, level 3 costs 8 more. Points left: 100";
    QTest::newRow("Light Saber Defend, locked")
        << "TrackBar12"
        << "Level 1 costs 1, level 2 costs 5 more, level 3 costs 8 more. Points left: 100";
}

// At the start, as the captions under the slider show them.
void TestAccessibility::slider_descriptions()
{
    QFETCH(QString, slider);
    QFETCH(QString, description);
    QCOMPARE(accessible(control(Form1, slider), QAccessible::Description), description);
}

// Every caption is "Orvanel", as designed; the names tell the windows apart.
void TestAccessibility::windows_told_apart()
{
    QStringList names;
    for (int number = 1; number <= 4; ++number) {
        QCOMPARE(form(number)->windowTitle(), QString("Orvanel"));
        names << accessible(form(number), QAccessible::Name);
    }
    QCOMPARE(names, QStringList({ "Orvanel", "Orvanel bind script", "Orvanel key chooser", "About Orvanel" }));
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
