#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QTest>

#include <functional>

// Shared by the frame-record tests: tables name a record type and give a JSON text.

// The outcome of decoding one table row.
enum class DecodeOutcome { rejected, accepted, roundTripBroken };

using RecordDecoder = std::function<DecodeOutcome(const QJsonValue&)>;

// Decodes, and for an accepted value also checks that encoding and decoding again
// gives the same record.
template <typename T>
RecordDecoder decoderOf()
{
    return [](const QJsonValue& value) {
        const std::optional<T> record = T::fromJson(value);
        if (!record)
            return DecodeOutcome::rejected;
        if constexpr (requires { record->toJson(); }) {
            const std::optional<T> again = T::fromJson(record->toJson());
            if (!again || !(*again == *record))
                return DecodeOutcome::roundTripBroken;
        }
        return DecodeOutcome::accepted;
    };
}

// Parses JSON written in a test table; an unparsable text gives undefined, so a typo in
// a table shows as a failed row rather than a silent rejection.
inline QJsonValue parseJson(const QByteArray& text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        return QJsonValue(QJsonValue::Undefined);
    if (doc.isArray())
        return doc.array();
    return doc.object();
}

template <typename T>
std::optional<T> decodeJson(const QByteArray& text)
{
    return T::fromJson(parseJson(text));
}

// Adds the columns of a decode table: record name, JSON text, accepted.
inline void addDecodeColumns()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("accepted");
}

// One row: "Record: what the row shows".
inline void addDecodeRow(const char* record, const char* what, const char* json, bool accepted)
{
    QTest::addRow("%s: %s", record, what) << QString::fromLatin1(record) << QByteArray(json) << accepted;
}

// Runs one row of a decode table against the named record's decoder.
inline void checkDecodeRow(const QHash<QString, RecordDecoder>& decoders)
{
    QFETCH(QString, record);
    QFETCH(QByteArray, json);
    QFETCH(bool, accepted);
    const QJsonValue value = parseJson(json);
    QVERIFY2(!value.isUndefined(), "the table's JSON does not parse");
    QVERIFY2(decoders.contains(record), qPrintable(QStringLiteral("no decoder for ") + record));
    const DecodeOutcome outcome = decoders.value(record)(value);
    QVERIFY2(outcome != DecodeOutcome::roundTripBroken, "the encoding does not decode to the same record");
    QCOMPARE(outcome == DecodeOutcome::accepted, accepted);
}
