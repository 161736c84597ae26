#pragma once

#include "connection/ServerEvent.h"
#include "core/JsonInput.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// The data frames the client understands: each frame name ("$score") selects one
// server event case and the record its JSON decodes into. Names are compared exactly.
class FrameTable final {
public:
    // Decodes a frame's JSON into its event; nothing when the JSON does not fit.
    using Decoder = std::optional<ServerEvent> (*)(const QJsonValue& json);
    // The same decoder reading a frame's parsed tree where it is; null when only
    // `decode` is known, which then gets the frame as a QJsonValue.
    using InputDecoder = std::optional<ServerEvent> (*)(const JsonInput& json);

    struct Entry {
        QString name;
        ServerEvent::Kind kind;
        Decoder decode;
        InputDecoder decodeInput = nullptr;
    };

    explicit FrameTable(QList<Entry> entries);

    // The 26 frames of the protocol, each decoded through its record's fromJson.
    static const FrameTable& standard();

    const QList<Entry>& entries() const { return m_entries; }
    const Entry* find(QStringView name) const;

    // A copy with one frame's decoder replaced (or added); used to stub records.
    FrameTable withDecoder(const QString& name, ServerEvent::Kind kind, Decoder decode) const;

    // The event of an event case whose payload is FrameEvent<K, Record>.
    template <typename Event, typename Json = QJsonValue>
    static std::optional<ServerEvent> decodeRecord(const Json& json)
    {
        std::optional<typename Event::RecordType> record = Event::RecordType::fromJson(json);
        if (!record)
            return std::nullopt;
        return ServerEvent(Event { std::move(*record) });
    }

private:
    QList<Entry> m_entries;
};
