/*
 * Drives the autowalk controller across the sample world and checks what the banner shows in each
 * state: walking with steps left, arrived, failed or cancelled, and the question asked before a
 * route that swims across the river. The fixture stands the player in a start room, attaches the
 * controller with a step callback that does nothing, so only the sample's arrive() moves the
 * player, and turns the banner's animation off so each state shows at once. Its helpers read the
 * banner back through the object names of its labels and buttons.
 */
#include "ui/game/AutowalkBanner.h"

#include "support/ScreenTest.h"
#include "ui/kit/Theme.h"
#include "world/SampleWorld.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace std::chrono_literals;
using Status = AutowalkController::Status;

namespace {

struct Fixture {
    SampleWorld sample;
    AutowalkController autowalk {sample.scheduler};
    AutowalkBanner banner {&autowalk};

    explicit Fixture(const QString& start = QStringLiteral("square@oskvale"))
    {
        sample.standIn(start);
        autowalk.attach(&sample.world, [](Direction) { });
        banner.setAnimated(false);
    }

    template <typename T>
    T* child(const QString& identifier) const
    {
        return banner.findChild<T*>(identifier);
    }
    // The first line on show, found by the identifier its state gives it.
    QString firstLine(const QString& identifier) const
    {
        const QLabel* label = child<QLabel>(identifier);
        return label && label->isVisibleTo(&banner) ? label->text() : QStringLiteral("<none>");
    }
    // Texts of the visible labels after the icon, in order.
    QStringList lines() const
    {
        QStringList texts;
        for (const QLabel* label : banner.findChildren<QLabel*>()) {
            if (label->isVisibleTo(&banner) && !label->text().isEmpty())
                texts << label->text();
        }
        return texts;
    }
    QStringList visibleButtons() const
    {
        QStringList names;
        // The names are checked in this fixed order, so expected lists always read confirm,
        // decline, cancel.
        for (const char* identifier : {"autowalk_swim_confirm", "autowalk_swim_decline", "autowalk_cancel"}) {
            const QWidget* button = banner.findChild<QWidget*>(identifier);
            if (button && button->isVisibleTo(&banner))
                names << identifier;
        }
        return names;
    }
};

} // namespace

class TestAutowalkBanner final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void buttonsAreNamed();
    void walkingRows();
    void cancelButtonLeavesTheReasonUntilCleared();
    void arrivalRow();
    void swimQuestion();
    void swimQuestionDeclined();
    void everyStateRenders();
};

void TestAutowalkBanner::buttonsAreNamed()
{
    Fixture f;
    QCOMPARE(f.child<QPushButton>("autowalk_swim_confirm")->accessibleName(), "Swim there");
    QCOMPARE(f.child<QPushButton>("autowalk_swim_confirm")->text(), "Swim");
    QCOMPARE(f.child<QToolButton>("autowalk_swim_decline")->accessibleName(), "Don't swim");
    QCOMPARE(f.child<QToolButton>("autowalk_cancel")->accessibleName(), "Cancel autowalk");
    QVERIFY(!f.child<QToolButton>("autowalk_cancel")->icon().isNull());
    // Idle: nothing is shown.
    QVERIFY(f.banner.isHidden());
}

void TestAutowalkBanner::walkingRows()
{
    Fixture f;
    // From the square the route to the shore is three steps; each arrive() along it lowers the
    // count, and at one the text turns singular.
    f.autowalk.walk("shore@mirefen");
    QVERIFY(!f.banner.isHidden());
    QCOMPARE(f.lines(), QStringList({"Walking to Mirefen Shore", "3 steps left"}));
    QCOMPARE(f.firstLine("autowalk_walking"), "Walking to Mirefen Shore");
    QCOMPARE(f.visibleButtons(), QStringList({"autowalk_cancel"}));
    f.sample.arrive("market@oskvale");
    QCOMPARE(f.lines(), QStringList({"Walking to Mirefen Shore", "2 steps left"}));
    f.sample.arrive("east_lane@oskvale");
    QCOMPARE(f.lines(), QStringList({"Walking to Mirefen Shore", "1 step left"}));
    QCOMPARE(f.child<QLabel>("autowalk_walking")->accessibleName(), "Walking to Mirefen Shore");
}

void TestAutowalkBanner::cancelButtonLeavesTheReasonUntilCleared()
{
    Fixture f;
    f.autowalk.walk("shore@mirefen");
    // Cancelling turns the status into failed with a reason, and the banner goes on showing that
    // reason alone.
    QTest::mouseClick(f.child<QToolButton>("autowalk_cancel"), Qt::LeftButton);
    QCOMPARE(f.autowalk.status().kind, Status::Kind::failed);
    QCOMPARE(f.lines(), QStringList({"Autowalk cancelled"}));
    QCOMPARE(f.firstLine("autowalk_failed"), "Autowalk cancelled");
    QCOMPARE(f.firstLine("autowalk_walking"), "<none>");
    QVERIFY(f.visibleButtons().isEmpty());
    // The reason stays exactly 3 s: at 2999 ms it is still shown, and one more millisecond hides
    // the banner.
    f.sample.scheduler.advance(2999ms);
    QCOMPARE(f.lines(), QStringList({"Autowalk cancelled"}));
    f.sample.scheduler.advance(1ms);
    QVERIFY(f.banner.isHidden());
}

void TestAutowalkBanner::arrivalRow()
{
    Fixture f;
    // The target is one step away, so a single arrive() leaves only the arrival line, with no
    // buttons.
    f.autowalk.walk("market@oskvale");
    f.sample.arrive("market@oskvale");
    QCOMPARE(f.lines(), QStringList({"Arrived: Oskvale Market"}));
    QCOMPARE(f.firstLine("autowalk_arrived"), "Arrived: Oskvale Market");
    QVERIFY(f.visibleButtons().isEmpty());
}

void TestAutowalkBanner::swimQuestion()
{
    Fixture f("shore@mirefen");
    // From the shore the shallows lie across the river, so walk() asks first instead of moving.
    f.autowalk.walk("shallows@mirefen");
    QCOMPARE(f.lines(), QStringList({"Route crosses the river", "Swim to The Reedy Shallows?"}));
    QCOMPARE(f.firstLine("autowalk_swim_prompt"), "Route crosses the river");
    QCOMPARE(f.visibleButtons(), QStringList({"autowalk_swim_confirm", "autowalk_swim_decline"}));
    QTest::mouseClick(f.child<QPushButton>("autowalk_swim_confirm"), Qt::LeftButton);
    // Confirming starts the walk with one step left to the shallows.
    QCOMPARE(f.autowalk.status(), Status::walking("The Reedy Shallows", 1));
    QCOMPARE(f.lines(), QStringList({"Walking to The Reedy Shallows", "1 step left"}));
}

void TestAutowalkBanner::swimQuestionDeclined()
{
    Fixture f("shore@mirefen");
    f.autowalk.walk("far_bank@mirefen");
    QTest::mouseClick(f.child<QToolButton>("autowalk_swim_decline"), Qt::LeftButton);
    // Declining returns the controller to idle rather than failed, so no reason line is left
    // behind.
    QCOMPARE(f.autowalk.status(), Status::idle());
    QVERIFY(f.banner.isHidden());
    QCOMPARE(f.firstLine("autowalk_failed"), "<none>");
}

// Each state is drawn into an image without error, with the capsule's fill in it; a
// row that is still fading in is drawn too.
void TestAutowalkBanner::everyStateRenders()
{
    Fixture f("shore@mirefen");
    f.banner.show();

    const auto render = [&f] {
        // Posted layout requests are flushed so sizeHint matches the current state; the size is
        // kept at least 1x1 so grab() yields an image even when the banner is hidden.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        f.banner.resize(f.banner.sizeHint().expandedTo(QSize(1, 1)));
        return f.banner.grab().toImage();
    };
    const auto holdsFill = [](const QImage& image) {
        // Only the middle row of pixels is scanned, comparing RGB alone against the capsule's
        // surfaceRaised fill.
        const int y = image.height() / 2;
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).rgb() == Theme::surfaceRaised().rgb())
                return true;
        }
        return false;
    };
    const auto check = [&](const char* state) {
        const QImage image = render();
        QVERIFY2(!image.isNull() && image.width() > 0 && image.height() > 0, state);
        // A hidden banner passes without the fill; a shown one must contain it.
        QVERIFY2(f.banner.isHidden() || holdsFill(image), state);
        if (!f.banner.isHidden()) {
            QVERIFY(!screentest::writeScreenshot(&f.banner, QStringLiteral("autowalk"), QString::fromLatin1(state)).isEmpty());
            QVERIFY_ACCESSIBLE(&f.banner);
        }
    };

    check("idle");
    f.autowalk.walk("shallows@mirefen");
    check("swim question");
    f.autowalk.confirmSwim();
    check("walking");
    f.sample.arrive("shallows@mirefen");
    check("arrived");
    f.autowalk.walk("millrace@mirefen");
    check("failed");

    // After 3 s the failure from the last walk has timed out, so the next walk starts a row fading
    // in; its first grab must still succeed, and QTRY waits until the fill appears as the fade
    // completes.
    f.banner.setAnimated(true);
    f.sample.scheduler.advance(3s);
    f.autowalk.walk("shore@mirefen");
    const QImage fading = render();
    QVERIFY(!fading.isNull() && fading.width() > 0);
    QTRY_VERIFY(holdsFill(render()));
}

QTEST_MAIN(TestAutowalkBanner)
#include "TestAutowalkBanner.moc"
