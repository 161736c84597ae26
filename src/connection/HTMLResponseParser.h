#pragma once

#include "connection/FrameTable.h"
#include "connection/ServerEvent.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <utility>

// Turns one (normalised) server message into the ordered list of server events.
//
// A message is classified as a whole: the first pass that recognises it produces its
// events. Data frames are found, decoded by the frame table and removed first. Only
// two things carry over between messages: an open "<paged>" block, which swallows
// every message until "</paged>" and is then delivered at once, and an unfinished
// data frame at the end of a message, which is put in front of the next one.
// The connection owns one parser, calls parse() once per message in arrival order on
// the main thread, and calls reset() when it opens a new socket.
//
// The parser never fails and writes no diagnostics: unreadable values become absent
// values, zeros or no event.
class HTMLResponseParser final {
public:
    // An unfinished frame of more UTF-8 bytes than this is dropped, not carried.
    static constexpr qsizetype kMaxCarriedFrameBytes = 65536;
    // A paged block that grows past this many UTF-8 bytes is delivered there.
    static constexpr qsizetype kMaxPagedBytes = 1024 * 1024;

    explicit HTMLResponseParser(FrameTable frames = FrameTable::standard());

    QList<ServerEvent> parse(const QString& text);

    // Forgets the open paged block and the carried frame (a new socket never
    // continues the text of a dead one).
    void reset();

    bool hasOpenPagedBlock() const { return m_pagedBuffer.has_value(); }
    bool hasCarriedFrame() const { return m_dataBuffer.has_value(); }

    // Frame operations.

    // Decodes and removes every data frame; the events keep the frames' order. The
    // text is trimmed when `trim` is set and at least one frame was removed.
    static QList<ServerEvent> extractDataFrames(QString& text, bool trim, const FrameTable& frames = FrameTable::standard());
    // The first "$roomactions" frame whose type attribute closes its tag, decoded.
    static std::optional<ServerEvent> extractRoomActions(QStringView text, const FrameTable& frames = FrameTable::standard());
    // The same narrow rule for any frame name.
    static std::optional<ServerEvent> decodeNamedFrame(QStringView text, QStringView frameName,
        const FrameTable& frames = FrameTable::standard());
    // The text without the frames of that name, trimmed.
    static QString stripDataFrames(QStringView text, QStringView frameName);
    // A frame's content with its character references decoded, read as JSON;
    // nothing when it is not a JSON document.
    static std::optional<QJsonValue> decodeFrameBody(QStringView body);
    template <typename Record>
    static std::optional<Record> decodeFrameBody(QStringView body)
    {
        const std::optional<QJsonValue> json = decodeFrameBody(body);
        return json ? Record::fromJson(*json) : std::nullopt;
    }

    // Message passes.

    static RoomTitleEvent parseRoomTitle(QStringView text);
    static std::optional<PromptEvent> parsePrompt(QStringView text);
    // "value/maximum"; (0, 0) unless exactly two integers.
    static std::pair<qint64, qint64> parseBar(QStringView bar);
    static QString innerText(QStringView text, QStringView className);
    // The first number in the line; thousands separators count ("1,250" is 1250).
    static std::optional<qint64> parseXPGain(QStringView line);
    // NAME="value" or NAME='value', first occurrence anywhere; absent without its
    // closing quote.
    static std::optional<QString> attribute(QStringView text, QStringView name);

private:
    QList<ServerEvent> flushPaged(QString block) const;
    QList<ServerEvent> parseMessage(QString text);
    // Puts a carried frame in front of the text and carries the text's own
    // unfinished frame, cutting it off.
    void joinCarriedFrame(QString& text);
    void appendPaged(QList<ServerEvent>& events, QStringView text);

    FrameTable m_frames;
    // Present exactly while a paged block is open.
    std::optional<QString> m_pagedBuffer;
    qsizetype m_pagedBytes = 0;
    // An unfinished frame to put in front of the next message.
    std::optional<QString> m_dataBuffer;
};
