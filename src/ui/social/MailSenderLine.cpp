/*
 * Lays out a note's first line by hand: resizeEvent calls place, which puts the optional dot, the
 * elided sender and the age on one row, or moves the age to a second row. fitsOnOneLine is the one
 * test that both heightForWidth and place use, so the height the parent grants matches what is
 * drawn. Every size is read again from the labels' size hints, with nothing cached.
 */
#include "ui/social/MailSenderLine.h"

#include "ui/kit/ElidedLabel.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/Theme.h"

#include <QLabel>
#include <QResizeEvent>

#include <algorithm>

MailSenderLine::MailSenderLine(const QString& sender, bool isNew, const QString& age, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("mail_sender_line"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Lets the parent layout give two rows of height when the width is too narrow for one.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    if (isNew) {
        m_dot = new QLabel(this);
        m_dot->setObjectName(QStringLiteral("mail_new_dot"));
        m_dot->setFixedSize(kDotPx, kDotPx);
        // A radius of half the side rounds the square label into a circle.
        m_dot->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;")
                                 .arg(Theme::gold().name())
                                 .arg(kDotPx / 2));
    }
    QFont senderFont = Theme::bodyFont();
    senderFont.setWeight(isNew ? QFont::DemiBold : QFont::Normal);
    // The sender as written (marks included) on one line: a line break shows as a space.
    m_sender = new ElidedLabel(sender, senderFont, Theme::textPrimary(), this);
    m_sender->setObjectName(QStringLiteral("mail_sender"));
    // One line, never broken at its space: "9m" over "ago" reads as two things.
    m_age = makePlainLabel(age, Theme::captionFont(), Theme::textTertiary(), this, Qt::AlignLeft | Qt::AlignVCenter);
    m_age->setWordWrap(false);
    m_age->setObjectName(QStringLiteral("mail_age"));
}

int MailSenderLine::nameLeft() const
{
    // With the dot, the name starts at 8 + 8 = 16 px.
    return m_dot ? kDotPx + kSpacingPx : 0;
}

int MailSenderLine::oneLineWidth() const
{
    return nameLeft() + m_sender->sizeHint().width() + kSpacingPx + m_age->sizeHint().width();
}

int MailSenderLine::oneLineHeight() const
{
    return std::max(m_sender->sizeHint().height(), m_age->sizeHint().height());
}

bool MailSenderLine::fitsOnOneLine(int width) const
{
    return oneLineWidth() <= width;
}

QSize MailSenderLine::sizeHint() const
{
    return {oneLineWidth(), oneLineHeight()};
}

QSize MailSenderLine::minimumSizeHint() const
{
    // Narrower than that the age goes under the name, which may end in an ellipsis.
    const int width = std::max(nameLeft() + m_sender->minimumSizeHint().width(), m_age->sizeHint().width());
    return {width, oneLineHeight()};
}

int MailSenderLine::heightForWidth(int width) const
{
    if (fitsOnOneLine(width))
        return oneLineHeight();
    return m_sender->sizeHint().height() + kLineGapPx + m_age->sizeHint().height();
}

void MailSenderLine::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void MailSenderLine::place()
{
    const int width = this->width();
    const int nameHeight = m_sender->sizeHint().height();
    const int ageWidth = m_age->sizeHint().width();
    const int ageHeight = m_age->sizeHint().height();
    const bool oneLine = fitsOnOneLine(width);
    const int lineHeight = oneLine ? oneLineHeight() : nameHeight;
    if (m_dot)
        m_dot->move(0, (lineHeight - kDotPx) / 2);
    const int left = nameLeft();
    // On one line the whole name fits, so it gets its full width. On two lines, with the dot,
    // width 80 and a 100 px name, it gets 64 px and the ElidedLabel shortens it.
    const int nameWidth = std::clamp(width - left - (oneLine ? kSpacingPx + ageWidth : 0), 0,
                                     m_sender->sizeHint().width());
    m_sender->setGeometry(left, (lineHeight - nameHeight) / 2, nameWidth, nameHeight);
    if (oneLine) {
        m_age->setGeometry(left + nameWidth + kSpacingPx, (lineHeight - ageHeight) / 2, ageWidth, ageHeight);
        return;
    }
    // Under the name, or from the edge where the line is narrower still.
    const int ageLeft = left + ageWidth <= width ? left : 0;
    // The second row starts at the name's height plus the gap, the same sum heightForWidth
    // returns.
    m_age->setGeometry(ageLeft, nameHeight + kLineGapPx, ageWidth, ageHeight);
}
