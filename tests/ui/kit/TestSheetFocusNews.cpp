#include "SheetFixture.h"

#include "core/FakeClock.h"
#include "support/AccessibilityBridge.h"
#include "support/ShownWindow.h"
#include "support/SkipOrFail.h"
#include "ui/kit/AccessibleChangeFilter.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/SheetHost.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

// What assistive tools are told of the focus while a sheet on its way out hands its keys
// on: whichever way the keys pass it by, the last focus they hear of is where the keys
// are, and no control of the going card is named once it has handed them back. Qt tells
// a focus only after the focus handlers ran, so a card that passes the keys on from
// inside them would otherwise be told last. Run with the bridge to the desktop's
// accessibility bus on and the client's filter in front of it, as in the game.
using sheetfixture::titled;

namespace {

struct Told {
    QPointer<QObject> control;
    QString name;
    bool inGoingCard = false;
};

QPointer<Sheet>& goingCard()
{
    static QPointer<Sheet> s_going;
    return s_going;
}

QList<Told>& told()
{
    static QList<Told> s_told;
    return s_told;
}

void recordFocus(QAccessibleEvent* event)
{
    if (event->type() != QAccessible::Focus)
        return;
    QObject* object = event->object();
    const auto* widget = qobject_cast<const QWidget*>(object);
    const bool inGoing = widget && goingCard() && Sheet::containing(widget) == goingCard();
    told().append({object, object ? object->objectName() : QStringLiteral("<none>"), inGoing});
}

QString describe(const QList<Told>& list)
{
    QStringList names;
    for (const Told& entry : list)
        names << entry.name + (entry.inGoingCard ? QStringLiteral(" (going card)") : QString());
    return names.join(QStringLiteral(", "));
}

// How the keys come to pass the going card by.
enum class Pass { click, clickOverACard, contentFocuses, cardBelowClosesFirst };

} // namespace

Q_DECLARE_METATYPE(Pass)

class TestSheetFocusNews final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        MotionPreference::instance().setChoice(true);
        if (const std::optional<const char*> missing = accessibilitybridge::start(nullptr))
            LARKSPIRE_SKIP_OR_FAIL(*missing);
        AccessibleChangeFilter::install(recordFocus, m_filterScheduler);
    }

    void cleanupTestCase()
    {
        AccessibleChangeFilter::uninstall();
        accessibilitybridge::stop();
    }

    void init()
    {
        m_window = new QWidget;
        auto* column = new QVBoxLayout(m_window);
        m_below = new QLineEdit(m_window);
        m_below->setObjectName(QStringLiteral("below"));
        m_below->setAccessibleName(QStringLiteral("Command"));
        column->addWidget(m_below);
        column->addStretch(1);
        m_host = new SheetHost(m_window, m_scheduler);
        QVERIFY(windowtest::showActive(m_window, QSize(800, 600)));
        m_below->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), m_below);
    }

    void cleanup()
    {
        goingCard() = nullptr;
        told().clear();
        delete m_window;
    }

    void theLastFocusToldIsWhereTheKeysAre_data()
    {
        QTest::addColumn<Pass>("pass");
        QTest::addRow("a click on the going card") << Pass::click;
        QTest::addRow("a click on a going card over another") << Pass::clickOverACard;
        QTest::addRow("its content focusing one of its controls") << Pass::contentFocuses;
        QTest::addRow("the card below closing first") << Pass::cardBelowClosesFirst;
    }
    void theLastFocusToldIsWhereTheKeysAre()
    {
        QFETCH(Pass, pass);
        const bool stacked = pass != Pass::click && pass != Pass::contentFocuses;
        QPointer<Sheet> below;
        if (stacked)
            below = m_host->present(sheetfixture::makeContent(QStringLiteral("one"), 1), titled(QStringLiteral("one")));
        const QPointer<Sheet> going = m_host->present(goingContent(), titled(QStringLiteral("two")));
        QCOMPARE(Sheet::containing(QApplication::focusWidget()), going.data());
        goingCard() = going;

        told().clear();
        going->handKeysBack();
        QVERIFY(going->isGoing());
        QPointer<QWidget> keys = stacked ? widget(QStringLiteral("one_field_1")) : m_below.data();
        QCOMPARE(QApplication::focusWidget(), keys.data());
        QList<QWidget*> moved;
        QObject listening;
        connect(qApp, &QApplication::focusChanged, &listening, [&moved](QWidget*, QWidget* now) { moved << now; });

        switch (pass) {
        case Pass::click:
        case Pass::clickOverACard:
            // Like the chest's "Put something in": the click focuses the button, and its
            // press shows a page whose first control the content focuses.
            QTest::mouseClick(widget(QStringLiteral("two_put")), Qt::LeftButton);
            QCOMPARE(m_pressed, 1);
            QVERIFY(moved.contains(widget(QStringLiteral("two_back"))));
            break;
        case Pass::contentFocuses:
            widget(QStringLiteral("two_back"))->setFocus(Qt::OtherFocusReason);
            break;
        case Pass::cardBelowClosesFirst:
            // The keys were handed back into the card below; it goes first, and they go
            // straight on to where the going card takes them, never onto its controls.
            below->dismiss();
            keys = m_below;
            QCOMPARE(moved, QList<QWidget*> {m_below});
            break;
        }
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), keys.data());
        QVERIFY(going && going->isGoing());

        const QList<Told> news = told();
        QVERIFY2(!news.isEmpty(), "no focus was told at all");
        QVERIFY2(news.constLast().control == keys, qPrintable(describe(news)));
        for (const Told& entry : news)
            QVERIFY2(!entry.inGoingCard, qPrintable(describe(news)));

        // The close moves the keys no more and tells nothing.
        told().clear();
        going->dismiss();
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), keys.data());
        QVERIFY2(told().isEmpty(), qPrintable(describe(told())));
    }

private:
    // The going card: a field with the keys, a button whose press focuses another
    // control of the card (a page it shows), and that control.
    QWidget* goingContent()
    {
        QWidget* content = sheetfixture::makeContent(QStringLiteral("two"), 1);
        auto* put = new QPushButton(QStringLiteral("Put something in"), content);
        put->setObjectName(QStringLiteral("two_put"));
        auto* back = new QPushButton(QStringLiteral("Back"), content);
        back->setObjectName(QStringLiteral("two_back"));
        connect(put, &QPushButton::clicked, back, [this, back] {
            ++m_pressed;
            back->setFocus(Qt::OtherFocusReason);
        });
        content->layout()->addWidget(put);
        content->layout()->addWidget(back);
        m_pressed = 0;
        return content;
    }

    QWidget* widget(const QString& name) const { return m_window->findChild<QWidget*>(name); }

    FakeScheduler m_scheduler;
    FakeScheduler m_filterScheduler;
    QWidget* m_window = nullptr;
    QPointer<QLineEdit> m_below;
    SheetHost* m_host = nullptr;
    int m_pressed = 0;
};

LARKSPIRE_BRIDGED_TEST_MAIN(TestSheetFocusNews)
#include "TestSheetFocusNews.moc"
