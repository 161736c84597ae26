/*
 * Builds a fixed square slot once, then each setSprite call replaces its single child. The old
 * child is deleted, and in its place goes the environment's sprite picture, a gold fallback symbol
 * or nothing. The widget hides when nothing is shown.
 */
#include "ui/sheets/SubjectPicture.h"

#include "ui/kit/Theme.h"
#include "ui/sheets/SheetWidgets.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// The fallback symbol is about half the picture's side.
constexpr qreal kSymbolShare = 0.53;

} // namespace

SubjectPicture::SubjectPicture(SheetEnvironment environment, int sidePx, const QString& fallbackSymbol, QWidget* parent)
    : QWidget(parent)
    , m_environment(std::move(environment))
    , m_side(sidePx)
    , m_fallback(fallbackSymbol)
{
    setObjectName(QStringLiteral("sheet_picture_slot"));
    setFixedSize(sidePx, sidePx);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void SubjectPicture::setSprite(const std::optional<SpriteManager::SpriteInfo>& sprite)
{
    // m_shown wraps the optional once more, so the very first call always builds, even for no
    // sprite. After that, a repeat of the shown value returns here and keeps the running picture.
    if (m_shown && *m_shown == sprite)
        return;
    m_shown = sprite;
    delete m_picture;
    m_picture = nullptr;
    if (sprite) {
        m_picture = m_environment.spritePicture(*sprite, m_side, this);
    } else if (!m_fallback.isEmpty()) {
        // With a 64 px side, the symbol is drawn at 33 px (64 × 0.53 = 33.92, truncated), centred
        // in a 64 px wide box.
        m_picture = sheetwidgets::symbolLabel(m_fallback, static_cast<int>(m_side * kSymbolShare), Theme::gold(), this,
                                              m_side);
    }
    setVisible(m_picture != nullptr);
    if (m_picture)
        static_cast<QVBoxLayout*>(layout())->addWidget(m_picture, 0, Qt::AlignCenter);
}
