#pragma once

#include <QString>

// Where the client's local notifications appear: the desktop's notification service,
// or a fake in tests. The service cannot schedule, so callers post a notification when
// it is due. "Permission" is whether the service answers: undetermined until asked,
// then granted (it answered) or denied (nobody there).
class DesktopNotifier {
public:
    enum class Permission { notDetermined, granted, denied };

    virtual ~DesktopNotifier() = default;

    virtual Permission permission() const = 0;
    // Asks the service once; the answer arrives later and sets permission().
    virtual void requestPermission() = 0;
    // Shows a notification now. A later one with the same key replaces it on screen.
    virtual void show(const QString& key, const QString& title, const QString& body) = 0;
};
