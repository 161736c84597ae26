#pragma once

#include <QPointer>
#include <QWidget>

class ConnectionState;
class QLabel;
class QLineEdit;
class Sheet;
class SheetHost;
class ThemedButton;

// Points the client at another game server before signing in. It edits the shared
// connection state in place, which saves each edit (unless a launch option fixed the
// endpoint): the host on every keystroke, the port when the field commits a number a
// port can have. It neither disconnects nor reconnects; the next connection uses what
// it holds then.
class ServerSettingsSheet final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeightPx = 44;
    static constexpr int kLabelWidthPx = 64;
    static constexpr int kSheetWidthPx = 460;

    explicit ServerSettingsSheet(ConnectionState& connectionState, QWidget* parent = nullptr);

    // Shows the sheet as a card of `host`; a port still being typed is committed however
    // the card closes.
    static Sheet* present(SheetHost& host, ConnectionState& connectionState);

    QLineEdit* hostField() const { return m_host; }
    QLineEdit* portField() const { return m_port; }
    QLabel* portError() const { return m_portError; }
    ThemedButton* doneButton() const { return m_done; }

    // Reads the port field: a port is written, other text shows the port kept, a number
    // out of range is refused with a line under the field.
    void commitPort();

private:
    QWidget* buildFields(ConnectionState& connectionState);
    void showPortError(bool shown);

    QPointer<ConnectionState> m_state;
    QLineEdit* m_host = nullptr;
    QLineEdit* m_port = nullptr;
    QLabel* m_portError = nullptr;
    ThemedButton* m_done = nullptr;
};
