#pragma once

#include <QSettings>
#include <QTemporaryDir>

#include <memory>

// A settings store in a fresh temporary INI file; never the user's settings.
class TempSettings final {
public:
    TempSettings()
        : m_settings(std::make_unique<QSettings>(m_dir.filePath(QStringLiteral("settings.ini")),
                                                 QSettings::IniFormat))
    {
    }
    QSettings& settings() { return *m_settings; }
    QSettings* operator->() { return m_settings.get(); }
    QString path() const { return m_settings->fileName(); }
    // A second store over the same file, as a fresh start of the client would see it.
    std::unique_ptr<QSettings> reopen()
    {
        m_settings->sync();
        return std::make_unique<QSettings>(path(), QSettings::IniFormat);
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QSettings> m_settings;
};
