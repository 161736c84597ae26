#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QSocketNotifier;
class QWidget;

// For the end-to-end test, beside the screen probe: plays the game screen as a player by
// lines read from standard input, and reports the panel in front, so that a test can open
// every panel and sheet of the real client and see what each shows.
//
// Commands, one a line:
//   type <line>    the command field takes the line and Return is pressed in it
//   click <name>   the visible widget with that object name is clicked (the topmost one)
//   tap <name>     a click where that widget's centre is: what lies on top there takes it
//   key escape     Escape is pressed where the keyboard focus is
//   where <name>   "screen-probe: where <name> <x> <y>": the screen point at the centre of
//                  the visible widget with that name, for a test to click with the pointer
//   press <name> <left|right|up|down>, release <name> <…>: that arrow key goes down on
//                  the widget and stays down until it is released
//   picture <name> once the sheet in front has come to rest, the window's picture goes to
//                  "<name>.png" in the probe's folder; "screen-probe: picture <name>" says so
//   exposed        "screen-probe: exposed panel=<panel> outside=<n> controls=<names>": the
//                  controls assistive tools reach in the window (by the accessibility tree,
//                  as they walk it), and how many of them lie outside the panel in front
// Reports, on standard output: "screen-probe: panel=<top sheet's name, else the level-up
// card, else the rail's shown pane> | spinner=<yes|no> | text=<its visible texts, joined by " · ">" each time that
// changes, and "screen-probe: unknown <name>" when a click finds no such widget.
class ScreenProbeControl final : public QObject {
    Q_OBJECT
public:
    // Starts reading standard input; `window` is the client's window, `folder` where
    // pictures go (none: no pictures).
    ScreenProbeControl(QWidget& window, QString folder);

    // What the panel in front shows now, as reported.
    QString describePanel() const;

    void run(const QString& line);
    // The application is about to quit: no more commands, and no picture still waited for.
    void stop();

private:
    void readInput();
    QWidget* panel() const;
    // Takes the picture when the top sheet rests, or after `triesLeft` more looks.
    void takePicture(const QString& name, int triesLeft);
    void reportExposed() const;

    QPointer<QWidget> m_window;
    QString m_folder;
    QSocketNotifier* m_input = nullptr;
    QByteArray m_pending;
    bool m_stopped = false;
};
