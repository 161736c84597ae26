#include "CreationFixture.h"
#include "support/LogCapture.h"
#include "ui/kit/AuthTextField.h"
#include "ui/kit/StandardColor.h"
#include "ui/kit/Theme.h"
#include "ui/signin/ServerMenuView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using authtest::Setup;

namespace {

using Item = ServerMenu::Item;

const QString kWelcomeMenu = QStringLiteral(
    "Welcome to Larkspire, traveller.<br>Mind the tide &amp; the bells.<br><br>"
    "1) Enter the game<br>2) Read the rules<br>X) Exit");

struct Screen : screentest::SignInScreenFixture {
    std::unique_ptr<ServerMenuView> view;

    explicit Screen(const QString& html = kWelcomeMenu)
    {
        setUp(Setup::creating);
        coordinator.setPhase(AuthPhaseState::serverMenu(html));
        transport.events.clear();
        view = std::make_unique<ServerMenuView>(context, html);
        forwardPhases(view.get());
        show(view.get());
    }

    QAbstractButton* row(const QString& key) const
    {
        return view->findChild<QAbstractButton*>(QStringLiteral("servermenu_option_") + key);
    }
    QPushButton* send() const { return view->findChild<QPushButton*>(QStringLiteral("servermenu_send")); }
    QLineEdit* field() const { return view->findChild<QLineEdit*>(QStringLiteral("servermenu_input")); }
    void picture(const QString& state)
    {
        settle();
        screentest::writeScreenshot(view.get(), QStringLiteral("signin_servermenu"), state);
    }
};

} // namespace

// The server-menu screen: the server's text parsed into a preamble and rows, the
// placeholder, the rows' icons, and the raw answers it sends.
class TestServerMenuView final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { screentest::useStableFonts(); }

    void parse_data();
    void parse();
    void promptText_data();
    void promptText();
    void icons_data();
    void icons();

    void screenShowsPreambleAndRows();
    void rowSendsItsKeyAsWritten();
    void typedAnswerIsTrimmedAndCleared();
    void textWithoutItems();
    void moreTextScrollsToTheEndAndKeepsTheInput();
};

void TestServerMenuView::parse_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("preamble");
    QTest::addColumn<QList<Item>>("items");

    QTest::addRow("welcome menu") << kWelcomeMenu
                                  << QStringList {"Welcome to Larkspire, traveller.", "Mind the tide & the bells."}
                                  << QList<Item> {{0, "1", "Enter the game"}, {1, "2", "Read the rules"},
                                                  {2, "X", "Exit"}};
    QTest::addRow("line between items dropped")
        << "Pick:<br>a) Harbour<br>(the sea road)<br>b)  Hills  " << QStringList {"Pick:"}
        << QList<Item> {{0, "a", "Harbour"}, {1, "b", "Hills"}};
    QTest::addRow("entities and tags") << "<b>Choose</b> &#39;wisely&#39;<br><i>1)</i> Rock &amp; roll"
                                       << QStringList {"Choose 'wisely'"} << QList<Item> {{0, "1", "Rock & roll"}};
    QTest::addRow("not menu lines")
        << "ab) two letters<br>1)no space<br>1) <br>Q)<br>4 ) spaced key"
        << QStringList {"ab) two letters", "1)no space", "1)", "Q)", "4 ) spaced key"} << QList<Item> {};
    QTest::addRow("tab and line ends around") << "\n\n  1)\tOne\t<br/>\r\n" << QStringList {}
                                              << QList<Item> {{0, "1", "One"}};
    QTest::addRow("huge key") << "123456789012345678901234567890) Far away" << QStringList {}
                              << QList<Item> {{0, "123456789012345678901234567890", "Far away"}};
    QTest::addRow("empty") << "" << QStringList {} << QList<Item> {};
}

void TestServerMenuView::parse()
{
    QFETCH(QString, html);
    QFETCH(QStringList, preamble);
    QFETCH(QList<Item>, items);
    const ServerMenu::Parsed parsed = ServerMenu::parse(html);
    QCOMPARE(parsed.preamble, preamble);
    QCOMPARE(parsed.items, items);
}

void TestServerMenuView::promptText_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("prompt");
    QTest::addRow("none") << QStringList {} << "Enter response...";
    QTest::addRow("numbers and a letter") << QStringList {"1", "2", "3", "q"} << "Enter choice (1-3, Q)...";
    QTest::addRow("one number") << QStringList {"5"} << "Enter choice (5)...";
    QTest::addRow("letters") << QStringList {"a", "b"} << "Enter choice (A, B)...";
    QTest::addRow("numeric order") << QStringList {"10", "2", "7"} << "Enter choice (2-10)...";
    QTest::addRow("duplicate letters kept") << QStringList {"x", "1", "x"} << "Enter choice (1, X, X)...";
    QTest::addRow("too long for a number")
        << QStringList {"3", "99999999999999999999"} << "Enter choice (3, 99999999999999999999)...";
}

void TestServerMenuView::promptText()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, prompt);
    QList<Item> items;
    for (const QString& key : keys)
        items.append({static_cast<int>(items.size()), key, QStringLiteral("Label")});
    QCOMPARE(ServerMenu::promptText(items), prompt);
}

void TestServerMenuView::icons_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QColor>("colour");
    QTest::addRow("enter") << "1" << "Enter the game" << "arrow.right.circle.fill" << StandardColor::green();
    QTest::addRow("rules") << "2" << "Read the RULES" << "book.fill" << StandardColor::blue();
    QTest::addRow("info") << "3" << "Server info" << "book.fill" << StandardColor::blue();
    QTest::addRow("read and enter") << "4" << "Read, then enter" << "book.fill" << StandardColor::green();
    QTest::addRow("quit") << "5" << "Quit" << "xmark.circle" << StandardColor::red();
    QTest::addRow("x key") << "x" << "Leave" << "xmark.circle" << StandardColor::red();
    QTest::addRow("other") << "6" << "Change password" << "circle.fill" << StandardColor::blue();
}

void TestServerMenuView::icons()
{
    QFETCH(QString, key);
    QFETCH(QString, label);
    QFETCH(QString, icon);
    QFETCH(QColor, colour);
    const Item item {0, key, label};
    QCOMPARE(ServerMenu::iconName(item), icon);
    QCOMPARE(ServerMenu::iconColour(item), colour);
}

void TestServerMenuView::screenShowsPreambleAndRows()
{
    Screen s;
    QCOMPARE(s.view->preambleText()->text(),
             QStringLiteral("Welcome to Larkspire, traveller.\nMind the tide & the bells."));
    QCOMPARE(s.view->preambleText()->textFormat(), Qt::PlainText);
    QCOMPARE(s.view->rows().size(), 3);
    QCOMPARE(s.row(QStringLiteral("1"))->text(), QStringLiteral("Enter the game"));
    QVERIFY(s.row(QStringLiteral("X")));
    QCOMPARE(s.field()->placeholderText(), QStringLiteral("Enter choice (1-2, X)..."));
    QVERIFY(!s.send()->isEnabled());
    QTRY_VERIFY(s.field()->hasFocus() || !s.view->isActiveWindow());
    s.picture(QStringLiteral("welcome_menu"));
    QVERIFY_ACCESSIBLE(s.view.get());
}

void TestServerMenuView::rowSendsItsKeyAsWritten()
{
    Screen s(QStringLiteral("Pick a hometown:<br>a) Harbour<br>b) Hills"));
    s.field()->setText(QStringLiteral("half typed"));
    LogCapture log;
    QTest::mouseClick(s.row(QStringLiteral("b")), Qt::LeftButton);
    QCOMPARE(s.transport.take(), QStringList {"send:b"});
    QVERIFY(log.lines().isEmpty());
    QCOMPARE(s.field()->text(), QStringLiteral("half typed"));
    s.coordinator.setConnection(nullptr);
    QTest::mouseClick(s.row(QStringLiteral("a")), Qt::LeftButton);
    QVERIFY(s.transport.take().isEmpty());
}

void TestServerMenuView::typedAnswerIsTrimmedAndCleared()
{
    Screen s;
    QTest::keyClicks(s.field(), QStringLiteral("   "));
    QVERIFY(!s.send()->isEnabled());
    QTest::keyClick(s.field(), Qt::Key_Return);
    QVERIFY(s.transport.take().isEmpty());
    QCOMPARE(s.field()->text(), QStringLiteral("   "));

    // A pasted tab shows as a space, not as a jump across the field.
    s.field()->setText(QStringLiteral(" \t3  "));
    QCOMPARE(s.field()->text(), QStringLiteral("  3  "));
    QVERIFY(s.send()->isEnabled());
    QCOMPARE(s.send()->palette().color(QPalette::Active, QPalette::ButtonText), StandardColor::blue());
    QCOMPARE(s.send()->palette().color(QPalette::Disabled, QPalette::ButtonText), Theme::textTertiary());
    s.picture(QStringLiteral("typed_answer"));
    QTest::mouseClick(s.send(), Qt::LeftButton);
    QCOMPARE(s.transport.take(), QStringList {"send:3"});
    QCOMPARE(s.field()->text(), QString());
    QVERIFY(!s.send()->isEnabled());

    QTest::keyClicks(s.field(), QStringLiteral("look around"));
    QTest::keyClick(s.field(), Qt::Key_Return);
    QCOMPARE(s.transport.take(), QStringList {"send:look around"});

    // Without a connection the answer goes nowhere, and the field still empties.
    s.coordinator.setConnection(nullptr);
    s.field()->setText(QStringLiteral("2"));
    QTest::keyClick(s.field(), Qt::Key_Return);
    QVERIFY(s.transport.take().isEmpty());
    QCOMPARE(s.field()->text(), QString());
}

void TestServerMenuView::textWithoutItems()
{
    Screen s(QStringLiteral("The ferry is late.<br><br>Press return when you are ready &amp; rested."));
    QVERIFY(s.view->rows().isEmpty());
    QCOMPARE(s.view->preambleText()->text(),
             QStringLiteral("The ferry is late.\nPress return when you are ready & rested."));
    QCOMPARE(s.field()->placeholderText(), QStringLiteral("Enter response..."));
    s.picture(QStringLiteral("no_items"));
    QVERIFY_ACCESSIBLE(s.view.get());
}

void TestServerMenuView::moreTextScrollsToTheEndAndKeepsTheInput()
{
    QString html = QStringLiteral("The notice board of the harbour:");
    for (int n = 1; n <= 14; ++n)
        html += QStringLiteral("<br>%1) Notice number %1").arg(n);
    Screen s(html);
    QScrollBar* bar = s.view->scrollArea()->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    const int firstEnd = bar->maximum();
    // No scrolling when the screen first appears.
    QCOMPARE(bar->value(), 0);
    s.picture(QStringLiteral("long_menu_top"));

    s.field()->setText(QStringLiteral("7"));
    // The same text again is no change.
    s.coordinator.setPhase(AuthPhaseState::serverMenu(html));
    QCOMPARE(bar->value(), 0);

    html += QStringLiteral("<br>Q) Quit reading");
    s.coordinator.setPhase(AuthPhaseState::serverMenu(html));
    s.settle();
    QCOMPARE(s.view->rows().size(), 15);
    QVERIFY(bar->maximum() > firstEnd);
    QCOMPARE(bar->value(), bar->maximum());
    QCOMPARE(s.field()->text(), QStringLiteral("7"));
    QCOMPARE(s.field()->placeholderText(), QStringLiteral("Enter choice (1-14, Q)..."));
    s.picture(QStringLiteral("long_menu_scrolled"));

    // Once the player scrolls, the panel stays where they left it.
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    s.view->resize(s.view->width(), s.view->height() - 100);
    s.settle();
    QCOMPARE(bar->value(), 0);

    // Another phase leaves the screen as it is.
    s.coordinator.setPhase(AuthPhaseState::of(AuthPhase::entering));
    QCOMPARE(s.view->html(), html);
}

QTEST_MAIN(TestServerMenuView)
#include "TestServerMenuView.moc"
