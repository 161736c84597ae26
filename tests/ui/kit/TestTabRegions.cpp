/*
 * Checks how tabregions orders keyboard focus stops on a screen built so that creation order and
 * layout order disagree. stops walks a root widget and returns its reachable controls. Listed
 * region widgets come first, in their listed order, and a widget given as the third argument has
 * none of its controls kept. step moves one stop forward or back through such a list and wraps at
 * both ends. Each test builds a fresh Screen and compares object names, so each control's text
 * doubles as its name.
 */
#include "ui/kit/TabRegions.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Keeps list order, so a comparison shows exactly which stops came back and in what sequence.
QStringList names(const QList<QWidget*>& widgets)
{
    QStringList out;
    for (const QWidget* widget : widgets)
        out << widget->objectName();
    return out;
}

// Text and object name are the same string so names() can report the button.
QPushButton* button(const QString& name, QWidget* parent = nullptr)
{
    auto* made = new QPushButton(name, parent);
    made->setObjectName(name);
    return made;
}

// A screen whose controls were made in another order than they show: a lower panel
// whose chips came last, a rail whose new row was inserted above older ones, a field at
// the bottom that Tab must visit first.
struct Screen {
    Screen()
    {
        auto* columns = new QHBoxLayout(&root);
        auto* left = new QWidget(&root);
        left->setObjectName(QStringLiteral("left"));
        auto* leftColumn = new QVBoxLayout(left);
        rail = new QWidget(&root);
        rail->setObjectName(QStringLiteral("rail"));
        auto* railColumn = new QVBoxLayout(rail);
        columns->addWidget(left);
        columns->addWidget(rail);

        // Made in this order: status, log field, the chips row, then the chips.
        QPushButton* status = button(QStringLiteral("status"), left);
        field = new QLineEdit(left);
        field->setObjectName(QStringLiteral("command"));
        chips = new QWidget(left);
        chips->setObjectName(QStringLiteral("chips"));
        auto* chipRow = new QHBoxLayout(chips);
        leftColumn->addWidget(status);
        leftColumn->addWidget(chips);
        leftColumn->addWidget(field);
        chipRow->addWidget(button(QStringLiteral("chip 1"), chips));
        chipRow->addWidget(button(QStringLiteral("chip 2"), chips));

        // Rail rows in a scroll area; "row b" was made after "row c" but shows above it.
        auto* scroll = new QScrollArea(rail);
        // Made without a parent; QScrollArea::setWidget reparents it into the scroll area, which
        // then owns it.
        auto* list = new QWidget;
        auto* rows = new QVBoxLayout(list);
        rows->addWidget(button(QStringLiteral("row a"), list));
        QPushButton* rowC = button(QStringLiteral("row c"), list);
        rows->addWidget(rowC);
        // Index 1 puts "row b" between "row a" and "row c" in the layout although it was made
        // last, so the expected "row a, row b, row c" only holds if stops follows the layout.
        rows->insertWidget(1, button(QStringLiteral("row b"), list));
        scroll->setWidget(list);
        scroll->setWidgetResizable(true);
        // Otherwise the scroll area itself could take focus and would show up as an extra stop
        // before the rows.
        scroll->setFocusPolicy(Qt::NoFocus);
        // Added to the rail's column before the scroll area, so the segments come before the rows;
        // this checks that a layout inside a layout is walked in place.
        auto* nested = new QHBoxLayout;
        nested->addWidget(button(QStringLiteral("segment 1"), rail));
        nested->addWidget(button(QStringLiteral("segment 2"), rail));
        railColumn->addLayout(nested);
        railColumn->addWidget(scroll);
        // Shown so that hiding the chips row in onlyReachableControlsAreStops is what sets those
        // chips apart from the other controls.
        root.show();
    }

    // Owns every widget of the screen through the parent chain, so destroying the Screen frees
    // them all; the pointers below only borrow.
    QWidget root;
    QWidget* rail = nullptr;
    QWidget* chips = nullptr;
    QLineEdit* field = nullptr;
};

} // namespace

// The order Tab visits a screen in, without a window: regions first, then layouts.
class TestTabRegions final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void layoutOrderBeatsMakingOrder()
    {
        Screen screen;
        // With no regions only layout order counts: the left column top to bottom (status, chips
        // row, field), then the rail (segments, then the scroll rows).
        QCOMPARE(names(tabregions::stops(&screen.root, {})),
                 (QStringList {"status", "chip 1", "chip 2", "command", "segment 1", "segment 2", "row a", "row b",
                               "row c"}));
    }

    void regionsComeFirstInTheirOrder()
    {
        Screen screen;
        QWidget* left = screen.root.findChild<QWidget*>(QStringLiteral("left"));
        QCOMPARE(names(tabregions::stops(&screen.root, {screen.field, screen.chips, left, screen.rail})),
                 (QStringList {"command", "chip 1", "chip 2", "status", "segment 1", "segment 2", "row a", "row b",
                               "row c"}));
        // A region missing from the list still has its stops, after the listed ones.
        QCOMPARE(names(tabregions::stops(&screen.root, {screen.rail, nullptr, screen.field})),
                 (QStringList {"segment 1", "segment 2", "row a", "row b", "row c", "command", "status", "chip 1",
                               "chip 2"}));
    }

    void onlyReachableControlsAreStops()
    {
        Screen screen;
        screen.chips->hide();
        screen.root.findChild<QWidget*>(QStringLiteral("row b"))->setEnabled(false);
        screen.root.findChild<QWidget*>(QStringLiteral("segment 2"))->setFocusPolicy(Qt::ClickFocus);
        screen.root.findChild<QWidget*>(QStringLiteral("status"))->setFocusProxy(screen.field);
        // The hidden chips, disabled "row b", click-only "segment 2" and "status", whose focus
        // goes to the field through its proxy, all drop out; with the rail excluded as well, only
        // the field is left.
        QCOMPARE(names(tabregions::stops(&screen.root, {}, {screen.rail})), QStringList {"command"});
        // Listing the rail puts its remaining controls ahead of the field.
        QCOMPARE(names(tabregions::stops(&screen.root, {screen.rail})),
                 (QStringList {"segment 1", "row a", "row c", "command"}));
    }

    void stepWraps_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("next");
        QTest::addColumn<int>("to");
        QTest::addRow("forward") << 0 << true << 1;
        QTest::addRow("forward off the end") << 2 << true << 0;
        QTest::addRow("backward") << 2 << false << 1;
        QTest::addRow("backward off the start") << 0 << false << 2;
        QTest::addRow("from outside, forward") << -1 << true << 0;
        QTest::addRow("from outside, backward") << -1 << false << 2;
    }

    void stepWraps()
    {
        QFETCH(int, from);
        QFETCH(bool, next);
        QFETCH(int, to);
        QWidget a, b, c, outside;
        const QList<QWidget*> stops {&a, &b, &c};
        // With three stops, index 2 forward wraps to 0 and index 0 backward wraps to 2; a widget
        // not in the list starts before the first stop or after the last.
        QCOMPARE(tabregions::step(stops, from < 0 ? &outside : stops.at(from), next), stops.at(to));
        // An empty list has nothing to move to, whatever widget is current.
        QCOMPARE(tabregions::step({}, &a, next), nullptr);
    }
};

QTEST_MAIN(TestTabRegions)
#include "TestTabRegions.moc"
