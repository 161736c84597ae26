#pragma once

#include <QAbstractButton>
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
