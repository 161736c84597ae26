#pragma once

#include "data/SpriteManager.h"
#include "ui/sheets/SheetEnvironment.h"

#include <QString>
#include <QWidget>

#include <optional>

// The square picture in an object sheet's header: the thing's sprite when the catalogue
// has one, else a fallback symbol, or nothing at all (the picture hides) when there is no
// fallback. Showing the same sprite again keeps the running animation.
class SubjectPicture final : public QWidget {
    Q_OBJECT
public:
    SubjectPicture(SheetEnvironment environment, int sidePx, const QString& fallbackSymbol, QWidget* parent = nullptr);

    void setSprite(const std::optional<SpriteManager::SpriteInfo>& sprite);
    bool hasSprite() const { return m_shown && m_shown->has_value(); }

private:
    SheetEnvironment m_environment;
    int m_side;
    QString m_fallback;
    QWidget* m_picture = nullptr;
    std::optional<std::optional<SpriteManager::SpriteInfo>> m_shown;
};
