#pragma once

#include <QDateTime>
#include <QString>

// The kind of a scrollback line; communication lines carry the server's channel class
// ("say_self", "tell_other", ...).
struct OutputType {
    enum class Kind { communication, roomDescription, echo, paged, plain };
    Kind kind = Kind::plain;
    QString channel; // only for communication

    static OutputType communication(QString channel) { return {Kind::communication, std::move(channel)}; }
    static OutputType roomDescription() { return {Kind::roomDescription, {}}; }
    static OutputType echo() { return {Kind::echo, {}}; }
    static OutputType paged() { return {Kind::paged, {}}; }
    static OutputType plain() { return {Kind::plain, {}}; }

    friend bool operator==(const OutputType& a, const OutputType& b)
    {
        return a.kind == b.kind && (a.kind != Kind::communication || a.channel == b.channel);
    }
};

// One line of the scrollback. Ids increase in log order and are unique within the log.
struct OutputEntry {
    qint64 id = 0;
    OutputType type;
    QString html;
    QDateTime timestamp;
    // False for the answer to a line the client sent by itself: shown, not read out.
    bool news = true;
    friend bool operator==(const OutputEntry&, const OutputEntry&) = default;
};
