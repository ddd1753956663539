#pragma once
// The default background of a new game-5 project: a calm, light landscape over which a passage stays
// easy to read.
#include <QImage>

inline constexpr int kBackgroundWidth = 800;
inline constexpr int kBackgroundHeight = 600;

QImage DrawDefaultBackground();
