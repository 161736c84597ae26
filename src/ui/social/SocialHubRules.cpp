/*
 * Maps the social pane's sections to fixed identifier suffixes, translated segment labels and the
 * section a help intent asks for, all without widgets. The raw values and their reverse lookup
 * both go through one ordered array, so sectionFromRawValue accepts only what rawValue produces.
 */
#include "ui/social/SocialHubRules.h"

#include <QCoreApplication>

namespace socialhub {

const std::array<SocialSection, 3>& allSections()
{
    // A function-local static built on the first call; its order friends, guild, mail is the order
    // of the segments.
    static const std::array<SocialSection, 3> sections {SocialSection::friends, SocialSection::guild,
                                                        SocialSection::mail};
    return sections;
}

QString rawValue(SocialSection section)
{
    switch (section) {
    case SocialSection::friends:
        return QStringLiteral("Friends");
    case SocialSection::guild:
        return QStringLiteral("Guild");
    case SocialSection::mail:
        return QStringLiteral("Mail");
    }
    return {};
}

std::optional<SocialSection> sectionFromRawValue(QStringView raw)
{
    for (const SocialSection section : allSections()) {
        // The comparison is exact and case-sensitive, so "mail" or "Mail " finds no section.
        if (raw == rawValue(section))
            return section;
    }
    return std::nullopt;
}

QString sectionLabel(SocialSection section, qint64 unreadMail)
{
    switch (section) {
    case SocialSection::friends:
        return QCoreApplication::translate("SocialHub", "Friends");
    case SocialSection::guild:
        return QCoreApplication::translate("SocialHub", "Guild");
    case SocialSection::mail:
        // Zero or a negative count gives plain "Mail"; 3 unread gives "Mail (3)".
        if (unreadMail < 1)
            return QCoreApplication::translate("SocialHub", "Mail");
        return QCoreApplication::translate("SocialHub", "Mail (%1)").arg(unreadMail);
    }
    return {};
}

SocialSection sectionForIntent(HelpUIIntent intent)
{
    switch (intent) {
    case HelpUIIntent::guild:
        return SocialSection::guild;
    case HelpUIIntent::mail:
        return SocialSection::mail;
    default:
        return SocialSection::friends;
    }
}

} // namespace socialhub
