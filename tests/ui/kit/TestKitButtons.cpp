/*
 * Checks ThemedButton and RoundIconButton. The static fillColour and textColour give each role's
 * colours, enabled or disabled and by how far the button is pressed. The press test reads those
 * same values back from grabs while a FakeScheduler advances the ease. Keyboard activation,
 * accessible names and tool tips are checked on bare widgets. A last test lays out every role in
 * every state in a shown window, where the focus ring can be drawn, for a screenshot.
 */
#include "core/FakeClock.h"
#include "support/ScreenTest.h"
#include "support/ShownWindow.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/RoundIconButton.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemePalette.h"
#include "ui/kit/ThemedButton.h"

#include <QGridLayout>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using Role = ThemedButton::Role;

class TestKitButtons final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { screentest::useStableFonts(); }

    void colours_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<QColor>("rest");
        QTest::addColumn<QColor>("text");
        // Each role's resting fill and label colour come from the theme: gold under
        // background-coloured text, and danger or raised surface under primary text.
        QTest::addRow("primary") << int(Role::Primary) << Theme::gold() << Theme::background();
        QTest::addRow("destructive") << int(Role::Destructive) << Theme::danger() << Theme::textPrimary();
        QTest::addRow("secondary") << int(Role::Secondary) << Theme::surfaceRaised() << Theme::textPrimary();
    }

    void colours()
    {
        QFETCH(int, role);
        QFETCH(QColor, rest);
        QFETCH(QColor, text);
        const Role r = Role(role);
        // The last argument is how far the button is pressed, 0 at rest and 1 fully down, as the
        // press test uses it.
        QCOMPARE(ThemedButton::fillColour(r, true, 0), rest);
        QCOMPARE(ThemedButton::textColour(r, true), text);
        // Pressed is darker; disabled is faint and ignores the press.
        QVERIFY(ThemedButton::fillColour(r, true, 1).lightnessF() < rest.lightnessF());
        QVERIFY(ThemedButton::fillColour(r, false, 0).alphaF() < 0.5f);
        // A disabled fill is faint (alpha under a half) and ignores the press, so 1 and 0 give the
        // same colour.
        QCOMPARE(ThemedButton::fillColour(r, false, 1), ThemedButton::fillColour(r, false, 0));
        QCOMPARE(ThemedButton::textColour(r, false), Theme::textTertiary());
    }

    // The press eases in over 0.15 s on the injected clock, and back out on release.
    void pressEasesOnTheClock()
    {
        const MotionPreference::ScopedChoice motionOn(false);
        FakeScheduler scheduler;
        ThemedButton button(QStringLiteral("Deposit"), Role::Primary, nullptr, scheduler);
        // Gives the unshown, unparented button its preferred size so that grab paints something to
        // sample.
        button.resize(button.sizeHint());
        const QRgb rest = ThemedButton::fillColour(Role::Primary, true, 0).rgba();
        const QRgb pressed = ThemedButton::fillColour(Role::Primary, true, 1).rgba();
        QTest::mousePress(&button, Qt::LeftButton);
        // No fake time has passed yet, so the fill still reads at rest.
        QCOMPARE(grabCentre(button), rest);
        scheduler.advance(75ms);
        // 75 ms is half of the 150 ms press, so the colour lies between rest and pressed.
        const QRgb halfway = grabCentre(button);
        QVERIFY(halfway != rest && halfway != pressed);
        scheduler.advance(100ms);
        // 175 ms is past the end of the press ease, so the fill is exactly the pressed colour.
        QCOMPARE(grabCentre(button), pressed);
        QTest::mouseRelease(&button, Qt::LeftButton);
        scheduler.advance(200ms);
        // The release eases back, and 200 ms is enough to reach rest again.
        QCOMPARE(grabCentre(button), rest);
    }

    void keysClick()
    {
        ThemedButton button(QStringLiteral("Sell"), Role::Secondary);
        QSignalSpy clicked(&button, &ThemedButton::clicked);
        QTest::keyClick(&button, Qt::Key_Return);
        QTest::keyClick(&button, Qt::Key_Enter);
        QTest::keyClick(&button, Qt::Key_Space);
        // Return, Enter and Space each click once.
        QCOMPARE(clicked.count(), 3);
        QTest::keyClick(&button, Qt::Key_Return, Qt::ControlModifier);
        button.setEnabled(false);
        QTest::keyClick(&button, Qt::Key_Return);
        // Neither Return with Control held nor Return on a disabled button adds a click.
        QCOMPARE(clicked.count(), 3);
        QCOMPARE(button.accessibleName(), QStringLiteral("Sell"));
    }

    void roundIconButtonNames()
    {
        RoundIconButton button(QStringLiteral("xmark"), QStringLiteral("Close"));
        // The label becomes both the tool tip and the accessible name, and setLabel updates the
        // tool tip.
        QCOMPARE(button.toolTip(), QStringLiteral("Close"));
        QCOMPARE(button.accessibleName(), QStringLiteral("Close"));
        // The button is a fixed square with sides of kDiameterPx.
        QCOMPARE(button.size(), QSize(RoundIconButton::kDiameterPx, RoundIconButton::kDiameterPx));
        button.setLabel(QStringLiteral("Expand"));
        QCOMPARE(button.toolTip(), QStringLiteral("Expand"));
        QVERIFY(button.focusPolicy() & Qt::TabFocus);
    }

    // Every role in every state, in one real window so the focus ring shows.
    void screenshots()
    {
        const MotionPreference::ScopedChoice reduced(true);
        QWidget panel;
        panel.setPalette(ThemePalette::game());
        panel.setAutoFillBackground(true);
        auto* grid = new QGridLayout(&panel);
        grid->setContentsMargins(16, 16, 16, 16);
        grid->setSpacing(10);
        const QList<QPair<Role, QString>> roles{
            {Role::Primary, QStringLiteral("primary")},
            {Role::Secondary, QStringLiteral("secondary")},
            {Role::Destructive, QStringLiteral("destructive")}};
        ThemedButton* focused = nullptr;
        // Rows are roles and columns are states. Column 1 is left pressed with no release, column
        // 2 on the primary row is the button given focus after showing, and column 3 is disabled.
        // Object names read role_state, such as primary_pressed.
        for (int row = 0; row < roles.size(); ++row) {
            const QStringList states{QStringLiteral("rest"), QStringLiteral("pressed"), QStringLiteral("focused"),
                                     QStringLiteral("disabled")};
            for (int column = 0; column < states.size(); ++column) {
                auto* button = new ThemedButton(states.at(column), roles.at(row).first, &panel);
                button->setObjectName(roles.at(row).second + QLatin1Char('_') + states.at(column));
                grid->addWidget(button, row, column);
                if (column == 1)
                    QTest::mousePress(button, Qt::LeftButton);
                if (column == 2 && row == 0)
                    focused = button;
                if (column == 3)
                    button->setEnabled(false);
            }
        }
        auto* close = new RoundIconButton(QStringLiteral("xmark"), QStringLiteral("Close"), &panel);
        close->setObjectName(QStringLiteral("close"));
        auto* expand = new RoundIconButton(QStringLiteral("chevron.up"), QStringLiteral("Expand"), &panel);
        expand->setObjectName(QStringLiteral("expand"));
        // The two round icon buttons take row 3, below the three role rows.
        grid->addWidget(close, 3, 0, Qt::AlignLeft);
        grid->addWidget(expand, 3, 1, Qt::AlignLeft);
        QVERIFY(windowtest::showActive(&panel, QSize(560, 220)));
        // Focus is set only once the window is shown and active, and the test waits until it has
        // arrived before taking the shot.
        focused->setFocus();
        QTRY_VERIFY(focused->hasFocus());
        QVERIFY_ACCESSIBLE(&panel);
        screentest::writeScreenshot(&panel, QStringLiteral("kit_buttons"), QStringLiteral("states"));
    }

private:
    // Samples the horizontal middle at the fixed row y = 8 of a fresh grab, as a raw RGBA value to
    // compare against fillColour.
    static QRgb grabCentre(ThemedButton& button)
    {
        const QImage image = button.grab().toImage();
        return image.pixel(image.width() / 2, 8);
    }
};

QTEST_MAIN(TestKitButtons)
#include "TestKitButtons.moc"
