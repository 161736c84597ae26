/*
 * Cleans names in social records by copying each list and rewriting only its name fields without
 * tags. Also finds friends by name, ignoring case. friendNamed builds on indexOfFriend, so both
 * agree on which entry matches.
 */
#include "world/SocialNames.h"

#include "connection/Markup.h"

QString withoutTags(const QString& text)
{
    return stripHTMLTags(text, false, false);
}

QList<QString> stripNameTags(const QList<QString>& names)
{
    QList<QString> out;
    out.reserve(names.size());
    for (const QString& name : names)
        out.append(withoutTags(name));
    return out;
}

QList<MailMessage> stripMailTags(const QList<MailMessage>& mail)
{
    // Works on a copy, so the caller's list is untouched. Tags are removed before entities are
    // decoded, so an encoded "&lt;b&gt;" survives as the literal text "<b>".
    QList<MailMessage> out = mail;
    for (MailMessage& message : out) {
        message.from = decodeHTMLEntities(withoutTags(message.from));
        message.body = decodeHTMLEntities(withoutTags(message.body));
    }
    return out;
}

QList<GuildMember> stripGuildMemberTags(const QList<GuildMember>& members)
{
    QList<GuildMember> out = members;
    for (GuildMember& member : out)
        member.name = withoutTags(member.name);
    return out;
}

QList<GroupMember> stripGroupMemberTags(const QList<GroupMember>& members)
{
    QList<GroupMember> out = members;
    for (GroupMember& member : out)
        member.name = withoutTags(member.name);
    return out;
}

std::optional<qsizetype> indexOfFriend(const QList<Friend>& friends, const QString& name)
{
    // Linear scan; when two friends differ only in case, the first in the list wins.
    for (qsizetype i = 0; i < friends.size(); ++i) {
        if (friends[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return std::nullopt;
}

std::optional<Friend> friendNamed(const QList<Friend>& friends, const QString& name)
{
    const std::optional<qsizetype> index = indexOfFriend(friends, name);
    if (!index)
        return std::nullopt;
    // Returns a copy of the entry, not a reference into the list.
    return friends[*index];
}
