#pragma once

#include "core/Clock.h"

#include <QStackedWidget>

class PanelList;
class SectionEmptyState;
class SectionLoadingPlaceholder;

// The three faces of a panel section that lists something: loading (a spinner and a
// caption), empty (a symbol and a message) and the list itself. The section decides
// which face shows and fills the list.
class SectionPages final : public QStackedWidget {
    Q_OBJECT
public:
    enum class Page { loading, empty, list };

    SectionPages(const QString& loadingCaption, const QString& emptyMessage, const QString& emptySymbol,
                 QWidget* parent = nullptr, Scheduler& scheduler = TimerScheduler::instance());

    Page page() const;
    void showPage(Page page);

    SectionLoadingPlaceholder* loading() const { return m_loading; }
    SectionEmptyState* empty() const { return m_empty; }
    PanelList* list() const { return m_list; }

private:
    SectionLoadingPlaceholder* m_loading = nullptr;
    SectionEmptyState* m_empty = nullptr;
    PanelList* m_list = nullptr;
};
