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
#include "ui/scene/SceneView.h"
#include "ui/social/GuildPanel.h"
#include "world/SceneClock.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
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

#include <algorithm>

using namespace layoutchecks;
using namespace std::chrono_literals;

namespace {

// The paints of the widgets outside one widget (what lies under a sheet, around it and
// on the card that holds it), by name, and the paints of the widget and its children;
// without one, every paint.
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
    // What was painted inside, by name, but for the widget itself (a card's rounded
    // edges show what changes under them) and what lies within a text field: its caret
    // blinks on the real clock, and a blink repaints what lies under and over it (the
    // card's content, the field's box, its focus ring), in any second a slow machine
    // takes.
    QStringList insideNames;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        const QString name = QStringLiteral("%1 (%2)").arg(widget->objectName(),
                                                          QString::fromLatin1(widget->metaObject()->className()));
        if (m_kept && (widget == m_kept || m_kept->isAncestorOf(widget))) {
            ++inside;
            if (widget != m_kept && !withinATextField(widget, static_cast<QPaintEvent*>(event)->rect()))
                insideNames << name;
        }
        else
            outside << name;
        return false;
    }

private:
    bool withinATextField(const QWidget* widget, const QRect& painted) const
    {
        const QRect inWindow(widget->mapTo(widget->window(), painted.topLeft()), painted.size());
        const QList<QLineEdit*> fields = m_kept->findChildren<QLineEdit*>();
        return std::ranges::any_of(fields, [&inWindow](const QLineEdit* field) {
            return field->isVisible() && QRect(field->mapTo(field->window(), QPoint()), field->size()).contains(inWindow);
        });
    }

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

QString guildFrame()
{
    return QStringLiteral(R"(<data type='$guild'>{"name":"Oak Wardens","rank":"member","members":[)"
                          R"({"name":"Ysolde","rank":"leader","online":true},)"
                          R"({"name":"Bram","rank":"officer","online":false},)"
                          R"({"name":"Zephyrine","rank":"member","online":true}]}</data>)");
}

QString guildLine(const QString& from, const QString& text)
{
    return QStringLiteral(R"(<data type='$gtell'>{"guild":"Oak Wardens","from":"%1","text":"%2","ts":%3}</data>)")
        .arg(from, text)
        .arg(QDateTime::currentSecsSinceEpoch());
}

// How the guild's header and roster lie in a pane: what a stale gutter changes.
struct GuildLook {
    bool scrollBar = false;
    int rosterWidth = 0;
    int nameWidth = 0;
    QString name;
    int chatToggleRight = 0;

    friend bool operator==(const GuildLook&, const GuildLook&) = default;
    QString describe() const
    {
        return QStringLiteral("scroll bar %1, roster %2 px, name \"%3\" %4 px, chat toggle ends at %5")
            .arg(scrollBar ? QStringLiteral("shown") : QStringLiteral("hidden"))
            .arg(rosterWidth)
            .arg(QString(name).replace(QLatin1Char('\n'), QLatin1Char('|')))
            .arg(nameWidth)
            .arg(chatToggleRight);
    }
};

GuildLook guildLook(QWidget* root)
{
    GuildLook look;
    auto* pane = root->findChild<GuildPanel*>();
    auto* roster = root->findChild<QScrollArea*>(QStringLiteral("guild_roster"));
    auto* name = root->findChild<QLabel*>(QStringLiteral("guild_name"));
    auto* toggle = root->findChild<QWidget*>(QStringLiteral("guild_chat_toggle"));
    if (!pane || !roster || !name || !toggle)
        return look;
    look.scrollBar = roster->verticalScrollBar()->isVisible();
    look.rosterWidth = roster->widget()->width();
    look.nameWidth = name->width();
    look.name = name->text();
    look.chatToggleRight = toggle->isVisible() ? toggle->mapTo(pane, QPoint(toggle->width(), 0)).x() : -1;
    return look;
}

// The width a line edit leaves its text and placeholder: inside its frame, padding and
// text margins, less the two pixels it keeps free on either side.
int textRoom(const QLineEdit* field)
{
    QStyleOptionFrame option;
    option.initFrom(field);
    option.rect = field->contentsRect();
    option.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
    return contents.marginsRemoved(field->textMargins()).width() - 2 * 2;
}

} // namespace

// The real game screen over the demo world: left alone with a sheet open on it, what
// animates there repaints itself alone, and minimised, nothing animates; a guild pane
// brought through two sizes looks as it does when opened at the last; the mail's note
// field shows its words whole.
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

        // A line from the server may still land in one second and redraw what it changes
        // (the map beside the sheet); a frame that paints what lies under the sandbox does
        // so in every second, so one clean second of three tells.
        int inside = 0;
        QStringList outside;
        for (int second = 0; second < 3; ++second) {
            PaintsOutside paints(sandbox);
            play(scheduler, 1s);
            inside = paints.inside;
            outside = paints.outside;
            if (outside.isEmpty())
                break;
        }
        QVERIFY2(inside >= 3, qPrintable(QString::number(inside)));
        QVERIFY2(outside.isEmpty(), qPrintable(QStringLiteral("%1 paints, first: %2")
                                                   .arg(outside.size())
                                                   .arg(outside.mid(0, 12).join(QStringLiteral(", ")))));

        screentest::writeScreenshot(game.view.get(), QStringLiteral("app"), QStringLiteral("demo_tilemap_sandbox_at_rest"));
        const QStringList shown = wholeAndApart(game.view.get(), {QStringLiteral("tilemap_exit"), QStringLiteral("tilemap_position")});
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join(QLatin1Char('\n'))));
        QVERIFY_INSIDE_VIEW(game.view.get());
        QVERIFY_ACCESSIBLE(sandbox);
    }

    // Signed in with Wren in the room, the player opens a private message to Wren from
    // Wren's chip, makes it large and leaves it: the scene goes on drawing its frames under the sheet,
    // and what the card holds is not painted again for a second of them.
    void whisperSheetRestsWhileTheSceneAnimates()
    {
        FakeScheduler scheduler;
        scheduler.fakeClock().setNow(QDateTime::currentDateTimeUtc());
        WallClockPace pace(scheduler);
        DemoGame game(true, &scheduler);
        QVERIFY(game.served);
        QVERIFY(game.signIn(QSize(MainWindow::kDefaultWidthPx, MainWindow::kDefaultHeightPx)));
        game.playersHere(game.namesHere() + QStringList {QStringLiteral("Wren")});
        QTRY_VERIFY(game.view->findChild<QAbstractButton*>(QStringLiteral("pc_chip_Wren")));
        click(game.view.get(), QStringLiteral("pc_chip_Wren"));
        QWidget* menu = QApplication::activePopupWidget();
        QVERIFY(menu);
        auto* whisper = menu->findChild<QAction*>(QStringLiteral("pc_menu_whisper_Wren"));
        QVERIFY(whisper);
        whisper->trigger();
        menu->close();
        QCoreApplication::processEvents();
        auto* host = game.view->findChild<SheetHost*>();
        QVERIFY(host && host->topSheet());
        Sheet* sheet = host->topSheet();
        QCOMPARE(sheet->objectName(), QStringLiteral("whisper_composer"));
        // At its large height, over the whole scene.
        click(sheet, QStringLiteral("whisper_composer_detent"));
        QCOMPARE(sheet->detent(), SheetDetent::Large);

        pace.stop();
        MotionPreference::instance().setChoice(false);
        const auto reduceMotionAgain = qScopeGuard([] { MotionPreference::instance().setChoice(true); });
        auto* scene = game.view->findChild<SceneView*>();
        QVERIFY(scene);
        scene->setApplicationActive(true);
        SceneClock::shared().setActive(true, scheduler.clock().now());
        const auto pauseScene = qScopeGuard([&scheduler] { SceneClock::shared().setActive(false, scheduler.clock().now()); });
        play(scheduler, 2s);
        QTRY_COMPARE(sheet->geometry(), host->restingCardRect(sheet));
        QVERIFY(scene->timeline().isDrawingFrames());

        PaintsOutside paints(sheet);
        play(scheduler, 1s);
        int scenePaints = 0;
        for (const QString& painted : std::as_const(paints.outside)) {
            if (painted.startsWith(QStringLiteral("room_scene ")))
                ++scenePaints;
        }
        QVERIFY2(scenePaints >= 10, qPrintable(QString::number(scenePaints)));
        QVERIFY2(paints.insideNames.isEmpty(), qPrintable(QStringLiteral("%1 paints, first: %2")
                                                              .arg(paints.insideNames.size())
                                                              .arg(paints.insideNames.mid(0, 12).join(QStringLiteral(", ")))));
        screentest::writeScreenshot(game.view.get(), QStringLiteral("app"), QStringLiteral("demo_whisper_sheet_at_rest"));
        QVERIFY_INSIDE_VIEW(sheet);
        QVERIFY_ACCESSIBLE(sheet);
    }

    // Signed in with Mara in the room, the player opens the sandbox and minimises the
    // window: nothing in it is painted for a second of its frames (the scene, the map's
    // pulse, the sandbox's figures, the chips all wait); restored, it plays again.
    void minimisedWindowAnimatesNothing()
    {
        FakeScheduler scheduler;
        scheduler.fakeClock().setNow(QDateTime::currentDateTimeUtc());
        WallClockPace pace(scheduler);
        DemoGame game(true, &scheduler);
        QVERIFY(game.served);
        QVERIFY(game.signIn(QSize(MainWindow::kDefaultWidthPx, MainWindow::kDefaultHeightPx)));
        game.playersHere(game.namesHere() + QStringList {QStringLiteral("Wren")});
        // Wren's frame comes over the socket: taken late, it would lay the window out anew
        // inside the second that must paint nothing.
        QTRY_VERIFY(game.view->findChild<QAbstractButton*>(QStringLiteral("pc_chip_Wren")));
        click(game.view.get(), QStringLiteral("mac_settings"));
        QTRY_VERIFY(game.view->findChild<QAbstractButton*>(QStringLiteral("settings_tilemap_sandbox")));
        click(game.view.get(), QStringLiteral("settings_tilemap_sandbox"));
        QTRY_VERIFY_WITH_TIMEOUT(game.view->world().tilemap->has_value(), kWaitMs);
        pace.stop();
        MotionPreference::instance().setChoice(false);
        const auto reduceMotionAgain = qScopeGuard([] { MotionPreference::instance().setChoice(true); });
        auto* scene = game.view->findChild<SceneView*>();
        QVERIFY(scene);
        scene->setApplicationActive(true);
        SceneClock::shared().setActive(true, scheduler.clock().now());
        const auto pauseScene = qScopeGuard([&scheduler] { SceneClock::shared().setActive(false, scheduler.clock().now()); });
        play(scheduler, 2s);

        game.view->setWindowState(Qt::WindowMinimized);
        QCoreApplication::processEvents();
        QVERIFY(game.view->isMinimized());
        play(scheduler, 500ms);
        {
            PaintsOutside paints(nullptr);
            play(scheduler, 1s);
            QVERIFY2(paints.outside.isEmpty(), qPrintable(QStringLiteral("%1 paints, first: %2")
                                                              .arg(paints.outside.size())
                                                              .arg(paints.outside.mid(0, 12).join(QStringLiteral(", ")))));
        }
        game.view->setWindowState(Qt::WindowNoState);
        QCoreApplication::processEvents();
        PaintsOutside paints(nullptr);
        play(scheduler, 1s);
        QVERIFY2(paints.outside.size() >= 3, qPrintable(QString::number(paints.outside.size())));
    }

    // Signed in, the player opens Social, then Guild; the server says the player is of
    // the Oak Wardens and three lines of their chat come. The window is made 900 × 560,
    // and a moment later 820 × 540: the header and the roster are as in a pane opened at
    // 820 × 540 (no gutter for a scroll bar, the name and the chat's way in where they
    // belong), and so they stay when the next line comes.
    void guildHeaderFollowsTwoSizes()
    {
        const QSize last(GameLayout::kMinimumWidthPx, GameLayout::kMinimumHeightPx);
        const auto openGuild = [](DemoGame& game, FakeScheduler& scheduler, const QList<QSize>& sizes) {
            QVERIFY(game.served);
            QVERIFY(game.signIn(QSize(MainWindow::kDefaultWidthPx, MainWindow::kDefaultHeightPx)));
            click(game.view.get(), QStringLiteral("mac_rail_Social"));
            click(game.view.get(), QStringLiteral("social_section_Guild"));
            // The pane asks for the guild on opening; the demo's answer comes first.
            QTRY_VERIFY_WITH_TIMEOUT(game.view->findChild<QWidget*>(QStringLiteral("guild_member_row_Mara")), kWaitMs);
            QVERIFY(game.server.sendText(guildFrame()));
            QVERIFY(game.server.sendText(guildLine(QStringLiteral("Ysolde"), QStringLiteral("The lanterns are lit."))));
            QVERIFY(game.server.sendText(guildLine(QStringLiteral("Bram"), QStringLiteral("I will bring the oil."))));
            QVERIFY(game.server.sendText(guildLine(QStringLiteral("Ysolde"), QStringLiteral("Meet at the well at dusk."))));
            WorldState& world = game.view->world();
            const auto joined = [&world] {
                const std::optional<GuildState>& guild = world.guildState.get();
                return guild && guild->name == QStringLiteral("Oak Wardens") && world.guildChat->size() >= 3;
            };
            QTRY_VERIFY_WITH_TIMEOUT(joined(), kWaitMs);
            QTRY_VERIFY(game.view->findChild<QWidget*>(QStringLiteral("guild_member_row_Ysolde")));
            for (const QSize& size : sizes) {
                game.view->resize(size);
                QCoreApplication::processEvents();
                // The player looks a moment before the next change.
                play(scheduler, 1500ms);
            }
        };

        FakeScheduler referenceScheduler;
        WallClockPace referencePace(referenceScheduler);
        DemoGame reference(true, &referenceScheduler);
        openGuild(reference, referenceScheduler, {last});
        if (QTest::currentTestFailed())
            return;
        referencePace.stop();
        const GuildLook expected = guildLook(reference.view.get());
        QVERIFY2(!expected.scrollBar && expected.nameWidth > 0, qPrintable(expected.describe()));

        FakeScheduler scheduler;
        WallClockPace pace(scheduler);
        DemoGame game(true, &scheduler);
        openGuild(game, scheduler, {QSize(900, 560), last});
        if (QTest::currentTestFailed())
            return;
        pace.stop();
        QCOMPARE(game.view->size(), last);
        QVERIFY2(guildLook(game.view.get()) == expected,
                 qPrintable(QStringLiteral("%1\nopened at 820 x 540: %2")
                                .arg(guildLook(game.view.get()).describe(), expected.describe())));
        screentest::writeScreenshot(game.view.get(), QStringLiteral("app"),
                                    QStringLiteral("demo_guild_oak_wardens_820x540_from_900x560"));

        // The next line changes nothing.
        const qsizetype lines = game.view->world().guildChat->size();
        QVERIFY(game.server.sendText(guildLine(QStringLiteral("Bram"), QStringLiteral("Dusk it is."))));
        QTRY_VERIFY_WITH_TIMEOUT(game.view->world().guildChat->size() > lines, kWaitMs);
        QCoreApplication::processEvents();
        QVERIFY2(guildLook(game.view.get()) == expected, qPrintable(guildLook(game.view.get()).describe()));
        const QStringList shown = wholeAndApart(game.view.get(), {QStringLiteral("guild_name"),
                                                                  QStringLiteral("guild_member_row_Ysolde")});
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join(QLatin1Char('\n'))));
        QVERIFY_INSIDE_VIEW(game.view.get());
        QVERIFY_ACCESSIBLE(game.view.get());
    }

    // In the smallest window, with the rail dragged to its narrowest, the player replies
    // to Hanne's note: the note field's placeholder shows in whole words, and its name
    // still says whom the note goes to.
    void mailNoteFieldShowsWholeWords()
    {
        DemoGame game(true);
        QVERIFY(game.served);
        QVERIFY(game.signIn(QSize(GameLayout::kMinimumWidthPx, GameLayout::kMinimumHeightPx)));
        auto* split = game.view->findChild<QSplitter*>(QStringLiteral("game_split"));
        QVERIFY(split);
        split->setSizes({GameLayout::kMinimumWidthPx - GameLayout::kRailMinimumWidthPx, GameLayout::kRailMinimumWidthPx});
        QCoreApplication::processEvents();
        click(game.view.get(), QStringLiteral("mac_rail_Social"));
        click(game.view.get(), QStringLiteral("social_section_Mail"));
        QTRY_VERIFY_WITH_TIMEOUT(game.view->findChild<QAbstractButton*>(QStringLiteral("mail_reply_1")), kWaitMs);
        click(game.view.get(), QStringLiteral("mail_reply_1"));
        auto* note = game.view->findChild<QLineEdit*>(QStringLiteral("mail_compose_body"));
        QVERIFY(note && note->isVisible());
        QCOMPARE(note->accessibleName(), QStringLiteral("Leave a note for Hanne"));
        QVERIFY(note->text().isEmpty());
        auto* rail = split->widget(1);
        QVERIFY2(rail->width() <= GameLayout::kRailIdealWidthPx, qPrintable(QString::number(rail->width())));

        const int room = textRoom(note);
        const QString shown = note->placeholderText();
        const int needed = QFontMetrics(note->font()).horizontalAdvance(shown);
        qInfo("rail %d px, note field %d px, room for its text %d px, \"%s\" needs %d px", rail->width(), note->width(),
              room, qPrintable(shown), needed);
        QVERIFY2(needed <= room, qPrintable(QStringLiteral("\"%1\" needs %2 px of %3").arg(shown).arg(needed).arg(room)));
        QVERIFY2(shown == QStringLiteral("Leave a note…") || shown == QStringLiteral("Note…"), qPrintable(shown));
        // Wider, the whole phrase comes back.
        note->setFixedWidth(note->width() + QFontMetrics(note->font()).horizontalAdvance(QStringLiteral("Leave a note…")));
        QCOMPARE(note->placeholderText(), QStringLiteral("Leave a note…"));
        note->setMinimumWidth(0);
        note->setMaximumWidth(QWIDGETSIZE_MAX);
        QCoreApplication::processEvents();
        QCOMPARE(note->placeholderText(), shown);

        screentest::writeScreenshot(rail, QStringLiteral("app"), QStringLiteral("demo_mail_reply_narrowest_rail"));
        const QStringList whole = wholeAndApart(game.view.get(), {QStringLiteral("mail_compose_to"),
                                                                  QStringLiteral("mail_compose_body"),
                                                                  QStringLiteral("mail_compose_send")});
        QVERIFY2(whole.isEmpty(), qPrintable(whole.join(QLatin1Char('\n'))));
        QVERIFY_INSIDE_VIEW(rail);
        QVERIFY_ACCESSIBLE(rail);
    }

    void mailReadsWhole_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("narrowestRail");
        QTest::addColumn<QString>("letters");
        const QSize smallest(GameLayout::kMinimumWidthPx, GameLayout::kMinimumHeightPx);
        for (const char* letters : {"none", "unread", "read"}) {
            QTest::addRow("%s, 820x540", letters) << smallest << false << QString::fromLatin1(letters);
            QTest::addRow("%s, 820x540, narrowest rail", letters) << smallest << true << QString::fromLatin1(letters);
            QTest::addRow("%s, 1600x1000", letters) << QSize(1600, 1000) << false << QString::fromLatin1(letters);
        }
    }
    // The player opens Social, then Mail: with no letters, "No mail" shows whole above the
    // note bar and the line under it whole as the page scrolls (a short rail leaves out the
    // envelope first); with Hanne's and Osric's letters new, or read on a second visit, each
    // sender's name and the letter's age read whole, each on one line (the age under the
    // name where the two do not fit side by side) beside Reply and Delete. In the smallest
    // window, with the rail at its default and at its narrowest width, as in a large one.
    void mailReadsWhole()
    {
        QFETCH(QSize, size);
        QFETCH(bool, narrowestRail);
        QFETCH(QString, letters);
        DemoGame game(true);
        QVERIFY(game.served);
        QVERIFY(game.signIn(size));
        auto* split = game.view->findChild<QSplitter*>(QStringLiteral("game_split"));
        QVERIFY(split);
        if (narrowestRail) {
            split->setSizes({size.width() - GameLayout::kRailMinimumWidthPx, GameLayout::kRailMinimumWidthPx});
            QCoreApplication::processEvents();
        }
        click(game.view.get(), QStringLiteral("mac_rail_Social"));
        click(game.view.get(), QStringLiteral("social_section_Mail"));
        // The answer to the pane's "mail".
        QTRY_VERIFY_WITH_TIMEOUT(game.view->findChild<QAbstractButton*>(QStringLiteral("mail_reply_2")), kWaitMs);
        WorldState& world = game.view->world();
        // Each visit asks for the mail; the letters are drawn anew with the server's answer.
        const auto answers = [&world] {
            return std::ranges::count_if(world.outputLog.get(), [](const OutputEntry& entry) {
                return entry.html.contains(QLatin1String("Letters waiting for you"));
            });
        };
        QTRY_COMPARE_WITH_TIMEOUT(answers(), 1, kWaitMs);
        if (letters == QLatin1String("none")) {
            QVERIFY(game.server.sendText(QStringLiteral(R"(<data type='$mail'>{"count":0,"mail":[]}</data>)")));
            QTRY_VERIFY_WITH_TIMEOUT(world.mailbox->isEmpty(), kWaitMs);
        } else if (letters == QLatin1String("read")) {
            click(game.view.get(), QStringLiteral("social_section_Friends"));
            click(game.view.get(), QStringLiteral("social_section_Mail"));
            QTRY_COMPARE_WITH_TIMEOUT(answers(), 2, kWaitMs);
            QTRY_VERIFY_WITH_TIMEOUT(game.view->findChild<QWidget*>(QStringLiteral("mail_row_2")), kWaitMs);
        } else {
            QVERIFY(game.view->findChild<QWidget*>(QStringLiteral("mail_row_unread_1")));
        }
        QCoreApplication::processEvents();
        // The first visit's panel and replaced rows are gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QWidget* rail = split->widget(1);
        if (narrowestRail)
            QCOMPARE(rail->width(), GameLayout::kRailMinimumWidthPx);
        QStringList problems;
        if (letters == QLatin1String("none")) {
            problems << wholeAndApart(game.view.get(), {QStringLiteral("mail_empty_title"), QStringLiteral("mail_compose_bar")});
            problems << textsReadWhole(game.view.get(), {QStringLiteral("mail_empty_title")}, Lines::one);
            // As the pane opens, before the player scrolls.
            screentest::writeScreenshot(game.view.get(), QStringLiteral("app"),
                                        QStringLiteral("demo_mail_none_opened_%1x%2%3")
                                            .arg(size.width())
                                            .arg(size.height())
                                            .arg(narrowestRail ? QStringLiteral("_narrowest_rail") : QString()));
            // A short rail scrolls the words under it into view; they are never squeezed.
            auto* page = game.view->findChild<QScrollArea*>(QStringLiteral("mail_empty_page"));
            auto* words = game.view->findChild<QLabel*>(QStringLiteral("mail_empty_text"));
            QVERIFY(page && words);
            page->ensureWidgetVisible(words, 0, 0);
            QCoreApplication::processEvents();
            problems << textsReadWhole(game.view.get(), {QStringLiteral("mail_empty_text")}, Lines::any);
            if (size.height() > GameLayout::kMinimumHeightPx)
                problems << wholeAndApart(game.view.get(), {QStringLiteral("mail_empty_state")});
        } else {
            // The first letter's line at the top of the list; the others scroll.
            const QString row = letters == QLatin1String("unread") ? QStringLiteral("mail_row_unread_") : QStringLiteral("mail_row_");
            QWidget* first = game.view->findChild<QWidget*>(row + QLatin1Char('1'));
            QVERIFY(first);
            // A short rail shows little of the list: the player scrolls to the first line.
            auto* list = game.view->findChild<QScrollArea*>(QStringLiteral("mail_list"));
            auto* line = first->findChild<QWidget*>(QStringLiteral("mail_sender_line"));
            QVERIFY(list && line);
            list->ensureWidgetVisible(line, 0, 0);
            QCoreApplication::processEvents();
            problems << wholeAndApart(game.view.get(), {QStringLiteral("mail_sender_line"), QStringLiteral("mail_reply_1"),
                                                        QStringLiteral("mail_delete_1"), QStringLiteral("mail_compose_bar")});
            problems << textsReadWhole(game.view.get(), {QStringLiteral("mail_sender"), QStringLiteral("mail_age")}, Lines::one,
                                       first);
            const QStringList senders = [&game] {
                QStringList shown;
                for (const QLabel* sender : game.view->findChildren<QLabel*>(QStringLiteral("mail_sender")))
                    shown << sender->text();
                return shown;
            }();
            QCOMPARE(senders, (QStringList {QStringLiteral("Hanne"), QStringLiteral("Osric")}));
        }
        // As the player sees it, scrolled to the words checked.
        screentest::writeScreenshot(game.view.get(), QStringLiteral("app"),
                                    QStringLiteral("demo_mail_%1_%2x%3%4")
                                        .arg(letters)
                                        .arg(size.width())
                                        .arg(size.height())
                                        .arg(narrowestRail ? QStringLiteral("_narrowest_rail") : QString()));

        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        QVERIFY_INSIDE_VIEW(rail);
        QVERIFY_ACCESSIBLE(rail);
    }

private:
    QTemporaryDir m_config;
};

LARKSPIRE_TEST_MAIN_WITH_MONOSPACE(TestDemoPanesAndSheets)
#include "TestDemoPanesAndSheets.moc"
