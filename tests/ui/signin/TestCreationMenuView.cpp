/*
 * Tests the creation-menu screen and the MenuOptionLook tables behind its cards. Screen puts the
 * coordinator in the creation-menu phase and may feed it a menu through intercept. It then clears
 * the recorded transport events, builds a CreationMenuView from the phase's menu, and forwards
 * later phase changes, so further intercepted text updates the same view. Taps are checked through
 * the fake transport's "send:" lines. The help sheet's wait runs on the fixture's scheduler, so
 * advance moves time instead of real sleeping.
 */
#include "CreationFixture.h"
#include "support/LogCapture.h"
#include "ui/kit/AuthScreen.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/Theme.h"
#include "ui/signin/CreationMenuView.h"
#include "ui/signin/HelpSheetView.h"
#include "ui/signin/MenuOptionCard.h"
#include "ui/signin/MenuOptionLook.h"

#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QLabel>
#include <QTest>

using namespace std::chrono_literals;
using authtest::Setup;

namespace {

// Unlike the parser tests' helper, this one can also set an annotation and make an option
// unselectable.
MenuOption option(qint64 id, const QString& label, std::optional<QString> subtitle = std::nullopt,
                  MenuAnnotation annotation = MenuAnnotation::none, bool selectable = true)
{
    return MenuOption {id, label, std::move(subtitle), std::nullopt, annotation, selectable};
}

// These menus are written the way the server sends them, with br tags between lines. The race menu
// ends in an unnumbered not-recommended line, and one personality uses an alignment outside good,
// neutral and evil.
const QString kProfessionMenu = QStringLiteral(
    "Choose your profession:<br>1) Fighter<br>2) Thief<br>3) Cleric (good choice)<br>4) Conjurer");
const QString kRaceMenu = QStringLiteral(
    "Choose your race:<br>1) Human<br>2) Half-Elf (good choice)<br>3) Brownie<br>Dwarf - not recommended");
const QString kPersonalityMenu = QStringLiteral(
    "Choose your personality:<br>1) A Saint (Good)<br>2) Who Cares? (Neutral)<br>3) The Devil's Brother (Evil)"
    "<br>4) Wanderer (Chaotic)");

struct Screen : screentest::SignInScreenFixture {
    std::unique_ptr<CreationMenuView> view;

    explicit Screen(const QString& menuText = QString())
    {
        // The phase's menu is dereferenced below, so setUp must leave one in place. intercept runs
        // before the events are cleared, so tests see only what they cause themselves.
        setUp(Setup::creationMenu);
        if (!menuText.isEmpty())
            coordinator.intercept(menuText);
        transport.events.clear();
        view = std::make_unique<CreationMenuView>(context, *coordinator.phase().menu);
        // Forwarding phase changes is what lets later intercept calls reach this view.
        forwardPhases(view.get());
        show(view.get());
    }

    MenuOptionCard* card(qint64 id) const
    {
        // findChild returns the first match, so when two options share an id only the first card
        // is found. The shared-id test uses cards() for that reason.
        return view->findChild<MenuOptionCard*>(QStringLiteral("menu_option_") + QString::number(id));
    }
    void picture(const QString& state)
    {
        // Settles first so the screenshot shows finished layout.
        settle();
        screentest::writeScreenshot(view.get(), QStringLiteral("signin_creation"), state);
    }
};

// Whether the widget's picture holds a pixel of (nearly) this colour: what it drew, not
// what its palette claims.
bool drawsIn(QWidget* widget, const QColor& colour)
{
    // A pixel matches when every channel differs by less than 24. For example, a pixel of (110,
    // 190, 60) matches (100, 200, 50) because each difference is 10. The scan stops at the first
    // match.
    constexpr int kTolerance = 24;
    const QImage picture = widget->grab().toImage();
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) < kTolerance
                && std::abs(pixel.green() - colour.green()) < kTolerance
                && std::abs(pixel.blue() - colour.blue()) < kTolerance)
                return true;
        }
    }
    return false;
}

} // namespace

// The creation-menu screen: cards dressed by the option tables, a tap sending the
// option's number, and the help sheet's wait.
class TestCreationMenuView final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { screentest::useStableFonts(); }

    void iconsAndColours_data();
    void iconsAndColours();
    void descriptions_data();
    void descriptions();
    void badgesAndSteps();

    void cardsFollowTheMenu();
    void optionsSharingAnIdAreTwoCards();
    void unselectableOptionIsFaintAndDead();
    void tapSendsTheNumberUnlogged();
    void tapWithoutConnectionSendsNothing();
    void nextMenuReplacesCardsAndStep();
    void backRestartsTheDialogue();

    void helpGoesFromLoadingToText();
    void helpGivesUpAfterFiveSeconds();
    void emptyHelpTextIsStillLoading();
    void reopeningHelpRestartsTheWait();
    void openHelpStaysOpenForTheNextMenu();
    void menuScreenshots();
};

// Icons depend on the menu type and on a key found in the label in any case: "Master Thief"
// matches thief, healer shares cleric's icon, and mage shares conjurer's. Race colours follow the
// annotation. Personality icons and colours follow the subtitle in any case, and Chaotic or no
// subtitle fall back to the muted mask.
void TestCreationMenuView::iconsAndColours_data()
{
    QTest::addColumn<CreationMenuType>("type");
    QTest::addColumn<MenuOption>("option");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QColor>("colour");

    const auto gender = CreationMenuType::gender;
    const auto profession = CreationMenuType::profession;
    const auto race = CreationMenuType::race;
    const auto personality = CreationMenuType::personality;
    const QColor accent = Theme::signInAccent();
    QTest::addRow("female") << gender << option(2, QStringLiteral("Female")) << "figure.dress.line.vertical.figure"
                            << accent;
    QTest::addRow("male") << gender << option(1, QStringLiteral("Male")) << "figure.stand" << accent;
    QTest::addRow("fighter") << profession << option(1, QStringLiteral("Fighter")) << "shield.fill" << accent;
    QTest::addRow("thief") << profession << option(2, QStringLiteral("Master Thief")) << "eye.slash.fill" << accent;
    QTest::addRow("cleric") << profession << option(3, QStringLiteral("Cleric")) << "cross.fill" << accent;
    QTest::addRow("healer") << profession << option(3, QStringLiteral("HEALER")) << "cross.fill" << accent;
    QTest::addRow("mage") << profession << option(4, QStringLiteral("Mage")) << "wand.and.stars" << accent;
    QTest::addRow("conjurer") << profession << option(4, QStringLiteral("Conjurer")) << "wand.and.stars" << accent;
    QTest::addRow("other profession") << profession << option(5, QStringLiteral("Bard")) << "person.fill" << accent;
    QTest::addRow("race") << race << option(1, QStringLiteral("Human")) << "person.crop.circle" << accent;
    QTest::addRow("race recommended") << race << option(2, QStringLiteral("Elf"), {}, MenuAnnotation::goodChoice)
                                      << "person.crop.circle" << Theme::positive();
    QTest::addRow("race not recommended")
        << race << option(3, QStringLiteral("Dwarf"), {}, MenuAnnotation::notRecommended) << "person.crop.circle"
        << Theme::textTertiary();
    QTest::addRow("good") << personality << option(1, QStringLiteral("Kind"), QStringLiteral("Good"))
                          << "sun.max.fill" << Theme::positive();
    QTest::addRow("neutral") << personality << option(2, QStringLiteral("Stoic"), QStringLiteral("NEUTRAL"))
                             << "circle.lefthalf.filled" << Theme::signInMuted();
    QTest::addRow("evil") << personality << option(3, QStringLiteral("Cruel"), QStringLiteral("evil"))
                          << "flame.fill" << Theme::danger();
    QTest::addRow("other alignment") << personality << option(4, QStringLiteral("Odd"), QStringLiteral("Chaotic"))
                                     << "theatermasks.fill" << Theme::signInMuted();
    QTest::addRow("no alignment") << personality << option(5, QStringLiteral("Quiet")) << "theatermasks.fill"
                                  << Theme::signInMuted();
}

void TestCreationMenuView::iconsAndColours()
{
    QFETCH(CreationMenuType, type);
    QFETCH(MenuOption, option);
    QFETCH(QString, icon);
    QFETCH(QColor, colour);
    QCOMPARE(MenuOptionLook::iconName(option, type), icon);
    QCOMPARE(MenuOptionLook::iconColour(option, type), colour);
}

// A blurb comes from a key matched in any case anywhere in the label. "Half-Elf" must match its
// own entry rather than "elf". A detail text sent by the server is returned in place of the table
// entry.
void TestCreationMenuView::descriptions_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<std::optional<QString>>("detail");
    QTest::addColumn<std::optional<QString>>("blurb");
    const std::optional<QString> none;
    QTest::addRow("exact key, any case") << "Fighter" << none
                                         << std::optional(QStringLiteral("Strong melee combat, high hit points"));
    QTest::addRow("key inside the label") << "Sneaky Thief" << none
                                          << std::optional(QStringLiteral("Stealth and cunning, backstab attacks"));
    QTest::addRow("no key") << "Cleric" << none << none;
    QTest::addRow("half-elf is not an elf") << "Half-Elf Ranger" << none
                                            << std::optional(QStringLiteral("Mix of human and elf traits"));
    QTest::addRow("dark-elf") << "Dark-Elf" << none << std::optional(QStringLiteral("Mysterious, magic-attuned"));
    QTest::addRow("personality") << "The Devil's Brother" << none
                                 << std::optional(QStringLiteral("Access to darker paths"));
    QTest::addRow("server detail wins") << "Fighter" << std::optional(QStringLiteral("Hits things."))
                                        << std::optional(QStringLiteral("Hits things."));
}

void TestCreationMenuView::descriptions()
{
    QFETCH(QString, label);
    QFETCH(std::optional<QString>, detail);
    QFETCH(std::optional<QString>, blurb);
    MenuOption subject = option(1, label);
    subject.detailText = detail;
    QCOMPARE(MenuOptionLook::blurb(subject), blurb);
    // The blurb table holds exactly 15 entries.
    QCOMPARE(MenuOptionLook::optionBlurbs().size(), 15);
}

// No annotation gives no badge. The good badge uses the positive colour at 0.15 opacity behind it,
// and the bad badge uses danger at 0.1. stepText turns a (step, total) pair into "Step n of m" and
// gives nothing without a pair.
void TestCreationMenuView::badgesAndSteps()
{
    QVERIFY(!MenuOptionLook::badge(MenuAnnotation::none));
    const auto good = MenuOptionLook::badge(MenuAnnotation::goodChoice);
    QVERIFY(good);
    QCOMPARE(good->text, QStringLiteral("Recommended"));
    QCOMPARE(good->textColour, Theme::positive());
    QCOMPARE(good->background, Theme::withOpacity(Theme::positive(), 0.15));
    const auto bad = MenuOptionLook::badge(MenuAnnotation::notRecommended);
    QVERIFY(bad);
    QCOMPARE(bad->text, QStringLiteral("Not Recommended"));
    QCOMPARE(bad->textColour, Theme::danger());
    QCOMPARE(bad->background, Theme::withOpacity(Theme::danger(), 0.1));

    QCOMPARE(MenuOptionLook::stepText(std::pair(2, 4)), std::optional(QStringLiteral("Step 2 of 4")));
    QCOMPARE(MenuOptionLook::stepText(std::nullopt), std::nullopt);
}

// A profession menu shows world-face title, "Step 2 of 4", a scroll area and a back button. It
// shows one card per option in menu order. A card has a blurb only when the table or server gives
// one, and a badge only when annotated. Its accessible name joins label and blurb with ", ".
void TestCreationMenuView::cardsFollowTheMenu()
{
    Screen s(kProfessionMenu);
    QCOMPARE(s.view->frame()->title(), QStringLiteral("Choose Your Profession"));
    QCOMPARE(s.view->frame()->titleFace(), AuthScreen::TitleFace::world);
    QCOMPARE(s.view->frame()->subtitleLabel()->text(), QStringLiteral("Step 2 of 4"));
    QVERIFY(s.view->frame()->scrollArea());
    QVERIFY(s.view->frame()->showsBack());

    const QList<MenuOptionCard*> cards = s.view->cards();
    QCOMPARE(cards.size(), 4);
    QStringList labels;
    for (const MenuOptionCard* card : cards)
        labels << card->labelText()->text();
    QCOMPARE(labels, (QStringList {"Fighter", "Thief", "Cleric", "Conjurer"}));
    // Cleric has no description: "cleric" is no key and the server sent none.
    QVERIFY(!s.card(3)->blurbText());
    QCOMPARE(s.card(1)->blurbText()->text(), QStringLiteral("Strong melee combat, high hit points"));
    QCOMPARE(s.card(3)->badgeText()->text(), QStringLiteral("Recommended"));
    // The card's texts draw in their own colours, not the button's.
    QVERIFY(drawsIn(s.card(3)->badgeText(), Theme::positive()));
    QVERIFY(drawsIn(s.card(1)->blurbText(), Theme::signInMuted()));
    QVERIFY(!drawsIn(s.card(1)->blurbText(), Theme::signInText()));
    QVERIFY(!s.card(1)->badgeText());
    QCOMPARE(s.card(1)->labelText()->textFormat(), Qt::PlainText);
    QCOMPARE(s.card(4)->accessibleName(), QStringLiteral("Conjurer, Offensive spells and arcane power"));
    // Cards in menu order, 12 apart, and the help row under them.
    for (int i = 1; i < cards.size(); ++i)
        QCOMPARE(cards[i]->y() - (cards[i - 1]->y() + cards[i - 1]->height()), 12);
    auto* help = s.view->findChild<QAbstractButton*>(QStringLiteral("creation_help"));
    QVERIFY(help);
    // The help row sits below the last card and is at least 44 pixels tall.
    QVERIFY(help->mapTo(s.view.get(), QPoint()).y() > cards.last()->mapTo(s.view.get(), QPoint()).y());
    QVERIFY(help->height() >= 44);
    QVERIFY_ACCESSIBLE(s.view.get());
}

void TestCreationMenuView::optionsSharingAnIdAreTwoCards()
{
    // The "not recommended" line takes the running number 3; the server's own 3) follows.
    Screen s(QStringLiteral("Choose your race:<br>1) Human<br>2) Elf<br>Dwarf - not recommended<br>3) Gnome"));
    const QList<MenuOptionCard*> cards = s.view->cards();
    QCOMPARE(cards.size(), 4);
    QCOMPARE(cards[2]->objectName(), QStringLiteral("menu_option_3"));
    QCOMPARE(cards[3]->objectName(), QStringLiteral("menu_option_3"));
    QCOMPARE(cards[2]->badgeText()->text(), QStringLiteral("Not Recommended"));
    // Each card sends its own option's number, so both clicks send "3".
    QTest::mouseClick(cards[3], Qt::LeftButton);
    QTest::mouseClick(cards[2], Qt::LeftButton);
    QCOMPARE(s.transport.take(), (QStringList {"send:3", "send:3"}));
    s.picture(QStringLiteral("race_shared_id"));
}

// An unselectable option's card is disabled and faded by an opacity effect of 0.4. Neither a click
// nor a direct choose call sends anything. Selectable cards carry no effect.
void TestCreationMenuView::unselectableOptionIsFaintAndDead()
{
    Screen s;
    CreationMenu menu = *s.coordinator.phase().menu;
    menu.options = {option(1, QStringLiteral("Male")),
                    option(2, QStringLiteral("Female"), {}, MenuAnnotation::none, false)};
    s.view->setMenu(menu);
    MenuOptionCard* dead = s.card(2);
    QVERIFY(dead);
    QVERIFY(!dead->isEnabled());
    auto* faint = qobject_cast<QGraphicsOpacityEffect*>(dead->graphicsEffect());
    QVERIFY(faint);
    QCOMPARE(faint->opacity(), 0.4);
    QVERIFY(!s.card(1)->graphicsEffect());
    QTest::mouseClick(dead, Qt::LeftButton);
    s.view->choose(dead->option());
    QVERIFY(s.transport.take().isEmpty());
    s.picture(QStringLiteral("gender_unselectable"));
}

// The tap sends only the bare number and logs nothing. It does not mark the coordinator as
// submitting.
void TestCreationMenuView::tapSendsTheNumberUnlogged()
{
    Screen s(kProfessionMenu);
    LogCapture log;
    QTest::mouseClick(s.card(3), Qt::LeftButton);
    QCOMPARE(s.transport.take(), QStringList {"send:3"});
    QVERIFY2(log.lines().isEmpty(), qPrintable(log.lines().join(u'\n')));
    // No submission is marked: the server's next question moves on.
    QVERIFY(!s.coordinator.isSubmitting());
    // Return on a focused card chooses it too.
    s.card(1)->setFocus();
    QTest::keyClick(s.card(1), Qt::Key_Return);
    QCOMPARE(s.transport.take(), QStringList {"send:1"});
}

// With the connection removed, a tap sends nothing and the screen stays up.
void TestCreationMenuView::tapWithoutConnectionSendsNothing()
{
    Screen s;
    s.coordinator.setConnection(nullptr);
    QTest::mouseClick(s.card(1), Qt::LeftButton);
    QVERIFY(s.transport.take().isEmpty());
    QVERIFY(s.view->isVisible());
}

// A new menu retitles the screen and updates the step. The old cards are deleted or hidden, so the
// QPointer check accepts either. Subtitles take the alignment's colour. Lettered options with no
// creation heading give no step.
void TestCreationMenuView::nextMenuReplacesCardsAndStep()
{
    Screen s;
    QCOMPARE(s.view->frame()->subtitleLabel()->text(), QStringLiteral("Step 1 of 4"));
    QPointer<MenuOptionCard> old = s.card(1);
    s.coordinator.intercept(kPersonalityMenu);
    QCOMPARE(s.view->frame()->title(), QStringLiteral("Choose Your Personality"));
    QCOMPARE(s.view->frame()->subtitleLabel()->text(), QStringLiteral("Step 4 of 4"));
    QCOMPARE(s.view->cards().size(), 4);
    QVERIFY(!old || !old->isVisible());
    QCOMPARE(s.card(3)->subtitleText()->text(), QStringLiteral("Evil"));
    QVERIFY(drawsIn(s.card(3)->subtitleText(), Theme::danger()));
    QCOMPARE(MenuOptionLook::stepText(s.coordinator.creationStep()), std::optional(QStringLiteral("Step 4 of 4")));
    // Outside the creation menus there is no step.
    s.coordinator.intercept(QStringLiteral("Pick a hometown:<br>a) Harbour<br>b) Hills"));
    QCOMPARE(MenuOptionLook::stepText(s.coordinator.creationStep()), std::nullopt);
}

// Back returns the phase to the name question and disconnects.
void TestCreationMenuView::backRestartsTheDialogue()
{
    Screen s;
    auto* back = s.view->findChild<QAbstractButton*>(QStringLiteral("auth_back"));
    QTest::mouseClick(back, Qt::LeftButton);
    QCOMPARE(s.coordinator.phase(), AuthPhaseState::of(AuthPhase::name));
    QVERIFY(s.transport.take().contains(QStringLiteral("disconnect")));
}

// Opening help sends "help", titles the sheet after the current menu, and clears text left from an
// earlier menu, so the sheet starts loading. The next intercepted text fills the sheet as plain
// monospace text.
void TestCreationMenuView::helpGoesFromLoadingToText()
{
    Screen s(kProfessionMenu);
    s.coordinator.setHelpText(QStringLiteral("stale help from the gender menu"));
    QTest::mouseClick(s.view->findChild<QAbstractButton*>(QStringLiteral("creation_help")), Qt::LeftButton);
    QCOMPARE(s.transport.take(), QStringList {"send:help"});
    QVERIFY(s.view->helpSheet());
    QCOMPARE(s.view->helpSheet()->title(), QStringLiteral("Choose Your Profession"));
    HelpSheetView* help = s.view->helpView();
    QVERIFY(help);
    // Opening cleared the earlier text.
    QCOMPARE(help->state(), HelpSheetView::State::loading);
    s.settle();
    s.picture(QStringLiteral("help_loading"));

    s.coordinator.intercept(QStringLiteral("FIGHTERS hit hard and last long.<br>THIEVES strike from the shadows."));
    QCOMPARE(help->state(), HelpSheetView::State::text);
    auto* text = help->findChild<QLabel*>(QStringLiteral("creation_help_text"));
    QVERIFY(text->text().startsWith(QStringLiteral("FIGHTERS hit hard")));
    QCOMPARE(text->textFormat(), Qt::PlainText);
    QCOMPARE(text->font(), Theme::monoFont());
    s.picture(QStringLiteral("help_text"));
    QVERIFY_ACCESSIBLE(s.view.get());

    // The text stays even once the wait would have run out.
    s.scheduler.advance(10s);
    QCOMPARE(help->state(), HelpSheetView::State::text);
}

// The wait is five seconds: at 4999 ms the sheet is still loading, and one more millisecond times
// it out.
void TestCreationMenuView::helpGivesUpAfterFiveSeconds()
{
    Screen s;
    s.view->openHelp();
    HelpSheetView* help = s.view->helpView();
    s.scheduler.advance(4999ms);
    QCOMPARE(help->state(), HelpSheetView::State::loading);
    s.scheduler.advance(1ms);
    QCOMPARE(help->state(), HelpSheetView::State::timedOut);
    QVERIFY(help->findChild<QWidget*>(QStringLiteral("creation_help_timed_out"))->isVisible());
    s.settle();
    s.picture(QStringLiteral("help_timed_out"));
    QVERIFY_ACCESSIBLE(s.view.get());

    // Late help still replaces the message.
    s.coordinator.intercept(QStringLiteral("MALE and FEMALE characters differ only in looks."));
    QCOMPARE(help->state(), HelpSheetView::State::text);

    // Close dismisses the sheet.
    s.coordinator.setHelpText(std::nullopt);
    // The close button closes the sheet, and helpView then gives nothing.
    QTest::mouseClick(help->findChild<QAbstractButton*>(QStringLiteral("creation_help_close")), Qt::LeftButton);
    QVERIFY(s.view->helpSheet()->isClosed());
    QVERIFY(!s.view->helpView());
}

// An empty string counts as no text. It stays loading until the wait runs out and then times out,
// while any non-empty text shows even after the timeout.
void TestCreationMenuView::emptyHelpTextIsStillLoading()
{
    QCOMPARE(HelpSheetView::stateFor(QString(), false), HelpSheetView::State::loading);
    QCOMPARE(HelpSheetView::stateFor(QString(), true), HelpSheetView::State::timedOut);
    QCOMPARE(HelpSheetView::stateFor(std::nullopt, true), HelpSheetView::State::timedOut);
    QCOMPARE(HelpSheetView::stateFor(QStringLiteral("x"), true), HelpSheetView::State::text);

    Screen s;
    s.view->openHelp();
    s.coordinator.setHelpText(QString());
    QCOMPARE(s.view->helpView()->state(), HelpSheetView::State::loading);
    s.scheduler.advance(5s);
    QCOMPARE(s.view->helpView()->state(), HelpSheetView::State::timedOut);
}

// Dismissing stops the first wait. Reopening makes a new view, sends "help" again and counts a
// full five seconds from the reopening, not from the first opening.
void TestCreationMenuView::reopeningHelpRestartsTheWait()
{
    Screen s;
    s.view->openHelp();
    QPointer<HelpSheetView> first = s.view->helpView();
    s.scheduler.advance(4s);
    s.view->sheetHost()->dismissTop();
    QVERIFY(!first || !first->isWaiting());
    s.view->openHelp();
    HelpSheetView* second = s.view->helpView();
    QVERIFY(second && second != first);
    QCOMPARE(s.transport.take(), (QStringList {"send:help", "send:help"}));
    s.scheduler.advance(4s);
    QCOMPARE(second->state(), HelpSheetView::State::loading);
    s.scheduler.advance(1s);
    QCOMPARE(second->state(), HelpSheetView::State::timedOut);
    // Closing with the wait running leaves nothing behind to fire.
    s.view->sheetHost()->dismissTop();
    // QTRY_VERIFY keeps processing events until the sheet is gone, since the dismissal need not
    // finish at once.
    QTRY_VERIFY(!s.view->helpSheet());
    // Running the scheduler past the old deadline after closing must not act on the closed sheet.
    s.scheduler.advance(10s);
}

// Help that arrives fills the open sheet. A new menu clears it, so the same sheet is retitled and
// goes back to loading.
void TestCreationMenuView::openHelpStaysOpenForTheNextMenu()
{
    Screen s;
    s.view->openHelp();
    s.coordinator.intercept(QStringLiteral("Choose well."));
    QCOMPARE(s.view->helpView()->state(), HelpSheetView::State::text);
    // The next menu clears the help text: the open sheet falls back to waiting.
    s.coordinator.intercept(kProfessionMenu);
    QVERIFY(s.view->helpView());
    QCOMPARE(s.view->helpSheet()->title(), QStringLiteral("Choose Your Profession"));
    QCOMPARE(s.view->helpView()->state(), HelpSheetView::State::loading);
}

void TestCreationMenuView::menuScreenshots()
{
    // The choice is held for the whole function, so every screen below is built with motion turned
    // off. Each block builds its own Screen, so each screenshot starts from a fresh fixture.
    const MotionPreference::ScopedChoice still(true);
    {
        Screen s;
        s.picture(QStringLiteral("gender"));
    }
    {
        Screen s(kProfessionMenu);
        // The error message is set after the menu, and the layout is settled again before the
        // picture.
        s.coordinator.setErrorMessage(QStringLiteral("The world didn't answer. Try again."));
        s.settle();
        s.picture(QStringLiteral("profession_with_error"));
    }
    {
        Screen s(kRaceMenu);
        s.picture(QStringLiteral("race_badges"));
        QVERIFY_ACCESSIBLE(s.view.get());
    }
    {
        Screen s(kPersonalityMenu);
        s.picture(QStringLiteral("personality"));
    }
}

QTEST_MAIN(TestCreationMenuView)
#include "TestCreationMenuView.moc"
