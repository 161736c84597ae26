/*
 * Holds the name screen's checks, which need no state. The typed text is trimmed of spaces and
 * tabs, then must be all letters and at least three graphemes long. The hint combines the
 * coordinator's name-check state with these checks: a pending or taken verdict overrides the
 * typed-text complaint. Random names join one prefix with one suffix. The picks come from an
 * injectable function, so tests can fix the result, and from the global random generator
 * otherwise.
 */
#include "ui/signin/NameRules.h"

#include "core/Text.h"

#include <QCoreApplication>
#include <QRandomGenerator>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("NameRules", text);
}

int systemPick(int count)
{
    // Returns an index in [0, count).
    return static_cast<int>(QRandomGenerator::global()->bounded(count));
}

// A pick outside the list is pulled into it.
const QString& picked(const QStringList& list, const NameRules::Pick& pick)
{
    const int count = static_cast<int>(list.size());
    // Out-of-range picks are clamped. With 24 prefixes, a pick of 30 becomes 23 and a pick of -1
    // becomes 0.
    const int index = std::clamp(pick ? pick(count) : systemPick(count), 0, count - 1);
    return list.at(index);
}

} // namespace

const QStringList& NameRules::prefixes()
{
    // 24 prefixes times 18 suffixes give 432 possible names.
    static const QStringList s_prefixes {
        QStringLiteral("Ael"),  QStringLiteral("Bran"), QStringLiteral("Cor"), QStringLiteral("Dun"),
        QStringLiteral("El"),   QStringLiteral("Fen"),  QStringLiteral("Gar"), QStringLiteral("Hal"),
        QStringLiteral("Ith"),  QStringLiteral("Kor"),  QStringLiteral("Lys"), QStringLiteral("Mor"),
        QStringLiteral("Nyr"),  QStringLiteral("Or"),   QStringLiteral("Per"), QStringLiteral("Quen"),
        QStringLiteral("Rho"),  QStringLiteral("Syl"),  QStringLiteral("Thal"), QStringLiteral("Ul"),
        QStringLiteral("Var"),  QStringLiteral("Wyn"),  QStringLiteral("Yr"),  QStringLiteral("Zeph"),
    };
    return s_prefixes;
}

const QStringList& NameRules::suffixes()
{
    static const QStringList s_suffixes {
        QStringLiteral("an"),   QStringLiteral("ara"), QStringLiteral("eth"), QStringLiteral("ia"),
        QStringLiteral("ion"),  QStringLiteral("is"),  QStringLiteral("ora"), QStringLiteral("rick"),
        QStringLiteral("ryn"),  QStringLiteral("sa"),  QStringLiteral("thas"), QStringLiteral("ton"),
        QStringLiteral("wen"),  QStringLiteral("wyn"), QStringLiteral("dor"), QStringLiteral("mir"),
        QStringLiteral("nis"),  QStringLiteral("vek"),
    };
    return s_suffixes;
}

std::optional<QString> NameRules::validationMessage(const QString& name)
{
    const QString trimmed = text::trimmedSpacesAndTabs(name);
    // An empty or whitespace-only field is not flagged, so a fresh field shows the neutral hint
    // instead of an error.
    if (trimmed.isEmpty())
        return std::nullopt;
    // The letters check runs before the length check. "a1" therefore reports "letters only" rather
    // than "too short".
    if (!text::isAllLetters(trimmed))
        return tr("Letters only — no spaces or numbers.");
    if (text::graphemeCount(trimmed) < kMinLetters)
        return tr("A little longer — at least 3 letters.");
    return std::nullopt;
}

bool NameRules::canSubmit(const QString& name, bool submitting)
{
    const QString trimmed = text::trimmedSpacesAndTabs(name);
    // Same checks as validationMessage, but the empty case fails here because 0 graphemes is below
    // 3. A submission already in flight also blocks.
    return !submitting && text::isAllLetters(trimmed) && text::graphemeCount(trimmed) >= kMinLetters;
}

NameRules::Hint NameRules::hint(const NameCheckState& check, const QString& name)
{
    switch (check.kind) {
    // A pending check shows a non-warning line with an empty identifier.
    case NameCheckState::Kind::checking:
        return {tr("Checking the name…"), false, QString()};
    case NameCheckState::Kind::taken:
        return {tr("That name is already taken."), true, QStringLiteral("name_taken")};
    case NameCheckState::Kind::idle:
    // Both the idle state and the server-spelling confirmation fall through to the typed-text
    // checks.
    case NameCheckState::Kind::confirmServerName:
        break;
    }
    if (const std::optional<QString> complaint = validationMessage(name))
        return {*complaint, true, QStringLiteral("name_hint")};
    return {tr("Letters only. This is who you'll be in Larkspire."), false, QStringLiteral("name_hint")};
}

QString NameRules::randomName(const Pick& pick)
{
    // Prefix first, then suffix: two statements, so the picks come in that order.
    QString name = picked(prefixes(), pick);
    // With a pick that always returns 0, this gives "Ael" + "an" = "Aelan".
    name += picked(suffixes(), pick);
    // Letters only, whatever the lists hold.
    name.removeIf([](QChar c) { return !c.isLetter(); });
    return name;
}
