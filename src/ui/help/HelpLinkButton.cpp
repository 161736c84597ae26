#include "ui/help/HelpLinkButton.h"

#include "help/HelpStore.h"
#include "ui/help/HelpSheet.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"

HelpLinkButton::HelpLinkButton(const QString& articleId, std::function<void(const QString&)> onCommand,
                               QWidget* parent)
    : QToolButton(parent)
    , m_articleId(articleId)
    , m_onCommand(std::move(onCommand))
{
    setObjectName(QStringLiteral("help_link_") + articleId);
    setAccessibleName(tr("Help"));
    setToolTip(tr("Help"));
    setIcon(SymbolIcon::icon(QStringLiteral("questionmark.circle"), Theme::textSecondary()));
    setIconSize(QSize(kSymbolPx, kSymbolPx));
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setMinimumSize(kMinSidePx, kMinSidePx);
    connect(this, &QToolButton::clicked, this, &HelpLinkButton::showHelp);
}

QSize HelpLinkButton::sizeHint() const
{
    return QToolButton::sizeHint().expandedTo(QSize(kMinSidePx, kMinSidePx));
}

void HelpLinkButton::showHelp()
{
    if (m_sheet)
        return;
    m_sheet = new HelpSheet(&HelpStore::shared(), m_articleId, m_onCommand);
    present(m_sheet);
}

void HelpLinkButton::present(HelpSheet* sheet)
{
    // FIXME: show the sheet through the kit's sheet host once it is available; until then
    // it is a window of its own over this button's window.
    sheet->setParent(window(), Qt::Dialog);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(sheet, &HelpSheet::dismissRequested, sheet, &QWidget::close);
    sheet->show();
}
