#include "world/TellLine.h"

#include <QTest>

class TestPrivateTells final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parsesTellLines_data()
    {
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("parsed");
        QTest::addColumn<QString>("peer");
        QTest::addColumn<QString>("text");

        QTest::addRow("outgoing") << "tell_self" << "You tell Bob 'hi there'" << true << "Bob" << "hi there";
        QTest::addRow("outgoing reply") << "tell_self" << "You respond to Ann asking 'ok?'" << true << "Ann" << "ok?";
        QTest::addRow("incoming") << "tell_other" << "Bob tells you 'psst'" << true << "Bob" << "psst";
        QTest::addRow("incoming exclaiming")
            << "tell_other" << "Mary Ann responds exclaiming 'yes!'" << true << "Mary Ann" << "yes!";
        QTest::addRow("mark-up, codes and entities")
            << "tell_other" << "<span class=\"x\">{Wbold}Bob{x} tells you '&lt;3 &amp; more'</span>" << true << "Bob"
            << "<3 & more";
        QTest::addRow("only the first line")
            << "tell_other" << "Bob tells you 'one'<BR/>Ann tells you 'two'" << true << "Bob" << "one";
        QTest::addRow("div ends a line") << "tell_other" << "<div>Bob tells you 'a'</div>tail" << true << "Bob" << "a";
        QTest::addRow("quote inside the text")
            << "tell_other" << "Bob tells you 'it's fine'" << true << "Bob" << "it's fine";
        QTest::addRow("someone is no peer") << "tell_other" << "Someone tells you 'psst'" << false << "" << "";
        QTest::addRow("the group is no peer") << "tell_other" << "The group tells you 'x'" << false << "" << "";
        QTest::addRow("wrong direction") << "tell_self" << "Bob tells you 'psst'" << false << "" << "";
        QTest::addRow("other class") << "whisper" << "Bob tells you 'psst'" << false << "" << "";
        QTest::addRow("no quotes") << "tell_other" << "Bob tells you psst" << false << "" << "";
        QTest::addRow("digit in the name") << "tell_other" << "Bob2 tells you 'x'" << false << "" << "";
    }

    void parsesTellLines()
    {
        QFETCH(QString, channel);
        QFETCH(QString, html);
        QFETCH(bool, parsed);
        QFETCH(QString, peer);
        QFETCH(QString, text);
        const std::optional<TellLine> line = parseTellLine(channel, html);
        QCOMPARE(line.has_value(), parsed);
        if (line) {
            QCOMPARE(line->peer, peer);
            QCOMPARE(line->text, text);
            QCOMPARE(line->outgoing, channel == QStringLiteral("tell_self"));
        }
    }

    void normalisesWhiteSpace()
    {
        QCOMPARE(normalizedTellText(QStringLiteral("  hi   there\t\nyou ")), QStringLiteral("hi there you"));
        QCOMPARE(normalizedTellText(QStringLiteral("   ")), QString());
    }
};

QTEST_GUILESS_MAIN(TestPrivateTells)
#include "TestPrivateTells.moc"
