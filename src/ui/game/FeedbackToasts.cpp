/*
 * Builds each kind of toast by filling a Content and passing it, with onDone and the scheduler, to
 * a new parentless FeedbackToast that it returns. Achievement and quest cards start from goldCard,
 * and item, failure and notice capsules from plainCapsule. The hunger toast fills its Content by
 * hand, because its outline follows its accent. Labels, symbols, captions and display times come
 * from the feedback rules, except the notice's own 4.5 s.
 */
#include "ui/game/FeedbackToasts.h"

#include "ui/game/FeedbackRules.h"
#include "ui/game/FeedbackToast.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ToastFonts.h"

#include <QCoreApplication>

namespace feedbacktoasts {

namespace {

using Line = FeedbackToast::Line;

QColor white(qreal opacity)
{
    return Theme::withOpacity(Qt::white, opacity);
}

QFont boldFont(int pixelSize)
{
    // The body font at a given pixel size in bold; the names below use 15 px.
    QFont font = Theme::bodyFont();
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Bold);
    return font;
}

// The achievement and quest cards share their frame: gold outline and glow.
FeedbackToast::Content goldCard(const QString& identifier, const QString& symbol, const QString& caption)
{
    FeedbackToast::Content content;
    content.identifier = identifier;
    content.symbol = symbol;
    content.accent = Theme::gold();
    content.shape = FeedbackToast::Shape::card;
    content.outline = Theme::withOpacity(Theme::gold(), 0.6);
    content.glow = Theme::gold();
    // The caption is the first Line, so it is drawn above everything the callers append.
    content.lines.append(Line {{}, {}, caption, toastfonts::caption(), Theme::gold(), 1});
    return content;
}

// The item and failure capsules: a faint white outline and a soft shadow.
FeedbackToast::Content plainCapsule(const QString& identifier, const QString& symbol, const QColor& accent)
{
    FeedbackToast::Content content;
    content.identifier = identifier;
    content.symbol = symbol;
    content.accent = accent;
    content.shape = FeedbackToast::Shape::capsule;
    // glow stays invalid, so the toast draws its soft black shadow instead of a glow.
    content.outline = white(0.1);
    return content;
}

} // namespace

FeedbackToast* achievementToast(const Achievement& achievement, std::function<void()> onDone, Scheduler& scheduler)
{
    FeedbackToast::Content content = goldCard(QStringLiteral("achievement_toast"), QStringLiteral("trophy.fill"),
                                              QCoreApplication::translate("FeedbackToasts", "ACHIEVEMENT UNLOCKED"));
    content.lines.append(Line {{}, {}, achievement.name, boldFont(15), white(0.92), 1});
    // An empty description adds no Line; a description that is present may wrap to two lines.
    if (!achievement.description.isEmpty())
        content.lines.append(Line {{}, {}, achievement.description, Theme::captionFont(), white(0.6), 2});
    content.accessibleName = feedback::achievementLabel(achievement);
    content.displayTime = feedback::displayTime(feedback::Kind::achievement);
    return new FeedbackToast(content, std::move(onDone), scheduler);
}

FeedbackToast* questToast(const QuestUpdate& update, std::function<void()> onDone, Scheduler& scheduler)
{
    FeedbackToast::Content content = goldCard(QStringLiteral("quest_toast"), feedback::questSymbol(update.kind),
                                              feedback::questCaption(update.kind));
    content.lines.append(Line {{}, {}, update.name, boldFont(15), white(0.92), 1});
    content.accessibleName = feedback::questLabel(update);
    content.displayTime = feedback::displayTime(feedback::Kind::quest);
    // Only a completed quest gets the gold sweep.
    content.sweeps = update.kind == QuestUpdate::Kind::completed;
    return new FeedbackToast(content, std::move(onDone), scheduler);
}

FeedbackToast* itemToast(const ItemActionEvent& action, std::function<void()> onDone, Scheduler& scheduler)
{
    FeedbackToast::Content content =
        plainCapsule(QStringLiteral("item_toast"), feedback::itemSymbol(action.kind), Theme::gold());
    // The verb and a space form the dim lead; the item's name is the bright text after it.
    content.lines.append(Line {feedback::itemVerb(action.kind) + QLatin1Char(' '), white(0.6), action.item,
                               toastfonts::line(), white(0.92), 1});
    content.accessibleName = feedback::itemLabel(action);
    content.displayTime = feedback::displayTime(feedback::Kind::item);
    return new FeedbackToast(content, std::move(onDone), scheduler);
}

FeedbackToast* hungerToast(const HungerWarning& warning, const std::optional<QString>& actionKeyword,
                           std::function<void()> onAction, std::function<void()> onDone, Scheduler& scheduler)
{
    // Severe bands (2 and up) use the danger colour for the symbol, outline and button; lower
    // bands use gold.
    const QColor accent = feedback::hungerIsSevere(warning.band) ? Theme::danger() : Theme::gold();
    FeedbackToast::Content content;
    content.identifier = QStringLiteral("hunger_warning_toast");
    content.symbol = feedback::hungerSymbol(warning.isFood);
    content.accent = accent;
    content.shape = FeedbackToast::Shape::capsule;
    content.outline = Theme::withOpacity(accent, 0.6);
    // The same message is both the visible line and the accessible name.
    content.lines.append(Line {{}, {}, warning.message(), toastfonts::line(), white(0.92), 1});
    content.accessibleName = warning.message();
    content.displayTime = feedback::displayTime(feedback::Kind::hunger);
    content.pulsesSymbol = true;
    // Without a keyword there is no button, and the toast lets every click through.
    if (actionKeyword) {
        // The command, such as "eat bread", also serves as the button's accessible name and
        // tooltip; onAction is what a press runs.
        content.action = FeedbackToast::Action {feedback::hungerActionTitle(warning.isFood),
                                                feedback::hungerCommand(warning.isFood, *actionKeyword),
                                                std::move(onAction)};
    }
    return new FeedbackToast(content, std::move(onDone), scheduler);
}

FeedbackToast* failureToast(const ActionFailureEvent& failure, std::function<void()> onDone, Scheduler& scheduler)
{
    FeedbackToast::Content content = plainCapsule(QStringLiteral("action_failure_toast"),
                                                  QStringLiteral("exclamationmark.triangle.fill"), Theme::danger());
    // Failure messages may wrap to two lines before being cut.
    content.lines.append(Line {{}, {}, failure.message, toastfonts::line(), white(0.92), 2});
    content.accessibleName = failure.message;
    content.displayTime = feedback::displayTime(feedback::Kind::failure);
    return new FeedbackToast(content, std::move(onDone), scheduler);
}

FeedbackToast* noticeToast(const QString& text, std::function<void()> onDone, Scheduler& scheduler)
{
    // Long enough to read two lines at leisure.
    constexpr std::chrono::milliseconds kNoticeDisplay {4500};
    FeedbackToast::Content content = plainCapsule(QStringLiteral("notice_toast"), QStringLiteral("hourglass"), Theme::gold());
    content.lines.append(Line {{}, {}, text, toastfonts::line(), white(0.92), 2});
    content.accessibleName = text;
    // A fixed time rather than one from the rules, since a notice has no feedback::Kind.
    content.displayTime = kNoticeDisplay;
    return new FeedbackToast(content, std::move(onDone), scheduler);
}

} // namespace feedbacktoasts
