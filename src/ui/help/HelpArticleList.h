#pragma once

#include "help/HelpContent.h"

#include <QList>
#include <QWidget>

class HelpCardButton;
class QVBoxLayout;

// A rounded group of article rows on the home page (a category or the search results):
// each row shows the title, optionally the summary, and a chevron; a thin line parts
// the rows. A click reports the row's article id.
class HelpArticleList final : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kCornerRadiusPx = 10.0;
    static constexpr int kRowSpacingPx = 1;
    static constexpr int kRowPaddingX = 16;
    static constexpr int kRowPaddingY = 12;
    static constexpr int kRowMinHeightPx = 44;
    static constexpr int kLineSpacingPx = 2;
    static constexpr int kChevronPx = 13;

    HelpArticleList(bool bordered, bool showSummaries, QWidget* parent = nullptr);

    // Replaces the rows.
    void setArticles(const QList<HelpArticleMeta>& articles);

Q_SIGNALS:
    void articleChosen(const QString& id);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    HelpCardButton* row(const HelpArticleMeta& meta);

    bool m_bordered;
    bool m_showSummaries;
    QVBoxLayout* m_rows = nullptr;
};
