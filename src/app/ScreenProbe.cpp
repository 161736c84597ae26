#include "app/ScreenProbe.h"

#include "app/ContentView.h"
#include "ui/game/ConnectionBanner.h"
#include "ui/game/OutputLogCanvas.h"
#include "ui/game/OutputLogView.h"
#include "ui/game/RoomView.h"
#include "ui/game/SceneAreaPlaceholder.h"
#include "ui/game/StatusBar.h"
#include "world/WorldState.h"

#include <QDir>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <cstdio>

namespace {

constexpr int kPollMs = 100;

QString lastRow(OutputLogCanvas& canvas)
{
    const qsizetype rows = canvas.rowCount();
    if (rows == 0)
        return QStringLiteral("log=");
    const RichText& runs = canvas.rowRuns(rows - 1);
    QSet<QRgb> colours;
    int links = 0;
    for (const RichTextRun& run : runs) {
        if (run.color.isValid() && !run.isLink())
            colours.insert(run.color.rgba());
        links += run.isLink() ? 1 : 0;
    }
    return QStringLiteral("log=%1 colours=%2 links=%3")
        .arg(canvas.rowText(rows - 1).simplified())
        .arg(colours.size())
        .arg(links);
}

// Polls the window and reports each new description of the room view.
class Watcher final : public QObject {
public:
    Watcher(ContentView& root, QString folder)
        : QObject(&root)
        , m_root(&root)
        , m_folder(std::move(folder))
    {
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, &Watcher::poll);
        timer->start(kPollMs);
    }

private:
    void poll()
    {
        RoomView* view = m_root ? m_root->findChild<RoomView*>() : nullptr;
        if (!view || !view->isVisible())
            return;
        const QString line = ScreenProbe::describe(*view);
        if (line == m_last)
            return;
        m_last = line;
        std::printf("%s%s\n", ScreenProbe::kLinePrefix, line.toUtf8().constData());
        std::fflush(stdout);
        if (!m_folder.isEmpty() && QDir().mkpath(m_folder))
            view->window()->grab().save(QDir(m_folder).filePath(QStringLiteral("probe-%1.png").arg(++m_pictures)));
    }

    QPointer<ContentView> m_root;
    QString m_folder;
    QString m_last;
    int m_pictures = 0;
};

} // namespace

QString ScreenProbe::describe(RoomView& view)
{
    auto* placeholder = view.findChild<SceneAreaPlaceholder*>();
    const QString room = placeholder ? placeholder->title() : view.context().world.currentRoomTitle.get();
    QStringList status;
    for (const gamescreen::StatusItem& item : view.statusBar()->shownItems())
        status << item.text;
    ConnectionBanner* banner = view.connectionBanner();
    const QString bannerText = banner->isVisibleTo(&view) ? banner->text() : QStringLiteral("none");
    return QStringLiteral("room=%1 | status=%2 | %3 | banner=%4")
        .arg(room, status.join(QLatin1Char(';')), lastRow(*view.outputLog()->canvas()), bannerText);
}

void ScreenProbe::attachIfRequested(ContentView& root)
{
    if (!qEnvironmentVariableIsSet(kEnvironmentVariable))
        return;
    const QString value = qEnvironmentVariable(kEnvironmentVariable);
    new Watcher(root, QDir::isAbsolutePath(value) ? value : QString());
}
