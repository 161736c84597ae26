#include "SheetFixture.h"

#include "core/FakeClock.h"
#include "support/HeldBackKeys.h"
#include "support/ShownWindow.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/RoundIconButton.h"
#include "ui/kit/SheetHost.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <optional>

using sheetfixture::titled;

namespace {

// How the player came to the moment a sheet opens on its own (the server's answer).
enum class Before { TypedInTheField, TypedThroughAScreenReader, FieldFocusedByCode, ClickedAButton, SpaceOnAButton };

} // namespace
Q_DECLARE_METATYPE(Before)

// Focus and keys of sheets in a real, active window (run on a private X server).
class TestSheetFocus final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { MotionPreference::instance().setChoice(true); }

    void init()
    {
        m_window = new QWidget;
        auto* column = new QVBoxLayout(m_window);
        m_below = new QLineEdit(m_window);
        m_below->setObjectName(QStringLiteral("below"));
        column->addWidget(m_below);
        column->addStretch(1);
        m_button = new QPushButton(QStringLiteral("Chip"), m_window);
        m_button->setObjectName(QStringLiteral("chip"));
        // Like the game's chips: a click leaves the keyboard where it was.
        m_button->setFocusPolicy(Qt::TabFocus);
        column->addWidget(m_button);
        m_host = new SheetHost(m_window, m_scheduler);
        QVERIFY(windowtest::showActive(m_window, QSize(800, 600)));
        m_below->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), m_below);
    }

    void cleanup()
    {
        m_heldBack.reset();
        delete m_window;
    }

    void focusMovesInAndComesBack()
    {
        m_host->present(sheetfixture::makeContent(QStringLiteral("one"), 2), titled(QStringLiteral("one")));
        QCOMPARE(QApplication::focusWidget(), field(QStringLiteral("one_field_1")));
        m_host->topSheet()->dismiss();
        QCOMPARE(QApplication::focusWidget(), m_below);
    }

    // Tab and Shift+Tab cycle through the card's own controls and never leave it.
    void tabCyclesInsideTheTopCard()
    {
        m_host->present(sheetfixture::makeContent(QStringLiteral("one"), 2), titled(QStringLiteral("one")));
        QWidget* close = m_window->findChild<RoundIconButton*>(QStringLiteral("one_close"));
        QList<QWidget*> seen;
        for (int press = 0; press < 6; ++press) {
            QTest::keyClick(m_window->windowHandle(), Qt::Key_Tab);
            seen << QApplication::focusWidget();
        }
        for (QWidget* widget : seen)
            QVERIFY2(Sheet::containing(widget) == m_host->topSheet(), "Tab left the sheet");
        QVERIFY(seen.contains(close));
        QVERIFY(seen.contains(field(QStringLiteral("one_field_2"))));
        QVERIFY(!seen.contains(m_below));
        QTest::keyClick(m_window->windowHandle(), Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(Sheet::containing(QApplication::focusWidget()) == m_host->topSheet());
    }

    void focusPulledBackFromBelow()
    {
        m_host->present(sheetfixture::makeContent(QStringLiteral("one"), 2), titled(QStringLiteral("one")));
        field(QStringLiteral("one_field_2"))->setFocus();
        m_below->setFocus();
        QCOMPARE(QApplication::focusWidget(), field(QStringLiteral("one_field_2")));
    }

    // Real key presses routed by the window: Escape closes the top sheet only, and the
    // focus returns to the sheet below, then to where it was before.
    void escapeThroughTheWindow()
    {
        m_host->present(sheetfixture::makeContent(QStringLiteral("one"), 1), titled(QStringLiteral("one")));
        m_host->present(sheetfixture::makeContent(QStringLiteral("two"), 1), titled(QStringLiteral("two")));
        QCOMPARE(QApplication::focusWidget(), field(QStringLiteral("two_field_1")));
        QTest::keyClick(m_window->windowHandle(), Qt::Key_Escape);
        QCOMPARE(m_host->count(), 1);
        QCOMPARE(QApplication::focusWidget(), field(QStringLiteral("one_field_1")));
        QTest::keyClick(m_window->windowHandle(), Qt::Key_Escape);
        QCOMPARE(m_host->count(), 0);
        QCOMPARE(QApplication::focusWidget(), m_below);
        // With no sheet open, Escape is the window's again.
        QTest::keyClick(m_window->windowHandle(), Qt::Key_Escape);
        QCOMPARE(m_host->count(), 0);
    }

    void contentWithoutFieldsStillTakesKeys()
    {
        SheetOptions bare = titled(QStringLiteral("bare"));
        bare.showsCloseButton = false;
        Sheet* sheet = m_host->present(sheetfixture::makeContent(QStringLiteral("bare"), 0), bare);
        QCOMPARE(QApplication::focusWidget(), sheet);
        QTest::keyClick(m_window->windowHandle(), Qt::Key_Escape);
        QCOMPARE(m_host->count(), 0);
    }

    // The focused control inside the card goes away (a list rebuilt under it): the card
    // takes the focus back and Escape still closes it, without a Tab first.
    void escapeAfterTheFocusedControlWentAway()
    {
        m_host->present(sheetfixture::makeContent(QStringLiteral("one"), 2), titled(QStringLiteral("one")));
        QLineEdit* first = field(QStringLiteral("one_field_1"));
        QCOMPARE(QApplication::focusWidget(), first);
        delete first;
        QTRY_VERIFY(QApplication::focusWidget() != nullptr);
        QCOMPARE(Sheet::containing(QApplication::focusWidget()), m_host->topSheet());
        QTest::keyClick(m_window->windowHandle(), Qt::Key_Escape);
        QCOMPARE(m_host->count(), 0);
    }

    // Even with the focus nowhere in the window, Escape reaches the top sheet.
    void escapeWithNoFocusAtAll()
    {
        m_host->present(sheetfixture::makeContent(QStringLiteral("one"), 1), titled(QStringLiteral("one")));
        QApplication::focusWidget()->clearFocus();
        QCOMPARE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(m_window->windowHandle(), Qt::Key_Escape);
        QCOMPARE(m_host->count(), 0);
    }

    // A sheet opened while nothing had the focus gives it to the fallback (the command
    // field) when it closes; one opened from a control gives it back to that control.
    void closingFallsBackWhenTheFocusWasNowhere()
    {
        auto* fallback = new QLineEdit(m_window);
        fallback->setObjectName(QStringLiteral("fallback"));
        m_window->layout()->addWidget(fallback);
        fallback->show();
        m_host->setFallbackFocus(fallback);
        m_below->clearFocus();
        QCOMPARE(QApplication::focusWidget(), nullptr);
        m_host->present(sheetfixture::makeContent(QStringLiteral("one"), 1), titled(QStringLiteral("one")));
        QTest::keyClick(m_window->windowHandle(), Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), fallback);

        m_below->setFocus();
        m_host->present(sheetfixture::makeContent(QStringLiteral("two"), 1), titled(QStringLiteral("two")));
        m_host->topSheet()->dismiss();
        QCOMPARE(QApplication::focusWidget(), m_below);
    }

    // A sheet that opens while the player types into the field below leaves the keys
    // there; one that opens after a click, Space on a control, or with no typing at all
    // takes them.
    void typingKeepsTheKeys_data()
    {
        QTest::addColumn<Before>("before");
        QTest::addColumn<bool>("keysStayBelow");
        QTest::addRow("typed in the field") << Before::TypedInTheField << true;
        QTest::addRow("typed through a screen reader") << Before::TypedThroughAScreenReader << true;
        QTest::addRow("field focused by code") << Before::FieldFocusedByCode << false;
        QTest::addRow("clicked a button") << Before::ClickedAButton << false;
        QTest::addRow("space on a button") << Before::SpaceOnAButton << false;
    }

    void typingKeepsTheKeys()
    {
        QFETCH(Before, before);
        QFETCH(bool, keysStayBelow);
        switch (before) {
        case Before::TypedInTheField:
            type(QStringLiteral("quests"));
            QTest::keyClick(m_window->windowHandle(), Qt::Key_Return);
            break;
        case Before::TypedThroughAScreenReader:
            // The keys come late and not spontaneous, as Qt's bridge hands them on; the
            // first key of the next command is still held when the sheet opens.
            m_heldBack.emplace();
            type(QStringLiteral("quests"));
            press(Qt::Key_Return);
            QTest::keyClick(m_window->windowHandle(), 's');
            QCOMPARE(m_heldBack->held(), 2);
            QCOMPARE(m_below->text(), "quests");
            break;
        case Before::FieldFocusedByCode:
            m_below->setFocus();
            break;
        case Before::ClickedAButton:
            type(QStringLiteral("q"));
            QTest::mouseClick(m_button, Qt::LeftButton);
            QCOMPARE(QApplication::focusWidget(), m_below);
            break;
        case Before::SpaceOnAButton:
            m_button->setFocus(Qt::TabFocusReason);
            QTest::keyClick(m_window->windowHandle(), Qt::Key_Space);
            break;
        }
        QWidget* focusBefore = QApplication::focusWidget();
        QSignalSpy announced(m_host, &SheetHost::sheetAnnounced);
        int pressed = 0;
        Sheet* sheet = m_host->present(contentWithButton(&pressed), titled(QStringLiteral("quests")));
        QApplication::processEvents();
        if (m_heldBack) {
            m_heldBack->handOn();
            QCOMPARE(m_below->text(), "questss");
        }
        if (!keysStayBelow) {
            QCOMPARE(Sheet::containing(QApplication::focusWidget()), sheet);
            QCOMPARE(announced.count(), 0);
            sheet->dismiss();
            QCOMPARE(QApplication::focusWidget(), focusBefore);
            return;
        }
        QCOMPARE(QApplication::focusWidget(), m_below);
        QCOMPARE(announced.count(), 1);
        QCOMPARE(announced.at(0).at(0).toString(), "quests");
        m_below->clear();
        // What follows goes on into the field; Return and Space press nothing in the card.
        type(QStringLiteral("say typed while quests opened"));
        press(Qt::Key_Return);
        QCOMPARE(m_below->text(), "say typed while quests opened");
        QCOMPARE(pressed, 0);
        QCOMPARE(m_host->count(), 1);
        QCOMPARE(QApplication::focusWidget(), m_below);
        // Tab goes into the card, which is then an ordinary sheet.
        press(Qt::Key_Tab);
        QCOMPARE(Sheet::containing(QApplication::focusWidget()), sheet);
        press(Qt::Key_Escape);
        QCOMPARE(m_host->count(), 0);
        QCOMPARE(QApplication::focusWidget(), m_below);
    }

    // A card that took the keys (it opened after a click) has no use for letters: the
    // player typing on goes on in the field below, the card stays open and nothing of it
    // is pressed. Keys a screen reader still held when the card opened go there too. A
    // space or Return as the first key is the card's own.
    void lettersForTheCardGoBelow_data()
    {
        QTest::addColumn<bool>("heldBack");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("below");
        QTest::addColumn<int>("pressed");
        QTest::addRow("typed") << false << "say hi" << "say hi" << 0;
        QTest::addRow("held by a screen reader") << true << "say hi" << "say hi" << 0;
        QTest::addRow("space first") << false << " hi" << "hi" << 1;
    }

    void lettersForTheCardGoBelow()
    {
        QFETCH(bool, heldBack);
        QFETCH(QString, typed);
        QFETCH(QString, below);
        QFETCH(int, pressed);
        m_host->setFallbackFocus(m_below);
        // A chip of the game that a click focuses.
        m_button->setFocusPolicy(Qt::StrongFocus);
        QTest::mouseClick(m_button, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), m_button);
        if (heldBack) {
            m_heldBack.emplace();
            QTest::keyClick(m_window->windowHandle(), typed.at(0).toLatin1());
            typed.remove(0, 1);
        }
        int presses = 0;
        Sheet* sheet = presentSatchel(&presses);
        QCOMPARE(QApplication::focusWidget(), m_window->findChild<QWidget*>(QStringLiteral("quests_done")));
        QSignalSpy announced(m_host, &SheetHost::sheetAnnounced);
        type(typed);
        QCOMPARE(presses, pressed);
        QCOMPARE(m_below->text(), below);
        // The focus leaving the card cuts a screen reader short: the card is told again,
        // once, as one that opened while the player typed, when the keys rest.
        QCOMPARE(announced.count(), 0);
        m_scheduler.advance(SheetHost::kRetellAfterRest);
        QCOMPARE(announced.count(), 1);
        QCOMPARE(announced.at(0).at(0).toString(), "examine. A worn satchel.");
        if (pressed > 0)
            return;
        QCOMPARE(QApplication::focusWidget(), m_below);
        QCOMPARE(m_host->topSheet(), sheet);
        press(Qt::Key_Return);
        QCOMPARE(presses, 0);
        // The keys stay below as for a sheet that opened while the player typed, also
        // once it closes.
        press(Qt::Key_Escape);
        QCOMPARE(m_host->count(), 0);
        QCOMPARE(QApplication::focusWidget(), m_below);
    }

    // The keys left a card by typing: it is told again once, when they rest, never while
    // the player types on (each key would cut it short), and not when the card was told
    // by then: a look sent and answered on the card tells it, once in all.
    void aCardLeftByTypingIsToldOnce_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<bool>("answeredOnTheCard");
        QTest::addColumn<int>("told");
        QTest::addRow("the keys rest") << "say" << false << false << 1;
        QTest::addRow("a look sent, answered on the card") << "look in chest" << true << true << 1;
        QTest::addRow("a line sent, answered elsewhere") << "say hi" << true << false << 1;
        QTest::addRow("answered on the card before the keys rest") << "look" << false << true << 1;
    }
    void aCardLeftByTypingIsToldOnce()
    {
        QFETCH(QString, typed);
        QFETCH(bool, sent);
        QFETCH(bool, answeredOnTheCard);
        QFETCH(int, told);
        // A slow typist: a key each 0.4 s, slower than a screen reader's quiet before news.
        constexpr std::chrono::milliseconds kKeyGap {400};
        m_host->setFallbackFocus(m_below);
        m_button->setFocusPolicy(Qt::StrongFocus);
        QTest::mouseClick(m_button, Qt::LeftButton);
        int presses = 0;
        Sheet* sheet = presentSatchel(&presses);
        QCOMPARE(QApplication::focusWidget(), m_window->findChild<QWidget*>(QStringLiteral("quests_done")));
        QSignalSpy announced(m_host, &SheetHost::sheetAnnounced);
        for (const QChar c : typed) {
            type(QString(c));
            m_scheduler.advance(kKeyGap);
        }
        QCOMPARE(m_below->text(), typed);
        QCOMPARE(announced.count(), 0);
        if (sent) {
            press(Qt::Key_Return);
            // The answer comes a moment after the line went.
            m_scheduler.advance(kKeyGap);
        }
        QCOMPARE(announced.count(), 0);
        if (answeredOnTheCard)
            sheet->saySpoken();
        m_scheduler.advance(SheetHost::kRetellAfterRest * 3);
        QCOMPARE(announced.count(), told);
        for (const QList<QVariant>& words : std::as_const(announced))
            QCOMPARE(words.at(0).toString(), "examine. A worn satchel.");
        QCOMPARE(presses, 0);
    }

    // A card with a field of its own keeps what is typed on one of its buttons: the letters
    // go into its field (the one used last, else its first) and Return is the field's,
    // never the field's below, with or without a screen reader holding the keys.
    void lettersForACardWithAFieldStayInIt_data()
    {
        QTest::addColumn<bool>("heldBack");
        QTest::addColumn<QString>("usedBefore");
        QTest::addColumn<QString>("takes");
        QTest::addRow("first field") << false << QString() << "form_field_1";
        QTest::addRow("first field, held by a screen reader") << true << QString() << "form_field_1";
        QTest::addRow("field used last") << false << "form_field_2" << "form_field_2";
        QTest::addRow("field used last, held by a screen reader") << true << "form_field_2" << "form_field_2";
    }

    void lettersForACardWithAFieldStayInIt()
    {
        QFETCH(bool, heldBack);
        QFETCH(QString, usedBefore);
        QFETCH(QString, takes);
        m_host->setFallbackFocus(m_below);
        QWidget* content = sheetfixture::makeContent(QStringLiteral("form"), 2);
        auto* done = new QPushButton(QStringLiteral("Done"), content);
        done->setObjectName(QStringLiteral("form_done"));
        content->layout()->addWidget(done);
        int presses = 0;
        connect(done, &QPushButton::clicked, content, [&presses] { ++presses; });
        QStringList submitted;
        for (QLineEdit* own : content->findChildren<QLineEdit*>())
            connect(own, &QLineEdit::returnPressed, content, [&submitted, own] { submitted << own->text(); });
        Sheet* sheet = m_host->present(content, titled(QStringLiteral("form")));
        if (!usedBefore.isEmpty())
            field(usedBefore)->setFocus(Qt::TabFocusReason);
        done->setFocus(Qt::TabFocusReason);
        if (heldBack)
            m_heldBack.emplace();
        type(QStringLiteral("hi there"));
        press(Qt::Key_Return);
        QCOMPARE(field(takes)->text(), "hi there");
        QCOMPARE(submitted, QStringList {"hi there"});
        QCOMPARE(QApplication::focusWidget(), field(takes));
        QCOMPARE(m_below->text(), QString());
        QCOMPARE(presses, 0);
        QCOMPARE(m_host->topSheet(), sheet);
        QCOMPARE(m_host->typingField(), nullptr);
        // Escape is the card's still.
        press(Qt::Key_Escape);
        QCOMPARE(m_host->count(), 0);
        QCOMPARE(QApplication::focusWidget(), m_below);
    }

    // Escape in the field closes the top sheet only and leaves the keys in the field; the
    // sheet the server closes itself leaves them there too.
    void escapeFromTheFieldClosesTheTopSheet()
    {
        type(QStringLiteral("examine innkeeper"));
        QTest::keyClick(m_window->windowHandle(), Qt::Key_Return);
        Sheet* first = m_host->present(sheetfixture::makeContent(QStringLiteral("one"), 1), titled(QStringLiteral("one")));
        type(QStringLiteral("x"));
        const QPointer<Sheet> second =
            m_host->present(sheetfixture::makeContent(QStringLiteral("two"), 1), titled(QStringLiteral("two")));
        QCOMPARE(QApplication::focusWidget(), m_below);
        QTest::keyClick(m_window->windowHandle(), Qt::Key_Escape);
        QCOMPARE(m_host->topSheet(), first);
        QVERIFY(!second || second->isClosed());
        QCOMPARE(QApplication::focusWidget(), m_below);
        type(QStringLiteral("y"));
        first->dismiss();
        QCOMPARE(QApplication::focusWidget(), m_below);
        QCOMPARE(m_below->text(), "examine innkeeperxy");
        // With no sheet open, Escape is the window's again: nothing left to close.
        QTest::keyClick(m_window->windowHandle(), Qt::Key_Escape);
        QCOMPARE(m_host->count(), 0);
    }

    // Closing a card gives the focus straight back to its opener: no control of the
    // window has it for a moment on the way.
    void closingSendsNoStrayFocus()
    {
        m_button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(m_window->windowHandle(), Qt::Key_Space);
        m_host->present(sheetfixture::makeContent(QStringLiteral("one"), 2), titled(QStringLiteral("one")));
        QCOMPARE(QApplication::focusWidget(), field(QStringLiteral("one_field_1")));
        QList<QWidget*> focused;
        QObject listening;
        connect(qApp, &QApplication::focusChanged, &listening, [&focused](QWidget*, QWidget* now) { focused << now; });
        QTest::keyClick(m_window->windowHandle(), Qt::Key_Escape);
        QCOMPARE(focused, QList<QWidget*> {m_button});
    }

    // A sheet about to close by itself gives the keys up at once, to where its close
    // would take them: below the sheets, or to the card under it. Until it closes no key
    // reaches a control of it: each key does what it would do with the card gone (Tab
    // and Shift+Tab close it at once and move on from there), Escape closes it, a click
    // on it leaves the keys where they are, and its close moves them no more. Filled
    // again (the content says it stays), it is an open sheet whose keys are below.
    void keysHandedBackBeforeTheClose_data()
    {
        QTest::addColumn<bool>("stacked");
        QTest::addColumn<QString>("then");
        for (const bool stacked : {false, true}) {
            for (const char* then :
                 {"closes", "Escape", "Tab", "Shift+Tab", "a letter", "Space", "Return", "a click", "stays, Tab"})
                QTest::addRow("%s, %s", stacked ? "over another" : "alone", then)
                    << stacked << QString::fromLatin1(then);
        }
    }
    void keysHandedBackBeforeTheClose()
    {
        QFETCH(bool, stacked);
        QFETCH(QString, then);
        if (stacked)
            m_host->present(sheetfixture::makeContent(QStringLiteral("one"), 1), titled(QStringLiteral("one")));
        QLineEdit* back = stacked ? field(QStringLiteral("one_field_1")) : m_below;
        QCOMPARE(QApplication::focusWidget(), back);
        const std::optional<Qt::Key> key = keyOf(then);
        // Where the key took the keys, and what it left in the field.
        QPointer<QWidget> landed = back;
        QString typed;

        const QPointer<Sheet> closing =
            m_host->present(sheetfixture::makeContent(QStringLiteral("two"), 2), titled(QStringLiteral("two")));
        QCOMPARE(QApplication::focusWidget(), field(QStringLiteral("two_field_1")));
        QList<QWidget*> focused;
        QStringList intoTheGoingCard;
        QObject listening;
        connect(qApp, &QApplication::focusChanged, &listening, [&](QWidget*, QWidget* now) {
            focused << now;
            if (now && closing && (now == closing || closing->isAncestorOf(now)))
                intoTheGoingCard << now->objectName();
        });

        closing->handKeysBack();
        QCOMPARE(QApplication::focusWidget(), back);
        QCOMPARE(m_host->topSheet(), closing.data());
        QVERIFY(closing->isGoing());
        // Handed back twice, or with the keys out already: nothing moves.
        closing->handKeysBack();
        QCOMPARE(focused, QList<QWidget*> {back});

        bool closesAtOnce = false;
        if (then == QLatin1String("closes")) {
            closing->dismiss();
        } else if (then == QLatin1String("Escape")) {
            press(Qt::Key_Escape);
            closesAtOnce = true;
        } else if (then == QLatin1String("a click")) {
            // The click lands on the card, but the keys come straight back.
            QTest::mouseClick(field(QStringLiteral("two_field_2")), Qt::LeftButton);
            QCOMPARE(QApplication::focusWidget(), back);
            QVERIFY(focused.contains(field(QStringLiteral("two_field_2"))));
            focused = {back};
            intoTheGoingCard.clear();
            closing->dismiss();
        } else if (then == QLatin1String("stays, Tab")) {
            closing->staysAfterAll();
            QVERIFY(!closing->isGoing());
            press(Qt::Key_Tab);
            QCOMPARE(Sheet::containing(QApplication::focusWidget()), closing.data());
            closing->dismiss();
            QCOMPARE(QApplication::focusWidget(), back);
            return;
        } else {
            press(*key);
            closesAtOnce = then.contains(QLatin1String("Tab"));
            landed = QApplication::focusWidget();
            typed = back->text();
            QVERIFY2(intoTheGoingCard.isEmpty(), qPrintable(intoTheGoingCard.join(u',')));
            QVERIFY(landed && landed != closing && !(closing && closing->isAncestorOf(landed)));
            QCOMPARE(m_host->count(), (stacked ? 1 : 0) + (closesAtOnce ? 0 : 1));
            if (!closesAtOnce)
                closing->dismiss();
        }
        QVERIFY2(intoTheGoingCard.isEmpty(), qPrintable(intoTheGoingCard.join(u',')));
        QVERIFY(!closing || closing->isClosed());
        QCOMPARE(m_host->count(), stacked ? 1 : 0);
        QCOMPARE(QApplication::focusWidget(), landed.data());
        QCOMPARE(focused.first(), back);
        QCOMPARE(focused.size(), landed == back ? 1 : 2);
        if (key) {
            // The same key with no card going does the same.
            back->clear();
            back->setFocus(Qt::OtherFocusReason);
            press(*key);
            QCOMPARE(QApplication::focusWidget(), landed.data());
            QCOMPARE(back->text(), typed);
            back->setFocus(Qt::OtherFocusReason);
        }
        QCOMPARE(m_host->typingField(), nullptr);
        // Tab is the card's again once the card over it has gone.
        if (stacked && !closesAtOnce) {
            press(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->window(), m_window);
            QVERIFY(m_host->topSheet()->isAncestorOf(QApplication::focusWidget()));
        }
    }

    // A card that handed its keys back under another keeps none when the one over it
    // closes: they pass it by, to where its own close will take them.
    void keysPassByACardGoingBelow()
    {
        const QPointer<Sheet> going =
            m_host->present(sheetfixture::makeContent(QStringLiteral("one"), 1), titled(QStringLiteral("one")));
        m_host->present(sheetfixture::makeContent(QStringLiteral("two"), 1), titled(QStringLiteral("two")));
        QCOMPARE(QApplication::focusWidget(), field(QStringLiteral("two_field_1")));
        going->handKeysBack();
        QCOMPARE(QApplication::focusWidget(), field(QStringLiteral("two_field_1")));
        QList<QWidget*> focused;
        QObject listening;
        connect(qApp, &QApplication::focusChanged, &listening, [&focused](QWidget*, QWidget* now) { focused << now; });
        press(Qt::Key_Escape);
        QCOMPARE(m_host->count(), 1);
        QCOMPARE(focused, QList<QWidget*> {m_below});
        // Tab walks on from the field, the going card closing at once.
        press(Qt::Key_Tab);
        QCOMPARE(m_host->count(), 0);
        QCOMPARE(QApplication::focusWidget(), m_button);
        QVERIFY(!going || going->isClosed());
    }

private:
    // Typed a key at a time; keys held back by a screen reader are handed on after each.
    void type(const QString& text) { typeThrough(m_window->windowHandle(), text, heldBack()); }
    void press(Qt::Key key) { pressThrough(m_window->windowHandle(), key, heldBack()); }
    HeldBackKeys* heldBack() { return m_heldBack ? &*m_heldBack : nullptr; }

    // The key a row of keysHandedBackBeforeTheClose presses; none for a row of no key.
    static std::optional<Qt::Key> keyOf(const QString& then)
    {
        if (then == QLatin1String("Tab"))
            return Qt::Key_Tab;
        if (then == QLatin1String("Shift+Tab"))
            return Qt::Key_Backtab;
        if (then == QLatin1String("a letter"))
            return Qt::Key_K;
        if (then == QLatin1String("Space"))
            return Qt::Key_Space;
        if (then == QLatin1String("Return"))
            return Qt::Key_Return;
        return std::nullopt;
    }

    // An examine card with a Done button, said as "examine. A worn satchel.".
    Sheet* presentSatchel(int* presses)
    {
        SheetOptions options = titled(QStringLiteral("examine"));
        options.spokenText = QStringLiteral("A worn satchel.");
        return m_host->present(contentWithButton(presses), options);
    }

    static QWidget* contentWithButton(int* pressed)
    {
        QWidget* content = sheetfixture::makeContent(QStringLiteral("quests"), 0);
        auto* done = new QPushButton(QStringLiteral("Done"), content);
        done->setObjectName(QStringLiteral("quests_done"));
        done->setDefault(true);
        QObject::connect(done, &QPushButton::clicked, content, [pressed] { ++*pressed; });
        content->layout()->addWidget(done);
        return content;
    }

    QLineEdit* field(const QString& name) const { return m_window->findChild<QLineEdit*>(name); }

    FakeScheduler m_scheduler;
    QWidget* m_window = nullptr;
    QLineEdit* m_below = nullptr;
    QPushButton* m_button = nullptr;
    SheetHost* m_host = nullptr;
    std::optional<HeldBackKeys> m_heldBack;
};

QTEST_MAIN(TestSheetFocus)
#include "TestSheetFocus.moc"
