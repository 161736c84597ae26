/*
 * Table-driven tests of arrowkeys::decide, the rule that turns one key press plus the focus state
 * around it into a single action (Move, Beep, Swallow, PassThrough, ReleaseFocus,
 * FocusCommandField or Type), and of arrowkeys::directionFor. Each _data slot fills a table whose
 * rows vary only the press fields that matter to it. The matching test slot fetches one row,
 * builds an ArrowKeyPress from it and compares the decided action as an int. The walk predicate
 * passed to decide is a lambda that allows or refuses the walk, sometimes counting its calls. It
 * is left empty where the key is never expected to ask about a walk.
 */
#include "ui/kit/ArrowKeyRules.h"

#include <QTest>

namespace {

using Action = ArrowKeyAction;

struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    std::optional<QString> focusedText;
    bool commandField;
    bool repeat;
    bool sheetOpen;
};

} // namespace

// Lets std::optional<QString> be stored in a QTest data column and read back by QFETCH, so a row
// can tell no focused text field (nullopt) from a focused one that is empty (an empty QString).
Q_DECLARE_METATYPE(std::optional<QString>)

class TestArrowKeyRules final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Only Up and Down change meaning under Alt, becoming up and down. Left and Right stay west
    // and east with or without it. Directions go into the table as ints through rawValue, so this
    // column needs no metatype of its own.
    void directions_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("alt");
        QTest::addColumn<int>("direction");
        QTest::addRow("left") << int(Qt::Key_Left) << false << int(Direction::west);
        QTest::addRow("right") << int(Qt::Key_Right) << false << int(Direction::east);
        QTest::addRow("down") << int(Qt::Key_Down) << false << int(Direction::south);
        QTest::addRow("up") << int(Qt::Key_Up) << false << int(Direction::north);
        QTest::addRow("alt left") << int(Qt::Key_Left) << true << int(Direction::west);
        QTest::addRow("alt right") << int(Qt::Key_Right) << true << int(Direction::east);
        QTest::addRow("alt down") << int(Qt::Key_Down) << true << int(Direction::down);
        QTest::addRow("alt up") << int(Qt::Key_Up) << true << int(Direction::up);
    }

    // Checks both routes to a direction: directionFor alone, and decide on a press built from key
    // and modifiers only, with a predicate that allows the walk. Both must agree, so Alt+Up must
    // give Direction::up's raw value from each.
    void directions()
    {
        QFETCH(int, key);
        QFETCH(bool, alt);
        QFETCH(int, direction);
        const Qt::KeyboardModifiers modifiers = alt ? Qt::AltModifier : Qt::NoModifier;
        QCOMPARE(arrowkeys::directionFor(key, modifiers)->rawValue(), direction);
        const ArrowKeyDecision decision = arrowkeys::decide({key, modifiers}, [](Direction) { return true; });
        QCOMPARE(decision.action, Action::Move);
        QCOMPARE(decision.direction->rawValue(), direction);
    }

    // In these rows, none means no text field has the focus and empty means a focused text field
    // holding no text. The rules tell the two apart: an empty command field walks, but an empty
    // chat field passes the arrow through.
    void decisions_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<std::optional<QString>>("focusedText");
        QTest::addColumn<bool>("commandField");
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<bool>("sheetOpen");
        QTest::addColumn<int>("action");
        const std::optional<QString> none;
        const std::optional<QString> empty = QString();
        const std::optional<QString> text = QStringLiteral("say hi");
        const int up = Qt::Key_Up;
        const int esc = Qt::Key_Escape;
        // Modifiers and action go into the table as ints, so decisions casts them back before
        // comparing.
        const auto row = [](const char* name, int key, Qt::KeyboardModifiers mods, std::optional<QString> focus,
                            bool command, bool repeat, bool sheet, Action action) {
            QTest::addRow("%s", name) << key << int(mods) << focus << command << repeat << sheet << int(action);
        };
        row("no field focused", up, {}, none, false, false, false, Action::Move);
        // The keypad flag does not count as a modifier, so a keypad arrow walks like a main arrow.
        row("keypad flag ignored", up, Qt::KeypadModifier, none, false, false, false, Action::Move);
        row("shift", up, Qt::ShiftModifier, none, false, false, false, Action::PassThrough);
        row("control", up, Qt::ControlModifier, none, false, false, false, Action::PassThrough);
        row("meta", up, Qt::MetaModifier, none, false, false, false, Action::PassThrough);
        // Alt alone picks up or down, but Shift added to Alt still passes through: any of Shift,
        // Control or Meta leaves the arrow to the focused control.
        row("shift alt", up, Qt::ShiftModifier | Qt::AltModifier, none, false, false, false, Action::PassThrough);
        row("empty command field", up, {}, empty, true, false, false, Action::Move);
        row("command field with text", up, {}, text, true, false, false, Action::PassThrough);
        row("empty chat field", up, {}, empty, false, false, false, Action::PassThrough);
        row("chat field with text", up, {}, text, false, false, false, Action::PassThrough);
        // An auto-repeated arrow is swallowed rather than passed on, so holding a key walks once.
        // The one exception is a text field holding text, which gets the repeats for its cursor.
        row("held key", up, {}, none, false, true, false, Action::Swallow);
        row("held key in empty command field", up, {}, empty, true, true, false, Action::Swallow);
        row("held key in text", up, {}, text, false, true, false, Action::PassThrough);
        row("sheet open", up, {}, none, false, false, true, Action::PassThrough);
        // Escape frees any focused text field, with Alt too. Shift+Escape and Escape inside an
        // open sheet are left alone.
        row("escape in a field", esc, {}, text, false, false, false, Action::ReleaseFocus);
        row("escape in the empty command field", esc, {}, empty, true, false, false, Action::ReleaseFocus);
        row("escape alt in a field", esc, Qt::AltModifier, text, false, false, false, Action::ReleaseFocus);
        row("escape without a field", esc, {}, none, false, false, false, Action::PassThrough);
        row("shift escape in a field", esc, Qt::ShiftModifier, text, false, false, false, Action::PassThrough);
        row("escape in a sheet", esc, {}, text, false, false, true, Action::PassThrough);
        // Keys that neither walk nor lead focus anywhere pass through untouched.
        row("other key", Qt::Key_A, {}, none, false, false, false, Action::PassThrough);
        row("page down", Qt::Key_PageDown, {}, none, false, false, false, Action::PassThrough);
    }

    // With every sheet open on its way out, the keys handed back below it, the arrows do
    // what they do with no sheet; every other key is still left to the sheets.
    void aGoingSheetLeavesOnlyTheArrows_data()
    {
        // Compare the last three rows with escapeLeadsHome, typing and
        // tabFromNowhereStartsAtTheCommandField. There, without a sheet, Escape in the empty
        // command field releases it, a letter from nowhere types and Tab from nowhere goes to the
        // command field. Here all three pass through to the going sheet.
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QString>>("focusedText");
        QTest::addColumn<bool>("commandField");
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<int>("action");
        const std::optional<QString> none;
        const std::optional<QString> empty = QString();
        const std::optional<QString> text = QStringLiteral("say hi");
        QTest::addRow("up in the empty command field") << int(Qt::Key_Up) << QString() << empty << true << false
                                                       << int(Action::Move);
        QTest::addRow("left with nothing focused") << int(Qt::Key_Left) << QString() << none << false << false
                                                   << int(Action::Move);
        QTest::addRow("held down in the empty command field") << int(Qt::Key_Down) << QString() << empty << true
                                                              << true << int(Action::Swallow);
        QTest::addRow("up in the command field with text") << int(Qt::Key_Up) << QString() << text << true << false
                                                           << int(Action::PassThrough);
        QTest::addRow("escape in the empty command field") << int(Qt::Key_Escape) << QString() << empty << true
                                                           << false << int(Action::PassThrough);
        QTest::addRow("a letter with nothing focused") << int(Qt::Key_K) << QStringLiteral("k") << none << false
                                                       << false << int(Action::PassThrough);
        QTest::addRow("tab with nothing focused") << int(Qt::Key_Tab) << QString() << none << false << false
                                                  << int(Action::PassThrough);
    }
    // hasCommandField is set for every row, as it is in escapeLeadsHome and
    // tabFromNowhereStartsAtTheCommandField. The Escape and Tab rows therefore match cases that
    // lead home there, and differ here only by sheetGoing. modifiers is not set.
    void aGoingSheetLeavesOnlyTheArrows()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(std::optional<QString>, focusedText);
        QFETCH(bool, commandField);
        QFETCH(bool, repeat);
        QFETCH(int, action);
        ArrowKeyPress press;
        press.key = key;
        // text is filled so the letter row carries typed text, as it would in the typing rows.
        press.text = text;
        press.focusedText = focusedText;
        press.commandFieldFocused = commandField;
        press.hasCommandField = true;
        press.autoRepeat = repeat;
        press.sheetGoing = true;
        QCOMPARE(int(arrowkeys::decide(press, [](Direction) { return true; }).action), action);
    }

    // Builds the press from the row's six inputs. text, controlFocused, hasCommandField and
    // sheetGoing are not set here.
    void decisions()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(std::optional<QString>, focusedText);
        QFETCH(bool, commandField);
        QFETCH(bool, repeat);
        QFETCH(bool, sheetOpen);
        QFETCH(int, action);
        ArrowKeyPress press;
        press.key = key;
        press.modifiers = Qt::KeyboardModifiers(modifiers);
        press.focusedText = focusedText;
        press.commandFieldFocused = commandField;
        press.autoRepeat = repeat;
        press.sheetOpen = sheetOpen;
        // Counting calls shows a held arrow is decided as Swallow without consulting the
        // predicate. The predicate's answer can therefore never turn a repeat into a Beep.
        int asked = 0;
        const ArrowKeyDecision decision = arrowkeys::decide(press, [&asked](Direction) {
            ++asked;
            return true;
        });
        QCOMPARE(int(decision.action), action);
        // Only a walk asks whether the walk is possible.
        QCOMPARE(asked, Action(action) == Action::Move ? 1 : 0);
    }

    // Characters typed while no text field has the focus go to the command field; keys
    // that make shortcuts, type nothing, or press the focused control stay where they are.
    void typing_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<std::optional<QString>>("focusedText");
        QTest::addColumn<bool>("controlFocused");
        QTest::addColumn<bool>("sheetOpen");
        QTest::addColumn<int>("action");
        const std::optional<QString> none;
        const auto row = [](const char* name, int key, const QString& text, Qt::KeyboardModifiers mods,
                            std::optional<QString> focus, bool control, bool sheet, Action action) {
            QTest::addRow("%s", name) << key << text << int(mods) << focus << control << sheet << int(action);
        };
        row("letter on a button", Qt::Key_L, "l", {}, none, true, false, Action::Type);
        row("letter with nothing focused", Qt::Key_L, "l", {}, none, false, false, Action::Type);
        row("capital", Qt::Key_L, "L", Qt::ShiftModifier, none, true, false, Action::Type);
        row("digit on the keypad", Qt::Key_5, "5", Qt::KeypadModifier, none, true, false, Action::Type);
        row("punctuation", Qt::Key_Apostrophe, "'", {}, none, true, false, Action::Type);
        // A key whose text is a single accented character is typed like a plain letter.
        row("accented letter", Qt::Key_Eacute, QString(QChar(0xe9)), {}, none, true, false, Action::Type);
        row("space with nothing focused", Qt::Key_Space, " ", {}, none, false, false, Action::Type);
        // Space depends on focus: on a focused control it is left to press that control, and with
        // nothing focused it types into the command field.
        row("space presses a button", Qt::Key_Space, " ", {}, none, true, false, Action::PassThrough);
        row("letter in a chat field", Qt::Key_L, "l", {}, QString(), false, false, Action::PassThrough);
        row("letter in the sheet", Qt::Key_L, "l", {}, none, true, true, Action::PassThrough);
        // Control and Alt pass through even when the key produces text, so shortcuts and mnemonics
        // still fire. Shift and the keypad flag do not stop typing.
        row("control shortcut", Qt::Key_L, "\x0c", Qt::ControlModifier, none, true, false, Action::PassThrough);
        row("alt mnemonic", Qt::Key_L, "l", Qt::AltModifier, none, true, false, Action::PassThrough);
        // Return and Tab carry control-character text and F5 carries none; all three pass through.
        row("return", Qt::Key_Return, "\r", {}, none, true, false, Action::PassThrough);
        row("tab", Qt::Key_Tab, "\t", {}, none, true, false, Action::PassThrough);
        row("function key", Qt::Key_F5, "", {}, none, true, false, Action::PassThrough);
        // Arrows win over typing: with a button focused and no text, Up still walks.
        row("arrow still walks", Qt::Key_Up, "", {}, none, true, false, Action::Move);
    }

    void typing()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(int, modifiers);
        QFETCH(std::optional<QString>, focusedText);
        QFETCH(bool, controlFocused);
        QFETCH(bool, sheetOpen);
        QFETCH(int, action);
        ArrowKeyPress press;
        press.key = key;
        press.text = text;
        press.modifiers = Qt::KeyboardModifiers(modifiers);
        press.focusedText = focusedText;
        press.controlFocused = controlFocused;
        press.sheetOpen = sheetOpen;
        QCOMPARE(int(arrowkeys::decide(press, [](Direction) { return true; }).action), action);
    }

    // On a screen with a command field, Escape leads the keyboard there from anywhere,
    // and out of it from there (so the arrows walk).
    void escapeLeadsHome_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<std::optional<QString>>("focusedText");
        QTest::addColumn<bool>("commandField");
        QTest::addColumn<bool>("controlFocused");
        QTest::addColumn<bool>("sheetOpen");
        QTest::addColumn<int>("action");
        const std::optional<QString> none;
        const std::optional<QString> text = QStringLiteral("to Mara");
        const auto row = [](const char* name, Qt::KeyboardModifiers mods, std::optional<QString> focus, bool command,
                            bool control, bool sheet, Action action) {
            QTest::addRow("%s", name) << int(mods) << focus << command << control << sheet << int(action);
        };
        row("from a rail field with text", {}, text, false, true, false, Action::FocusCommandField);
        row("from an empty rail field", {}, QString(), false, true, false, Action::FocusCommandField);
        row("from a button", {}, none, false, true, false, Action::FocusCommandField);
        row("from nowhere", {}, none, false, false, false, Action::FocusCommandField);
        row("alt from a rail field", Qt::AltModifier, text, false, true, false, Action::FocusCommandField);
        row("in the command field", {}, text, true, true, false, Action::ReleaseFocus);
        row("in the empty command field", {}, QString(), true, true, false, Action::ReleaseFocus);
        // An open sheet outranks leading home: the sheet gets Escape.
        row("a sheet's own", {}, text, false, true, true, Action::PassThrough);
        row("shift escape", Qt::ShiftModifier, text, false, true, false, Action::PassThrough);
        row("control escape", Qt::ControlModifier, none, false, true, false, Action::PassThrough);
    }

    void escapeLeadsHome()
    {
        QFETCH(int, modifiers);
        QFETCH(std::optional<QString>, focusedText);
        QFETCH(bool, commandField);
        QFETCH(bool, controlFocused);
        QFETCH(bool, sheetOpen);
        QFETCH(int, action);
        ArrowKeyPress press;
        press.key = Qt::Key_Escape;
        press.modifiers = Qt::KeyboardModifiers(modifiers);
        press.focusedText = focusedText;
        press.commandFieldFocused = commandField;
        press.controlFocused = controlFocused;
        press.sheetOpen = sheetOpen;
        press.hasCommandField = true;
        // No predicate is passed, because Escape is never expected to ask about a walk.
        QCOMPARE(int(arrowkeys::decide(press, {}).action), action);
        // Without a command field to come back to, Escape only frees a text field.
        press.hasCommandField = false;
        // Worked through: from a rail field with text, focusedText is set and the action is not
        // PassThrough, so without a command field the result is ReleaseFocus. From a button or
        // from nowhere, focusedText is nullopt, so the result is PassThrough. Any PassThrough row
        // stays PassThrough.
        const Action without = focusedText && Action(action) != Action::PassThrough ? Action::ReleaseFocus
                                                                                      : Action::PassThrough;
        QCOMPARE(int(arrowkeys::decide(press, {}).action), int(without));
    }

    // A card open around the focused control closes on Escape before the keys go home;
    // the arrows still walk.
    void escapeGoesFirstToWhatItCloses()
    {
        // Everything else here favours going home (a control focused, a command field present), so
        // the PassThrough comes from escapeAnsweredInside alone.
        ArrowKeyPress press;
        press.key = Qt::Key_Escape;
        press.controlFocused = true;
        press.hasCommandField = true;
        press.escapeAnsweredInside = true;
        QCOMPARE(int(arrowkeys::decide(press, {}).action), int(Action::PassThrough));
        // The same press is reused with only the key changed, which shows escapeAnsweredInside
        // does not stop the arrows.
        press.key = Qt::Key_Up;
        QCOMPARE(int(arrowkeys::decide(press, [](Direction) { return true; }).action), int(Action::Move));
    }

    // Tab goes to the command field only when nothing has the focus, a command field exists and
    // Control is not held. Every other row leaves Tab to the normal focus chain.
    void tabFromNowhereStartsAtTheCommandField_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("controlFocused");
        QTest::addColumn<bool>("hasCommandField");
        QTest::addColumn<int>("action");
        QTest::addRow("nothing focused") << 0 << false << true << int(Action::FocusCommandField);
        QTest::addRow("a control focused") << 0 << true << true << int(Action::PassThrough);
        QTest::addRow("no command field") << 0 << false << false << int(Action::PassThrough);
        QTest::addRow("control tab") << int(Qt::ControlModifier) << false << true << int(Action::PassThrough);
    }

    void tabFromNowhereStartsAtTheCommandField()
    {
        QFETCH(int, modifiers);
        QFETCH(bool, controlFocused);
        QFETCH(bool, hasCommandField);
        QFETCH(int, action);
        ArrowKeyPress press;
        press.key = Qt::Key_Tab;
        press.text = QStringLiteral("\t");
        press.modifiers = Qt::KeyboardModifiers(modifiers);
        press.controlFocused = controlFocused;
        press.hasCommandField = hasCommandField;
        // An empty predicate suffices, since Tab is not expected to ask about a walk.
        QCOMPARE(int(arrowkeys::decide(press, {}).action), action);
    }

    // Left with no modifiers asks the predicate exactly once, for west, and a refusal gives Beep.
    void blockedWalkBeeps()
    {
        QList<Direction> asked;
        const ArrowKeyDecision decision = arrowkeys::decide({Qt::Key_Left, {}}, [&asked](Direction d) {
            asked << d;
            return false;
        });
        QCOMPARE(decision.action, Action::Beep);
        QCOMPARE(asked, QList<Direction>{Direction::west});
        // An empty predicate is also expected to give Beep, the same result as a refused walk.
        QCOMPARE(arrowkeys::decide({Qt::Key_Left, {}}, {}).action, Action::Beep);
    }
};

// Runs with a GUI-less application object: decide works on plain press data and needs no widgets
// or windows.
QTEST_GUILESS_MAIN(TestArrowKeyRules)
#include "TestArrowKeyRules.moc"
