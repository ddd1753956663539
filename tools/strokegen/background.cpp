/*
 * Paints the default background picture in code, from back to front: sky, sun, hills, lake, mist,
 * ripples and leaves. Each layer covers part of the one before, so the order of the steps is part
 * of the picture. The painter's pen and brush carry over from one step to the next, except in
 * DrawLeafSpray, which restores them. The only random numbers come from a generator with a fixed
 * seed, so each run draws the same scene.
 */
#include "background.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <cmath>

namespace {

// A ridge line across the picture: a few gentle waves added together, seeded so every build draws the
// same hills.
QPainterPath Ridge(qreal base, qreal height, qreal phase, int width, int bottom)
{
    QPainterPath path;
    path.moveTo(0, bottom);
    // One point every 4 pixels, joined by straight lines, is close enough for waves this long to
    // look smooth.
    for (int x = 0; x <= width; x += 4) {
        const qreal t = x / qreal(width);
        // The three shares add up to 1, so the ridge stays within `height` of `base`: 365 and 46
        // keep it between 319 and 411. The minus sign turns a positive wave into a rise, as y
        // grows downwards.
        const qreal y =
            base - height * (0.55 * std::sin(t * 5.1 + phase) + 0.30 * std::sin(t * 11.3 + 2 * phase) +
                             0.15 * std::sin(t * 23.7 + 3 * phase));
        path.lineTo(x, y);
    }
    path.lineTo(width, bottom);
    path.closeSubpath();
    return path;
}

// Draws in its own coordinates, with the stem along the x axis from the root. The angle is in
// degrees and turns clockwise: 22 points right and down, 200 left and up.
void DrawLeafSpray(QPainter& p, const QPointF& root, qreal angle, qreal length, const QColor& colour)
{
    p.save();
    p.translate(root);
    p.rotate(angle);
    p.setPen(QPen(colour.darker(115), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0, 0), QPointF(length, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    for (int i = 0; i < 5; ++i) {
        // Leaves start at 25, 42, 59, 76 and 93 percent of the stem, on alternate sides. On a stem
        // of 170 the last starts at 158.1 and its tip, 46 further on, reaches past the stem's end.
        const qreal at = length * (0.25 + 0.17 * i);
        const qreal side = (i % 2 == 0) ? 1 : -1;
        QPainterPath leaf;
        leaf.moveTo(at, 0);
        leaf.quadTo(at + 18, side * 10, at + 46, side * 22);
        leaf.quadTo(at + 16, side * 18, at, 0);
        p.drawPath(leaf);
    }
    p.restore();
}

} // namespace

QImage DrawDefaultBackground()
{
    const int w = kBackgroundWidth;
    const int h = kBackgroundHeight;
    // A new QImage holds undefined pixels, so the sky fill below must cover the whole rectangle
    // before anything is blended over it.
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0.0, QColor(0xd6, 0xec, 0xf5));
    sky.setColorAt(0.55, QColor(0xf4, 0xf8, 0xf1));
    sky.setColorAt(1.0, QColor(0xfb, 0xf6, 0xe9));
    p.fillRect(image.rect(), sky);

    // A low morning sun, more glow than disc.
    QRadialGradient glow(QPointF(610, 150), 230);
    glow.setColorAt(0.0, QColor(255, 246, 214, 210));
    glow.setColorAt(0.18, QColor(255, 240, 200, 150));
    glow.setColorAt(1.0, QColor(255, 240, 200, 0));
    p.fillRect(image.rect(), glow);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 250, 232, 230));
    p.drawEllipse(QPointF(610, 150), 34, 34);

    // Misty hills, paler with distance.
    const struct
    {
        qreal base, height, phase;
        QColor colour;
    } hills[] = {
        {365, 46, 0.4, QColor(0xc9, 0xdc, 0xe0)},
        {405, 38, 1.9, QColor(0xb5, 0xd1, 0xcc)},
        {448, 30, 3.1, QColor(0x9f, 0xc6, 0xb4)},
    };
    // Farthest first, so each nearer hill covers the foot of the one behind. The pen is still off
    // from the sun, which keeps the ridges free of outlines.
    for (const auto& hill : hills) {
        p.setBrush(hill.colour);
        p.drawPath(Ridge(hill.base, hill.height, hill.phase, w, h));
    }

    // A still lake in front, with a soft band of mist over the far shore.
    QLinearGradient lake(0, 470, 0, h);
    lake.setColorAt(0.0, QColor(0xd9, 0xec, 0xee));
    lake.setColorAt(1.0, QColor(0xc3, 0xdf, 0xe4));
    p.setBrush(lake);
    // The hills are filled down to the bottom edge, so the lake has to be painted after them to
    // cover everything below 470.
    p.drawRect(QRectF(0, 470, w, h - 470));
    QLinearGradient mist(0, 430, 0, 500);
    mist.setColorAt(0.0, QColor(255, 255, 255, 0));
    mist.setColorAt(0.5, QColor(255, 255, 255, 120));
    mist.setColorAt(1.0, QColor(255, 255, 255, 0));
    // The rectangle spans exactly the gradient's 430 to 500. The white is clear at both ends and
    // strongest at 465, just above the shore, so the band shows no edge.
    p.fillRect(QRectF(0, 430, w, 70), mist);
    p.setPen(QPen(QColor(255, 255, 255, 150), 2, Qt::SolidLine, Qt::RoundCap));
    // The fixed seed repeats the same ripples. The numbers are drawn in the order y, x, length, so
    // swapping or adding a call moves all the later ones. bounded(100) gives 0 to 99, which puts y
    // between 490 and 589.
    QRandomGenerator ripples(7);
    for (int i = 0; i < 18; ++i) {
        const qreal y = 490 + ripples.bounded(100);
        const qreal x = ripples.bounded(w);
        const qreal len = 30 + ripples.bounded(70);
        p.drawLine(QPointF(x, y), QPointF(x + len, y));
    }

    // Bamboo leaves in the corners frame the scene without reaching the middle, where the text sits.
    DrawLeafSpray(p, QPointF(-10, 40), 22, 170, QColor(0x7f, 0xb8, 0x8c));
    DrawLeafSpray(p, QPointF(-10, 110), 8, 130, QColor(0x95, 0xc7, 0x9f));
    DrawLeafSpray(p, QPointF(w + 10, 560), 200, 160, QColor(0x7f, 0xb8, 0x8c));
    // Painting is finished before the image is handed back, so no painter is still active on it.
    p.end();
    return image;
}
