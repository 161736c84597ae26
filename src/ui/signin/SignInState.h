#pragma once

#include <QString>

// The name screen's state while a new character's name is checked by the server.
struct NameCheckState {
    enum class Kind { idle, checking, taken, confirmServerName };

    Kind kind = Kind::idle;
    QString serverName; // confirmServerName: the server's form of the name

    friend bool operator==(const NameCheckState&, const NameCheckState&) = default;

    static NameCheckState idle() { return {}; }
    static NameCheckState checking() { return {Kind::checking, {}}; }
    static NameCheckState taken() { return {Kind::taken, {}}; }
    static NameCheckState confirmServerName(QString name) { return {Kind::confirmServerName, std::move(name)}; }

    QString description() const;
};

// A question for the sign-in form.
struct SignInPrompt {
    enum class Kind {
        offerCreate,     // the server did not know the name; create it instead?
        confirmTakeover, // the character is playing on another connection
    };

    Kind kind = Kind::offerCreate;
    QString name;

    friend bool operator==(const SignInPrompt&, const SignInPrompt&) = default;

    static SignInPrompt offerCreate(QString name) { return {Kind::offerCreate, std::move(name)}; }
    static SignInPrompt confirmTakeover(QString name) { return {Kind::confirmTakeover, std::move(name)}; }

    QString description() const;
};
