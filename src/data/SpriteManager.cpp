/*
 * Loads the art catalogue (the manifest of sprites and the per-room effect points) once in the
 * constructor, then answers lookups and decodes images on demand. Each loader reads, parses and
 * decodes its file all-or-nothing: on any failure it prints one line and leaves its maps empty, so
 * later lookups return nothing. After the manifest loads, keyword indexes are built for characters
 * and objects, and character lookups fall back through ever looser rules. Decoded images go into a
 * QCache keyed by the sprite's file, with each image's byte size as its cost. The shared instance
 * is published through an atomic pointer so sharedIfCreated can see it without creating it.
 */
#include "data/SpriteManager.h"

#include "core/JsonReader.h"
#include "core/Resources.h"
#include "core/Text.h"

#include <QFile>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace {

// 64 MiB of decoded pixels.
constexpr qint64 kDefaultImageCacheBytes = 64 * 1024 * 1024;

// A JSON object of records decoded with T::fromJson; the first bad entry fails the reader.
template <typename T>
QMap<QString, T> recordMap(JsonReader& reader, const QJsonObject& object, const QString& key)
{
    QMap<QString, T> out;
    for (auto it = object.begin(); it != object.end(); ++it) {
        std::optional<T> record = T::fromJson(it.value());
        // The first bad entry fails the reader and returns an empty map, so the caller's r.ok()
        // check rejects the whole record rather than keeping a partial map.
        if (!record) {
            reader.fail(QStringLiteral("bad entry \"%1\" in \"%2\"").arg(it.key(), key));
            return {};
        }
        out.insert(it.key(), std::move(*record));
    }
    return out;
}

template <typename T>
QMap<QString, T> requiredRecordMap(JsonReader& reader, const QString& key)
{
    const QJsonObject object = reader.object(key);
    // Once the reader has failed, later sections return empty without being walked, so the first
    // failure is the one reported.
    return reader.ok() ? recordMap<T>(reader, object, key) : QMap<QString, T> {};
}

template <typename T>
QJsonObject objectOf(const QMap<QString, T>& map)
{
    QJsonObject out;
    for (auto it = map.begin(); it != map.end(); ++it)
        out.insert(it.key(), it.value().toJson());
    return out;
}

// The pieces of a key between its at signs, empty pieces dropped.
QStringList keyPieces(const QString& key)
{
    // For example "guard@@port" gives ["guard", "port"], while "@port" gives just ["port"], so its
    // stem becomes "port".
    return key.split(u'@', Qt::SkipEmptyParts);
}

// The first key of the list whose zone part is the zone, else the first key.
QString preferZone(const QStringList& keys, const std::optional<QString>& zone)
{
    // Only the last piece is compared with the zone: with keys ["guard@city", "guard@port"] and
    // zone "port" the result is "guard@port"; without a zone, or with no match, it is
    // "guard@city". Callers check that the list is not empty before calling.
    if (zone) {
        for (const QString& key : keys) {
            const QStringList pieces = keyPieces(key);
            if (!pieces.isEmpty() && pieces.last() == *zone)
                return key;
        }
    }
    return keys.first();
}

std::optional<QByteArray> readFile(const QString& path, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return std::nullopt;
    }
    return file.readAll();
}

std::optional<QJsonDocument> parseJson(const QByteArray& bytes, QString& error)
{
    QJsonParseError parseError;
    QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        // The error reads like "<message> at offset 17", giving the byte offset in the file.
        error = QStringLiteral("%1 at offset %2").arg(parseError.errorString()).arg(parseError.offset);
        return std::nullopt;
    }
    return doc;
}

void writeToStandardOutput(const QString& line)
{
    // The newline is added here and the stream flushed at once, so each loading line shows up even
    // if the program stops soon after.
    const QByteArray utf8 = (line + u'\n').toUtf8();
    std::fwrite(utf8.constData(), 1, static_cast<size_t>(utf8.size()), stdout);
    std::fflush(stdout);
}

} // namespace

// ---- Records ------------------------------------------------------------------------

std::optional<SpriteManager::AnimationEntry> SpriteManager::AnimationEntry::fromJson(const QJsonValue& value)
{
    JsonReader r(value);
    AnimationEntry entry;
    entry.file = r.string(QStringLiteral("file"));
    entry.frames = r.integer(QStringLiteral("frames"));
    return r.ok() ? std::optional(entry) : std::nullopt;
}

QJsonObject SpriteManager::AnimationEntry::toJson() const
{
    return JsonWriter().set(QStringLiteral("file"), file).set(QStringLiteral("frames"), frames).object();
}

std::optional<SpriteManager::SpriteInfo> SpriteManager::SpriteInfo::fromJson(const QJsonValue& value)
{
    JsonReader r(value);
    SpriteInfo sprite;
    sprite.file = r.string(QStringLiteral("file"));
    sprite.frames = r.integer(QStringLiteral("frames"));
    sprite.size = r.integerList(QStringLiteral("size"));
    sprite.keyword = r.optString(QStringLiteral("keyword"));
    // Animations are decoded only when present; a bad entry fails the reader through recordMap,
    // which rejects the whole sprite.
    if (const std::optional<QJsonObject> animations = r.optObject(QStringLiteral("animations")))
        sprite.animations = recordMap<AnimationEntry>(r, *animations, QStringLiteral("animations"));
    sprite.variants = r.optStringList(QStringLiteral("variants"));
    sprite.artFacing = r.optString(QStringLiteral("artFacing"));
    return r.ok() ? std::optional(sprite) : std::nullopt;
}

QJsonObject SpriteManager::SpriteInfo::toJson() const
{
    JsonWriter w;
    w.set(QStringLiteral("file"), file).set(QStringLiteral("frames"), frames).setList(QStringLiteral("size"), size);
    w.setOptional(QStringLiteral("keyword"), keyword);
    if (animations)
        w.set(QStringLiteral("animations"), objectOf(*animations));
    w.setOptional(QStringLiteral("variants"), variants);
    w.setOptional(QStringLiteral("artFacing"), artFacing);
    return w.object();
}

SpriteManager::SpriteInfo SpriteManager::SpriteInfo::forAnimation(const QString& name) const
{
    // "idle" always means the base sprite, even if the manifest lists an "idle" animation.
    if (name == QStringLiteral("idle") || !animations)
        return *this;
    const auto it = animations->constFind(name);
    if (it == animations->constEnd())
        return *this;
    // The strip keeps the base size, keyword and facing but has no animations or variants of its
    // own, so calling forAnimation on it again returns it unchanged.
    SpriteInfo strip;
    strip.file = it->file;
    strip.frames = it->frames;
    strip.size = size;
    strip.keyword = keyword;
    strip.artFacing = artFacing;
    return strip;
}

std::optional<SpriteManager::FXPoint> SpriteManager::FXPoint::fromJson(const QJsonValue& value)
{
    JsonReader r(value);
    FXPoint point;
    point.kind = r.string(QStringLiteral("kind"));
    point.x = r.number(QStringLiteral("x"));
    point.y = r.number(QStringLiteral("y"));
    return r.ok() ? std::optional(point) : std::nullopt;
}

QJsonObject SpriteManager::FXPoint::toJson() const
{
    return JsonWriter().set(QStringLiteral("kind"), kind).set(QStringLiteral("x"), x).set(QStringLiteral("y"), y).object();
}

namespace {
std::optional<SpriteManager::Manifest> decodeManifest(const QJsonValue& value, QString& error)
{
    using SpriteInfo = SpriteManager::SpriteInfo;
    JsonReader r(value);
    SpriteManager::Manifest manifest;
    // All four sections are required; a missing or bad one fails the whole manifest and the
    // reader's error text is handed back.
    manifest.npcs = requiredRecordMap<SpriteInfo>(r, QStringLiteral("npcs"));
    manifest.objects = requiredRecordMap<SpriteInfo>(r, QStringLiteral("objects"));
    manifest.rooms = requiredRecordMap<SpriteInfo>(r, QStringLiteral("rooms"));
    manifest.players = requiredRecordMap<SpriteInfo>(r, QStringLiteral("players"));
    if (!r.ok()) {
        error = r.error();
        return std::nullopt;
    }
    return manifest;
}
} // namespace

std::optional<SpriteManager::Manifest> SpriteManager::Manifest::fromJson(const QJsonValue& value)
{
    // The error text is dropped here; only loadManifest passes it on to the log.
    QString error;
    return decodeManifest(value, error);
}

QJsonObject SpriteManager::Manifest::toJson() const
{
    return JsonWriter()
        .set(QStringLiteral("npcs"), objectOf(npcs))
        .set(QStringLiteral("objects"), objectOf(objects))
        .set(QStringLiteral("rooms"), objectOf(rooms))
        .set(QStringLiteral("players"), objectOf(players))
        .object();
}

// ---- Creation -----------------------------------------------------------------------

namespace {
std::atomic<SpriteManager*> s_sharedInstance {nullptr};
} // namespace

SpriteManager& SpriteManager::shared()
{
    // The function-local static is created once even with concurrent first calls, and its address
    // is stored only after construction finishes; the release store pairs with the acquire load in
    // sharedIfCreated, so a non-null pointer seen there refers to a fully built object.
    static SpriteManager* const s_shared = [] {
        static SpriteManager made;
        s_sharedInstance.store(&made, std::memory_order_release);
        return &made;
    }();
    return *s_shared;
}

SpriteManager* SpriteManager::sharedIfCreated()
{
    return s_sharedInstance.load(std::memory_order_acquire);
}

SpriteManager::SpriteManager(LineSink sink)
    : m_sink(std::move(sink))
    , m_imageCache(kDefaultImageCacheBytes)
{
    // Each loader fails on its own: a broken effect file leaves the manifest intact, and the other
    // way round.
    loadManifest();
    loadEffectPoints();
}

void SpriteManager::print(const QString& line) const
{
    // One message is one line, whatever a damaged file put into an error's description.
    QString single = line;
    // Every kind of line break becomes a space, so a multi-line parser message still arrives as a
    // single line at the sink.
    for (QChar& c : single) {
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    if (m_sink)
        m_sink(single);
    else
        writeToStandardOutput(single);
}

void SpriteManager::loadManifest()
{
    const std::optional<QString> path = resources::path(QStringLiteral("manifest"), QStringLiteral("json"));
    if (!path) {
        print(QStringLiteral("SpriteManager: manifest.json NOT FOUND in bundle"));
        return;
    }
    QString error;
    std::optional<Manifest> manifest;
    if (const std::optional<QByteArray> bytes = readFile(*path, error)) {
        if (const std::optional<QJsonDocument> doc = parseJson(*bytes, error))
            manifest = decodeManifest(doc->isObject() ? QJsonValue(doc->object()) : QJsonValue(doc->array()), error);
    }
    if (!manifest) {
        print(QStringLiteral("SpriteManager: Failed to load manifest: ") + error);
        return;
    }
    // The indexes are built only after a successful decode; on failure both the manifest and the
    // indexes stay empty.
    m_manifest = std::move(*manifest);
    m_npcIndex = buildIndex(m_manifest.npcs, true);
    m_objectIndex = buildIndex(m_manifest.objects, false);
    print(QStringLiteral("SpriteManager: Loaded %1 NPCs, %2 objects, %3 rooms")
              .arg(m_manifest.npcs.size())
              .arg(m_manifest.objects.size())
              .arg(m_manifest.rooms.size()));
}

void SpriteManager::loadEffectPoints()
{
    const std::optional<QString> path = resources::path(QStringLiteral("fx"), QStringLiteral("json"));
    if (!path) {
        print(QStringLiteral("SpriteManager: fx.json not bundled — no ambient fx points"));
        return;
    }
    QString error;
    std::optional<QHash<QString, QList<FXPoint>>> points;
    if (const std::optional<QByteArray> bytes = readFile(*path, error)) {
        if (const std::optional<QJsonDocument> doc = parseJson(*bytes, error)) {
            if (!doc->isObject()) {
                error = QStringLiteral("not an object");
            } else {
                // Emptied again on the first bad room, so either every room's points load or none
                // do.
                points.emplace();
                const QJsonObject root = doc->object();
                for (auto it = root.begin(); it != root.end(); ++it) {
                    std::optional<QList<FXPoint>> list = JsonReader::listFrom<FXPoint>(it.value());
                    if (!list) {
                        error = QStringLiteral("bad points for \"%1\"").arg(it.key());
                        points.reset();
                        break;
                    }
                    points->insert(it.key(), std::move(*list));
                }
            }
        }
    }
    if (!points) {
        print(QStringLiteral("SpriteManager: Failed to load fx.json: ") + error);
        return;
    }
    m_fxByRoom = std::move(*points);
    print(QStringLiteral("SpriteManager: Loaded fx points for %1 rooms").arg(m_fxByRoom.size()));
}

SpriteManager::KeywordIndex SpriteManager::buildIndex(const QMap<QString, SpriteInfo>& sprites, bool npcIndex)
{
    QStringList keys = sprites.keys();
    // The sort fixes the order of keys inside each bucket and in the fuzzy scan, which decides the
    // fallback in preferZone, the stem match and the first fuzzy hit.
    std::sort(keys.begin(), keys.end(), [](const QString& a, const QString& b) { return text::codePointLess(a, b); });
    KeywordIndex index;
    for (const QString& key : keys) {
        const SpriteInfo& sprite = sprites[key];
        // Keywords are stored lower-cased and queries are lower-cased before lookup, so matching
        // ignores case.
        const QString keyword = sprite.keyword ? text::lowercased(*sprite.keyword) : QString();
        if (sprite.keyword)
            index.keysByKeyword[keyword].append(key);
        // Objects are indexed by keyword only; the stem and fuzzy tables exist for characters.
        if (!npcIndex)
            continue;
        const QStringList pieces = keyPieces(key);
        // The stem is the first piece of the key, e.g. "Guard@city" gives "guard"; a key made only
        // of at signs has no stem.
        const QString stem = pieces.isEmpty() ? QString() : text::lowercased(pieces.first());
        if (!pieces.isEmpty())
            index.keysBySymbol[stem].append(key);
        // Every character gets a scan entry, even one with an empty stem and keyword; the scan
        // skips empty fields.
        index.fuzzyScan.append({ key, stem, keyword });
    }
    return index;
}

// ---- Lookups ------------------------------------------------------------------------

std::optional<SpriteManager::SpriteMatch> SpriteManager::npcSprite(const QString& keyword,
                                                                  const std::optional<QString>& zone) const
{
    const auto match = [this](const QString& key) -> std::optional<SpriteMatch> {
        const auto it = m_manifest.npcs.constFind(key);
        if (it == m_manifest.npcs.constEnd())
            return std::nullopt;
        return SpriteMatch { key, *it };
    };
    if (zone) {
        // The exact key is tried as given, case included, e.g. keyword "guard" with zone "port"
        // looks for "guard@port".
        if (auto exact = match(keyword + u'@' + *zone))
            return exact;
    }
    const QString lower = text::lowercased(keyword);
    if (const auto it = m_npcIndex.keysByKeyword.constFind(lower); it != m_npcIndex.keysByKeyword.constEnd() && !it->isEmpty())
        return match(preferZone(*it, zone));
    // A stem match ignores the zone and takes the first key in sorted order.
    if (const auto it = m_npcIndex.keysBySymbol.constFind(lower); it != m_npcIndex.keysBySymbol.constEnd() && !it->isEmpty())
        return match(it->first());
    // Last resort: the query holds the catalogue's word, so "old city guard" finds a guard.
    for (const FuzzyEntry& entry : m_npcIndex.fuzzyScan) {
        // The first entry in sorted key order whose stem or keyword occurs anywhere in the
        // lower-cased query wins, so a short stem such as "rat" also matches "pirate".
        if ((!entry.symbol.isEmpty() && lower.contains(entry.symbol))
            || (!entry.keyword.isEmpty() && lower.contains(entry.keyword)))
            return match(entry.key);
    }
    return std::nullopt;
}

std::optional<SpriteManager::SpriteInfo> SpriteManager::npcSprite(const QString& key) const
{
    const auto it = m_manifest.npcs.constFind(key);
    return it == m_manifest.npcs.constEnd() ? std::nullopt : std::optional(*it);
}

std::optional<SpriteManager::SpriteMatch> SpriteManager::objectSprite(const QString& keyword,
                                                                     const std::optional<QString>& zone) const
{
    // Objects have no exact, stem or substring fallback, only the lower-cased keyword bucket.
    const auto it = m_objectIndex.keysByKeyword.constFind(text::lowercased(keyword));
    if (it == m_objectIndex.keysByKeyword.constEnd() || it->isEmpty())
        return std::nullopt;
    const QString key = preferZone(*it, zone);
    const auto sprite = m_manifest.objects.constFind(key);
    if (sprite == m_manifest.objects.constEnd())
        return std::nullopt;
    return SpriteMatch { key, *sprite };
}

std::optional<SpriteManager::SpriteInfo> SpriteManager::objectSprite(const QString& key) const
{
    const auto it = m_manifest.objects.constFind(key);
    return it == m_manifest.objects.constEnd() ? std::nullopt : std::optional(*it);
}

std::optional<SpriteManager::SpriteInfo> SpriteManager::roomSprite(const QString& key,
                                                                  const std::optional<QString>& seed) const
{
    const auto it = m_manifest.rooms.constFind(key);
    if (it == m_manifest.rooms.constEnd())
        return std::nullopt;
    QString chosen = it->file;
    // A variant is picked only with a seed and a non-empty list; the same seed always gives the
    // same file.
    if (it->variants && !it->variants->isEmpty() && seed)
        chosen = it->variants->at(variantIndex(*seed, it->variants->size()));
    // When the pick equals the base file the stored sprite is returned as it is; otherwise a copy
    // with just the file replaced.
    if (chosen == it->file)
        return *it;
    SpriteInfo variant = *it;
    variant.file = chosen;
    return variant;
}

QList<SpriteManager::FXPoint> SpriteManager::fxPoints(const QString& roomKey) const
{
    // A room with no points, or an effect file that failed to load, gives an empty list.
    return m_fxByRoom.value(roomKey);
}

quint64 SpriteManager::fnv1a64(const QString& text)
{
    // The standard 64-bit FNV-1a offset basis and prime; empty text hashes to the offset basis
    // itself.
    constexpr quint64 kOffsetBasis = 14695981039346656037ULL;
    constexpr quint64 kPrime = 1099511628211ULL;
    quint64 hash = kOffsetBasis;
    const QByteArray utf8 = text.toUtf8();
    for (const char byte : utf8) {
        // Each byte is XORed in before the multiply, which is what makes this the 1a variant; the
        // multiply wraps modulo 2^64.
        hash ^= static_cast<quint8>(byte);
        hash *= kPrime;
    }
    return hash;
}

qsizetype SpriteManager::variantIndex(const QString& seed, qsizetype count)
{
    // This also keeps the modulo below from dividing by zero when there are no variants.
    if (count < 2)
        return 0;
    // With three variants the pick is the hash modulo 3, so 0, 1 or 2.
    return static_cast<qsizetype>(fnv1a64(seed) % static_cast<quint64>(count));
}

// ---- Images -------------------------------------------------------------------------

std::optional<QImage> SpriteManager::image(const SpriteInfo& sprite)
{
    // The cache key is the file exactly as written in the manifest, so two spellings of one file
    // are cached twice.
    if (const QImage* cached = m_imageCache.object(sprite.file))
        return *cached;
    // Only the base name counts: a manifest entry never reaches outside the resources.
    const QString base = resources::baseName(sprite.file);
    // Split at the last dot: "goblin.idle.png" gives name "goblin.idle" and extension "png"; a
    // leading dot as in ".png" counts as no extension.
    const qsizetype dot = base.lastIndexOf(u'.');
    const QString name = dot > 0 ? base.left(dot) : base;
    const QString extension = dot > 0 ? base.mid(dot + 1) : QString();
    const std::optional<QString> path = resources::path(name, extension);
    if (!path)
        return std::nullopt;
    QImageReader reader(*path);
    const QImage decoded = reader.read();
    // A failed decode is not cached, so the next call tries the file again.
    if (decoded.isNull())
        return std::nullopt;
    // QCache takes ownership of the heap copy and may delete it at once if its cost exceeds the
    // limit; the caller still gets the decoded image. A cost of at least 1 keeps empty images
    // counted.
    m_imageCache.insert(sprite.file, new QImage(decoded), std::max<qsizetype>(decoded.sizeInBytes(), 1));
    return decoded;
}

std::optional<QImage> SpriteManager::frameImage(const SpriteInfo& sprite, qint64 frame)
{
    // A still, or a sprite whose size is not exactly width and height, is drawn whole.
    if (sprite.frames <= 1 || sprite.size.size() != 2)
        return image(sprite);
    const std::optional<QImage> strip = image(sprite);
    if (!strip)
        return std::nullopt;
    // Integer division: a 200-pixel strip with 3 frames gives 66-pixel frames and leaves the last
    // 2 pixels unused; more frames than pixels gives 0 and no image.
    const qint64 frameWidth = strip->width() / sprite.frames;
    if (frameWidth <= 0)
        return std::nullopt;
    // Negative frames wrap from the end: frame -1 with 4 frames leaves -1 here and becomes 3.
    qint64 index = frame % sprite.frames;
    if (index < 0)
        index += sprite.frames;
    // frameWidth × frames fits the image width, so neither product can overflow.
    const QImage cut = strip->copy(static_cast<int>(frameWidth * index), 0, static_cast<int>(frameWidth), strip->height());
    if (cut.isNull())
        return std::nullopt;
    return cut;
}

void SpriteManager::setImageCacheLimit(qint64 bytes)
{
    // Negative limits become 0, which leaves nothing in the cache; QCache drops entries at once
    // when the new limit is below what it holds.
    m_imageCache.setMaxCost(static_cast<qsizetype>(std::max<qint64>(bytes, 0)));
}
