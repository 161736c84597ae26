#pragma once

#include "core/JsonTree.h"

#include <QJsonValue>

#include <type_traits>

// What a record's fromJson reads: a QJsonValue, or a node of a JsonTree read straight
// from a frame (which then never becomes a QJsonValue). Anything that converts to a
// QJsonValue converts to it, so callers holding Qt's values are unchanged.
class JsonInput final {
public:
    JsonInput() = default;
    JsonInput(const QJsonValue& value)
        : m_json(value)
    {
    }
    template <typename T>
        requires(!std::is_same_v<T, QJsonValue> && !std::is_same_v<T, JsonInput> && std::is_convertible_v<const T&, QJsonValue>)
    JsonInput(const T& value)
        : m_json(QJsonValue(value))
    {
    }
    // The tree must outlive the input.
    JsonInput(const JsonTree& tree, qsizetype node)
        : m_tree(&tree)
        , m_node(node)
    {
    }

    // The tree and node, when the input is a tree node.
    const JsonTree* tree() const { return m_tree; }
    qsizetype node() const { return m_node; }

    bool isUndefined() const { return !m_tree && m_json.isUndefined(); }
    bool isNull() const { return m_tree ? m_tree->type(m_node) == JsonTree::Type::null : m_json.isNull(); }
    bool isArray() const { return m_tree ? m_tree->type(m_node) == JsonTree::Type::array : m_json.isArray(); }
    bool isObject() const { return m_tree ? m_tree->type(m_node) == JsonTree::Type::object : m_json.isObject(); }

    // The whole value as a QJsonValue (a copy for a tree node).
    QJsonValue toJsonValue() const { return m_tree ? m_tree->toJsonValue(m_node) : m_json; }
    // The value itself for a scalar; an empty value of the same type for a container.
    QJsonValue scalarValue() const { return m_tree ? m_tree->scalarValue(m_node) : m_json; }

private:
    QJsonValue m_json { QJsonValue::Undefined };
    const JsonTree* m_tree = nullptr;
    qsizetype m_node = 0;
};
