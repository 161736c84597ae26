#pragma once

#include <QString>

#include <optional>

// A tell as the server shows it: "You tell Bob 'hi'" (class "tell_self") or
// "Bob tells you 'hi'" (class "tell_other").
struct TellLine {
    QString peer; // as written, trimmed
    bool outgoing = false;
    QString text; // entities decoded
    friend bool operator==(const TellLine&, const TellLine&) = default;
};

// The tell on the first line of the mark-up, or none for another class, a line that
// does not match, or a peer that is no player ("someone", "the group", "something").
std::optional<TellLine> parseTellLine(const QString& channel, const QString& html);

// Runs of white space collapsed to one space, none at the ends; a sent tell and its
// echo compare equal in this form.
QString normalizedTellText(const QString& text);

// The word a tell line addresses for a peer: the last of its space-separated words when
// it holds a space (empty pieces skipped; a peer of spaces only is used whole), else the
// whole peer.
QString tellPeerWord(const QString& peer);
