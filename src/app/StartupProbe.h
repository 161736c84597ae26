#pragma once

class ContentView;

// For the start-up benchmark: with LARKSPIRE_STARTUP_PROBE set in the environment, the
// first time the sign-in screen has been painted the process prints one line,
// "startup-probe: sign-in painted sprite-bytes=<n>", to standard output (n: decoded
// sprite images held then). Without the variable nothing is attached.
class StartupProbe final {
public:
    StartupProbe() = delete;

    static constexpr const char* kEnvironmentVariable = "LARKSPIRE_STARTUP_PROBE";
    static constexpr const char* kLinePrefix = "startup-probe: sign-in painted";

    static void attachIfRequested(ContentView& root);
};
