#pragma once

#include <QImage>
#include <QList>
#include <QString>

constexpr int kObjectSize = 32;
constexpr int kBackdropWidth = 192;
constexpr int kBackdropHeight = 108;

// Frames of an object's picture (one for a still); empty for an unknown name.
QList<QImage> objectFrames(const QString& name);
// A room backdrop; the variant number changes its details and light.
QImage backdrop(const QString& key, int variant);
