/*
 * Draws and drives the spend call to action. The constructor fixes the points text from the two
 * counts, lays out the symbol, text, hint and gold "Spend ›" in a two-row grid, and makes every
 * child ignore the mouse so the whole area acts as one button. Clicks, whether by mouse or by
 * Return, Enter or the base class's keys, go through clicked to spend, which plays the level-up
 * sound and then sends kCommand. The painting depends only on the pressed, hovered and focused
 * states, which the event handlers keep current.
 */
#include "ui/character/SpendPointsButton.h"

#include "audio/SoundEngine.h"
#include "ui/character/ScoreRules.h"
#include "ui/kit/PanelStyle.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/PlainToolTip.h"
#include "ui/kit/Theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

namespace {

constexpr int kSymbolPx = 20;
constexpr int kChevronPx = 12;
// Stroke width of the gold focus ring.
constexpr qreal kFocusRingWidthPx = 1.5;

} // namespace

SpendPointsButton::SpendPointsButton(qint64 skillPoints, qint64 abilityPoints, Send send, QWidget* parent)
    : QAbstractButton(parent)
    , m_send(std::move(send))
{
    // The counts are read only here; showing new counts needs a new button, which the sections
    // make on each rebuild.
    const QString text = ScoreRules::pointsToSpendText(skillPoints, abilityPoints);
    setAccessibleName(text);
    setAccessibleDescription(ScoreRules::spendHint());
    PlainToolTip::set(this, ScoreRules::spendHint());
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Expanding horizontally lets the button fill the whole width of its row.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    // Two lines so the points text keeps the width of a narrow rail: the symbol and
    // the text, then the hint with "Spend ›" at the trailing edge.
    auto* grid = new QGridLayout(this);
    // Vertical padding runs 2 px tighter than horizontal.
    grid->setContentsMargins(kPaddingPx, kPaddingPx - 2, kPaddingPx, kPaddingPx - 2);
    grid->setHorizontalSpacing(kSpacingPx);
    grid->setVerticalSpacing(4);
    // Grid: row 0 holds the symbol in column 0 and the points text across columns 1 and 2; row 1
    // holds the hint in column 1 and "Spend ›" in column 2.
    grid->addWidget(panelstyle::symbolLabel(QStringLiteral("sparkles"), kSymbolPx, Theme::gold(), 0, this), 0, 0,
                    Qt::AlignVCenter);
    grid->addWidget(makePlainLabel(text, Theme::subheadlineFont(), Theme::textPrimary(), this, Qt::AlignLeft), 0, 1,
                    1, 2);
    grid->addWidget(
        makePlainLabel(ScoreRules::spendHint(), Theme::captionFont(), Theme::textSecondary(), this, Qt::AlignLeft), 1,
        1);
    auto* spendRow = new QHBoxLayout;
    spendRow->setSpacing(4);
    QLabel* spend = makePlainLabel(tr("Spend"), Theme::subheadlineFont(), Theme::gold(), this, Qt::AlignVCenter);
    spend->setWordWrap(false);
    spendRow->addWidget(spend);
    spendRow->addWidget(panelstyle::symbolLabel(QStringLiteral("chevron.right"), kChevronPx, Theme::gold(), 0, this));
    grid->addLayout(spendRow, 1, 2, Qt::AlignRight | Qt::AlignVCenter);
    // Column 1 takes the slack, so the hint widens and "Spend ›" stays at the trailing edge.
    grid->setColumnStretch(1, 1);
    // The labels only draw: every click belongs to the button.
    for (QWidget* child : findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);

    connect(this, &QAbstractButton::clicked, this, &SpendPointsButton::spend);
}

QSize SpendPointsButton::sizeHint() const
{
    // The button draws no content of its own, so its size comes from the layout built in the
    // constructor; the base hint is only a fallback without one.
    return layout() ? layout()->sizeHint() : QAbstractButton::sizeHint();
}

void SpendPointsButton::spend()
{
    // The sound plays before the send, and it plays even when no send function was given.
    SoundEngine::shared().play(SoundEngine::Effect::levelUp);
    if (m_send)
        m_send(kCommand);
}

void SpendPointsButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // A gold wash while pressed or hovered, otherwise a transparent fill; the rect is inset 2 px
    // and the radius cut by 2 to match.
    painter.setBrush(isDown() || m_hovered ? Theme::goldWash() : QColor(Qt::transparent));
    painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), kRadiusPx - 2, kRadiusPx - 2);
    // The ring is inset one more pixel so the 1.5 px stroke stays inside the widget and within the
    // wash.
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Theme::gold(), kFocusRingWidthPx));
        painter.drawRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), kRadiusPx - 3, kRadiusPx - 3);
    }
}

void SpendPointsButton::keyPressEvent(QKeyEvent* event)
{
    // Return and Enter click the button too; every other key, Space included, goes to the base
    // class.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void SpendPointsButton::enterEvent(QEnterEvent* event)
{
    // Hover is tracked by hand because paintEvent reads m_hovered; update repaints with the wash.
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SpendPointsButton::leaveEvent(QEvent* event)
{
    // Clearing the flag and repainting removes the wash once the pointer leaves.
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}
