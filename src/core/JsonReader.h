#pragma once

#include "core/JsonInput.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// Strict values: nothing is coerced. An integer is a JSON number with a whole value
// that fits 64 bits (5.0 is 5, 5.5 is no integer); a number is never a string and
// 0/1 is never a Boolean.
namespace json {
std::optional<qint64> toInteger(const QJsonValue& value);
std::optional<double> toNumber(const QJsonValue& value);
std::optional<bool> toBoolean(const QJsonValue& value);
std::optional<QString> toString(const QJsonValue& value);
// Parses text as a JSON document whose root is an object.
std::optional<QJsonObject> parseObject(const QByteArray& utf8);
} // namespace json

// Reads one record by key. The first failing field marks the whole record failed;
// after that every read returns a default and the caller checks ok() once at the end.
//
// Required reads fail on an absent key, null or a wrong type. Optional reads give
// nullopt for an absent key or null and fail on a wrong type. Keys a record does not
// read are ignored. Nested records are decoded with T::fromJson(const QJsonValue&),
// which returns std::optional<T>; a record whose fromJson takes a JsonInput reads a
// tree's nodes where they are.
class JsonReader final {
public:
    explicit JsonReader(const QJsonObject& object);
    // A reader for a value that must be an object; a non-object fails at once.
    explicit JsonReader(const JsonInput& value);

    bool ok() const { return m_ok; }
    const QString& error() const { return m_error; }
    void fail(const QString& message);

    QString string(const QString& key);
    qint64 integer(const QString& key);
    double number(const QString& key);
    bool boolean(const QString& key);
    QJsonObject object(const QString& key);
    QJsonArray array(const QString& key);
    QList<QString> stringList(const QString& key);
    QList<qint64> integerList(const QString& key);

    std::optional<QString> optString(const QString& key);
    std::optional<qint64> optInteger(const QString& key);
    std::optional<double> optNumber(const QString& key);
    std::optional<bool> optBoolean(const QString& key);
    std::optional<QJsonObject> optObject(const QString& key);
    std::optional<QJsonArray> optArray(const QString& key);
    std::optional<QList<QString>> optStringList(const QString& key);
    std::optional<QList<qint64>> optIntegerList(const QString& key);

    template <typename T>
    T record(const QString& key)
    {
        const JsonInput v = required(key);
        if (!m_ok)
            return T {};
        return decodeOne<T>(key, v).value_or(T {});
    }

    template <typename T>
    std::optional<T> optRecord(const QString& key)
    {
        const JsonInput v = optional(key);
        if (!m_ok || v.isUndefined() || v.isNull())
            return std::nullopt;
        return decodeOne<T>(key, v);
    }

    template <typename T>
    QList<T> list(const QString& key)
    {
        const JsonInput v = required(key);
        if (!m_ok)
            return {};
        return decodeList<T>(key, v).value_or(QList<T> {});
    }

    template <typename T>
    std::optional<QList<T>> optList(const QString& key)
    {
        const JsonInput v = optional(key);
        if (!m_ok || v.isUndefined() || v.isNull())
            return std::nullopt;
        return decodeList<T>(key, v);
    }

    // Decodes a whole array value (for frames whose payload is a list).
    template <typename T>
    static std::optional<QList<T>> listFrom(const JsonInput& value)
    {
        if (!value.isArray())
            return std::nullopt;
        QList<T> out;
        if (const JsonTree* tree = value.tree()) {
            const qsizetype end = tree->end(value.node());
            for (qsizetype element = value.node() + 1; element < end; element = tree->end(element)) {
                std::optional<T> item = decodeElement<T>(JsonInput(*tree, element));
                if (!item)
                    return std::nullopt;
                out.append(std::move(*item));
            }
            return out;
        }
        const QJsonArray array = value.scalarValue().toArray();
        out.reserve(array.size());
        for (const QJsonValue& element : array) {
            std::optional<T> item = T::fromJson(element);
            if (!item)
                return std::nullopt;
            out.append(std::move(*item));
        }
        return out;
    }

private:
    JsonInput required(const QString& key);
    JsonInput optional(const QString& key);

    // Records that read QJsonValues only get a tree node as a copy.
    template <typename T>
    static std::optional<T> decodeElement(const JsonInput& v)
    {
        if constexpr (requires { T::fromJson(v); })
            return T::fromJson(v);
        else
            return T::fromJson(v.toJsonValue());
    }

    template <typename T>
    std::optional<T> decodeOne(const QString& key, const JsonInput& v)
    {
        std::optional<T> item = decodeElement<T>(v);
        if (!item)
            fail(QStringLiteral("bad record at \"%1\"").arg(key));
        return item;
    }

    template <typename T>
    std::optional<QList<T>> decodeList(const QString& key, const JsonInput& v)
    {
        std::optional<QList<T>> items = listFrom<T>(v);
        if (!items)
            fail(QStringLiteral("bad list at \"%1\"").arg(key));
        return items;
    }

    // The object read: m_object, or node m_node of m_tree.
    QJsonObject m_object;
    const JsonTree* m_tree = nullptr;
    qsizetype m_node = 0;
    bool m_ok = true;
    QString m_error;
};

// Builds a record's JSON, leaving absent optionals out.
class JsonWriter final {
public:
    JsonWriter& set(const QString& key, const QJsonValue& value)
    {
        m_object.insert(key, value);
        return *this;
    }
    template <typename T>
    JsonWriter& setOptional(const QString& key, const std::optional<T>& value)
    {
        if (value)
            m_object.insert(key, toValue(*value));
        return *this;
    }
    template <typename T>
    JsonWriter& setList(const QString& key, const QList<T>& values)
    {
        QJsonArray array;
        for (const T& v : values)
            array.append(toValue(v));
        m_object.insert(key, array);
        return *this;
    }
    QJsonObject object() const { return m_object; }

    template <typename T>
    static QJsonValue toValue(const T& value)
    {
        if constexpr (requires { value.toJson(); })
            return value.toJson();
        else if constexpr (std::is_same_v<T, QList<QString>>)
            return QJsonArray::fromStringList(value);
        else if constexpr (std::is_same_v<T, QList<qint64>>)
            return fromIntegers(value);
        else
            return QJsonValue(value);
    }

private:
    static QJsonValue fromIntegers(const QList<qint64>& values)
    {
        QJsonArray array;
        for (qint64 v : values)
            array.append(v);
        return array;
    }
    QJsonObject m_object;
};
