#include "ui/game/JoiningLines.h"

#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A line's content of a fixed size, with a button to walk the keyboard's order by.
QPushButton* fill(QWidget* line, QSize size, const QString& name)
{
    auto* button = new QPushButton(name, line);
    button->setObjectName(name);
    button->setFixedSize(size);
    line->layout()->addWidget(button);
    return button;
}

// A line's content that asks for one width and can make do with less (a strip that
// scrolls).
class Strip final : public QWidget {
public:
    Strip(QSize hint, int leastWidth, QWidget* parent)
        : QWidget(parent)
        , m_hint(hint)
        , m_least(leastWidth)
    {
        setObjectName(QStringLiteral("party"));
        parent->layout()->addWidget(this);
    }
    QSize sizeHint() const override { return m_hint; }
    QSize minimumSizeHint() const override { return {m_least, m_hint.height()}; }

private:
    QSize m_hint;
    int m_least;
};

// The next widget Tab goes to after `from`.
QWidget* nextTabStop(QWidget* from)
{
    for (QWidget* next = from->nextInFocusChain(); next && next != from; next = next->nextInFocusChain()) {
        if (next->focusPolicy() & Qt::TabFocus)
            return next;
    }
    return nullptr;
}

struct Lines {
    explicit Lines(JoiningLines::HostWidth hostWidth = JoiningLines::HostWidth::whole)
        : lines(QStringLiteral("lines"), hostWidth, &window)
    {
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(&lines);
        column->addStretch(1);
        window.resize(520, 300);
        lines.setAvailableWidth(520);
    }

    QWidget window;
    JoiningLines lines;
};

} // namespace

// The players' chips join the nearest line above them that shows, only where both fit
// whole, and moving them changes neither the lines' parents nor the keyboard's order.
class TestJoiningLines final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void whenTheLastLineCanJoin_data()
    {
        QTest::addColumn<int>("hostWidth");
        QTest::addColumn<int>("hostHeight");
        QTest::addColumn<bool>("middleShown");
        QTest::addColumn<bool>("halfWidth");
        QTest::addColumn<int>("saves");
        QTest::addRow("both fit whole") << 300 << 44 << false << false << 44;
        QTest::addRow("a line too wide for both") << 400 << 44 << false << false << 0;
        QTest::addRow("an eliding line keeps half the width") << 400 << 44 << false << true << 44;
        QTest::addRow("a shorter host saves its own height") << 300 << 20 << false << false << 20;
        QTest::addRow("a host much taller than the line") << 300 << 100 << false << false << 0;
        QTest::addRow("the nearer line shown is the host") << 300 << 44 << true << false << 44;
    }
    void whenTheLastLineCanJoin()
    {
        QFETCH(int, hostWidth);
        QFETCH(int, hostHeight);
        QFETCH(bool, middleShown);
        QFETCH(bool, halfWidth);
        QFETCH(int, saves);
        Lines l(halfWidth ? JoiningLines::HostWidth::half : JoiningLines::HostWidth::whole);
        fill(l.lines.addLine(QStringLiteral("top")), QSize(hostWidth, hostHeight), QStringLiteral("chips"));
        QWidget* middle = l.lines.addLine(QStringLiteral("middle"));
        // A bar that hides itself leaves its line empty: it is no host.
        QPushButton* bar = fill(middle, QSize(300, 52), QStringLiteral("party"));
        bar->setVisible(middleShown);
        fill(l.lines.addLine(QStringLiteral("last")), QSize(150, 44), QStringLiteral("players"));
        l.window.show();
        QCOMPARE(l.lines.joiningSavesPx(44), middleShown ? 44 : saves);
        QCOMPARE(l.lines.canJoin(44), (middleShown ? 44 : saves) > 0);
    }

    void aScrollingHostMakesRoom_data()
    {
        QTest::addColumn<int>("leastWidth");
        QTest::addColumn<bool>("gives");
        QTest::addColumn<bool>("joins");
        QTest::addRow("down to its least") << 300 << true << true;
        QTest::addRow("not below its least") << 400 << true << false;
        QTest::addRow("a line that does not give") << 300 << false << false;
    }
    // A party bar 420 px wide whose members scroll, over 150 px of players' chips in 520 px:
    // the bar makes room down to what it cannot do without, the chips keep their width.
    void aScrollingHostMakesRoom()
    {
        QFETCH(int, leastWidth);
        QFETCH(bool, gives);
        QFETCH(bool, joins);
        Lines l;
        using Give = JoiningLines::LineGive;
        new Strip(QSize(420, 44), leastWidth, l.lines.addLine(QStringLiteral("party line"), gives ? Give::toLeast : Give::asHostWidth));
        fill(l.lines.addLine(QStringLiteral("last")), QSize(150, 44), QStringLiteral("players"));
        l.window.show();
        QCOMPARE(l.lines.canJoin(44), joins);
        QCOMPARE(l.lines.joiningSavesPx(44), joins ? 44 : 0);
    }

    // Joined, the last line sits at its host's trailing end on the host's row, the lines
    // measure one row less at once, and Tab still walks them top to bottom.
    void joiningMovesOnlyTheCell()
    {
        Lines l;
        QPushButton* chips = fill(l.lines.addLine(QStringLiteral("top")), QSize(300, 44), QStringLiteral("chips"));
        QWidget* last = l.lines.addLine(QStringLiteral("last"));
        QPushButton* players = fill(last, QSize(150, 44), QStringLiteral("players"));
        l.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&l.window));
        QCOMPARE(l.lines.sizeHint().height(), 88);
        QCOMPARE(nextTabStop(chips), players);

        l.lines.setJoined(true);
        QCOMPARE(l.lines.sizeHint().height(), 44);
        QTRY_COMPARE(last->y(), 0);
        QVERIFY(last->x() >= chips->width());
        QVERIFY(last->geometry().right() < l.lines.width());
        QCOMPARE(last->parentWidget(), &l.lines);
        QCOMPARE(nextTabStop(chips), players);

        // The host goes: the last line has its own line again.
        chips->parentWidget()->hide();
        QTRY_COMPARE(last->x(), 0);
        QCOMPARE(l.lines.sizeHint().height(), 44);
        l.lines.setJoined(false);
        chips->parentWidget()->show();
        QTRY_COMPARE(last->y(), 44);
    }
};

QTEST_MAIN(TestJoiningLines)
#include "TestJoiningLines.moc"
