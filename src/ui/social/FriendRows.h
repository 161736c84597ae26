#pragma once

#include "connection/SocialRecords.h"
#include "ui/social/FriendRules.h"
#include "world/SocialIdentity.h"
#include "world/TellConversation.h"

#include <QAbstractButton>

class QHBoxLayout;

// A flat button whose whole rectangle is the tap area, holding a row's avatar and texts;
// a gold wash shows while hovered or focused.
class FriendRowButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit FriendRowButton(QWidget* parent = nullptr);
    QHBoxLayout* content() const { return m_content; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* m_content = nullptr;
};

// The friends panel's row widgets: a friend with its request buttons, a message thread
// and a recently met player. They only signal; the panel decides what each sends.
class FriendRow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAvatarPx = 40;
    static constexpr int kDotPx = 9;

    explicit FriendRow(const Friend& entry, QWidget* parent = nullptr);
    const Friend& entry() const { return m_entry; }

Q_SIGNALS:
    void tapped();
    // The row's request buttons: "friend accept ", "friend decline " or "friend remove ".
    void requestCommand(const QString& prefix);
    void menuRequested(const QPoint& globalPosition);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QWidget* presenceDot() const;
    void addRequestButtons(QHBoxLayout* layout);

    Friend m_entry;
    FriendRowButton* m_button = nullptr;
};

class ThreadRow final : public QWidget {
    Q_OBJECT
public:
    ThreadRow(const TellConversation& conversation, double now, QWidget* parent = nullptr);

Q_SIGNALS:
    void tapped();
};

class RecentlyMetRow final : public QWidget {
    Q_OBJECT
public:
    RecentlyMetRow(const RecentlyMetEntry& entry, FriendAddState addState, double now, QWidget* parent = nullptr);

Q_SIGNALS:
    void befriendRequested();
    void infoRequested();
};
