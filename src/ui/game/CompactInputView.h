#pragma once

#include "core/Observable.h"
#include "ui/kit/TighteningRow.h"

#include <QWidget>

#include <functional>

class QLineEdit;
class QToolButton;
class WorldState;

// The one-line command field with its send button. It only hands each submitted line
// (line breaks turned into spaces, trimmed) to its host through commandSubmitted(); the
// host decides where the line goes (the game screen sends it as the player's command).
// While the host says lines cannot leave (the connection is down), submitting keeps the
// line in the field. While the game asks for a password the field masks what is typed.
class CompactInputView final : public QWidget, public TighteningRow {
    Q_OBJECT
public:
    static constexpr int kRowSpacingPx = 8;
    static constexpr int kRowHorizontalInsetPx = 8;
    static constexpr int kRowVerticalInsetPx = 6;
    // Around the text inside the field's plate; the row's own inset keeps room for the
    // focus ring around the plate, tight or not.
    static constexpr int kFieldTextVerticalInsetPx = 6;
    static constexpr int kTightFieldTextVerticalInsetPx = 3;
    static constexpr int kFieldCornerRadiusPx = 6;
    static constexpr int kSendIconPx = 20;

    explicit CompactInputView(QWidget* parent = nullptr);

    QString commandText() const;
    void setCommandText(const QString& textIn);

    // The host sets it true to move the keyboard focus into the field; the view takes
    // the focus and sets it back to false at once.
    bool focusSignal() const { return m_focusSignal; }
    void setFocusSignal(bool requested);
    // Binds the request to the host's flag: each time the host stores true the field
    // takes the focus and the flag is stored false again. The value the flag holds when
    // bound does not count as a request.
    void followFocusSignal(Published<bool>& signal);

    bool isInputFocused() const { return m_inputFocused; }

    // Masks the field while the server asks for a password.
    bool passwordMode() const { return m_passwordMode; }
    void setPasswordMode(bool on);
    // Keeps the mask in step with the world model's password mode from now on.
    void followPasswordMode(WorldState* world);

    // Return in the field and the send button both run this.
    void submit();
    // Whether a line may leave now; none: always. A line that may not stays in the field.
    void setCanSubmit(std::function<bool()> canSubmit);

    int tighteningPx() const override { return 2 * (kFieldTextVerticalInsetPx - kTightFieldTextVerticalInsetPx); }
    int givenPx() const override { return m_givenPx; }
    void setGivenPx(int px) override;

    // The text field itself (the place the keyboard comes back to).
    QLineEdit* field() const { return m_field; }
    // Brings the keyboard back by a key (the field shows its ring): the draft stays whole
    // and unselected, the caret after it, so the next key goes on with it.
    void returnFocus();
    // Takes the focus and types the characters at the caret, as if typed there.
    void typeIn(const QString& text);

Q_SIGNALS:
    void commandSubmitted(const QString& command);
    // The field gained or lost the keyboard focus (changes only).
    void focusChanged(bool focused);
    void focusSignalChanged(bool requested);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void noteFocus(bool focused);

    QWidget* m_plate = nullptr;
    QLineEdit* m_field = nullptr;
    QToolButton* m_send = nullptr;
    bool m_focusSignal = false;
    bool m_inputFocused = false;
    bool m_passwordMode = false;
    std::function<bool()> m_canSubmit;
    int m_givenPx = 0;
};
