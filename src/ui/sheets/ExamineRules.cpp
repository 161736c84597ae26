#include "ui/sheets/ExamineRules.h"

#include "core/Text.h"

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
    return phase.html.contains(QStringLiteral("<pre>"), Qt::CaseInsensitive) ? Body::pieces : Body::single;
}

bool ExamineRules::isBlank(const QString& html)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]+>"));
    QString rest = html;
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
