#include "DemoGame.h"
#include "LayoutChecks.h"
#include "app/GameLayout.h"
#include "app/MainWindow.h"
#include "support/MonospaceFace.h"
#include "support/ScreenTest.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"
#include "ui/maps/TilemapView.h"
#include "ui/social/GuildPanel.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace layoutchecks;
using namespace std::chrono_literals;

namespace {

// The paints of the widgets outside one widget (what lies under a sheet, around it and
// on the card that holds it), by name, and the paints of the widget and its children.
class PaintsOutside final : public QObject {
public:
    explicit PaintsOutside(QWidget* kept)
        : m_kept(kept)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~PaintsOutside() override { QCoreApplication::instance()->removeEventFilter(this); }

    QStringList outside;
    int inside = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType() || !m_kept)
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (widget == m_kept || m_kept->isAncestorOf(widget))
            ++inside;
        else
            outside << QStringLiteral("%1 (%2)").arg(widget->objectName(),
                                                     QString::fromLatin1(widget->metaObject()->className()));
        return false;
    }

private:
    QPointer<QWidget> m_kept;
};

void click(QWidget* root, const QString& name)
{
    auto* button = root->findChild<QAbstractButton*>(name);
    QVERIFY2(button && button->isVisible(), qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
}

// Moves the fake scheduler on by `span` in steps, with what each step posts.
void play(FakeScheduler& scheduler, std::chrono::milliseconds span)
{
    constexpr std::chrono::milliseconds kStep {50};
    for (std::chrono::milliseconds done {0}; done < span; done += kStep) {
        scheduler.advance(kStep);
        QCoreApplication::processEvents();
    }
}

} // namespace

// The real game screen over the demo world: left alone with a sheet open on it, what
// animates there repaints itself alone.
class TestDemoPanesAndSheets final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        LARKSPIRE_REQUIRE_MONOSPACE_FACE();
        QVERIFY(m_config.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
        screentest::useStableFonts();
        MotionPreference::instance().setChoice(true);
    }

    // Signed in, the player opens the settings and the tile-map sandbox from them and
    // leaves it: its figures go on playing, and nothing under the sandbox (the card of
    // the settings, the scene, the log, the rail, the sheet's own card) is painted again
    // for a second of its frames.
    void sandboxFramesPaintTheSandboxAlone()
    {
        FakeScheduler scheduler;
        scheduler.fakeClock().setNow(QDateTime::currentDateTimeUtc());
        WallClockPace pace(scheduler);
        DemoGame game(true, &scheduler);
        QVERIFY(game.served);
        QVERIFY(game.signIn(QSize(MainWindow::kDefaultWidthPx, MainWindow::kDefaultHeightPx)));
        click(game.view.get(), QStringLiteral("mac_settings"));
        QTRY_VERIFY(game.view->findChild<QAbstractButton*>(QStringLiteral("settings_tilemap_sandbox")));
        click(game.view.get(), QStringLiteral("settings_tilemap_sandbox"));
        auto* sandbox = game.view->findChild<TilemapView*>();
        QVERIFY(sandbox && sandbox->isVisible());
        // The server's grid, with Mara on it.
        QTRY_VERIFY_WITH_TIMEOUT(game.view->world().tilemap->has_value(), kWaitMs);
        QTRY_VERIFY(sandbox->shownPeerPosition(QStringLiteral("p7")).has_value());

        pace.stop();
        MotionPreference::instance().setChoice(false);
        const auto reduceMotionAgain = qScopeGuard([] { MotionPreference::instance().setChoice(true); });
        // The figures' glide and whatever the opening started end meanwhile.
        play(scheduler, 2s);

        PaintsOutside paints(sandbox);
        play(scheduler, 1s);
        QVERIFY2(paints.inside >= 3, qPrintable(QString::number(paints.inside)));
        QVERIFY2(paints.outside.isEmpty(), qPrintable(QStringLiteral("%1 paints, first: %2")
                                                          .arg(paints.outside.size())
                                                          .arg(paints.outside.mid(0, 12).join(QStringLiteral(", ")))));

        screentest::writeScreenshot(game.view.get(), QStringLiteral("app"), QStringLiteral("demo_tilemap_sandbox_at_rest"));
        const QStringList shown = wholeAndApart(game.view.get(), {QStringLiteral("tilemap_exit"), QStringLiteral("tilemap_position")});
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join(QLatin1Char('\n'))));
        QVERIFY_INSIDE_VIEW(game.view.get());
        QVERIFY_ACCESSIBLE(sandbox);
    }

private:
    QTemporaryDir m_config;
};

LARKSPIRE_TEST_MAIN_WITH_MONOSPACE(TestDemoPanesAndSheets)
#include "TestDemoPanesAndSheets.moc"
