#pragma once

#include "ui/kit/AccessibleText.h"
#include "ui/kit/TighteningRow.h"

#include <QAbstractButton>
#include <QWidget>

class QScrollArea;
class RichTextView;
class WorldState;

// The strip with the room's long description: collapsed it shows one plain-text line
// of it, expanded the full marked-up text with its command links in a small scrolling
// area. The host hides the section while the room has no description and collapses it
// on every room change. Assistive tools read the whole description as the section's
// text and hear it when a new one arrives (once per event-loop turn).
class RoomDescriptionSection final : public QWidget, public AccessibleTextSource, public TighteningRow {
    Q_OBJECT
public:
    static constexpr int kMaxTextHeightPx = 140;
    static constexpr int kPaddingX = 12;
    static constexpr int kPaddingY = 6;
    static constexpr int kTightPaddingY = 1;
    static constexpr int kFontPx = 11;
    static constexpr int kTextFontPx = 12;

    explicit RoomDescriptionSection(WorldState& world, QWidget* parent = nullptr);

    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    // The one-line preview as shown (before eliding).
    const QString& preview() const { return m_preview; }
    QAbstractButton* toggle() const { return m_toggle; }
    RichTextView* fullText() const { return m_text; }
    QScrollArea* textArea() const { return m_area; }

    int tighteningPx() const override { return 2 * (kPaddingY - kTightPaddingY); }
    int givenPx() const override { return m_givenPx; }
    void setGivenPx(int px) override;

    // The description as plain text, whole (the preview is only its first line).
    QString accessibleText() const override { return m_plain; }
    QAccessible::Role accessibleTextRole() const override { return QAccessible::StaticText; }

Q_SIGNALS:
    void expandedChanged(bool expanded);
    void linkActivated(const QString& url);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void follow(const QString& html);
    void fitArea();
    void announce();
    bool onScreen() const;

    WorldState& m_world;
    QAbstractButton* m_toggle = nullptr;
    QScrollArea* m_area = nullptr;
    RichTextView* m_text = nullptr;
    QString m_preview;
    QString m_plain;
    // The text that listening tools were last told of.
    QString m_announced;
    bool m_announcePending = false;
    bool m_followed = false;
    bool m_expanded = false;
    int m_givenPx = 0;
};
