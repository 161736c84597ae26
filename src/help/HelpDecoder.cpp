/*
 * Turns the bytes of the help manifest and article files into values, or into an error message.
 * Each nested decoder gets its own reader for its JSON object and passes its failure up to the
 * parent reader through failFrom. Because of this, the first fault anywhere ends as the top-level
 * reader's error. A list decoder stops at its first failed element, so one bad segment or block
 * fails the whole file.
 */
#include "help/HelpDecoder.h"

#include "core/JsonReader.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// A failed child hands its reason on unchanged, so the top-level error names the fault.
void failFrom(JsonReader& parent, const JsonReader& child)
{
    // The parent's error only changes when the child failed, so a successful child leaves an
    // earlier parent failure alone.
    if (!child.ok())
        parent.fail(child.error());
}

std::optional<HelpArticleMeta> decodeMeta(const QJsonValue& value, JsonReader& parent)
{
    // Every field is read before any check, and a missing or mistyped one leaves this reader
    // failed.
    JsonReader reader(value);
    HelpArticleMeta meta;
    meta.id = reader.string(QStringLiteral("id"));
    meta.title = reader.string(QStringLiteral("title"));
    meta.category = reader.string(QStringLiteral("category"));
    meta.keywords = reader.stringList(QStringLiteral("keywords"));
    meta.related = reader.stringList(QStringLiteral("related"));
    meta.summary = reader.string(QStringLiteral("summary"));
    meta.file = reader.string(QStringLiteral("file"));
    failFrom(parent, reader);
    return reader.ok() ? std::optional(meta) : std::nullopt;
}

// Reads the two string fields of one link payload ("chip": {"command", "label"} …).
std::optional<std::pair<QString, QString>> decodePayload(const QJsonObject& object, const QString& first,
                                                         JsonReader& parent)
{
    // The payload's failure goes to the caller's reader, which is the segment's reader, and from
    // there to the block's reader.
    JsonReader reader(object);
    QString value = reader.string(first);
    QString label = reader.string(QStringLiteral("label"));
    failFrom(parent, reader);
    if (!reader.ok())
        return std::nullopt;
    return std::pair(std::move(value), std::move(label));
}

std::optional<HelpSegment> decodeSegment(const QJsonValue& value, JsonReader& parent)
{
    // The returned value is empty whenever this reader failed, even if a segment was built before
    // the failure.
    JsonReader reader(value);
    std::optional<HelpSegment> segment;
    // The first key present with a value decides the kind; later keys are not read.
    if (const std::optional<QString> text = reader.optString(QStringLiteral("text"))) {
        segment = HelpText {*text};
    } else if (const std::optional<QJsonObject> chip = reader.optObject(QStringLiteral("chip"))) {
        if (auto payload = decodePayload(*chip, QStringLiteral("command"), reader))
            segment = HelpChip {payload->first, payload->second};
    } else if (const std::optional<QJsonObject> ui = reader.optObject(QStringLiteral("ui"))) {
        if (auto payload = decodePayload(*ui, QStringLiteral("intent"), reader)) {
            // An intent that is not recognised still keeps its label, now as plain text, so the
            // paragraph keeps its words.
            if (const std::optional<HelpUIIntent> intent = helpUIIntentFromRawValue(payload->first))
                segment = HelpPanelLink {*intent, payload->second};
            else
                segment = HelpText {payload->second};
        }
    } else if (const std::optional<QJsonObject> article = reader.optObject(QStringLiteral("article"))) {
        if (auto payload = decodePayload(*article, QStringLiteral("id"), reader))
            segment = HelpArticleLink {payload->first, payload->second};
    } else if (reader.ok()) {
        // The last resort is required: a segment with none of the keys fails here.
        const QJsonObject composer = reader.object(QStringLiteral("composer"));
        // Looking up the required key fails the reader when the segment has no "composer" object.
        // Only a present composer reaches the payload.
        if (reader.ok()) {
            if (auto payload = decodePayload(composer, QStringLiteral("seed"), reader))
                segment = HelpComposerLink {payload->first, payload->second};
        }
    }
    failFrom(parent, reader);
    return reader.ok() ? segment : std::nullopt;
}

std::optional<HelpSegments> decodeSegments(const QJsonValue& value, JsonReader& parent)
{
    // Each list item of a "list" block also comes through here, so an item that is not an array
    // fails with this message.
    if (!value.isArray()) {
        parent.fail(QStringLiteral("segments are not an array"));
        return std::nullopt;
    }
    HelpSegments segments;
    // A failed segment has already written its reason to the parent, so this only stops.
    for (const QJsonValue& element : value.toArray()) {
        std::optional<HelpSegment> segment = decodeSegment(element, parent);
        if (!segment)
            return std::nullopt;
        segments.append(std::move(*segment));
    }
    return segments;
}

std::optional<HelpBlock> decodeBlock(const QJsonValue& value, JsonReader& parent)
{
    JsonReader reader(value);
    const QString tag = reader.string(QStringLiteral("t"));
    std::optional<HelpBlock> block;
    // A missing or non-string "t" has already failed the reader, so nothing is built and the
    // failure is passed on below.
    if (!reader.ok()) {
        // The tag itself is missing or not a string.
    } else if (tag == QStringLiteral("h")) {
        const qint64 level = reader.integer(QStringLiteral("level"));
        const QString text = reader.string(QStringLiteral("text"));
        block = HelpHeading {level, text};
    } else if (tag == QStringLiteral("p")) {
        // The segments' failure goes to this block's reader, which is then checked at the end.
        if (std::optional<HelpSegments> segments = decodeSegments(reader.array(QStringLiteral("segments")), reader))
            block = HelpParagraph {std::move(*segments)};
    } else if (tag == QStringLiteral("pre")) {
        block = HelpPre {reader.string(QStringLiteral("text"))};
    } else if (tag == QStringLiteral("list")) {
        HelpBulletList list;
        // At the first bad item the loop stops. The partial list is stored but thrown away,
        // because the reader is no longer ok.
        for (const QJsonValue& item : reader.array(QStringLiteral("items"))) {
            std::optional<HelpSegments> segments = decodeSegments(item, reader);
            if (!segments)
                break;
            list.items.append(std::move(*segments));
        }
        block = std::move(list);
    } else {
        // For example, the tag "table" produces the error "unknown block type 'table'".
        reader.fail(HelpDecoder::unknownBlockTypeError(tag));
    }
    failFrom(parent, reader);
    return reader.ok() ? block : std::nullopt;
}

// Decodes every element of an array with `decodeOne`; the first failure fails all.
template <typename T, typename Decode>
QList<T> decodeAll(const QJsonArray& array, JsonReader& reader, Decode decodeOne)
{
    // On failure an empty list comes back, which looks the same as an empty array, so callers tell
    // them apart by checking the reader.
    QList<T> out;
    out.reserve(array.size());
    for (const QJsonValue& element : array) {
        std::optional<T> item = decodeOne(element, reader);
        if (!item)
            return {};
        out.append(std::move(*item));
    }
    return out;
}

std::optional<QJsonObject> parseRoot(const QByteArray& bytes, QString& error)
{
    // Bytes that are not valid JSON, or whose top level is not an object, get this one message.
    std::optional<QJsonObject> root = json::parseObject(bytes);
    if (!root)
        error = QStringLiteral("not a JSON object");
    return root;
}

} // namespace

HelpDecoded<HelpManifest> HelpDecoder::manifest(const QByteArray& bytes)
{
    HelpDecoded<HelpManifest> result;
    const std::optional<QJsonObject> root = parseRoot(bytes, result.error);
    if (!root)
        return result;
    JsonReader reader(*root);
    HelpManifest manifest;
    // A missing version fails the reader, but the articles are still read, so the first recorded
    // error is reported.
    manifest.version = reader.integer(QStringLiteral("version"));
    manifest.categories = reader.stringList(QStringLiteral("categories"));
    manifest.articles = decodeAll<HelpArticleMeta>(reader.array(QStringLiteral("articles")), reader, decodeMeta);
    // Value and error are exclusive: success leaves the error empty, and failure leaves the value
    // empty.
    if (reader.ok())
        result.value = std::move(manifest);
    else
        result.error = reader.error();
    return result;
}

HelpDecoded<HelpArticle> HelpDecoder::article(const QByteArray& bytes)
{
    HelpDecoded<HelpArticle> result;
    const std::optional<QJsonObject> root = parseRoot(bytes, result.error);
    if (!root)
        return result;
    JsonReader reader(*root);
    HelpArticle article;
    article.id = reader.string(QStringLiteral("id"));
    article.title = reader.string(QStringLiteral("title"));
    article.category = reader.string(QStringLiteral("category"));
    article.related = reader.stringList(QStringLiteral("related"));
    article.blocks = decodeAll<HelpBlock>(reader.array(QStringLiteral("blocks")), reader, decodeBlock);
    if (reader.ok())
        result.value = std::move(article);
    else
        result.error = reader.error();
    return result;
}

QString HelpDecoder::unknownBlockTypeError(const QString& tag)
{
    // The tag is quoted exactly as found, including an empty tag, which gives "unknown block type
    // ''".
    return QStringLiteral("unknown block type '") + tag + QLatin1Char('\'');
}
