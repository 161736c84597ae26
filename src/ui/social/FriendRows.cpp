/*
 * Builds the friends panel's row widgets. FriendRowButton is their shared tappable body: a
 * QAbstractButton with an inner horizontal layout that callers fill, a minimum height of 44 px and
 * a hover and focus wash that it paints itself. FriendRow, ThreadRow and RecentlyMetRow each lay
 * out one record in that body, add their side buttons and pass clicks on only as signals, leaving
 * the actual commands to the receiver. Ages are computed from the now value given at construction,
 * so a row's age text stays fixed until the row is rebuilt.
 */
#include "ui/social/FriendRows.h"

#include "ui/kit/CapsuleBadge.h"
#include "ui/kit/ElidedLabel.h"
#include "ui/kit/PanelText.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"
#include "ui/social/FriendAvatar.h"
#include "ui/social/FriendsPanelRules.h"
#include "ui/social/SocialWidgets.h"

#include <QContextMenuEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>


namespace {

constexpr int kSpacingPx = 12;
constexpr int kTextSpacingPx = 2;
constexpr int kRowPaddingPx = 8;
constexpr int kMinRowPx = 44;
constexpr int kSymbolPx = 18;
constexpr qreal kGlowRadiusPx = 8;
constexpr qreal kHoverRadiusPx = 8;

// The stylesheet uses %1 for the button's own colour, %2 for the primary text colour on hover and
// %3 for the gold focus border. The border is always 1 px and only changes from transparent to
// gold, so focus does not change the button's size.
QToolButton* textButton(const QString& text, const QColor& colour, const QString& identifier, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setObjectName(identifier);
    button->setAccessibleName(text);
    button->setFont(Theme::captionStrongFont());
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    // This matches the row minimum, so a stacked button is never shorter than a row.
    button->setMinimumHeight(kMinRowPx);
    // The colour stays the button's own while focused (Decline keeps its quiet tertiary);
    // focus shows as a gold outline, hover brightens the text.
    button->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: 1px solid transparent; border-radius: 6px;"
                                         " padding: 0 6px; }"
                                         "QToolButton:hover { color: %2; }"
                                         "QToolButton:focus { border-color: %3; }")
                              .arg(colour.name(QColor::HexArgb), Theme::textPrimary().name(QColor::HexArgb),
                                   Theme::gold().name(QColor::HexArgb)));
    return button;
}

QVBoxLayout* textColumn(QHBoxLayout* row)
{
    auto* column = new QVBoxLayout;
    column->setSpacing(kTextSpacingPx);
    // Stretch 1 lets the texts take the spare width between the avatar and any trailing dot, badge
    // or buttons.
    row->addLayout(column, 1);
    return column;
}

} // namespace

FriendRowButton::FriendRowButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    // Strong focus lets Tab reach the row. WA_Hover makes the widget repaint on enter and leave,
    // which paintEvent relies on through underMouse.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    m_content = new QHBoxLayout(this);
    // The row has 8 px of padding at the sides and 4 px at the top and bottom.
    m_content->setContentsMargins(kRowPaddingPx, kRowPaddingPx / 2, kRowPaddingPx, kRowPaddingPx / 2);
    m_content->setSpacing(kSpacingPx);
    // As wide as the rail gives: names and previews shorten, the row never pushes its
    // neighbours out of view.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

QSize FriendRowButton::sizeHint() const
{
    // The layout's hint is kept, raised to at least 44 px tall; for example, 36 px of content
    // gives a 44 px row.
    return m_content->sizeHint().expandedTo({0, kMinRowPx});
}

QSize FriendRowButton::minimumSizeHint() const
{
    return m_content->minimumSize().expandedTo({0, kMinRowPx});
}

void FriendRowButton::paintEvent(QPaintEvent*)
{
    // When the row is neither hovered nor focused, nothing is painted and the row stays
    // transparent.
    if (!underMouse() && !hasFocus())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Focus adds a 1 px gold outline; hover alone shows only the wash.
    painter.setPen(hasFocus() ? QPen(Theme::gold(), 1) : Qt::NoPen);
    painter.setBrush(Theme::goldWash());
    // The half-pixel inset keeps the 1 px outline inside the widget so its edges are not clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kHoverRadiusPx, kHoverRadiusPx);
}

FriendRow::FriendRow(const Friend& entry, QWidget* parent)
    : QWidget(parent)
    , m_entry(entry)
{
    auto* layout = new QHBoxLayout(this);
    // Only a 4 px right margin and 6 px spacing separate the button from any request buttons.
    layout->setContentsMargins(0, 0, kRowPaddingPx / 2, 0);
    layout->setSpacing(kSpacingPx / 2);
    m_button = new FriendRowButton(this);
    m_button->setObjectName(QStringLiteral("friends_row_") + entry.name);
    m_button->setAccessibleName(friendspanel::rowAccessibleName(entry));
    m_button->setAccessibleDescription(tr("Shows player info"));
    QHBoxLayout* content = m_button->content();
    content->addWidget(new FriendAvatar(friendspanel::avatarRace(entry), entry.online, kAvatarPx, m_button));
    QVBoxLayout* texts = textColumn(content);
    // A long name ends in an ellipsis: the row keeps its buttons and dot in a narrow rail.
    texts->addWidget(new ElidedLabel(paneltext::capitalized(entry.name), Theme::bodyFont(), Theme::textPrimary(),
                                     m_button));
    texts->addWidget(makePlainLabel(friendspanel::statusLine(entry), Theme::captionFont(), Theme::textSecondary(),
                                    m_button, Qt::AlignLeft | Qt::AlignVCenter));
    // Only accepted friends get the presence dot; incoming and outgoing entries get request
    // buttons instead.
    if (entry.state == QLatin1String("accepted"))
        content->addWidget(presenceDot());
    connect(m_button, &QAbstractButton::clicked, this, &FriendRow::tapped);
    layout->addWidget(m_button, 1);
    addRequestButtons(layout);
}

QWidget* FriendRow::presenceDot() const
{
    auto* dot = new QLabel(m_button);
    dot->setFixedSize(kDotPx, kDotPx);
    // An online friend's dot is gold with a glow, an offline friend's dot is tertiary at half
    // opacity. The corner radius is 9 / 2 = 4 in integer division.
    const QColor fill = m_entry.online ? Theme::gold() : Theme::withOpacity(Theme::textTertiary(), 0.5);
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;")
                           .arg(fill.name(QColor::HexArgb))
                           .arg(kDotPx / 2));
    if (m_entry.online) {
        auto* glow = new QGraphicsDropShadowEffect(dot);
        glow->setOffset(0, 0);
        glow->setBlurRadius(kGlowRadiusPx);
        glow->setColor(Theme::withOpacity(Theme::gold(), 0.7));
        dot->setGraphicsEffect(glow);
    }
    return dot;
}

void FriendRow::addRequestButtons(QHBoxLayout* layout)
{
    const QString& name = m_entry.name;
    // Incoming requests get a stacked Accept and Decline pair, outgoing requests get a cancel
    // icon, and any other state adds nothing.
    if (m_entry.state == QLatin1String("incoming")) {
        auto* accept = textButton(tr("Accept"), Theme::gold(), QStringLiteral("friend_accept_") + name, this);
        auto* decline = textButton(tr("Decline"), Theme::textTertiary(), QStringLiteral("friend_decline_") + name, this);
        // Heard alone, each says whose request it answers.
        accept->setAccessibleName(tr("Accept friend request from %1").arg(paneltext::capitalized(name)));
        decline->setAccessibleName(tr("Decline friend request from %1").arg(paneltext::capitalized(name)));
        // The signal carries only the command prefix with its trailing space; the name is not
        // appended here, and the receiver can read it through entry().
        connect(accept, &QToolButton::clicked, this, [this] { Q_EMIT requestCommand(QStringLiteral("friend accept ")); });
        connect(decline, &QToolButton::clicked, this,
                [this] { Q_EMIT requestCommand(QStringLiteral("friend decline ")); });
        // One above the other: side by side they would push the row past a narrow rail.
        auto* buttons = new QVBoxLayout;
        buttons->setSpacing(0);
        buttons->addWidget(accept);
        buttons->addWidget(decline);
        layout->addLayout(buttons);
    } else if (m_entry.state == QLatin1String("outgoing")) {
        auto* cancel = socialwidgets::iconButton(QStringLiteral("xmark.circle"), Theme::textTertiary(),
                                    QStringLiteral("friend_cancel_") + name,
                                    tr("Cancel friend request to %1").arg(paneltext::capitalized(name)), kSymbolPx, this);
        // Cancelling an outgoing request uses the same remove prefix as removing a friend.
        connect(cancel, &QToolButton::clicked, this, [this] { Q_EMIT requestCommand(QStringLiteral("friend remove ")); });
        layout->addWidget(cancel);
    }
}

void FriendRow::contextMenuEvent(QContextMenuEvent* event)
{
    // The global position goes to whoever shows the menu, and accepting the event keeps it from
    // reaching parent widgets.
    Q_EMIT menuRequested(event->globalPos());
    event->accept();
}

ThreadRow::ThreadRow(const TellConversation& conversation, double now, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* button = new FriendRowButton(this);
    // The peer key makes each thread row's object name distinct.
    button->setObjectName(QStringLiteral("tell_thread_list_row_") + conversation.peerKey);
    button->setAccessibleName(friendspanel::threadAccessibleName(conversation.displayName, conversation.unreadCount));
    button->setAccessibleDescription(tr("Opens the conversation"));
    QHBoxLayout* content = button->content();
    auto* bubble = new QLabel(button);
    bubble->setPixmap(SymbolIcon::pixmap(QStringLiteral("bubble.left.fill"), {kSymbolPx, kSymbolPx}, Theme::positive()));
    content->addWidget(bubble);
    QVBoxLayout* texts = textColumn(content);
    auto* top = new QHBoxLayout;
    top->setSpacing(kRowPaddingPx);
    top->addWidget(new ElidedLabel(conversation.displayName, Theme::monoStrongFont(), Theme::textPrimary(), button));
    // The age is measured against the now value passed in, not read from a clock here.
    top->addWidget(makePlainLabel(paneltext::relativeTimeAgo(conversation.lastMessage.ts, now), Theme::captionFont(),
                                  Theme::textTertiary(), button, Qt::AlignLeft | Qt::AlignVCenter));
    top->addStretch(1);
    texts->addLayout(top);
    // One line, cut with an ellipsis where the rail is narrow.
    texts->addWidget(new ElidedLabel(conversation.lastMessage.text.simplified(), Theme::captionFont(),
                                     Theme::textSecondary(), button));
    // The unread badge appears only for one or more unread messages.
    if (conversation.unreadCount >= 1)
        content->addWidget(new CapsuleBadge(paneltext::plainNumber(conversation.unreadCount), button));
    connect(button, &QAbstractButton::clicked, this, &ThreadRow::tapped);
    layout->addWidget(button);
}

RecentlyMetRow::RecentlyMetRow(const RecentlyMetEntry& entry, FriendAddState addState, double now, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(kRowPaddingPx, 0, 0, 0);
    layout->setSpacing(kRowPaddingPx);
    const QString age = paneltext::relativeTimeAgo(entry.lastSeen, now);
    auto* names = new QWidget(this);
    names->setObjectName(QStringLiteral("recently_met_") + entry.name);
    // Names met are kept lower-cased; spoken, they read as names.
    const QString spoken = paneltext::capitalized(entry.name);
    // The spoken label is the capitalised name, ", seen " and the age, with ", add friend" added
    // only in the addFriend state.
    QString label = spoken + tr(", seen ") + age;
    if (addState == FriendAddState::addFriend)
        label += tr(", add friend");
    names->setAccessibleName(label);
    auto* pair = new QHBoxLayout(names);
    pair->setContentsMargins(0, 0, 0, 0);
    pair->setSpacing(kRowPaddingPx);
    // The visible name is shown as stored, while the spoken label uses the capitalised form.
    pair->addWidget(new ElidedLabel(entry.name, Theme::monoFont(), Theme::textPrimary(), names));
    pair->addWidget(makePlainLabel(tr("seen %1").arg(age), Theme::captionFont(), Theme::textTertiary(), names,
                                   Qt::AlignLeft | Qt::AlignVCenter),
                    1);
    layout->addWidget(names, 1);
    const QString& n = entry.name;
    // Add and accept share one button and one signal; only the icon and the spoken name differ, so
    // the receiver decides by state what to send.
    if (addState == FriendAddState::addFriend || addState == FriendAddState::acceptRequest) {
        const bool accept = addState == FriendAddState::acceptRequest;
        auto* add = socialwidgets::iconButton(
            accept ? QStringLiteral("person.crop.circle.badge.checkmark") : QStringLiteral("person.badge.plus"),
            Theme::gold(), QStringLiteral("recently_met_add_") + n,
            accept ? tr("Accept friend request from %1").arg(spoken) : tr("Add %1 as a friend").arg(spoken), kSymbolPx,
            this);
        connect(add, &QToolButton::clicked, this, &RecentlyMetRow::befriendRequested);
        layout->addWidget(add);
    } else if (addState == FriendAddState::requestPending) {
        // A pending request shows a non-clickable hourglass, fixed at the 44 px row minimum.
        auto* pending = new QLabel(this);
        pending->setObjectName(QStringLiteral("recently_met_pending_") + n);
        pending->setAccessibleName(tr("Friend request pending to %1").arg(spoken));
        pending->setPixmap(SymbolIcon::pixmap(QStringLiteral("hourglass"), {kSymbolPx, kSymbolPx}, Theme::textTertiary()));
        pending->setFixedSize(kMinRowPx, kMinRowPx);
        pending->setAlignment(Qt::AlignCenter);
        layout->addWidget(pending);
    }
    // The info button is added in every add state, including hidden.
    auto* info = socialwidgets::iconButton(QStringLiteral("info.circle"), Theme::textSecondary(),
                              QStringLiteral("recently_met_info_") + n, tr("Player info for %1").arg(spoken), kSymbolPx,
                              this);
    connect(info, &QToolButton::clicked, this, &RecentlyMetRow::infoRequested);
    layout->addWidget(info);
}
