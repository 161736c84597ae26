#pragma once

#include "core/Clock.h"
#include "ui/kit/NameSuggest.h"

#include <QWidget>

class QGraphicsOpacityEffect;
class QHBoxLayout;
class QScrollArea;
class Tween;

// The row of name chips under a "which player?" field. Each chip carries the name (a gold
// dot when the player is online) and hands it to pickRequested when clicked; the panel
// decides what a pick does. The row fades in when it appears; without candidates it
// takes no room.
class NameSuggestRow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kChipSpacingPx = 8;
    static constexpr int kRowPaddingPx = 16;
    static constexpr int kChipHeightPx = 44;

    // `field` is the panel's short key for its field ("friends", "mail_to", "guild_invite");
    // it names the chips.
    explicit NameSuggestRow(const QString& field, QWidget* parent = nullptr,
                            Scheduler& scheduler = TimerScheduler::instance());

    const QString& field() const { return m_field; }
    const QList<NameSuggest::Candidate>& candidates() const { return m_candidates; }
    void setCandidates(const QList<NameSuggest::Candidate>& candidates);

    // The chip identifier for a name: "name_suggest_" + field + "_" + name.
    static QString chipIdentifier(const QString& field, const QString& name);
    // What a chip says to assistive technology: the name, and ", online" when online.
    static QString chipAccessibleName(const NameSuggest::Candidate& candidate);

    // How far the row has faded in (1: fully shown).
    qreal opacity() const;

Q_SIGNALS:
    void pickRequested(const QString& name);

private:
    void rebuildChips();

    QString m_field;
    QList<NameSuggest::Candidate> m_candidates;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_strip = nullptr;
    QHBoxLayout* m_chips = nullptr;
    QGraphicsOpacityEffect* m_opacity = nullptr;
    Tween* m_fade = nullptr;
};
