#pragma once

#include "world/Sessions.h"

#include <QCoreApplication>
#include <QString>

// What the examine sheet shows for a session, apart from drawing it.
class ExamineRules final {
    Q_DECLARE_TR_FUNCTIONS(ExamineRules)
public:
    ExamineRules() = delete;

    // The body below the header: the two waiting states, the fixed line for a blank
    // description, the description cut at its preformatted blocks, or one rich text.
    enum class Body { loading, error, blank, pieces, single };

    static Body body(const SessionPhase& phase);
    // Nothing but tags and white space; entities are not decoded, so one alone counts.
    static bool isBlank(const QString& html);
    static QString blankText(const QString& title);
    static QString loadingText();
    static QString errorText();
    // What a screen reader says of the body as the sheet opens: the waiting or failure
    // line, or the description without its mark-up.
    static QString spokenText(const ExamineSession& session);
};
