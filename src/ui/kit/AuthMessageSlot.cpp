/*
 * Holds two independent message lines, an error above a notice, each a plain-text label with its
 * own opacity tween. Both setters store the new value and then call showLine. showLine rewrites a
 * label and starts a fade from 0 to 1 only when the value really changed. Afterwards it shows the
 * slot only while at least one message is set.
 */
#include "ui/kit/AuthMessageSlot.h"

#include "ui/kit/MotionCurve.h"
#include "ui/kit/Theme.h"
#include "ui/kit/Tween.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel* messageLabel(const QString& identifier, const QFont& font, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(identifier);
    // Server text: shown as written, never as mark-up.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setFont(font);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, colour);
    label->setPalette(colours);
    label->hide();
    return label;
}

// The fade of one line: an opacity effect that is on only while the line fades in.
Tween* fadeFor(QLabel* label, Scheduler& scheduler)
{
    // The effect starts disabled, so the label is drawn without it until a fade begins.
    auto* opacity = new QGraphicsOpacityEffect; // the label takes it over
    opacity->setEnabled(false);
    label->setGraphicsEffect(opacity);
    auto* fade = new Tween(scheduler, label);
    // Starting at 1 makes errorOpacity and noticeOpacity report a line as fully shown before any
    // fade has run.
    fade->jumpTo(1);
    QObject::connect(fade, &Tween::valueChanged, opacity, [opacity](qreal value) { opacity->setOpacity(value); });
    // Drawn plainly once the fade is over.
    QObject::connect(fade, &Tween::finished, opacity, [opacity] { opacity->setEnabled(false); });
    return fade;
}

} // namespace

AuthMessageSlot::AuthMessageSlot(QWidget* parent, Scheduler& scheduler)
    : QWidget(parent)
{
    m_errorLabel = messageLabel(QStringLiteral("auth_error"), Theme::calloutFont(), Theme::danger(), this);
    m_noticeLabel = messageLabel(QStringLiteral("auth_notice"), Theme::captionFont(), Theme::signInMuted(), this);
    m_errorFade = fadeFor(m_errorLabel, scheduler);
    m_noticeFade = fadeFor(m_noticeLabel, scheduler);
    auto* lines = new QVBoxLayout(this);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(kSpacingPx);
    lines->addWidget(m_errorLabel);
    lines->addWidget(m_noticeLabel);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    hide();
}

void AuthMessageSlot::setErrorMessage(const std::optional<QString>& message)
{
    // Setting the same text again, or clearing a line that is already empty, neither restarts the
    // fade nor rewrites the label. Only the slot's visibility is recomputed.
    const bool changed = message != m_error;
    m_error = message;
    showLine(m_errorLabel, m_errorFade, message, changed);
}

void AuthMessageSlot::setNoticeMessage(const std::optional<QString>& message)
{
    const bool changed = message != m_notice;
    m_notice = message;
    showLine(m_noticeLabel, m_noticeFade, message, changed);
}

qreal AuthMessageSlot::errorOpacity() const
{
    return m_errorFade->value();
}

qreal AuthMessageSlot::noticeOpacity() const
{
    return m_noticeFade->value();
}

void AuthMessageSlot::showLine(QLabel* label, Tween* fade, const std::optional<QString>& message, bool changed)
{
    if (changed) {
        label->setText(message.value_or(QString()));
        label->setAccessibleName(message.value_or(QString()));
        label->setVisible(message.has_value());
        if (message) {
            // The effect is switched on before the tween starts, so its first value of 0 really
            // hides the text. The finished handler in fadeFor turns it off again.
            label->graphicsEffect()->setEnabled(true);
            fade->start(0, 1, MotionCurve::appear());
        } else {
            // Clearing a line skips the fade and puts the tween straight at 1, so the opacity
            // getters read fully shown for a hidden line.
            fade->jumpTo(1);
        }
    }
    // With neither line the slot folds away, spacing and all.
    setVisible(m_error || m_notice);
}
