/*
 * Shows guild chat through a stacked layout of three pages: blank, empty text and the scrolling
 * list. Their indices follow guildpanel::ChatLogForm, so refresh can pick a page by casting the
 * form. Each store change runs refresh, which chooses the page and calls syncRows; syncRows
 * deletes rows whose ids are gone, inserts rows for new ids and rewrites every age label. A chat
 * change also scrolls to the end. Three hashes keyed by item id hold each line's row, age label
 * and timestamp.
 */
#include "ui/social/GuildChatLog.h"

#include "ui/kit/PanelStyle.h"
#include "ui/kit/PanelText.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/Theme.h"
#include "ui/social/GuildPanelRules.h"
#include "ui/social/SocialWidgets.h"
#include "world/WorldState.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

constexpr int kRuleHeightPx = 1;
constexpr int kDividerInsetPx = 4;

QFrame* rule(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFixedHeight(kRuleHeightPx);
    line->setAutoFillBackground(true);
    panelstyle::fillBackground(line, Theme::hairline());
    return line;
}

// Speaker and message in one wrapping text; both are escaped, so nothing they hold is
// read as mark-up.
QString lineMarkup(const QString& from, const QString& text)
{
    return QStringLiteral("<span style=\"color:%1; font-weight:600;\">%2: </span><span style=\"color:%3;\">%4</span>")
        .arg(Theme::textPrimary().name(QColor::HexArgb), paneltext::capitalized(from).toHtmlEscaped(),
             Theme::textSecondary().name(QColor::HexArgb), text.toHtmlEscaped());
}

} // namespace

GuildChatLog::GuildChatLog(WorldState& world, const Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_world(&world)
    , m_clock(clock)
{
    setObjectName(QStringLiteral("guild_chat_log"));
    m_pages = new QStackedLayout(this);
    // Page 0 is the blank form. Pages must be added in ChatLogForm order, since refresh and
    // leastUsefulHeightAt cast between page index and form.
    m_pages->addWidget(new QWidget(this));

    auto* emptyPage = new QWidget(this);
    m_emptyPage = emptyPage;
    auto* emptyColumn = new QVBoxLayout(emptyPage);
    emptyColumn->addStretch(1);
    auto* empty = makePlainLabel(tr("Guild chat appears here as members speak."), Theme::captionFont(),
                                 Theme::textTertiary(), emptyPage);
    empty->setObjectName(QStringLiteral("guild_chat_empty"));
    emptyColumn->addWidget(empty);
    emptyColumn->addStretch(1);
    m_pages->addWidget(emptyPage);

    m_scroll = socialwidgets::listScrollArea(QStringLiteral("guild_chat_list"), tr("Guild chat"), this);
    m_scroll->verticalScrollBar()->setObjectName(QStringLiteral("guild_chat_scroll_bar"));
    auto* content = new QWidget;
    panelstyle::fillBackground(content, Theme::background());
    m_rows = new QVBoxLayout(content);
    m_rows->setContentsMargins(kInsetH, kInsetV, kInsetH, kInsetV);
    m_rows->setSpacing(kRowSpacingPx);
    // The trailing stretch keeps lines packed at the top of a short list; rows are inserted before
    // it by index.
    m_rows->addStretch(1);
    m_scroll->setWidget(content);
    m_pages->addWidget(m_scroll);
    // The list grows after the change is drawn: follow the range to stay at the end.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int maximum) {
        if (m_scrollTarget)
            m_scroll->verticalScrollBar()->setValue(maximum);
    });

    world.guildChat.observeStored(this, [this](const auto&) {
        refresh();
        scrollToEnd();
    });
    world.guildChatCapable.observeStored(this, [this](const auto&) { refresh(); });
    refresh();
    scrollToEnd();
}

void GuildChatLog::refresh()
{
    if (!m_world)
        return;
    const QList<GuildChatItem>& items = m_world->guildChat;
    const guildpanel::ChatLogForm form = guildpanel::chatLogForm(m_world->guildChatCapable, items);
    m_pages->setCurrentIndex(static_cast<int>(form));
    syncRows(items);
}

int GuildChatLog::leastUsefulHeight() const
{
    return leastUsefulHeightAt(width() > 0 ? width() : sizeHint().width());
}

int GuildChatLog::leastUsefulHeightAt(int width) const
{
    switch (static_cast<guildpanel::ChatLogForm>(m_pages->currentIndex())) {
    case guildpanel::ChatLogForm::blank:
        return 0;
    case guildpanel::ChatLogForm::emptyText:
        return m_emptyPage->minimumSizeHint().height();
    case guildpanel::ChatLogForm::list:
        break;
    }
    // Only the newest item matters here, whether a line or a divider, since both have entries in
    // m_rowById. The result is its height plus the top and bottom insets.
    const QWidget* last = (m_world && !m_world->guildChat->isEmpty()) ? m_rowById.value(m_world->guildChat->last().id)
                                                                    : nullptr;
    if (!last)
        return 2 * kInsetV;
    // Clamped to 1 so a narrow log still asks a positive width: width 20 gives 20 - 32, which
    // becomes 1.
    const int shown = std::max(1, width - 2 * kInsetH);
    return 2 * kInsetV + (last->hasHeightForWidth() ? last->heightForWidth(shown) : last->sizeHint().height());
}

void GuildChatLog::syncRows(const QList<GuildChatItem>& items)
{
    QSet<qint64> present;
    for (const GuildChatItem& item : items)
        present.insert(item.id);
    for (auto it = m_rowById.begin(); it != m_rowById.end();) {
        if (present.contains(it.key())) {
            ++it;
            continue;
        }
        m_ageById.remove(it.key());
        m_tsById.remove(it.key());
        // The age and timestamp entries go with the row, so the three hashes stay keyed by the
        // same ids.
        it.value()->deleteLater();
        m_rows->removeWidget(it.value());
        it = m_rowById.erase(it);
    }
    // Items keep their order; new ones arrive at the end.
    int index = 0;
    for (const GuildChatItem& item : items) {
        if (!m_rowById.contains(item.id)) {
            QWidget* row = makeRow(item);
            m_rowById.insert(item.id, row);
            m_rows->insertWidget(index, row);
            row->show();
        }
        ++index;
    }
    // Ages are worked out whenever the log redraws; no timer moves them on.
    for (auto it = m_ageById.cbegin(); it != m_ageById.cend(); ++it)
        it.value()->setText(paneltext::relativeTimeAgo(m_tsById.value(it.key()), m_clock));
}

QWidget* GuildChatLog::makeRow(const GuildChatItem& item)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kPartSpacingPx);
    // Dividers get no age label or timestamp, so the age loop in syncRows never touches them.
    if (item.kind.isDivider()) {
        row->setObjectName(QStringLiteral("guild_chat_divider"));
        row->setAccessibleName(tr("Since you were away"));
        layout->setContentsMargins(0, kDividerInsetPx, 0, kDividerInsetPx);
        layout->addWidget(rule(row), 1, Qt::AlignVCenter);
        auto* text = makePlainLabel(tr("since you were away"), Theme::labelFont(), Theme::textTertiary(), row,
                                    Qt::AlignCenter);
        text->setWordWrap(false);
        layout->addWidget(text);
        layout->addWidget(rule(row), 1, Qt::AlignVCenter);
        return row;
    }
    row->setObjectName(QStringLiteral("guild_chat_line_") + QString::number(item.id));
    row->setAccessibleName(guildpanel::chatLineLabel(item.kind.from, item.kind.text));
    auto* text = new QLabel(lineMarkup(item.kind.from, item.kind.text), row);
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    text->setFont(Theme::monoFont());
    // Wrapped lines tell the list how tall they are at its width, so a short list scrolls
    // rather than squeezing each line to one row of text.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    text->setSizePolicy(policy);
    layout->addWidget(text, 1, Qt::AlignTop);
    auto* age = makePlainLabel(QString(), Theme::labelFont(), Theme::textTertiary(), row,
                               Qt::AlignRight | Qt::AlignTop);
    age->setWordWrap(false);
    layout->addWidget(age, 0, Qt::AlignTop);
    m_ageById.insert(item.id, age);
    m_tsById.insert(item.id, item.kind.ts);
    return row;
}

void GuildChatLog::scrollToEnd()
{
    if (!m_world)
        return;
    const QList<GuildChatItem>& items = m_world->guildChat;
    // An empty list clears the target, which also stops the rangeChanged handler from following
    // the range.
    m_scrollTarget = items.isEmpty() ? std::nullopt : std::optional<qint64>(items.last().id);
    if (m_scrollTarget)
        m_scroll->verticalScrollBar()->setValue(m_scroll->verticalScrollBar()->maximum());
}
