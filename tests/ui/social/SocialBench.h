#pragma once

#include "core/FakeClock.h"
#include "support/TempSettings.h"
#include "ui/social/PlayerActions.h"
#include "world/WorldState.h"

#include <QMenu>
#include <QStringList>

// A world model on fake time and the callbacks of the social views, each recorded as
// "kind:value" in one list so a test reads everything a choice did in order.
class SocialBench final {
public:
    SocialBench() { world.setSendCommand([this](const QString& line) { sent << line; }); }

    PlayerActionCallbacks callbacks()
    {
        PlayerActionCallbacks c;
        c.onCommand = [this](const QString& line) { calls << QStringLiteral("command:") + line; };
        c.onExamine = [this](const QString& name) { calls << QStringLiteral("examine:") + name; };
        c.onWhisper = [this](const QString& token) { calls << QStringLiteral("whisper:") + token; };
        c.onGive = [this](const ScenePC& pc) { calls << QStringLiteral("give:") + pc.playerId; };
        c.onBlock = [this](const ScenePC& pc) { calls << QStringLiteral("block:") + pc.playerId; };
        c.onReport = [this](const ScenePC& pc) { calls << QStringLiteral("report:") + pc.playerId; };
        c.onFriend = [this](const ScenePC& pc) { calls << QStringLiteral("friend:") + pc.playerId; };
        return c;
    }

    static ScenePC pc(const QString& id, const QString& name) { return ScenePC {id, name, std::nullopt}; }

    static GroupMember member(const QString& id, const QString& name)
    {
        GroupMember m;
        m.memberId = id;
        m.name = name;
        return m;
    }

    static GroupState group(const QList<GroupMember>& members, const QString& leader, const QString& you,
                            qint64 ingroup = 1)
    {
        GroupState g;
        g.ingroup = ingroup;
        g.leader = leader;
        g.you = you;
        g.members = members;
        return g;
    }

    // The entry of a built menu that carries the identifier; none when it is missing.
    static QAction* menuAction(const QMenu* menu, const QString& identifier)
    {
        for (QAction* action : menu->actions()) {
            if (action->objectName() == identifier)
                return action;
        }
        return nullptr;
    }

    static Friend friendship(const QString& name, const QString& state)
    {
        Friend f;
        f.name = name;
        f.state = state;
        return f;
    }

    FakeScheduler scheduler;
    TempSettings settings;
    WorldState world {scheduler, settings.settings()};
    QStringList sent;
    QStringList calls;
};
