#pragma once

#include <QString>

class ContentView;
class RoomView;

// For the end-to-end test: with LARKSPIRE_SCREEN_PROBE set in the environment, the
// process prints one line to standard output each time what the game screen shows
// changes, "screen-probe: " + describe(), one for each row the log gained; when the
// variable names a folder, a picture of the window goes there too ("probe-<n>.png").
// Each change of the keyboard focus prints "focus=<objectName of the focused widget>",
// and each utterance an announcer hands to assistive tools "said=<its words>" (only
// while the bridge to them is on, as the announcer speaks only then).
// It also prints the panel in front whenever that changes and takes commands on standard
// input (ScreenProbeControl). Without the variable nothing is attached.
class ScreenProbe final {
public:
    ScreenProbe() = delete;

    static constexpr const char* kEnvironmentVariable = "LARKSPIRE_SCREEN_PROBE";
    static constexpr const char* kLinePrefix = "screen-probe: ";

    static void attachIfRequested(ContentView& root);

    // What the room view shows, read from its widgets: "room=<title> | status=<items
    // joined by ';'> | log=<last row> colours=<distinct colours in it> links=<its
    // links> | banner=<banner text, or none>".
    static QString describe(RoomView& view);
    // The same with the log's row `row` in place of the last one.
    static QString describe(RoomView& view, qsizetype row);
};
