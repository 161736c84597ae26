#include "core/FontWarningFilter.h"

#include "support/LogCapture.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QTest>

namespace {
QString fontWarning(const char* font, int script)
{
    return QStringLiteral("OpenType support missing for \"%1\", script %2").arg(QLatin1String(font)).arg(script);
}

constexpr int kSizes = 2;

// Takes every message Qt writes while alive, as the first handler the filter passes its
// messages to; nothing reaches the test's own log (Qt writes hundreds).
class WarningCatcher final {
public:
    WarningCatcher() { s_previous = qInstallMessageHandler(&WarningCatcher::take); }
    ~WarningCatcher()
    {
        qInstallMessageHandler(s_previous);
        s_lines.clear();
    }
    WarningCatcher(const WarningCatcher&) = delete;
    WarningCatcher& operator=(const WarningCatcher&) = delete;

    // The font warnings taken so far.
    static QStringList fontWarnings()
    {
        QStringList warnings = s_lines;
        warnings.removeIf([](const QString& line) { return !line.contains(QLatin1String("OpenType support missing")); });
        return warnings;
    }

private:
    static void take(QtMsgType, const QMessageLogContext&, const QString& message) { s_lines << message; }
    static inline QStringList s_lines;
    static inline QtMessageHandler s_previous = nullptr;
};

// Server text in scripts the bundled fonts cannot shape, drawn in each font at a few sizes
// as the log, the chat and the bubbles would; returns the font warnings that reached the
// log meanwhile. Qt warns as it loads a font for a size and script and keeps what it
// loaded: each call draws at sizes of its own.
QStringList drawManyScripts(int firstPixelSize)
{
    static const QStringList kTexts {
        QStringLiteral("नमस्ते दुनिया"), QStringLiteral("বাংলা লেখা"),  QStringLiteral("ਪੰਜਾਬੀ"),
        QStringLiteral("ગુજરાતી"),      QStringLiteral("தமிழ் எழுத்து"), QStringLiteral("తెలుగు"),
        QStringLiteral("ಕನ್ನಡ"),         QStringLiteral("മലയാളം"),      QStringLiteral("සිංහල"),
        QStringLiteral("မြန်မာစာ"),      QStringLiteral("ភាសាខ្មែរ"),     QStringLiteral("བོད་ཡིག"),
    };
    QImage image(320, 40, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    for (int size = firstPixelSize; size < firstPixelSize + kSizes; ++size) {
        for (const QString& family : {QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Sans Mono")}) {
            QFont font(family);
            font.setPixelSize(size);
            painter.setFont(font);
            for (const QString& text : kTexts)
                painter.drawText(4, 24, text);
        }
    }
    painter.end();
    return WarningCatcher::fontWarnings();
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
        QTest::addRow("white space around it is not part of it")
            << QStringList {QStringLiteral("  ") + fontWarning("DejaVu Sans", 11), fontWarning("DejaVu Sans", 11),
                            QStringLiteral("\t") + fontWarning("DejaVu Sans", 11) + QStringLiteral("\n")}
            << QList<bool> {true, false, false};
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

    // The warnings exactly as Qt writes them while drawing (indented with spaces of its
    // own): the filter drops every repeat of a font and script, in front of the log too.
    void warningsQtWritesWhileDrawing()
    {
        constexpr int kFirstSize = 12;
        QStringList written;
        {
            const WarningCatcher catcher;
            written = drawManyScripts(kFirstSize);
        }
        const QSet<QString> distinct(written.cbegin(), written.cend());
        FontWarningFilter filter;
        qsizetype admitted = 0;
        for (const QString& message : std::as_const(written))
            admitted += filter.admits(message) ? 1 : 0;

        QStringList logged;
        {
            const WarningCatcher catcher;
            FontWarningFilter::install();
            logged = drawManyScripts(kFirstSize + kSizes);
            FontWarningFilter::uninstall();
        }
        qInfo("%lld font warnings written, %lld distinct; %lld reach the log", static_cast<long long>(written.size()),
              static_cast<long long>(distinct.size()), static_cast<long long>(logged.size()));
        QVERIFY2(written.size() > distinct.size(), "drawing wrote no repeated font warning");
        QCOMPARE(admitted, distinct.size());
        QCOMPARE(logged.size(), distinct.size());
        QCOMPARE(QSet<QString>(logged.cbegin(), logged.cend()), distinct);
    }
};

QTEST_MAIN(TestFontWarningFilter)
#include "TestFontWarningFilter.moc"
