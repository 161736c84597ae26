#pragma once

#include <QImage>
#include <QString>

#include <xcb/xcb.h>

#include <QElapsedTimer>

#include <poll.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

// The X server the end-to-end tests run the real client on: finds the client's window,
// closes it the way a window manager does (a WM_DELETE_WINDOW message) and takes a
// picture of what it shows.
class XDisplay final {
public:
    XDisplay()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
    }
    ~XDisplay() { xcb_disconnect(m_connection); }
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    bool isOpen() const { return xcb_connection_has_error(m_connection) == 0; }

    // A mapped window directly under the root whose name is `title`.
    std::optional<xcb_window_t> findWindow(const QString& title)
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, root), nullptr), &std::free);
        if (!tree)
            return std::nullopt;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            if (isViewable(children[i]) && nameOf(children[i]) == title)
                return children[i];
        }
        return std::nullopt;
    }

    // What the window shows now (24-bit colour), or a null image.
    QImage capture(xcb_window_t window)
    {
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr), &std::free);
        if (!geometry || geometry->depth != 24)
            return {};
        std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
            xcb_get_image_reply(m_connection,
                                xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, geometry->width,
                                              geometry->height, ~0u),
                                nullptr),
            &std::free);
        if (!image)
            return {};
        const int bytes = xcb_get_image_data_length(image.get());
        if (bytes < geometry->width * geometry->height * 4)
            return {};
        const QImage view(xcb_get_image_data(image.get()), geometry->width, geometry->height, QImage::Format_RGB32);
        return view.copy();
    }

    // From now on the display tells this connection of every window mapped under the root;
    // what was told before is dropped.
    void watchMaps()
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, root, XCB_CW_EVENT_MASK, &mask);
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
            std::free(event);
    }

    // The first window named `title` mapped since watchMaps(), as soon as the display says
    // it is mapped; nothing after `limitMs`.
    std::optional<xcb_window_t> waitForMap(const QString& title, int limitMs)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < limitMs) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                std::optional<xcb_window_t> mapped;
                if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY)
                    mapped = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
                std::free(event);
                if (mapped && nameOf(*mapped) == title)
                    return mapped;
            }
            pollfd readable {xcb_get_file_descriptor(m_connection), POLLIN, 0};
            if (::poll(&readable, 1, 50) < 0 || !isOpen())
                return std::nullopt;
        }
        return std::nullopt;
    }

    void requestClose(xcb_window_t window) { sendMessage(window, "WM_PROTOCOLS", atom("WM_DELETE_WINDOW")); }

    // A client message of type `type` to the client that made `window`, as other clients
    // send them; the server has handed it on when this returns.
    void sendMessage(xcb_window_t window, const char* type, uint32_t first = 0)
    {
        xcb_client_message_event_t event {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atom(type);
        event.data.data32[0] = first;
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

    // The atom named `name`, made if need be.
    xcb_atom_t atom(const char* name)
    {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, std::strlen(name), name), nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

private:
    bool isViewable(xcb_window_t window)
    {
        std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
            xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr),
            &std::free);
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    QString nameOf(xcb_window_t window)
    {
        constexpr uint32_t kMaxNameWords = 256;
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> property(
            xcb_get_property_reply(m_connection,
                                   xcb_get_property(m_connection, 0, window, atom("_NET_WM_NAME"), XCB_GET_PROPERTY_TYPE_ANY,
                                                    0, kMaxNameWords),
                                   nullptr),
            &std::free);
        if (!property)
            return {};
        const auto* bytes = static_cast<const char*>(xcb_get_property_value(property.get()));
        return QString::fromUtf8(bytes, xcb_get_property_value_length(property.get()));
    }

    xcb_connection_t* m_connection;
};
