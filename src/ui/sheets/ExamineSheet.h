#pragma once

#include "ui/kit/Sheet.h"
#include "ui/sheets/ExamineRules.h"
#include "ui/sheets/LinkRouter.h"
#include "ui/sheets/SheetEnvironment.h"
#include "world/Sessions.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QScrollArea;
class SubjectPicture;
class WorldState;

// The close look at one thing in the room: its picture and name, then a loading line,
// the server's description (rich text, with any preformatted block drawn structured) or
// a short failure line. Following a command (a link or a command row) closes the sheet
// and then sends the command, once; a web link opens in the browser and leaves the sheet
// up; any other link is ignored.
class ExamineSheet final : public QWidget {
    Q_OBJECT
public:
    using CommandCallback = std::function<void(const QString& command)>;

    static constexpr int kPictureSidePx = 64;

    ExamineSheet(ExamineSession session, WorldState& world, CommandCallback onCommand,
                 SheetEnvironment environment = {}, QWidget* parent = nullptr);

    // How a host presents it: the medium height, the sheet's own Done in place of the cross.
    static SheetOptions sheetOptions();

    const ExamineSession& session() const { return m_session; }
    // A newer state of the same session, drawn in place.
    void setSession(ExamineSession session);
    ExamineRules::Body body() const { return ExamineRules::body(m_session.phase); }
    // What a screen reader says as the sheet opens (SheetOptions::spokenTitle and text).
    QString spokenTitle() const { return m_session.title; }
    QString spokenText() const { return ExamineRules::spokenText(m_session); }

    // A link of the description, as the renderer wrote it.
    LinkRouter::Outcome openLink(const QString& url);
    // Closes the sheet, then sends the command; nothing once the sheet is closing.
    void followCommand(const QString& command);

private:
    void buildChrome();
    void updatePicture();
    QWidget* buildBody();

    ExamineSession m_session;
    QPointer<WorldState> m_world;
    CommandCallback m_onCommand;
    SheetEnvironment m_environment;
    LinkRouter m_links;
    SubjectPicture* m_picture = nullptr;
    QLabel* m_title = nullptr;
    QScrollArea* m_body = nullptr;
    bool m_closing = false;
};
