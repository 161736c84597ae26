/*
 * Shows one creation question inside an AuthScreen frame: a column with one MenuOptionCard per
 * option, and a full-width help button below it. The coordinator drives the screen. showPhase
 * passes a new menu to setMenu, which always refreshes the title and step subtitle but rebuilds
 * the cards only when the type or options differ, so a repeated menu keeps the existing cards and
 * focus. Clicking a card sends the option's id as a raw answer. openHelp requests help, then
 * presents at most one sheet at a time. The help-text observer pushes each new text into the open
 * sheet. m_helpSheet is a QPointer, so a destroyed sheet reads as none.
 */
#include "ui/signin/CreationMenuView.h"

#include "ui/kit/AuthScreen.h"
#include "ui/kit/FocusRing.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"
#include "ui/signin/AuthenticationCoordinator.h"
#include "ui/signin/HelpSheetView.h"
#include "ui/signin/MenuOptionCard.h"
#include "ui/signin/MenuOptionLook.h"
#include "ui/signin/ScreenParts.h"
#include "ui/signin/SignInScreenIds.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Sizes for the help row's glyph, the gap between glyph and text, the hover rectangle's corner
// radius and the opacity of the hover tint.
constexpr int kHelpIconPx = 18;
constexpr int kHelpSpacingPx = 8;
constexpr qreal kHelpCornerRadius = 10;
constexpr qreal kHelpHoverOpacity = 0.06;

// "? Help" across the column: quiet text whose whole row takes the click.
class HelpButton final : public QAbstractButton {
public:
    explicit HelpButton(QWidget* parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("creation_help"));
        setText(CreationMenuView::tr("Help"));
        setAccessibleName(CreationMenuView::tr("Help"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_Hover);
        setFont(Theme::calloutFont());
        setMinimumHeight(CreationMenuView::kHelpHeightPx);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        FocusRing::attach(this, kHelpCornerRadius);
    }

    // The width is glyph + gap + text. For example, a 30 px text gives 56 × 44.
    QSize sizeHint() const override
    {
        const int textWidth = fontMetrics().horizontalAdvance(text());
        return {kHelpIconPx + kHelpSpacingPx + textWidth, CreationMenuView::kHelpHeightPx};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The tint appears only while hovered and not pressed; a press shows the brighter text
        // colour instead.
        if (underMouse() && !isDown()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Theme::withOpacity(Theme::signInText(), kHelpHoverOpacity));
            painter.drawRoundedRect(QRectF(rect()), kHelpCornerRadius, kHelpCornerRadius);
        }
        const QColor colour = isDown() ? Theme::signInText() : Theme::signInMuted();
        const int textWidth = fontMetrics().horizontalAdvance(text());
        // This centres the glyph, gap and text as a group, using the same sum as sizeHint. A row
        // narrower than that sum gives a negative left, and the ends are clipped.
        const int left = (width() - (kHelpIconPx + kHelpSpacingPx + textWidth)) / 2;
        // The widget's device pixel ratio is passed so the glyph is rendered for the screen's
        // density.
        const QPixmap glyph = SymbolIcon::pixmap(QStringLiteral("questionmark.circle"), QSize(kHelpIconPx, kHelpIconPx),
                                                 colour, devicePixelRatioF());
        painter.drawPixmap(left, (height() - kHelpIconPx) / 2, glyph);
        painter.setPen(colour);
        painter.drawText(QRect(left + kHelpIconPx + kHelpSpacingPx, 0, textWidth + 1, height()),
                         Qt::AlignLeft | Qt::AlignVCenter, text());
    }
};

} // namespace

CreationMenuView::CreationMenuView(const SignInScreenContext& context, const CreationMenu& menu, QWidget* parent)
    : SignInPage(parent)
    , m_coordinator(context.coordinator)
    , m_scheduler(context.scheduler)
    , m_menu(menu)
{
    setObjectName(signInScreenIdentifier(AuthPhase::creationMenu));
    m_frame = new AuthScreen(menu.title, AuthScreen::TitleFace::world, screenparts::frameOptions(context, true), this);
    m_frame->setShowsBack(true);
    connect(m_frame, &AuthScreen::backRequested, this, [this] { m_coordinator.goBack(); });

    m_cardColumn = new QWidget;
    m_cards = new QVBoxLayout(m_cardColumn);
    // The stack's own padding below it, then the help button's.
    m_cards->setContentsMargins(0, 0, 0, kCardSpacingPx);
    m_cards->setSpacing(kCardSpacingPx);
    m_frame->addContent(m_cardColumn);
    m_frame->addContent(buildHelpButton());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
    m_sheets = new SheetHost(this, m_scheduler);

    // The cards go into m_cards, so this call must come after the card column and its layout
    // exist.
    rebuildCards();

    // The step text comes from the coordinator's creationStep, not from the menu's type.
    m_frame->setSubtitle(MenuOptionLook::stepText(m_coordinator.creationStep()));
    screenparts::followMessages(m_coordinator, m_frame);
    // The stored value is ignored; showHelpText reads the coordinator's current help text again.
    m_coordinator.observeHelpTextStored(this, [this](const std::optional<QString>&) { showHelpText(); });
}

QAbstractButton* CreationMenuView::buildHelpButton()
{
    auto* help = new HelpButton(this);
    connect(help, &QAbstractButton::clicked, this, &CreationMenuView::openHelp);
    return help;
}

void CreationMenuView::showPhase(const AuthPhaseState& phase)
{
    // Other phases, and a creationMenu phase without a menu, leave the screen as it is.
    if (phase.is(AuthPhase::creationMenu) && phase.menu)
        setMenu(*phase.menu);
}

void CreationMenuView::setMenu(const CreationMenu& menu)
{
    // This comparison must run before m_menu is overwritten. Title, subtitle and sheet title are
    // refreshed even when it is true.
    const bool sameOptions = menu.type == m_menu.type && menu.options == m_menu.options;
    m_menu = menu;
    m_frame->setTitle(menu.title);
    m_frame->setSubtitle(MenuOptionLook::stepText(m_coordinator.creationStep()));
    if (m_helpSheet)
        m_helpSheet->setTitle(menu.title);
    if (!sameOptions)
        rebuildCards();
}

void CreationMenuView::rebuildCards()
{
    // If focus is inside the card column, it is moved away first, because the cards holding it are
    // about to be removed.
    screenparts::restFocusIfInside(this, m_cardColumn);
    screenparts::clearLayout(m_cards);
    for (const MenuOption& option : std::as_const(m_menu.options)) {
        auto* card = new MenuOptionCard(option, m_menu.type, m_cardColumn, m_scheduler);
        // The option is captured by value, so each card keeps its own copy after m_menu is
        // replaced.
        connect(card, &QAbstractButton::clicked, this, [this, option] { choose(option); });
        m_cards->addWidget(card);
    }
}

QList<MenuOptionCard*> CreationMenuView::cards() const
{
    QList<MenuOptionCard*> shown;
    for (int i = 0; i < m_cards->count(); ++i) {
        // Items that hold no card, or no widget at all, give null from qobject_cast and are left
        // out.
        if (auto* card = qobject_cast<MenuOptionCard*>(m_cards->itemAt(i)->widget()))
            shown.append(card);
    }
    return shown;
}

void CreationMenuView::choose(const MenuOption& option)
{
    // Cards that are not selectable, and any click without a connection, send nothing. Otherwise
    // the id goes out in decimal, e.g. 3 as "3".
    if (!option.isSelectable || !m_coordinator.connection())
        return;
    m_coordinator.sendRawAnswer(QString::number(option.id));
}

void CreationMenuView::openHelp()
{
    // Help is requested on every click, even with a sheet already open. That sheet then gets the
    // new text through the observer.
    m_coordinator.requestHelp();
    if (helpView())
        return;
    SheetOptions options;
    options.identifier = QStringLiteral("creation_help_sheet");
    options.title = m_menu.title;
    options.heights = SheetHeights::Fitted;
    // The sheet starts with whatever help text is stored now; newer text arrives later through
    // showHelpText.
    auto* content = new HelpSheetView(m_coordinator.helpText(), HelpSheetView::kPatience, m_scheduler);
    Sheet* sheet = m_sheets->present(content, options);
    m_helpSheet = sheet;
    // The content's close request dismisses the sheet, and closing the sheet tells the content to
    // stop waiting.
    connect(content, &HelpSheetView::closeRequested, sheet, &Sheet::dismiss);
    connect(sheet, &Sheet::closed, content, &HelpSheetView::stopWaiting);
}

void CreationMenuView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Focus is restored only when the show came from the application, not from the window system,
    // for example when a window is restored from minimized.
    if (!event->spontaneous())
        screenparts::restFocus(this);
}

HelpSheetView* CreationMenuView::helpView() const
{
    // This returns null when there is no sheet, when the sheet has been destroyed, or when it is
    // closed but not yet gone.
    return m_helpSheet && !m_helpSheet->isClosed() ? qobject_cast<HelpSheetView*>(m_helpSheet->content()) : nullptr;
}

void CreationMenuView::showHelpText()
{
    if (HelpSheetView* help = helpView())
        help->setHelpText(m_coordinator.helpText());
}
