#pragma once

#include "core/Observable.h"

#include <QString>

class QSettings;

// The six stored interface switches, shared by every reader so that a change made in
// one place (the settings sheet) reaches the others at once: QSettings itself tells
// nobody. Each value is read from the store at creation with the one default every
// reader uses; a setter writes the store and publishes only a real change.
class InterfaceSettings final : public ObservableObject {
    Q_OBJECT
public:
    static inline const QString kNumericHpKey = QStringLiteral("mud_numeric_hp");
    static inline const QString kAmbientChatterKey = QStringLiteral("mud_ambient_chatter");
    static inline const QString kSoundKey = QStringLiteral("mud_sound");
    static inline const QString kMusicKey = QStringLiteral("mud_music");
    static inline const QString kHapticsKey = QStringLiteral("mud_haptics");
    static inline const QString kShowZoneDataKey = QStringLiteral("mud_show_zone_data");

    // The store must outlive this object.
    explicit InterfaceSettings(QSettings& store, QObject* parent = nullptr);

    // Read-only views of the switches; observe them with bind() or observeStored().
    Published<bool>& numericHp() { return m_numericHp; }
    Published<bool>& ambientChatter() { return m_ambientChatter; }
    Published<bool>& sound() { return m_sound; }
    Published<bool>& music() { return m_music; }
    Published<bool>& haptics() { return m_haptics; }
    Published<bool>& showZoneData() { return m_showZoneData; }

    void setNumericHp(bool on) { write(m_numericHp, kNumericHpKey, on); }
    void setAmbientChatter(bool on) { write(m_ambientChatter, kAmbientChatterKey, on); }
    void setSound(bool on) { write(m_sound, kSoundKey, on); }
    void setMusic(bool on) { write(m_music, kMusicKey, on); }
    void setHaptics(bool on) { write(m_haptics, kHapticsKey, on); }
    void setShowZoneData(bool on) { write(m_showZoneData, kShowZoneDataKey, on); }

private:
    bool read(const QString& key, bool fallback) const;
    void write(Published<bool>& value, const QString& key, bool on);

    QSettings& m_store;
    Published<bool> m_numericHp {this, false};
    Published<bool> m_ambientChatter {this, true};
    Published<bool> m_sound {this, true};
    Published<bool> m_music {this, true};
    Published<bool> m_haptics {this, true};
    Published<bool> m_showZoneData {this, false};
};
