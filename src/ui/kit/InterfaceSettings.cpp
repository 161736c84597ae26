/*
 * Loads six boolean interface preferences from a QSettings store once, with a default for each.
 * Every change is written straight back to the store. The store is held by reference, so it must
 * outlive this object.
 */
#include "ui/kit/InterfaceSettings.h"

#include <QSettings>

InterfaceSettings::InterfaceSettings(QSettings& store, QObject* parent)
    : ObservableObject(parent)
    , m_store(store)
{
    m_numericHp = read(kNumericHpKey, false);
    m_ambientChatter = read(kAmbientChatterKey, true);
    m_sound = read(kSoundKey, true);
    m_music = read(kMusicKey, true);
    m_haptics = read(kHapticsKey, true);
    m_showZoneData = read(kShowZoneDataKey, false);
}

// Falls back to the default when the key is absent or its value cannot convert to bool.
bool InterfaceSettings::read(const QString& key, bool fallback) const
{
    const QVariant value = m_store.value(key);
    // Booleans written by QSettings come back as "true"/"false" from an INI file.
    if (!value.isValid() || !value.canConvert<bool>())
        return fallback;
    return value.toBool();
}

// Always writes to the store, but assigns the published value only when it differs.
void InterfaceSettings::write(Published<bool>& value, const QString& key, bool on)
{
    m_store.setValue(key, on);
    if (value.get() != on)
        value = on;
}
