/*
 * When the probe's environment variable is set, attachIfRequested creates a Watcher owned by the
 * root view. Every 100 ms the Watcher prints prefixed lines to stdout: the front panel's
 * description when it changes, each announcer's utterances, focus changes, and a description of
 * each new row in the visible room view's log. After printing rows, it saves a window grab if an
 * absolute folder was given. describe joins the room title, the status items, one log row and the
 * banner text into one line.
 */
#include "app/ScreenProbe.h"

#include "app/ContentView.h"
#include "app/ScreenProbeControl.h"
#include "ui/game/ConnectionBanner.h"
#include "ui/game/OutputLogCanvas.h"
#include "ui/game/OutputLogView.h"
#include "ui/game/RoomView.h"
#include "ui/game/SceneAreaPlaceholder.h"
#include "ui/game/StatusBar.h"
#include "ui/kit/Announcer.h"
#include "world/WorldState.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QPointer>
#include <QSaveFile>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kPollMs = 100;

// Caps how far back one poll reads, so a large burst reports at most its newest 50 rows.
constexpr qsizetype kMostRowsPerPoll = 50;

// An out-of-range row, such as -1 for an empty log, gives a bare "log=".
QString logRow(OutputLogCanvas& canvas, qsizetype row)
{
    if (row < 0 || row >= canvas.rowCount())
        return QStringLiteral("log=");
    const RichText& runs = canvas.rowRuns(row);
    QSet<QRgb> colours;
    int links = 0;
    for (const RichTextRun& run : runs) {
        // Link runs are counted separately and add no colour, so colours counts the distinct
        // non-link colours.
        if (run.color.isValid() && !run.isLink())
            colours.insert(run.color.rgba());
        links += run.isLink() ? 1 : 0;
    }
    return QStringLiteral("log=%1 colours=%2 links=%3")
        .arg(canvas.rowText(row).simplified())
        .arg(colours.size())
        .arg(links);
}

// Polls the window and reports each new description of the room view.
class Watcher final : public QObject {
public:
    // Parented to the root view, so the Watcher and its timer go away with it.
    Watcher(ContentView& root, QString folder)
        : QObject(&root)
        , m_root(&root)
        , m_folder(std::move(folder))
        , m_control(new ScreenProbeControl(*root.window(), m_folder))
    {
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, &Watcher::poll);
        timer->start(kPollMs);
        // Where the keys go: the test moves the focus with Tab as a player does.
        const QMetaObject::Connection focus =
            connect(qApp, &QApplication::focusChanged, this, [](QWidget*, QWidget* now) {
                // Focus moving to no widget is reported as "none".
                const QString name = now ? now->objectName() : QStringLiteral("none");
                std::printf("%sfocus=%s\n", ScreenProbe::kLinePrefix, name.toUtf8().constData());
                std::fflush(stdout);
            });
        // Nothing of the probe runs while the window is torn down.
        connect(qApp, &QCoreApplication::aboutToQuit, this, [this, timer, focus] {
            // The timer, the focus connection and the control are all stopped here, so nothing
            // polls a window that is being destroyed.
            timer->stop();
            disconnect(focus);
            if (m_control)
                m_control->stop();
        });
    }

private:
    void poll()
    {
        reportPanel();
        listenToAnnouncers();
        // Searches all descendants of the root. A missing or hidden room view skips only the log
        // part of the poll.
        RoomView* view = m_root ? m_root->findChild<RoomView*>() : nullptr;
        if (!view || !view->isVisible())
            return;
        // Every row the log gained since the last look is reported, so a line followed
        // at once by another is still seen.
        OutputLogCanvas& canvas = *view->outputLog()->canvas();
        const qsizetype rows = canvas.rowCount();
        qsizetype first = rows;
        // Walks back over rows whose ids exceed the last one seen. For example, with ten rows of
        // ids 0..9 and a last-seen id of 7, first becomes 8, and rows 8 and 9 are described.
        while (first > 0 && rows - first < kMostRowsPerPoll && canvas.rowId(first - 1) > m_lastRowId)
            --first;
        if (rows > 0)
            m_lastRowId = std::max(m_lastRowId, canvas.rowId(rows - 1));
        bool printed = false;
        // With nothing new, the last row is described again, so a change in the status bar or
        // banner still prints; m_last suppresses lines that repeat exactly.
        for (qsizetype row = first == rows ? rows - 1 : first; row < rows; ++row) {
            const QString line = ScreenProbe::describe(*view, row);
            if (line == m_last)
                continue;
            m_last = line;
            printed = true;
            std::printf("%s%s\n", ScreenProbe::kLinePrefix, line.toUtf8().constData());
        }
        if (!printed)
            return;
        std::fflush(stdout);
        // The folder is empty when the variable is not an absolute path, so no pictures are saved;
        // otherwise the files are numbered probe-1.png, probe-2.png, and so on.
        if (!m_folder.isEmpty() && QDir().mkpath(m_folder))
            savePicture(view->window()->grab(), QDir(m_folder).filePath(QStringLiteral("probe-%1.png").arg(++m_pictures)));
    }

    // Every announcer of the window, as it comes: a screen made later brings its own.
    void listenToAnnouncers()
    {
        if (!m_root)
            return;
        // Searched on each poll, so announcers of screens created later are picked up too.
        for (Announcer* announcer : m_root->window()->findChildren<Announcer*>()) {
            if (m_announcers.contains(announcer))
                continue;
            m_announcers.insert(announcer);
            connect(announcer, &Announcer::spoke, this, [](const QString& utterance) {
                std::printf("%ssaid=%s\n", ScreenProbe::kLinePrefix, utterance.simplified().toUtf8().constData());
                std::fflush(stdout);
            });
            // Forgetting the announcer on destruction lets a new one at the same address be
            // connected.
            connect(announcer, &QObject::destroyed, this, [this, announcer] { m_announcers.remove(announcer); });
        }
    }

    // The panel in front, each time what it shows changes.
    void reportPanel()
    {
        if (!m_control)
            return;
        const QString panel = m_control->describePanel();
        if (panel == m_lastPanel)
            return;
        m_lastPanel = panel;
        std::printf("%s%s\n", ScreenProbe::kLinePrefix, panel.toUtf8().constData());
        std::fflush(stdout);
    }

    // Whole or not at all: the process may be ended while a picture is being written.
    static void savePicture(const QPixmap& picture, const QString& path)
    {
        // QSaveFile replaces the target only on commit. A failed open or save leaves no partial
        // file.
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly) && picture.save(&file, "PNG"))
            file.commit();
    }

    QPointer<ContentView> m_root;
    QString m_folder;
    QPointer<ScreenProbeControl> m_control;
    QString m_last;
    QString m_lastPanel;
    QSet<const Announcer*> m_announcers;
    // Starts at -1, so a first row with id 0 or more counts as new.
    qint64 m_lastRowId = -1;
    int m_pictures = 0;
};

} // namespace

QString ScreenProbe::describe(RoomView& view)
{
    // Describes the last row. An empty log gives row -1 and a bare "log=".
    return describe(view, view.outputLog()->canvas()->rowCount() - 1);
}

QString ScreenProbe::describe(RoomView& view, qsizetype row)
{
    auto* placeholder = view.findChild<SceneAreaPlaceholder*>();
    // The scene area's title is preferred; the world's current room title is used only when no
    // scene area exists.
    const QString room = placeholder ? placeholder->title() : view.context().world.currentRoomTitle.get();
    QStringList status;
    for (const gamescreen::StatusItem& item : view.statusBar()->shownItems())
        status << item.text;
    ConnectionBanner* banner = view.connectionBanner();
    // Uses visibility relative to the view, so the answer does not depend on whether the window
    // itself is shown.
    const QString bannerText = banner->isVisibleTo(&view) ? banner->text() : QStringLiteral("none");
    return QStringLiteral("room=%1 | status=%2 | %3 | banner=%4")
        .arg(room, status.join(QLatin1Char(';')), logRow(*view.outputLog()->canvas(), row), bannerText);
}

void ScreenProbe::attachIfRequested(ContentView& root)
{
    // Unset means no watcher. A set but relative or empty value still attaches a watcher, but
    // without a picture folder.
    if (!qEnvironmentVariableIsSet(kEnvironmentVariable))
        return;
    const QString value = qEnvironmentVariable(kEnvironmentVariable);
    new Watcher(root, QDir::isAbsolutePath(value) ? value : QString());
}
