/*
 * Tests the server-menu step of sign-in. The static ServerMenu helpers are checked on their own:
 * the one that parses the server's HTML into preamble lines and keyed items, the one that builds
 * the input's placeholder, and the ones that choose each row's icon and colour. A live
 * ServerMenuView is driven through the sign-in fixture. The Screen helper either builds the view
 * straight from given HTML in the creating phase, or lets the coordinator intercept a first server
 * message and builds the view from the HTML the coordinator keeps. Later text reaches the view as
 * new phases, and answers come back on the fixture's transport as "send:" lines.
 */
#include "CreationFixture.h"
#include "support/LogCapture.h"
#include "ui/kit/AuthTextField.h"
#include "ui/kit/StandardColor.h"
#include "ui/kit/Theme.h"
#include "ui/signin/ServerMenuRow.h"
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

// Two preamble lines, a blank line, then three items. The &amp; entity must show as a plain & once
// parsed. This is the default menu for Screen.
const QString kWelcomeMenu = QStringLiteral(
    "Welcome to Larkspire, traveller.<br>Mind the tide &amp; the bells.<br><br>"
    "1) Enter the game<br>2) Read the rules<br>X) Exit");

struct Screen : screentest::SignInScreenFixture {
    std::unique_ptr<ServerMenuView> view;

    explicit Screen(const QString& html = kWelcomeMenu, QSize size = screentest::kScreenSize)
    {
        setUp(Setup::creating);
        coordinator.setPhase(AuthPhaseState::serverMenu(html));
        // Clearing after setUp and setPhase means a test's first take() holds only what the view
        // itself sent.
        transport.events.clear();
        view = std::make_unique<ServerMenuView>(context, html);
        forwardPhases(view.get());
        show(view.get(), size);
    }
    // The screen of the coordinator's own server menu, as the screen switch builds it
    // when the server's first unknown message arrives on a creation menu.
    explicit Screen(Setup setup, const QString& firstMessage)
    {
        setUp(setup);
        coordinator.intercept(firstMessage);
        // Built from the HTML the coordinator kept after intercepting, not from firstMessage
        // itself.
        view = std::make_unique<ServerMenuView>(context, coordinator.phase().html);
        forwardPhases(view.get());
        show(view.get());
    }

    QAbstractButton* row(const QString& key) const
    {
        // The key is matched as written, so case matters: "X" finds the exit row. Returns null
        // when no row has that key, which rowsFollowOncePerTurnAndStay relies on.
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
    void menuSplitOverTwoMessages();
    void rowsFollowOncePerTurnAndStay();
    void pastedLineBreaksAreSentAsSpaces();
    void longLabelsWrap();
    void laterMessagesKeepTheMenuInView_data();
    void laterMessagesKeepTheMenuInView();
};

// Each Item holds its index, its key and its label. The index counts items only, so preamble lines
// do not advance it.
void TestServerMenuView::parse_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("preamble");
    QTest::addColumn<QList<Item>>("items");

    QTest::addRow("welcome menu") << kWelcomeMenu
                                  << QStringList {"Welcome to Larkspire, traveller.", "Mind the tide & the bells."}
                                  << QList<Item> {{0, "1", "Enter the game"}, {1, "2", "Read the rules"},
                                                  {2, "X", "Exit"}};
    // The line between two items is dropped rather than kept as preamble, and the label "  Hills
    // " is trimmed to "Hills".
    QTest::addRow("line between items dropped")
        << "Pick:<br>a) Harbour<br>(the sea road)<br>b)  Hills  " << QStringList {"Pick:"}
        << QList<Item> {{0, "a", "Harbour"}, {1, "b", "Hills"}};
    // Tags are stripped and both numeric and named entities are decoded before lines are matched,
    // so "<i>1)</i> Rock" is still an item.
    QTest::addRow("entities and tags") << "<b>Choose</b> &#39;wisely&#39;<br><i>1)</i> Rock &amp; roll"
                                       << QStringList {"Choose 'wisely'"} << QList<Item> {{0, "1", "Rock & roll"}};
    // Each line fails one rule: a two-letter key, no space after the bracket, no label, or a space
    // before the bracket. Such lines stay as trimmed preamble text, so "1) " becomes "1)".
    QTest::addRow("not menu lines")
        << "ab) two letters<br>1)no space<br>1) <br>Q)<br>4 ) spaced key"
        << QStringList {"ab) two letters", "1)no space", "1)", "Q)", "4 ) spaced key"} << QList<Item> {};
    // A tab works as the separator after the bracket. Bare line ends and <br/> both split lines,
    // and lines that are only whitespace add no preamble.
    QTest::addRow("tab and line ends around") << "\n\n  1)\tOne\t<br/>\r\n" << QStringList {}
                                              << QList<Item> {{0, "1", "One"}};
    // A key made of digits has no length limit, unlike a key made of letters.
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

// Number keys collapse to a lowest-to-highest range compared as numbers, so 2, 7 and 10 give
// "2-10" even with gaps. Letters follow, upper-cased and in the given order, with duplicates kept.
// A single number shows alone, and a number too long to parse is listed singly like a letter.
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
    // Every item gets its position as its index and the same label, so only the keys change the
    // prompt.
    for (const QString& key : keys)
        items.append({static_cast<int>(items.size()), key, QStringLiteral("Label")});
    QCOMPARE(ServerMenu::promptText(items), prompt);
}

// The label's words choose the icon regardless of case ("RULES" still picks the book). Icon and
// colour are chosen separately: "Read, then enter" gets the book icon but the green colour. The
// key "x" alone gives the red close icon.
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
    // Preamble lines are joined with "\n", and the blank line between the greeting and the items
    // is dropped.
    QCOMPARE(s.view->preambleText()->text(),
             QStringLiteral("Welcome to Larkspire, traveller.\nMind the tide & the bells."));
    // Plain text shows the decoded "&" and any angle brackets exactly as written.
    QCOMPARE(s.view->preambleText()->textFormat(), Qt::PlainText);
    QCOMPARE(s.view->rows().size(), 3);
    QCOMPARE(s.row(QStringLiteral("1"))->text(), QStringLiteral("Enter the game"));
    QVERIFY(s.row(QStringLiteral("X")));
    // The same range rule as promptText_data applies: 1 and 2 become "1-2", then X.
    QCOMPARE(s.field()->placeholderText(), QStringLiteral("Enter choice (1-2, X)..."));
    QVERIFY(!s.send()->isEnabled());
    // Focus may arrive a little after showing, so QTRY waits for it; an inactive window is
    // excused.
    QTRY_VERIFY(s.field()->hasFocus() || !s.view->isActiveWindow());
    s.picture(QStringLiteral("welcome_menu"));
    QVERIFY_ACCESSIBLE(s.view.get());
}

void TestServerMenuView::rowSendsItsKeyAsWritten()
{
    Screen s(QStringLiteral("Pick a hometown:<br>a) Harbour<br>b) Hills"));
    s.field()->setText(QStringLiteral("half typed"));
    LogCapture log;
    // A row click sends its key as written ("b", not "B"), writes no log line and leaves the
    // half-typed answer alone.
    QTest::mouseClick(s.row(QStringLiteral("b")), Qt::LeftButton);
    QCOMPARE(s.transport.take(), QStringList {"send:b"});
    QVERIFY(log.lines().isEmpty());
    QCOMPARE(s.field()->text(), QStringLiteral("half typed"));
    s.coordinator.setConnection(nullptr);
    // Once the coordinator has no connection, a row click sends nothing.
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
    // A whitespace-only answer is neither sent nor cleared.
    QCOMPARE(s.field()->text(), QStringLiteral("   "));

    // A pasted tab shows as a space, not as a jump across the field.
    s.field()->setText(QStringLiteral(" \t3  "));
    QCOMPARE(s.field()->text(), QStringLiteral("  3  "));
    QVERIFY(s.send()->isEnabled());
    // The send button's text is blue when enabled and the tertiary text colour when disabled.
    QCOMPARE(s.send()->palette().color(QPalette::Active, QPalette::ButtonText), StandardColor::blue());
    QCOMPARE(s.send()->palette().color(QPalette::Disabled, QPalette::ButtonText), Theme::textTertiary());
    s.picture(QStringLiteral("typed_answer"));
    QTest::mouseClick(s.send(), Qt::LeftButton);
    // The answer is trimmed before sending, so "  3  " goes out as "3". The field then empties and
    // the button disables again.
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
    // With no items the placeholder falls back to the generic prompt.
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
    // Fourteen items plus a preamble line are enough to overflow the panel, so the scroll bar has
    // range.
    for (int n = 1; n <= 14; ++n)
        html += QStringLiteral("<br>%1) Notice number %1").arg(n);
    Screen s(html);
    QScrollBar* bar = s.view->scrollArea()->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    const int firstEnd = bar->maximum();
    // No scrolling when the screen first appears.
    QCOMPARE(bar->value(), 0);
    s.picture(QStringLiteral("long_menu_top"));

    // Text typed before the menu grows must survive the rebuild.
    s.field()->setText(QStringLiteral("7"));
    // The same text again is no change.
    s.coordinator.setPhase(AuthPhaseState::serverMenu(html));
    QCOMPARE(bar->value(), 0);

    html += QStringLiteral("<br>Q) Quit reading");
    s.coordinator.setPhase(AuthPhaseState::serverMenu(html));
    // Rows are rebuilt in a later event-loop turn, so settle before counting them.
    s.settle();
    QCOMPARE(s.view->rows().size(), 15);
    QVERIFY(bar->maximum() > firstEnd);
    QCOMPARE(bar->value(), bar->maximum());
    QCOMPARE(s.field()->text(), QStringLiteral("7"));
    // Fourteen number keys collapse to "1-14", and Q follows.
    QCOMPARE(s.field()->placeholderText(), QStringLiteral("Enter choice (1-14, Q)..."));
    s.picture(QStringLiteral("long_menu_scrolled"));
    // The end shows the last rows, not an empty panel.
    QWidget* last = s.view->rows().constLast();
    QVERIFY(QRect(last->mapTo(s.view->scrollArea()->viewport(), QPoint()), last->size())
                .intersects(s.view->scrollArea()->viewport()->rect()));
    // QRect::bottom() is inclusive, hence the +1. The content ends at the last row plus the
    // padding, with nothing below it.
    QCOMPARE(s.view->scrollArea()->widget()->height(),
             last->geometry().bottom() + 1 + ServerMenuView::kPaddingPx);

    // Once the player scrolls, the panel stays where they left it.
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    // Shrinking by 100 px after the player scrolls to the top must not pull the panel back to the
    // end.
    s.view->resize(s.view->width(), s.view->height() - 100);
    s.settle();
    QCOMPARE(bar->value(), 0);

    // Another phase leaves the screen as it is.
    s.coordinator.setPhase(AuthPhaseState::of(AuthPhase::entering));
    // The HTML is unchanged, so the view did not clear or rebuild itself for the unrelated phase.
    QCOMPARE(s.view->html(), html);
}

// The greeting in one message and the options in the next: the screen shows the
// greeting above three rows, "Enter the game" among them, and later news glues onto no row.
void TestServerMenuView::menuSplitOverTwoMessages()
{
    // The greeting has no items, so no rows exist until the options arrive.
    Screen s(Setup::creationMenu, QStringLiteral("Welcome to the realm, traveller!"));
    QVERIFY(s.view->rows().isEmpty());
    s.coordinator.intercept(QStringLiteral("1) Enter the game<br>2) Read the rules<br>X) Exit"));
    s.settle();
    QCOMPARE(s.view->preambleText()->text(), QStringLiteral("Welcome to the realm, traveller!"));
    QCOMPARE(s.view->rows().size(), 3);
    QCOMPARE(s.row(QStringLiteral("1"))->text(), QStringLiteral("Enter the game"));
    QCOMPARE(s.row(QStringLiteral("X"))->text(), QStringLiteral("Exit"));
    QCOMPARE(s.field()->placeholderText(), QStringLiteral("Enter choice (1-2, X)..."));
    s.picture(QStringLiteral("split_menu"));

    // News after the options must not be glued onto the Exit row's label.
    s.coordinator.intercept(QStringLiteral("The crier adds: more news."));
    s.settle();
    QCOMPARE(s.view->rows().size(), 3);
    QCOMPARE(s.row(QStringLiteral("X"))->text(), QStringLiteral("Exit"));
    QTest::mouseClick(s.row(QStringLiteral("1")), Qt::LeftButton);
    QCOMPARE(s.transport.take(), QStringList {"send:1"});
    QVERIFY_ACCESSIBLE(s.view.get());
}

// Messages between two turns of the event loop cost one rebuild, and a row whose line
// did not change is the same row afterwards (its focus and hover stay).
void TestServerMenuView::rowsFollowOncePerTurnAndStay()
{
    Screen s(QStringLiteral("Pick a hometown:<br>a) Harbour<br>b) Hills"));
    QAbstractButton* harbour = s.row(QStringLiteral("a"));
    QAbstractButton* hills = s.row(QStringLiteral("b"));
    hills->setFocus(Qt::TabFocusReason);

    QString html = s.view->html();
    // Three phase changes in one turn: the view should rebuild once for the final HTML, not three
    // times.
    for (const char* line : {"c) Coast", "d) Dunes", "e) Estuary"}) {
        html += QStringLiteral("<br>") + QLatin1String(line);
        s.coordinator.setPhase(AuthPhaseState::serverMenu(html));
    }
    // Not yet: the rows follow in the next turn, once.
    QCOMPARE(s.view->rows().size(), 2);
    QCoreApplication::processEvents();
    QCOMPARE(s.view->rows().size(), 5);
    // Pointer equality shows that unchanged lines keep their row widgets.
    QCOMPARE(s.row(QStringLiteral("a")), harbour);
    QCOMPARE(s.row(QStringLiteral("b")), hills);
    QVERIFY(hills->hasFocus() || !s.view->isActiveWindow());
    QCOMPARE(s.field()->placeholderText(), QStringLiteral("Enter choice (A, B, C, D, E)..."));

    // The oldest lines leave the kept text: their rows go, the others stay.
    QAbstractButton* coast = s.row(QStringLiteral("c"));
    s.coordinator.setPhase(AuthPhaseState::serverMenu(QStringLiteral("c) Coast<br>d) Dunes<br>e) Estuary<br>f) Fen")));
    s.settle();
    QCOMPARE(s.view->rows().size(), 4);
    // Coast keeps its widget and becomes the first row once a and b drop out of the kept text.
    QCOMPARE(s.view->rows().first(), coast);
    QVERIFY(!s.row(QStringLiteral("a")));

    // A changed line is redone in place; rows past the new end go.
    s.coordinator.setPhase(AuthPhaseState::serverMenu(QStringLiteral("Pick a hometown:<br>c) Coast<br>b) Heath")));
    s.settle();
    QCOMPARE(s.view->rows().size(), 2);
    QCOMPARE(s.view->rows().first(), coast);
    // The b line now reads "Heath", so its row is relabelled in place. It still sends "b".
    QCOMPARE(s.row(QStringLiteral("b"))->text(), QStringLiteral("Heath"));
    QTest::mouseClick(s.row(QStringLiteral("b")), Qt::LeftButton);
    QCOMPARE(s.transport.take(), QStringList {"send:b"});
}

// A pasted line break in the answer field goes out as a space: one answer, one line.
void TestServerMenuView::pastedLineBreaksAreSentAsSpaces()
{
    Screen s;
    s.field()->setText(QStringLiteral("1\nquit"));
    QTest::keyClick(s.field(), Qt::Key_Return);
    QCOMPARE(s.transport.take(), QStringList {"send:1 quit"});
    // CR LF, U+2028, U+2029, U+0085 and a trailing CR all count as line breaks. Breaks at the ends
    // are trimmed and those inside become single spaces.
    s.field()->setText(QStringLiteral("\r\n2\u2028x\u2029y\u0085z\r"));
    QTest::mouseClick(s.send(), Qt::LeftButton);
    QCOMPARE(s.transport.take(), QStringList {"send:2 x y z"});
    // Line breaks alone are nothing to send.
    s.field()->setText(QStringLiteral("\n\r\n"));
    QVERIFY(!s.send()->isEnabled());
    QTest::keyClick(s.field(), Qt::Key_Return);
    QVERIFY(s.transport.take().isEmpty());
}

// A long label wraps onto more lines, the row growing with it, and loses no word; at
// the narrow width too.
void TestServerMenuView::longLabelsWrap()
{
    const QString label = QStringLiteral(
        "Enter the game through the old harbour gate, where the ferry from the northern isles waits for "
        "travellers who have signed the ledger");
    // 360 px is the narrow width, enough to force the long label onto at least three lines.
    Screen s(QStringLiteral("Choose:<br>1) ") + label + QStringLiteral("<br>2) Read the rules"), QSize(360, 640));
    auto* longRow = qobject_cast<ServerMenuRow*>(s.row(QStringLiteral("1")));
    auto* shortRow = qobject_cast<ServerMenuRow*>(s.row(QStringLiteral("2")));
    QVERIFY(longRow && shortRow);
    QVERIFY(longRow->shownLines().size() >= 3);
    // Joining the shown lines with spaces gives back the exact label, so no word is lost or split.
    QCOMPARE(longRow->shownLines().join(QLatin1Char(' ')), label);
    // At least three lines against one means the long row must be at least two line spacings
    // taller.
    QVERIFY(longRow->height() >= shortRow->height() + 2 * longRow->fontMetrics().lineSpacing());
    QCOMPARE(shortRow->shownLines(), QStringList {QStringLiteral("Read the rules")});
    // Every row fits the panel: nothing runs off to the right.
    QVERIFY(longRow->geometry().right() < s.view->scrollArea()->viewport()->width());
    s.picture(QStringLiteral("long_label_narrow"));
    QVERIFY_ACCESSIBLE(s.view.get());
}

void TestServerMenuView::laterMessagesKeepTheMenuInView_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("label");
    const QString longLabel = QStringLiteral(
        "through the old harbour gate, where the ferry from the northern isles waits for travellers");
    // Each width runs both with and without long labels, giving four data rows.
    for (const int width : {360, 720}) {
        QTest::addRow("plain %d", width) << width << QString();
        QTest::addRow("long labels %d", width) << width << longLabel;
    }
}

// A six-option menu, then more server text: the panel stays on the menu. The content
// ends at its last row (nothing black to scroll into), and with short labels the first
// option and the answer field stay in view after every message.
void TestServerMenuView::laterMessagesKeepTheMenuInView()
{
    QFETCH(int, width);
    QFETCH(QString, label);
    QString menu = QStringLiteral("The ferry bell rings over the harbour.");
    const QStringList options {"1) Enter the game", "2) Read the rules", "3) Change your password",
                               "4) Read the news", "5) Delete this character", "X) Exit"};
    for (const QString& option : options)
        menu += QStringLiteral("<br>") + option + (label.isEmpty() ? QString() : QStringLiteral(" ") + label);
    Screen s(Setup::creationMenu, menu);
    s.view->resize(width, 640);
    s.settle();
    QCOMPARE(s.view->rows().size(), 6);

    QScrollArea* scroll = s.view->scrollArea();
    // True only when the widget's whole rectangle lies inside the area, not just part of it.
    const auto inside = [](QWidget* widget, QWidget* area) {
        const QRect rect(widget->mapTo(area, QPoint()), widget->size());
        return area->rect().contains(rect);
    };
    int step = 0;
    // A prompt with no break, a line ending in a break, and a break followed by a prompt each
    // arrive as a separate message.
    for (const QString& later : {QStringLiteral("Make your choice: "), QStringLiteral("That is not a choice.<br>"),
                                 QStringLiteral("<br>Make your choice: ")}) {
        const QString before = s.view->html();
        s.coordinator.intercept(later);
        s.settle();
        // The HTML must change with each message, so every step really triggers a rebuild.
        QVERIFY(s.view->html() != before);
        QCOMPARE(s.view->rows().size(), 6);
        QWidget* content = scroll->widget();
        QWidget* last = s.view->rows().constLast();
        const int lastBottom = last->geometry().bottom() + 1;
        // The content may fill the viewport, but it must never run past its last row plus the
        // padding.
        QVERIFY2(content->height() <= std::max(scroll->viewport()->height(), lastBottom + ServerMenuView::kPaddingPx),
                 qPrintable(QStringLiteral("content %1 high, its last row ends at %2")
                                .arg(content->height())
                                .arg(lastBottom)));
        // Whatever the scroll position, some of the menu shows.
        QVERIFY(inside(last, scroll->viewport()));
        QVERIFY(inside(s.view->input(), s.view.get()));
        // Only with short labels: long wrapped rows can push option 1 above the viewport.
        if (label.isEmpty())
            QVERIFY(inside(s.row(QStringLiteral("1")), scroll->viewport()));
        s.picture(QStringLiteral("later_message_%1_%2_%3").arg(label.isEmpty() ? "plain" : "long").arg(width).arg(++step));
    }
    QVERIFY_ACCESSIBLE(s.view.get());
}

QTEST_MAIN(TestServerMenuView)
#include "TestServerMenuView.moc"
