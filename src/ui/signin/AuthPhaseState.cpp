/*
 * Gives the phase cases their names and builds AuthPhaseState values that have only their own
 * case's payload set. It also writes a one-line text of a state's case and payload.
 */
#include "ui/signin/AuthPhaseState.h"

#include "core/Text.h"

QString authPhaseName(AuthPhase kind)
{
    switch (kind) {
    case AuthPhase::autoLogin: return QStringLiteral("autoLogin");
    case AuthPhase::password: return QStringLiteral("password");
    case AuthPhase::creationMenu: return QStringLiteral("creationMenu");
    case AuthPhase::serverMenu: return QStringLiteral("serverMenu");
    case AuthPhase::ageGate: return QStringLiteral("ageGate");
    case AuthPhase::checking: return QStringLiteral("checking");
    case AuthPhase::fork: return QStringLiteral("fork");
    case AuthPhase::name: return QStringLiteral("name");
    case AuthPhase::signIn: return QStringLiteral("signIn");
    case AuthPhase::entering: return QStringLiteral("entering");
    case AuthPhase::inGame: return QStringLiteral("inGame");
    }
    // Reached only with a value outside the listed cases; the empty name is returned then.
    return {};
}

AuthPhaseState AuthPhaseState::of(AuthPhase kind)
{
    // Starts from default members, so every payload field except the one a factory sets stays
    // empty. This keeps the memberwise equality meaningful.
    AuthPhaseState state;
    state.kind = kind;
    return state;
}

AuthPhaseState AuthPhaseState::autoLogin(QString username)
{
    AuthPhaseState state = of(AuthPhase::autoLogin);
    state.name = std::move(username);
    return state;
}

AuthPhaseState AuthPhaseState::password(QString name)
{
    AuthPhaseState state = of(AuthPhase::password);
    state.name = std::move(name);
    return state;
}

AuthPhaseState AuthPhaseState::creationMenu(CreationMenu menu)
{
    AuthPhaseState state = of(AuthPhase::creationMenu);
    state.menu = std::move(menu);
    return state;
}

AuthPhaseState AuthPhaseState::serverMenu(QString html)
{
    AuthPhaseState state = of(AuthPhase::serverMenu);
    state.html = std::move(html);
    return state;
}

AuthPhaseState AuthPhaseState::ageGate(AgeGateStep step)
{
    AuthPhaseState state = of(AuthPhase::ageGate);
    state.step = step;
    return state;
}

QString AuthPhaseState::description() const
{
    const QString caseName = authPhaseName(kind);
    QString payload;
    switch (kind) {
    case AuthPhase::autoLogin:
        payload = QStringLiteral("username: ") + name;
        break;
    case AuthPhase::password:
        payload = QStringLiteral("name: ") + name;
        break;
    case AuthPhase::creationMenu:
        payload = menu ? menu->description() : QString();
        break;
    case AuthPhase::serverMenu:
        // The gathered menu grows with every message; its size is enough here.
        payload = QStringLiteral("html: %1 chars").arg(text::graphemeCount(html));
        break;
    case AuthPhase::ageGate:
        // Any step other than tos, an unset one included, prints as dob.
        payload = QStringLiteral("step: ") + (step == AgeGateStep::tos ? QStringLiteral("tos") : QStringLiteral("dob"));
        break;
    default:
        // Cases without a payload return the bare name, with no parentheses.
        return caseName;
    }
    // Carriage returns and line feeds become two-character escapes, so the result stays one line:
    // a password name of a, a line break, then b, prints as password(name: a\nb).
    payload.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    payload.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return caseName + QLatin1Char('(') + payload + QLatin1Char(')');
}
