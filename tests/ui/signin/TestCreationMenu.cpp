/*
 * Tests CreationMenu's reading of server text. parse picks the menu type and a fixed title from a
 * heading, strips markup, and returns nothing when there is no heading or no option. parseOptions
 * turns plain lines into MenuOption values with ids, running numbers, annotations and subtitles.
 * Data rows feed each check. describe flattens options into one string so a failing comparison
 * shows which field differs, and an exact == comparison follows it.
 */
#include "ui/signin/CreationMenu.h"

#include <QStringList>
#include <QTest>

#include <optional>

// These declarations let the enum, the option and the option list be used as QTest data columns
// and read back with QFETCH.
Q_DECLARE_METATYPE(CreationMenuType)
Q_DECLARE_METATYPE(MenuOption)
Q_DECLARE_METATYPE(QList<MenuOption>)

namespace {

// The id and label come first, then each optional field in a fixed order. For example, id 3, label
// "Orc" and a notRecommended annotation give "3|Orc|notRecommended".
QString describe(const MenuOption& o)
{
    QString s = QString::number(o.id) + QLatin1Char('|') + o.label;
    if (o.subtitle)
        s += QStringLiteral("|sub=") + *o.subtitle;
    if (o.detailText)
        s += QStringLiteral("|detail=") + *o.detailText;
    if (o.annotation == MenuAnnotation::goodChoice)
        s += QStringLiteral("|good");
    if (o.annotation == MenuAnnotation::notRecommended)
        s += QStringLiteral("|notRecommended");
    if (!o.isSelectable)
        s += QStringLiteral("|unselectable");
    return s;
}

// Options are joined with " ; ", so two options read like "1|One ; 2|Two".
QString describe(const QList<MenuOption>& options)
{
    QStringList parts;
    for (const MenuOption& o : options)
        parts.append(describe(o));
    return parts.join(QStringLiteral(" ; "));
}

// Builds a selectable option with no detail text, which is what parseOptions is expected to give
// for every line in these rows.
MenuOption option(qint64 id, const QString& label, MenuAnnotation annotation = MenuAnnotation::none,
                  std::optional<QString> subtitle = std::nullopt)
{
    return MenuOption{id, label, std::move(subtitle), std::nullopt, annotation, true};
}

// These are the largest qint64 and the value one below it, written as text, so rows can put ids
// right at the range's edge.
const QString kMaxId = QString::number(std::numeric_limits<qint64>::max());
const QString kBelowMaxId = QString::number(std::numeric_limits<qint64>::max() - 1);

} // namespace

class TestCreationMenu final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void headingDecidesTypeAndTitle_data();
    void headingDecidesTypeAndTitle();
    void noMenu_data();
    void noMenu();
    void markupIsStrippedBeforeParsing();
    void options_data();
    void options();
};

// The heading may sit anywhere in the text and in any case, and the title is always the fixed
// title-case form. When two headings appear, gender beats race and profession beats personality,
// whichever comes first in the text.
void TestCreationMenu::headingDecidesTypeAndTitle_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<CreationMenuType>("type");
    QTest::addColumn<QString>("title");

    const QString body = QStringLiteral("\n1) One\n2) Two");
    QTest::addRow("gender") << QStringLiteral("Choose your gender:") + body << CreationMenuType::gender
                            << QStringLiteral("Choose Your Gender");
    QTest::addRow("profession") << QStringLiteral("Choose your profession") + body << CreationMenuType::profession
                                << QStringLiteral("Choose Your Profession");
    QTest::addRow("race") << QStringLiteral("Choose your race") + body << CreationMenuType::race
                          << QStringLiteral("Choose Your Race");
    QTest::addRow("personality") << QStringLiteral("Choose your personality") + body
                                 << CreationMenuType::personality << QStringLiteral("Choose Your Personality");
    QTest::addRow("heading in any case, own title kept")
        << QStringLiteral("CHOOSE YOUR RACE, traveller!") + body << CreationMenuType::race
        << QStringLiteral("Choose Your Race");
    QTest::addRow("heading inside a sentence")
        << QStringLiteral("Now you must choose your profession wisely.") + body << CreationMenuType::profession
        << QStringLiteral("Choose Your Profession");
    QTest::addRow("gender wins over race")
        << QStringLiteral("Choose your race later; first choose your gender.") + body << CreationMenuType::gender
        << QStringLiteral("Choose Your Gender");
    QTest::addRow("profession wins over personality")
        << QStringLiteral("choose your personality / choose your profession") + body
        << CreationMenuType::profession << QStringLiteral("Choose Your Profession");
}

// Besides type and title, each menu must yield the two numbered body lines. creationMenuStepIndex
// must equal the type's enum value.
void TestCreationMenu::headingDecidesTypeAndTitle()
{
    QFETCH(QString, raw);
    QFETCH(CreationMenuType, type);
    QFETCH(QString, title);

    const std::optional<CreationMenu> menu = CreationMenu::parse(raw);
    QVERIFY(menu);
    QCOMPARE(menu->type, type);
    QCOMPARE(menu->title, title);
    QCOMPARE(describe(menu->options), QStringLiteral("1|One ; 2|Two"));
    QCOMPARE(creationMenuStepIndex(type), static_cast<int>(type));
}

// parse gives nothing without a heading, without any usable option, or when the heading is broken
// by a line break. An unnumbered not-recommended line is not an option in a gender menu. "1)" has
// no label and "2)Female" has no space, so neither becomes an option.
void TestCreationMenu::noMenu_data()
{
    QTest::addColumn<QString>("raw");

    QTest::addRow("empty") << QString();
    QTest::addRow("numbered lines without a heading") << QStringLiteral("1) Male\n2) Female");
    QTest::addRow("race heading, nothing to choose") << QStringLiteral("Choose your race:\nThe lands await.");
    QTest::addRow("gender heading, only a not-recommended line")
        << QStringLiteral("Choose your gender\nOther - not recommended");
    QTest::addRow("heading split across lines") << QStringLiteral("Choose your\nrace\n1) Human");
    QTest::addRow("bare numbers") << QStringLiteral("Choose your gender\n1)\n2)Female");
}

void TestCreationMenu::noMenu()
{
    QFETCH(QString, raw);
    QVERIFY(!CreationMenu::parse(raw));
}

// Tags are dropped, each form of br becomes a line break, and "&amp;" becomes "&". "&nbsp;" counts
// as the white space an id needs, so "3)&nbsp;Other" still gives option 3.
void TestCreationMenu::markupIsStrippedBeforeParsing()
{
    const QString raw = QStringLiteral(
        "<div class='menu'><b>Choose Your Gender</b><br/>"
        "<span>1) Male</span><br>2) <i>Female</i> &amp; proud<br />3)&nbsp;Other</div>");
    const std::optional<CreationMenu> menu = CreationMenu::parse(raw);
    QVERIFY(menu);
    QCOMPARE(menu->type, CreationMenuType::gender);
    const QList<MenuOption> expected{option(1, QStringLiteral("Male")), option(2, QStringLiteral("Female & proud")),
                                     option(3, QStringLiteral("Other"))};
    QCOMPARE(describe(menu->options), describe(expected));
    QVERIFY(*menu == (CreationMenu{CreationMenuType::gender, QStringLiteral("Choose Your Gender"), expected}));
}

void TestCreationMenu::options_data()
{
    QTest::addColumn<CreationMenuType>("type");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QList<MenuOption>>("expected");

    using A = MenuAnnotation;
    const auto gender = CreationMenuType::gender;
    const auto race = CreationMenuType::race;
    const auto personality = CreationMenuType::personality;

    // Each line's ends are trimmed, and blank lines give no option.
    QTest::addRow("lines in order, ends trimmed")
        << gender << QStringLiteral("  1)  Male \t\n\n\t2) Female")
        << QList<MenuOption>{option(1, QStringLiteral("Male")), option(2, QStringLiteral("Female"))};
    // Ids are kept as written and in text order: nothing is sorted or renumbered, and 0 is
    // allowed.
    QTest::addRow("ids as the server numbers them")
        << gender << QStringLiteral("7) Seven\n3) Three\n0) Zero")
        << QList<MenuOption>{option(7, QStringLiteral("Seven")), option(3, QStringLiteral("Three")),
                             option(0, QStringLiteral("Zero"))};
    QTest::addRow("CRLF lines keep no CR")
        << gender << QStringLiteral("1) Male\r\n2) Female\r\n")
        << QList<MenuOption>{option(1, QStringLiteral("Male")), option(2, QStringLiteral("Female"))};
    // The id may follow other text on the line, so "Pick 3) Mage" gives id 3 with label "Mage".
    QTest::addRow("text before the number")
        << gender << QStringLiteral("Pick 3) Mage")
        << QList<MenuOption>{option(3, QStringLiteral("Mage"))};
    // An option needs white space after the ")" and a non-empty label after trimming. Only "4)
    // Other" qualifies.
    QTest::addRow("no white space or no label is no option")
        << gender << QStringLiteral("1)Male\n2)\n3) \n4) Other")
        << QList<MenuOption>{option(4, QStringLiteral("Other"))};
    // Only ASCII digits count. An Arabic-Indic three does not make an id, and that line is
    // dropped.
    QTest::addRow("digits of another script are no id")
        << gender << QStringLiteral("\u0663) Mage\n4) Other")
        << QList<MenuOption>{option(4, QStringLiteral("Other"))};
    // Later lines with an id already taken are dropped.
    QTest::addRow("duplicate id: first wins")
        << gender << QStringLiteral("1) First\n1) Second\n2) Third")
        << QList<MenuOption>{option(1, QStringLiteral("First")), option(2, QStringLiteral("Third"))};
    // "(good choice)" in any case becomes goodChoice and is cut from the label along with anything
    // after it, so "Mage (GOOD CHOICE) - strong" gives "Mage". "(good)" alone is ordinary label
    // text.
    QTest::addRow("good choice in any case")
        << gender << QStringLiteral("1) Warrior (Good Choice)\n2) Mage (GOOD CHOICE) - strong\n3) Thief (good)")
        << QList<MenuOption>{option(1, QStringLiteral("Warrior"), A::goodChoice),
                             option(2, QStringLiteral("Mage"), A::goodChoice),
                             option(3, QStringLiteral("Thief (good)"))};

    // In a race menu an unnumbered "X - not recommended" line takes the previous id plus one:
    // after Elf's 2, Orc gets 3. The server's own "3) Dwarf" still keeps 3, so two options share
    // that id.
    QTest::addRow("not recommended takes the running number")
        << race << QStringLiteral("1) Human\n2) Elf\nOrc - Not Recommended\n3) Dwarf")
        << QList<MenuOption>{option(1, QStringLiteral("Human")), option(2, QStringLiteral("Elf")),
                             option(3, QStringLiteral("Orc"), A::notRecommended),
                             option(3, QStringLiteral("Dwarf"))};
    // With no id before it, the running number starts at 1 and then counts on. Text after the
    // marker, such as "(slow)", is dropped from Goblin's label. A later "1) Human" keeps its own
    // 1.
    QTest::addRow("not recommended first gets 1, then counts on")
        << race << QStringLiteral("Orc - not recommended\nGoblin  - not recommended (slow)\n1) Human")
        << QList<MenuOption>{option(1, QStringLiteral("Orc"), A::notRecommended),
                             option(2, QStringLiteral("Goblin"), A::notRecommended),
                             option(1, QStringLiteral("Human"))};
    // The duplicate "3) Again" is dropped, and Orc gets 3 + 1 = 4, counting from the line before
    // rather than from the highest id, 5.
    QTest::addRow("running number after a duplicate")
        << race << QStringLiteral("5) Human\n3) Elf\n3) Again\nOrc - not recommended")
        << QList<MenuOption>{option(5, QStringLiteral("Human")), option(3, QStringLiteral("Elf")),
                             option(4, QStringLiteral("Orc"), A::notRecommended)};
    // A line that already has an id is an ordinary option, with the marker left in its label.
    QTest::addRow("numbered not-recommended line is ordinary")
        << race << QStringLiteral("4) Orc - not recommended")
        << QList<MenuOption>{option(4, QStringLiteral("Orc - not recommended"))};
    // A marker with nothing before it has no label and gives no option.
    QTest::addRow("not recommended without a label")
        << race << QStringLiteral("- not recommended\n - not recommended")
        << QList<MenuOption>{};
    // Unnumbered not-recommended lines are only options in the race menu.
    QTest::addRow("not recommended outside the race menu")
        << gender << QStringLiteral("1) Male\nOther - not recommended")
        << QList<MenuOption>{option(1, QStringLiteral("Male"))};

    // In a personality menu, a capitalised "(Good)", "(Neutral)" or "(Evil)" becomes the subtitle
    // and is cut from the label with anything after it. This holds even with no space before the
    // bracket, as in "Cruel(Evil)".
    QTest::addRow("alignment as subtitle")
        << personality << QStringLiteral("1) Kind (Good)\n2) Calm (Neutral) and patient\n3) Cruel(Evil)")
        << QList<MenuOption>{option(1, QStringLiteral("Kind"), A::none, QStringLiteral("Good")),
                             option(2, QStringLiteral("Calm"), A::none, QStringLiteral("Neutral")),
                             option(3, QStringLiteral("Cruel"), A::none, QStringLiteral("Evil"))};
    // The alignment match is case-sensitive, so "(evil)" stays part of the label.
    QTest::addRow("lower-case alignment stays in the label")
        << personality << QStringLiteral("1) Sly (evil)")
        << QList<MenuOption>{option(1, QStringLiteral("Sly (evil)"))};
    // Both markers are taken from one line: goodChoice as the annotation and "Good" as the
    // subtitle.
    QTest::addRow("good choice and alignment together")
        << personality << QStringLiteral("1) Kind (Good) (good choice)")
        << QList<MenuOption>{option(1, QStringLiteral("Kind"), A::goodChoice, QStringLiteral("Good"))};
    // Alignments only make subtitles in the personality menu.
    QTest::addRow("alignment means nothing in other menus")
        << race << QStringLiteral("1) Paladin (Good)")
        << QList<MenuOption>{option(1, QStringLiteral("Paladin (Good)"))};

    // The running number must be able to step past an id; the top id cannot.
    QTest::addRow("top id is no option")
        << gender << kMaxId + QStringLiteral(") Max\n2) Two")
        << QList<MenuOption>{option(2, QStringLiteral("Two"))};
    // An id too large for qint64 gives no option, and the next line is still read.
    QTest::addRow("id past the range is no option")
        << gender << QStringLiteral("99999999999999999999) Huge\n2) Two")
        << QList<MenuOption>{option(2, QStringLiteral("Two"))};
    // The value one below the top is accepted as an ordinary id.
    QTest::addRow("id just below the top")
        << gender << kBelowMaxId + QStringLiteral(") Near")
        << QList<MenuOption>{option(std::numeric_limits<qint64>::max() - 1, QStringLiteral("Near"))};
    // After max - 1 the running number would reach the top id, which is refused. So neither
    // unnumbered line becomes an option.
    QTest::addRow("not recommended after the last id is no option")
        << race << kBelowMaxId + QStringLiteral(") Near\nOrc - not recommended\nGoblin - not recommended")
        << QList<MenuOption>{option(std::numeric_limits<qint64>::max() - 1, QStringLiteral("Near"))};
    // The top id is not taken as a number, so the line is read as an unnumbered not-recommended
    // line. The line begins the numbering, so it gets running number 1, and its label keeps the
    // digits and ")".
    QTest::addRow("top id in a not-recommended race line")
        << race << kMaxId + QStringLiteral(") Orc - not recommended")
        << QList<MenuOption>{option(1, kMaxId + QStringLiteral(") Orc"), A::notRecommended)};
}

// The readable describe strings are compared first, then the whole values with ==.
void TestCreationMenu::options()
{
    QFETCH(CreationMenuType, type);
    QFETCH(QString, plain);
    QFETCH(QList<MenuOption>, expected);

    const QList<MenuOption> actual = CreationMenu::parseOptions(plain, type);
    QCOMPARE(describe(actual), describe(expected));
    QVERIFY(actual == expected);
}

// Runs without a widget application, since only parsing is tested.
QTEST_GUILESS_MAIN(TestCreationMenu)
#include "TestCreationMenu.moc"
