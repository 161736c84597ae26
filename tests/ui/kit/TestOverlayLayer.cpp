/*
 * Tests OverlayLayer, which places widgets over a screen widget in regions: a top stack, a centre,
 * a bottom and a full-size fill. Each test gets a fresh screen from init, with a Ground widget
 * under everything that counts the presses getting through, and a layer created after it. cleanup
 * deletes the screen and everything on it. The tests check placement against margins and width
 * limits, re-placement when items change size or visibility, which clicks reach the ground in each
 * hit mode, how removal and deletion end an item, and that the layer's planes show only while they
 * hold an item.
 */
#include "SheetFixture.h"

#include "support/ScreenTest.h"
#include "ui/kit/OverlayLayer.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemePalette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

// The expected positions in the placement checks are computed from this size.
constexpr QSize kScreenSize(800, 600);

// Records the presses that reach the screen under the overlays.
class Ground final : public QWidget {
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    // Accepting the press ends its delivery here, so each press that reaches the ground is counted
    // once.
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        event->accept();
    }
};

// A rounded card with a line of text and, optionally, one action.
class SampleToast final : public QWidget {
public:
    SampleToast(const QString& text, const QString& action = QString(), QWidget* parent = nullptr)
        : QWidget(parent)
    {
        // The game palette gives the label and the button their themed colours over the card drawn
        // in paintEvent.
        setPalette(ThemePalette::game());
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 10, 12, 10);
        auto* label = new QLabel(text, this);
        label->setTextFormat(Qt::PlainText);
        label->setFont(Theme::calloutFont());
        // The label takes all spare width; the action button keeps its own size at the right.
        row->addWidget(label, 1);
        if (!action.isEmpty()) {
            button = new QPushButton(action, this);
            button->setObjectName(QStringLiteral("toast_action"));
            button->setAccessibleName(action);
            row->addWidget(button);
        }
    }
    // Stays null when no action was given; tests connect to it only for cards built with an
    // action.
    QPushButton* button = nullptr;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Theme::hairline(), 1));
        painter.setBrush(Theme::surfaceRaised());
        // Inset by half a pixel so the one-pixel antialiased outline falls on whole pixels instead
        // of being split across two; 12 is the corner radius on both axes.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};

} // namespace

class TestOverlayLayer final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { screentest::useStableFonts(); }

    void init()
    {
        // The ground is created before the layer, so the layer's planes stack above it and the
        // ground gets only the presses they let through.
        m_screen = sheetfixture::makeScreen();
        m_screen->resize(kScreenSize);
        m_ground = new Ground(m_screen);
        // The ground covers the whole screen, so any click that passes through lands on it.
        m_ground->setGeometry(QRect(QPoint(), kScreenSize));
        m_overlays = new OverlayLayer(m_screen);
        m_screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_screen));
    }

    // Deleting the screen deletes the ground, the layer and every item as its children; m_overlays
    // is a QPointer, so it then reads as null.
    void cleanup() { delete m_screen; }

    void regionsPlaceTheirItems()
    {
        auto* top = new SampleToast(QStringLiteral("You feel refreshed."));
        auto* second = new SampleToast(QStringLiteral("Anna is now online."));
        auto* middle = new SampleToast(QStringLiteral("Level 12!"));
        auto* bottom = new SampleToast(QStringLiteral("Autowalk to the mill"));
        auto* sweep = new QWidget;
        m_overlays->add(top, OverlayRegion::Top);
        m_overlays->add(second, OverlayRegion::Top);
        m_overlays->add(middle, OverlayRegion::Centre);
        m_overlays->add(bottom, OverlayRegion::Bottom);
        m_overlays->add(sweep, OverlayRegion::Fill);
        QCOMPARE(m_overlays->count(), 5);
        // Items in one region are listed in the order they were added.
        QCOMPARE(m_overlays->items(OverlayRegion::Top), (QList<QWidget*>{top, second}));

        const int margin = OverlayLayer::kEdgeMarginPx;
        // The first top item sits one edge margin from the top; the next starts kSpacingPx below
        // it, and since QRect::bottom() is the last row inside, + 1 is needed.
        QCOMPARE(top->y(), margin);
        QCOMPARE(second->y(), top->geometry().bottom() + 1 + OverlayLayer::kSpacingPx);
        // Centred horizontally, allowing a pixel for rounding an odd width.
        QVERIFY(qAbs(top->geometry().center().x() - kScreenSize.width() / 2) <= 1);
        // Items get their size hint unless a width limit applies.
        QCOMPARE(top->size(), top->sizeHint());
        // bottom() + 1 is the first row below the item, which must lie one margin above the
        // screen's lower edge.
        QCOMPARE(bottom->geometry().bottom() + 1, kScreenSize.height() - margin);
        QVERIFY(qAbs(middle->geometry().center().y() - kScreenSize.height() / 2) <= 1);
        QCOMPARE(sweep->geometry(), QRect(QPoint(), kScreenSize));

        // A wider screen, new margins and a narrower limit all re-place the items.
        m_overlays->setMargins(QMargins(0, 60, 0, 80));
        // The top and bottom margins replace the edge margin: 60 from the top, and 80 above the
        // bottom, so the bottom item ends at y 520.
        QCOMPARE(top->y(), 60);
        QCOMPARE(bottom->geometry().bottom() + 1, kScreenSize.height() - 80);
        // The middle is the covered widget's, whatever the margins above and below.
        QVERIFY(qAbs(middle->geometry().center().y() - kScreenSize.height() / 2) <= 1);
        // The limit is below the toast's size hint, so the toast is narrowed to exactly 120.
        m_overlays->setMaxItemWidth(120);
        QCOMPARE(top->width(), 120);
        // Resizing the screen re-places the items without another call: the fill grows to 1000 by
        // 700 and the top stack re-centres on x 500.
        m_screen->resize(1000, 700);
        QCOMPARE(sweep->geometry(), QRect(0, 0, 1000, 700));
        QVERIFY(qAbs(top->geometry().center().x() - 500) <= 1);
    }

    void itemsFollowTheirSize()
    {
        auto* expanding = new SampleToast(QStringLiteral("Wide"));
        expanding->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        auto* growing = new SampleToast(QStringLiteral("Short"));
        m_overlays->add(expanding, OverlayRegion::Bottom);
        m_overlays->add(growing, OverlayRegion::Top);
        // An Expanding item is stretched to the default width limit instead of taking its hint.
        QCOMPARE(expanding->width(), OverlayLayer::kDefaultMaxItemWidthPx);
        const int before = growing->width();
        growing->findChild<QLabel*>()->setText(QStringLiteral("A much longer line of text than before"));
        // Placement follows the label's change with no call to the layer; QTRY_VERIFY keeps
        // processing events until the new width shows, since the re-placement may come later.
        QTRY_VERIFY(growing->width() > before);
        // A hidden item gives up its place.
        auto* below = new SampleToast(QStringLiteral("Below"));
        m_overlays->add(below, OverlayRegion::Top);
        const int placed = below->y();
        growing->hide();
        // Hiding the item above frees its slot, so the one below moves up.
        QTRY_VERIFY(below->y() < placed);
    }

    // Clicks reach the screen everywhere except on items with an action.
    void clicksPassThroughWhereThereIsNoAction()
    {
        auto* passive = new SampleToast(QStringLiteral("You feel refreshed."));
        auto* active = new SampleToast(QStringLiteral("Anna wants to trade."), QStringLiteral("Open"));
        auto* sweep = new QWidget;
        // A fill item added without a hit mode lets clicks through as well.
        m_overlays->add(sweep, OverlayRegion::Fill);
        m_overlays->add(passive, OverlayRegion::Top);
        m_overlays->add(active, OverlayRegion::Bottom, OverlayHit::Interactive);
        int actions = 0;
        connect(active->button, &QPushButton::clicked, this, [&actions] { ++actions; });

        click(passive->geometry().center());
        QCOMPARE(m_ground->presses, 1);
        click(QPoint(kScreenSize.width() / 2, kScreenSize.height() / 2));
        QCOMPARE(m_ground->presses, 2);
        // A point 4 px left of the interactive card lies outside it, so this press reaches the
        // ground too.
        click(active->geometry().topLeft() + QPoint(-4, 10));
        QCOMPARE(m_ground->presses, 3);

        // The button's centre is mapped into screen coordinates because click() takes points
        // relative to the screen's window.
        click(active->button->mapTo(m_screen, active->button->rect().center()));
        QCOMPARE(actions, 1);
        // Six pixels in from the card's top-left corner lies in its layout margin, away from both
        // the label and the button.
        click(active->geometry().topLeft() + QPoint(6, 6));
        QCOMPARE(m_ground->presses, 3); // the card around its action is the card's

        m_overlays->remove(active);
        // remove() deletes the item later; flushing the deferred deletes here makes sure the
        // removed card no longer catches the next click.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        click(QPoint(kScreenSize.width() / 2, kScreenSize.height() - 30));
        QCOMPARE(m_ground->presses, 4);
    }

    void bannerOnTopLiesOverActionsAndLetsClicksThrough()
    {
        auto* active = new SampleToast(QStringLiteral("Anna wants to trade."), QStringLiteral("Open"));
        auto* banner = new QWidget;
        m_overlays->add(active, OverlayRegion::Centre, OverlayHit::Interactive);
        // PassThroughOnTop puts the banner on a plane above the interactive one; the button still
        // gets its click, and a click elsewhere still reaches the ground.
        m_overlays->add(banner, OverlayRegion::Fill, OverlayHit::PassThroughOnTop);
        const QObjectList stack = m_screen->children();
        // Items are reparented onto planes that are children of the screen, and a later child
        // index stacks higher.
        QVERIFY(stack.indexOf(banner->parentWidget()) > stack.indexOf(active->parentWidget()));
        QCOMPARE(banner->geometry(), m_screen->rect());
        int actions = 0;
        connect(active->button, &QPushButton::clicked, this, [&actions] { ++actions; });
        click(active->button->mapTo(m_screen, active->button->rect().center()));
        QCOMPARE(actions, 1);
        click(QPoint(10, 10));
        QCOMPARE(m_ground->presses, 1);
    }

    void removingAndDeleting()
    {
        auto* kept = new SampleToast(QStringLiteral("kept"));
        auto* removed = new SampleToast(QStringLiteral("removed"));
        auto* deleted = new SampleToast(QStringLiteral("deleted"));
        m_overlays->add(kept, OverlayRegion::Top);
        m_overlays->add(removed, OverlayRegion::Top);
        m_overlays->add(deleted, OverlayRegion::Top);
        // A QPointer turns null when its widget is deleted, which shows the removal deleted the
        // item.
        const QPointer<QWidget> watch(removed);
        m_overlays->remove(removed);
        QVERIFY(!m_overlays->contains(removed));
        // remove() defers the deletion, so the widget exists until the posted delete runs.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!watch);
        // Deleting an item directly also drops it from the layer, and kept is placed back at the
        // top margin.
        delete deleted;
        QCOMPARE(m_overlays->count(), 1);
        QCOMPARE(kept->y(), OverlayLayer::kEdgeMarginPx);
        // Removing null, or a widget the layer never held, does nothing and must not fail.
        m_overlays->remove(nullptr);
        m_overlays->remove(new QWidget(m_screen));
        // Adding again moves an item; it is not deleted.
        m_overlays->add(kept, OverlayRegion::Bottom, OverlayHit::Interactive);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(m_overlays->items(OverlayRegion::Bottom), QList<QWidget*>{kept});
        QVERIFY(m_overlays->items(OverlayRegion::Top).isEmpty());
        m_overlays->clear();
        QCOMPARE(m_overlays->count(), 0);
    }

    void planesShowOnlyWhileTheyHoldAnItem()
    {
        // An empty plane over the screen would be painted with everything beneath it.
        const auto plane = [this](const char* name) { return m_screen->findChild<QWidget*>(QLatin1String(name)); };
        // With no items, both planes start hidden.
        QVERIFY(!plane("overlay_passive")->isVisible());
        QVERIFY(!plane("overlay_above")->isVisible());
        auto* toast = new SampleToast(QStringLiteral("You feel refreshed."));
        auto* banner = new SampleToast(QStringLiteral("Under attack"));
        m_overlays->add(toast, OverlayRegion::Top);
        // The passive plane holds the top toast, and the above plane holds the PassThroughOnTop
        // banner.
        m_overlays->add(banner, OverlayRegion::Bottom, OverlayHit::PassThroughOnTop);
        QVERIFY(toast->isVisible());
        QVERIFY(banner->isVisible());
        // Hidden by its owner and shown again, the item takes its plane along.
        toast->hide();
        // With its only item hidden, the passive plane hides too.
        QVERIFY(!plane("overlay_passive")->isVisible());
        toast->show();
        QVERIFY(toast->isVisible());
        // Shown again, the toast is back in its top slot.
        QCOMPARE(toast->y(), OverlayLayer::kEdgeMarginPx);
        m_overlays->remove(toast);
        delete banner;
        // Removal and deletion both empty their planes, and both planes hide again.
        QVERIFY(!plane("overlay_passive")->isVisible());
        QVERIFY(!plane("overlay_above")->isVisible());
    }

    void layerDeletedBeforeItsScreen()
    {
        auto* item = new SampleToast(QStringLiteral("gone"));
        m_overlays->add(item, OverlayRegion::Top);
        const QPointer<QWidget> watch(item);
        // Deleting the layer deletes its items with it.
        delete m_overlays;
        QVERIFY(!watch);
        // The press at the centre still reaches the ground, so nothing the layer made is left
        // catching clicks.
        click(QPoint(400, 300));
        QCOMPARE(m_ground->presses, 1);
    }

    void screenshot()
    {
        // Fills each region at once, with the trade card interactive, for the regions screenshot.
        m_overlays->add(new SampleToast(QStringLiteral("You feel refreshed.")), OverlayRegion::Top);
        m_overlays->add(new SampleToast(QStringLiteral("Anna is now online.")), OverlayRegion::Top);
        m_overlays->add(new SampleToast(QStringLiteral("Level 12 reached!")), OverlayRegion::Centre);
        m_overlays->add(new SampleToast(QStringLiteral("Anna wants to trade with you."), QStringLiteral("Open")),
                        OverlayRegion::Bottom, OverlayHit::Interactive);
        QVERIFY_ACCESSIBLE(m_screen);
        screentest::writeScreenshot(m_screen, QStringLiteral("kit_overlay"), QStringLiteral("regions"));
    }

private:
    // Sends the press and release to the screen's window at a point in its coordinates, so Qt
    // delivers them to whatever widget lies on top there, as with a real click.
    void click(QPoint at) { QTest::mouseClick(m_screen->windowHandle(), Qt::LeftButton, {}, at); }

    QWidget* m_screen = nullptr;
    Ground* m_ground = nullptr;
    // A QPointer, because layerDeletedBeforeItsScreen deletes the layer before cleanup runs.
    QPointer<OverlayLayer> m_overlays;
};

QTEST_MAIN(TestOverlayLayer)
#include "TestOverlayLayer.moc"
