#include "core/FakeClock.h"
#include "support/AccessibilityBridge.h"
#include "support/FakeHttpService.h"
#include "support/HeldBackKeys.h"
#include "support/ShownWindow.h"
#include "support/SkipOrFail.h"
#include "ui/conversation/NPCChatSheet.h"
#include "ui/kit/AccessibleChangeFilter.h"
#include "ui/kit/Announcer.h"
#include "ui/kit/ElidedLabel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace {

struct Passed {
    QAccessible::Event type;
    QPointer<QObject> object;
    // Told of an interface with no object of its own: what the announcer says.
    bool utterance = false;
};

// What went on to assistive tools, past the change filter, as the platform's bridge gets it.
QList<Passed>& passed()
{
    static QList<Passed> s_passed;
    return s_passed;
}

void record(QAccessibleEvent* event)
{
    if (AccessibleChangeFilter::reachesTools(event->type()))
        passed().append({event->type(), event->object(), event->object() == nullptr});
}

QString describe(const QList<Passed>& events)
{
    QStringList lines;
    for (const Passed& event : events) {
        lines << QStringLiteral("0x%1 %2").arg(int(event.type), 0, 16).arg(
                     event.object ? event.object->objectName() + QLatin1Char('/')
                             + QString::fromLatin1(event.object->metaObject()->className())
                                  : event.utterance ? QStringLiteral("utterance") : QStringLiteral("gone"));
    }
    return lines.join(QStringLiteral("; "));
}

} // namespace

// A screen reader that gets a burst of events for one step of the player throws away what
// it has not said yet. Each question put in a conversation's queue is one announcement,
// and besides the field emptying and the caption that shows the queue, nothing else tells
// assistive tools of a change: not the field's description, not the Send button (which
// goes off once, as the queue fills), neither as the question is typed nor as it is put in.
class TestConversationQueueEvents final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (const std::optional<const char*> missing = accessibilitybridge::start(nullptr))
            LARKSPIRE_SKIP_OR_FAIL(*missing);
        AccessibleChangeFilter::install(record, m_scheduler);
    }
    void cleanupTestCase()
    {
        AccessibleChangeFilter::uninstall();
        accessibilitybridge::stop();
    }

    void eachQueuedQuestionIsOneAnnouncementAndLittleElse();

private:
    FakeScheduler m_scheduler;
};

void TestConversationQueueEvents::eachQueuedQuestionIsOneAnnouncementAndLittleElse()
{
    FakeHttpService http;
    QVERIFY(http.listen());
    NPCChatTarget keeper;
    keeper.keyword = QStringLiteral("keeper");
    keeper.name = QStringLiteral("old keeper");
    QWidget window;
    FakeScheduler speech;
    auto* announcer = new Announcer(speech, &window);
    auto* sheet = new NPCChatSheet(
        keeper,
        [&http, this](QObject* parent) {
            return new GeneratedContentClient(std::optional(http.baseUrl()), m_scheduler, parent);
        },
        {}, &window);
    sheet->resize(520, 560);
    QVERIFY(windowtest::showActive(&window, QSize(520, 560)));
    auto* input = sheet->findChild<QLineEdit*>(QStringLiteral("npc_chat_input"));
    auto* send = sheet->findChild<QAbstractButton*>(QStringLiteral("npc_chat_send"));
    auto* caption = sheet->findChild<ElidedLabel*>(QStringLiteral("npc_chat_waiting"));
    QVERIFY(input && send && caption);
    input->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), input);
    const auto settle = [&speech, this] {
        for (int turn = 0; turn < 3; ++turn) {
            QCoreApplication::processEvents();
            m_scheduler.advance(AccessibleChangeFilter::kValueSettle);
            speech.advance(Announcer::kGatherDelay + Announcer::kMostHeld);
        }
    };
    QWindow* keys = window.windowHandle();
    const QString description = input->accessibleDescription();

    http.enqueue({200, QJsonDocument(QJsonObject {{QStringLiteral("reply"), QStringLiteral("Lamps.")}}).toJson(), true,
                  false});
    typeThrough(keys, QStringLiteral("What do you sell?"));
    pressThrough(keys, Qt::Key_Return);
    QTRY_COMPARE(http.heldCount(), 1);
    settle();

    const QStringList questions {QStringLiteral("Hi"), QStringLiteral("Lamps?"), QStringLiteral("Rope?"),
                                 QStringLiteral("Oil?"), QStringLiteral("Bye")};
    for (const QString& question : questions) {
        passed().clear();
        typeThrough(keys, question);
        settle();
        // Typing the next question while the answer is awaited changes the field alone.
        for (const Passed& event : passed())
            QVERIFY2(event.object == input, qPrintable(describe(passed())));
        // Only what the Return does.
        passed().clear();
        const qsizetype spokenBefore = announcer->utterances().size();
        pressThrough(keys, Qt::Key_Return);
        settle();
        const QList<Passed> events = passed();
        qInfo().noquote() << question << events.size() << "events:" << describe(events);
        QCOMPARE(input->text(), QString());
        QCOMPARE(announcer->utterances().size(), spokenBefore + 1);
        QVERIFY2(announcer->utterances().constLast().startsWith(QStringLiteral("Waiting to ask: %1").arg(question)),
                 qPrintable(announcer->utterances().constLast()));
        QList<Passed> others;
        qsizetype utterances = 0;
        for (const Passed& event : events) {
            const bool field = event.object == input;
            const bool news = event.utterance && event.type == QAccessible::ObjectShow;
            utterances += news ? 1 : 0;
            // The caption shows the queue: its words change, and it comes into view once.
            const bool shownQueue = (event.object == caption && event.type == QAccessible::NameChanged)
                || (question == questions.constFirst() && event.object == caption->parentWidget()
                    && event.type == QAccessible::ObjectShow);
            // Send goes off once, as the queue fills.
            const bool full = sheet->conversation()->waiting().size() == NPCChatConversation::kMaxWaiting;
            const bool sendOff = full && event.object == send && event.type == QAccessible::StateChanged;
            if (!field && !news && !shownQueue && !sendOff)
                others << event;
            // The field empties: its text and caret, never its name or description.
            if (field) {
                QVERIFY2(event.type != QAccessible::DescriptionChanged && event.type != QAccessible::NameChanged,
                         qPrintable(describe(events)));
            }
        }
        QVERIFY2(others.isEmpty(), qPrintable(describe(others)));
        QCOMPARE(utterances, 1);
        QCOMPARE(input->accessibleDescription(), description);
        QCOMPARE(send->isEnabled(), sheet->conversation()->waiting().size() < NPCChatConversation::kMaxWaiting);
        QVERIFY(caption->isVisible());
        QCOMPARE(caption->fullText().count(QStringLiteral("“")), sheet->conversation()->waiting().size());
    }
    QCOMPARE(sheet->conversation()->waiting(), questions);
}

LARKSPIRE_BRIDGED_TEST_MAIN(TestConversationQueueEvents)
#include "TestConversationQueueEvents.moc"
