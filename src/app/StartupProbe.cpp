#include "app/StartupProbe.h"

#include "app/ContentView.h"
#include "data/SpriteManager.h"

#include <QEvent>
#include <QWidget>
#include <QPointer>
#include <QTimer>

#include <cstdio>

namespace {

// Reports the first paint of the widget it watches, once the frame is done.
class PaintWatcher final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_reported) {
            m_reported = true;
            QTimer::singleShot(0, this, [] {
                // Asking must not load the catalogue the first frame went without.
                const SpriteManager* sprites = SpriteManager::sharedIfCreated();
                std::printf("%s sprite-bytes=%lld\n", StartupProbe::kLinePrefix,
                            static_cast<long long>(sprites ? sprites->imageCacheBytes() : 0));
                std::fflush(stdout);
            });
        }
        return false;
    }

private:
    bool m_reported = false;
};

} // namespace

void StartupProbe::attachIfRequested(ContentView& root)
{
    if (!qEnvironmentVariableIsSet(kEnvironmentVariable))
        return;
    auto* watcher = new PaintWatcher(&root);
    QObject::connect(&root, &ContentView::rootScreenChanged, watcher, [watcher, &root](RootScreen screen) {
        QWidget* flow = root.signInFlow();
        if (screen != RootScreen::signIn || !flow)
            return;
        // Opaque children cover their parents, which then get no paint event: watch all.
        flow->installEventFilter(watcher);
        for (QWidget* part : flow->findChildren<QWidget*>())
            part->installEventFilter(watcher);
    });
}
