#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QStringList>
#include <QWidget>

#include <functional>

// A line of the page that offers a command (a chapter, a prompt): the whole row is the
// button, written in the command ink.
class ReadingCommandRow final : public QAbstractButton {
    Q_OBJECT
public:
    ReadingCommandRow(const QString& line, const QString& command, QWidget* parent = nullptr);

    const QString& command() const { return m_command; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_command;
};

// A line of the page without a command: selectable text that screen readers meet as a
// paragraph, not as a label. A screen reader reads out a dialog's labels as the focus
// goes into it, and the sheet says these words itself as it opens: once is enough.
class ReadingLine final : public QLabel {
    Q_OBJECT
public:
    explicit ReadingLine(const QString& line, QWidget* parent = nullptr);
};

// A reading laid out as a page of monospaced lines that never wrap: one row per line,
// an empty line keeping its height. Lines with a command become command rows that call
// the callback; the others can be selected.
class ReadingPage final : public QWidget {
    Q_OBJECT
public:
    using CommandCallback = std::function<void(const QString& command)>;

    ReadingPage(const QStringList& lines, CommandCallback onCommand, QWidget* parent = nullptr);

    // The widget of each line, in order.
    const QList<QWidget*>& rows() const { return m_rows; }

private:
    QList<QWidget*> m_rows;
};
