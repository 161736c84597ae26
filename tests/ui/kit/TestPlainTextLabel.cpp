/*
 * Checks that PlainTextLabel answers heightForWidth exactly as a plain QLabel does, before and
 * after each kind of change to it. Each data row is a Change, a function on QLabel& that is
 * applied alike to the label under test and to a fresh QLabel; both start from startAlike, so the
 * change is the only difference. Heights are compared at kWidths before the change, then after it,
 * then at ten further widths, and at the first width again.
 */
#include "support/ScreenTest.h"
#include "ui/kit/PlainTextLabel.h"

#include <QTest>

#include <functional>

namespace {

using Change = std::function<void(QLabel& label)>;

// These widths are asked before the change, so anything the label remembers is for them; they run
// from very narrow to wide.
const QList<int> kWidths {24, 90, 180, 600};

void startAlike(QLabel& label)
{
    // Every label starts as wrapping plain text with the same words, so only the Change makes
    // labels differ.
    label.setTextFormat(Qt::PlainText);
    label.setWordWrap(true);
    label.setText(QStringLiteral("a folded altar cloth with gold thread"));
}

} // namespace

// Registers the std::function type so a QTest column can carry it.
Q_DECLARE_METATYPE(Change)

// The heights the label remembers never outlive what they were measured for: after any
// change that moves its words, each width is answered as a fresh QLabel answers it.
class TestPlainTextLabel final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { screentest::useStableFonts(); }

    void answersAsAFreshLabelAfterAChange_data()
    {
        QTest::addColumn<Change>("change");
        // With no change, the label must still answer the same after its first round of questions.
        QTest::addRow("nothing") << Change([](QLabel&) {});
        QTest::addRow("longer text") << Change([](QLabel& l) { l.setText(l.text() + QStringLiteral(" and a tassel")); });
        QTest::addRow("one word") << Change([](QLabel& l) { l.setText(QStringLiteral("cloth")); });
        QTest::addRow("larger font") << Change([](QLabel& l) {
            QFont font = l.font();
            font.setPixelSize(31);
            l.setFont(font);
        });
        QTest::addRow("margin") << Change([](QLabel& l) { l.setMargin(9); });
        QTest::addRow("indent") << Change([](QLabel& l) { l.setIndent(25); });
        QTest::addRow("contents margins") << Change([](QLabel& l) { l.setContentsMargins(4, 11, 30, 7); });
        QTest::addRow("no wrap") << Change([](QLabel& l) { l.setWordWrap(false); });
        QTest::addRow("minimum width") << Change([](QLabel& l) { l.setMinimumWidth(150); });
        QTest::addRow("minimum height") << Change([](QLabel& l) { l.setMinimumHeight(90); });
        QTest::addRow("frame") << Change([](QLabel& l) {
            l.setFrameStyle(QFrame::Box | QFrame::Plain);
            l.setLineWidth(3);
        });
        // The format and the text change together, and the heights must follow the new format too.
        QTest::addRow("rich text") << Change([](QLabel& l) {
            l.setTextFormat(Qt::RichText);
            l.setText(QStringLiteral("<h1>a folded altar cloth</h1>"));
        });
        QTest::addRow("right to left") << Change([](QLabel& l) { l.setLayoutDirection(Qt::RightToLeft); });
    }
    void answersAsAFreshLabelAfterAChange()
    {
        QFETCH(Change, change);
        PlainTextLabel label;
        startAlike(label);
        // before is an untouched QLabel, so the first loop checks the label against QLabel before
        // any change while the label fills what it remembers.
        QLabel before;
        startAlike(before);
        for (const int width : kWidths)
            QCOMPARE(label.heightForWidth(width), before.heightForWidth(width));
        change(label);
        QLabel fresh;
        startAlike(fresh);
        // fresh gets the same change from scratch, with no heights asked of it first.
        change(fresh);
        for (const int width : kWidths)
            QCOMPARE(label.heightForWidth(width), fresh.heightForWidth(width));
        // More widths than it remembers, then the first again.
        for (int width = 30; width < 400; width += 37)
            QCOMPARE(label.heightForWidth(width), fresh.heightForWidth(width));
        // The first width, 24, is asked last, after the ten widths from 30 up to 363 in steps of
        // 37.
        QCOMPARE(label.heightForWidth(kWidths.first()), fresh.heightForWidth(kWidths.first()));
    }
};

QTEST_MAIN(TestPlainTextLabel)
#include "TestPlainTextLabel.moc"
