/*
 * Tests MUDSegmentedControl: how segment object names come from a prefix, how the gold pill moves
 * between segments on the FakeScheduler clock, and what is drawn for an empty list or an unknown
 * selection. Segments are the control's QAbstractButton children, found by object name through
 * segment(). The animated cases fix the motion choice with MotionPreference::ScopedChoice and pass
 * the scheduler in, so the pill is checked frame by frame. goldPixels tells from the rendered
 * picture whether a pill is drawn.
 */
#include "core/FakeClock.h"
#include "support/ScreenTest.h"
#include "ui/kit/MUDSegmentedControl.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/Theme.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

// These are three options keyed by string; only score has an id label, so its segment is named
// from that label rather than from its title.
QList<SegmentOption> sections()
{
    return {{QStringLiteral("stats"), QStringLiteral("Stats"), QString()},
            {QStringLiteral("score"), QStringLiteral("Score"), QStringLiteral("score")},
            {QStringLiteral("skills"), QStringLiteral("Skills"), QString()}};
}

// How many pixels of the picture are the pill's gold.
int goldPixels(QWidget& widget)
{
    // Counts pixels that are within 5 of Theme::gold in each channel, so edge pixels blended far
    // from gold are left out.
    const QImage image = widget.grab().toImage();
    const QColor gold = Theme::gold();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (qAbs(pixel.red() - gold.red()) < 6 && qAbs(pixel.green() - gold.green()) < 6
                && qAbs(pixel.blue() - gold.blue()) < 6)
                ++count;
        }
    }
    return count;
}

} // namespace

class TestSegmentedControl final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { screentest::useStableFonts(); }

    void identifiers_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("idLabel");
        QTest::addColumn<QString>("identifier");
        // With an empty id label the title is used, which gives char_section_Score.
        QTest::addRow("label") << QStringLiteral("char_section") << QString() << QStringLiteral("char_section_Score");
        QTest::addRow("id label") << QStringLiteral("char_section") << QStringLiteral("score")
                                  << QStringLiteral("char_section_score");
        // With no prefix the identifier is empty, whatever the id label is.
        QTest::addRow("no prefix") << QString() << QStringLiteral("score") << QString();
    }

    void identifiers()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, idLabel);
        QFETCH(QString, identifier);
        const SegmentOption option{1, QStringLiteral("Score"), idLabel};
        // The static helper and the segment actually built must agree on the name.
        QCOMPARE(MUDSegmentedControl::segmentIdentifier(prefix, option), identifier);
        MUDSegmentedControl control;
        control.setOptions({option});
        // The prefix is set after the options, so the naming must also reach segments that already
        // exist.
        control.setIdPrefix(prefix);
        const QList<QAbstractButton*> segments = control.findChildren<QAbstractButton*>();
        QCOMPARE(segments.size(), 1);
        QCOMPARE(segments.constFirst()->objectName(), identifier);
        // The accessible name is the title, not the identifier.
        QCOMPARE(segments.constFirst()->accessibleName(), QStringLiteral("Score"));
    }

    // A tap slides the pill from the old segment to the new one over 150 ms.
    void pillSlidesOnTheClock()
    {
        // Fixes the motion choice at false for this case; the pill below animates under that
        // choice.
        const MotionPreference::ScopedChoice motionOn(false);
        FakeScheduler scheduler;
        // The control takes the fake scheduler, so the slide moves only on advance.
        MUDSegmentedControl control(nullptr, scheduler);
        control.setOptions(sections());
        control.setIdPrefix(QStringLiteral("char_section"));
        control.setSelection(QStringLiteral("stats"));
        control.resize(300, control.sizeHint().height());
        QSignalSpy activated(&control, &MUDSegmentedControl::activated);
        QSignalSpy changed(&control, &MUDSegmentedControl::selectionChanged);

        // Skills has no id label, so its segment is found by its title.
        QTest::mouseClick(segment(control, QStringLiteral("char_section_Skills")), Qt::LeftButton);
        // The selection changes at once; only the pill lags behind.
        QCOMPARE(control.selection(), QVariant(QStringLiteral("skills")));
        QCOMPARE(activated.count(), 1);
        QCOMPARE(changed.count(), 1);
        // At zero time the pill still covers Stats, and Stats still has the selected text colour.
        QCOMPARE(control.pillRect(), control.segmentRect(0));
        QCOMPARE(control.textColour(0), Theme::background());

        // 75 ms is half of the 150 ms slide.
        scheduler.advance(75ms);
        const QRectF midway = control.pillRect();
        QVERIFY(midway.left() > control.segmentRect(0).left());
        QVERIFY(midway.left() < control.segmentRect(2).left());
        // Ease-out: more than half the way after half the time.
        QVERIFY(midway.left() > (control.segmentRect(0).left() + control.segmentRect(2).left()) / 2);
        // The Skills text has not yet reached the selected colour in the middle of the slide.
        QVERIFY(control.textColour(2) != Theme::background());

        scheduler.advance(75ms);
        // At 150 ms the pill rests on Skills, the text colours have swapped, and no frame is left
        // pending.
        QCOMPARE(control.pillRect(), control.segmentRect(2));
        QCOMPARE(control.textColour(2), Theme::background());
        QCOMPARE(control.textColour(0), Theme::textSecondary());
        QCOMPARE(scheduler.pendingCount(), 0);
    }

    void callerSelectionJumps()
    {
        const MotionPreference::ScopedChoice motionOn(false);
        FakeScheduler scheduler;
        MUDSegmentedControl control(nullptr, scheduler);
        control.setOptions(sections());
        control.resize(300, 40);
        control.setSelection(QStringLiteral("stats"));
        // A selection set by code puts the pill in place at once with nothing scheduled, unlike a
        // tap.
        control.setSelection(QStringLiteral("skills"));
        QCOMPARE(control.pillRect(), control.segmentRect(2));
        QCOMPARE(scheduler.pendingCount(), 0);
    }

    void tappingTheSelectedSegmentSetsItAgain()
    {
        MUDSegmentedControl control;
        control.setOptions(sections());
        control.setIdPrefix(QStringLiteral("s"));
        control.setSelection(QStringLiteral("score"));
        control.resize(300, 40);
        QSignalSpy activated(&control, &MUDSegmentedControl::activated);
        QSignalSpy changed(&control, &MUDSegmentedControl::selectionChanged);
        QAbstractButton* score = segment(control, QStringLiteral("s_score"));
        // Tapping the selected Score emits activated but not selectionChanged, and Score stays
        // checked.
        QTest::mouseClick(score, Qt::LeftButton);
        QCOMPARE(activated.count(), 1);
        QCOMPARE(changed.count(), 0);
        QVERIFY(score->isChecked());
        QCOMPARE(control.pillRect(), control.segmentRect(1));
        // Space on a focused segment picks it too.
        QTest::keyClick(segment(control, QStringLiteral("s_Stats")), Qt::Key_Space);
        QCOMPARE(control.selection(), QVariant(QStringLiteral("stats")));
    }

    void emptyListDrawsOnlyTheTrack()
    {
        MUDSegmentedControl control;
        // With no options, a selection matches nothing and no segments exist.
        control.setSelection(QStringLiteral("stats"));
        control.resize(200, control.sizeHint().height());
        QCOMPARE(control.findChildren<QAbstractButton*>().size(), 0);
        QVERIFY(control.pillRect().isEmpty());
        QCOMPARE(goldPixels(control), 0);
        const QImage image = control.grab().toImage();
        // The middle of the control shows the track's surface colour.
        QCOMPARE(image.pixelColor(100, image.height() / 2).rgb(), Theme::surface().rgb());
        // With no segments, the width hint is only the track inset on both sides.
        QCOMPARE(control.sizeHint().width(), 2 * MUDSegmentedControl::kTrackInsetPx);
    }

    void unknownSelectionDrawsNoPill()
    {
        MUDSegmentedControl control;
        control.setOptions(sections());
        control.resize(300, control.sizeHint().height());
        control.setSelection(QStringLiteral("stats"));
        // At 300 pixels, a selected pill covers well over 100 gold pixels.
        QVERIFY(goldPixels(control) > 100);
        // quests matches no option, so selectedIndex is -1.
        control.setSelection(QStringLiteral("quests"));
        QCOMPARE(control.selectedIndex(), -1);
        QVERIFY(control.pillRect().isEmpty());
        QCOMPARE(goldPixels(control), 0);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(control.textColour(i), Theme::textSecondary());
        for (QAbstractButton* button : control.findChildren<QAbstractButton*>())
            QVERIFY(!button->isChecked());
        // From no pill, a tap makes it appear in place rather than slide.
        QTest::mouseClick(control.findChildren<QAbstractButton*>().constFirst(), Qt::LeftButton);
        QCOMPARE(control.pillRect(), control.segmentRect(0));
    }

    void optionsReplacedFromATap()
    {
        MUDSegmentedControl control;
        control.setOptions(sections());
        control.setIdPrefix(QStringLiteral("s"));
        // The options are replaced from inside the activated signal of a segment that the
        // replacement removes.
        connect(&control, &MUDSegmentedControl::activated, &control, [&control] {
            control.setOptions({{1, QStringLiteral("One"), QString()}});
        });
        QTest::mouseClick(segment(control, QStringLiteral("s_Stats")), Qt::LeftButton);
        // Flushes deferred deletions before the children are counted, so only segments still alive
        // are counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(control.findChildren<QAbstractButton*>().size(), 1);
        // The new segment is named from the prefix s and the title One.
        QVERIFY(segment(control, QStringLiteral("s_One")));
    }

    void screenshots()
    {
        const MotionPreference::ScopedChoice motionOn(false);
        FakeScheduler scheduler;
        QWidget panel;
        // The panel is painted in the theme background, so the screenshot shows the controls on
        // it.
        QPalette colours = panel.palette();
        colours.setColor(QPalette::Window, Theme::background());
        panel.setPalette(colours);
        panel.setAutoFillBackground(true);
        auto* column = new QVBoxLayout(&panel);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(12);
        const auto add = [&](const QList<SegmentOption>& options, const QVariant& selection) {
            auto* control = new MUDSegmentedControl(&panel, scheduler);
            control->setOptions(options);
            // The prefix comes from the layout count, so each control's segment names differ:
            // shot0, shot1 and so on.
            control->setIdPrefix(QStringLiteral("shot%1").arg(column->count()));
            control->setSelection(selection);
            column->addWidget(control);
            return control;
        };
        add(sections(), QStringLiteral("stats"));
        add(sections(), QStringLiteral("score"));
        MUDSegmentedControl* sliding = add(sections(), QStringLiteral("stats"));
        // nothing matches no option, so this row shows no pill.
        add(sections(), QStringLiteral("nothing"));
        add({}, QVariant());
        // These long titles must share 320 pixels, and selection 1 matches the option with id 1.
        add({{1, QStringLiteral("Achievements and titles"), QString()},
             {2, QStringLiteral("Quests"), QString()},
             {3, QStringLiteral("Reputation with the guilds"), QString()}},
            1);
        panel.resize(320, panel.sizeHint().height());
        // Activating the layout gives each control its geometry before the click.
        panel.layout()->activate();
        // Clicks Skills on the third control and stops 60 ms into the 150 ms slide, so the
        // screenshot shows the pill in motion.
        QTest::mouseClick(sliding->findChildren<QAbstractButton*>().constLast(), Qt::LeftButton);
        scheduler.advance(60ms);
        QVERIFY_ACCESSIBLE(&panel);
        screentest::writeScreenshot(&panel, QStringLiteral("kit_segmented"), QStringLiteral("states"));
    }

private:
    static QAbstractButton* segment(MUDSegmentedControl& control, const QString& name)
    {
        // Searches all descendants by object name and returns null when no segment has that name.
        return control.findChild<QAbstractButton*>(name);
    }
};

QTEST_MAIN(TestSegmentedControl)
#include "TestSegmentedControl.moc"
