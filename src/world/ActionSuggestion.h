#pragma once

#include <QString>

#include <optional>

// What a client-side chip does instead of sending its command.
struct ActionIntent {
    enum class Kind { openStore, recall };

    Kind kind = Kind::recall;
    // The shopkeeper whose store opens; only for openStore.
    QString npcKeyword;

    static ActionIntent openStore(QString npcKeyword) { return {Kind::openStore, std::move(npcKeyword)}; }
    static ActionIntent recall() { return {Kind::recall, {}}; }

    friend bool operator==(const ActionIntent& a, const ActionIntent& b)
    {
        return a.kind == b.kind && (a.kind != Kind::openStore || a.npcKeyword == b.npcKeyword);
    }
};

// One action chip under the room: a game command to send, or one of the few chips the
// client acts on itself (a command beginning with "$", or an intent).
struct ActionSuggestion {
    enum class Source { deterministic, llm };
    // A hint states a fact about the room (a locked door) yet still carries a command.
    enum class Kind { action, hint };

    QString label;
    QString command;
    // A symbol name, looked up in the icon map.
    QString icon;
    Source source = Source::deterministic;
    std::optional<ActionIntent> intent;
    Kind kind = Kind::action;

    // "d-" or "l-" and the command; the label takes no part, so two chips of one source
    // with one command share an id.
    QString id() const
    {
        return (source == Source::deterministic ? QStringLiteral("d-") : QStringLiteral("l-")) + command;
    }

    friend bool operator==(const ActionSuggestion&, const ActionSuggestion&) = default;
};
