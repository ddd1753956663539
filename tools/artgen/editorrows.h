#pragma once
// Pictures of the game editor windows: one background per game and the record button of the
// question rows.
#include "painting.h"

#include <QSize>
#include <QString>
#include <functional>
#include <vector>

struct EditorPicture
{
    QString name; // path below the prefix, without ".png" (and without the face suffix)
    QSize size;
    bool hasFaces;
    std::function<QImage(Face)> draw;
};

std::vector<EditorPicture> EditorWindowPictures();
