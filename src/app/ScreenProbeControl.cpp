/*
 * Reads commands from standard input, one a line, and acts on the client's window by sending
 * synthetic key and mouse events or by printing reports that begin "screen-probe: ". readInput
 * collects the bytes, cuts them into lines and hands each to run, which splits off the verb.
 * panel() picks the widget in front: the shown top sheet of a SheetHost, else a shown
 * "levelup_card", else the right rail's shown pane. run, takePicture, reportExposed and
 * describePanel all measure against that widget. Once stop() sets m_stopped, run and takePicture
 * return at once, so a picture retry already queued on a timer ends without effect.
 */
#include "app/ScreenProbeControl.h"

#include "app/RightRail.h"
#include "ui/kit/ProgressSpinner.h"
#include "ui/kit/SectionLoadingPlaceholder.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <optional>
#include <unistd.h>

namespace {

// Joins the panel's texts in describePanel.
const QString kSeparator = QStringLiteral(" · ");
// Bytes still waiting without a newline are dropped once they pass this count, so the buffer
// cannot grow without bound.
constexpr qsizetype kLongestLine = 4096;
// With kRestLooks, a picture waits at most 30 looks 100 ms apart, about 3 s, for the sheet to come
// to rest before it is taken anyway.
constexpr int kRestLookMs = 100;
constexpr int kRestLooks = 30;
// One to 64 characters from lowercase letters, digits, '_' and '-', so a name holds no slash or
// dot and the file lands directly in the probe's folder; a picture line with any other name is
// ignored without output.
const QRegularExpression kPictureName(QStringLiteral("^[a-z0-9_-]{1,64}$"));

// Shown on screen, not merely not hidden: every ancestor up to the window is visible.
bool isShown(const QWidget* widget)
{
    // A null widget counts as not shown. isVisible already checks every ancestor; the visible
    // region is also empty for a widget clipped away by its parent, such as a row scrolled out of
    // view.
    return widget && widget->isVisible() && !widget->visibleRegion().isEmpty();
}

// The text a screen reader would read for `widget`, or a label's own text.
QString textOf(QWidget* widget)
{
    // A label with text wins; an empty label falls through to the accessible Name, and then to the
    // accessible Value.
    if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty())
        return label->text();
    if (QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget)) {
        const QString name = accessible->text(QAccessible::Name);
        if (!name.isEmpty())
            return name;
        return accessible->text(QAccessible::Value);
    }
    return {};
}

// Press and then release, with the same text, so the target sees a whole keystroke; sendEvent
// delivers each event synchronously, so its effect is done before the call returns.
void sendKey(QWidget* target, int key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

// The arrow key of a word ("left", "right", "up", "down"), or none.
std::optional<int> arrowKey(const QString& word)
{
    // Built once on first use; the lookup is case-sensitive, so "Left" gives none.
    static const QHash<QString, int> keys {{QStringLiteral("left"), Qt::Key_Left},
                                           {QStringLiteral("right"), Qt::Key_Right},
                                           {QStringLiteral("up"), Qt::Key_Up},
                                           {QStringLiteral("down"), Qt::Key_Down}};
    const auto key = keys.constFind(word);
    return key == keys.cend() ? std::nullopt : std::optional<int>(*key);
}

// `local` is in the target's own coordinates; the global point is derived from it. The release
// carries no held buttons, because the left button has just gone up.
void clickAt(QWidget* target, const QPointF& local)
{
    const QPointF global = target->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

void clickAtCentre(QWidget* target)
{
    clickAt(target, QRectF(target->rect()).center());
}

// A click where the widget's centre is on screen: whatever lies on top there takes it,
// as under the player's pointer.
void tapAtCentre(QWidget& window, QWidget* target)
{
    // The widget's centre is mapped into the window, and childAt returns the deepest visible child
    // there. When nothing but the window lies there, the window itself takes the click, at that
    // point mapped back into its own coordinates.
    const QPoint inWindow = target->mapTo(&window, target->rect().center());
    QWidget* top = window.childAt(inWindow);
    if (!top)
        top = &window;
    clickAt(top, QPointF(top->mapFrom(&window, inWindow)));
}

bool isControl(const QAccessibleInterface* node)
{
    // These roles always count as controls; any other role counts only when its node is focusable.
    switch (node->role()) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::PageTab:
    case QAccessible::Link:
    case QAccessible::List:
        return true;
    default:
        return node->state().focusable;
    }
}

// Every control the tools reach under `node`, walking the tree as they do.
void collectControls(QAccessibleInterface* node, int depth, QList<QObject*>& found)
{
    // The depth cap ends the walk after 64 levels. An invisible node is skipped together with
    // everything under it, and a node with no object is not collected, although its children are
    // still walked.
    constexpr int kMaxDepth = 64;
    if (!node || !node->isValid() || depth > kMaxDepth || node->state().invisible)
        return;
    if (isControl(node) && node->object())
        found << node->object();
    for (int i = 0; i < node->childCount(); ++i)
        collectControls(node->child(i), depth + 1, found);
}

void print(const QString& line)
{
    // The text matches ScreenProbe::kLinePrefix. The flush makes each line reach a reading test at
    // once, rather than waiting in the output buffer.
    std::printf("screen-probe: %s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

// As a child of the window, this object is destroyed with it; m_window is a QPointer, so run and
// panel can still tell when the window has gone.
ScreenProbeControl::ScreenProbeControl(QWidget& window, QString folder)
    : QObject(&window)
    , m_window(&window)
    , m_folder(std::move(folder))
    , m_input(new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this))
{
    connect(m_input, &QSocketNotifier::activated, this, &ScreenProbeControl::readInput);
}

void ScreenProbeControl::readInput()
{
    char buffer[1024];
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    // Zero means end of file and a negative value an error. Either way, disabling the notifier
    // stops any further activations.
    if (got <= 0) {
        // The test closed its end: nothing more will come.
        m_input->setEnabled(false);
        return;
    }
    // Bytes accumulate across reads, and each complete line is decoded, trimmed, removed and run
    // in order. For example, "type look\nclick a" runs "type look" and keeps "click a" until its
    // newline arrives.
    m_pending.append(buffer, got);
    qsizetype newline = -1;
    while ((newline = m_pending.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(m_pending.left(newline)).trimmed();
        m_pending.remove(0, newline + 1);
        run(line);
    }
    // An over-long partial line is discarded whole. Bytes that arrive after the clear, up to the
    // next newline, are then taken as a line of their own.
    if (m_pending.size() > kLongestLine)
        m_pending.clear();
}

void ScreenProbeControl::stop()
{
    // From here on, later lines and queued picture retries do nothing.
    m_stopped = true;
    m_input->setEnabled(false);
}

void ScreenProbeControl::run(const QString& line)
{
    if (!m_window || m_stopped)
        return;
    // The line splits at the first space: "press hero left" gives the verb "press" and the rest
    // "hero left". A line with no space is all verb, with an empty rest.
    const qsizetype space = line.indexOf(QLatin1Char(' '));
    const QString verb = space < 0 ? line : line.left(space);
    const QString rest = space < 0 ? QString() : line.mid(space + 1);
    if (verb == QLatin1String("type")) {
        // setText replaces whatever the field held. The Return press carries "\r" as its text.
        auto* field = m_window->findChild<QLineEdit*>(QStringLiteral("game_command_compact"));
        if (!isShown(field)) {
            print(QStringLiteral("unknown game_command_compact"));
            return;
        }
        field->setFocus(Qt::OtherFocusReason);
        field->setText(rest);
        sendKey(field, Qt::Key_Return, QStringLiteral("\r"));
    } else if (verb == QLatin1String("click") || verb == QLatin1String("tap")) {
        // The last visible match (sheets stack over the layout, later ones on top); a row
        // scrolled out of view counts, as the player would scroll to it.
        QWidget* target = nullptr;
        // The object name is matched recursively. isVisible, not isShown, is used, so a match that
        // is clipped from view can still be the target.
        for (QWidget* widget : m_window->findChildren<QWidget*>(rest)) {
            if (widget->isVisible())
                target = widget;
        }
        if (!target) {
            print(QStringLiteral("unknown ") + rest);
            return;
        }
        // A tap goes through hit-testing. A button is clicked through click(), which does not
        // depend on what covers it. Any other widget gets a press and release at its own centre.
        if (verb == QLatin1String("tap"))
            tapAtCentre(*m_window, target);
        else if (auto* button = qobject_cast<QAbstractButton*>(target))
            button->click();
        else
            clickAtCentre(target);
    } else if (verb == QLatin1String("where")) {
        QWidget* target = nullptr;
        // Unlike click, this needs the widget really on screen, so a row scrolled out of view
        // reports unknown. The printed point is in global screen coordinates.
        for (QWidget* widget : m_window->findChildren<QWidget*>(rest)) {
            if (isShown(widget))
                target = widget;
        }
        if (!target) {
            print(QStringLiteral("unknown ") + rest);
            return;
        }
        const QPoint centre = target->mapToGlobal(target->rect().center());
        print(QStringLiteral("where %1 %2 %3").arg(rest).arg(centre.x()).arg(centre.y()));
    } else if (verb == QLatin1String("press") || verb == QLatin1String("release")) {
        // "press <name> <arrow>" holds the key down on that widget until "release".
        const QStringList words = rest.split(QLatin1Char(' '));
        // Exactly two words are needed. findChild returns the first match, not the last visible
        // one as click does.
        QWidget* target = words.size() == 2 ? m_window->findChild<QWidget*>(words.at(0)) : nullptr;
        const std::optional<int> key = words.size() == 2 ? arrowKey(words.at(1)) : std::nullopt;
        if (!isShown(target) || !key) {
            print(QStringLiteral("unknown ") + rest);
            return;
        }
        // Only the one event is sent, with no text and no auto-repeat, so from the widget's view
        // the key stays down until the matching release.
        QKeyEvent event(verb == QLatin1String("press") ? QEvent::KeyPress : QEvent::KeyRelease, *key, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    } else if (line == QLatin1String("key escape")) {
        // Where the focus is; a sheet in front takes it when the focus is elsewhere.
        QWidget* focus = QApplication::focusWidget();
        QWidget* front = qobject_cast<Sheet*>(panel());
        if (front && (!focus || !front->isAncestorOf(focus)))
            focus = front;
        // With no focus widget and no sheet in front, the window takes the Escape.
        sendKey(focus ? focus : m_window.data(), Qt::Key_Escape);
    } else if (line == QLatin1String("exposed")) {
        reportExposed();
    } else if (verb == QLatin1String("picture") && kPictureName.match(rest).hasMatch()) {
        takePicture(rest, kRestLooks);
    }
}

void ScreenProbeControl::takePicture(const QString& name, int triesLeft)
{
    if (!m_window || m_stopped)
        return;
    auto* sheet = qobject_cast<Sheet*>(panel());
    // The host is the sheet's parent or its nearest ancestor that is a SheetHost.
    SheetHost* host = sheet ? qobject_cast<SheetHost*>(sheet->parentWidget()) : nullptr;
    for (QWidget* up = sheet ? sheet->parentWidget() : nullptr; up && !host; up = up->parentWidget())
        host = qobject_cast<SheetHost*>(up);
    // With no sheet (the level-up card, a rail pane or nothing in front) or no host, the picture
    // is taken at once. Otherwise the sheet rests only when its geometry equals the host's resting
    // rectangle, which it does not while it is still sliding.
    const bool resting = !host || sheet->geometry() == host->restingCardRect(sheet);
    if (!resting && triesLeft > 0) {
        // Each retry has one look fewer: 30, 29 and so on down to 0, when the picture is taken
        // whatever the position. Because `this` is the timer's context, a retry is dropped if this
        // object is destroyed.
        QTimer::singleShot(kRestLookMs, this, [this, name, triesLeft] { takePicture(name, triesLeft - 1); });
        return;
    }
    // With an empty folder nothing is written. QSaveFile replaces the target only on commit, so a
    // failed grab or save leaves no partial file behind.
    if (!m_folder.isEmpty() && QDir().mkpath(m_folder)) {
        QSaveFile file(QDir(m_folder).filePath(name + QStringLiteral(".png")));
        if (file.open(QIODevice::WriteOnly) && m_window->grab().save(&file, "PNG"))
            file.commit();
    }
    // Printed on every path that reaches here, including when no file was written.
    print(QStringLiteral("picture ") + name);
}

void ScreenProbeControl::reportExposed() const
{
    if (!m_window)
        return;
    QList<QObject*> controls;
    collectControls(QAccessible::queryAccessibleInterface(m_window.data()), 0, controls);
    QWidget* front = panel();
    int outside = 0;
    QStringList names;
    for (QObject* control : controls) {
        auto* widget = qobject_cast<QWidget*>(control);
        // With no panel in front, every control counts as outside, and so does any control whose
        // object is not a widget. For example, three controls inside a sheet plus one rail button
        // give outside=1.
        if (!front || !widget || (widget != front && !front->isAncestorOf(widget)))
            ++outside;
        // Every control is named, inside or outside, in tree order; a control with an empty object
        // name leaves an empty entry between commas.
        names << control->objectName();
    }
    print(QStringLiteral("exposed panel=%1 outside=%2 controls=%3")
              .arg(front ? front->objectName() : QStringLiteral("none"))
              .arg(outside)
              .arg(names.join(QLatin1Char(','))));
}

QWidget* ScreenProbeControl::panel() const
{
    if (!m_window)
        return nullptr;
    // The first host with a shown top sheet wins, in findChildren order.
    for (SheetHost* host : m_window->findChildren<SheetHost*>()) {
        if (host->hasSheets() && isShown(host->topSheet()))
            return host->topSheet();
    }
    // Cards that come up over the game screen on their own.
    if (auto* card = m_window->findChild<QWidget*>(QStringLiteral("levelup_card")); isShown(card))
        return card;
    auto* rail = m_window->findChild<RightRail*>();
    // The rail's shown pane is returned as it is and may be null.
    return rail && isShown(rail) ? rail->shownPane() : nullptr;
}

QString ScreenProbeControl::describePanel() const
{
    QWidget* front = panel();
    if (!front)
        return QStringLiteral("panel=none");
    bool spinning = false;
    QStringList texts;
    // Rows scrolled out of view count: the panel shows them when scrolled.
    for (QWidget* widget : front->findChildren<QWidget*>()) {
        // Visibility is judged relative to the panel only, so children clipped by a scroll area
        // still count.
        if (!widget->isVisibleTo(front))
            continue;
        if (qobject_cast<ProgressSpinner*>(widget) || qobject_cast<SectionLoadingPlaceholder*>(widget))
            spinning = true;
        // simplified() collapses the whitespace. Only a text equal to the one just before it is
        // dropped: a label "Save" followed by a button "Save" gives one entry, but the same text
        // later on is kept.
        const QString text = textOf(widget).simplified();
        if (!text.isEmpty() && (texts.isEmpty() || texts.last() != text))
            texts << text;
    }
    // The multi-argument arg fills all three places in one pass, so a '%' followed by digits
    // inside a name or text is not substituted again.
    return QStringLiteral("panel=%1 | spinner=%2 | text=%3")
        .arg(front->objectName(), spinning ? QStringLiteral("yes") : QStringLiteral("no"), texts.join(kSeparator));
}
