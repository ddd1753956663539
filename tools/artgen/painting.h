#pragma once
// Drawing helpers shared by the pictures of the artwork generator: one palette, one button style.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <functional>

class QPainter;

enum class Face
{
    Normal,
    Hot,
    Down,
    Disabled
};

// The palette of the whole package: friendly, saturated colours on a light sky.
namespace Palette {
inline const QColor SkyTop{0xb9, 0xe6, 0xff};
inline const QColor SkyBottom{0xee, 0xfb, 0xe8};
inline const QColor Ink{0x2c, 0x4a, 0x5a};
inline const QColor Leaf{0x4c, 0xaf, 0x50};
inline const QColor Orange{0xff, 0x8a, 0x3d};
inline const QColor Blue{0x2d, 0x9c, 0xdb};
inline const QColor Purple{0x9b, 0x6b, 0xdf};
inline const QColor Rose{0xe8, 0x5a, 0x7a};
inline const QColor Teal{0x14, 0xa3, 0x9a};
inline const QColor Red{0xe8, 0x50, 0x4f};
inline const QColor Sun{0xff, 0xd4, 0x3b};
inline const QColor Grey{0x8a, 0x97, 0xa0};
} // namespace Palette

// Fonts by role; the families are the installed Noto Sans CJK TC, AR PL UKai TW and Liberation Sans.
QFont LabelFont(qreal pixelSize, bool bold = true);
QFont KaiFont(qreal pixelSize);
QFont LatinFont(qreal pixelSize, bool bold = true);

QImage NewCanvas(int width, int height);
void Prepare(QPainter& p);
// A blurred copy of a filled path, for soft shadows and glows.
QImage SoftShape(const QSize& size, const QPainterPath& path, const QColor& color, int radius);
// The disabled face: grey, lighter and partly transparent.
QImage Greyed(const QImage& image);
// Text centred in a rectangle, optionally with a soft outline for legibility on colour.
void DrawCentredText(QPainter& p, const QRectF& rect, const QString& text, const QFont& font,
                     const QColor& color, const QColor& outline = QColor(), qreal outlineWidth = 0);

// A 田-shaped writing grid tile (the squares children write characters in) holding one character.
void DrawGridTile(QPainter& p, const QRectF& rect, const QString& character, const QColor& ink);
// A small four-pointed sparkle.
void DrawSparkle(QPainter& p, const QPointF& centre, qreal size, const QColor& color);
// A fluffy cloud made of overlapping circles.
void DrawCloud(QPainter& p, const QPointF& origin, qreal scale, qreal opacity);
// The common sky with misty green hills.
void DrawLandscape(QPainter& p, const QSize& size);

// Icons drawn in the foreground colour inside the given square.
using IconPainter = std::function<void(QPainter& p, const QRectF& box, const QColor& fg)>;

// A small picture button: a circle, or a rounded square when rounded is true.
QImage DrawRoundButton(const QSize& size, bool rounded, const QColor& color, const IconPainter& icon,
                       Face face);
// The proportions of a card's body: where it lies in its picture, its corners and rim, how its shadow
// falls and moves with the face, and its pattern of dots (three to a row).
struct CardShape
{
    qreal left, top, right, bottom; // insets from the picture's edges
    qreal radius, rim;
    qreal liftHot, liftDown; // the card rises when hot and sinks when pressed
    qreal dropNormal, dropHot, dropDown;
    int blur;
    int dots;
    qreal dotLeft, dotTop, dotStepX, dotStepY, dotShift, dotRadius, dotGrow;
};
// The card's rectangle for a face and the colour the face gives it.
struct CardBody
{
    QRectF card;
    QColor base;
};
// The shadow, glow, coloured fill, dots and gloss of a card, as the face shows it.
CardBody DrawCardBody(QPainter& p, const QSize& size, const QColor& color, Face face, const CardShape& shape);

// A large game card: number badge, illustration in a white disc, title on a white label.
QImage DrawCard(const QSize& size, const QColor& color, int number, const QString& title,
                const IconPainter& illustration, Face face);

// The translucent white panel of a 1024 x 768 window with its soft shadow.
void DrawPanel(QPainter& p, const QRectF& rect, int alpha, qreal radius);
// The program's name "遊戲翠嵐" with its baseline at origin, white-edged, and a coloured tag beside it.
void DrawTitle(QPainter& p, const QPointF& origin, qreal scale, const QString& tagText,
               const QColor& tagColor, qreal tagWidth);
