#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>

// A help root in a temporary folder, written by the test: a manifest built from entries
// and article files with any content, broken ones included. The shipped help is never
// touched.
class HelpFixture final {
public:
    HelpFixture() { Q_ASSERT(m_dir.isValid()); }

    QString root() const { return m_dir.path(); }

    // The ids of entries, in order.
    template <typename Entries>
    static QStringList idsOf(const Entries& entries)
    {
        QStringList ids;
        for (const auto& meta : entries)
            ids << meta.id;
        return ids;
    }

    static QJsonObject entry(const QString& id, const QString& title, const QString& category,
                             const QStringList& keywords = {}, const QString& summary = {}, const QString& file = {})
    {
        return QJsonObject {
            {"id", id},
            {"title", title},
            {"category", category},
            {"keywords", QJsonArray::fromStringList(keywords)},
            {"related", QJsonArray()},
            {"summary", summary},
            {"file", file.isEmpty() ? id + QStringLiteral(".json") : file},
        };
    }

    // Writes help-manifest.json into the root, or into a folder below it.
    void writeManifest(const QStringList& categories, const QList<QJsonObject>& entries,
                       const QString& folder = {}) const
    {
        QJsonArray articles;
        for (const QJsonObject& e : entries)
            articles.append(e);
        const QJsonObject manifest {
            {"version", 1}, {"categories", QJsonArray::fromStringList(categories)}, {"articles", articles}};
        write(QDir(folder).filePath(QStringLiteral("help-manifest.json")), QJsonDocument(manifest).toJson());
    }

    // A sound article with one paragraph of plain words.
    static QByteArray article(const QString& id, const QString& title, const QStringList& related = {})
    {
        const QJsonObject body {
            {"id", id},
            {"title", title},
            {"category", "c"},
            {"related", QJsonArray::fromStringList(related)},
            {"blocks", QJsonArray {QJsonObject {{"t", "p"}, {"segments", QJsonArray {QJsonObject {{"text", title}}}}}}},
        };
        return QJsonDocument(body).toJson();
    }

    void write(const QString& relativePath, const QByteArray& bytes) const
    {
        const QString path = QDir(root()).filePath(relativePath);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(bytes);
    }

    void remove(const QString& relativePath) const { QFile::remove(QDir(root()).filePath(relativePath)); }

private:
    QTemporaryDir m_dir;
};
