#pragma once

#include "connection/Records.h"

#include <QList>
#include <QString>

#include <optional>

// Names from social frames: tags removed, and friends looked up by name ignoring case.

// Removes every tag ("<", one or more characters other than ">", ">"); entities stay.
QString withoutTags(const QString& text);

// Each map returns a list of the same length and order.
QList<QString> stripNameTags(const QList<QString>& names);
// Sender and body also have their entities decoded; the time stays.
QList<MailMessage> stripMailTags(const QList<MailMessage>& mail);
QList<GuildMember> stripGuildMemberTags(const QList<GuildMember>& members);
QList<GroupMember> stripGroupMemberTags(const QList<GroupMember>& members);

// The first friend whose name equals `name` ignoring case.
std::optional<Friend> friendNamed(const QList<Friend>& friends, const QString& name);
std::optional<qsizetype> indexOfFriend(const QList<Friend>& friends, const QString& name);
