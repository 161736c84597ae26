#include "ui/maps/MiniMapView.h"

#include "support/ScreenTest.h"
#include "support/ShownWindow.h"
#include "support/SkipOrFail.h"
#include "ui/kit/MotionPreference.h"
#include "world/AutowalkController.h"
#include "world/SampleWorld.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

// The mini-map's room card with real key presses in a shown window (run on a private X
// server): Escape closes it and the keys go back to the room it came from; while it is
// open, what the world sends after the player's commands never pulls the keys into the
// map.
class TestMiniMapKeys final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { screentest::useStableFonts(); }
    void init();
    void cleanup();
    void escapeClosesTheCard_data();
    void escapeClosesTheCard();
    void laterCommandsLeaveTheKeysInTheField();

private:
    QWidget* focus() const { return QApplication::focusWidget(); }
    QWidget* child(const QString& name) const { return m_window->findChild<QWidget*>(name); }
    bool tabTo(const QString& name);
    void press(Qt::Key key) { QTest::keyClick(m_window->windowHandle(), key); }
    void visit(const QString& key);

    MotionPreference::ScopedChoice m_motion {true};
    std::unique_ptr<SampleWorld> m_sample;
    std::unique_ptr<AutowalkController> m_autowalk;
    QWidget* m_window = nullptr;
    QLineEdit* m_field = nullptr;
    MiniMapView* m_map = nullptr;
};

void TestMiniMapKeys::init()
{
    if (!windowtest::hasRealWindows())
        LARKSPIRE_SKIP_OR_FAIL("needs a window system (runs under Xvfb)");
    m_sample = std::make_unique<SampleWorld>();
    m_autowalk = std::make_unique<AutowalkController>(m_sample->scheduler);
    m_autowalk->attach(&m_sample->world, [](Direction) {});
    m_window = new QWidget;
    auto* column = new QVBoxLayout(m_window);
    m_field = new QLineEdit(m_window);
    m_field->setObjectName(QStringLiteral("command"));
    m_field->setAccessibleName(QStringLiteral("Command"));
    column->addWidget(m_field);
    m_map = new MiniMapView(&m_sample->world, m_autowalk.get(), m_sample->scheduler, m_window);
    column->addWidget(m_map, 1);
    visit(QStringLiteral("square@oskvale"));
    QVERIFY(windowtest::showActive(m_window, QSize(360, 420)));
}

void TestMiniMapKeys::cleanup()
{
    delete m_window;
    m_window = nullptr;
    m_autowalk.reset();
    m_sample.reset();
}

void TestMiniMapKeys::visit(const QString& key)
{
    m_sample->standIn(key);
    if (const std::optional<Room> room = m_sample->room(key))
        m_sample->world.visitedRooms.mutate([&](QSet<QString>& rooms) { rooms.insert(room->zoneId + ':' + room->id); });
}

bool TestMiniMapKeys::tabTo(const QString& name)
{
    constexpr int kMostTabs = 40;
    for (int tabs = 0; tabs < kMostTabs && !(focus() && focus()->objectName() == name); ++tabs)
        press(Qt::Key_Tab);
    return focus() && focus()->objectName() == name;
}

void TestMiniMapKeys::escapeClosesTheCard_data()
{
    QTest::addColumn<QString>("escapeFrom");
    QTest::addRow("the room") << QStringLiteral("minimap_room_oskvale:market");
    QTest::addRow("walk here") << QStringLiteral("minimap_walk_here");
}

void TestMiniMapKeys::escapeClosesTheCard()
{
    QFETCH(QString, escapeFrom);
    const QString market = QStringLiteral("minimap_room_oskvale:market");
    QVERIFY(tabTo(market));
    press(Qt::Key_Return);
    QVERIFY(m_map->model().cardRoom());
    QVERIFY(tabTo(escapeFrom));
    QVERIFY_ACCESSIBLE(m_window);
    QVERIFY(!screentest::writeScreenshot(m_window, QStringLiteral("maps"),
                                         QStringLiteral("minimap_card_focus_on_") + QString(QTest::currentDataTag()).replace(' ', '_'))
                 .isEmpty());
    QList<QWidget*> focused;
    QObject listening;
    connect(qApp, &QApplication::focusChanged, &listening, [&focused](QWidget*, QWidget* now) { focused << now; });
    press(Qt::Key_Escape);
    QVERIFY(!m_map->model().cardRoom());
    QCOMPARE(focus(), child(market));
    // Straight back, no other control on the way.
    QVERIFY(focused.isEmpty() || focused == QList<QWidget*> {child(market)});
    // With no card open, Escape does nothing more to the map.
    press(Qt::Key_Escape);
    QCOMPARE(focus(), child(market));
}

void TestMiniMapKeys::laterCommandsLeaveTheKeysInTheField()
{
    const QString market = QStringLiteral("minimap_room_oskvale:market");
    QVERIFY(tabTo(market));
    press(Qt::Key_Return);
    QVERIFY(m_map->model().cardRoom());
    // Straight from the room to the command field, with a click.
    QTest::mouseClick(m_field, Qt::LeftButton);
    QCOMPARE(focus(), m_field);
    for (const char c : QByteArrayLiteral("look"))
        QTest::keyClick(m_window->windowHandle(), c);
    // The answers of later commands: the room again, someone arriving, a new room seen
    // that rebuilds the map.
    m_sample->world.currentLocalRoom = m_sample->world.currentLocalRoom.get();
    m_sample->world.otherPlayers =
        QList<ScenePC> {ScenePC {.playerId = QStringLiteral("p7"), .name = QStringLiteral("Mara"), .spriteInfo = {}}};
    m_sample->world.visitedRooms.mutate([](QSet<QString>& rooms) { rooms.insert(QStringLiteral("oskvale:temple")); });
    QCoreApplication::processEvents();
    QCOMPARE(focus(), m_field);
    QCOMPARE(m_field->text(), "look");
    QVERIFY(m_map->model().cardRoom());
    // Back to the card's room, Escape closes the card there.
    QVERIFY(tabTo(market));
    press(Qt::Key_Escape);
    QVERIFY(!m_map->model().cardRoom());
    QCOMPARE(focus(), child(market));
}

QTEST_MAIN(TestMiniMapKeys)
#include "TestMiniMapKeys.moc"
