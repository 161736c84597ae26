#pragma once

#include "ui/kit/Theme.h"

#include <QVBoxLayout>
#include <QWidget>

// A patch of sign-in background around one control, so that its screenshot shows the
// control as it sits on a screen, glow and all.
class SignInGallery final : public QWidget {
public:
    static constexpr int kMarginPx = 24;

    explicit SignInGallery(int width = 360)
    {
        setAutoFillBackground(true);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, Theme::signInBackground());
        setPalette(colours);
        m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(kMarginPx, kMarginPx, kMarginPx, kMarginPx);
        m_layout->setSpacing(16);
        setFixedWidth(width);
    }

    template <typename T>
    T* add(T* widget)
    {
        m_layout->addWidget(widget);
        return widget;
    }

private:
    QVBoxLayout* m_layout = nullptr;
};
