/*
 * Implements a card holding one content widget under an optional header row with a title, a height
 * toggle and a close button. The host learns about its state through signals: the detent, a
 * one-time close, the spoken title and text, and the last focused control and text field. Closing
 * only sets m_closed and emits closed once, whether close or the destructor comes first. Tab focus
 * stays among the card's tab stops, which are found by walking Qt's focus chain.
 */
#include "ui/kit/Sheet.h"

#include "ui/kit/FocusRing.h"
#include "ui/kit/InputOrigin.h"
#include "ui/kit/RoundIconButton.h"
#include "ui/kit/TabRegions.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemePalette.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr int kSideMarginPx = 20;
constexpr int kBottomMarginPx = 20;
constexpr int kTopMarginPx = 14;
constexpr int kGrabberTopPx = 8;
constexpr int kGrabberAreaPx = 14;
constexpr int kHeaderSpacingPx = 8;
constexpr int kHeaderBottomPx = 12;
constexpr qreal kGrabberOpacity = 0.28;

// A tab stop must be enabled, visible within the card, accept Tab focus, and have no focus proxy.
bool isTabStop(const QWidget* widget, const QWidget* card)
{
    return widget->isEnabled() && widget->isVisibleTo(card) && (widget->focusPolicy() & Qt::TabFocus)
        && !widget->focusProxy();
}

} // namespace

Sheet::Sheet(QWidget* content, const SheetOptions& options, QWidget* parent)
    : QWidget(parent)
    , m_options(options)
    , m_content(content)
    , m_detent(options.heights == SheetHeights::Large ? SheetDetent::Large : options.initialDetent)
{
    FocusRing::watchApplication();
    if (m_options.heights == SheetHeights::Medium)
        m_detent = SheetDetent::Medium;
    // buildHeader derives the child object names from this one, so it must be set first.
    setObjectName(m_options.identifier.isEmpty() ? QStringLiteral("sheet") : m_options.identifier);
    setPalette(ThemePalette::game());

    auto* column = new QVBoxLayout(this);
    const bool grabber = m_options.placement == SheetPlacement::Bottom;
    // A bottom sheet's top margin reserves the grabber strip: 14 + 8 = 22 px instead of 14.
    column->setContentsMargins(kSideMarginPx, grabber ? kGrabberAreaPx + kGrabberTopPx : kTopMarginPx, kSideMarginPx,
                               kBottomMarginPx);
    column->setSpacing(0);
    buildHeader(column);
    if (m_content) {
        m_content->setParent(this);
        column->addWidget(m_content, 1);
        m_content->show();
        // Content deleted by its owner takes its sheet with it.
        connect(m_content, &QObject::destroyed, this, [this] { close(SheetCloseReason::Dismissed); });
    }
    updateAccessibleName();
}

Sheet::~Sheet()
{
    // Cuts the content's connections to the sheet, so its deletion during base-class teardown can
    // no longer reach close().
    if (m_content)
        disconnect(m_content, nullptr, this, nullptr);
    // A host torn down with its sheets still tells each of them once.
    if (!m_closed) {
        m_closed = true;
        Q_EMIT closed(SheetCloseReason::HostDestroyed);
    }
}

Sheet* Sheet::containing(const QWidget* widget)
{
    for (const QWidget* walk = widget; walk; walk = walk->parentWidget()) {
        if (auto* sheet = qobject_cast<Sheet*>(const_cast<QWidget*>(walk)))
            return sheet;
    }
    return nullptr;
}

void Sheet::buildHeader(QVBoxLayout* column)
{
    const bool hasTitle = !m_options.title.isEmpty();
    const bool detentButton = hasTwoDetents() && m_options.showsDetentButton;
    // With no title and no button there is no header row, and the content starts at the top
    // margin.
    if (!hasTitle && !m_options.showsCloseButton && !detentButton)
        return;
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, kHeaderBottomPx);
    row->setSpacing(kHeaderSpacingPx);

    // Created even without a title, so setTitle can show one later.
    m_title = new QLabel(m_options.title, this);
    m_title->setObjectName(objectName() + QStringLiteral("_title"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(Theme::subheadlineFont());
    m_title->setWordWrap(true);
    // A content that draws its own title leaves the row's label empty: nothing to read.
    m_title->setVisible(hasTitle);
    if (!hasTitle)
        row->addStretch(1);
    row->addWidget(m_title, 1, Qt::AlignVCenter);

    if (detentButton) {
        // Symbol and label start empty; updateDetentButton fills both from the current detent.
        m_detentButton = new RoundIconButton(QString(), QString(), this);
        m_detentButton->setObjectName(objectName() + QStringLiteral("_detent"));
        connect(m_detentButton, &RoundIconButton::clicked, this, &Sheet::toggleDetent);
        updateDetentButton();
        row->addWidget(m_detentButton, 0, Qt::AlignTop);
    }
    if (m_options.showsCloseButton) {
        m_close = new RoundIconButton(QStringLiteral("xmark"), tr("Close"), this);
        m_close->setObjectName(objectName() + QStringLiteral("_close"));
        connect(m_close, &RoundIconButton::clicked, this, [this] { close(SheetCloseReason::CloseButton); });
        row->addWidget(m_close, 0, Qt::AlignTop);
    }
    column->addLayout(row);
}

void Sheet::setTitle(const QString& title)
{
    if (title == m_options.title)
        return;
    m_options.title = title;
    if (m_title) {
        m_title->setText(title);
        m_title->setVisible(!title.isEmpty());
    }
    updateAccessibleName();
}

void Sheet::setSpoken(const QString& title, const QString& text, Telling telling)
{
    if (title == m_options.spokenTitle && text == m_options.spokenText)
        return;
    m_options.spokenTitle = title;
    m_options.spokenText = text;
    updateAccessibleName();
    // Telling::now asks for the text to be said at once; otherwise listeners only hear that it
    // changed.
    if (telling == Telling::now)
        Q_EMIT toBeSaid();
    else
        Q_EMIT spokenUpdated();
}

void Sheet::saySpoken()
{
    Q_EMIT toBeSaid();
}

QString Sheet::spokenTitleAndText() const
{
    const QString name = accessibleName();
    if (m_options.spokenText.isEmpty())
        return name;
    // Words that begin with the name (an article's title and its first words) say it once.
    if (!name.isEmpty() && m_options.spokenText.startsWith(name))
        return m_options.spokenText;
    // A title is no sentence of its own until it ends like one.
    const bool ended = name.isEmpty() || !name.back().isLetterOrNumber();
    // Name "Rules" with text "Read this" gives "Rules. Read this"; a name ending in "?" or ":"
    // gets only a space.
    return name + (ended ? QStringLiteral(" ") : QStringLiteral(". ")) + m_options.spokenText;
}

void Sheet::updateAccessibleName()
{
    // A dialog is named by its title; a content that draws its own names itself.
    if (!m_options.title.isEmpty())
        setAccessibleName(m_options.title);
    else if (!m_options.spokenTitle.isEmpty())
        setAccessibleName(m_options.spokenTitle);
    else if (m_content && !m_content->accessibleName().isEmpty())
        setAccessibleName(m_content->accessibleName());
    else
        setAccessibleName(tr("Sheet"));
}

void Sheet::setDetent(SheetDetent detent)
{
    // Sheets with a single height ignore the call, and repeating the current detent emits nothing.
    if (!hasTwoDetents() || detent == m_detent)
        return;
    m_detent = detent;
    updateDetentButton();
    Q_EMIT detentChanged(detent);
    Q_EMIT geometryWanted();
}

void Sheet::toggleDetent()
{
    setDetent(m_detent == SheetDetent::Medium ? SheetDetent::Large : SheetDetent::Medium);
}

void Sheet::updateDetentButton()
{
    if (!m_detentButton)
        return;
    const bool medium = m_detent == SheetDetent::Medium;
    m_detentButton->setSymbolName(medium ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down"));
    m_detentButton->setLabel(medium ? tr("Expand") : tr("Collapse"));
}

void Sheet::close(SheetCloseReason reason)
{
    // Only the first reason is reported, e.g. for Escape followed by the close button.
    if (m_closed)
        return;
    m_closed = true;
    Q_EMIT closed(reason);
}

void Sheet::handKeysBack()
{
    if (m_closed)
        return;
    m_going = true;
    Q_EMIT keysHandedBack();
}

QWidget* Sheet::focusTarget() const
{
    // The remembered control wins while it is still inside the sheet and is still a tab stop.
    if (m_lastFocus && isAncestorOf(m_lastFocus) && isTabStop(m_lastFocus, this))
        return m_lastFocus;
    // The content's first control. A scroll area (the content itself, or one inside it)
    // is only the way to the controls it holds: it comes last, when it holds none.
    QWidget* fallback = nullptr;
    for (QWidget* stop : tabStops()) {
        // Only the content and its descendants count, so the header buttons are never picked here.
        if (!m_content || (stop != m_content && !m_content->isAncestorOf(stop)))
            continue;
        // For stops [scroll area, button] inside the content, the button is returned; the scroll
        // area is used only if no plain control exists.
        if (stop != m_content && !qobject_cast<QAbstractScrollArea*>(stop))
            return stop;
        if (!fallback)
            fallback = stop;
    }
    return fallback ? fallback : const_cast<Sheet*>(this);
}

void Sheet::enterByTab(bool next)
{
    QWidget* target = focusTarget();
    // Shift+Tab lands on the last tab stop, which may be a header button, rather than on the
    // remembered control.
    if (!next) {
        const QList<QWidget*> stops = tabStops();
        if (!stops.isEmpty())
            target = stops.constLast();
    }
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

void Sheet::rememberFocus(QWidget* widget)
{
    if (!widget || widget == this || !isAncestorOf(widget))
        return;
    m_lastFocus = widget;
    if (inputorigin::isTextField(widget))
        m_lastField = widget;
}

QWidget* Sheet::typingField() const
{
    // Ancestry was checked in rememberFocus; only the tab-stop test is repeated here.
    if (m_lastField && isTabStop(m_lastField, this))
        return m_lastField;
    for (QWidget* stop : tabStops()) {
        if (m_content && m_content->isAncestorOf(stop) && inputorigin::isTextField(stop))
            return stop;
    }
    return nullptr;
}

QWidget* Sheet::bringTypingField()
{
    if (QWidget* field = typingField())
        return field;
    if (!m_typingFieldSource)
        return nullptr;
    QWidget* field = m_typingFieldSource();
    // A field from the callback is accepted only if it lies inside this sheet and can take tab
    // focus.
    return field && isAncestorOf(field) && isTabStop(field, this) ? field : nullptr;
}

QList<QWidget*> Sheet::tabStops() const
{
    QList<QWidget*> stops;
    // Goes once around the focus chain back to the sheet, so the list follows Tab order.
    for (QWidget* walk = nextInFocusChain(); walk && walk != this; walk = walk->nextInFocusChain()) {
        if (isAncestorOf(walk) && isTabStop(walk, this))
            stops << walk;
    }
    return stops;
}

QRect Sheet::grabberRect() const
{
    if (m_options.placement != SheetPlacement::Bottom)
        return {};
    return QRect((width() - kGrabberWidthPx) / 2, kGrabberTopPx, kGrabberWidthPx, kGrabberHeightPx);
}

void Sheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadiusPx, kCornerRadiusPx);
    painter.fillPath(card, Theme::surface());
    painter.setPen(QPen(Theme::hairline(), 1));
    painter.drawPath(card);
    const QRect grabber = grabberRect();
    if (!grabber.isEmpty()) {
        QColor colour = Theme::textPrimary();
        colour.setAlphaF(static_cast<float>(kGrabberOpacity));
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRoundedRect(grabber, kGrabberHeightPx / 2.0, kGrabberHeightPx / 2.0);
    }
}

void Sheet::keyPressEvent(QKeyEvent* event)
{
    // Escape closes only without modifiers, only on the topmost sheet and only if the options
    // allow it; any other key goes to QWidget.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_onTop
        && m_options.dismissOnEscape) {
        event->accept();
        close(SheetCloseReason::Escape);
        return;
    }
    QWidget::keyPressEvent(event);
}

void Sheet::mousePressEvent(QMouseEvent* event)
{
    // The grabber doubles as the height toggle; a generous strip around it counts.
    const QRect grabber = grabberRect().adjusted(-kGrabberWidthPx, -kGrabberTopPx, kGrabberWidthPx, kGrabberTopPx);
    if (hasTwoDetents() && grabber.contains(event->position().toPoint())) {
        toggleDetent();
        event->accept();
        return;
    }
    // Clicks on the card itself never fall through to the backdrop.
    event->accept();
}

bool Sheet::focusNextPrevChild(bool next)
{
    // Tab and Shift+Tab cycle inside the card: the focus never leaves an open sheet, and
    // the control it lands on is scrolled into view whichever way it came.
    tabregions::moveFocus(tabStops(), QApplication::focusWidget(), next);
    // Returning true tells Qt the move is handled, so its own focus-chain search never runs.
    return true;
}

bool Sheet::event(QEvent* event)
{
    // Any layout request, such as growing content, is passed on as geometryWanted before normal
    // handling.
    if (event->type() == QEvent::LayoutRequest)
        Q_EMIT geometryWanted();
    return QWidget::event(event);
}
