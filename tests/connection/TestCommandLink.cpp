/*
 * Tests the command-link helpers: rewriteCommandLinks turning cmd anchors into
 * "{cmd:...}label{/cmd}" mark-up, encodeLinkCommand percent-encoding a command, and commandFromURL
 * reading a command back out of a mud-cmd link. Each is driven by a data table, and the round-trip
 * slot ties encoding, link building and parsing together.
 */
#include "connection/CommandLink.h"

#include <QTest>

// Registers the optional string type so QFETCH and QCOMPARE can carry it as a column.
Q_DECLARE_METATYPE(std::optional<QString>)

class TestCommandLink final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rewrite_data();
    void rewrite();
    void encoding_data();
    void encoding();
    void fromURL_data();
    void fromURL();
    void roundTrip();
};

void TestCommandLink::rewrite_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::addRow("hash names the label")
        << "<a href='#' cmd='read #'>sign</a>" << "{cmd:read%20sign}sign{/cmd}";
    QTest::addRow("double quotes and other attributes")
        << "Try <a class=\"x\" cmd=\"look\" title='t'>here</a>." << "Try {cmd:look}here{/cmd}.";
    // The label keeps its entities while the command is decoded before encoding, so "&amp;" in the
    // command becomes "%26".
    QTest::addRow("label entities stay encoded, command entities decoded")
        << "<a cmd='say a &amp; b'>Tom &amp; Jerry</a>" << "{cmd:say%20a%20%26%20b}Tom &amp; Jerry{/cmd}";
    // The collapsed, trimmed label "red apple" fills the "#", but the output keeps the label's
    // original whitespace.
    QTest::addRow("label whitespace collapsed and trimmed for the hash")
        << "<a cmd='get #'>\n  red \t apple </a>" << "{cmd:get%20red%20apple}\n  red \t apple {/cmd}";
    QTest::addRow("braces, slash and accents")
        << "<a cmd='say {é}/ß'>x</a>" << "{cmd:say%20%7Bé%7D%2Fß}x{/cmd}";
    // The first "#" becomes the label "a"; the second stays and is encoded as "%23", the comma as
    // "%2C".
    QTest::addRow("only the first hash is replaced") << "<a cmd='#,#'>a</a>" << "{cmd:a%2C%23}a{/cmd}";
    QTest::addRow("empty label") << "<a cmd='look'>  </a>" << "  ";
    // "&nbsp;" decodes to a space, trimming leaves an empty command, and only the label remains.
    QTest::addRow("empty command") << "<a cmd=' &nbsp; '>go</a>" << "go";
    // Without whitespace before "cmd" the anchor pattern does not match and the text is unchanged.
    QTest::addRow("no whitespace before cmd") << "<a\"cmd='look'>go</a>" << "<a\"cmd='look'>go</a>";
    QTest::addRow("tag inside the label") << "<a cmd='look'><b>go</b></a>" << "<a cmd='look'><b>go</b></a>";
    QTest::addRow("two anchors") << "<a cmd='n'>North</a> or <a cmd='s'>South</a>" << "{cmd:n}North{/cmd} or {cmd:s}South{/cmd}";
    QTest::addRow("no anchor at all") << "<b>bold</b> {cmd:x}" << "<b>bold</b> {cmd:x}";
    QTest::addRow("last cmd attribute of the tag wins") << "<a cmd='one' cmd='two'>x</a>" << "{cmd:two}x{/cmd}";
    QTest::addRow("command value may hold >") << "<a cmd='a>b'>x</a>" << "{cmd:a%3Eb}x{/cmd}";
    // encodeLinkCommand refuses a lone surrogate, so only the label is kept.
    QTest::addRow("unpaired surrogate in the command")
        << QStringLiteral("<a cmd='x") + QChar(0xD800) + QStringLiteral("'>go</a>") << "go";
}

void TestCommandLink::rewrite()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(rewriteCommandLinks(input), expected);
}

void TestCommandLink::encoding_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("expected");
    // Letters, digits and combining marks of any script pass through unescaped.
    QTest::addRow("letters and digits of any script") << QStringLiteral("abcÄ٣漢") << QStringLiteral("abcÄ٣漢");
    QTest::addRow("combining mark stays") << QStringLiteral("e\u0301") << QStringLiteral("e\u0301");
    // ASCII punctuation is escaped, including "-", "_", "." and "~".
    QTest::addRow("punctuation and space") << "a b-c_d.e~f" << "a%20b%2Dc%5Fd%2Ee%7Ef";
    QTest::addRow("percent") << "100%" << "100%25";
    // A symbol outside the BMP is escaped as its four UTF-8 bytes.
    QTest::addRow("symbol outside the BMP") << QStringLiteral("\U0001F600") << "%F0%9F%98%80";
    QTest::addRow("letter outside the BMP stays") << QStringLiteral("\U00010400") << QStringLiteral("\U00010400");
    QTest::addRow("control") << "a\nb" << "a%0Ab";
}

void TestCommandLink::encoding()
{
    QFETCH(QString, command);
    QFETCH(QString, expected);
    QCOMPARE(encodeLinkCommand(command), std::optional<QString>(expected));
}

void TestCommandLink::fromURL_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<std::optional<QString>>("expected");
    QTest::addRow("command") << "mud-cmd:look%20north" << std::optional<QString>("look north");
    // Decoded text is returned as it is, spaces included.
    QTest::addRow("not trimmed") << "mud-cmd:%20x%20" << std::optional<QString>(" x ");
    QTest::addRow("lower-case escapes") << "mud-cmd:a%2fb" << std::optional<QString>("a/b");
    QTest::addRow("raw text kept") << QStringLiteral("mud-cmd:sağ look") << std::optional<QString>(QStringLiteral("sağ look"));
    QTest::addRow("UTF-8 escapes") << "mud-cmd:%C3%A9t%C3%A9" << std::optional<QString>(QStringLiteral("été"));
    QTest::addRow("leading byte-order mark kept")
        << "mud-cmd:%EF%BB%BFx" << std::optional<QString>(QStringLiteral("\uFEFFx"));
    // An empty command counts as no command.
    QTest::addRow("nothing after the colon") << "mud-cmd:" << std::optional<QString>();
    QTest::addRow("malformed escape") << "mud-cmd:look%2" << std::optional<QString>();
    QTest::addRow("bad hex digit") << "mud-cmd:look%zz" << std::optional<QString>();
    QTest::addRow("lone percent") << "mud-cmd:%" << std::optional<QString>();
    QTest::addRow("invalid UTF-8") << "mud-cmd:%C3" << std::optional<QString>();
    // Only valid UTF-8 is accepted: encoded surrogates and overlong forms give no command.
    QTest::addRow("encoded surrogate") << "mud-cmd:%ED%A0%80" << std::optional<QString>();
    QTest::addRow("overlong encoding") << "mud-cmd:%C0%AF" << std::optional<QString>();
    QTest::addRow("other scheme") << "https://example.com/look" << std::optional<QString>();
    // The scheme must match exactly, in lower case and followed by a colon.
    QTest::addRow("scheme is case-sensitive") << "MUD-CMD:look" << std::optional<QString>();
    QTest::addRow("no scheme") << "look" << std::optional<QString>();
    QTest::addRow("prefix without colon") << "mud-cmdx:look" << std::optional<QString>();
    QTest::addRow("empty") << "" << std::optional<QString>();
}

void TestCommandLink::fromURL()
{
    QFETCH(QString, link);
    QFETCH(std::optional<QString>, expected);
    QCOMPARE(commandFromURL(link), expected);
}

void TestCommandLink::roundTrip()
{
    for (const QString& command : { QStringLiteral("cast 'magic missile' orc"), QStringLiteral("say {hi}/100% & ü"),
             QStringLiteral("\U0001F600 x") }) {
        const std::optional<QString> encoded = encodeLinkCommand(command);
        QVERIFY(encoded);
        // The encoded command never holds "}", so it cannot end a "{cmd:...}" tag early.
        QVERIFY(!encoded->contains(u'}'));
        // Building a link from the encoded form and parsing it must give back the exact original
        // command.
        QCOMPARE(commandFromURL(commandLinkURL(*encoded)), std::optional<QString>(command));
    }
}

QTEST_APPLESS_MAIN(TestCommandLink)
#include "TestCommandLink.moc"
