#include "core/JsonReader.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>

namespace json {

std::optional<qint64> toInteger(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    // toInteger() returns its default for non-whole or out-of-range numbers; two
    // different defaults tell a real value from a fallback.
    const qint64 a = value.toInteger(0);
    const qint64 b = value.toInteger(1);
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
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

} // namespace json

JsonReader::JsonReader(const QJsonObject& object)
    : m_object(object)
{
}

JsonReader::JsonReader(const QJsonValue& value)
{
    if (value.isObject())
        m_object = value.toObject();
    else
        fail(QStringLiteral("not an object"));
}

void JsonReader::fail(const QString& message)
{
    if (m_ok) {
        m_ok = false;
        m_error = message;
    }
}

QJsonValue JsonReader::required(const QString& key)
{
    if (!m_ok)
        return {};
    const QJsonValue v = m_object.value(key);
    if (v.isUndefined() || v.isNull()) {
        fail(QStringLiteral("missing \"%1\"").arg(key));
        return {};
    }
    return v;
}

QJsonValue JsonReader::optional(const QString& key)
{
    if (!m_ok)
        return QJsonValue(QJsonValue::Undefined);
    return m_object.value(key);
}

namespace {
template <typename T, typename Convert>
T readRequired(JsonReader& reader, const QJsonValue& v, const QString& key, Convert convert, const char* what)
{
    if (!reader.ok())
        return T {};
    std::optional<T> out = convert(v);
    if (!out) {
        reader.fail(QStringLiteral("\"%1\" is not %2").arg(key, QLatin1String(what)));
        return T {};
    }
    return *out;
}

template <typename T, typename Convert>
std::optional<T> readOptional(JsonReader& reader, const QJsonValue& v, const QString& key, Convert convert,
                              const char* what)
{
    if (!reader.ok() || v.isUndefined() || v.isNull())
        return std::nullopt;
    std::optional<T> out = convert(v);
    if (!out)
        reader.fail(QStringLiteral("\"%1\" is not %2").arg(key, QLatin1String(what)));
    return out;
}

std::optional<QJsonObject> asObject(const QJsonValue& v)
{
    return v.isObject() ? std::optional(v.toObject()) : std::nullopt;
}

std::optional<QJsonArray> asArray(const QJsonValue& v)
{
    return v.isArray() ? std::optional(v.toArray()) : std::nullopt;
}

std::optional<QList<QString>> asStringList(const QJsonValue& v)
{
    if (!v.isArray())
        return std::nullopt;
    QList<QString> out;
    for (const QJsonValue& e : v.toArray()) {
        if (!e.isString())
            return std::nullopt;
        out.append(e.toString());
    }
    return out;
}

std::optional<QList<qint64>> asIntegerList(const QJsonValue& v)
{
    if (!v.isArray())
        return std::nullopt;
    QList<qint64> out;
    for (const QJsonValue& e : v.toArray()) {
        const std::optional<qint64> i = json::toInteger(e);
        if (!i)
            return std::nullopt;
        out.append(*i);
    }
    return out;
}
} // namespace

QString JsonReader::string(const QString& key)
{
    return readRequired<QString>(*this, required(key), key, json::toString, "a string");
}
qint64 JsonReader::integer(const QString& key)
{
    return readRequired<qint64>(*this, required(key), key, json::toInteger, "an integer");
}
double JsonReader::number(const QString& key)
{
    return readRequired<double>(*this, required(key), key, json::toNumber, "a number");
}
bool JsonReader::boolean(const QString& key)
{
    return readRequired<bool>(*this, required(key), key, json::toBoolean, "a Boolean");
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
    return readOptional<QString>(*this, optional(key), key, json::toString, "a string");
}
std::optional<qint64> JsonReader::optInteger(const QString& key)
{
    return readOptional<qint64>(*this, optional(key), key, json::toInteger, "an integer");
}
std::optional<double> JsonReader::optNumber(const QString& key)
{
    return readOptional<double>(*this, optional(key), key, json::toNumber, "a number");
}
std::optional<bool> JsonReader::optBoolean(const QString& key)
{
    return readOptional<bool>(*this, optional(key), key, json::toBoolean, "a Boolean");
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
