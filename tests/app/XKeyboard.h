#pragma once

#include <QString>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

// The keyboard of the X server the end-to-end tests run the real client on: it gives a
// window the input focus and types into it through the XTEST extension, so the keys
// arrive as a player's keys do (modifier state included). Printable ASCII, Tab, Return,
// Space, Escape, Shift+Tab, the arrow keys and Page Up and Down, with Alt held when
// asked, or a key held down a while; a left click or a quick drag with the pointer, a
// mouse button held, and the mouse wheel.
class XKeyboard final {
public:
    static constexpr std::uint32_t kReturn = 0xff0d;
    static constexpr std::uint32_t kTab = 0xff09;
    // Shift+Tab: the shifted symbol of the Tab key.
    static constexpr std::uint32_t kBackTab = 0xfe20;
    static constexpr std::uint32_t kSpace = 0x20;
    static constexpr std::uint32_t kEscape = 0xff1b;
    static constexpr std::uint32_t kLeft = 0xff51;
    static constexpr std::uint32_t kUp = 0xff52;
    static constexpr std::uint32_t kRight = 0xff53;
    static constexpr std::uint32_t kDown = 0xff54;
    static constexpr std::uint32_t kPageUp = 0xff55;
    static constexpr std::uint32_t kPageDown = 0xff56;
    static constexpr std::uint32_t kEnd = 0xff57;
    static constexpr std::uint32_t kControlL = 0xffe3;
    // The mouse buttons: the left one, and a notch of the wheel up or down.
    static constexpr std::uint8_t kLeftButton = 1;
    static constexpr std::uint8_t kWheelUp = 4;
    static constexpr std::uint8_t kWheelDown = 5;

    XKeyboard()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection) != 0)
            return;
        const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(m_connection, &s_xtest);
        m_hasXTest = xtest && xtest->present;
        readKeyboardMapping();
    }
    ~XKeyboard() { xcb_disconnect(m_connection); }
    XKeyboard(const XKeyboard&) = delete;
    XKeyboard& operator=(const XKeyboard&) = delete;

    bool isReady() const { return xcb_connection_has_error(m_connection) == 0 && m_hasXTest && m_perKeycode > 0; }

    // The keys go to `window` from now on, as when a window manager activates it.
    void focus(xcb_window_t window)
    {
        xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        xcb_flush(m_connection);
    }

    // Presses and releases the key of `keysym`, with Shift when the symbol needs it;
    // false when no key of this keyboard gives it.
    bool press(std::uint32_t keysym)
    {
        const std::optional<Key> key = keyFor(keysym);
        if (!key)
            return false;
        if (key->shifted)
            fake(kKeyPress, m_shift);
        fake(kKeyPress, key->code);
        fake(kKeyRelease, key->code);
        if (key->shifted)
            fake(kKeyRelease, m_shift);
        sync();
        return true;
    }

    // Holds the key of `keysym` down (until letGo), or lets it go; false when no key of
    // this keyboard gives it unshifted.
    bool hold(std::uint32_t keysym) { return holdOrLetGo(keysym, kKeyPress); }
    bool letGo(std::uint32_t keysym) { return holdOrLetGo(keysym, kKeyRelease); }

    // Drags with the left button from the screen point (`x`, `y`) by (`dx`, `dy`) and lets
    // go at once, as a quick flick of a player's mouse.
    void flick(int x, int y, int dx, int dy)
    {
        const xcb_window_t root = rootWindow();
        fake(kMotionNotify, 0, root, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
        fake(kButtonPress, kLeftButton);
        fake(kMotionNotify, 0, root, static_cast<std::int16_t>(x + dx / 2), static_cast<std::int16_t>(y + dy / 2));
        fake(kMotionNotify, 0, root, static_cast<std::int16_t>(x + dx), static_cast<std::int16_t>(y + dy));
        fake(kButtonRelease, kLeftButton);
        sync();
    }

    // Clicks the left button with the pointer at the screen point (`x`, `y`), as a
    // player's mouse does.
    void click(int x, int y)
    {
        fake(kMotionNotify, 0, rootWindow(), static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
        fake(kButtonPress, kLeftButton);
        fake(kButtonRelease, kLeftButton);
        sync();
    }

    // Moves the pointer to the screen point (`x`, `y`).
    void moveTo(int x, int y)
    {
        fake(kMotionNotify, 0, rootWindow(), static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
        sync();
    }
    // Presses or lets go of a mouse button where the pointer is; a notch of the wheel is
    // its button pressed and let go at once.
    void button(std::uint8_t which, bool down)
    {
        fake(down ? kButtonPress : kButtonRelease, which);
        sync();
    }

    // The key of `keysym` with Alt held down around it.
    bool pressWithAlt(std::uint32_t keysym)
    {
        const std::optional<Key> alt = keyFor(kAltL);
        if (!alt)
            return false;
        fake(kKeyPress, alt->code);
        const bool pressed = press(keysym);
        fake(kKeyRelease, alt->code);
        sync();
        return pressed;
    }

    // Types printable ASCII text key by key; false at the first character it cannot type.
    bool type(const QString& text)
    {
        for (const QChar c : text) {
            if (c.unicode() < 0x20 || c.unicode() > 0x7e || !press(c.unicode()))
                return false;
        }
        return true;
    }

private:
    static constexpr std::uint8_t kKeyPress = 2;
    static constexpr std::uint8_t kKeyRelease = 3;
    static constexpr std::uint8_t kButtonPress = 4;
    static constexpr std::uint8_t kButtonRelease = 5;
    static constexpr std::uint8_t kMotionNotify = 6;
    static constexpr std::uint8_t kFakeInput = 2;
    static constexpr std::uint32_t kShiftL = 0xffe1;
    static constexpr std::uint32_t kAltL = 0xffe9;

    struct Key {
        xcb_keycode_t code = 0;
        bool shifted = false;
    };

    // The XTEST FakeInput request as the protocol lays it out (36 bytes).
    struct FakeInputRequest {
        std::uint8_t majorOpcode;
        std::uint8_t minorOpcode;
        std::uint16_t length;
        std::uint8_t type;
        std::uint8_t detail;
        std::uint8_t pad0[2];
        std::uint32_t time;
        xcb_window_t root;
        std::uint8_t pad1[8];
        std::int16_t rootX;
        std::int16_t rootY;
        std::uint8_t pad2[7];
        std::uint8_t deviceId;
    };
    static_assert(sizeof(FakeInputRequest) == 36);

    inline static xcb_extension_t s_xtest {"XTEST", 0};

    // A key or button (`detail`) going down or up, or the pointer moving to (`x`, `y`) on
    // `root` (detail 0: an absolute move).
    void fake(std::uint8_t type, std::uint8_t detail, xcb_window_t root = XCB_NONE, std::int16_t x = 0, std::int16_t y = 0)
    {
        static const xcb_protocol_request_t request {2, &s_xtest, kFakeInput, 1};
        FakeInputRequest out {};
        out.type = type;
        out.detail = detail;
        out.time = XCB_CURRENT_TIME;
        out.root = root;
        out.rootX = x;
        out.rootY = y;
        iovec parts[4] {};
        parts[2].iov_base = &out;
        parts[2].iov_len = sizeof(out);
        parts[3].iov_base = nullptr;
        parts[3].iov_len = -parts[2].iov_len & 3;
        xcb_send_request(m_connection, 0, parts + 2, &request);
    }

    xcb_window_t rootWindow() const
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        return screen ? screen->root : XCB_NONE;
    }

    bool holdOrLetGo(std::uint32_t keysym, std::uint8_t type)
    {
        const std::optional<Key> key = keyFor(keysym);
        if (!key || key->shifted)
            return false;
        fake(type, key->code);
        sync();
        return true;
    }

    // Waits until the server has handled what was sent, so the keys are on their way.
    void sync()
    {
        std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> reply(
            xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr), &std::free);
    }

    void readKeyboardMapping()
    {
        const xcb_setup_t* setup = xcb_get_setup(m_connection);
        m_firstKeycode = setup->min_keycode;
        const int count = setup->max_keycode - setup->min_keycode + 1;
        std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> mapping(
            xcb_get_keyboard_mapping_reply(
                m_connection, xcb_get_keyboard_mapping(m_connection, setup->min_keycode, count), nullptr),
            &std::free);
        if (!mapping)
            return;
        m_perKeycode = mapping->keysyms_per_keycode;
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
        m_symbols.assign(symbols, symbols + xcb_get_keyboard_mapping_keysyms_length(mapping.get()));
        if (const std::optional<Key> shift = keyFor(kShiftL))
            m_shift = shift->code;
    }

    std::optional<Key> keyFor(std::uint32_t keysym) const
    {
        if (m_perKeycode == 0)
            return std::nullopt;
        const std::size_t keys = m_symbols.size() / m_perKeycode;
        // An unshifted key first: on many keys the shifted column repeats the symbol.
        for (int column = 0; column < 2 && column < m_perKeycode; ++column) {
            for (std::size_t key = 0; key < keys; ++key) {
                if (m_symbols[key * m_perKeycode + column] == keysym)
                    return Key {static_cast<xcb_keycode_t>(m_firstKeycode + key), column == 1};
            }
        }
        return std::nullopt;
    }

    xcb_connection_t* m_connection;
    bool m_hasXTest = false;
    xcb_keycode_t m_firstKeycode = 0;
    int m_perKeycode = 0;
    std::vector<xcb_keysym_t> m_symbols;
    xcb_keycode_t m_shift = 0;
};
