#include "world/ServerText.h"

#include <QTest>

class TestServerTextLines final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void speechSplitter_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<std::optional<SpokenLine>>("expected");

        QTest::addRow("says with a comma") << QStringLiteral("Bob says, 'hello there'")
                                           << std::optional(SpokenLine {"Bob", "hello there"});
        QTest::addRow("any letter case") << QStringLiteral("Bob SAYS 'hi'") << std::optional(SpokenLine {"Bob", "hi"});
        QTest::addRow("no speech") << QStringLiteral("Bob waves") << std::optional<SpokenLine>();
        QTest::addRow("tags and brace codes around") << QStringLiteral("  <span class=\"x\">{Y}The guard{x}</span> asks you, \"Papers?\"  ")
                                                     << std::optional(SpokenLine {"The guard", "Papers?"});
        QTest::addRow("tells with a colon") << QStringLiteral("Ann tells you: 'meet me'")
                                            << std::optional(SpokenLine {"Ann", "meet me"});
        QTest::addRow("entities stay") << QStringLiteral("Ann says &#39;hi&#39;") << std::optional<SpokenLine>();
        QTest::addRow("text after the quote") << QStringLiteral("Ann says 'hi' and leaves") << std::optional<SpokenLine>();
    }

    void speechSplitter()
    {
        QFETCH(QString, html);
        QFETCH(std::optional<SpokenLine>, expected);
        QCOMPARE(splitSpeech(html), expected);
    }

    void plainDisplayText_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");

        QTest::addRow("spaces, line break, colour code") << QStringLiteral("A  dark<br>room{x}") << QStringLiteral("A dark room");
        QTest::addRow("entities and tags") << QStringLiteral(" <b>Fish &amp; chips</b>\n\t here ")
                                           << QStringLiteral("Fish & chips here");
        QTest::addRow("empty") << QString() << QString();
    }

    void plainDisplayText()
    {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        QCOMPARE(::plainDisplayText(html), expected);
    }
};

QTEST_GUILESS_MAIN(TestServerTextLines)
#include "TestServerTextLines.moc"
