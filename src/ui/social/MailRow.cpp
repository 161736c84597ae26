/*
 * Builds one mailbox note as a rounded card: a focusable text block with the sender line and the
 * body, then Reply and Delete buttons in the trailing rail. Identifiers come from mailrules by the
 * note's number, and spoken names come from its sender. The row only emits replyRequested and
 * deleteRequested. The owner calls setDeleteEnabled to dim the trash while a delete is in flight,
 * and paintEvent draws the card behind the children.
 */
#include "ui/social/MailRow.h"

#include "ui/kit/FocusRing.h"
#include "ui/kit/PanelText.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/Theme.h"
#include "ui/social/MailRules.h"
#include "ui/social/MailSenderLine.h"
#include "ui/social/SocialWidgets.h"

#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kRowSpacingPx = 12;
constexpr int kRowPaddingPx = 4;
constexpr int kCardPaddingLeftPx = 14;
constexpr int kTextTopPx = 8;
constexpr qreal kCardRadiusPx = 10;
constexpr int kTextSpacingPx = 2;
constexpr int kSymbolPx = 17;
constexpr qreal kInFlightOpacity = 0.4;
const QString kTrash = QStringLiteral("trash");

// The note's words as one stop of the keyboard: a screen reader says its sender, age and
// body when Tab reaches it, before its Reply and Delete.
class LetterBlock final : public QWidget {
public:
    explicit LetterBlock(QWidget* parent)
        : QWidget(parent)
    {
        // Tab reaches the block, but a click does not focus it.
        setFocusPolicy(Qt::TabFocus);
        // The factory is installed once per process, when the first block is built; the lambda
        // runs only then.
        static const bool s_installed = [] {
            QAccessible::installFactory(&LetterBlock::accessible);
            return true;
        }();
        Q_UNUSED(s_installed);
        // An interface made while the widget was still a plain QWidget lacks the role.
        if (QAccessible::isActive()) {
            // Deleting the cached interface makes Qt ask the factories again on the next query,
            // and this time LetterBlock::accessible answers with ListItem.
            QAccessibleInterface* cached = QAccessible::queryAccessibleInterface(this);
            if (cached && cached->role() != QAccessible::ListItem)
                QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(cached));
        }
    }

private:
    // Returns null for anything that isn't a LetterBlock, so every other widget keeps the
    // interface the other factories give it.
    static QAccessibleInterface* accessible(const QString&, QObject* object)
    {
        auto* block = dynamic_cast<LetterBlock*>(object);
        return block ? new QAccessibleWidget(block, QAccessible::ListItem) : nullptr;
    }
};

} // namespace

// number, the note's 1-based place, only feeds the identifiers; the spoken names come from the
// message.
MailRow::MailRow(const MailMessage& message, qsizetype number, bool isNew, const QString& age, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kCardPaddingLeftPx, kRowPaddingPx, kRowPaddingPx, kRowPaddingPx);
    row->setSpacing(kRowSpacingPx);
    // Stretch 1 gives the text all spare width while both buttons keep their own size.
    row->addWidget(buildTextBlock(message, number, isNew, age), 1, Qt::AlignTop);
    auto* reply = socialwidgets::iconButton(QStringLiteral("arrowshape.turn.up.left"), Theme::gold(),
                                            mailrules::replyIdentifier(number), mailrules::replyAccessibleName(message),
                                            kSymbolPx, this);
    connect(reply, &QToolButton::clicked, this, &MailRow::replyRequested);
    row->addWidget(reply, 0, Qt::AlignTop);
    // Kept so setDeleteEnabled can disable and retint it later.
    m_delete = socialwidgets::iconButton(kTrash, Theme::textTertiary(), mailrules::deleteIdentifier(number),
                                         mailrules::deleteAccessibleName(message), kSymbolPx, this);
    connect(m_delete, &QToolButton::clicked, this, &MailRow::deleteRequested);
    row->addWidget(m_delete, 0, Qt::AlignTop);
}

QWidget* MailRow::buildTextBlock(const MailMessage& message, qsizetype number, bool isNew, const QString& age)
{
    auto* block = new LetterBlock(this);
    FocusRing::attach(block, kCardRadiusPx, Theme::gold());
    // An unread note takes the mail_row_unread_ prefix instead of mail_row_, so the same number
    // differs by state.
    block->setObjectName(mailrules::rowIdentifier(number, isNew));
    block->setAccessibleName(mailrules::rowAccessibleName(message, isNew, age));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, kTextTopPx, 0, kTextTopPx);
    column->setSpacing(kTextSpacingPx);
    // Reply and Delete stay in a narrow rail: the age goes under a name it would cut.
    column->addWidget(new MailSenderLine(paneltext::capitalized(message.from), isNew, age, block));
    QLabel* body = makePlainLabel(message.body, Theme::bodyFont(), Theme::textSecondary(), block,
                                  Qt::AlignLeft | Qt::AlignTop);
    body->setObjectName(QStringLiteral("mail_body"));
    // A word longer than the rail is cut at its edge rather than widening the row.
    body->setMinimumWidth(1);
    column->addWidget(body);
    return block;
}

// The icon is redrawn in a tinted colour rather than left to the disabled style, so the dimming is
// kInFlightOpacity of the tertiary colour, drawn at the button's device pixel ratio.
void MailRow::setDeleteEnabled(bool enabled)
{
    m_delete->setEnabled(enabled);
    const QColor tint = enabled ? Theme::textTertiary() : Theme::withOpacity(Theme::textTertiary(), kInFlightOpacity);
    m_delete->setIcon(socialwidgets::fixedIcon(kTrash, kSymbolPx, tint, m_delete->devicePixelRatioF()));
}

void MailRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Antialiasing keeps the 10 px corners smooth; the whole rect is filled on every call, so the
    // event's region is not needed.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::surface());
    painter.drawRoundedRect(QRectF(rect()), kCardRadiusPx, kCardRadiusPx);
}
