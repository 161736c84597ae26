#include "core/FontWarningFilter.h"

#include "support/LogCapture.h"

#include <QTest>

namespace {
QString fontWarning(const char* font, int script)
{
    return QStringLiteral("OpenType support missing for \"%1\", script %2").arg(QLatin1String(font)).arg(script);
}
} // namespace

// The font engine's warnings reach the log once per font and script; nothing else is held back.
class TestFontWarningFilter final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void admits_data()
    {
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QList<bool>>("admitted");
        QTest::addRow("a repeat is dropped")
            << QStringList {fontWarning("DejaVu Sans", 11), fontWarning("DejaVu Sans", 11)} << QList<bool> {true, false};
        QTest::addRow("another script or font passes once")
            << QStringList {fontWarning("DejaVu Sans", 11), fontWarning("DejaVu Sans", 12),
                            fontWarning("DejaVu Sans Mono", 11), fontWarning("DejaVu Sans", 12)}
            << QList<bool> {true, true, true, false};
        QTest::addRow("other messages always pass")
            << QStringList {QStringLiteral("[Conn] connection lost"), QStringLiteral("[Conn] connection lost"),
                            QStringLiteral("Warning: OpenType support missing for \"X\", script 1")}
            << QList<bool> {true, true, true};
    }

    void admits()
    {
        QFETCH(QStringList, messages);
        QFETCH(QList<bool>, admitted);
        FontWarningFilter filter;
        QList<bool> result;
        for (const QString& message : std::as_const(messages))
            result << filter.admits(message);
        QCOMPARE(result, admitted);
    }

    // However many fonts and scripts the server's text brings, the filter's memory and the
    // log's lines stay bounded.
    void manyScriptsStayBounded()
    {
        FontWarningFilter filter;
        int admitted = 0;
        for (int script = 0; script < 2 * FontWarningFilter::kMaxDistinct; ++script)
            admitted += filter.admits(fontWarning("DejaVu Sans", script)) ? 1 : 0;
        QCOMPARE(admitted, int(FontWarningFilter::kMaxDistinct));
        QVERIFY(filter.admits(QStringLiteral("something else")));
    }

    // Installed in front of the log, it passes what it admits to the handler before it,
    // and leaves that handler in place again when removed.
    void installedInFrontOfTheLog()
    {
        LogCapture log;
        FontWarningFilter::install();
        FontWarningFilter::install();
        for (int i = 0; i < 388; ++i)
            qWarning("OpenType support missing for \"%s\", script %d", "DejaVu Sans", 11 + i % 3);
        qWarning("The server closed the connection.");
        FontWarningFilter::uninstall();
        QCOMPARE(log.lines(), (QStringList {fontWarning("DejaVu Sans", 11), fontWarning("DejaVu Sans", 12),
                                            fontWarning("DejaVu Sans", 13),
                                            QStringLiteral("The server closed the connection.")}));
        qWarning("OpenType support missing for \"%s\", script %d", "DejaVu Sans", 11);
        QCOMPARE(log.lines().size(), 5);
    }
};

QTEST_GUILESS_MAIN(TestFontWarningFilter)
#include "TestFontWarningFilter.moc"
