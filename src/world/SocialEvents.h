#pragma once

#include <QString>

// Lines of tells and guild chat, and the social toasts.

struct TellMessage {
    enum class Direction { incoming, outgoing };
    qint64 id = 0; // from the world model's tell counter; unique while the client runs
    Direction direction = Direction::incoming;
    QString text;
    double ts = 0; // seconds since 1970, when the client recorded it
    bool failed = false;
    friend bool operator==(const TellMessage&, const TellMessage&) = default;
};

struct GuildChatItem {
    // A message line, or the divider before the first replayed line newer than the
    // player's last time online.
    struct Kind {
        enum class Case { line, divider };
        Case type = Case::divider;
        QString from;
        QString text;
        double ts = 0;

        static Kind line(QString from, QString text, double ts) { return {Case::line, std::move(from), std::move(text), ts}; }
        static Kind divider() { return {}; }
        bool isDivider() const { return type == Case::divider; }

        friend bool operator==(const Kind& a, const Kind& b)
        {
            if (a.type != b.type)
                return false;
            return a.type == Case::divider || (a.from == b.from && a.text == b.text && a.ts == b.ts);
        }
    };
    qint64 id = 0;
    Kind kind;
    friend bool operator==(const GuildChatItem&, const GuildChatItem&) = default;
};

struct SocialMomentEvent {
    enum class Kind { requestSent, nowFriends };
    Kind kind = Kind::requestSent;
    QString name;
    qint64 sequenceId = 0;
    friend bool operator==(const SocialMomentEvent&, const SocialMomentEvent&) = default;
};

struct TellToastEvent {
    QString peerKey;
    QString displayName;
    QString preview;
    qint64 count = 1; // messages folded into the toast
    qint64 sequenceId = 0;
    friend bool operator==(const TellToastEvent&, const TellToastEvent&) = default;
};
