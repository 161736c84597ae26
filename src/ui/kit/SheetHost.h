#pragma once

#include "core/Clock.h"
#include "ui/kit/Sheet.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class SheetLayer;

// Presents sheets as in-window cards over a dimmed backdrop. One host covers the widget
// it is given (the game layout or any screen) and stays hidden, letting every click
// through, until a sheet is open.
//
// Usage:
//     auto* host = new SheetHost(screen);                  // once per screen or layout
//     SheetOptions options;
//     options.identifier = QStringLiteral("examine");      // card, examine_close, examine_detent
//     options.title = tr("Examine");
//     options.heights = SheetHeights::MediumAndLarge;      // or Fitted, Medium, Large
//     Sheet* sheet = host->present(new ExamineView(model), options);
//     connect(sheet, &Sheet::closed, this, [](SheetCloseReason reason) { … });
//
// - The host owns the content from then on. Closing a sheet (close button, Escape,
//   backdrop click, dismiss()) destroys card and content, so timers, tasks and replies
//   bound to the content (S9) die with it: bind them to the content, not the caller.
// - Content closes its own sheet with Sheet::containing(this)->dismiss().
// - A second present() stacks a sheet over the first; Escape and the backdrop close
//   only the top one, wherever the keyboard focus is (even nowhere, after the focused
//   control was removed). Focus stays inside the top card (Tab cycles within it) and goes
//   back to where it was when the last sheet closes, or to the fallback focus (the
//   command field) when it was nowhere.
// - A sheet that opens while the player is typing into a field outside the sheets (the
//   command field; the last key went there) leaves the keys there: what is typed goes on
//   into the field and Return sends it, never pressing a control of the card. Escape in
//   the field closes the top sheet, and Tab (or Shift+Tab) moves into the card; no
//   control behind the card ever takes the focus by Tab. Anything else (the
//   player's click, Enter or Space on a control, or no typing) gives the card the focus.
//   sheetAnnounced() then tells what a screen reader should say, as no focus moves.
// - A character the focused control of the top card has no use for (a letter on its
//   Done button: the player started typing before the card came up, or before a screen
//   reader handed the keys on) goes into the card's own text field when it has one (the
//   one used last, else its first, else the one its content brings back into view:
//   Sheet::setTypingFieldSource), and otherwise into the fallback field, where the
//   keys then stay as above. The focus leaving the card cuts a screen reader short, so
//   sheetAnnounced() tells the card again once the keys rest (kRetellAfterRest without a
//   key, Return too), not while the player types on, and not when the card was told
//   meanwhile (a look the player sent, answered on the card). Space, Return and Escape
//   still act on the card.
// - A sheet about to close by itself (Sheet::handKeysBack) gives the keys up at once to
//   where its closing would take them (the card below it, or where they were before the
//   sheets opened): the closing itself then moves them no more. Until it closes, no key
//   reaches a control of it: what is typed, Space and Return go where the keys are, as
//   with the card gone; Tab or Shift+Tab closes it at once and moves on from there as
//   with no card; Escape closes it. The keys pass it by when the card over it closes
//   first, and a click on it leaves them where they are. Sheet::staysAfterAll (its
//   content changed its mind) makes it an open sheet with the keys below again.
// - Every sheet reports closed() exactly once, with its reason; a host destroyed with
//   sheets open reports HostDestroyed.
// - isSheetOpenIn(window) tells window-level key handlers (arrow keys) to stand back;
//   isStayingSheetIn(window) whether the arrows may walk while every sheet open is going.
class SheetHost final : public QWidget {
    Q_OBJECT
public:
    // How long the keys rest after leaving a card by typing before the card is told again.
    static constexpr std::chrono::milliseconds kRetellAfterRest {1500};

    explicit SheetHost(QWidget* covered, Scheduler& scheduler = TimerScheduler::instance());
    ~SheetHost() override;

    // Takes ownership of `content` and shows it in a new card on top; none for no content.
    Sheet* present(QWidget* content, const SheetOptions& options = {});

    int count() const { return static_cast<int>(m_layers.size()); }
    bool hasSheets() const { return !m_layers.isEmpty(); }
    Sheet* topSheet() const;
    // Bottom first.
    QList<Sheet*> sheets() const;

    void dismissTop();
    void dismissAll();

    // Where the focus goes when the last sheet closes and the focus was nowhere before,
    // and where characters typed on the control of a card without a field go (the
    // command field).
    void setFallbackFocus(QWidget* widget) { m_fallbackFocus = widget; }

    // Where the sheet's card rests in this host, ignoring any entrance motion.
    QRect restingCardRect(const Sheet* sheet) const;

    // Whether a sheet is open in any host inside `window`, one going included.
    static bool isSheetOpenIn(const QWidget* window);
    // Whether a sheet open in any host inside `window` is not going (Sheet::handKeysBack):
    // one going has handed its keys back, and the arrows walk as with it gone.
    static bool isStayingSheetIn(const QWidget* window);

    // The field that keeps the keys while sheets are open, if any.
    QWidget* typingField() const { return m_typingField; }

    // Tab or Shift+Tab pressed outside the cards while a sheet shows: the focus goes into
    // the top card, never to a control behind it. A top card that is going closes at
    // once instead, and the card under it, if any, is the top. False with no sheet
    // showing, or when the keys are in the top card already (its own Tab walks it).
    bool tabIntoTop(bool next);

Q_SIGNALS:
    void sheetPresented(Sheet* sheet);
    // What a screen reader should say as a sheet opens or its spoken words are to be
    // said (Sheet::setSpoken, Sheet::saySpoken): its title and words while the player
    // types below it (no focus moves), its words alone when the focus went into it.
    void sheetAnnounced(const QString& text);
    // The words of a sheet changed without being said now (Sheet::Telling::later): what
    // sheetAnnounced() would tell of it now, for an announcement still waiting to go.
    void sheetRetold(const QString& text);
    // After the sheet left the stack; it is deleted on the next event-loop turn.
    void sheetClosed(Sheet* sheet, SheetCloseReason reason);
    void countChanged(int count);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Keys the top card's controls leave unused travel up to the host.
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Whether a sheet shows here that is not going.
    bool holdsStayingSheet() const;
    void onSheetClosed(SheetLayer* layer, SheetCloseReason reason);
    void onFocusChanged(QWidget* old, QWidget* now);
    void restack();
    void restoreFocus();
    // Where the keys go when the top sheet closes: the card below's, else where they
    // were before the sheets opened, else the fallback focus; none for nowhere.
    QWidget* whereKeysReturn() const;
    void handKeysBack(Sheet* sheet);
    // The keys leave the going `sheet` for where they return, unless typed on below it.
    void passKeysBy(Sheet* sheet);
    // Closes the top sheet at once while it is going, and the one then on top likewise.
    void closeGoingOnTop();
    bool playerIsTyping(const QWidget* focus) const;
    // A character typed on a control of the top card goes on into a field; whether it did.
    bool typeOn(const QKeyEvent* event);
    void keepTypingIn(QWidget* field);
    void announce(Sheet* sheet);
    void retell(Sheet* sheet);
    // Tells the card again once the keys below it rest; each key typed meanwhile waits
    // anew, and the card told meanwhile drops it.
    void retellOnceTypingRests(Sheet* sheet);
    void dropRetelling();
    // What a screen reader is told of the top sheet: empty for another sheet, or when
    // the screen it covers is hidden.
    QString announcement(Sheet* sheet) const;
    void refocusTop();
    SheetLayer* layerOf(const Sheet* sheet) const;

    QPointer<QWidget> m_covered;
    Scheduler& m_scheduler;
    QList<SheetLayer*> m_layers;
    QPointer<QWidget> m_focusBefore;
    QPointer<QWidget> m_fallbackFocus;
    QPointer<QWidget> m_window;
    // Where the player goes on typing while the sheets show (none: the card has the keys).
    QPointer<QWidget> m_typingField;
    // The card the keys left, to be told again once they rest.
    QPointer<Sheet> m_retelling;
    TaskHandle m_retellTask;
};
