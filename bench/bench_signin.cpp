// The sign-in's server menu under a long run of server text: 1,000 messages arrive
// while the server's menu screen is shown, each handled by the coordinator and followed
// by one turn of the event loop (the screen's rows, the layout and a paint), as a socket
// delivers them. Prints the time per message over the run and at its end, and the same
// for the help text gathered on a creation menu.
#include "BenchHarness.h"

#include "ui/signin/AuthContainerView.h"
#include "ui/signin/AuthFixture.h"
#include "ui/signin/SignInPage.h"
#include "world/SceneClock.h"

#include <QAbstractButton>
#include <QApplication>

#include <numeric>
#include <vector>

namespace {

constexpr int kMessages = 1000;
constexpr int kTail = 100;

QString menuMessage(int i)
{
    switch (i % 3) {
    case 0: return QStringLiteral("<br>%1) Read notice number %1 on the harbour board").arg(i);
    case 1: return QStringLiteral("The crier adds: the tide turns at the %1th bell, mind the nets.").arg(i);
    default: return QStringLiteral("<b>News</b> &amp; rumours, part %1:<br>a) Ask about it<br>b) Walk on").arg(i);
    }
}

void report(const char* name, const std::vector<double>& micros)
{
    const double mean = std::accumulate(micros.begin(), micros.end(), 0.0) / static_cast<double>(micros.size());
    const std::vector<double> tail(micros.end() - kTail, micros.end());
    const double tailMean = std::accumulate(tail.begin(), tail.end(), 0.0) / static_cast<double>(tail.size());
    const std::string prefix(name);
    bench::report((prefix + "_per_message_mean").c_str(), mean / 1000.0, "ms");
    bench::report((prefix + "_per_message_p99").c_str(), bench::percentile(micros, 99) / 1000.0, "ms");
    bench::report((prefix + "_last_100_mean").c_str(), tailMean / 1000.0, "ms");
    bench::report((prefix + "_message_1000").c_str(), micros.back() / 1000.0, "ms");
}

void serverMenuBenchmark()
{
    authtest::AuthFixture f;
    f.setUp(authtest::Setup::creationMenu);
    SceneClock sceneClock(f.scheduler.clock().now());
    AuthContainerView flow(f.coordinator, f.state, SignInFlowOptions {&f.scheduler, &sceneClock});
    flow.resize(720, 640);
    flow.show();
    f.coordinator.intercept(QStringLiteral("Welcome to the realm, traveller!"));
    QCoreApplication::processEvents();

    std::vector<double> micros;
    micros.reserve(kMessages);
    for (int i = 1; i <= kMessages; ++i) {
        micros.push_back(bench::timeMicros([&] {
            f.coordinator.intercept(menuMessage(i));
            QCoreApplication::processEvents();
            flow.repaint();
        }));
    }
    report("signin_server_menu", micros);
    bench::report("signin_server_menu_kept_text", static_cast<double>(f.coordinator.serverHTML().size()), "chars");
    bench::report("signin_server_menu_rows",
                  static_cast<double>(flow.currentScreen()->findChildren<QAbstractButton*>().size()), "buttons");
}

void helpBenchmark()
{
    authtest::AuthFixture f;
    f.setUp(authtest::Setup::creationMenu);
    f.coordinator.requestHelp();
    std::vector<double> micros;
    micros.reserve(kMessages);
    for (int i = 1; i <= kMessages; ++i) {
        micros.push_back(bench::timeMicros([&] {
            f.coordinator.intercept(
                QStringLiteral("Help, part %1: the gods favour the bold, the sea favours the patient.").arg(i));
        }));
    }
    report("signin_help", micros);
    bench::report("signin_help_kept_text", static_cast<double>(f.coordinator.helpText().value_or(QString()).size()),
                  "chars");
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The sign-in logs each message; the figures are the client's work, not a terminal's.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QApplication app(argc, argv);
    serverMenuBenchmark();
    helpBenchmark();
    return 0;
}
