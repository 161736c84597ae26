/*
 * Classifies one raw server message by plain substring tests, tried in a fixed order where the
 * first match decides. The order runs: game prompt, PasswordOff call, age gate, error lines, name
 * and password questions, name prompt, and finally a creation menu. The name extractors strip tags
 * first and cut the name out between a known phrase and a closing character. Password complaints,
 * and dialogue lines that need no answer, are found with small phrase tables.
 */
#include "ui/signin/LoginPromptDetector.h"

#include "connection/Markup.h"
#include "core/Text.h"

#include <QCoreApplication>

namespace {

QString removeTags(const QString& raw)
{
    return stripHTMLTags(raw, false, false);
}

// The game prompt carries its vitals in a quoted `bars` attribute; a prompt span
// without a closed value is not the game yet.
bool isGamePrompt(const QString& raw)
{
    // Both quoting styles of the class attribute are accepted; without either, the bars attribute
    // is never looked at.
    if (!raw.contains(QLatin1String("class='prompt'")) && !raw.contains(QLatin1String("class=\"prompt\"")))
        return false;
    for (const QChar quote : {QLatin1Char('"'), QLatin1Char('\'')}) {
        const QString attribute = QStringLiteral("bars=") + quote;
        const qsizetype at = raw.indexOf(attribute);
        // A closing quote must appear after the opening one, so a message cut off inside the
        // value, such as bars="12, is not yet the game.
        if (at >= 0 && raw.indexOf(quote, at + attribute.size()) >= 0)
            return true;
    }
    return false;
}

// The text after `marker` up to `end`, or empty when either is missing.
QString cutBetween(const QString& plain, const QString& marker, QChar end)
{
    const qsizetype at = plain.indexOf(marker);
    if (at < 0)
        return {};
    const QStringView rest = QStringView(plain).mid(at + marker.size());
    const qsizetype stop = rest.indexOf(end);
    if (stop < 0)
        return {};
    // For instance, marker "Welcome back " with end ',' turns "Welcome back Aria, password:" into
    // "Aria".
    return rest.left(stop).toString();
}

} // namespace

QString LoginPromptDetector::confirmNameFrom(const QString& raw)
{
    static const QString marker = QStringLiteral("Did I get that right, ");
    const QString plain = removeTags(raw);
    const qsizetype at = plain.indexOf(marker);
    if (at < 0)
        return {};
    const QStringView rest = QStringView(plain).mid(at + marker.size());
    const qsizetype paren = rest.indexOf(QLatin1String(" ("));
    if (paren >= 0)
        return rest.left(paren).toString();
    return text::trimmed(rest);
}

QString LoginPromptDetector::existingPasswordNameFrom(const QString& raw)
{
    return cutBetween(removeTags(raw), QStringLiteral("Welcome back "), QLatin1Char(','));
}

QString LoginPromptDetector::newPasswordNameFrom(const QString& raw)
{
    return cutBetween(removeTags(raw), QStringLiteral("Give me a new password for "), QLatin1Char(':'));
}

std::optional<LoginPromptState> LoginPromptDetector::classify(const QString& raw)
{
    using Kind = LoginPromptState::Kind;
    const auto has = [&raw](QLatin1String literal) { return raw.contains(literal); };

    // Tested first, so a message carrying the game prompt counts as entering the game, whatever
    // login phrases it also holds.
    if (isGamePrompt(raw))
        return LoginPromptState::of(Kind::gameEntered);

    static const QString passwordOffCall = QStringLiteral("PasswordOff(");
    if (const qsizetype at = raw.indexOf(passwordOffCall); at >= 0) {
        const QString rest = raw.mid(at + passwordOffCall.size());
        // The player name and mud are the first and second quoted arguments after the opening
        // parenthesis.
        return LoginPromptState::passwordOff(quotedArgument(rest, 0), quotedArgument(rest, 1));
    }

    if (has(QLatin1String("date of birth")))
        return LoginPromptState::ageGateDOB(raw);
    if (has(QLatin1String("Type ACCEPT")))
        return LoginPromptState::ageGateTOS(raw);
    // Both phrases are needed, so a mention of the age limit alone is not a denial.
    if (has(QLatin1String("18 or older")) && has(QLatin1String("Goodbye")))
        return LoginPromptState::of(Kind::ageGateDenied);
    if (has(QLatin1String("Wrong password")))
        return LoginPromptState::of(Kind::wrongPassword);
    // The apostrophe may arrive plain or as an HTML entity, so both spellings are matched.
    if (has(QLatin1String("Passwords don't match")) || has(QLatin1String("Passwords don&#39;t match")))
        return LoginPromptState::of(Kind::passwordMismatch);
    if (has(QLatin1String("password has been attempted cracked")))
        return LoginPromptState::of(Kind::crackWarning);
    if (has(QLatin1String("Already playing!")))
        return LoginPromptState::of(Kind::alreadyPlaying);
    if (has(QLatin1String("the game is wizlocked")))
        return LoginPromptState::of(Kind::wizlocked);
    if (has(QLatin1String("Illegal name")))
        return LoginPromptState::of(Kind::illegalName);
    if (has(QLatin1String("Did I get that right")))
        return LoginPromptState::confirmName(confirmNameFrom(raw));
    // Checked after "Wrong password", so a rejection that also greets the player by name still
    // counts as a wrong password.
    if (has(QLatin1String("Welcome back")) && has(QLatin1String("password")))
        return LoginPromptState::existingPassword(existingPasswordNameFrom(raw));
    if (has(QLatin1String("Give me a new password")))
        return LoginPromptState::newPassword(newPasswordNameFrom(raw));
    if (has(QLatin1String("Please retype password")) || has(QLatin1String("retype password")))
        return LoginPromptState::of(Kind::confirmPassword);
    // Any of three phrases, or a trimmed message ending in "Name:", counts as the name prompt.
    if (has(QLatin1String("<mud-init")) || has(QLatin1String("By what name")) || has(QLatin1String("Ok, what IS it"))
        || text::trimmed(raw).endsWith(QLatin1String("Name:")))
        return LoginPromptState::of(Kind::namePrompt);
    // Only text matching none of the phrases above reaches the menu parser; nullopt means the
    // message is no known step.
    if (std::optional<CreationMenu> menu = CreationMenu::parse(raw))
        return LoginPromptState::creationMenu(std::move(*menu));
    return std::nullopt;
}

QList<LoginPromptNotice> LoginPromptDetector::passwordNotices(const QString& text)
{
    struct Rule {
        QLatin1String complaint;
        const char* sentence;
    };
    static const Rule rules[] = {
        {QLatin1String("The chosen password is too short"),
         "Password needs at least 5 characters, with both letters and a number or symbol."},
        {QLatin1String("only contains non-letters"), "Password needs at least one letter."},
        {QLatin1String("only contains letters"), "Password needs a number or symbol."},
    };
    // Rules are tried in table order and only the first match becomes a notice. A too-short
    // password reported alongside another complaint shows just the length sentence.
    for (const Rule& rule : rules) {
        if (text.contains(rule.complaint))
            return {LoginPromptNotice{LoginPromptNotice::Kind::error, QCoreApplication::translate("LoginPromptDetector", rule.sentence)}};
    }
    return {};
}

bool LoginPromptDetector::isLoginDialogueText(const QString& text)
{
    static const QLatin1String phrases[] = {
        QLatin1String("New character."), QLatin1String("you last visited"), QLatin1String("Please type Yes or No"),
        QLatin1String("Please choose"), QLatin1String("Press RETURN"),
    };
    // Matching is case-sensitive, and any one phrase anywhere in the text is enough.
    for (const QLatin1String phrase : phrases) {
        if (text.contains(phrase))
            return true;
    }
    return false;
}
