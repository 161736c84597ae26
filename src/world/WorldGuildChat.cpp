// Guild chat with its divider before the lines newer than the last time online, the
// guild frame, the mailbox and the mail read mark, which never moves back.

#include "world/WorldState.h"

#include "connection/Markup.h"
#include "world/CharacterStore.h"
#include "world/SocialNames.h"

#include <algorithm>

namespace {
// A missing block list blocks no one; names match regardless of case.
bool isBlocked(const std::optional<QStringList>& blocked, const QString& name)
{
    if (!blocked)
        return false;
    return std::any_of(blocked->cbegin(), blocked->cend(),
                       [&name](const QString& b) { return b.compare(name, Qt::CaseInsensitive) == 0; });
}
} // namespace

void WorldState::applyGuildChat(const GtellFrame& frame)
{
    const bool replayed = frame.replay.value_or(false);
    // Any guild chat frame, replayed or live, marks guild chat as available.
    guildChatCapable = true;
    if (replayed) {
        // The first replayed line after sign-in starts the list afresh.
        if (!m_gtellReplayLatched) {
            m_gtellReplayLatched = true;
            m_gtellDividerInserted = false;
            guildChat = {};
        }
        // A replayed frame with no sender adds no line, though as the first replayed frame it
        // still starts the list afresh.
        if (frame.from.isEmpty())
            return;
    }
    const QString sender = withoutTags(frame.from);
    if (isBlocked(blockedPlayers, sender))
        return;
    // The divider goes in once, before the first replayed line stamped strictly after the last
    // disconnect. Live lines never add it, and neither does a replay with no disconnect time
    // recorded.
    if (replayed && !m_gtellDividerInserted && m_lastDisconnectAtAttach && frame.ts > *m_lastDisconnectAtAttach) {
        m_gtellDividerInserted = true;
        ++m_guildChatSeq;
        const GuildChatItem divider {m_guildChatSeq, GuildChatItem::Kind::divider()};
        guildChat.mutate([&divider](QList<GuildChatItem>& chat) { chat.append(divider); });
    }
    ++m_guildChatSeq;
    const GuildChatItem line {m_guildChatSeq,
                              GuildChatItem::Kind::line(sender, decodeHTMLEntities(withoutTags(frame.text)), frame.ts)};
    guildChat.mutate([&line](QList<GuildChatItem>& chat) { chat.append(line); });
    // Once the list is over kMaxGuildChatItems, only the newest items, which sit at the end, are
    // kept.
    if (guildChat->size() > kMaxGuildChatItems)
        guildChat = guildChat->mid(guildChat->size() - kMaxGuildChatItems);
}

void WorldState::applyGuildFrame(const GuildState& state)
{
    const std::optional<QString> previousName
        = guildState->has_value() ? std::optional<QString>(guildState.get()->name) : std::nullopt;
    GuildState next = state;
    next.name = withoutTags(state.name);
    next.members = stripGuildMemberTags(state.members);
    if (state.invite)
        next.invite = withoutTags(*state.invite);
    if (state.pending)
        next.pending = stripNameTags(*state.pending);
    const QString name = next.name;
    guildState = std::move(next);
    // Another guild's chat is not this one's.
    if (previousName && *previousName != name) {
        guildChat = {};
        m_gtellDividerInserted = false;
    }
}

void WorldState::applyMailFrame(const MailBox& box)
{
    mailbox = stripMailTags(box.mail);
    // The count is taken from the frame as given, apart from the length of the list.
    mailCount = box.count;
}

void WorldState::markMailRead()
{
    // Starting from the current mark means the mark can only move forward. It is stored only when
    // it grows, under a key of the current identity.
    double newest = mailLastReadTs;
    for (const MailMessage& message : mailbox.get())
        newest = std::max(newest, message.ts);
    if (!(newest > mailLastReadTs.get()))
        return;
    mailLastReadTs = newest;
    if (const std::optional<SocialIdentity>& identity = socialIdentity.get())
        CharacterStore::writeReal(m_store, identity->mailLastReadKey(), newest);
}

qint64 WorldState::unreadMailCount() const
{
    const double mark = mailLastReadTs;
    // Only mail stamped strictly after the read mark counts as unread.
    return std::count_if(mailbox->cbegin(), mailbox->cend(), [mark](const MailMessage& m) { return m.ts > mark; });
}
