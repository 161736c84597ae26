#include "ui/kit/AuthMessageSlot.h"

#include "ui/kit/Theme.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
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

    auto* opacity = new QGraphicsOpacityEffect; // the label takes it over
    opacity->setEnabled(false);
    label->setGraphicsEffect(opacity);
    return label;
}

void fadeIn(QLabel* label)
{
    auto* opacity = static_cast<QGraphicsOpacityEffect*>(label->graphicsEffect());
    auto* fade = label->findChild<QPropertyAnimation*>();
    if (!fade) {
        fade = new QPropertyAnimation(opacity, "opacity", label);
        fade->setDuration(static_cast<int>(AuthMessageSlot::kFadeDuration.count()));
        fade->setEasingCurve(QEasingCurve::InOutQuad);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        // Drawn plainly once the fade is over.
        QObject::connect(fade, &QPropertyAnimation::finished, opacity, [opacity] { opacity->setEnabled(false); });
    }
    fade->stop();
    opacity->setOpacity(0.0);
    opacity->setEnabled(true);
    fade->start();
}

} // namespace

AuthMessageSlot::AuthMessageSlot(QWidget* parent)
    : QWidget(parent)
{
    m_errorLabel = messageLabel(QStringLiteral("auth_error"), Theme::calloutFont(), Theme::danger(), this);
    m_noticeLabel = messageLabel(QStringLiteral("auth_notice"), Theme::captionFont(), Theme::signInMuted(), this);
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
    const bool changed = message != m_error;
    m_error = message;
    showLine(m_errorLabel, message, changed);
}

void AuthMessageSlot::setNoticeMessage(const std::optional<QString>& message)
{
    const bool changed = message != m_notice;
    m_notice = message;
    showLine(m_noticeLabel, message, changed);
}

void AuthMessageSlot::showLine(QLabel* label, const std::optional<QString>& message, bool changed)
{
    if (changed) {
        label->setText(message.value_or(QString()));
        label->setAccessibleName(message.value_or(QString()));
        label->setVisible(message.has_value());
        if (message)
            fadeIn(label);
    }
    // With neither line the slot folds away, spacing and all.
    setVisible(m_error || m_notice);
}
