#include "GameLayoutRig.h"
#include "support/HeldBackKeys.h"
#include "support/ScreenTest.h"
#include "support/ShownWindow.h"
#include "support/SkipOrFail.h"
#include "ui/conversation/NPCChatSheet.h"
#include "ui/game/RoomView.h"
#include "ui/help/HelpHomeView.h"
#include "ui/help/HelpSheet.h"
#include "ui/kit/Announce.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/SheetHost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>

#include <optional>

namespace {

// The sheets of the game screen that have a text field of their own.
// helpBack: the help's search page shown again by "‹ Help" after an article found by
// its search, with the keys (helpBack) or the pointer (helpBackClicked).
enum class Card { conversation, whisper, groupChat, groupPanel, report, settings, help, helpBack, helpBackClicked };

// Where the typed line must end: still in the card's field, sent by the card as its own
// command (a tell holding the line), or asked of the character.
enum class Outcome { inField, sentByCard, asked };

// How a help article comes up: from the search's result or from another article's See
// Also, by Return or a click, or again by Back from the article it led to.
enum class Opening { returnOnResult, clickOnResult, returnOnSeeAlso, clickOnSeeAlso, returnOnBack };

constexpr auto kLine = "hello there";

} // namespace

Q_DECLARE_METATYPE(Card)
Q_DECLARE_METATYPE(Outcome)
Q_DECLARE_METATYPE(Opening)

// Every sheet of the game screen with a text field of its own keeps what the player types
// on one of its buttons: the letters go into its field, Return is the field's, and nothing
// reaches the game server as a command of its own, with the keys as typed and as a screen
// reader hands them on.
class TestSheetFieldKeys final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        screentest::useStableFonts();
        MotionPreference::instance().setChoice(true);
        if (!windowtest::hasRealWindows())
            LARKSPIRE_SKIP_OR_FAIL("needs a window system (runs under Xvfb)");
    }

    void lettersOnAButtonGoIntoTheField_data();
    void lettersOnAButtonGoIntoTheField();
    void lettersOnAHelpArticleGoToItsSearch_data();
    void lettersOnAHelpArticleGoToItsSearch();
    void anArticleIsHeardAsItOpens_data();
    void anArticleIsHeardAsItOpens();

private:
    // In the help card: "bank" typed into the search, and the first article it finds
    // opened from its row, by the keys or by a click.
    static bool openArticleFromSearch(GameLayout& layout, Sheet& sheet, bool click, HeldBackKeys* keys);
    // Its two steps: the result's row shown, and then opened.
    static QAbstractButton* searchForBanks(GameLayout& layout, Sheet& sheet, HeldBackKeys* keys);
    static bool openResult(GameLayout& layout, Sheet& sheet, QAbstractButton* row, bool click, HeldBackKeys* keys);
};

QAbstractButton* TestSheetFieldKeys::searchForBanks(GameLayout& layout, Sheet& sheet, HeldBackKeys* keys)
{
    auto* search = sheet.findChild<QLineEdit*>(QStringLiteral("help_search"));
    if (!search)
        return nullptr;
    search->setFocus(Qt::TabFocusReason);
    typeThrough(layout.windowHandle(), QStringLiteral("bank"), keys);
    // The topics list has a row of the same name, out of sight while searching; the
    // result's row shows once the list has laid it out.
    QAbstractButton* row = nullptr;
    const auto resultShows = [&sheet, &row] {
        for (QAbstractButton* each : sheet.findChildren<QAbstractButton*>(QStringLiteral("help_article_banks"))) {
            if (each->isVisible())
                row = each;
        }
        return row != nullptr;
    };
    if (search->text() != QStringLiteral("bank") || !QTest::qWaitFor(resultShows))
        return nullptr;
    return row;
}

bool TestSheetFieldKeys::openResult(GameLayout& layout, Sheet& sheet, QAbstractButton* row, bool click,
                                    HeldBackKeys* keys)
{
    auto* help = qobject_cast<HelpSheet*>(sheet.content());
    auto* search = sheet.findChild<QLineEdit*>(QStringLiteral("help_search"));
    if (!help || !search || !row)
        return false;
    if (click)
        QTest::mouseClick(row, Qt::LeftButton);
    else
        pressThrough(layout.windowHandle(), Qt::Key_Return, keys);
    return QTest::qWaitFor([help] { return help->path() == QStringList {QStringLiteral("banks")}; })
        && !search->isVisible();
}

bool TestSheetFieldKeys::openArticleFromSearch(GameLayout& layout, Sheet& sheet, bool click, HeldBackKeys* keys)
{
    QAbstractButton* row = searchForBanks(layout, sheet, keys);
    if (row && !click)
        row->setFocus(Qt::TabFocusReason);
    return openResult(layout, sheet, row, click, keys);
}

void TestSheetFieldKeys::lettersOnAButtonGoIntoTheField_data()
{
    QTest::addColumn<Card>("card");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("press");
    QTest::addColumn<QString>("field");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<bool>("heldBack");
    const struct {
        const char* name;
        Card card;
        const char* button;
        bool press;
        const char* field;
        Outcome outcome;
    } rows[] = {
        {"conversation", Card::conversation, "npc_chat_sheet_detent", true, "npc_chat_input", Outcome::asked},
        {"private message", Card::whisper, "whisper_composer_detent", true, "whisper_composer_input",
         Outcome::sentByCard},
        {"group chat", Card::groupChat, "group_chat_close", false, "group_chat_input", Outcome::sentByCard},
        {"group panel", Card::groupPanel, "group_panel_detent", true, "group_panel_chat_input", Outcome::sentByCard},
        {"report", Card::report, "report_cancel", false, "report_reason_input", Outcome::inField},
        {"settings", Card::settings, "settings_numeric_hp", true, "settings_host", Outcome::inField},
        {"help", Card::help, "help_done", false, "help_search", Outcome::inField},
        {"help search page after back", Card::helpBack, "help_back", true, "help_search", Outcome::inField},
        {"help search page after back, clicked", Card::helpBackClicked, "help_back", true, "help_search",
         Outcome::inField},
    };
    for (const auto& row : rows) {
        for (const bool held : {false, true}) {
            QTest::addRow("%s%s", row.name, held ? ", held by a screen reader" : "")
                << row.card << QString::fromLatin1(row.button) << row.press << QString::fromLatin1(row.field)
                << row.outcome << held;
        }
    }
}

void TestSheetFieldKeys::lettersOnAButtonGoIntoTheField()
{
    QFETCH(Card, card);
    QFETCH(QString, button);
    QFETCH(bool, press);
    QFETCH(QString, field);
    QFETCH(Outcome, outcome);
    QFETCH(bool, heldBack);
    GameLayoutRig rig;
    GameLayout& layout = rig.make(QSize(1100, 760));
    QVERIFY(windowtest::showActive(&layout, QSize(1100, 760)));
    auto* command = layout.findChild<QLineEdit*>(QStringLiteral("game_command_compact"));
    QVERIFY(command);
    command->setFocus();
    RoomViewState& state = qobject_cast<RoomView*>(layout.roomView())->state();
    switch (card) {
    case Card::conversation: {
        NPCChatTarget priest;
        priest.keyword = QStringLiteral("priest");
        priest.name = QStringLiteral("a calm priest");
        state.talkTarget = priest;
        break;
    }
    case Card::whisper:
        state.whisperTarget = WhisperTarget::forName(QStringLiteral("Mara"));
        break;
    case Card::groupChat:
        state.showGroupChat = true;
        break;
    case Card::groupPanel: {
        // The panel's chat shows with a party to talk to.
        GroupState party;
        party.ingroup = 1;
        party.leader = QStringLiteral("Mara");
        party.you = QStringLiteral("Ann");
        for (const QString& name : {QStringLiteral("Mara"), QStringLiteral("Ann")}) {
            GroupMember member;
            member.memberId = name.toLower();
            member.name = name;
            party.members << member;
        }
        rig.sample.world.groupState = party;
        state.showGroupPanel = true;
        break;
    }
    case Card::report:
        state.reportTarget = ReportTarget {QStringLiteral("Mara")};
        break;
    case Card::settings:
        rig.state.showSettings = true;
        break;
    case Card::help:
    case Card::helpBack:
    case Card::helpBackClicked:
        state.showHelp = true;
        break;
    }
    SheetHost* host = layout.sheetHost();
    QTRY_COMPARE(host->count(), 1);
    // The card settles (a report's field takes the keys a turn later).
    QCoreApplication::processEvents();
    const QPointer<Sheet> sheet = host->topSheet();
    std::optional<HeldBackKeys> held;
    if (heldBack)
        held.emplace();
    HeldBackKeys* keys = held ? &*held : nullptr;
    const bool backToSearch = card == Card::helpBack || card == Card::helpBackClicked;
    if (backToSearch)
        QVERIFY(openArticleFromSearch(layout, *sheet, card == Card::helpBackClicked, keys));
    auto* control = sheet->findChild<QAbstractButton*>(button);
    QVERIFY2(control && control->isVisible(), qPrintable(button));
    if (card != Card::helpBackClicked)
        control->setFocus(Qt::TabFocusReason);
    if (card == Card::helpBackClicked)
        QTest::mouseClick(control, Qt::LeftButton);
    else if (press)
        pressThrough(layout.windowHandle(), Qt::Key_Space, keys);
    if (backToSearch) {
        // The search page is back on show with its words, the back button gone: the keys
        // are somewhere in the card, not necessarily in the field.
        auto* search = sheet->findChild<QLineEdit*>(QStringLiteral("help_search"));
        QTRY_VERIFY(search->isVisible());
        QCOMPARE(search->text(), QStringLiteral("bank"));
        QVERIFY(!control->isVisible());
        QCoreApplication::processEvents();
        // The keys are back on the search page where the player left it, not on the
        // card's height toggle.
        auto* help = qobject_cast<HelpSheet*>(sheet->content());
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        QVERIFY2(help->homeView()->isAncestorOf(focus), qPrintable(focus->objectName()));
    } else {
        QCOMPARE(QApplication::focusWidget(), control);
    }
    const qsizetype sentBefore = rig.transport.sent.size();

    typeThrough(layout.windowHandle(), QString::fromLatin1(kLine), keys);
    pressThrough(layout.windowHandle(), Qt::Key_Return, keys);

    const QStringList sent = rig.transport.sent.mid(sentBefore);
    // The group chat's card closes once it has sent its line.
    const bool closesOnSend = card == Card::groupChat;
    QCOMPARE(host->count(), closesOnSend ? 0 : 1);
    if (!closesOnSend) {
        QWidget* own = sheet->findChild<QWidget*>(field);
        QVERIFY(own);
        QCOMPARE(QApplication::focusWidget(), own);
    }
    QVERIFY2(!sent.contains(QString::fromLatin1(kLine)), qPrintable(sent.join(u'|')));
    QCOMPARE(command->text(), QString());
    switch (outcome) {
    case Outcome::inField: {
        const auto* line = sheet->findChild<QLineEdit*>(field);
        const auto* text = sheet->findChild<QPlainTextEdit*>(field);
        const QString kept = line ? line->text() : text ? text->toPlainText() : QString();
        QVERIFY2(kept.contains(QString::fromLatin1(kLine)), qPrintable(kept));
        if (backToSearch)
            QCOMPARE(kept, QStringLiteral("bank") + QString::fromLatin1(kLine));
        QVERIFY(sent.isEmpty());
        break;
    }
    case Outcome::sentByCard:
        QCOMPARE(sent.size(), 1);
        QVERIFY2(sent.constFirst().endsWith(QString::fromLatin1(kLine)) && sent.constFirst() != QString::fromLatin1(kLine),
                 qPrintable(sent.constFirst()));
        break;
    case Outcome::asked: {
        auto* conversation = qobject_cast<NPCChatSheet*>(sheet->content());
        QVERIFY(conversation);
        QVERIFY(!conversation->conversation()->lines().isEmpty());
        QCOMPARE(conversation->conversation()->lines().constFirst().text, QString::fromLatin1(kLine));
        QVERIFY(sent.isEmpty());
        break;
    }
    }
    if (sheet)
        QVERIFY_ACCESSIBLE(sheet.data());
    // The card lays out what the line changed before its picture.
    QCoreApplication::processEvents();
    if (!heldBack)
        QVERIFY(!screentest::writeScreenshot(&layout, QStringLiteral("sheet_field_keys"),
                                             QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_'))
                     .isEmpty());
}

void TestSheetFieldKeys::lettersOnAHelpArticleGoToItsSearch_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("click");
    QTest::addColumn<bool>("heldBack");
    // Where the keys are on the article: where opening it left them (no name), or on a
    // control the player moved to; the article opened from its result by the keys or by
    // a click.
    const struct {
        const char* name;
        const char* control;
        bool click;
    } rows[] = {
        {"as opened by Return", "", false},
        {"as opened by a click", "", true},
        {"on the back button", "help_back", false},
        {"on Done", "help_done", true},
        {"on the height toggle", "help_detent", false},
        {"on a related article", "help_related_shops", true},
    };
    for (const auto& row : rows) {
        for (const bool held : {false, true}) {
            QTest::addRow("%s%s", row.name, held ? ", held by a screen reader" : "")
                << QString::fromLatin1(row.control) << row.click << held;
        }
    }
}

// Letters typed on a help article are a search: the sheet goes back to its search page
// with them, and neither they nor the Return after them reach the command field behind
// the sheet or the game.
void TestSheetFieldKeys::lettersOnAHelpArticleGoToItsSearch()
{
    QFETCH(QString, control);
    QFETCH(bool, click);
    QFETCH(bool, heldBack);
    GameLayoutRig rig;
    GameLayout& layout = rig.make(QSize(1100, 760));
    QVERIFY(windowtest::showActive(&layout, QSize(1100, 760)));
    auto* command = layout.findChild<QLineEdit*>(QStringLiteral("game_command_compact"));
    QVERIFY(command);
    command->setFocus();
    qobject_cast<RoomView*>(layout.roomView())->state().showHelp = true;
    SheetHost* host = layout.sheetHost();
    QTRY_COMPARE(host->count(), 1);
    QCoreApplication::processEvents();
    const QPointer<Sheet> sheet = host->topSheet();
    auto* help = qobject_cast<HelpSheet*>(sheet->content());
    QVERIFY(help);
    std::optional<HeldBackKeys> held;
    if (heldBack)
        held.emplace();
    HeldBackKeys* keys = held ? &*held : nullptr;
    QVERIFY(openArticleFromSearch(layout, *sheet, click, keys));
    if (!control.isEmpty()) {
        auto* target = sheet->findChild<QWidget*>(control);
        QVERIFY2(target && target->isVisible(), qPrintable(control));
        target->setFocus(Qt::TabFocusReason);
    }
    QCoreApplication::processEvents();
    QWidget* before = QApplication::focusWidget();
    QVERIFY(before && sheet->isAncestorOf(before));
    const qsizetype sentBefore = rig.transport.sent.size();

    typeThrough(layout.windowHandle(), QStringLiteral("k"), keys);

    QCOMPARE(command->text(), QString());
    auto* search = sheet->findChild<QLineEdit*>(QStringLiteral("help_search"));
    QVERIFY(search);
    QCOMPARE(help->path(), QStringList());
    QTRY_VERIFY(search->isVisible());
    QCOMPARE(QApplication::focusWidget(), search);
    QCOMPARE(search->text(), QStringLiteral("bankk"));
    // The player goes on typing and presses Return: all of it stays in help's search.
    typeThrough(layout.windowHandle(), QStringLiteral("m"), keys);
    pressThrough(layout.windowHandle(), Qt::Key_Return, keys);
    QCOMPARE(search->text(), QStringLiteral("bankkm"));
    QCOMPARE(QApplication::focusWidget(), search);
    QCOMPARE(command->text(), QString());
    QCOMPARE(host->count(), 1);
    QCOMPARE(rig.transport.sent.mid(sentBefore), QStringList());
    QVERIFY_ACCESSIBLE(sheet.data());
    QCoreApplication::processEvents();
    // The picture shows the search field with the letters, inside the window.
    QVERIFY(layout.rect().contains(QRect(search->mapTo(&layout, QPoint(0, 0)), search->size())));
    if (!heldBack)
        QVERIFY(!screentest::writeScreenshot(&layout, QStringLiteral("sheet_field_keys"),
                                             QStringLiteral("help_article_letters_")
                                                 + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_'))
                     .isEmpty());
}

void TestSheetFieldKeys::anArticleIsHeardAsItOpens_data()
{
    QTest::addColumn<Opening>("opening");
    QTest::addColumn<bool>("heldBack");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("words");
    const QString banks = QStringLiteral("Banks and Coins");
    const QString banksWords = QStringLiteral("Money comes in copper, silver and gold pieces.");
    for (const bool click : {false, true}) {
        for (const bool held : {false, true})
            QTest::addRow("%s%s", click ? "clicked" : "by Return", held ? ", held by a screen reader" : "")
                << (click ? Opening::clickOnResult : Opening::returnOnResult) << held << banks << banksWords;
    }
    for (const bool click : {false, true})
        QTest::addRow("see also, %s", click ? "clicked" : "by Return")
            << (click ? Opening::clickOnSeeAlso : Opening::returnOnSeeAlso) << false << QStringLiteral("Shops")
            << QStringLiteral("A merchant's stall shows a Shop chip.");
    QTest::addRow("back to the article, by Return") << Opening::returnOnBack << false << banks << banksWords;
}

// An article opened from help's search, by Return or by a click, from another's See Also,
// or shown again by Back, is heard once with its title and its first words: the focus on
// its page says the title where it lands on the article's body (named by it), and the
// announcement says the words, with the title only where the focus did not say it.
void TestSheetFieldKeys::anArticleIsHeardAsItOpens()
{
    QFETCH(Opening, opening);
    QFETCH(bool, heldBack);
    QFETCH(QString, title);
    QFETCH(QString, words);
    GameLayoutRig rig;
    GameLayout& layout = rig.make(QSize(1100, 760));
    QVERIFY(windowtest::showActive(&layout, QSize(1100, 760)));
    Announcer* announcer = announce::in(&layout);
    QVERIFY(announcer);
    qobject_cast<RoomView*>(layout.roomView())->state().showHelp = true;
    SheetHost* host = layout.sheetHost();
    QTRY_COMPARE(host->count(), 1);
    QCoreApplication::processEvents();
    const QPointer<Sheet> sheet = host->topSheet();
    auto* help = qobject_cast<HelpSheet*>(sheet->content());
    QVERIFY(help);
    std::optional<HeldBackKeys> held;
    if (heldBack)
        held.emplace();
    HeldBackKeys* keys = held ? &*held : nullptr;
    QWindow* window = layout.windowHandle();

    // The way to the press that opens the article: the search's result, or Banks and
    // Coins with the keys on its See Also link to Shops (then opened, for Back).
    const bool onResult = opening == Opening::returnOnResult || opening == Opening::clickOnResult;
    QAbstractButton* row = nullptr;
    QAbstractButton* shops = nullptr;
    if (onResult) {
        row = searchForBanks(layout, *sheet, keys);
        QVERIFY(row);
        if (opening == Opening::returnOnResult)
            row->setFocus(Qt::TabFocusReason);
    } else {
        QVERIFY(openArticleFromSearch(layout, *sheet, false, keys));
        shops = sheet->findChild<QAbstractButton*>(QStringLiteral("help_related_shops"));
        QVERIFY(shops);
        if (opening != Opening::clickOnSeeAlso)
            shops->setFocus(Qt::TabFocusReason);
        if (opening == Opening::returnOnBack) {
            pressThrough(window, Qt::Key_Return, keys);
            QTRY_COMPARE(help->path(), (QStringList {QStringLiteral("banks"), QStringLiteral("shops")}));
            auto* back = sheet->findChild<QAbstractButton*>(QStringLiteral("help_back"));
            QVERIFY(back && back->isVisible());
            back->setFocus(Qt::TabFocusReason);
        }
    }
    QTest::qWait(Announcer::kMostHeld.count());
    const qsizetype before = announcer->utterances().size();
    // What the focus says as it moves: the name of each control it lands on.
    QStringList focusSaid;
    const QMetaObject::Connection watch =
        connect(qApp, &QApplication::focusChanged, this, [&focusSaid](QWidget*, QWidget* now) {
            if (now)
                focusSaid << now->accessibleName();
        });
    const auto unwatch = qScopeGuard([&watch] { disconnect(watch); });

    switch (opening) {
    case Opening::returnOnResult:
    case Opening::clickOnResult:
        QVERIFY(openResult(layout, *sheet, row, opening == Opening::clickOnResult, keys));
        break;
    case Opening::returnOnSeeAlso:
    case Opening::clickOnSeeAlso:
        if (opening == Opening::clickOnSeeAlso)
            QTest::mouseClick(shops, Qt::LeftButton);
        else
            pressThrough(window, Qt::Key_Return, keys);
        QTRY_COMPARE(help->path(), (QStringList {QStringLiteral("banks"), QStringLiteral("shops")}));
        break;
    case Opening::returnOnBack:
        pressThrough(window, Qt::Key_Return, keys);
        QTRY_COMPARE(help->path(), QStringList {QStringLiteral("banks")});
        break;
    }

    const auto heard = [&] {
        return (focusSaid + announcer->utterances().mid(before)).join(QStringLiteral(" // "));
    };
    QTRY_COMPARE(heard().count(words), 1);
    QTest::qWait(Announcer::kMostHeld.count());
    QVERIFY2(heard().count(words) == 1, qPrintable(heard()));
    QVERIFY2(heard().count(title) == 1, qPrintable(heard()));
    // The keys go to the page once, by no other control of the card on the way.
    QVERIFY2(focusSaid.size() <= 1, qPrintable(focusSaid.join(QStringLiteral(" // "))));
    QCOMPARE(sheet->title(), title);
    QVERIFY(QApplication::focusWidget() && sheet->isAncestorOf(QApplication::focusWidget()));
}

QTEST_MAIN(TestSheetFieldKeys)
#include "TestSheetFieldKeys.moc"
