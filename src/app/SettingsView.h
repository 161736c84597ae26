#pragma once

#include "core/Clock.h"
#include "core/Observable.h"

#include <QPointer>
#include <QScrollArea>

class AuthenticationCoordinator;
class ConnectionState;
class InterfaceSettings;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class Sheet;
class SettingsSection;
class WorldState;

// The settings sheet of the game screen: the server's host and port (written straight
// into the shared connection state), who is signed in and Sign Out, the six stored
// interface switches, a developer list of loaded zones, the tile-map sandbox and the
// About text. It keeps no copy of any value, so reopening it always shows the current
// ones, and it has no Save or Done of its own: every change takes effect at once.
class SettingsView final : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kBlockSpacingPx = 24;
    static constexpr int kSideMarginPx = 16;
    static constexpr int kTopMarginPx = 12;
    static constexpr int kBottomMarginPx = 32;
    static constexpr int kSubtitleGapPx = 2;
    static constexpr qreal kScrollHandleOpacity = 0.25;
    static inline const QString kVersionLine = QStringLiteral("v0.2.0 — Authentication");

    // Everything given outlives the view; the scheduler drives the tile-map sandbox.
    SettingsView(WorldState& world, ConnectionState& connectionState, AuthenticationCoordinator& coordinator,
                 InterfaceSettings& settings, Scheduler& scheduler = TimerScheduler::instance(),
                 QWidget* parent = nullptr);

    // Shows the tile-map sandbox as a sheet over this one (its host's); nothing while it
    // is open already or when the view is not inside a sheet host.
    void openTilemapSandbox();
    bool isTilemapSandboxShown() const { return !m_sandbox.isNull(); }

private:
    QWidget* buildServerSection();
    QWidget* buildAccountSection();
    QWidget* buildAccessibilitySection();
    QWidget* buildWorldSection();
    QWidget* buildDeveloperSection();
    QWidget* buildExperimentalSection();
    QWidget* buildAboutSection();
    QWidget* toggleRow(const QString& identifier, const QString& title, const QString& subtitle,
                       Published<bool>& value, void (InterfaceSettings::*set)(bool));
    void commitPort();
    void rebuildZoneRows();

    WorldState& m_world;
    ConnectionState& m_connectionState;
    AuthenticationCoordinator& m_coordinator;
    InterfaceSettings& m_settings;
    Scheduler& m_scheduler;
    QLineEdit* m_host = nullptr;
    QLineEdit* m_port = nullptr;
    SettingsSection* m_developer = nullptr;
    QList<QWidget*> m_zoneRows;
    QPointer<Sheet> m_sandbox;
};
