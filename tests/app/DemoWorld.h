#pragma once

#include "support/ScriptedServer.h"
#include "support/ServerScript.h"
#include "support/SourceTree.h"

#include <QString>

#include <optional>

// The demo world of scripts/demo.sh (tools/demo/demo.script) on the scripted server,
// listening on a free loopback port (or the world of `script`, a file in the same
// format). The error, or nothing when it serves.
inline std::optional<QString> serveDemoWorld(ScriptedServer& server, QString script = {})
{
    if (script.isEmpty())
        script = sourcetree::path(QStringLiteral("tools/demo/demo.script"));
    if (std::optional<QString> error = serverscript::apply(script, server))
        return error;
    if (!server.listen())
        return QStringLiteral("cannot listen on a loopback port");
    return std::nullopt;
}
