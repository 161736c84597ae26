/*
 * Builds the quick group-chat sheet: a title, one button per ready-made phrase, and a message
 * field with a send button. Typed text and phrases both go through grouppanel::groupTellCommand.
 * When it yields a line, handOn passes the line to the onSend callback and dismisses the enclosing
 * sheet. refreshSend ties the send button's enabled state and icon colour to whether the field's
 * text would make a command. Pressing Return also reaches send, which sends nothing when no
 * command results.
 */
#include "ui/social/GroupChatComposer.h"

#include "ui/kit/PanelStyle.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemePalette.h"
#include "ui/social/GroupPanelRules.h"
#include "ui/social/SocialWidgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

GroupChatComposer::GroupChatComposer(OnSend onSend, QWidget* parent)
    : QWidget(parent)
    , m_onSend(std::move(onSend))
{
    socialwidgets::preparePanel(this, QStringLiteral("group_chat_composer"), tr("Group chat"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kInsetPx, kInsetPx, kInsetPx, kInsetPx);
    column->setSpacing(kSpacingPx);
    auto* title = makePlainLabel(tr("Group chat"), Theme::headlineFont(), Theme::textPrimary(), this,
                                 Qt::AlignLeft | Qt::AlignVCenter);
    column->addWidget(title);
    column->addWidget(makePlainLabel(tr("Quick phrases"), Theme::labelFont(), Theme::textSecondary(), this,
                                     Qt::AlignLeft | Qt::AlignVCenter));
    // One button per phrase, in the order quickPhrases returns them, between the two labels and
    // the stretch above the field.
    for (const ChatPrompt& phrase : quickPhrases())
        column->addWidget(buildPhrase(phrase));
    column->addStretch(1);

    auto* row = new QHBoxLayout;
    row->setSpacing(kPhraseSpacingPx);
    m_message = new QLineEdit(this);
    m_message->setObjectName(QStringLiteral("group_chat_input"));
    m_message->setAccessibleName(tr("Message your group"));
    m_message->setPlaceholderText(tr("Message your group…"));
    m_message->setFont(Theme::bodyFont());
    // The field's minimum height is 44 − 8 = 36 px.
    m_message->setMinimumHeight(kSendSidePx - kPhraseSpacingPx);
    // The hairline colour is written with its alpha (HexArgb) so the border keeps its transparency
    // in the style sheet.
    m_message->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; border-radius: 8px;"
                                            " padding: 0 10px; color: %3; }")
                                 .arg(Theme::surfaceRaised().name(), Theme::hairline().name(QColor::HexArgb),
                                      Theme::textPrimary().name()));
    // Each edit re-checks the text, so the send button tracks the field as the user types.
    connect(m_message, &QLineEdit::textChanged, this, &GroupChatComposer::refreshSend);
    // Return sends the same way as a click on the send button.
    connect(m_message, &QLineEdit::returnPressed, this, &GroupChatComposer::send);
    row->addWidget(m_message, 1);
    m_send = socialwidgets::iconButton(QStringLiteral("paperplane.fill"), Theme::textTertiary(),
                                       QStringLiteral("group_chat_send"), tr("Send to group"), kSendSymbolPx, this);
    connect(m_send, &QToolButton::clicked, this, &GroupChatComposer::send);
    row->addWidget(m_send);
    column->addLayout(row);
    // The first call sets the button for the empty field before any edit happens.
    refreshSend();
}

const QList<ChatPrompt>& GroupChatComposer::quickPhrases()
{
    // The list is a function-local static built on the first call and shared by every composer.
    // Each key becomes part of a button's object name, as in "group_chat_chip_omw".
    static const QList<ChatPrompt> phrases {
        {QStringLiteral("omw"), QStringLiteral("On my way!")},
        {QStringLiteral("wait"), QStringLiteral("Wait here")},
        {QStringLiteral("heals"), QStringLiteral("Need healing!")},
        {QStringLiteral("ready"), QStringLiteral("Ready?")},
    };
    return phrases;
}

Sheet* GroupChatComposer::present(SheetHost& host, OnSend onSend)
{
    auto* composer = new GroupChatComposer(std::move(onSend));
    SheetOptions options;
    // The title is the composer's own, so any presenter shows the same card.
    options.identifier = QStringLiteral("group_chat");
    // Fitted to the phrases and the field, so a short window never squeezes them.
    options.heights = SheetHeights::Fitted;
    return host.present(composer, options);
}

QWidget* GroupChatComposer::buildPhrase(const ChatPrompt& phrase)
{
    auto* button = new QPushButton(this);
    // The object name is built from the phrase's key, not its text, so it stays fixed whatever the
    // text says.
    button->setObjectName(QStringLiteral("group_chat_chip_") + phrase.key);
    button->setAccessibleName(phrase.text);
    button->setMinimumHeight(kPhraseMinHeightPx);
    button->setCursor(Qt::PointingHandCursor);
    // The hover fill doubles the rest opacity, from 0.12 to 0.24, over the same online colour.
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: %2px; }"
                                         "QPushButton:hover { background: %3; }")
                              .arg(Theme::withOpacity(Theme::online(), kPhraseFillOpacity).name(QColor::HexArgb))
                              .arg(kPhraseRadiusPx)
                              .arg(Theme::withOpacity(Theme::online(), 2 * kPhraseFillOpacity).name(QColor::HexArgb)));
    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(kInsetPx, 0, kInsetPx, 0);
    row->setSpacing(kPhraseSpacingPx);
    auto* people = panelstyle::symbolLabel(QStringLiteral("person.2.fill"), kPhraseSymbolPx, Theme::online(), 0, button);
    // The symbol and the two labels pass mouse events through, so a click anywhere on the chip
    // reaches the button itself.
    people->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(people);
    auto* text = makePlainLabel(phrase.text, Theme::calloutFont(), Theme::online(), button,
                                Qt::AlignLeft | Qt::AlignVCenter);
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The button's style sheet reaches its children: the colour is given the same way.
    text->setStyleSheet(QStringLiteral("background: transparent; color: %1;").arg(Theme::online().name()));
    row->addWidget(text, 1);
    auto* plane = panelstyle::symbolLabel(QStringLiteral("paperplane"), kPhraseSymbolPx,
                                          Theme::withOpacity(Theme::online(), 0.6), 0, button);
    plane->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(plane);
    // The phrase is captured by value, so the lambda keeps its own copy for as long as the
    // connection lasts.
    connect(button, &QPushButton::clicked, this, [this, phrase] { sendPhrase(phrase); });
    return button;
}

void GroupChatComposer::refreshSend()
{
    // This is the same test send applies, so the button is enabled exactly when sending would
    // produce a line.
    const bool hasText = grouppanel::groupTellCommand(m_message->text()).has_value();
    m_send->setEnabled(hasText);
    m_send->setIcon(socialwidgets::fixedIcon(QStringLiteral("paperplane.fill"), kSendSymbolPx,
                                             hasText ? Theme::gold() : Theme::textTertiary(), m_send->devicePixelRatioF()));
}

void GroupChatComposer::send()
{
    if (const std::optional<QString> line = grouppanel::groupTellCommand(m_message->text()))
        handOn(*line);
}

void GroupChatComposer::sendPhrase(const ChatPrompt& phrase)
{
    // Phrases go through the same command builder as typed text, so both produce the same command
    // form.
    if (const std::optional<QString> line = grouppanel::groupTellCommand(phrase.text))
        handOn(*line);
}

void GroupChatComposer::handOn(const QString& line)
{
    // With no callback installed, the line is dropped but the sheet still closes.
    if (m_onSend)
        m_onSend(line);
    // The dismiss happens only when the composer sits inside a Sheet; shown any other way, it
    // stays open.
    if (Sheet* sheet = Sheet::containing(this))
        sheet->dismiss();
}
