/*
 * Decides whether views should reduce motion. An explicit choice, set directly, loaded from
 * QSettings or held by a ScopedChoice, takes precedence; otherwise the desktop portal's animation
 * switch is asked over the D-Bus session bus once, and that answer, or its absence, is cached.
 * setChoice() emits reducesMotionChanged only when the effective answer flips.
 */
#include "ui/kit/MotionPreference.h"

#include "core/Logging.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSettings>

namespace {

// The desktop portal answers quickly or not at all; never hold the first frame longer.
constexpr int kPortalTimeoutMs = 300;

QVariant unwrap(QVariant value)
{
    // The portal wraps the setting in one or two variants depending on its version.
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

// Qt 6.4 has no reduced-motion hint of its own; the desktop portal carries the
// desktop's "enable animations" switch on desktops that have one.
std::optional<bool> readDesktopAnimations()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    call << QStringLiteral("org.gnome.desktop.interface") << QStringLiteral("enable-animations");
    // Blocks for at most 300 ms; a timeout yields an error reply and so no answer.
    const QDBusMessage reply = bus.call(call, QDBus::Block, kPortalTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const QVariant value = unwrap(reply.arguments().constFirst());
    // Anything but a Boolean counts as unreadable.
    if (value.userType() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}

} // namespace

MotionPreference& MotionPreference::instance()
{
    static MotionPreference preference;
    return preference;
}

bool MotionPreference::reducesMotion() const
{
    if (m_choice)
        return *m_choice;
    // With neither a choice nor a readable desktop setting, motion stays on.
    return desktopSetting().value_or(false);
}

void MotionPreference::setChoice(std::optional<bool> reduce)
{
    // Computing the answer before the change may trigger the one desktop read.
    const bool before = reducesMotion();
    m_choice = reduce;
    const bool after = reducesMotion();
    if (after != before)
        Q_EMIT reducesMotionChanged(after);
}

void MotionPreference::loadChoice(const QSettings& settings)
{
    const QVariant stored = settings.value(kSettingsKey);
    if (!stored.isValid()) {
        setChoice(std::nullopt);
        return;
    }
    // A stored non-Boolean is converted by QVariant::toBool().
    setChoice(stored.toBool());
}

std::optional<bool> MotionPreference::desktopSetting() const
{
    if (!m_desktop) {
        const std::optional<bool> animations = readDesktopAnimations();
        // The outer optional marks whether the read happened; an unreadable desktop is cached as
        // none and never asked again. Animations on means reduce motion is false.
        m_desktop = animations ? std::optional<bool>(!*animations) : std::nullopt;
        if (animations)
            qCDebug(lcUi) << "Desktop animations" << (*animations ? "on" : "off");
    }
    return *m_desktop;
}

// The previous choice may be none, and restoring it hands the answer back to the desktop.
MotionPreference::ScopedChoice::ScopedChoice(bool reduce)
    : m_previous(MotionPreference::instance().choice())
{
    MotionPreference::instance().setChoice(reduce);
}

MotionPreference::ScopedChoice::~ScopedChoice()
{
    MotionPreference::instance().setChoice(m_previous);
}
