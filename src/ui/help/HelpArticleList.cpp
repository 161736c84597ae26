/*
 * Builds a column of clickable article rows and paints the rounded box behind them, with a thin
 * line between rows. setArticles throws away every current row and builds one HelpCardButton per
 * article through row(); a click on a row emits articleChosen with that article's id. paintEvent
 * walks the same layout, m_rows, to find where each row starts, so the lines follow whatever rows
 * are present.
 */
#include "ui/help/HelpArticleList.h"

#include "ui/help/HelpCardButton.h"
#include "ui/help/HelpLook.h"
#include "ui/kit/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

HelpArticleList::HelpArticleList(bool bordered, bool showSummaries, QWidget* parent)
    : QWidget(parent)
    , m_bordered(bordered)
    , m_showSummaries(showSummaries)
    , m_rows(new QVBoxLayout(this))
{
    // No margins: the rows reach the box edges, and the box paints its own rounding behind them.
    m_rows->setContentsMargins(0, 0, 0, 0);
    // The 1px gap between rows is where paintEvent draws each dividing line.
    m_rows->setSpacing(kRowSpacingPx);
}

void HelpArticleList::setArticles(const QList<HelpArticleMeta>& articles)
{
    // takeAt(0) until it returns null empties the layout. Deleting the widget removes the old
    // button and its click connection, and deleting the item frees the layout entry.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const HelpArticleMeta& meta : articles)
        m_rows->addWidget(row(meta));
    update();
}

HelpCardButton* HelpArticleList::row(const HelpArticleMeta& meta)
{
    auto* button = new HelpCardButton(this);
    button->setObjectName(QStringLiteral("help_article_") + meta.id);
    button->setAccessibleName(meta.title);
    button->setAccessibleDescription(meta.summary);
    // Transparent fill and border with radius 0: the list's own box is the background, so the
    // button paints only its hover, press and focus states.
    button->setCard(Qt::transparent, Qt::transparent, 0);
    button->setMinimumHeight(kRowMinHeightPx);

    auto* face = new QHBoxLayout(button);
    face->setContentsMargins(kRowPaddingX, kRowPaddingY, kRowPaddingX, kRowPaddingY);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(kLineSpacingPx);
    lines->addWidget(helplook::label(meta.title, Theme::bodyFont(), Theme::textPrimary()));
    // The summary appears only when the list was made with showSummaries and the article has one,
    // clamped to two lines.
    if (m_showSummaries && !meta.summary.isEmpty()) {
        lines->addWidget(helplook::clampedLabel(meta.summary, Theme::captionFont(), Theme::textSecondary(), 2));
    }
    face->addLayout(lines, 1);
    face->addWidget(helplook::symbolLabel(QStringLiteral("chevron.right"), kChevronPx, Theme::textTertiary(), this));

    // The id is copied so the lambda holds its own string rather than a reference into meta.
    const QString id = meta.id;
    connect(button, &QAbstractButton::clicked, this, [this, id] { Q_EMIT articleChosen(id); });
    return button;
}

void HelpArticleList::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    helplook::paintBox(painter, QRectF(rect()), kCornerRadiusPx, Theme::surface(),
                       m_bordered ? Theme::hairline() : QColor(Qt::transparent));
    // Thin lines between the rows, starting where the text does.
    painter.setPen(QPen(Theme::hairline(), 1.0));
    // Starts at 1 because no line goes above the first row.
    for (int i = 1; i < m_rows->count(); ++i) {
        const QWidget* row = m_rows->itemAt(i)->widget();
        if (!row)
            continue;
        // The line sits in the middle of the gap above the row: a row whose top is 45 gives y = 45
        // - 0.5 = 44.5.
        const qreal y = row->geometry().top() - kRowSpacingPx / 2.0;
        // Starts at kRowPaddingX (16), where the row text starts, and runs to the right edge.
        painter.drawLine(QPointF(kRowPaddingX, y), QPointF(width(), y));
    }
}
