#pragma once

#include "core/Resources.h"
#include "data/SpriteManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>

// A throw-away resource root holding a manifest, effect points and images, and a
// catalogue created from it with its loading lines captured.
class SpriteFixture final {
public:
    SpriteFixture() { resources::setRoot(m_dir.path()); }
    ~SpriteFixture() { resources::resetRoot(); }
    SpriteFixture(const SpriteFixture&) = delete;
    SpriteFixture& operator=(const SpriteFixture&) = delete;

    QString filePath(const QString& relative) const { return m_dir.filePath(relative); }

    bool write(const QString& relative, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(filePath(relative)).path());
        QFile file(filePath(relative));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    bool write(const QString& relative, const QJsonObject& object) const
    {
        return write(relative, QJsonDocument(object).toJson(QJsonDocument::Compact));
    }
    // An image whose every column x has the colour (x, 0, 200), so a cut shows where it came from.
    bool writeStrip(const QString& relative, int width, int height) const
    {
        QImage image(width, height, QImage::Format_ARGB32);
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y)
                image.setPixelColor(x, y, QColor(x % 256, 0, 200));
        QDir().mkpath(QFileInfo(filePath(relative)).path());
        return image.save(filePath(relative), "PNG");
    }

    SpriteManager& create()
    {
        m_lines.clear();
        m_manager = std::make_unique<SpriteManager>([this](const QString& line) { m_lines << line; });
        return *m_manager;
    }
    const QStringList& lines() const { return m_lines; }

private:
    QTemporaryDir m_dir;
    QStringList m_lines;
    std::unique_ptr<SpriteManager> m_manager;
};
