#include "SocialBench.h"
#include "support/AccessibilityBridge.h"
#include "support/ScreenTest.h"
#include "support/ShownWindow.h"
#include "support/SkipOrFail.h"
#include "ui/kit/Announcer.h"
#include "ui/kit/ButtonKeys.h"
#include "ui/social/PlayerChipRow.h"
#include "ui/social/SocialChip.h"

#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include <optional>

namespace {

// A menu with a screen reader listening is on its first item within this.
constexpr int kSettledWithinMs = 4000;

// What a screen reader is told: news coming into view and the focus, by name.
QStringList& heard()
{
    static QStringList s_heard;
    return s_heard;
}

void recordHeard(QAccessibleEvent* event)
{
    QAccessibleInterface* node = event->accessibleInterface();
    if (!node)
        return;
    // The menu's own coming into view names it to no screen reader (it has no place in
    // the window's tree): only what else shows counts.
    if (event->type() == QAccessible::ObjectShow && node->role() != QAccessible::PopupMenu)
        heard() << QStringLiteral("shown: ") + node->text(QAccessible::Name);
    else if (event->type() == QAccessible::Focus)
        heard() << QStringLiteral("focus: ") + node->text(QAccessible::Name);
}

QMenu* openMenu()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* menu = qobject_cast<QMenu*>(top); menu && menu->isVisible())
            return menu;
    }
    return nullptr;
}

} // namespace

// What a screen reader is told around a player chip's menu, through Qt's bridge: the
// menu's name before its first item (a pop-up has no place in the window's tree to name
// it), and the chip again once Escape closed the menu, after the window the system hands
// its activation back to. Runs on the private session bus and X server.
class TestPlayerChipMenuSpeech final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (const std::optional<const char*> missing = accessibilitybridge::start(recordHeard))
            LARKSPIRE_SKIP_OR_FAIL(*missing);
        screentest::useStableFonts();
        ButtonKeys::watchApplication();
    }
    void cleanupTestCase() { accessibilitybridge::stop(); }

    void theMenuIsNamedBeforeItsItemAndTheChipSaidAfter_data()
    {
        QTest::addColumn<bool>("click");
        QTest::addRow("Return") << false;
        QTest::addRow("a click") << true;
    }
    void theMenuIsNamedBeforeItsItemAndTheChipSaidAfter()
    {
        QFETCH(bool, click);
        SocialBench bench;
        bench.world.otherPlayers = {SocialBench::pc("7", "Mara")};
        QWidget window;
        new Announcer(TimerScheduler::instance(), &window);
        auto* row = new PlayerChipRow(bench.world, bench.callbacks(), 3, &window);
        QVERIFY(windowtest::showActive(&window, QSize(400, 80)));
        row->resize(window.size());
        SocialChip* chip = row->chips().value(0);
        QVERIFY(chip);
        chip->setFocus(Qt::TabFocusReason);
        heard().clear();
        if (click)
            QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, chip->mapTo(&window, chip->rect().center()));
        else
            QTest::keyClick(window.windowHandle(), Qt::Key_Return);
        QMenu* menu = openMenu();
        QVERIFY(menu);
        QTRY_VERIFY_WITH_TIMEOUT(menu->activeAction(), kSettledWithinMs);
        const QStringList names = heard().filter(QStringLiteral("shown: Actions for Mara"));
        const qsizetype named = names.isEmpty() ? -1 : heard().indexOf(names.constFirst());
        const qsizetype item = heard().indexOf(QStringLiteral("focus: Whisper"));
        QVERIFY2(named >= 0 && item > named, qPrintable(heard().join(QStringLiteral(" | "))));
        QCOMPARE(names.size(), 1);
        // The picture shows the menu lit on its first item.
        QVERIFY(menu->rect().contains(menu->actionGeometry(menu->activeAction())));
        QVERIFY(!screentest::writeScreenshot(menu, QStringLiteral("social"),
                                             QStringLiteral("player_menu_opened_by_") + (click ? "click" : "return"))
                     .isEmpty());

        heard().clear();
        QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
        QVERIFY(!openMenu());
        QTRY_VERIFY(chip->hasFocus());
        QTRY_VERIFY2(heard().contains(QStringLiteral("focus: Mara")), qPrintable(heard().join(QStringLiteral(" | "))));
        QVERIFY_ACCESSIBLE(&window);
    }
};

LARKSPIRE_BRIDGED_TEST_MAIN(TestPlayerChipMenuSpeech)
#include "TestPlayerChipMenuSpeech.moc"
