/*
 * Holds the sign-in form's rules as stateless static functions, and its texts as translations in
 * the SignInView context.
 */
#include "ui/signin/SignInForm.h"

#include "core/Text.h"

#include <QCoreApplication>

bool SignInForm::canSubmit(const QString& username, const QString& password, bool isSubmitting)
{
    // Only the name is trimmed, and only of spaces and tabs. For example, a name of two tabs
    // cannot submit, but a password of one space can.
    return !text::trimmedSpacesAndTabs(username).isEmpty() && !password.isEmpty() && !isSubmitting;
}

SignInForm::Appearance SignInForm::appear(const QString& typedUsername, const QString& currentUsername)
{
    Appearance appearance;
    // For example, an empty typed name and a known name rook give rook, with the focus on the
    // password.
    appearance.username = typedUsername.isEmpty() ? currentUsername : typedUsername;
    appearance.focus = appearance.username.isEmpty() ? Field::username : Field::password;
    return appearance;
}

SignInForm::Body SignInForm::bodyFor(const std::optional<SignInPrompt>& prompt)
{
    if (!prompt)
        return Body::form;
    switch (prompt->kind) {
    case SignInPrompt::Kind::offerCreate:
        return Body::offerCreate;
    case SignInPrompt::Kind::confirmTakeover:
        return Body::takeover;
    }
    // Reached only by a kind outside the enumerators.
    return Body::form;
}

QString SignInForm::offerCreateText(const QString& name)
{
    return QCoreApplication::translate("SignInView", "No character named %1 yet.").arg(name);
}

QString SignInForm::createButtonText(const QString& name)
{
    return QCoreApplication::translate("SignInView", "Create %1").arg(name);
}

QString SignInForm::takeoverText(const QString& name)
{
    return QCoreApplication::translate("SignInView", "%1 is connected somewhere else.").arg(name);
}
