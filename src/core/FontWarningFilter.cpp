#include "core/FontWarningFilter.h"

#include <QtGlobal>

#include <mutex>
#include <optional>

namespace {

constexpr QLatin1StringView kFontWarning("OpenType support missing for ");

// Qt may write a message from any of its threads (sound, D-Bus, image loading): the
// filter's state is shared under a lock, and the next handler is called outside it.
std::mutex s_mutex;
std::optional<FontWarningFilter> s_filter;
QtMessageHandler s_next = nullptr;

void filterMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    QtMessageHandler next = nullptr;
    {
        const std::lock_guard lock(s_mutex);
        if (s_filter && !s_filter->admits(message))
            return;
        next = s_next;
    }
    if (next)
        next(type, context, message);
}

} // namespace

bool FontWarningFilter::admits(const QString& message)
{
    // Qt indents the warning with spaces of its own; they say nothing about the font.
    const QStringView text = QStringView(message).trimmed();
    if (!text.startsWith(kFontWarning))
        return true;
    const QString key = text.toString();
    if (m_seen.contains(key) || m_seen.size() >= kMaxDistinct)
        return false;
    m_seen.insert(key);
    return true;
}

void FontWarningFilter::install()
{
    // Under the lock, so that a message written meanwhile waits for the next handler.
    const std::lock_guard lock(s_mutex);
    if (s_filter)
        return;
    s_filter.emplace();
    s_next = qInstallMessageHandler(filterMessage);
}

void FontWarningFilter::uninstall()
{
    const std::lock_guard lock(s_mutex);
    if (!s_filter)
        return;
    qInstallMessageHandler(s_next);
    s_filter.reset();
    s_next = nullptr;
}
