#pragma once

#include "app/ShellViews.h"
#include "core/Observable.h"
#include "ui/kit/SheetHost.h"

#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <optional>

// Presents a sheet while a published optional value is set, as the game layout binds
// the world model's sessions (and its own requests) to sheets:
// - a value with another identity than the open sheet's replaces that sheet;
// - a value with the same identity updates the open sheet in place;
// - the value cleared by its owner (a session expired) closes the sheet;
// - the player closing the sheet writes the value back to none.
// Whenever the sheet goes for any reason but a replacement, onDismiss runs after.
template <typename T>
class SheetBinding final : public QObject {
public:
    using Factory = std::function<SheetView<T>(const T& value)>;
    // What makes two values the same sheet; a constant keeps one sheet for every value.
    using Identity = std::function<QVariant(const T& value)>;

    SheetBinding(Published<std::optional<T>>& value, SheetHost& host, SheetOptions options, Factory factory,
                 Identity identity, std::function<void()> onDismiss, QObject* parent)
        : QObject(parent)
        , m_value(value)
        , m_host(&host)
        , m_options(std::move(options))
        , m_factory(std::move(factory))
        , m_identity(std::move(identity))
        , m_onDismiss(std::move(onDismiss))
    {
        ::bind(value, this, [this](const std::optional<T>& current) { follow(current); });
    }

    Sheet* sheet() const { return m_sheet; }

private:
    void follow(const std::optional<T>& current)
    {
        if (!current) {
            if (!m_sheet)
                return;
            closeOurselves();
            if (m_onDismiss)
                m_onDismiss();
            return;
        }
        const QVariant identity = m_identity(*current);
        if (m_sheet && identity == m_shownIdentity) {
            if (m_update)
                m_update(*current);
            return;
        }
        closeOurselves();
        present(*current, identity);
    }

    void present(const T& current, const QVariant& identity)
    {
        if (!m_host || !m_factory)
            return;
        SheetView<T> view = m_factory(current);
        SheetOptions options = m_options;
        if (!view.title.isEmpty())
            options.title = view.title;
        options.showsCloseButton = options.showsCloseButton && view.showsCloseButton;
        options.showsDetentButton = options.showsDetentButton && view.showsDetentButton;
        m_sheet = m_host->present(view.widget, options);
        m_update = std::move(view.update);
        m_shownIdentity = identity;
        if (m_sheet)
            QObject::connect(m_sheet, &Sheet::closed, this, [this](SheetCloseReason reason) { closedByPlayer(reason); });
    }

    // The binding closes the sheet itself: no write-back.
    void closeOurselves()
    {
        Sheet* sheet = m_sheet;
        m_sheet = nullptr;
        m_update = nullptr;
        if (!sheet)
            return;
        QObject::disconnect(sheet, nullptr, this, nullptr);
        sheet->dismiss();
    }

    void closedByPlayer(SheetCloseReason reason)
    {
        m_sheet = nullptr;
        m_update = nullptr;
        if (reason == SheetCloseReason::HostDestroyed)
            return;
        m_value = std::nullopt;
        if (m_onDismiss)
            m_onDismiss();
    }

    Published<std::optional<T>>& m_value;
    QPointer<SheetHost> m_host;
    SheetOptions m_options;
    Factory m_factory;
    Identity m_identity;
    std::function<void()> m_onDismiss;
    QPointer<Sheet> m_sheet;
    std::function<void(const T&)> m_update;
    QVariant m_shownIdentity;
};
