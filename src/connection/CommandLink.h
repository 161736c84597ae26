#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// Command links: anchors whose cmd attribute holds a game command become markers of
// the client's text form, "{cmd:" + encoded command + "}" + label + "{/cmd}"; the
// renderer links a marker to "mud-cmd:" + encoded command, and commandFromURL turns
// such a link back into the command. What is done with the command is the caller's.

inline constexpr QStringView kCommandLinkScheme = u"mud-cmd";

// Rewrites every anchor matching <a[^>]*\scmd=['"]([^'"]*)['"][^>]*>([^<]*)</a> into a
// marker (or into its raw label when the command or label is empty).
QString rewriteCommandLinks(const QString& text);

// Percent-encodes every UTF-8 byte of characters that are not letters, marks or
// numbers (any script) as "%XX", upper-case hex. Nothing for an unpaired surrogate.
std::optional<QString> encodeLinkCommand(QStringView command);

// "mud-cmd:" + the encoded command.
QString commandLinkURL(QStringView encodedCommand);

// The command a "mud-cmd:" link carries, decoded and not trimmed. Takes the link's
// raw text (as the renderer wrote it), not a parsed QUrl, which would silently
// repair bad escapes. Nothing for another scheme, a malformed escape, bytes that
// are not UTF-8, or an empty command.
std::optional<QString> commandFromURL(QStringView link);
