#pragma once
// The launcher's pictures: the three menu backgrounds, the faces of its buttons, the big keypad digits,
// the game pictures of the voice choice, the preparation picture and the programs' desktop icons.
#include "painting.h"

#include <QSize>
#include <QString>
#include <functional>

// Receives one picture: its name below the resource prefix, its size, whether it has the four button
// faces, and how to draw a face.
using AddPicture =
    std::function<void(const QString& name, QSize size, bool hasFaces, std::function<QImage(Face)> draw)>;

void LauncherPictures(const AddPicture& add);
