#pragma once
// The stroke-shape pictures of game 1: the Cangjie 5 radicals and their common auxiliary shapes, one
// picture per shape, drawn from the glyphs of an installed CJK font.
#include <QImage>
#include <QRectF>
#include <QString>
#include <vector>

struct StrokeShape
{
    // File name "1" + key + two digits + ".jpg": all names start alike, so they sort by key letter, and
    // the second character is the key that answers the picture.
    QString fileName;
    // The character whose glyph is drawn.
    QString source;
    // The part of the glyph to keep, in fractions of the glyph's ink box; outlines whose centre lies
    // outside are dropped (for shapes that have no character of their own). Empty: the whole glyph.
    QRectF part;
    // A further cut, in the same fractions: only the ink inside this box stays. Empty: no cut.
    QRectF clip;
    // What the picture shows, for the list in the build log and the report.
    QString description;
};

// Every shape, in file-name order.
const std::vector<StrokeShape>& StrokeShapes();

// Pictures are drawn on a tile of this many units (the editor's picture box)...
inline constexpr int kStrokeTileUnits = 121;
// ...into this many pixels: twice the 204 pixels at which the games show a picture, so that it stays
// sharp there and on screens of double density, and the editor scales it down smoothly.
inline constexpr int kStrokePictureSize = 408;

// Draws one shape, or returns a null image with the reason in *error (a glyph the font lacks, or a
// part that keeps nothing).
QImage DrawStrokeShape(const StrokeShape& shape, const QString& fontFamily, QString* error);
