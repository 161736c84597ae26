#pragma once

#include "connection/Records.h"

#include <QCoreApplication>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// What the container sheet and its stow picker show and send, apart from drawing it:
// titles, row order and labels, the state of each page and the words sent to the server.
class ContainerRules final {
    Q_DECLARE_TR_FUNCTIONS(ContainerRules)
public:
    ContainerRules() = delete;

    // The card below the header.
    enum class View { closed, empty, items };
    // The stow picker's list.
    enum class StowView { loading, empty, rows };

    struct Row {
        ContainerItem item;
        bool takeable = false;
        friend bool operator==(const Row&, const Row&) = default;
    };

    // The title alone, or "Title ×N" for two or more.
    static QString displayName(const QString& title, qint64 count);

    static View view(const ContainerFrame& frame);
    static QString headerTitle(const ContainerFrame& frame);
    static bool hasTakeable(const ContainerFrame& frame);
    // Takeable items first, then the fixed ones, each group in the server's order.
    static QList<Row> rows(const ContainerFrame& frame);
    static QString rowAccessibilityLabel(const Row& row, const QSet<QString>& inFlight);
    static QString takeLabel(const ContainerItem& item);
    static QString openLabel(const QString& containerTitle);
    // "The chest holds nothing of note." with only the first character raised.
    static QString emptyText(const QString& containerTitle);
    static QString closedText();
    // What a screen reader says of the card as the sheet opens: the closed or empty
    // line, or each row's label, in the rows' order.
    static QString spokenText(const ContainerFrame& frame, const QSet<QString>& inFlight);

    static StowView stowView(const std::optional<CharacterInventory>& inventory, const QString& containerKeyword);
    static QList<InventoryItem> stowableItems(const std::optional<CharacterInventory>& inventory,
                                              const QString& containerKeyword);
    // The word a put sends: the keyword, or the title of an item without one.
    static QString stowToken(const InventoryItem& item);
    // The symbol of a carried item by its object type.
    static QString stowIconName(const std::optional<QString>& objectType);
    static QString stowAccessibilityLabel(const InventoryItem& item, const QString& containerTitle);
    static QString stowTitle(const QString& containerTitle);
    static QString stowEmptyText(const QString& containerTitle);
};
