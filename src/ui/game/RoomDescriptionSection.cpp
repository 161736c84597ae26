/*
 * Builds the room description strip: a hand-painted toggle row above a scroll area that holds a
 * RichTextView. Each new description from the world goes through follow, which refreshes the
 * one-line preview, the marked-up text and the plain text, then applies the current expanded state
 * again. setExpanded sets both the toggle's label and whether the area shows, and fitArea sizes
 * the area to the text up to kMaxTextHeightPx. Announcements to assistive tools are queued, so
 * descriptions that arrive within one event-loop turn are announced once, with the last of them.
 */
#include "ui/game/RoomDescriptionSection.h"

#include "ui/kit/Announce.h"
#include "ui/kit/ScrollBarStyle.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"
#include "ui/sheets/RichTextView.h"
#include "world/ServerText.h"
#include "world/WorldState.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// The toggle row: the info symbol, the preview (or "Description"), and a chevron.
class DescriptionToggle final : public QAbstractButton {
public:
    explicit DescriptionToggle(QWidget* parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("room_description_toggle"));
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFocusPolicy(Qt::StrongFocus);
    }

    // Above and below the text together; the text stays centred.
    void setVerticalPadding(int padding)
    {
        // sizeHint depends on the padding, so an unchanged value skips a needless re-layout.
        if (padding == m_paddingY)
            return;
        m_paddingY = padding;
        updateGeometry();
    }

    void show(const QString& label, bool expanded)
    {
        m_label = label;
        m_expanded = expanded;
        update();
    }

    QSize sizeHint() const override
    {
        // The width of 200 is only nominal because the policy is Expanding. The height is one text
        // line plus the padding above and below, which is 12 by default.
        return {200, QFontMetrics(font(false)).height() + m_paddingY};
    }

protected:
    // The strong weight is used while the section is expanded, so the "Description" label shows in
    // DemiBold.
    QFont font(bool strong) const
    {
        QFont face = Theme::bodyFont();
        face.setPixelSize(RoomDescriptionSection::kFontPx);
        if (strong)
            face.setWeight(QFont::DemiBold);
        return face;
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A faint wash marks the row as hovered or focused.
        if (underMouse() || hasFocus())
            painter.fillRect(rect(), Theme::withOpacity(Qt::white, 0.04));
        const int pad = RoomDescriptionSection::kPaddingX;
        const int icon = 12;
        const qreal mid = height() / 2.0;
        const QColor soft = Theme::withOpacity(Qt::white, 0.6);
        painter.drawPixmap(QPointF(pad, mid - icon / 2.0),
                           SymbolIcon::pixmap(QStringLiteral("info.circle"), QSize(icon, icon), soft, devicePixelRatioF()));
        const int chevron = 10;
        painter.drawPixmap(QPointF(width() - pad - chevron, mid - chevron / 2.0),
                           SymbolIcon::pixmap(m_expanded ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down"),
                                              QSize(chevron, chevron), Theme::withOpacity(Qt::white, 0.4),
                                              devicePixelRatioF()));
        const QFont face = font(m_expanded);
        // The text starts after the icon and a 6 px gap. It loses both paddings, the icon, the
        // gap, the chevron and another 4 px, and is floored at 0. For a width of 300 it starts at
        // x 30 and is 300-24-12-6-10-4 = 244 wide.
        const QRect textBox(pad + icon + 6, 0, std::max(0, width() - 2 * pad - icon - 6 - chevron - 4), height());
        painter.setFont(face);
        painter.setPen(soft);
        painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(face).elidedText(m_label, Qt::ElideRight, textBox.width()));
    }

private:
    QString m_label;
    bool m_expanded = false;
    // Starts at full padding (2 × 6 = 12); setGivenPx lowers it.
    int m_paddingY = 2 * RoomDescriptionSection::kPaddingY;
};

} // namespace

RoomDescriptionSection::RoomDescriptionSection(WorldState& world, QWidget* parent)
    : QWidget(parent)
    , m_world(world)
{
    setObjectName(QStringLiteral("room_description"));
    setAccessibleName(tr("Room description"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_toggle = new DescriptionToggle(this);
    column->addWidget(m_toggle);
    connect(m_toggle, &QAbstractButton::clicked, this, [this] {
        setExpanded(!m_expanded);
        // What opened (or that it closed) shows beside the focus, which stays on the toggle.
        announce::say(this, m_expanded ? m_plain : tr("Room description hidden."),
                      QStringLiteral("room_description_toggle"));
    });

    m_area = new QScrollArea(this);
    m_area->setObjectName(QStringLiteral("room_description_text_area"));
    m_area->setFrameShape(QFrame::NoFrame);
    m_area->setWidgetResizable(true);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->setFocusPolicy(Qt::NoFocus);
    // The viewport and holder are made transparent so that the section's own paintEvent fill shows
    // through.
    m_area->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    m_area->verticalScrollBar()->setObjectName(QStringLiteral("room_description_scroll_bar"));
    m_area->verticalScrollBar()->setAccessibleName(tr("Scroll the room description"));
    scrollbarstyle::apply(m_area->verticalScrollBar());
    auto* holder = new QWidget;
    auto* inset = new QVBoxLayout(holder);
    // The 8 px bottom margin is the same 8 that fitArea adds to the text height.
    inset->setContentsMargins(kPaddingX, 0, kPaddingX, 8);
    m_text = new RichTextView(holder);
    m_text->setObjectName(QStringLiteral("room_description_text"));
    QFont face = Theme::monoFont();
    face.setPixelSize(kTextFontPx);
    m_text->setTextFont(face);
    inset->addWidget(m_text);
    m_area->setWidget(holder);
    column->addWidget(m_area);
    connect(m_text, &RichTextView::linkActivated, this, &RoomDescriptionSection::linkActivated);

    bind(world.currentRoomDescription, this, [this](const QString& html) { follow(html); });
    // m_expanded is already false, so no signal fires. The call still sets the toggle's label and
    // accessible name and hides the area.
    setExpanded(false);
    // Collapsed or not, tools read the whole description as the section's own text.
    accessibletext::enable(this);
}

void RoomDescriptionSection::follow(const QString& html)
{
    // The preview comes from the markup, while m_plain is read back from the view after it has
    // taken the markup.
    m_preview = plainDisplayText(html);
    m_text->setMarkup(html, true);
    m_plain = m_text->plainText();
    // Re-applying the state shows the new preview while collapsed, or refits the area to the new
    // text while expanded.
    setExpanded(m_expanded);
    // The description the section opens with is the screen's, not news.
    if (!QAccessible::isActive() || !std::exchange(m_followed, true) || !onScreen()) {
        m_announced = m_plain;
        return;
    }
    // The pending flag allows only one queued announce per turn.
    if (!m_announcePending) {
        m_announcePending = true;
        QMetaObject::invokeMethod(this, &RoomDescriptionSection::announce, Qt::QueuedConnection);
    }
}

bool RoomDescriptionSection::onScreen() const
{
    // The host shows the section only once it has a description: its panel counts.
    return parentWidget() ? parentWidget()->isVisible() : isVisible();
}

void RoomDescriptionSection::announce()
{
    // Walking through rooms quickly tells only the room the player stands in.
    m_announcePending = false;
    // The last announced text goes out as the old one, and m_plain becomes the new record.
    accessibletext::announceReplaced(this, std::exchange(m_announced, m_plain), m_plain);
}

void RoomDescriptionSection::setGivenPx(int px)
{
    // The range is 0 to tighteningPx(), which is 10. For a request of 15 the value is clamped to
    // 10, and the toggle's padding becomes 12-10 = 2, that is kTightPaddingY above and below.
    px = std::clamp(px, 0, tighteningPx());
    if (px == m_givenPx)
        return;
    m_givenPx = px;
    static_cast<DescriptionToggle*>(m_toggle)->setVerticalPadding(2 * kPaddingY - m_givenPx);
    // The panel around re-measures the section at once.
    updateGeometry();
}

void RoomDescriptionSection::setExpanded(bool expanded)
{
    // This is computed before the assignment, so expandedChanged fires only on a real change.
    const bool changed = expanded != m_expanded;
    m_expanded = expanded;
    static_cast<DescriptionToggle*>(m_toggle)->show(expanded ? tr("Description") : m_preview, expanded);
    const QString toggleName = expanded ? tr("Hide room description") : tr("Show room description");
    // The accessible name is set only when it differs.
    if (m_toggle->accessibleName() != toggleName)
        m_toggle->setAccessibleName(toggleName);
    m_area->setVisible(expanded);
    if (expanded)
        fitArea();
    if (changed)
        Q_EMIT expandedChanged(expanded);
}

void RoomDescriptionSection::fitArea()
{
    // The floor of 100 keeps the measurement sensible before layout, when the width may still be
    // 0.
    const int width = std::max(100, this->width() - 2 * kPaddingX);
    const int wanted = m_text->heightForWidth(width) + 8;
    // For example, a 200 px text wants 208, which is capped at 140, and the area scrolls.
    m_area->setFixedHeight(std::min(kMaxTextHeightPx, wanted));
}

void RoomDescriptionSection::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Wrapped text height changes with width, so an open area is refitted on every resize.
    if (m_expanded)
        fitArea();
}

void RoomDescriptionSection::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A half-opacity raised surface forms the strip's background behind the transparent scroll
    // area.
    painter.fillRect(rect(), Theme::withOpacity(Theme::surfaceRaised(), 0.5));
}
