/*
 * Sorts an examine session into one of five bodies and gives the fixed lines and the spoken text
 * for each. The session's phase kind settles the loading and error cases. Content that is nothing
 * but tags and white space counts as blank, content with a <pre> block is split into pieces, and
 * anything else is drawn as one rich text.
 */
#include "ui/sheets/ExamineRules.h"

#include "core/Text.h"
#include "world/ServerText.h"

#include <QRegularExpression>

ExamineRules::Body ExamineRules::body(const SessionPhase& phase)
{
    switch (phase.kind) {
    case SessionPhase::Kind::loading:
        return Body::loading;
    case SessionPhase::Kind::error:
        return Body::error;
    case SessionPhase::Kind::content:
        break;
    }
    if (isBlank(phase.html))
        return Body::blank;
    // The <pre> test ignores case, so both <PRE> and <pre> give pieces.
    return phase.html.contains(QStringLiteral("<pre>"), Qt::CaseInsensitive) ? Body::pieces : Body::single;
}

bool ExamineRules::isBlank(const QString& html)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]+>"));
    QString rest = html;
    // For example, "<p> </p>" is left as " " once the tags are removed, which trims to empty and
    // so counts as blank.
    rest.remove(tag);
    return text::trimmed(rest).isEmpty();
}

QString ExamineRules::blankText(const QString& title)
{
    return tr("You see %1. There's nothing more to note.").arg(title);
}

QString ExamineRules::loadingText()
{
    return tr("Taking a closer look…");
}

QString ExamineRules::errorText()
{
    return tr("You can't get a clear look at that right now.");
}

QString ExamineRules::spokenText(const ExamineSession& session)
{
    switch (body(session.phase)) {
    case Body::loading:
        return loadingText();
    case Body::error:
        return errorText();
    case Body::blank:
        return blankText(session.title);
    case Body::pieces:
    case Body::single:
        break;
    }
    // Both the pieces body and the single body are read out as the same plain text of the whole
    // description.
    return plainDisplayText(session.phase.html);
}
