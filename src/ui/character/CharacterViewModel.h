#pragma once

#include "ui/character/CharacterSection.h"

#include <QObject>
#include <QPointer>

#include <array>
#include <functional>
#include <optional>

class CommandProcessor;
class HelpIntentRouter;
class WorldState;

// The character view's decisions, without widgets: which section is on show, and when
// to ask the server for the frame it is drawn from. It asks only for a frame the world
// model lacks, and only when the view comes on screen, when the section changes, or
// when the shown section's frame is dropped; a hidden view asks nothing and catches up
// when it comes back. A help intent routed to the character panel picks the section
// and is cleared, even one posted before this model existed.
class CharacterViewModel final : public QObject {
    Q_OBJECT
public:
    using Sender = std::function<void(const QString& command, CommandOrigin origin)>;

    // Sends through the command processor, doing nothing once it is gone.
    static Sender senderFor(CommandProcessor* commands);

    CharacterViewModel(WorldState* world, Sender sender, HelpIntentRouter* router, QObject* parent = nullptr);

    CharacterSection selectedSection() const { return m_selected; }
    // The picker's or a help request's choice; a change asks for the new section's frame.
    void select(CharacterSection section);

    bool isOnScreen() const { return m_onScreen; }
    // Coming on screen asks for the shown section's missing frame.
    void setOnScreen(bool onScreen);

    // Sends the requests for the shown section's missing frames (nothing when hidden).
    void refreshSelectedSection();
    // Picks the section for a routed help intent and clears the router's request.
    void openRequestedSection(const std::optional<HelpUIIntent>& intent);

    // A section's or the help sheet's command, sent as the player's.
    void sendAsPlayer(const QString& command);

Q_SIGNALS:
    void selectedSectionChanged(CharacterSection section);

private:
    void watchFrames();
    void frameStored(CharacterSection section, bool held);

    QPointer<WorldState> m_world;
    Sender m_sender;
    QPointer<HelpIntentRouter> m_router;
    CharacterSection m_selected = CharacterSection::inventory;
    bool m_onScreen = false;
    // Whether each section's frame was held at the last store: only a held frame that
    // turns absent is a drop (the model also assigns "absent" again, e.g. on logout).
    std::array<bool, 5> m_held {};
};
