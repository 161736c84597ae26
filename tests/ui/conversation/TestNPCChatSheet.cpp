#include "core/FakeClock.h"
#include "support/FakeHttpService.h"
#include "support/HeldBackKeys.h"
#include "support/ScreenTest.h"
#include "support/ShownWindow.h"
#include "support/SkipOrFail.h"
#include "ui/conversation/NPCChatBubble.h"
#include "ui/conversation/NPCChatSheet.h"
#include "ui/kit/Announcer.h"
#include "ui/kit/ElidedLabel.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/SheetHost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

// The conversation sheet: its states drawn (opened, waiting, answered, no reply, a hint),
// what the field and chips send, a hint tap closing the sheet, and closing mid-request.
class TestNPCChatSheet final : public QObject {
    Q_OBJECT

private:
    FakeScheduler m_scheduler;
    std::unique_ptr<FakeHttpService> m_http;

    NPCChatConversation::ClientFactory factory()
    {
        return [this](QObject* parent) {
            return new GeneratedContentClient(std::optional(m_http->baseUrl()), m_scheduler, parent);
        };
    }

    static NPCChatTarget keeper()
    {
        NPCChatTarget target;
        target.keyword = QStringLiteral("keeper");
        target.name = QStringLiteral("old keeper");
        target.roles = {QStringLiteral("shopkeeper")};
        target.npcQuest = QuestOffer {true, QStringLiteral("quest"), QStringLiteral("Lost lamp"), std::nullopt};
        return target;
    }

    static QByteArray reply(const QString& text, const QString& hintKind = {})
    {
        QJsonObject body {{QStringLiteral("reply"), text}, {QStringLiteral("npcName"), QStringLiteral("k")},
            {QStringLiteral("cached"), false}, {QStringLiteral("model"), QStringLiteral("m")}};
        if (!hintKind.isEmpty())
            body.insert(QStringLiteral("hint"),
                QJsonObject {{QStringLiteral("kind"), hintKind}, {QStringLiteral("target"), QStringLiteral("north")},
                    {QStringLiteral("label"), QStringLiteral("Walk north to the lighthouse")}});
        return QJsonDocument(body).toJson();
    }

    static QStringList bubbleTexts(const QWidget* sheet)
    {
        QStringList texts;
        for (const NPCChatBubble* bubble : sheet->findChildren<NPCChatBubble*>()) {
            if (bubble->isVisibleTo(sheet))
                texts.append(bubble->text());
        }
        return texts;
    }

    // The player's lines as the conversation shows them, oldest first.
    static QStringList playerLines(const QWidget* sheet)
    {
        QStringList texts;
        for (const NPCChatBubble* bubble : sheet->findChildren<NPCChatBubble*>()) {
            if (bubble->isPlayer() && bubble->isVisibleTo(sheet))
                texts.append(bubble->text());
        }
        return texts;
    }

    static constexpr int kShotWidth = 520;
    static constexpr int kShotHeight = 560;

    // The question of each conversation request made so far, in order.
    QStringList asked() const
    {
        QStringList questions;
        for (const FakeHttpService::Request& request : m_http->requests())
            questions << QJsonDocument::fromJson(request.body).object().value(QStringLiteral("playerMessage")).toString();
        return questions;
    }

private Q_SLOTS:
    void initTestCase() { screentest::useStableFonts(); }

    void init()
    {
        m_http = std::make_unique<FakeHttpService>();
        QVERIFY(m_http->listen());
    }

    void conversationStates()
    {
        NPCChatSheet sheet(keeper(), factory(), {});
        sheet.resize(kShotWidth, kShotHeight);
        auto* input = sheet.findChild<QLineEdit*>(QStringLiteral("npc_chat_input"));
        auto* send = sheet.findChild<QAbstractButton*>(QStringLiteral("npc_chat_send"));
        QVERIFY(input && send);
        QCOMPARE(input->placeholderText(), QStringLiteral("Say something to old keeper…"));
        QVERIFY(sheet.findChild<QAbstractButton*>(QStringLiteral("npc_chat_chip_work")));
        QVERIFY(!sheet.findChild<QAbstractButton*>(QStringLiteral("npc_chat_chip_advice")));
        QVERIFY_ACCESSIBLE(&sheet);
        screentest::writeScreenshot(&sheet, QStringLiteral("conversation"), QStringLiteral("opened"));

        input->setText(QStringLiteral("   "));
        QVERIFY(!send->isEnabled());
        sheet.submitInput();
        QCOMPARE(input->text(), QStringLiteral("   "));

        m_http->enqueue({200, reply(QStringLiteral("Lamps, oil and rope, friend. The sea takes what it likes."), QStringLiteral("go")), true, false});
        input->setText(QStringLiteral("What do you sell?"));
        QVERIFY(send->isEnabled());
        send->click();
        QCOMPARE(input->text(), QString());
        QVERIFY(input->isEnabled());
        // On while the answer is awaited, for the questions that wait their turn.
        QVERIFY(send->isEnabled());
        QVERIFY(!sheet.findChild<QWidget*>(QStringLiteral("npc_chat_chips"))->isVisibleTo(&sheet));
        QVERIFY(sheet.findChild<QWidget*>(QStringLiteral("typing"))->isVisibleTo(&sheet));
        screentest::writeScreenshot(&sheet, QStringLiteral("conversation"), QStringLiteral("waiting"));

        QTRY_COMPARE(m_http->heldCount(), 1);
        m_http->releaseHeld();
        QTRY_VERIFY(!sheet.conversation()->isSending());
        QVERIFY(input->isEnabled());
        QVERIFY(sheet.findChild<QAbstractButton*>(QStringLiteral("npc_hint_go")));
        QVERIFY(sheet.findChild<QAbstractButton*>(QStringLiteral("npc_chat_chip_more")));
        QVERIFY_ACCESSIBLE(&sheet);
        screentest::writeScreenshot(&sheet, QStringLiteral("conversation"), QStringLiteral("reply_with_hint"));

        // A chip sends its text; a failure leaves the character saying nothing.
        m_http->enqueueJson("{broken");
        sheet.findChild<QAbstractButton*>(QStringLiteral("npc_chat_chip_work"))->click();
        QTRY_VERIFY(!sheet.conversation()->isSending());
        QCOMPARE(bubbleTexts(&sheet).mid(2),
            (QStringList {QStringLiteral("Any work for me?"), QStringLiteral("Old keeper says nothing.")}));
        QVERIFY(!sheet.findChild<QAbstractButton*>(QStringLiteral("npc_chat_chip_more")));
        QVERIFY(sheet.findChild<QAbstractButton*>(QStringLiteral("npc_chat_chip_bye")));
        QVERIFY_ACCESSIBLE(&sheet);
        screentest::writeScreenshot(&sheet, QStringLiteral("conversation"), QStringLiteral("no_reply"));
    }

    // Exchange after exchange, the newest line stands inside the visible area, whether the
    // player typed or tapped; a player who scrolled back keeps their place until the next line.
    void theNewestLineStaysInView()
    {
        QWidget window;
        window.resize(kShotWidth, 420);
        auto* sheet = new NPCChatSheet(keeper(), factory(), {}, &window);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(sheet);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* area = sheet->findChild<QScrollArea*>(QStringLiteral("npc_chat_messages"));
        auto* input = sheet->findChild<QLineEdit*>(QStringLiteral("npc_chat_input"));
        QVERIFY(area && input);
        const auto newestInView = [sheet, area] {
            const QList<NPCChatBubble*> bubbles = sheet->findChildren<NPCChatBubble*>();
            const NPCChatBubble* newest = nullptr;
            for (const NPCChatBubble* bubble : bubbles) {
                if (bubble->isVisibleTo(sheet) && bubble->text() != QStringLiteral("…"))
                    newest = bubble;
            }
            if (!newest)
                return false;
            const QRect shown(newest->mapTo(area->viewport(), QPoint()), newest->size());
            return area->viewport()->rect().contains(shown);
        };

        const QString answer = QStringLiteral("The lamp went out on the third night, and the ships came in blind. "
                                              "Nobody has climbed the tower since.");
        for (int exchange = 1; exchange <= 8; ++exchange) {
            m_http->enqueueJson(reply(answer + QStringLiteral(" (%1)").arg(exchange)));
            if (exchange % 2) {
                input->setText(QStringLiteral("And then? (%1)").arg(exchange));
                QTest::keyClick(input, Qt::Key_Return);
            } else {
                QVERIFY(sheet->conversation()->send(QStringLiteral("Tell me more. (%1)").arg(exchange)));
            }
            QTRY_VERIFY(!sheet->conversation()->isSending());
            QTRY_VERIFY2(newestInView(), qPrintable(QStringLiteral("exchange %1").arg(exchange)));
        }
        QScrollBar* bar = area->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        screentest::writeScreenshot(&window, QStringLiteral("conversation"), QStringLiteral("eighth_answer"));

        // Scrolled back to read, the player stays there while the window changes.
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
        QCOMPARE(bar->value(), 0);
        window.resize(kShotWidth, 400);
        QCoreApplication::processEvents();
        QCOMPARE(bar->value(), 0);
        m_http->enqueueJson(reply(QStringLiteral("Go and see for yourself.")));
        QVERIFY(sheet->conversation()->send(QStringLiteral("Where is it?")));
        QTRY_VERIFY(!sheet->conversation()->isSending());
        QTRY_VERIFY(newestInView());
    }

    // The field keeps the keyboard the whole conversation, through a real window's keys
    // and with a screen reader holding them: two questions typed while the answer is
    // awaited leave the field, wait their turn under it and each goes as its own line, in
    // order; a suggestion pressed leaves the keys at the field, and letters typed on the
    // card's buttons go into it. Nothing reaches the game's command field below.
    void theFieldKeepsTheKeyboard_data()
    {
        QTest::addColumn<bool>("heldBack");
        QTest::addRow("keys as typed") << false;
        QTest::addRow("keys held by a screen reader") << true;
    }

    void theFieldKeepsTheKeyboard()
    {
        QFETCH(bool, heldBack);
        if (!windowtest::hasRealWindows())
            LARKSPIRE_SKIP_OR_FAIL("needs a window system (runs under Xvfb)");
        // The card rests where it lands, for the picture.
        MotionPreference::ScopedChoice still(true);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* command = new QLineEdit(&window);
        command->setObjectName(QStringLiteral("command"));
        command->setAccessibleName(QStringLiteral("Command"));
        column->addWidget(command);
        column->addStretch(1);
        SheetHost host(&window, m_scheduler);
        host.setFallbackFocus(command);
        QVERIFY(windowtest::showActive(&window, QSize(kShotWidth, 700)));
        command->setFocus();
        auto* content = new NPCChatSheet(keeper(), factory(), {});
        Sheet* sheet = host.present(content, NPCChatSheet::sheetOptions(content->conversation()->title()));
        auto* input = content->findChild<QLineEdit*>(QStringLiteral("npc_chat_input"));
        auto* waiting = content->findChild<ElidedLabel*>(QStringLiteral("npc_chat_waiting"));
        QVERIFY(input && waiting);
        QCOMPARE(QApplication::focusWidget(), input);
        std::optional<HeldBackKeys> held;
        if (heldBack)
            held.emplace();
        HeldBackKeys* keys = held ? &*held : nullptr;
        const auto ask = [&](const QString& question) {
            typeThrough(window.windowHandle(), question, keys);
            pressThrough(window.windowHandle(), Qt::Key_Return, keys);
        };

        m_http->enqueue({200, reply(QStringLiteral("I keep the lamps.")), true, false});
        ask(QStringLiteral("Who are you?"));
        QTRY_COMPARE(m_http->heldCount(), 1);
        QCOMPARE(QApplication::focusWidget(), input);
        ask(QStringLiteral("Hi"));
        ask(QStringLiteral("Yo"));
        QCOMPARE(input->text(), QString());
        QVERIFY(input->isEnabled());
        QCOMPARE(QApplication::focusWidget(), input);
        QVERIFY(waiting->isVisible());
        QCOMPARE(waiting->fullText(), QStringLiteral("Waiting to ask: “Hi” · “Yo”"));
        QCOMPARE(waiting->accessibleName(), waiting->fullText());
        // Told as each question went in; the field itself keeps its name and description.
        QCOMPARE(input->accessibleDescription(), QString());
        QVERIFY(sheet->rect().contains(QRect(waiting->mapTo(sheet, QPoint()), waiting->size())));
        QCOMPARE(asked(), QStringList {QStringLiteral("Who are you?")});
        QVERIFY_ACCESSIBLE(&window);
        if (!heldBack)
            screentest::writeScreenshot(&window, QStringLiteral("conversation"), QStringLiteral("typed_while_waiting"));
        m_http->enqueueJson(reply(QStringLiteral("Hello to you.")));
        m_http->enqueueJson(reply(QStringLiteral("Yo yourself.")));
        m_http->releaseHeld();
        QTRY_COMPARE(asked(), (QStringList {QStringLiteral("Who are you?"), QStringLiteral("Hi"), QStringLiteral("Yo")}));
        QTRY_COMPARE(playerLines(content),
            (QStringList {QStringLiteral("Who are you?"), QStringLiteral("Hi"), QStringLiteral("Yo")}));
        QTRY_VERIFY(!content->conversation()->isSending());
        QVERIFY(!waiting->isVisible());
        QCOMPARE(input->accessibleDescription(), QString());
        QCOMPARE(QApplication::focusWidget(), input);

        // A suggestion pressed from the keyboard: the chips go while the answer is awaited,
        // the keys stay at the field. The answer may be in already: what the player sees
        // is the question asked and the keys where they were.
        m_http->enqueueJson(reply(QStringLiteral("More? The sea took it.")));
        // The chips come back with the answer, a turn after it on a busy machine.
        QAbstractButton* more = nullptr;
        QTRY_VERIFY((more = content->findChild<QAbstractButton*>(QStringLiteral("npc_chat_chip_more")))
                    && more->isVisible() && more->isEnabled());
        more->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), more);
        pressThrough(window.windowHandle(), Qt::Key_Space, keys);
        QTRY_COMPARE(playerLines(content).constLast(), QStringLiteral("Tell me more."));
        QCOMPARE(QApplication::focusWidget(), input);
        QTRY_COMPARE(asked().size(), 4);
        QTRY_VERIFY(!content->conversation()->isSending());
        QCOMPARE(QApplication::focusWidget(), input);

        // Letters typed on one of the card's buttons go into its field.
        m_http->enqueueJson(reply(QStringLiteral("Go gently.")));
        sheet->findChild<QWidget*>(QStringLiteral("npc_chat_sheet_detent"))->setFocus(Qt::TabFocusReason);
        ask(QStringLiteral("Bye"));
        QTRY_COMPARE(asked().size(), 5);
        QCOMPARE(asked().constLast(), QStringLiteral("Bye"));
        QCOMPARE(QApplication::focusWidget(), input);
        QCOMPARE(command->text(), QString());
        QCOMPARE(host.count(), 1);
    }

    // The caption of waiting questions shows them as written, mark-up and all, on one
    // line cut to the card's width; a question past the queue's bound stays in the field
    // with Send off, and is taken once a place is free.
    void waitingQuestionsShowByTheField_data()
    {
        QTest::addColumn<int>("width");
        QTest::addRow("wide") << kShotWidth;
        QTest::addRow("narrow") << 320;
    }

    void waitingQuestionsShowByTheField()
    {
        QFETCH(int, width);
        NPCChatSheet sheet(keeper(), factory(), {});
        sheet.resize(width, kShotHeight);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        auto* input = sheet.findChild<QLineEdit*>(QStringLiteral("npc_chat_input"));
        auto* send = sheet.findChild<QAbstractButton*>(QStringLiteral("npc_chat_send"));
        auto* waiting = sheet.findChild<ElidedLabel*>(QStringLiteral("npc_chat_waiting"));
        QVERIFY(input && send && waiting);
        QVERIFY(!waiting->isVisible());
        m_http->enqueue({200, reply(QStringLiteral("Lamps and rope.")), true, false});
        QVERIFY(sheet.conversation()->ask(QStringLiteral("What do you sell?")));
        QTRY_COMPARE(m_http->heldCount(), 1);
        const QStringList questions {QStringLiteral("Is the <b>lamp</b> safe?\nReally?"), QStringLiteral("Yo"),
            QStringLiteral("And the rope, is it the long kind that sailors use for the big ships in the harbour?"),
            QStringLiteral("Four"), QStringLiteral("Five")};
        QStringList expected {QStringLiteral("What do you sell?")};
        for (const QString& question : questions) {
            input->setText(question);
            expected << input->text();
            QVERIFY(send->isEnabled());
            QTest::keyClick(input, Qt::Key_Return);
            QCOMPARE(input->text(), QString());
        }
        QCOMPARE(sheet.conversation()->waiting().size(), NPCChatConversation::kMaxWaiting);
        QVERIFY(waiting->isVisible());
        QVERIFY2(waiting->fullText().startsWith(QStringLiteral("Waiting to ask: “Is the <b>lamp</b> safe? Really?” · “Yo”")),
            qPrintable(waiting->fullText()));
        QCOMPARE(waiting->textFormat(), Qt::PlainText);
        // A screen reader reads the questions in the caption as it shows them: mark-up as
        // written, a line break as a space.
        QCOMPARE(waiting->accessibleName(), waiting->fullText());
        QVERIFY(waiting->text().endsWith(QStringLiteral("…")));
        QVERIFY(screentest::widgetsOutsideView(&sheet).isEmpty());
        QVERIFY(waiting->mapTo(&sheet, QPoint()).y() + waiting->height() <= input->mapTo(&sheet, QPoint()).y());

        input->setText(QStringLiteral("Six"));
        QVERIFY(!send->isEnabled());
        QTest::keyClick(input, Qt::Key_Return);
        QCOMPARE(input->text(), QStringLiteral("Six"));
        QVERIFY(input->isEnabled());
        QVERIFY_ACCESSIBLE(&sheet);
        screentest::writeScreenshot(&sheet, QStringLiteral("conversation"),
            QStringLiteral("questions_waiting_%1").arg(width));

        // Held answers, so the queue moves one place at a time; the last has none (404)
        // and ends as the no-reply line.
        for (int n = 0; n < NPCChatConversation::kMaxWaiting; ++n)
            m_http->enqueue({200, reply(QStringLiteral("Answer %1.").arg(n + 1)), true, false});
        m_http->releaseHeld();
        QTRY_VERIFY(send->isEnabled());
        QTest::keyClick(input, Qt::Key_Return);
        QCOMPARE(input->text(), QString());
        QCOMPARE(sheet.conversation()->waiting().constLast(), QStringLiteral("Six"));
        expected << QStringLiteral("Six");
        for (int n = 0; n < NPCChatConversation::kMaxWaiting; ++n) {
            QTRY_COMPARE(m_http->heldCount(), 1);
            m_http->releaseHeld();
        }
        QTRY_COMPARE(asked(), expected);
        QTRY_VERIFY(!sheet.conversation()->isSending());
        QCOMPARE(playerLines(&sheet), expected);
        QVERIFY(!waiting->isVisible());
    }

    // Each line the character says is told to screen readers once, as the keys stay in
    // the field: an answer, or its name saying nothing when the service fails. The
    // player's own lines are not.
    void eachAnswerIsSpokenOnce_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("spoken");
        QTest::addRow("an answer") << 200 << reply(QStringLiteral("Lamps, oil and rope, friend."))
                                   << QStringLiteral("Lamps, oil and rope, friend.");
        QTest::addRow("an answer without a stop") << 200 << reply(QStringLiteral("Lamps and rope"))
                                                  << QStringLiteral("Lamps and rope.");
        QTest::addRow("a failed call") << 500 << QByteArray() << QStringLiteral("Old keeper says nothing.");
        QTest::addRow("a broken answer") << 200 << QByteArray("{broken") << QStringLiteral("Old keeper says nothing.");
    }

    void eachAnswerIsSpokenOnce()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, spoken);
        QWidget window;
        window.resize(kShotWidth, kShotHeight);
        auto* announcer = new Announcer(m_scheduler, &window);
        auto* sheet = new NPCChatSheet(keeper(), factory(), {}, &window);
        window.show();
        const auto said = [this, announcer] {
            m_scheduler.advance(Announcer::kGatherDelay + Announcer::kMostHeld);
            return announcer->utterances();
        };
        m_http->enqueueJson(body, status);
        QVERIFY(sheet->conversation()->send(QStringLiteral("What do you sell?")));
        QTRY_VERIFY(!sheet->conversation()->isSending());
        QCOMPARE(said(), QStringList {spoken});
        m_http->enqueueJson(reply(QStringLiteral("Nothing more today.")));
        QVERIFY(sheet->conversation()->send(QStringLiteral("Anything else?")));
        QTRY_VERIFY(!sheet->conversation()->isSending());
        QCOMPARE(said(), (QStringList {spoken, QStringLiteral("Nothing more today.")}));
    }

    // Each question that starts to wait is spoken as waiting, and a refused one with its
    // reason, once however often Return is pressed; an answer that comes while a question
    // is being told goes in the same utterance, first, so neither cuts the other off.
    void theQueueIsSpoken()
    {
        QWidget window;
        window.resize(kShotWidth, kShotHeight);
        // The announcer's clock of its own: the service's time limit stays far off.
        FakeScheduler speech;
        auto* announcer = new Announcer(speech, &window);
        auto* sheet = new NPCChatSheet(keeper(), factory(), {}, &window);
        window.show();
        auto* input = sheet->findChild<QLineEdit*>(QStringLiteral("npc_chat_input"));
        QVERIFY(input);
        const auto said = [&speech, announcer] {
            speech.advance(Announcer::kGatherDelay + Announcer::kMostHeld);
            return announcer->utterances();
        };
        const auto ask = [input](const QString& question) {
            input->setText(question);
            QTest::keyClick(input, Qt::Key_Return);
        };
        m_http->enqueue({200, reply(QStringLiteral("Lamps and rope.")), true, false});
        ask(QStringLiteral("What do you sell?"));
        QTRY_COMPARE(m_http->heldCount(), 1);
        // Sent at once: nothing to say yet.
        QCOMPARE(said(), QStringList {});
        QStringList expected;
        for (const QString& question : {QStringLiteral("Hi"), QStringLiteral("Is the <b>lamp</b> safe?\nReally?"),
                 QStringLiteral("Yo"), QStringLiteral("Four"), QStringLiteral("Five")}) {
            ask(question);
            QCOMPARE(input->text(), QString());
            // Told as a sentence: a full stop where the question has none.
            const QString words = QStringLiteral("Waiting to ask: %1").arg(question).simplified();
            expected << (words.back().isLetterOrNumber() ? words + QLatin1Char('.') : words);
            QCOMPARE(said().join(QStringLiteral(" // ")), expected.join(QStringLiteral(" // ")));
        }
        // Every place taken: the sixth stays, and why is said once.
        for (int press = 0; press < 3; ++press)
            ask(QStringLiteral("Six"));
        QCOMPARE(input->text(), QStringLiteral("Six"));
        expected << NPCChatConversation::refusedAnnouncement();
        QCOMPARE(said(), expected);
        QCOMPARE(asked(), QStringList {QStringLiteral("What do you sell?")});

        // The answer comes and the next question goes; the sixth taken at once is told
        // after the answer, in one utterance with it.
        m_http->enqueue({200, reply(QStringLiteral("Hello.")), true, false});
        m_http->releaseHeld();
        QTRY_COMPARE(sheet->conversation()->waiting().size(), NPCChatConversation::kMaxWaiting - 1);
        QTest::keyClick(input, Qt::Key_Return);
        QCOMPARE(input->text(), QString());
        expected << QStringLiteral("Lamps and rope. Waiting to ask: Six.");
        QCOMPARE(said(), expected);
        // Full again: a seventh is refused, and told again since a place had freed.
        ask(QStringLiteral("Seven"));
        expected << NPCChatConversation::refusedAnnouncement();
        QCOMPARE(said(), expected);
    }

    // Escape (or the close button) with questions waiting: none reaches the service, the
    // sheet says how many were not sent, and the next conversation with the character
    // has the first in its field and the rest waiting behind it; one Return sends them
    // all, each as its own line, in order. The answer awaited at the close is not said.
    void closingWithQuestionsWaitingGivesThemBack_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::addRow("Escape") << true;
        QTest::addRow("the close button") << false;
    }

    void closingWithQuestionsWaitingGivesThemBack()
    {
        QFETCH(bool, byEscape);
        if (!windowtest::hasRealWindows())
            LARKSPIRE_SKIP_OR_FAIL("needs a window system (runs under Xvfb)");
        MotionPreference::ScopedChoice still(true);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* command = new QLineEdit(&window);
        command->setObjectName(QStringLiteral("command"));
        command->setAccessibleName(QStringLiteral("Command"));
        column->addWidget(command);
        column->addStretch(1);
        FakeScheduler speech;
        auto* announcer = new Announcer(speech, &window);
        SheetHost host(&window, m_scheduler);
        host.setFallbackFocus(command);
        QVERIFY(windowtest::showActive(&window, QSize(kShotWidth, 700)));
        command->setFocus();
        const auto said = [&speech, announcer] {
            speech.advance(Announcer::kGatherDelay + Announcer::kMostHeld);
            return announcer->utterances();
        };
        std::optional<QStringList> unsent;
        const auto open = [&](const QStringList& givenBack) {
            Sheet* sheet = NPCChatSheet::present(&host, keeper(), factory(), {}, givenBack,
                [&unsent](const QStringList& questions, const QString&) { unsent = questions; });
            return qobject_cast<NPCChatSheet*>(sheet->content());
        };
        const auto ask = [&window](const QString& question) {
            typeThrough(window.windowHandle(), question);
            pressThrough(window.windowHandle(), Qt::Key_Return);
        };

        NPCChatSheet* content = open({});
        QTRY_COMPARE(QApplication::focusWidget(), content->findChild<QLineEdit*>(QStringLiteral("npc_chat_input")));
        m_http->enqueue({200, reply(QStringLiteral("I keep the lamps.")), true, false});
        ask(QStringLiteral("Who are you?"));
        QTRY_COMPARE(m_http->heldCount(), 1);
        const QStringList waiting {QStringLiteral("Hi"), QStringLiteral("What of the lamp?"), QStringLiteral("Bye")};
        for (const QString& question : waiting)
            ask(question);
        QCOMPARE(content->conversation()->waiting(), waiting);
        const qsizetype before = said().size();
        if (byEscape)
            pressThrough(window.windowHandle(), Qt::Key_Escape);
        else
            host.findChild<QAbstractButton*>(QStringLiteral("npc_chat_sheet_close"))->click();
        QTRY_COMPARE(host.count(), 0);
        QCOMPARE(unsent, waiting);
        QCOMPARE(said().mid(before),
            QStringList {QStringLiteral("3 questions not sent. They wait for you when you talk to Old keeper again.")});
        // The answer awaited at the close comes to no one.
        m_http->releaseHeld();
        QTest::qWait(50);
        QCOMPARE(asked(), QStringList {QStringLiteral("Who are you?")});
        QVERIFY(!said().join(u' ').contains(QStringLiteral("I keep the lamps")));

        // Talked to again: the first is in the field, the rest wait, nothing has gone.
        content = open(*unsent);
        unsent.reset();
        auto* input = content->findChild<QLineEdit*>(QStringLiteral("npc_chat_input"));
        auto* caption = content->findChild<ElidedLabel*>(QStringLiteral("npc_chat_waiting"));
        QVERIFY(input && caption);
        QTRY_COMPARE(QApplication::focusWidget(), input);
        QCOMPARE(input->text(), QStringLiteral("Hi"));
        QTRY_VERIFY(caption->isVisible());
        QCOMPARE(caption->fullText(), QStringLiteral("Waiting to ask: “What of the lamp?” · “Bye”"));
        QCOMPARE(caption->accessibleName(), caption->fullText());
        QVERIFY(content->findChild<QAbstractButton*>(QStringLiteral("npc_chat_send"))->isEnabled());
        for (const QWidget* shown : {static_cast<QWidget*>(input), static_cast<QWidget*>(caption)}) {
            const QRect at(shown->mapTo(&window, QPoint()), shown->size());
            QVERIFY2(window.rect().contains(at), qPrintable(shown->objectName()));
        }
        QVERIFY_ACCESSIBLE(&window);
        screentest::writeScreenshot(&window, QStringLiteral("conversation"),
            QStringLiteral("questions_given_back") + (byEscape ? QString() : QStringLiteral("_after_close_button")));
        QCOMPARE(asked(), QStringList {QStringLiteral("Who are you?")});

        // Closed again untouched, they are kept again; then sent with one Return.
        pressThrough(window.windowHandle(), Qt::Key_Escape);
        QTRY_COMPARE(host.count(), 0);
        QCOMPARE(unsent, waiting);
        content = open(*unsent);
        input = content->findChild<QLineEdit*>(QStringLiteral("npc_chat_input"));
        QTRY_COMPARE(QApplication::focusWidget(), input);
        for (const QString& answer : {QStringLiteral("Hello."), QStringLiteral("It burns."), QStringLiteral("Go well.")})
            m_http->enqueueJson(reply(answer));
        pressThrough(window.windowHandle(), Qt::Key_Return);
        QTRY_COMPARE(asked(), QStringList {QStringLiteral("Who are you?")} + waiting);
        QTRY_VERIFY(!content->conversation()->isSending());
        QCOMPARE(playerLines(content), waiting);
        // Nothing left: closing says nothing of unsent questions.
        unsent.reset();
        const qsizetype answered = said().size();
        pressThrough(window.windowHandle(), Qt::Key_Escape);
        QTRY_COMPARE(host.count(), 0);
        QCOMPARE(unsent, QStringList {});
        QVERIFY(!said().mid(answered).join(u' ').contains(QStringLiteral("not sent")));
    }

    void hintTapCallsBackThenCloses()
    {
        QWidget window;
        window.resize(700, 700);
        SheetHost host(&window, m_scheduler);
        SheetOptions options;
        options.identifier = QStringLiteral("npc_chat_sheet");
        options.title = QStringLiteral("Old keeper");
        options.heights = SheetHeights::Large;
        std::optional<NPCHint> tapped;
        bool closedWhenCalled = false;
        m_http->enqueueJson(reply(QStringLiteral("Go north."), QStringLiteral("quest")));
        auto* content = new NPCChatSheet(keeper(), factory(), [&](const NPCHint& hint) {
            tapped = hint;
            closedWhenCalled = host.count() == 0;
        });
        Sheet* sheet = host.present(content, options);
        QVERIFY(content->conversation()->send(QStringLiteral("Hello")));
        QTRY_VERIFY(!content->conversation()->isSending());
        auto* hint = content->findChild<QAbstractButton*>(QStringLiteral("npc_hint_quest"));
        QVERIFY(hint);
        QVERIFY_ACCESSIBLE(&window);
        screentest::writeScreenshot(&window, QStringLiteral("conversation"), QStringLiteral("in_sheet"));
        hint->click();
        QVERIFY(tapped);
        QCOMPARE(tapped->target, QStringLiteral("north"));
        QVERIFY(!closedWhenCalled);
        QVERIFY(sheet->isClosed());
    }

    void closingMidRequestIsSafe()
    {
        QWidget window;
        SheetHost host(&window, m_scheduler);
        m_http->enqueue({200, reply(QStringLiteral("Late.")), true, false});
        Sheet* sheet = NPCChatSheet::present(&host, keeper(), QStringLiteral("localhost"), {}, m_scheduler);
        QCOMPARE(sheet->title(), QStringLiteral("Old keeper"));
        QVERIFY(qobject_cast<NPCChatSheet*>(sheet->content()));
        sheet->dismiss();
        // The presented sheet would reach port 80; a sheet on the scripted service closes mid-request.
        auto owned = std::make_unique<NPCChatSheet>(keeper(), factory(), NPCChatSheet::HintHandler {});
        QVERIFY(owned->conversation()->send(QStringLiteral("Hello")));
        QTRY_COMPARE(m_http->heldCount(), 1);
        owned.reset();
        m_http->releaseHeld();
        QTest::qWait(0);
    }
};

QTEST_MAIN(TestNPCChatSheet)
#include "TestNPCChatSheet.moc"
