/*
 * Builds one clickable card for a creation-menu option: an icon disc, a text column (label, then
 * an optional subtitle and description), and an optional badge on the right. MenuOptionLook
 * supplies the icon name, the colours, the description and the badge, so this file only lays them
 * out and paints. The card draws its own rounded background. The fill and border depend on whether
 * the option is selectable and hovered, and a press tween that rises to 1 on press and falls back
 * to 0 on release. All child widgets ignore the mouse, so any click on the card reaches the button
 * itself.
 */
#include "ui/signin/MenuOptionCard.h"

#include "ui/kit/FocusRing.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"
#include "ui/kit/Tween.h"
#include "ui/signin/MenuOptionLook.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// Opacities are applied to the sign-in text colour for the resting fill. Hover replaces the fill
// opacity with kHoverFillOpacity and switches the border to the accent colour.
constexpr qreal kFillOpacity = 0.06;
constexpr qreal kDisabledFillOpacity = 0.03;
constexpr qreal kBorderOpacity = 0.14;
constexpr qreal kDisabledBorderOpacity = 0.06;
constexpr qreal kHoverFillOpacity = 0.09;
constexpr qreal kHoverBorderOpacity = 0.45;
// This is the accent opacity that the fill is blended toward while pressed. The blend is weighted
// by the press tween's value.
constexpr qreal kPressedWashOpacity = 0.16;
constexpr qreal kIconWashOpacity = 0.14;
// Padding between the badge text and the edge of its pill, in pixels.
constexpr int kBadgeHorizontalPx = 8;
constexpr int kBadgeVerticalPx = 4;
constexpr qreal kBadgeCornerRadius = 6;

// The option's icon on a soft disc of its own colour.
class OptionIcon final : public QWidget {
public:
    OptionIcon(const QString& symbol, const QColor& colour, QWidget* parent)
        : QWidget(parent)
        , m_symbol(symbol)
        , m_colour(colour)
    {
        // The disc is a fixed 36 px square. The 22 px glyph is centred inside it in paintEvent.
        setFixedSize(MenuOptionCard::kIconFramePx, MenuOptionCard::kIconFramePx);
        // Lets presses fall through to the card, so the icon never swallows a click.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::withOpacity(m_colour, kIconWashOpacity));
        painter.drawEllipse(QRectF(rect()));
        const int side = MenuOptionCard::kIconPx;
        // The pixmap is requested at the widget's device pixel ratio along with the glyph size and
        // colour.
        const QPixmap glyph = SymbolIcon::pixmap(m_symbol, QSize(side, side), m_colour, devicePixelRatioF());
        // Integer centring: (36 - 22) / 2 = 7 px from the top-left on both axes.
        painter.drawPixmap((width() - side) / 2, (height() - side) / 2, glyph);
    }

private:
    QString m_symbol;
    QColor m_colour;
};

// The badge's pill: its colour at low opacity behind the text.
class BadgeLabel final : public QLabel {
public:
    BadgeLabel(const MenuOptionLook::Badge& badge, QWidget* parent)
        : QLabel(badge.text, parent)
        , m_background(badge.background)
    {
        setTextFormat(Qt::PlainText);
        setFont(Theme::captionStrongFont());
        // Inside a button a label would draw in the button's text colour.
        setForegroundRole(QPalette::WindowText);
        setContentsMargins(kBadgeHorizontalPx, kBadgeVerticalPx, kBadgeHorizontalPx, kBadgeVerticalPx);
        // A fixed size policy keeps the pill hugging its text instead of stretching across the
        // row.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        QPalette colours = palette();
        colours.setColor(QPalette::WindowText, badge.textColour);
        setPalette(colours);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        {
            // The painter is scoped to this block so it is destroyed before QLabel::paintEvent
            // opens its own painter on the same widget. Only one painter may be active on a device
            // at a time.
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(m_background);
            painter.drawRoundedRect(QRectF(rect()), kBadgeCornerRadius, kBadgeCornerRadius);
        }
        // The text is painted after the pill, so it sits on top of it.
        QLabel::paintEvent(event);
    }

private:
    QColor m_background;
};

} // namespace

MenuOptionCard::MenuOptionCard(const MenuOption& option, CreationMenuType menuType, QWidget* parent,
                               Scheduler& scheduler)
    : QAbstractButton(parent)
    , m_option(option)
    , m_menuType(menuType)
    , m_press(new Tween(scheduler, this))
{
    // Tests and automation can find each card by the option's number, for example "menu_option_7".
    setObjectName(identifier(option));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Without WA_Hover, entering and leaving do not trigger repaints, and the hover state read
    // through underMouse in paintEvent would go stale.
    setAttribute(Qt::WA_Hover);
    setMinimumHeight(kMinHeightPx);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto* text = new QVBoxLayout;
    text->setContentsMargins(0, 0, 0, 0);
    text->setSpacing(kTextSpacingPx);
    m_label = addText(option.label, Theme::subheadlineFont(), Theme::signInText(), QStringLiteral("label"));
    text->addWidget(m_label);
    // The subtitle and the description are optional, so their pointers stay null when absent. The
    // accessors and the accessible name both rely on this.
    if (option.subtitle) {
        m_subtitle = addText(*option.subtitle, Theme::captionFont(), MenuOptionLook::alignmentColour(*option.subtitle),
                             QStringLiteral("subtitle"));
        text->addWidget(m_subtitle);
    }
    if (const std::optional<QString> blurb = MenuOptionLook::blurb(option)) {
        m_blurb = addText(*blurb, Theme::captionFont(), Theme::signInMuted(), QStringLiteral("blurb"));
        text->addWidget(m_blurb);
    }

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kPaddingPx, kPaddingPx, kPaddingPx, kPaddingPx);
    row->setSpacing(kSpacingPx);
    // The icon and badge take no stretch, while the text column takes stretch 1. This pushes the
    // badge to the right edge and lets long text wrap.
    row->addWidget(buildIcon(), 0, Qt::AlignVCenter);
    row->addLayout(text, 1);
    // buildBadge returns null for an option without an annotation, so the badge is both stored and
    // tested here.
    if ((m_badge = buildBadge()))
        row->addWidget(m_badge, 0, Qt::AlignVCenter);

    // The spoken name joins the label with whichever parts exist, in the order subtitle,
    // description, badge. For example: "Fighter, Strong melee combat, high hit points,
    // Recommended".
    QStringList spoken {option.label};
    for (const QLabel* part : {m_subtitle, m_blurb, m_badge}) {
        if (part)
            spoken << part->text();
    }
    setAccessibleName(spoken.join(QStringLiteral(", ")));

    // A disabled button emits no clicks. The opacity effect below also fades the icon, text and
    // badge together at 0.4.
    setEnabled(option.isSelectable);
    if (!option.isSelectable) {
        auto* faint = new QGraphicsOpacityEffect(this);
        faint->setOpacity(kDisabledOpacity);
        setGraphicsEffect(faint);
    }
    // The focus ring uses the card's own corner radius so it follows the painted outline.
    FocusRing::attach(this, kCornerRadius);
    // Each tween step repaints the card. qOverload picks the no-argument update() from its
    // overloads.
    connect(m_press, &Tween::valueChanged, this, qOverload<>(&QWidget::update));
    // Both directions start from the tween's current value, so a quick tap that is released
    // mid-animation reverses smoothly instead of jumping.
    connect(this, &QAbstractButton::pressed, this, [this] { m_press->startFromCurrent(1, MotionCurve::press()); });
    connect(this, &QAbstractButton::released, this, [this] { m_press->startFromCurrent(0, MotionCurve::press()); });
}

QString MenuOptionCard::identifier(const MenuOption& option)
{
    return QStringLiteral("menu_option_") + QString::number(option.id);
}

QLabel* MenuOptionCard::addText(const QString& text, const QFont& font, const QColor& colour, const QString& name)
{
    // Labels are parented to the card, so Qt deletes them with it. They are plain text and
    // word-wrapped, so long server strings grow the card's height instead of being clipped.
    auto* label = new QLabel(text, this);
    label->setObjectName(name);
    // Labels come from the server: never read as mark-up.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Inside a button a label would draw in the button's text colour.
    label->setForegroundRole(QPalette::WindowText);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, colour);
    label->setPalette(colours);
    return label;
}

QWidget* MenuOptionCard::buildIcon()
{
    return new OptionIcon(MenuOptionLook::iconName(m_option, m_menuType),
                          MenuOptionLook::iconColour(m_option, m_menuType), this);
}

QLabel* MenuOptionCard::buildBadge()
{
    const std::optional<MenuOptionLook::Badge> badge = MenuOptionLook::badge(m_option.annotation);
    if (!badge)
        return nullptr;
    auto* label = new BadgeLabel(*badge, this);
    label->setObjectName(QStringLiteral("badge"));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

void MenuOptionCard::keyPressEvent(QKeyEvent* event)
{
    // Both the main Return key and the keypad Enter key activate the card, but only with no
    // modifier held. Every other key, including Space, is left to QAbstractButton.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void MenuOptionCard::paintEvent(QPaintEvent*)
{
    const bool selectable = m_option.isSelectable;
    // Hover only counts for selectable options, so a faded card never lights up.
    const bool hovered = selectable && underMouse();
    // Worked cases for the fill and border. Resting: fill is text colour at 0.06, border at 0.14.
    // Hovered: fill 0.09, accent border at 0.45. Not selectable: fill 0.03, border 0.06. Whatever
    // the case, the fill is then blended toward the pressed wash by the press value.
    qreal fillOpacity = selectable ? kFillOpacity : kDisabledFillOpacity;
    if (hovered)
        fillOpacity = kHoverFillOpacity;
    QColor fill = Theme::withOpacity(Theme::signInText(), fillOpacity);
    fill = motion::lerp(fill, Theme::withOpacity(Theme::signInAccent(), kPressedWashOpacity), m_press->value());
    const QColor border = hovered ? Theme::withOpacity(Theme::signInAccent(), kHoverBorderOpacity)
                                  : Theme::withOpacity(Theme::signInText(),
                                                       selectable ? kBorderOpacity : kDisabledBorderOpacity);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    QPainterPath shape;
    shape.addRoundedRect(box, kCornerRadius, kCornerRadius);
    painter.fillPath(shape, fill);
    constexpr qreal kBorderWidth = 1;
    // A stroke is centred on its path, so the outline is pulled in by half the 1 px width to keep
    // it inside the widget. The radius shrinks by the same 0.5 (10 to 9.5) so the border stays
    // concentric with the fill.
    const qreal inset = kBorderWidth / 2;
    QPainterPath edge;
    edge.addRoundedRect(box.adjusted(inset, inset, -inset, -inset), kCornerRadius - inset, kCornerRadius - inset);
    painter.strokePath(edge, QPen(border, kBorderWidth));
}
