#include "core/FakeClock.h"
#include "support/AccessibilityBridge.h"
#include "support/SkipOrFail.h"
#include "support/ShownWindow.h"
#include "ui/kit/AccessibleChangeFilter.h"

#include <QAccessible>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

// Screen readers hear of a name, description, value or selection only when it changed:
// a widget told the same thing again (as a view rebuilt for every room does) says
// nothing, and a real change still goes out. It runs with the client's bridge to the
// desktop's accessibility bus on (a private X server and session bus), as while a
// screen reader listens.
namespace {

QList<QAccessible::Event>& passed()
{
    static QList<QAccessible::Event> s_passed;
    return s_passed;
}

// The values that value changes reported, in order.
QVariantList& values()
{
    static QVariantList s_values;
    return s_values;
}

// What each passed event was about, in order.
QList<const QObject*>& sources()
{
    static QList<const QObject*> s_sources;
    return s_sources;
}

// The text that text changes carried out, in order.
QStringList& texts()
{
    static QStringList s_texts;
    return s_texts;
}

void record(QAccessibleEvent* event)
{
    passed().append(event->type());
    sources().append(event->object());
    if (event->type() == QAccessible::TextInserted)
        texts().append(static_cast<QAccessibleTextInsertEvent*>(event)->textInserted());
    if (event->type() == QAccessible::TextRemoved)
        texts().append(static_cast<QAccessibleTextRemoveEvent*>(event)->textRemoved());
    if (event->type() == QAccessible::TextUpdated) {
        const auto* updated = static_cast<QAccessibleTextUpdateEvent*>(event);
        texts().append(updated->textRemoved() + updated->textInserted());
    }
    if (event->type() == QAccessible::ValueChanged)
        values().append(static_cast<QAccessibleValueChangeEvent*>(event)->value());
}

FakeScheduler& scheduler()
{
    static FakeScheduler s_scheduler;
    return s_scheduler;
}

// Lets held values settle.
void settle()
{
    scheduler().advance(AccessibleChangeFilter::kValueSettle);
}

qsizetype count(QAccessible::Event type)
{
    return passed().count(type);
}

} // namespace

class TestAccessibleChangeFilter final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void sameNameOrDescriptionSaysNothing();
    void buttonTextUnderAnExplicitNameSaysNothing();
    void aValueIsToldWhereItSettles();
    void clearedFieldWithoutSelectionSaysNothing();
    void aControlComingIntoViewIsToldWhole();
    void aControlNamedAsItComesIntoViewIsToldOnce();
    void aPasswordIsToldAsItsDots_data();
    void aPasswordIsToldAsItsDots();
    void aFieldIsToldFocusedBeforeItsCaret_data();
    void aFieldIsToldFocusedBeforeItsCaret();
};

void TestAccessibleChangeFilter::initTestCase()
{
    if (const std::optional<const char*> missing = accessibilitybridge::start(nullptr))
        LARKSPIRE_SKIP_OR_FAIL(*missing);
    AccessibleChangeFilter::install(record, scheduler());
}

void TestAccessibleChangeFilter::init()
{
    passed().clear();
    sources().clear();
    values().clear();
    texts().clear();
}

void TestAccessibleChangeFilter::cleanupTestCase()
{
    accessibilitybridge::stop();
}

void TestAccessibleChangeFilter::sameNameOrDescriptionSaysNothing()
{
    QPushButton button;
    button.show();
    scheduler().advance(std::chrono::milliseconds(0)); // told as it came into view
    button.setAccessibleName(QStringLiteral("Temple of the Dawn"));
    button.setAccessibleName(QStringLiteral("Temple of the Dawn"));
    QCOMPARE(count(QAccessible::NameChanged), 1);
    button.setAccessibleName(QStringLiteral("You are here: Temple of the Dawn"));
    QCOMPARE(count(QAccessible::NameChanged), 2);
    button.setAccessibleDescription(QStringLiteral("1 other player"));
    button.setAccessibleDescription(QStringLiteral("1 other player"));
    button.setAccessibleDescription(QString());
    QCOMPARE(count(QAccessible::DescriptionChanged), 2);
}

void TestAccessibleChangeFilter::buttonTextUnderAnExplicitNameSaysNothing()
{
    QPushButton button;
    button.show();
    scheduler().advance(std::chrono::milliseconds(0));
    button.setAccessibleName(QStringLiteral("Oskvale Market"));
    // The text changes, the name a screen reader reads does not.
    button.setText(QStringLiteral("Oskvale <b>Market</b>"));
    QCOMPARE(count(QAccessible::NameChanged), 1);
}

void TestAccessibleChangeFilter::aValueIsToldWhereItSettles()
{
    QScrollBar bar(Qt::Vertical);
    bar.show();
    bar.setRange(0, 100);
    // A log gliding to its newest line moves its scroll bar every frame.
    bar.setValue(40);
    scheduler().advance(std::chrono::milliseconds(16));
    bar.setValue(55);
    scheduler().advance(std::chrono::milliseconds(16));
    bar.setValue(70);
    QCOMPARE(count(QAccessible::ValueChanged), 0);
    settle();
    QCOMPARE(values(), QVariantList {70});

    // A range change that keeps the value still reports it from Qt: here, nothing.
    bar.setRange(0, 200);
    settle();
    // Moved and back before it settled: nothing changed.
    bar.setValue(90);
    bar.setValue(70);
    settle();
    QCOMPARE(values(), QVariantList {70});

    // A value that keeps moving is still told, once per settling time.
    for (int step = 1; step <= 20; ++step) {
        bar.setValue(70 + step * 5);
        scheduler().advance(std::chrono::milliseconds(16));
    }
    settle();
    QVERIFY2(values().size() >= 3 && values().size() <= 5, qPrintable(QString::number(values().size())));
    QCOMPARE(values().last(), QVariant(170));

    // Gone before it settled: nothing to tell, nothing touched.
    const qsizetype told = values().size();
    auto gone = std::make_unique<QScrollBar>(Qt::Horizontal);
    gone->show();
    gone->setRange(0, 10);
    gone->setValue(5);
    gone.reset();
    settle();
    QCOMPARE(values().size(), told);
}

void TestAccessibleChangeFilter::clearedFieldWithoutSelectionSaysNothing()
{
    QLineEdit field;
    field.show();
    scheduler().advance(std::chrono::milliseconds(0));
    field.setText(QStringLiteral("south"));
    field.clear();
    field.setText(QStringLiteral("look"));
    field.clear();
    const qsizetype unselected = count(QAccessible::TextSelectionChanged);
    QVERIFY(unselected <= 1);
    field.setText(QStringLiteral("north"));
    field.selectAll();
    QCOMPARE(count(QAccessible::TextSelectionChanged), unselected + 1);
    field.deselect();
    QCOMPARE(count(QAccessible::TextSelectionChanged), unselected + 2);
}

// A room's new controls are named and set up before they show, and come into view with
// what holds them: tools hear of the whole coming into view, once, and meet each control
// as it is then; a control hidden with its holder goes with the holder's news.
void TestAccessibleChangeFilter::aControlComingIntoViewIsToldWhole()
{
    QWidget holder;
    holder.resize(200, 100);
    auto* exit = new QPushButton(&holder);
    exit->setAccessibleName(QStringLiteral("Go east"));
    exit->setAccessibleDescription(QStringLiteral("No exit in this direction"));
    exit->setEnabled(false);
    QCOMPARE(passed().size(), 0);

    holder.show();
    QCOMPARE(count(QAccessible::ObjectShow), 0); // told at the end of the turn
    scheduler().advance(std::chrono::milliseconds(0));
    QCOMPARE(passed(), QList<QAccessible::Event> {QAccessible::ObjectShow});

    // In view, the control's changes are news.
    exit->setEnabled(true);
    exit->setAccessibleName(QStringLiteral("Go west"));
    QCOMPARE(count(QAccessible::NameChanged), 1);
    QCOMPARE(count(QAccessible::StateChanged), 1);

    // One that comes later into a holder in view is told itself.
    auto* late = new QPushButton(&holder);
    late->setAccessibleName(QStringLiteral("Examine altar"));
    late->show();
    scheduler().advance(std::chrono::milliseconds(0));
    QCOMPARE(count(QAccessible::ObjectShow), 2);
    QCOMPARE(count(QAccessible::NameChanged), 1);

    // Hidden with its holder: the holder's news says it.
    holder.hide();
    QCOMPARE(count(QAccessible::ObjectHide), 1);
    // Met before, a control keeps being told of, in view or not.
    exit->setAccessibleName(QStringLiteral("Go north"));
    QCOMPARE(count(QAccessible::NameChanged), 2);
}

// A row rebuilt for a room shows its chips, new and kept from before, then names them,
// all in one turn: tools read each chip as it is when its coming into view is told, and
// hear no name of it before that. Its later changes are news again.
void TestAccessibleChangeFilter::aControlNamedAsItComesIntoViewIsToldOnce()
{
    QWidget row;
    row.resize(300, 40);
    auto* kept = new QPushButton(&row);
    kept->setAccessibleName(QStringLiteral("Examine baker"));
    row.show();
    scheduler().advance(std::chrono::milliseconds(0));
    kept->hide(); // put away when the last room was left
    passed().clear();

    auto* made = new QPushButton(&row);
    made->show();
    made->setAccessibleName(QStringLiteral("Examine rat"));
    made->setAccessibleDescription(QStringLiteral("A rat, gnawing"));
    kept->show();
    kept->setAccessibleName(QStringLiteral("Kill rat"));
    QCOMPARE(count(QAccessible::NameChanged), 0);
    QCOMPARE(count(QAccessible::DescriptionChanged), 0);
    scheduler().advance(std::chrono::milliseconds(0));
    QCOMPARE(passed(), (QList<QAccessible::Event> {QAccessible::ObjectShow, QAccessible::ObjectShow}));

    // What tools read as it showed is what they know: the same again says nothing.
    made->setAccessibleName(QStringLiteral("Examine rat"));
    kept->setAccessibleName(QStringLiteral("Kill rat"));
    QCOMPARE(count(QAccessible::NameChanged), 0);
    made->setAccessibleName(QStringLiteral("Give bread to rat"));
    QCOMPARE(count(QAccessible::NameChanged), 1);
}

// Tools hear what a password field shows, never the characters typed into it.
void TestAccessibleChangeFilter::aPasswordIsToldAsItsDots_data()
{
    QTest::addColumn<QLineEdit::EchoMode>("mode");
    QTest::addColumn<QString>("told"); // '*' stands for the field's dot
    QTest::addRow("password") << QLineEdit::Password << QString(28, QLatin1Char('*'));
    QTest::addRow("nothing shown") << QLineEdit::NoEcho << QString();
    QTest::addRow("plain field") << QLineEdit::Normal << QStringLiteral("hunter2hunter2hunter3hunter3");
}

void TestAccessibleChangeFilter::aPasswordIsToldAsItsDots()
{
    QFETCH(QLineEdit::EchoMode, mode);
    QFETCH(QString, told);
    QLineEdit field;
    field.setEchoMode(mode);
    field.show();
    scheduler().advance(std::chrono::milliseconds(0));
    // Typed a key at a time, changed at once, cleared.
    for (const QChar key : QStringLiteral("hunter2"))
        field.insert(QString(key));
    field.setText(QStringLiteral("hunter3"));
    field.clear();
    const QChar dot(field.style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, &field));
    QCOMPARE(texts().join(QString()), told.replace(QLatin1Char('*'), dot));
}

// A field that Tab moves to is told focused before anything of its caret or selection:
// a screen reader that meets the caret of a focused field first takes it as met, and
// never says its name or that it is a password field. Typed into, its caret is news.
void TestAccessibleChangeFilter::aFieldIsToldFocusedBeforeItsCaret_data()
{
    QTest::addColumn<QLineEdit::EchoMode>("mode");
    QTest::addColumn<QString>("text");
    QTest::addRow("empty password field") << QLineEdit::Password << QString();
    QTest::addRow("empty field") << QLineEdit::Normal << QString();
    QTest::addRow("field with text") << QLineEdit::Normal << QStringLiteral("Wren");
}

void TestAccessibleChangeFilter::aFieldIsToldFocusedBeforeItsCaret()
{
    QFETCH(QLineEdit::EchoMode, mode);
    QFETCH(QString, text);
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* name = new QLineEdit(&window);
    name->setAccessibleName(QStringLiteral("Character name"));
    auto* next = new QLineEdit(text, &window);
    next->setAccessibleName(QStringLiteral("Password"));
    next->setEchoMode(mode);
    column->addWidget(name);
    column->addWidget(next);
    QVERIFY(windowtest::showActive(&window));
    name->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), name);
    QTest::keyClicks(name, QStringLiteral("Wren"));
    scheduler().advance(std::chrono::milliseconds(0));
    init();

    QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), next);
    qsizetype focused = -1;
    for (qsizetype i = 0; i < passed().size() && focused < 0; ++i) {
        if (sources().at(i) != next)
            continue;
        const QAccessible::Event type = passed().at(i);
        QVERIFY2(type != QAccessible::TextCaretMoved && type != QAccessible::TextSelectionChanged,
                 "the caret was told before the focus");
        if (type == QAccessible::Focus)
            focused = i;
    }
    QVERIFY(focused >= 0);

    QTest::keyClick(window.windowHandle(), Qt::Key_X);
    QVERIFY(passed().mid(focused + 1).contains(QAccessible::TextCaretMoved));
}

LARKSPIRE_BRIDGED_TEST_MAIN(TestAccessibleChangeFilter)
#include "TestAccessibleChangeFilter.moc"
