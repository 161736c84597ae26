/*
 * Holds three pages in one stack, added in the order loading, empty, list, so the loading page is
 * current from construction. page() reads back which one shows, and showPage switches between
 * them.
 */
#include "ui/kit/SectionPages.h"

#include "ui/kit/PanelList.h"
#include "ui/kit/PanelStyle.h"
#include "ui/kit/SectionEmptyState.h"
#include "ui/kit/SectionLoadingPlaceholder.h"
#include "ui/kit/StackAccessibility.h"
#include "ui/kit/Theme.h"

SectionPages::SectionPages(const QString& loadingCaption, const QString& emptyMessage, const QString& emptySymbol,
                           QWidget* parent, Scheduler& scheduler)
    : QStackedWidget(parent)
    , m_loading(new SectionLoadingPlaceholder(loadingCaption, this, scheduler))
    , m_empty(new SectionEmptyState(emptyMessage, emptySymbol, this))
    , m_list(new PanelList(this))
{
    stackaccessibility::enable();
    panelstyle::fillBackground(this, Theme::background());
    addWidget(m_loading);
    addWidget(m_empty);
    addWidget(m_list);
}

SectionPages::Page SectionPages::page() const
{
    if (currentWidget() == m_empty)
        return Page::empty;
    if (currentWidget() == m_list)
        return Page::list;
    // Any current widget other than the empty page or the list counts as loading.
    return Page::loading;
}

void SectionPages::showPage(Page page)
{
    switch (page) {
    case Page::loading: setCurrentWidget(m_loading); break;
    case Page::empty: setCurrentWidget(m_empty); break;
    case Page::list: setCurrentWidget(m_list); break;
    }
}
