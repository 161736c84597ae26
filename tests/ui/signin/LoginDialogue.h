#pragma once

#include "support/ScriptedServer.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// The server's half of the login dialogue. Each line the client sends (the empty
// opening and keep-alive frames aside) must be the next one the script expects, and
// is answered with that step's replies; anything else stalls the dialogue.
class LoginDialogue final : public QObject {
public:
    explicit LoginDialogue(ScriptedServer& server)
        : m_server(server)
    {
        QObject::connect(&server, &ScriptedServer::textReceived, this, [this](const QString& text) { onText(text); });
    }

    void expect(const QString& line, const QStringList& replies) { m_steps.append({line, replies}); }
    qsizetype answered() const { return m_next; }
    bool isFinished() const { return m_next == m_steps.size(); }

private:
    struct Step {
        QString line;
        QStringList replies;
    };

    void onText(const QString& text)
    {
        if (text.isEmpty() || m_next >= m_steps.size() || m_steps[m_next].line != text)
            return;
        for (const QString& reply : std::as_const(m_steps[m_next].replies))
            m_server.sendText(reply);
        ++m_next;
    }

    ScriptedServer& m_server;
    QList<Step> m_steps;
    qsizetype m_next = 0;
};
