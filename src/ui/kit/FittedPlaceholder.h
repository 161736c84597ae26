#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

class QLineEdit;

// Keeps a text field's placeholder whole. Given its wordings, longest first, the field
// shows the first that fits the room its text has, and the shortest when none does, so
// the placeholder never ends cut in the middle of a word. It follows the field's width,
// font and style. The field's accessible name is left to its owner.
class FittedPlaceholder final : public QObject {
    Q_OBJECT
public:
    // Attaches to `field` (which owns the helper) and fits at once.
    static FittedPlaceholder* attach(QLineEdit* field, QStringList wordings);

    // The width in pixels a field gives its text (and its placeholder): inside its frame,
    // padding and text margins.
    static int textRoom(const QLineEdit* field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FittedPlaceholder(QLineEdit* field, QStringList wordings);
    void fit();

    QPointer<QLineEdit> m_field;
    QStringList m_wordings;
};
