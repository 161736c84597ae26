#pragma once

#include "app/DesktopNotifier.h"

#include <QStringList>

// Records what the client asks of the notification service: "ask" for a permission
// request and "<key>|<title>|<body>" for each notification shown. The permission
// answer comes at once, as `answer`.
class FakeNotifier final : public DesktopNotifier {
public:
    Permission permission() const override { return m_permission; }
    void requestPermission() override
    {
        ++requests;
        m_permission = answer;
    }
    void show(const QString& key, const QString& title, const QString& body) override
    {
        shown << key + QLatin1Char('|') + title + QLatin1Char('|') + body;
    }

    Permission answer = Permission::granted;
    int requests = 0;
    QStringList shown;

private:
    Permission m_permission = Permission::notDetermined;
};
