#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

// The catalogue of art: "manifest.json" (sprites of characters, objects, room backdrops
// and player races) and "fx.json" (ambient effect points per room), read once at
// creation. Characters are found by ever looser keyword rules because the server's
// keywords need not match the catalogue's keys. Images are decoded on demand and kept
// in a cache bounded by size; what to draw with them is left to the views.
class SpriteManager final {
public:
    struct AnimationEntry {
        QString file;
        qint64 frames = 1;

        static std::optional<AnimationEntry> fromJson(const QJsonValue& value);
        QJsonObject toJson() const;
        friend bool operator==(const AnimationEntry&, const AnimationEntry&) = default;
    };

    struct SpriteInfo {
        QString file;
        // Frames laid side by side in the image; 1 for a still.
        qint64 frames = 1;
        // Width and height; frames are cut only when it has exactly two entries.
        QList<qint64> size;
        std::optional<QString> keyword;
        std::optional<QMap<QString, AnimationEntry>> animations;
        std::optional<QList<QString>> variants;
        // "east" when the art faces east; anything else means west.
        std::optional<QString> artFacing;

        // The strip for an animation name; "idle" and unknown names give this sprite.
        SpriteInfo forAnimation(const QString& name) const;

        static std::optional<SpriteInfo> fromJson(const QJsonValue& value);
        QJsonObject toJson() const;
        friend bool operator==(const SpriteInfo&, const SpriteInfo&) = default;
    };

    struct FXPoint {
        QString kind;
        // Fractions of the room picture, from the top left.
        double x = 0;
        double y = 0;

        static std::optional<FXPoint> fromJson(const QJsonValue& value);
        QJsonObject toJson() const;
        friend bool operator==(const FXPoint&, const FXPoint&) = default;
    };

    struct Manifest {
        QMap<QString, SpriteInfo> npcs;
        QMap<QString, SpriteInfo> objects;
        QMap<QString, SpriteInfo> rooms;
        QMap<QString, SpriteInfo> players;

        static std::optional<Manifest> fromJson(const QJsonValue& value);
        QJsonObject toJson() const;
        friend bool operator==(const Manifest&, const Manifest&) = default;
    };

    // A lookup result: the catalogue key that matched, so callers can remember it.
    struct SpriteMatch {
        QString key;
        SpriteInfo sprite;
        friend bool operator==(const SpriteMatch&, const SpriteMatch&) = default;
    };

    using LineSink = std::function<void(const QString& line)>;

    // The application's catalogue, created from the resources on first use.
    static SpriteManager& shared();
    // The application's catalogue if something has used it already; never creates it.
    static SpriteManager* sharedIfCreated();

    // Reads both files from the current resource root. Loading lines go to `sink`,
    // or to standard output without one.
    explicit SpriteManager(LineSink sink = {});
    SpriteManager(const SpriteManager&) = delete;
    SpriteManager& operator=(const SpriteManager&) = delete;

    const Manifest& manifest() const { return m_manifest; }

    // Exact key, then keyword (preferring the zone), then key stem, then substring scan.
    std::optional<SpriteMatch> npcSprite(const QString& keyword, const std::optional<QString>& zone) const;
    std::optional<SpriteInfo> npcSprite(const QString& key) const;
    // Keyword only, preferring the zone.
    std::optional<SpriteMatch> objectSprite(const QString& keyword, const std::optional<QString>& zone) const;
    std::optional<SpriteInfo> objectSprite(const QString& key) const;
    // A backdrop with its variant chosen by a stable hash of the seed (the room key).
    std::optional<SpriteInfo> roomSprite(const QString& key, const std::optional<QString>& seed) const;
    QList<FXPoint> fxPoints(const QString& roomKey) const;

    // The whole image of the sprite's file; a failed decode is retried next time.
    std::optional<QImage> image(const SpriteInfo& sprite);
    // One frame of a strip (the index wraps), or the whole image of a still.
    std::optional<QImage> frameImage(const SpriteInfo& sprite, qint64 frame);

    // The cache keeps decoded images up to this many bytes in total.
    void setImageCacheLimit(qint64 bytes);
    bool isImageCached(const QString& file) const { return m_imageCache.contains(file); }
    // Bytes of the decoded images held now (the sprites in use).
    qint64 imageCacheBytes() const { return m_imageCache.totalCost(); }

    // 64-bit FNV-1a over the UTF-8 bytes of the text.
    static quint64 fnv1a64(const QString& text);
    // The variant picked for a seed among `count` variants; 0 with fewer than two.
    static qsizetype variantIndex(const QString& seed, qsizetype count);

private:
    struct FuzzyEntry {
        QString key;
        QString symbol;
        QString keyword;
    };
    struct KeywordIndex {
        QHash<QString, QStringList> keysByKeyword;
        QHash<QString, QStringList> keysBySymbol;
        QList<FuzzyEntry> fuzzyScan;
    };

    static KeywordIndex buildIndex(const QMap<QString, SpriteInfo>& sprites, bool npcIndex);
    void loadManifest();
    void loadEffectPoints();
    void print(const QString& line) const;

    LineSink m_sink;
    Manifest m_manifest;
    KeywordIndex m_npcIndex;
    KeywordIndex m_objectIndex;
    QHash<QString, QList<FXPoint>> m_fxByRoom;
    // Cost of an entry is its size in bytes.
    QCache<QString, QImage> m_imageCache;
};
