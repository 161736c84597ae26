#pragma once

#include "connection/GuildRecords.h"

#include <QWidget>

// One roster entry of the guild panel: the rank's icon, the name over its rank label, and
// the online dot (gold with a glow, or a faint grey). A right click anywhere on the row
// asks for its menu; the panel decides whether the row has one.
class GuildMemberRow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSpacingPx = 12;
    static constexpr int kIconWidthPx = 24;
    static constexpr int kIconPx = 16;
    static constexpr int kLineSpacingPx = 2;
    static constexpr int kVerticalInsetPx = 4;
    static constexpr qreal kFocusCornerPx = 8;
    static constexpr int kDotPx = 9;
    static constexpr int kGlowPx = 4;

    explicit GuildMemberRow(const GuildMember& member, QWidget* parent = nullptr);

    const GuildMember& member() const { return m_member; }
    // The rank label under the name: capsules for leader and officer, plain text else.
    static QWidget* rankLabel(const QString& rank, QWidget* parent = nullptr);

    // The row has a menu: it takes the keyboard focus and shows a ring while it has it.
    void offerMenu();

Q_SIGNALS:
    void menuRequested(const QPoint& globalPosition);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    GuildMember m_member;
};
