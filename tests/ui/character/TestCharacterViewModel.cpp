/*
 * Tests the view model behind the character view without any widgets: the fixed section list and
 * its raw titles, how help intents routed through the router pick a section and are consumed, and
 * which request lines go out as visibility, selection and held frames change. requests runs a
 * small step language over CharacterFixture's frames and compares the recorded sends, covering
 * first show, switching, drops of shown and unshown frames, and catching up after being hidden.
 * scoreGoesOutAsABackgroundRefresh wires the model to a real CommandProcessor to check what
 * reaches the transport and that a keyword holding a newline is refused.
 */
#include "ui/character/CharacterViewModel.h"

#include "CharacterFixture.h"
#include "ItemRecords.h"
#include "ui/character/InventoryRules.h"
#include "support/RecordingTransport.h"
#include "world/AutowalkController.h"
#include "world/CommandProcessor.h"

#include <QTest>

class TestCharacterViewModel final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sections();
    void intents_data();
    void intents();
    void requests_data();
    void requests();
    void intentPostedBeforeTheViewExisted();
    void intentsWhileShown();
    void scoreGoesOutAsABackgroundRefresh();
    void sectionsSendAsThePlayer();
};

void TestCharacterViewModel::sections()
{
    const QStringList titles {"Inventory", "Equipment", "Score", "Skills", "Awards"};
    // Five sections, and their order is the order of these titles.
    QCOMPARE(qsizetype(CharacterSections::all().size()), titles.size());
    for (qsizetype i = 0; i < titles.size(); ++i) {
        const CharacterSection section = CharacterSections::all()[size_t(i)];
        QCOMPARE(CharacterSections::rawValue(section), titles[i]);
        // Each raw title parses back to its own section.
        QCOMPARE(CharacterSections::fromRawValue(titles[i]), std::optional(section));
        QVERIFY(!CharacterSections::symbolName(section).isEmpty());
    }
    // Parsing is exact: no case folding, no trimming, and the enum-like name "Achievements" is not
    // a title.
    for (const char* unknown : {"inventory", "Achievements", "", " Score", "Score "})
        QCOMPARE(CharacterSections::fromRawValue(QString::fromLatin1(unknown)), std::nullopt);
    QCOMPARE(CharacterSections::loadingCaption(CharacterSection::inventory), "Loading inventory…");
    QCOMPARE(CharacterSections::loadingCaption(CharacterSection::equipment), "Loading equipment…");
    QCOMPARE(CharacterSections::loadingCaption(CharacterSection::score), "Loading score…");
    QCOMPARE(CharacterSections::loadingCaption(CharacterSection::skills), "Loading skills…");
    QCOMPARE(CharacterSections::loadingCaption(CharacterSection::achievements), "Loading achievements…");
}

void TestCharacterViewModel::intents_data()
{
    QTest::addColumn<QString>("intent");
    QTest::addColumn<QString>("section");
    for (const HelpUIIntent intent : allHelpUIIntents()) {
        const QString raw = helpUIIntentRawValue(intent);
        // Only the inventory, equipment and skills intents have a section of their own; every
        // other intent expects Score.
        const bool own = raw == "inventory" || raw == "equipment" || raw == "skills";
        // The expected title is the raw intent with its first letter raised, e.g. "skills" becomes
        // "Skills".
        QTest::addRow("%s", qPrintable(raw)) << raw << (own ? raw.left(1).toUpper() + raw.mid(1) : "Score");
    }
}

// Every routed intent picks a section and is cleared; none picks Awards.
void TestCharacterViewModel::intents()
{
    QFETCH(QString, intent);
    QFETCH(QString, section);
    // The raw text came from helpUIIntentRawValue, so parsing it back yields a value to
    // dereference.
    const HelpUIIntent routed = *helpUIIntentFromRawValue(intent);
    QCOMPARE(CharacterSections::rawValue(CharacterSections::forIntent(routed)), section);

    CharacterFixture f;
    CharacterViewModel model(&f.world, f.sender(), &f.router);
    // Awards is picked first because no intent maps to it, so every routed intent visibly changes
    // the section.
    model.select(CharacterSection::achievements);
    f.router.setCharacterSection(routed);
    QCOMPARE(CharacterSections::rawValue(model.selectedSection()), section);
    QCOMPARE(f.router.characterSection(), std::nullopt);
}

void TestCharacterViewModel::requests_data()
{
    QTest::addColumn<QStringList>("held");  // frames the world model holds at the start
    // drop and absent both clear a frame; absent names one that was never held, give stores one.
    QTest::addColumn<QStringList>("steps"); // show, hide, select <title>, drop/give/absent <frame>
    QTest::addColumn<QStringList>("sent");
    using L = QStringList;
    // An empty model on first show asks for inventory and equipment.
    QTest::addRow("first show, empty model") << L {} << L {"show"} << L {"inventory player", "equipment player"};
    QTest::addRow("not shown: nothing") << L {} << L {"select Score", "drop inventory"} << L {};
    QTest::addRow("score is automatic") << L {} << L {"show", "select Score"}
                                        << L {"inventory player", "equipment player", "score automatic"};
    // With no frames ever arriving, coming back to Inventory asks for both frames again.
    QTest::addRow("there and back") << L {} << L {"show", "select Score", "select Inventory"}
                                    << L {"inventory player", "equipment player", "score automatic",
                                          "inventory player", "equipment player"};
    QTest::addRow("inventory held, equipment missing") << L {"inventory"} << L {"show"} << L {"equipment player"};
    QTest::addRow("equipment held, inventory missing") << L {"equipment"} << L {"show"} << L {"inventory player"};
    QTest::addRow("frame present: nothing") << L {"inventory", "equipment", "skills"}
                                            << L {"show", "select Skills", "select Inventory"} << L {};
    QTest::addRow("each section once") << L {"inventory", "equipment"}
                                       << L {"show", "select Equipment", "select Score", "select Skills",
                                             "select Awards"}
                                       << L {"score automatic", "skills player", "achievements player"};
    // Selecting the section already shown sends nothing more.
    QTest::addRow("same section again") << L {} << L {"show", "select Inventory"}
                                        << L {"inventory player", "equipment player"};
    QTest::addRow("shown frame dropped") << L {"inventory", "equipment", "skills"}
                                         << L {"show", "select Skills", "drop skills", "give skills"}
                                         << L {"skills player"};
    // Dropping a frame that belongs to a section not on screen sends nothing.
    QTest::addRow("other frame dropped") << L {"inventory", "equipment"}
                                         << L {"show", "select Equipment", "drop inventory"} << L {};
    QTest::addRow("equipment dropped under Inventory") << L {"inventory", "equipment"}
                                                       << L {"show", "drop equipment"} << L {};
    QTest::addRow("inventory dropped under Inventory") << L {"inventory", "equipment"}
                                                       << L {"show", "drop inventory"} << L {"inventory player"};
    // Clearing a frame that was already absent is not a drop and sends nothing.
    QTest::addRow("absent stored again is no drop") << L {} << L {"show", "absent inventory", "absent equipment"}
                                                    << L {"inventory player", "equipment player"};
    QTest::addRow("dropped while hidden, caught up on show")
        << L {"inventory", "equipment", "score"} << L {"show", "select Score", "hide", "drop score", "show"}
        << L {"score automatic"};
    // A section picked while hidden is asked for only once the model is shown.
    QTest::addRow("picked while hidden") << L {} << L {"select Skills", "show"} << L {"skills player"};
}

void TestCharacterViewModel::requests()
{
    QFETCH(QStringList, held);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, sent);
    CharacterFixture f;
    for (const QString& frame : held)
        f.setFrame(frame, true);
    // Built after the held frames are stored, so it starts from them.
    CharacterViewModel model(&f.world, f.sender(), &f.router);
    // With no routed intent the model starts on Inventory.
    QCOMPARE(model.selectedSection(), CharacterSection::inventory);
    for (const QString& step : steps) {
        // The first word is the verb and everything after the first space is its argument, so
        // "select Score" yields "Score".
        const QString verb = step.section(' ', 0, 0);
        const QString what = step.section(' ', 1);
        if (verb == "show" || verb == "hide")
            model.setOnScreen(verb == "show");
        else if (verb == "select")
            model.select(*CharacterSections::fromRawValue(what));
        else if (verb == "drop" || verb == "absent")
            f.setFrame(what, false);
        else if (verb == "give")
            f.setFrame(what, true);
        else
            QFAIL(qPrintable("unknown step " + step));
    }
    QCOMPARE(f.sent, sent);
}

void TestCharacterViewModel::intentPostedBeforeTheViewExisted()
{
    CharacterFixture f;
    f.router.setCharacterSection(HelpUIIntent::equipment);
    CharacterViewModel model(&f.world, f.sender(), &f.router);
    QCOMPARE(model.selectedSection(), CharacterSection::equipment);
    QCOMPARE(f.router.characterSection(), std::nullopt);
    // Construction consumes the intent but sends nothing; the request waits for setOnScreen(true).
    QVERIFY(f.sent.isEmpty());
    model.setOnScreen(true);
    QCOMPARE(f.sent, QStringList {"equipment player"});
}

void TestCharacterViewModel::intentsWhileShown()
{
    CharacterFixture f;
    f.setFrame("inventory", true);
    f.setFrame("equipment", true);
    CharacterViewModel model(&f.world, f.sender(), &f.router);
    model.setOnScreen(true);
    // Both frames of the Inventory section are held, so showing sends nothing.
    QVERIFY(f.sent.isEmpty());

    // The equipment frame is held: the switch sends nothing.
    f.router.setCharacterSection(HelpUIIntent::equipment);
    QCOMPARE(model.selectedSection(), CharacterSection::equipment);
    QVERIFY(f.sent.isEmpty());
    // The quests intent has no section of its own and lands on Score, which is then asked for.
    f.router.setCharacterSection(HelpUIIntent::quests);
    QCOMPARE(model.selectedSection(), CharacterSection::score);
    QCOMPARE(f.sent, QStringList {"score automatic"});
    QCOMPARE(f.router.characterSection(), std::nullopt);
    // Clearing the request again changes nothing.
    f.router.setCharacterSection(std::nullopt);
    QCOMPARE(model.selectedSection(), CharacterSection::score);
    QCOMPARE(f.sent.size(), 1);
}

// Through the real command processor: "score" must neither stop a walk nor raise the
// score's help intent, while the player's sections do stop a walk.
void TestCharacterViewModel::scoreGoesOutAsABackgroundRefresh()
{
    CharacterFixture f;
    f.setFrame("inventory", true);
    f.setFrame("equipment", true);
    RecordingTransport transport;
    AutowalkController autowalk(f.scheduler);
    CommandProcessor processor(&transport, &f.world, &autowalk);
    processor.setHelpRouter(&f.router);
    int pendingIntents = 0;
    // Counts only stored intents that hold a value, so a cleared request does not count.
    f.router.observePendingIntentStored(&transport, [&](const std::optional<HelpUIIntent>& intent) {
        pendingIntents += intent ? 1 : 0;
    });
    // senderFor routes the model's lines through the processor, so the transport sees what the
    // game would send.
    CharacterViewModel model(&f.world, CharacterViewModel::senderFor(&processor), &f.router);
    model.setOnScreen(true);
    model.select(CharacterSection::score);
    // The transport gets the bare "score" line, and no help intent was stored for it.
    QCOMPARE(transport.sent, QStringList {"score"});
    QCOMPARE(pendingIntents, 0);
    model.select(CharacterSection::skills);
    QCOMPARE(transport.sent, (QStringList {"score", "skills"}));

    // A keyword from the server cannot smuggle a second command: the line is refused.
    model.sendAsPlayer(InventoryRules::commands(ItemAction::drop, items::carried("bread", "bread\nquit"), std::nullopt)
                           .constFirst());
    QCOMPARE(transport.sent, (QStringList {"score", "skills"}));
}

void TestCharacterViewModel::sectionsSendAsThePlayer()
{
    CharacterFixture f;
    CharacterViewModel model(&f.world, f.sender(), &f.router);
    model.sendAsPlayer("wield sword");
    QCOMPARE(f.sent, QStringList {"wield sword player"});

    // No sender, no world: nothing happens and nothing breaks.
    CharacterViewModel idle(nullptr, {}, nullptr);
    idle.setOnScreen(true);
    idle.select(CharacterSection::score);
    idle.sendAsPlayer("look");
    // Selection still works without a world or router.
    QCOMPARE(idle.selectedSection(), CharacterSection::score);
}

QTEST_GUILESS_MAIN(TestCharacterViewModel)
#include "TestCharacterViewModel.moc"
