/*
 * Strict JSON field reading: the json helpers convert one QJsonValue without coercion, and
 * JsonReader pulls fields out of one object, held either as a QJsonObject or as an object node of
 * a JsonTree. Each typed read finds its key through required or optional. It then goes through
 * readRequired or readOptional, which run one as-converter and turn a failed conversion into a
 * message. The ok flag is the shared state: the first fail wins, and every later read sees it and
 * returns a default without looking at the data.
 */
#include "core/JsonReader.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>
#include <tuple>
#include <utility>

namespace json {

std::optional<qint64> toInteger(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    // toInteger() returns its default for non-whole or out-of-range numbers; two
    // different defaults tell a real value from a fallback.
    const qint64 a = value.toInteger(0);
    const qint64 b = value.toInteger(1);
    // For 5.0 both calls give 5 and 5 is returned; for 5.5 they give 0 and 1, so nothing is. A
    // real 0 or 1 agrees in both calls, since the default is used only on failure.
    if (a != b)
        return std::nullopt;
    return a;
}

std::optional<double> toNumber(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}

std::optional<bool> toBoolean(const QJsonValue& value)
{
    if (!value.isBool())
        return std::nullopt;
    return value.toBool();
}

std::optional<QString> toString(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<QJsonObject> parseObject(const QByteArray& utf8)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(utf8, &error);
    // A document that parses but has an array root, such as [1], is refused just like text with a
    // syntax error.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

} // namespace json

JsonReader::JsonReader(const QJsonObject& object)
    : m_object(object)
{
}

JsonReader::JsonReader(const JsonInput& value)
{
    // A tree node is kept by pointer and index, so later reads walk the tree in place; a plain
    // value is converted to a QJsonObject once.
    if (!value.isObject())
        fail(QStringLiteral("not an object"));
    else if (value.tree())
        std::tie(m_tree, m_node) = std::pair(value.tree(), value.node());
    else
        m_object = value.scalarValue().toObject();
}

void JsonReader::fail(const QString& message)
{
    // Only the first failure is kept, so error() names the field that broke the record, not the
    // last one read.
    if (m_ok) {
        m_ok = false;
        m_error = message;
    }
}

JsonInput JsonReader::required(const QString& key)
{
    if (!m_ok)
        return {};
    const JsonInput v = optional(key);
    // Null counts as missing, so {"name": null} fails a required read exactly as a record without
    // the key does.
    if (v.isUndefined() || v.isNull()) {
        fail(QStringLiteral("missing \"%1\"").arg(key));
        return {};
    }
    return v;
}

JsonInput JsonReader::optional(const QString& key)
{
    if (!m_ok)
        return {};
    if (m_tree) {
        const qsizetype member = m_tree->member(m_node, key);
        // member gives -1 for an absent key, which becomes an undefined input, like a missing key
        // in a QJsonObject.
        return member < 0 ? JsonInput() : JsonInput(*m_tree, member);
    }
    return m_object.value(key);
}

namespace {
// Scalars are read through their QJsonValue, so both kinds of input convert alike.
template <typename T>
std::optional<T> scalar(const JsonInput& v, std::optional<T> (*convert)(const QJsonValue&))
{
    return convert(v.scalarValue());
}

template <typename T, typename Convert>
T readRequired(JsonReader& reader, const JsonInput& v, const QString& key, Convert convert, const char* what)
{
    // This also covers a failed lookup in required: its missing-key error stands and the default
    // is returned.
    if (!reader.ok())
        return T {};
    std::optional<T> out = convert(v);
    if (!out) {
        // For integer("id") on {"id": 5.5} this records "id" is not an integer and returns 0.
        reader.fail(QStringLiteral("\"%1\" is not %2").arg(key, QLatin1String(what)));
        return T {};
    }
    return *out;
}

template <typename T, typename Convert>
std::optional<T> readOptional(JsonReader& reader, const JsonInput& v, const QString& key, Convert convert,
                              const char* what)
{
    // Absent and null both mean the field is not given, with no error; only a present value of the
    // wrong type fails the reader, and the empty result is returned then too.
    if (!reader.ok() || v.isUndefined() || v.isNull())
        return std::nullopt;
    std::optional<T> out = convert(v);
    if (!out)
        reader.fail(QStringLiteral("\"%1\" is not %2").arg(key, QLatin1String(what)));
    return out;
}

std::optional<QString> asString(const JsonInput& v)
{
    return scalar(v, json::toString);
}

std::optional<qint64> asInteger(const JsonInput& v)
{
    return scalar(v, json::toInteger);
}

std::optional<double> asNumber(const JsonInput& v)
{
    return scalar(v, json::toNumber);
}

std::optional<bool> asBoolean(const JsonInput& v)
{
    return scalar(v, json::toBoolean);
}

std::optional<QJsonObject> asObject(const JsonInput& v)
{
    // Objects and arrays are copied whole, so a tree node's subtree is rebuilt as Qt values here.
    return v.isObject() ? std::optional(v.toJsonValue().toObject()) : std::nullopt;
}

std::optional<QJsonArray> asArray(const JsonInput& v)
{
    return v.isArray() ? std::optional(v.toJsonValue().toArray()) : std::nullopt;
}

// Each element converted, or nothing when one does not convert.
template <typename T>
std::optional<QList<T>> asList(const JsonInput& v, std::optional<T> (*convert)(const QJsonValue&))
{
    if (!v.isArray())
        return std::nullopt;
    QList<T> out;
    const auto add = [&](const QJsonValue& e) {
        std::optional<T> item = convert(e);
        if (item)
            out.append(std::move(*item));
        return item.has_value();
    };
    // In a tree the elements follow the array node, each one starting where the previous element's
    // subtree ends. A nested container element yields an empty container value, which no converter
    // here accepts, so the list fails.
    if (const JsonTree* tree = v.tree()) {
        for (qsizetype e = v.node() + 1; e < tree->end(v.node()); e = tree->end(e)) {
            // One bad element fails the whole list: [1, 2.5] read as integers gives nullopt, not
            // [1].
            if (!add(tree->scalarValue(e)))
                return std::nullopt;
        }
        return out;
    }
    for (const QJsonValue& e : v.scalarValue().toArray()) {
        if (!add(e))
            return std::nullopt;
    }
    return out;
}

std::optional<QList<QString>> asStringList(const JsonInput& v)
{
    return asList(v, json::toString);
}

std::optional<QList<qint64>> asIntegerList(const JsonInput& v)
{
    return asList(v, json::toInteger);
}
} // namespace

QString JsonReader::string(const QString& key)
{
    // Each typed getter looks the key up through required or optional and hands over the result,
    // its converter and the type's name for the message.
    return readRequired<QString>(*this, required(key), key, asString, "a string");
}
qint64 JsonReader::integer(const QString& key)
{
    return readRequired<qint64>(*this, required(key), key, asInteger, "an integer");
}
double JsonReader::number(const QString& key)
{
    return readRequired<double>(*this, required(key), key, asNumber, "a number");
}
bool JsonReader::boolean(const QString& key)
{
    return readRequired<bool>(*this, required(key), key, asBoolean, "a Boolean");
}
QJsonObject JsonReader::object(const QString& key)
{
    return readRequired<QJsonObject>(*this, required(key), key, asObject, "an object");
}
QJsonArray JsonReader::array(const QString& key)
{
    return readRequired<QJsonArray>(*this, required(key), key, asArray, "an array");
}
QList<QString> JsonReader::stringList(const QString& key)
{
    return readRequired<QList<QString>>(*this, required(key), key, asStringList, "a list of strings");
}
QList<qint64> JsonReader::integerList(const QString& key)
{
    return readRequired<QList<qint64>>(*this, required(key), key, asIntegerList, "a list of integers");
}

std::optional<QString> JsonReader::optString(const QString& key)
{
    return readOptional<QString>(*this, optional(key), key, asString, "a string");
}
std::optional<qint64> JsonReader::optInteger(const QString& key)
{
    return readOptional<qint64>(*this, optional(key), key, asInteger, "an integer");
}
std::optional<double> JsonReader::optNumber(const QString& key)
{
    return readOptional<double>(*this, optional(key), key, asNumber, "a number");
}
std::optional<bool> JsonReader::optBoolean(const QString& key)
{
    return readOptional<bool>(*this, optional(key), key, asBoolean, "a Boolean");
}
std::optional<QJsonObject> JsonReader::optObject(const QString& key)
{
    return readOptional<QJsonObject>(*this, optional(key), key, asObject, "an object");
}
std::optional<QJsonArray> JsonReader::optArray(const QString& key)
{
    return readOptional<QJsonArray>(*this, optional(key), key, asArray, "an array");
}
std::optional<QList<QString>> JsonReader::optStringList(const QString& key)
{
    return readOptional<QList<QString>>(*this, optional(key), key, asStringList, "a list of strings");
}
std::optional<QList<qint64>> JsonReader::optIntegerList(const QString& key)
{
    return readOptional<QList<qint64>>(*this, optional(key), key, asIntegerList, "a list of integers");
}
