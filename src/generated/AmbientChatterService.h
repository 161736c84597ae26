#pragma once

#include "core/Clock.h"
#include "generated/GeneratedContentClient.h"
#include "world/SceneFigures.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

// One character that may mutter a line; the bubble is attached to its scene figure.
struct AmbientNPC {
    QString id;
    QString keyword;
    QString title;
    QStringList roles;
    std::optional<QString> description;
    friend bool operator==(const AmbientNPC&, const AmbientNPC&) = default;
};

// Decides on each ambient tick whether a character in the room speaks and what: lines
// come in batches of 12 per character, role set and room, are spoken in turn, and a
// character whose fetch brought nothing is left alone for five minutes. The room view
// calls tick() every 28 s and turns each delivered line into a chat bubble.
class AmbientChatterService final : public QObject {
    Q_OBJECT
public:
    static constexpr int kBatchSize = 12;
    static constexpr int kMaxKeys = 60;
    static constexpr std::chrono::seconds kCooldown {300};

    using LineHandler = std::function<void(const QString& npcId, const QString& line)>;
    // Picks an index in [0, count); the system's random source unless a test sets one.
    using Picker = std::function<int(int count)>;

    explicit AmbientChatterService(Scheduler& scheduler, QObject* parent = nullptr);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    void setPicker(Picker picker) { m_picker = std::move(picker); }

    // Figures with sprite information that can talk, in scene order.
    static QList<SceneNPC> eligibleNPCs(const QList<SceneNPC>& figures);
    static QString chatterKey(const QString& keyword, const QStringList& roles, const QString& roomTitle);
    // The line at index (wrapped, never negative) and the next index; none for an empty batch.
    static std::optional<std::pair<QString, qint64>> nextLine(const QStringList& batch, qint64 index);

    // One step: speak the next line of a held batch through onLine, or start fetching a
    // batch (speaking nothing this time). onLine is called before tick returns or never.
    void tick(const QList<AmbientNPC>& npcs, const QString& roomTitle, const std::optional<QString>& roomDescription,
        bool inCombat, GeneratedContentClient* client, const LineHandler& onLine);

    int batchCount() const { return static_cast<int>(m_batches.size()); }
    bool isInFlight(const QString& key) const { return m_inFlight.contains(key); }
    bool isCooling(const QString& key) const;

private:
    void fetch(const AmbientNPC& npc, const QString& key, const QString& roomTitle,
        const std::optional<QString>& roomDescription, GeneratedContentClient* client);
    void storeBatch(const QString& key, const std::optional<QStringList>& lines);

    Scheduler& m_scheduler;
    Picker m_picker;
    QHash<QString, QStringList> m_batches;
    QHash<QString, qint64> m_rotation;
    QSet<QString> m_inFlight;
    QHash<QString, QDateTime> m_cooldownUntil;
    bool m_enabled = true;
};
