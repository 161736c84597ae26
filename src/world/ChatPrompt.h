#pragma once

#include <QString>

// One ready-made line offered as a chip: a stable key (its identity in lists and the
// suffix of its chip's identifier) and the text sent word for word.
struct ChatPrompt {
    QString key;
    QString text;
    friend bool operator==(const ChatPrompt&, const ChatPrompt&) = default;
};
