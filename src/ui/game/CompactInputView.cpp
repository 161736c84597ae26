/*
 * Builds a command row: a rounded plate holding a frameless line edit, next to a send button that
 * never takes the focus. Return in the field and the button both reach submit(), which flattens
 * and trims the text, asks the host's canSubmit hook, then emits commandSubmitted and clears the
 * field. An event filter on the field turns its focus events into focusChanged, reporting changes
 * only. As a TighteningRow it gives up height by shrinking the plate's vertical text insets. Focus
 * requests and password masking can follow published world flags.
 */
#include "ui/game/CompactInputView.h"

#include "core/Text.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/FocusRing.h"
#include "ui/kit/Theme.h"
#include "world/CommandText.h"
#include "world/WorldState.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int kFieldTextHorizontalInsetPx = 8;

// The rounded dark plate behind the text field.
class FieldPlate final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Fills a rounded path instead of the whole widget, so the corners outside it keep the row's
    // background.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath plate;
        plate.addRoundedRect(QRectF(rect()), CompactInputView::kFieldCornerRadiusPx,
                             CompactInputView::kFieldCornerRadiusPx);
        painter.fillPath(plate, Theme::surface());
    }
};

} // namespace

CompactInputView::CompactInputView(QWidget* parent)
    : QWidget(parent)
{
    // The row paints its own background, which is the colour showing at the plate's corners.
    QPalette background = palette();
    background.setColor(QPalette::Window, Theme::background());
    setPalette(background);
    setAutoFillBackground(true);

    auto* plate = new FieldPlate(this);
    m_plate = plate;
    auto* plateLayout = new QHBoxLayout(plate);
    plateLayout->setContentsMargins(kFieldTextHorizontalInsetPx, kFieldTextVerticalInsetPx,
                                    kFieldTextHorizontalInsetPx, kFieldTextVerticalInsetPx);

    m_field = new QLineEdit(plate);
    m_field->setObjectName(QStringLiteral("game_command_compact"));
    m_field->setAccessibleName(tr("Command"));
    m_field->setPlaceholderText(tr("cmd"));
    // Without a description of its own a field is described by its placeholder.
    m_field->setAccessibleDescription(tr("Type a game command and press Enter to send it"));
    m_field->setFrame(false);
    m_field->setFont(Theme::monoFont());
    m_field->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    QPalette fieldColours = m_field->palette();
    // A transparent base lets the plate show through the frameless field.
    fieldColours.setColor(QPalette::Base, Qt::transparent);
    fieldColours.setColor(QPalette::Text, Theme::textPrimary());
    fieldColours.setColor(QPalette::PlaceholderText, Theme::textTertiary());
    fieldColours.setColor(QPalette::Highlight, Theme::gold());
    fieldColours.setColor(QPalette::HighlightedText, Theme::background());
    m_field->setPalette(fieldColours);
    // The filter lets the row report the field's focus changes.
    m_field->installEventFilter(this);
    plateLayout->addWidget(m_field);
    // The ring goes around the plate rather than the bare field, following the plate's rounding.
    FocusRing::attachAround(plate, m_field, kFieldCornerRadiusPx, Theme::gold());

    m_send = new QToolButton(this);
    m_send->setObjectName(QStringLiteral("command_send_compact"));
    m_send->setAccessibleName(tr("Send command"));
    m_send->setAutoRaise(true);
    m_send->setIcon(SymbolIcon::icon(QStringLiteral("arrow.up.circle.fill"), Theme::gold()));
    m_send->setIconSize(QSize(kSendIconPx, kSendIconPx));
    // A press on the button leaves the keyboard focus in the field.
    m_send->setFocusPolicy(Qt::NoFocus);

    auto* row = new QHBoxLayout(this);
    row->setSpacing(kRowSpacingPx);
    row->setContentsMargins(kRowHorizontalInsetPx, kRowVerticalInsetPx, kRowHorizontalInsetPx, kRowVerticalInsetPx);
    row->addWidget(plate, 1, Qt::AlignVCenter);
    row->addWidget(m_send, 0, Qt::AlignVCenter);

    connect(m_field, &QLineEdit::returnPressed, this, &CompactInputView::submit);
    connect(m_send, &QToolButton::clicked, this, &CompactInputView::submit);
}

void CompactInputView::setGivenPx(int px)
{
    // tighteningPx is 2 × (6 − 3) = 6, so the given amount is clamped to 0..6; an unchanged value
    // does nothing.
    px = std::clamp(px, 0, tighteningPx());
    if (px == m_givenPx)
        return;
    m_givenPx = px;
    // topShare and bottomShare take the given pixels from the top and bottom text insets.
    m_plate->layout()->setContentsMargins(kFieldTextHorizontalInsetPx, kFieldTextVerticalInsetPx - topShare(m_givenPx),
                                          kFieldTextHorizontalInsetPx, kFieldTextVerticalInsetPx - bottomShare(m_givenPx));
    // The row and the panel around re-measure at once.
    m_plate->updateGeometry();
    updateGeometry();
}

QString CompactInputView::commandText() const
{
    return m_field->text();
}

void CompactInputView::setCommandText(const QString& textIn)
{
    m_field->setText(textIn);
}

void CompactInputView::setFocusSignal(bool requested)
{
    // Only a request counts; the view answers it by storing false and announcing that.
    if (!requested)
        return;
    m_field->setFocus(Qt::OtherFocusReason);
    m_focusSignal = false;
    Q_EMIT focusSignalChanged(false);
}

void CompactInputView::followFocusSignal(Published<bool>& signal)
{
    // After the store, so that the reset below is the flag's last word; the flag only
    // tells its own observers, so the reference is never used once it is gone.
    signal.observeStored(this, [this, &signal](const bool& requested) {
        if (!requested)
            return;
        setFocusSignal(true);
        // Storing false calls this observer again, which stops at the check above.
        signal = false;
    });
}

void CompactInputView::setPasswordMode(bool on)
{
    m_passwordMode = on;
    m_field->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
}

void CompactInputView::followPasswordMode(WorldState* world)
{
    if (!world)
        return;
    bind(world->passwordMode, this, [this](const bool& on) { setPasswordMode(on); });
}

void CompactInputView::submit()
{
    // A single-line field: pasted line breaks become spaces, never a second command.
    const QString line = text::trimmed(CommandText::joinLines(m_field->text()));
    // An empty line sends nothing and leaves the field as it is.
    if (line.isEmpty())
        return;
    // Nothing typed is lost: a line that cannot leave now waits in the field.
    if (m_canSubmit && !m_canSubmit())
        return;
    // The field is cleared only after the line has gone out.
    Q_EMIT commandSubmitted(line);
    m_field->clear();
}

void CompactInputView::setCanSubmit(std::function<bool()> canSubmit)
{
    m_canSubmit = std::move(canSubmit);
}

void CompactInputView::returnFocus()
{
    // A focus by key selects a line edit's whole text, which the next key would replace.
    m_field->setFocus(Qt::ShortcutFocusReason);
    // deselect and end(false) leave the caret after the text with nothing selected.
    m_field->deselect();
    m_field->end(false);
}

void CompactInputView::typeIn(const QString& text)
{
    m_field->setFocus(Qt::OtherFocusReason);
    // insert replaces any selected text, just as typing would.
    m_field->insert(text);
}

bool CompactInputView::eventFilter(QObject* watched, QEvent* event)
{
    // The filter only watches and passes every event on.
    if (watched == m_field) {
        if (event->type() == QEvent::FocusIn)
            noteFocus(true);
        else if (event->type() == QEvent::FocusOut)
            noteFocus(false);
    }
    return QWidget::eventFilter(watched, event);
}

void CompactInputView::noteFocus(bool focused)
{
    // Repeated focus events of the same kind are dropped, so the signal fires on changes only.
    if (focused == m_inputFocused)
        return;
    m_inputFocused = focused;
    Q_EMIT focusChanged(focused);
}
