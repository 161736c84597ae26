#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;
class RoundIconButton;

// The heights a sheet may take. Fitted follows its content (up to the large height);
// MediumAndLarge offers both detents with a toggle.
enum class SheetHeights { Fitted, Medium, Large, MediumAndLarge };
enum class SheetDetent { Medium, Large };
// Bottom cards rise from the bottom edge and carry a grabber; centred cards are alerts.
enum class SheetPlacement { Bottom, Centre };
// How a sheet came to close; every sheet reports exactly one.
enum class SheetCloseReason { Dismissed, CloseButton, Escape, Backdrop, HostDestroyed };

struct SheetOptions {
    // The card's objectName; its controls are "<identifier>_close" and "<identifier>_detent".
    QString identifier = QStringLiteral("sheet");
    // Shown plain in the title row; empty leaves the row to the close button alone.
    QString title;
    // What a screen reader hears as the sheet opens: its title (naming the card when
    // `title` is empty, as for a content that draws its own) and, for a sheet of words
    // to read (an examine, a reading, a container), those words.
    QString spokenTitle;
    QString spokenText;
    SheetHeights heights = SheetHeights::Fitted;
    SheetDetent initialDetent = SheetDetent::Medium;
    SheetPlacement placement = SheetPlacement::Bottom;
    bool showsCloseButton = true;
    // False when the content draws its own height toggle (calling Sheet::toggleDetent),
    // so that its header can hold it.
    bool showsDetentButton = true;
    bool dismissOnEscape = true;
    bool dismissOnBackdrop = true;
    int preferredWidthPx = 560;
};

// One in-window card presented by a SheetHost: grabber, title row, close button, the
// content below. It owns its content; closing a sheet destroys both, so every task or
// reply bound to the content dies with it. Content closes its own sheet with
// Sheet::containing(this)->dismiss().
class Sheet final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCornerRadiusPx = 16;
    static constexpr int kGrabberWidthPx = 36;
    static constexpr int kGrabberHeightPx = 5;

    Sheet(QWidget* content, const SheetOptions& options, QWidget* parent = nullptr);
    ~Sheet() override;

    // The sheet holding `widget` (the widget itself or an ancestor), or none.
    static Sheet* containing(const QWidget* widget);

    QWidget* content() const { return m_content; }
    const SheetOptions& options() const { return m_options; }

    QString title() const { return m_options.title; }
    void setTitle(const QString& title);

    // Whether new spoken words are said at once or only kept for whoever reads the card.
    enum class Telling : quint8 { now, later };
    // The card's spoken title and text (SheetOptions) change. Told now, a screen reader
    // hears the new ones (toBeSaid) as it would on opening: for news the player waits
    // for (a description that arrived). Told later, they are what the card says next
    // (the player typing on, a look answered): for every other redraw.
    void setSpoken(const QString& title, const QString& text, Telling telling = Telling::now);
    // Says the current words again, changed or not (the player asked for them).
    void saySpoken();
    // The dialog's name, then the spoken text, as one utterance.
    QString spokenTitleAndText() const;
    QString spokenText() const { return m_options.spokenText; }

    bool hasTwoDetents() const { return m_options.heights == SheetHeights::MediumAndLarge; }
    SheetDetent detent() const { return m_detent; }
    // Ignored unless the sheet offers both heights.
    void setDetent(SheetDetent detent);
    void toggleDetent();

    // Only the top sheet of a host answers Escape; the host keeps this current.
    bool isOnTop() const { return m_onTop; }
    void setOnTop(bool onTop) { m_onTop = onTop; }

    bool isClosed() const { return m_closed; }
    // Closes the sheet (reason Dismissed); does nothing once closed.
    void dismiss() { close(SheetCloseReason::Dismissed); }
    void close(SheetCloseReason reason);
    // The sheet closes by itself in a moment (its content knows it will): the keys in it
    // leave now for where its closing would take them, and no key reaches its controls
    // again while it goes. A control given the keys on the card's way out would be gone
    // before a screen reader had read its name.
    void handKeysBack();
    // Handed its keys back and not closed yet.
    bool isGoing() const { return m_going && !m_closed; }
    // The content changed its mind (a container filled again before the close): the
    // sheet stays, and Tab goes into it again.
    void staysAfterAll() { m_going = false; }

    // The widget that gets the focus when the sheet comes on top: the one focused last
    // inside it, else the content's first tab stop, else the card itself.
    QWidget* focusTarget() const;
    // Tab (or Shift+Tab) from outside the card brings the focus in: to the focus target,
    // or going backwards to its last stop.
    void enterByTab(bool next);
    void rememberFocus(QWidget* widget);
    // The card's own text field that takes what is typed on its other controls: the one
    // focused last, else its first; none when the card has no enabled field in view.
    QWidget* typingField() const;
    // Content whose field sits on a page it keeps out of view (help's search under its
    // articles) gives the way back to it: the source shows the page and names the field.
    void setTypingFieldSource(std::function<QWidget*()> source) { m_typingFieldSource = std::move(source); }
    // typingField(), else the field the content's source brings back into view.
    QWidget* bringTypingField();

    // The area of the grabber, in the card's coordinates (empty for centred cards).
    QRect grabberRect() const;

Q_SIGNALS:
    // Emitted once, before the sheet leaves the stack and is deleted later.
    void closed(SheetCloseReason reason);
    void detentChanged(SheetDetent detent);
    // The spoken words are to be said now.
    void toBeSaid();
    // The spoken words changed without being said now.
    void spokenUpdated();
    // handKeysBack() was called.
    void keysHandedBack();
    // The card wants another height (its detent or its content's size changed).
    void geometryWanted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool event(QEvent* event) override;

private:
    void buildHeader(QVBoxLayout* column);
    QList<QWidget*> tabStops() const;
    void updateDetentButton();
    void updateAccessibleName();

    SheetOptions m_options;
    QPointer<QWidget> m_content;
    QLabel* m_title = nullptr;
    RoundIconButton* m_close = nullptr;
    RoundIconButton* m_detentButton = nullptr;
    QPointer<QWidget> m_lastFocus;
    QPointer<QWidget> m_lastField;
    std::function<QWidget*()> m_typingFieldSource;
    SheetDetent m_detent = SheetDetent::Medium;
    bool m_onTop = true;
    bool m_closed = false;
    bool m_going = false;
};
