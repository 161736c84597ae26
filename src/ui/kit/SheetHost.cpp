#include "ui/kit/SheetHost.h"

#include "ui/kit/InputOrigin.h"
#include "ui/kit/SheetAccessibility.h"
#include "ui/kit/SheetLayer.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// False while the screen the host covers is hidden (a game screen kept for later): its
// sheets then take neither the focus nor keys from what is shown.
bool coversShownScreen(const QWidget* host)
{
    const QWidget* covered = host->parentWidget();
    return !covered || covered->isVisibleTo(host->window());
}

// Whether a key types text a control has no use for: no shortcut, no lone space (a
// space is the control's own key), nothing unprintable.
bool typesText(const QKeyEvent& event)
{
    const QString text = event.text();
    if (text.trimmed().isEmpty() || (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isPrint(); });
}

// The key goes on into `field`, which takes the focus, as if typed there.
void typeInto(QWidget* field, const QKeyEvent& event)
{
    field->setFocus(Qt::OtherFocusReason);
    QKeyEvent typed(QEvent::KeyPress, event.key(), event.modifiers(), event.text(), event.isAutoRepeat(),
                    static_cast<quint16>(event.count()));
    QCoreApplication::sendEvent(field, &typed);
    inputorigin::noteTypedInto(field);
}

// Every live host, so a window-level key handler can ask whether a sheet is open.
QList<SheetHost*>& liveHosts()
{
    static QList<SheetHost*> s_hosts;
    return s_hosts;
}

// Whether a host in `window` answers `holds`. A host hidden with the screen it covers (a
// game screen kept for later) holds nothing open in the window now.
template <typename Holds>
bool anyShownHostIn(const QWidget* window, Holds holds)
{
    if (!window)
        return false;
    return std::any_of(liveHosts().cbegin(), liveHosts().cend(), [window, &holds](const SheetHost* host) {
        return host->window() == window && coversShownScreen(host) && holds(host);
    });
}

} // namespace

SheetHost::SheetHost(QWidget* covered, Scheduler& scheduler)
    : QWidget(covered)
    , m_covered(covered)
    , m_scheduler(scheduler)
{
    setObjectName(QStringLiteral("sheet_host"));
    liveHosts().append(this);
    hide();
    if (covered) {
        covered->installEventFilter(this);
        setGeometry(covered->rect());
    }
    connect(qApp, &QApplication::focusChanged, this, &SheetHost::onFocusChanged);
    inputorigin::watch();
    sheetaccessibility::cover(covered);
}

SheetHost::~SheetHost()
{
    liveHosts().removeAll(this);
    keepTypingIn(nullptr);
    if (m_window && m_window != this && m_window != m_covered)
        m_window->removeEventFilter(this);
    // The sheets still tell their own listeners (HostDestroyed), but nothing may call
    // back into this half-destroyed host, and focus moving away must not either.
    disconnect(qApp, nullptr, this, nullptr);
    const QList<SheetLayer*> layers = m_layers;
    m_layers.clear();
    for (SheetLayer* layer : layers) {
        if (Sheet* sheet = layer->sheet())
            disconnect(sheet, nullptr, this, nullptr);
    }
    qDeleteAll(layers);
}

Sheet* SheetHost::present(QWidget* content, const SheetOptions& options)
{
    if (!content)
        return nullptr;
    QWidget* focus = QApplication::focusWidget();
    const bool typing = coversShownScreen(this) && playerIsTyping(focus);
    if (m_layers.isEmpty()) {
        // Escape must reach the top sheet even when no control has the focus: such keys
        // go to the window itself.
        if (window() != m_window) {
            if (m_window && m_window != m_covered)
                m_window->removeEventFilter(this);
            m_window = window();
            if (m_window != this && m_window != m_covered)
                m_window->installEventFilter(this);
        }
        m_focusBefore = (focus && focus->window() == window() && !isAncestorOf(focus) && coversShownScreen(this))
            ? focus
            : nullptr;
    }
    auto* layer = new SheetLayer(content, options, !m_layers.isEmpty(), m_scheduler, this);
    Sheet* sheet = layer->sheet();
    const QPointer<SheetLayer> guard(layer);
    connect(sheet, &Sheet::closed, this, [this, guard](SheetCloseReason reason) {
        if (guard)
            onSheetClosed(guard, reason);
    });
    m_layers.append(layer);
    restack();
    if (m_covered)
        setGeometry(m_covered->rect());
    show();
    raise();
    layer->appear();
    layer->raise();
    if (typing) {
        keepTypingIn(focus);
    } else {
        keepTypingIn(nullptr);
        // A hidden screen's sheet takes the keyboard once it is shown, not from what is.
        if (coversShownScreen(this))
            sheet->focusTarget()->setFocus(Qt::OtherFocusReason);
    }
    announce(sheet);
    connect(sheet, &Sheet::toBeSaid, this, [this, guard] {
        if (guard)
            announce(guard->sheet());
    });
    connect(sheet, &Sheet::spokenUpdated, this, [this, guard] {
        if (guard)
            retell(guard->sheet());
    });
    connect(sheet, &Sheet::keysHandedBack, this, [this, guard] {
        if (guard)
            handKeysBack(guard->sheet());
    });
    Q_EMIT sheetPresented(sheet);
    Q_EMIT countChanged(count());
    return sheet;
}

Sheet* SheetHost::topSheet() const
{
    return m_layers.isEmpty() ? nullptr : m_layers.constLast()->sheet();
}

QList<Sheet*> SheetHost::sheets() const
{
    QList<Sheet*> result;
    for (const SheetLayer* layer : m_layers)
        result << layer->sheet();
    return result;
}

void SheetHost::dismissTop()
{
    if (Sheet* top = topSheet())
        top->dismiss();
}

void SheetHost::dismissAll()
{
    while (Sheet* top = topSheet())
        top->dismiss();
}

QRect SheetHost::restingCardRect(const Sheet* sheet) const
{
    const SheetLayer* layer = layerOf(sheet);
    return layer ? layer->restingCardRect() : QRect();
}

bool SheetHost::isSheetOpenIn(const QWidget* window)
{
    return anyShownHostIn(window, [](const SheetHost* host) { return host->hasSheets(); });
}

bool SheetHost::isStayingSheetIn(const QWidget* window)
{
    return anyShownHostIn(window, [](const SheetHost* host) { return host->holdsStayingSheet(); });
}

bool SheetHost::holdsStayingSheet() const
{
    // A card on its way out has handed its keys back: for keys it is gone already.
    return std::any_of(m_layers.cbegin(), m_layers.cend(), [](const SheetLayer* layer) {
        const Sheet* sheet = layer->sheet();
        return sheet && !sheet->isGoing();
    });
}

SheetLayer* SheetHost::layerOf(const Sheet* sheet) const
{
    for (SheetLayer* layer : m_layers) {
        if (layer->sheet() == sheet)
            return layer;
    }
    return nullptr;
}

void SheetHost::onSheetClosed(SheetLayer* layer, SheetCloseReason reason)
{
    if (!m_layers.removeOne(layer))
        return;
    Sheet* sheet = layer->sheet();
    if (sheet)
        sheet->setOnTop(false);
    // Keys handed back into this card (by a card going over it) leave with it, straight
    // to where the card over it takes them, before hiding it sends them anywhere else.
    if (sheet && m_typingField && sheet->isAncestorOf(m_typingField))
        keepTypingIn(nullptr);
    restack();
    // The focus goes where it belongs before the card hides, so that hiding it sends no
    // focus to whatever control comes next in the window on the way.
    restoreFocus();
    layer->hide();
    // Later, not now: the close may come from a click inside the card itself.
    layer->deleteLater();
    if (m_layers.isEmpty()) {
        hide();
        keepTypingIn(nullptr);
    }
    Q_EMIT sheetClosed(sheet, reason);
    Q_EMIT countChanged(count());
}

void SheetHost::restoreFocus()
{
    if (Sheet* top = topSheet(); top && top->isGoing()) {
        // The card now on top handed its keys back while under the one that went: they
        // pass it by, to where its own close will take them.
        passKeysBy(top);
        return;
    }
    if (Sheet* top = topSheet()) {
        // Keys handed back to this card before the one over it went are simply in it now.
        if (m_typingField && top->isAncestorOf(m_typingField))
            keepTypingIn(nullptr);
        // The player is still typing below: the keys stay there.
        if (!(m_typingField && m_typingField->hasFocus()))
            top->focusTarget()->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (m_typingField && m_typingField->hasFocus()) {
        // The player typed on below the sheets (even into a card's control that had the
        // keys before), or the keys were handed back: they stay where they are.
        m_focusBefore = nullptr;
        return;
    }
    if (QWidget* target = whereKeysReturn())
        target->setFocus(Qt::OtherFocusReason);
    m_focusBefore = nullptr;
}

QWidget* SheetHost::whereKeysReturn() const
{
    if (m_layers.size() > 1) {
        // The card below's, passing by any card below that is going too.
        for (qsizetype i = m_layers.size() - 2; i >= 0; --i) {
            Sheet* below = m_layers.at(i)->sheet();
            if (!below)
                return nullptr;
            if (!below->isGoing())
                return below->focusTarget();
        }
    }
    const auto usable = [](const QWidget* widget) { return widget && widget->isVisible() && widget->isEnabled(); };
    if (usable(m_focusBefore))
        return m_focusBefore;
    if (usable(m_fallbackFocus) && m_fallbackFocus->window() == window())
        return m_fallbackFocus;
    return nullptr;
}

void SheetHost::handKeysBack(Sheet* sheet)
{
    // Only the top card holds the keys; typed below it, they are out already.
    QWidget* focus = QApplication::focusWidget();
    if (sheet != topSheet() || !coversShownScreen(this) || !focus || !(focus == sheet || sheet->isAncestorOf(focus)))
        return;
    passKeysBy(sheet);
}

void SheetHost::passKeysBy(Sheet* sheet)
{
    // Typed on below the card already: they stay there.
    if (m_typingField && m_typingField->hasFocus() && !sheet->isAncestorOf(m_typingField))
        return;
    if (QWidget* target = whereKeysReturn()) {
        keepTypingIn(target);
        target->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Nowhere to return to: nowhere it is, rather than on a control about to go.
    if (QWidget* focus = QApplication::focusWidget(); focus && (focus == sheet || sheet->isAncestorOf(focus)))
        focus->clearFocus();
}

void SheetHost::closeGoingOnTop()
{
    while (Sheet* top = topSheet()) {
        if (!top->isGoing())
            return;
        top->close(SheetCloseReason::Dismissed);
        // A sheet the host did not hear close would be asked again for ever.
        if (topSheet() == top)
            return;
    }
}

bool SheetHost::playerIsTyping(const QWidget* focus) const
{
    return focus && focus->window() == window() && !isAncestorOf(focus) && !Sheet::containing(focus)
        && inputorigin::isTextField(focus) && inputorigin::lastKeyWentTo(focus);
}

QString SheetHost::announcement(Sheet* sheet) const
{
    if (!sheet || sheet != topSheet() || !coversShownScreen(this))
        return {};
    // With the keys still in the field below, nothing else names the card; with the
    // focus in it, the focus names it and only its words are left to say.
    return m_typingField ? sheet->spokenTitleAndText() : sheet->spokenText();
}

void SheetHost::announce(Sheet* sheet)
{
    // Told now, the card is not told again for the keys that left it.
    if (sheet && sheet == m_retelling)
        dropRetelling();
    if (const QString text = announcement(sheet); !text.isEmpty())
        Q_EMIT sheetAnnounced(text);
}

void SheetHost::retell(Sheet* sheet)
{
    if (const QString text = announcement(sheet); !text.isEmpty())
        Q_EMIT sheetRetold(text);
}

void SheetHost::retellOnceTypingRests(Sheet* sheet)
{
    m_retelling = sheet;
    cancelTask(m_scheduler, m_retellTask);
    m_retellTask = m_scheduler.schedule(kRetellAfterRest, this, [this] {
        m_retellTask = {};
        const QPointer<Sheet> sheet = std::exchange(m_retelling, nullptr);
        if (sheet && m_typingField)
            announce(sheet);
    });
}

void SheetHost::dropRetelling()
{
    cancelTask(m_scheduler, m_retellTask);
    m_retelling = nullptr;
}

void SheetHost::keepTypingIn(QWidget* field)
{
    if (field == m_typingField)
        return;
    dropRetelling();
    if (m_typingField)
        m_typingField->removeEventFilter(this);
    m_typingField = field;
    if (field)
        field->installEventFilter(this);
}

void SheetHost::refocusTop()
{
    Sheet* top = topSheet();
    if (top && !top->isGoing() && !QApplication::focusWidget() && top->window()->isActiveWindow())
        top->focusTarget()->setFocus(Qt::OtherFocusReason);
}

void SheetHost::restack()
{
    for (int i = 0; i < m_layers.size(); ++i) {
        if (Sheet* sheet = m_layers.at(i)->sheet())
            sheet->setOnTop(i == m_layers.size() - 1);
    }
}

void SheetHost::onFocusChanged(QWidget* old, QWidget* now)
{
    // Hidden with the screen it covers, the host leaves the focus to what is shown.
    if (!coversShownScreen(this))
        return;
    Sheet* top = topSheet();
    if (top && !now && old && top->isAncestorOf(old)) {
        // The focused control went away (a list rebuilt under it): the card takes the
        // focus back once the change is over, so Tab and Escape keep working.
        QMetaObject::invokeMethod(this, &SheetHost::refocusTop, Qt::QueuedConnection);
        return;
    }
    if (!top || !now || now->window() != window())
        return;
    // A click on the card going gives none of its controls the keys either.
    if (top->isGoing() && (now == top || top->isAncestorOf(now))) {
        passKeysBy(top);
        return;
    }
    if (now == top || top->isAncestorOf(now)) {
        top->rememberFocus(now);
        // The player came into the card (Tab): it is an ordinary open sheet from now on.
        keepTypingIn(nullptr);
        return;
    }
    if (now == m_typingField)
        return;
    // Focus wandered below the open sheet (a click, a shortcut, code): bring it back, or
    // for a card going, to where it leaves the keys.
    if (top->isGoing())
        passKeysBy(top);
    else
        top->focusTarget()->setFocus(Qt::OtherFocusReason);
}

namespace {

// Tab or Shift+Tab with nothing else held, and which way it goes.
std::optional<bool> tabDirection(const QKeyEvent& key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return std::nullopt;
    if (key.key() == Qt::Key_Backtab || (key.key() == Qt::Key_Tab && (key.modifiers() & Qt::ShiftModifier)))
        return false;
    if (key.key() == Qt::Key_Tab)
        return true;
    return std::nullopt;
}

} // namespace

bool SheetHost::tabIntoTop(bool next)
{
    if (!coversShownScreen(this))
        return false;
    // A card on its way out takes no key: the Tab closes it at once and goes on as it
    // would with the card gone.
    closeGoingOnTop();
    Sheet* top = topSheet();
    if (!top)
        return false;
    // The keys were handed back into the card below, which walks its own stops.
    if (const QWidget* focus = QApplication::focusWidget(); focus && top->isAncestorOf(focus))
        return false;
    top->enterByTab(next);
    return true;
}

bool SheetHost::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_typingField && event->type() == QEvent::KeyPress && coversShownScreen(this)) {
        // The keys stay in the field below the sheets; Escape still closes the top one.
        auto* key = static_cast<QKeyEvent*>(event);
        Sheet* top = topSheet();
        // The player still types: the card waits to be told, and a line sent waits for its
        // answer, which may tell the card itself (a look answered on it).
        if (m_retelling)
            retellOnceTypingRests(m_retelling);
        if (top && key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier
            && top->options().dismissOnEscape) {
            top->close(SheetCloseReason::Escape);
            return true;
        }
        // Tab goes into the card: the field's own way would walk on to the controls
        // behind it, which the host would then have to pull the focus back from.
        if (const std::optional<bool> next = tabDirection(*key))
            return tabIntoTop(*next);
        return false;
    }
    if (watched == m_window && event->type() == QEvent::KeyPress && coversShownScreen(this)) {
        // No control of a card has the focus (the focused one went away): the window gets
        // the key, and the top sheet still answers it. With the focus in a card, the card
        // has answered already.
        auto* key = static_cast<QKeyEvent*>(event);
        Sheet* top = topSheet();
        const QWidget* focus = m_window->focusWidget();
        if (top && key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier
            && top->options().dismissOnEscape && !(focus && Sheet::containing(focus))) {
            top->close(SheetCloseReason::Escape);
            return true;
        }
        if (const std::optional<bool> next = tabDirection(*key); next && !(focus && Sheet::containing(focus)))
            return tabIntoTop(*next);
        return false;
    }
    if (watched == m_covered && event->type() == QEvent::Resize)
        setGeometry(m_covered->rect());
    return QWidget::eventFilter(watched, event);
}

void SheetHost::keyPressEvent(QKeyEvent* event)
{
    if (typeOn(event))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

bool SheetHost::typeOn(const QKeyEvent* event)
{
    Sheet* top = topSheet();
    QWidget* focus = QApplication::focusWidget();
    if (!top || !coversShownScreen(this) || !focus || !top->isAncestorOf(focus) || !typesText(*event))
        return false;
    // A card with a field of its own keeps what is typed on its other controls there:
    // the player is talking to the card, not to the game behind it.
    if (QWidget* own = top->bringTypingField()) {
        typeInto(own, *event);
        return true;
    }
    QWidget* field = m_fallbackFocus;
    if (!field || field == m_typingField || field->window() != window() || !field->isVisible() || !field->isEnabled()
        || !inputorigin::isTextField(field))
        return false;
    keepTypingIn(field);
    typeInto(field, *event);
    // The focus leaving the card cuts a screen reader short in what the card said: it
    // says it again, as for a card that opened while the player typed, once the player
    // stops typing (each key would cut it short again) and unless the line's answer told
    // it by then.
    retellOnceTypingRests(top);
    return true;
}

void SheetHost::resizeEvent(QResizeEvent*)
{
    for (SheetLayer* layer : m_layers)
        layer->setGeometry(rect());
}
