#pragma once

#include "world/SocialEvents.h"

#include <QColor>
#include <QWidget>

// The pieces of the composer's thread: a status dot, the "UNREAD" divider, a time
// heading and one message row (a green bubble for the player's own lines).
class WhisperDot final : public QWidget {
    Q_OBJECT
public:
    WhisperDot(int diameter, QWidget* parent = nullptr);
    void setColour(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour;
};

QWidget* makeUnreadDivider(QWidget* parent);
QWidget* makeTimeHeading(double timestamp, QWidget* parent);
// "whisper_thread_row_<id>", read as "You: …" or "<peer>: …", ", not delivered" when failed.
QWidget* makeMessageRow(const TellMessage& message, const QString& peerName, QWidget* parent);
QString messageAccessibleName(const TellMessage& message, const QString& peerName);
