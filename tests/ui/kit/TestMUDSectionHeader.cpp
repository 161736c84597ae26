/*
 * Checks that MUDSectionHeader shows its title upper-cased as plain text while title() and the
 * accessible name keep the text as given. It also checks the font: small, medium weight, fixed
 * pitch, with absolute letter spacing, drawn in gold with no filled background. Last, setTitle
 * must refresh both the text and the name without touching the object name the caller set.
 */
#include "ui/kit/MUDSectionHeader.h"
#include "ui/kit/Theme.h"

#include <QApplication>
#include <QTest>

class TestMUDSectionHeader final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void title_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");
        QTest::addRow("word") << QStringLiteral("Inventory") << QStringLiteral("INVENTORY");
        QTest::addRow("empty") << QString() << QString();
        // Upper-casing follows Unicode, so ß becomes SS and the shown text is longer than the
        // title.
        QTest::addRow("sharp s") << QStringLiteral("Straße") << QStringLiteral("STRASSE");
        // In plain text format tags are upper-cased and shown as characters, not applied.
        QTest::addRow("mark-up is text") << QStringLiteral("<b>Gold</b>") << QStringLiteral("<B>GOLD</B>");
    }

    void title()
    {
        QFETCH(QString, title);
        QFETCH(QString, shown);
        MUDSectionHeader header(title);
        QCOMPARE(header.title(), title);
        QCOMPARE(header.text(), shown);
        QCOMPARE(header.textFormat(), Qt::PlainText);
        QCOMPARE(header.accessibleName(), title);
        // No identifier of its own: the caller names it if it needs to.
        QVERIFY(header.objectName().isEmpty());
    }

    void style()
    {
        MUDSectionHeader header(QStringLiteral("Equipment"));
        const QFont font = header.font();
        QCOMPARE(font.pixelSize(), 12);
        QCOMPARE(font.weight(), QFont::Medium);
        QVERIFY(font.fixedPitch());
        QCOMPARE(font.letterSpacingType(), QFont::AbsoluteSpacing);
        // Fonts keep spacing in 1/64 pixel steps.
        QVERIFY(qAbs(font.letterSpacing() - MUDSectionHeader::kTrackingPx) <= 1.0 / 64);
        QCOMPARE(MUDSectionHeader::kTrackingPx, 1.2);
        QCOMPARE(header.palette().color(QPalette::WindowText), Theme::gold());
        QVERIFY(!header.autoFillBackground());
    }

    void setTitleUpdatesTextAndName()
    {
        QWidget panel;
        auto* header = new MUDSectionHeader(QStringLiteral("Skills"), &panel);
        header->setObjectName(QStringLiteral("character_skills_header"));
        header->setTitle(QStringLiteral("Spells"));
        // The object name the caller set survives setTitle.
        QCOMPARE(panel.findChild<MUDSectionHeader*>(QStringLiteral("character_skills_header")), header);
        QCOMPARE(header->text(), QStringLiteral("SPELLS"));
        QCOMPARE(header->accessibleName(), QStringLiteral("Spells"));
        header->setTitle(QString());
        // An empty title shows empty text.
        QCOMPARE(header->text(), QString());
    }
};

QTEST_MAIN(TestMUDSectionHeader)
#include "TestMUDSectionHeader.moc"
