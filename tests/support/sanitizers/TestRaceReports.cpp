#include <QByteArray>
#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QTest>

#include <cstdio>
#include <mutex>
#include <thread>

namespace {

// ThreadSanitizer's exit status for a report, as the stage asks for it (exitcode=66).
constexpr int kReported = 66;
constexpr int kPatienceMs = 60000;

QByteArray s_bytes;
QString s_text;
std::mutex s_mutex;

// One thread assigns the shared container while another copies it: both accesses are the
// container's inline code, compiled into this program, with no Qt library code in either.
template <typename Container, typename Value>
void assignAndCopy(Container& shared, const Value& value, bool locked)
{
    std::thread writer([&] {
        std::unique_lock lock(s_mutex, std::defer_lock);
        if (locked)
            lock.lock();
        shared = Container(value); // moved in: inline, as a copy is
    });
    std::thread reader([&] {
        std::unique_lock lock(s_mutex, std::defer_lock);
        if (locked)
            lock.lock();
        const Container copy = shared;
        std::fprintf(stdout, "%d\n", int(copy.size()));
    });
    writer.join();
    reader.join();
}

// The child: races as asked, or does the same under a lock.
int runChild(const QByteArray& kind)
{
    if (kind == "bytes")
        assignAndCopy(s_bytes, QByteArray(64, 'x'), false);
    else if (kind == "text")
        assignAndCopy(s_text, QString(64, u'x'), false);
    else if (kind == "locked")
        assignAndCopy(s_bytes, QByteArray(64, 'x'), true);
    else
        return 2;
    return 0;
}

} // namespace

// The thread checks of the test command see a race of the client's own on a Qt container
// whatever its suppressions say: Qt's containers are inline in the client's code, so a
// suppression that names one of their functions would hide every such race. This program
// runs itself again as a child that races, with the options the stage runs every test
// with (they name tsan.supp), and as a twin that takes a lock.
class TestRaceReports final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        const QString options = qEnvironmentVariable("TSAN_OPTIONS");
        QVERIFY2(options.contains(QLatin1String("tsan.supp")) && options.contains(QLatin1String("exitcode=66")),
                 "run with the test command's ThreadSanitizer options");
        for (const QString& option : options.split(u':')) {
            if (option.startsWith(QLatin1String("suppressions=")))
                QVERIFY2(QFileInfo::exists(option.mid(13)), qPrintable(option));
        }
    }

    void raceOfOursIsReported_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<bool>("race");
        QTest::addRow("a QByteArray assigned and copied") << QByteArray("bytes") << true;
        QTest::addRow("a QString assigned and copied") << QByteArray("text") << true;
        QTest::addRow("the same under a lock") << QByteArray("locked") << false;
    }
    void raceOfOursIsReported()
    {
        QFETCH(QByteArray, kind);
        QFETCH(bool, race);
        QProcess child;
        // The stage's options, and a word on any suppression that matched.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TSAN_OPTIONS"),
                           environment.value(QStringLiteral("TSAN_OPTIONS")) + QStringLiteral(":print_suppressions=1"));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), QString::fromLatin1(kind)});
        QVERIFY(child.waitForFinished(kPatienceMs));
        const QByteArray errors = child.readAllStandardError();
        const bool reported = errors.contains("ThreadSanitizer: data race");
        // The child's report is not repeated: the test command fails a test whose output
        // holds one. Its summary line is enough to see what was found.
        QByteArray summary;
        for (const QByteArray& line : errors.split('\n')) {
            if (line.startsWith("SUMMARY:") || line.contains("Matched") || line.contains("race:"))
                summary += line + ' ';
        }
        qInfo("exit %d; %s", child.exitCode(), summary.isEmpty() ? "no report" : summary.constData());
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(reported, race);
        QCOMPARE(child.exitCode(), race ? kReported : 0);
    }
};

int main(int argc, char* argv[])
{
    if (argc == 3 && QByteArray(argv[1]) == "--child")
        return runChild(argv[2]);
    QCoreApplication app(argc, argv);
    TestRaceReports test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestRaceReports.moc"
