#pragma once

#include "world/HelpIntentRouter.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

// The social pane's three sections, in the order of its segmented control.
enum class SocialSection { friends, guild, mail };

// What the social pane decides without widgets: its sections' texts and which section a
// routed request opens.
namespace socialhub {

const std::array<SocialSection, 3>& allSections();
// "Friends", "Guild", "Mail": the segment identifiers' suffixes, which never change.
QString rawValue(SocialSection section);
// Exactly one of the raw values, letter case included; nothing otherwise.
std::optional<SocialSection> sectionFromRawValue(QStringView raw);
// The segment's text: the raw value, the mail segment with the unread count when any.
QString sectionLabel(SocialSection section, qint64 unreadMail);
// The section a help link or command asks for: guild and mail their own, anything else
// the friends section.
SocialSection sectionForIntent(HelpUIIntent intent);

} // namespace socialhub
