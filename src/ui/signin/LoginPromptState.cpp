/*
 * Builds login dialogue steps through small factories that start from of() and fill only the
 * kind's own payload. It also renders each step as a one-line description for logs, with
 * loginPromptKindName supplying the case name at its head.
 */
#include "ui/signin/LoginPromptState.h"

#include "core/Text.h"

namespace {

// Keeps a description on one log line.
QString oneLine(QString text)
{
    // Carriage returns and line feeds become the two-character escapes, so a multi-line payload
    // stays on one log line.
    text.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return text;
}

} // namespace

QString loginPromptKindName(LoginPromptState::Kind kind)
{
    using Kind = LoginPromptState::Kind;
    switch (kind) {
    case Kind::confirmName: return QStringLiteral("confirmName");
    case Kind::existingPassword: return QStringLiteral("existingPassword");
    case Kind::newPassword: return QStringLiteral("newPassword");
    case Kind::passwordOff: return QStringLiteral("passwordOff");
    case Kind::welcomeText: return QStringLiteral("welcomeText");
    case Kind::creationMenu: return QStringLiteral("creationMenu");
    case Kind::ageGateDOB: return QStringLiteral("ageGateDOB");
    case Kind::ageGateTOS: return QStringLiteral("ageGateTOS");
    case Kind::namePrompt: return QStringLiteral("namePrompt");
    case Kind::illegalName: return QStringLiteral("illegalName");
    case Kind::confirmPassword: return QStringLiteral("confirmPassword");
    case Kind::wrongPassword: return QStringLiteral("wrongPassword");
    case Kind::passwordMismatch: return QStringLiteral("passwordMismatch");
    case Kind::alreadyPlaying: return QStringLiteral("alreadyPlaying");
    case Kind::crackWarning: return QStringLiteral("crackWarning");
    case Kind::gameEntered: return QStringLiteral("gameEntered");
    case Kind::wizlocked: return QStringLiteral("wizlocked");
    case Kind::ageGateDenied: return QStringLiteral("ageGateDenied");
    }
    // Reached only for a value outside the listed enumerators, which gets an empty name.
    return {};
}

LoginPromptState LoginPromptState::of(Kind kind)
{
    // Every payload field starts empty, so two states of the same kind built by the same factory
    // compare equal exactly when their payloads do.
    LoginPromptState state;
    state.kind = kind;
    return state;
}

LoginPromptState LoginPromptState::confirmName(QString name)
{
    LoginPromptState state = of(Kind::confirmName);
    state.name = std::move(name);
    return state;
}

LoginPromptState LoginPromptState::existingPassword(QString name)
{
    LoginPromptState state = of(Kind::existingPassword);
    state.name = std::move(name);
    return state;
}

LoginPromptState LoginPromptState::newPassword(QString name)
{
    LoginPromptState state = of(Kind::newPassword);
    state.name = std::move(name);
    return state;
}

LoginPromptState LoginPromptState::passwordOff(QString playerName, QString mud)
{
    // passwordOff is the only kind with two payload fields; both are set, even when empty.
    LoginPromptState state = of(Kind::passwordOff);
    state.playerName = std::move(playerName);
    state.mud = std::move(mud);
    return state;
}

LoginPromptState LoginPromptState::welcomeText(QString html)
{
    LoginPromptState state = of(Kind::welcomeText);
    state.html = std::move(html);
    return state;
}

LoginPromptState LoginPromptState::creationMenu(CreationMenu menu)
{
    LoginPromptState state = of(Kind::creationMenu);
    state.menu = std::move(menu);
    return state;
}

LoginPromptState LoginPromptState::ageGateDOB(QString html)
{
    LoginPromptState state = of(Kind::ageGateDOB);
    state.html = std::move(html);
    return state;
}

LoginPromptState LoginPromptState::ageGateTOS(QString html)
{
    LoginPromptState state = of(Kind::ageGateTOS);
    state.html = std::move(html);
    return state;
}

QString LoginPromptState::description() const
{
    const QString caseName = loginPromptKindName(kind);
    QString payload;
    switch (kind) {
    case Kind::confirmName:
    case Kind::existingPassword:
    case Kind::newPassword:
        payload = QStringLiteral("name: ") + name;
        break;
    case Kind::passwordOff:
        payload = QStringLiteral("playerName: ") + playerName + QStringLiteral(", mud: ") + mud;
        break;
    case Kind::welcomeText:
    case Kind::ageGateDOB:
    case Kind::ageGateTOS:
        // The text itself goes to the log as a snippet, if at all.
        payload = QStringLiteral("html: %1 chars").arg(text::graphemeCount(html));
        break;
    case Kind::creationMenu:
        // A creation-menu state without a menu gives empty parentheses, as in creationMenu().
        payload = menu ? menu->description() : QString();
        break;
    default:
        // Kinds without a payload, such as wrongPassword, are described by their bare case name.
        return caseName;
    }
    // For example, confirmName with name Aria becomes confirmName(name: Aria). welcomeText holding
    // 120 graphemes becomes welcomeText(html: 120 chars).
    return caseName + QLatin1Char('(') + oneLine(payload) + QLatin1Char(')');
}
