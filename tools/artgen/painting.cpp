/*
 * Draws the shared pieces of the art with QPainter: fonts, blurred shapes, text, scenery, buttons,
 * cards, panels and the title. Some functions paint onto the caller's painter, while buttons,
 * cards and soft shapes come back as new transparent images. Shadows and glows go through
 * SoftShape, which fills a path and blurs it pixel by pixel. Buttons and cards work out one body
 * rectangle from the face and place everything else relative to it, so the contents move along
 * when the body is pressed. The disabled face is the normal one passed through Greyed.
 */
#include "painting.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>
#include <algorithm>
#include <vector>

// Sizes are in pixels, so text keeps its proportion to the pictures whatever the screen
// resolution. The size is rounded to a whole number and must come out above zero, or Qt refuses
// it.
QFont LabelFont(qreal pixelSize, bool bold)
{
    QFont font(QStringLiteral("Noto Sans CJK TC"));
    font.setPixelSize(qRound(pixelSize));
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QFont KaiFont(qreal pixelSize)
{
    QFont font(QStringLiteral("AR PL UKai TW"));
    font.setPixelSize(qRound(pixelSize));
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QFont LatinFont(qreal pixelSize, bool bold)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(qRound(pixelSize));
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QImage NewCanvas(int width, int height)
{
    // BoxBlur reads the pixels as 32-bit QRgb values and averages them directly, so the canvas
    // must keep a premultiplied 32-bit format.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory; without this fill, stray pixels would show around
    // the shapes.
    image.fill(Qt::transparent);
    return image;
}

// Render hints belong to the painter and not to the image, so each new painter needs this call
// before it draws.
void Prepare(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

namespace {

// One horizontal and one vertical box-blur pass over every channel of a premultiplied image.
void BoxBlur(QImage& image, int radius)
{
    // A radius below 1 would average each pixel with itself, so the image stays as it is.
    if (radius < 1)
        return;
    const int w = image.width();
    const int h = image.height();
    std::vector<int> sums(4);
    // The sums are read from this copy while the results go into the image; reading from the image
    // itself would feed already blurred pixels back into the window.
    QImage copy = image;
    for (int pass = 0; pass < 2; ++pass) {
        const bool horizontal = pass == 0;
        const int lines = horizontal ? h : w;
        const int length = horizontal ? w : h;
        for (int line = 0; line < lines; ++line) {
            // Lets one loop serve both passes: i runs along the row in the horizontal pass and
            // down the column in the vertical one.
            auto at = [&](QImage& img, int i) -> QRgb& {
                return horizontal ? reinterpret_cast<QRgb*>(img.scanLine(line))[i]
                                  : reinterpret_cast<QRgb*>(img.scanLine(i))[line];
            };
            std::fill(sums.begin(), sums.end(), 0);
            // Fills the window for pixel 0. Positions before the start or past the end repeat the
            // edge pixel, so each window holds 2 * radius + 1 samples.
            for (int i = -radius; i <= radius; ++i) {
                const QRgb c = at(copy, std::clamp(i, 0, length - 1));
                sums[0] += qAlpha(c), sums[1] += qRed(c), sums[2] += qGreen(c), sums[3] += qBlue(c);
            }
            const int span = 2 * radius + 1;
            for (int i = 0; i < length; ++i) {
                // Colour and alpha are divided by the same span, so no colour exceeds its alpha
                // and the premultiplied pixel stays valid.
                at(image, i) = qRgba(sums[1] / span, sums[2] / span, sums[3] / span, sums[0] / span);
                // Slides the window by one pixel instead of summing it again, so the cost does not
                // grow with the radius. With radius 4, the step from pixel 0 to 1 drops position
                // -4, clamped to 0, and adds position 5.
                const QRgb out = at(copy, std::clamp(i - radius, 0, length - 1));
                const QRgb in = at(copy, std::clamp(i + radius + 1, 0, length - 1));
                sums[0] += qAlpha(in) - qAlpha(out);
                sums[1] += qRed(in) - qRed(out);
                sums[2] += qGreen(in) - qGreen(out);
                sums[3] += qBlue(in) - qBlue(out);
            }
        }
        // Hands the horizontal result to the vertical pass, which must blur what the first pass
        // produced.
        copy = image;
    }
}

} // namespace

// Paints the path in one colour and blurs it. Half the radius, but at least 1, goes to each of
// three box blurs: 14 becomes 7, so the colour spreads up to 21 pixels. The canvas has the given
// size, and any spread past its edge is lost.
QImage SoftShape(const QSize& size, const QPainterPath& path, const QColor& color, int radius)
{
    QImage image = NewCanvas(size.width(), size.height());
    {
        // The inner block ends the painter before BoxBlur touches the pixels.
        QPainter p(&image);
        Prepare(p);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPath(path);
    }
    // Three box passes come close to a Gaussian blur.
    for (int i = 0; i < 3; ++i)
        BoxBlur(image, std::max(1, radius / 2));
    return image;
}

QImage Greyed(const QImage& image)
{
    // Unpremultiplied pixels give the true colour; otherwise half-transparent areas would count as
    // darker than they are.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb c = line[x];
            const int grey = qGray(c);
            // Squeezes the grey into 140 to 240, so even black turns pale. A grey of 128 becomes
            // 140 + 50 = 190, with blue at 194 for a cool tint, and full alpha 255 drops to 178.
            const int light = 140 + grey * 100 / 255;
            line[x] = qRgba(light, light, light + 4 > 255 ? 255 : light + 4, qAlpha(c) * 7 / 10);
        }
    }
    return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void DrawCentredText(QPainter& p, const QRectF& rect, const QString& text, const QFont& font,
                     const QColor& color, const QColor& outline, qreal outlineWidth)
{
    p.save();
    // An invalid outline colour or a width of zero selects the plain text branch.
    if (outline.isValid() && outlineWidth > 0) {
        QPainterPath path;
        const QFontMetricsF metrics(font);
        const qreal width = metrics.horizontalAdvance(text);
        const qreal x = rect.center().x() - width / 2;
        // Text paths start at the baseline, so the middle of ascent and descent is put on the
        // centre. With ascent 30, descent 10 and centre 50, the baseline is 60 and the text spans
        // 30 to 70.
        const qreal y = rect.center().y() + (metrics.ascent() - metrics.descent()) / 2;
        path.addText(QPointF(x, y), font, text);
        p.setPen(QPen(outline, outlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        // The outline goes first and the fill then covers its inner half, so about half of
        // outlineWidth stays visible and thin strokes keep their weight.
        p.drawPath(path);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPath(path);
    } else {
        p.setFont(font);
        p.setPen(color);
        p.drawText(rect, Qt::AlignCenter, text);
    }
    p.restore();
}

void DrawGridTile(QPainter& p, const QRectF& rect, const QString& character, const QColor& ink)
{
    p.save();
    p.setPen(QPen(QColor(0xe2, 0x6d, 0x5a), 1.6));
    p.setBrush(QColor(0xff, 0xfd, 0xf4));
    p.drawRoundedRect(rect, rect.width() * 0.12, rect.width() * 0.12);
    QPen dashed(QColor(0xe2, 0x6d, 0x5a, 150), 1.0, Qt::DashLine);
    p.setPen(dashed);
    p.drawLine(QPointF(rect.center().x(), rect.top() + 2), QPointF(rect.center().x(), rect.bottom() - 2));
    p.drawLine(QPointF(rect.left() + 2, rect.center().y()), QPointF(rect.right() - 2, rect.center().y()));
    p.restore();
    // The character takes 78% of the tile height, 78 pixels in a tile of 100, and sits one pixel
    // below the centre.
    DrawCentredText(p, rect.adjusted(0, 1, 0, 1), character, KaiFont(rect.height() * 0.78), ink);
}

// Draws a four-pointed star whose tips lie s from the centre. Using the centre as the control
// point of each curve bends the sides inwards.
void DrawSparkle(QPainter& p, const QPointF& c, qreal s, const QColor& color)
{
    QPainterPath path;
    path.moveTo(c.x(), c.y() - s);
    path.quadTo(c, QPointF(c.x() + s, c.y()));
    path.quadTo(c, QPointF(c.x(), c.y() + s));
    path.quadTo(c, QPointF(c.x() - s, c.y()));
    path.quadTo(c, QPointF(c.x(), c.y() - s));
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(path);
    p.restore();
}

// The point o is the centre of the left puff and k scales the whole cloud, which reaches from 34k
// left to 104k right of o, and from 42k above to 24k below.
void DrawCloud(QPainter& p, const QPointF& o, qreal k, qreal opacity)
{
    p.save();
    p.setOpacity(opacity);
    p.setPen(Qt::NoPen);
    QPainterPath cloud;
    cloud.addEllipse(QPointF(o.x(), o.y()), 34 * k, 24 * k);
    cloud.addEllipse(QPointF(o.x() + 34 * k, o.y() - 14 * k), 30 * k, 28 * k);
    cloud.addEllipse(QPointF(o.x() + 68 * k, o.y()), 36 * k, 24 * k);
    // The bar ends at 24k below o, level with the outer puffs, which gives the cloud a flat base.
    cloud.addRoundedRect(QRectF(o.x() - 20 * k, o.y() - 4 * k, 108 * k, 28 * k), 14 * k, 14 * k);
    // Winding fill counts overlapping puffs as inside; the odd-even default would leave holes
    // there. Merging them into one path also keeps the translucent white even.
    cloud.setFillRule(Qt::WindingFill);
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawPath(cloud.simplified());
    p.restore();
}

// Paints from back to front: sky, sun, clouds, hills, then mist. Later layers are translucent and
// blend with those below, so the order matters.
void DrawLandscape(QPainter& p, const QSize& size)
{
    const qreal w = size.width();
    const qreal h = size.height();
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, Palette::SkyTop);
    sky.setColorAt(0.7, Palette::SkyBottom);
    sky.setColorAt(1, QColor(0xdf, 0xf5, 0xd6));
    p.fillRect(QRectF(0, 0, w, h), sky);

    // A low sun and soft rays.
    QRadialGradient sun(QPointF(w * 0.86, h * 0.12), h * 0.22);
    sun.setColorAt(0, QColor(255, 244, 190, 200));
    sun.setColorAt(1, QColor(255, 244, 190, 0));
    // Past its radius the gradient continues with its last, fully transparent stop, so filling the
    // whole picture leaves no edge around the sun.
    p.fillRect(QRectF(0, 0, w, h), sun);

    DrawCloud(p, QPointF(w * 0.06, h * 0.28), 0.9, 0.8);
    DrawCloud(p, QPointF(w * 0.78, h * 0.30), 1.1, 0.7);
    DrawCloud(p, QPointF(w * 0.45, h * 0.10), 0.7, 0.6);

    // Misty green hills, far to near.
    struct Hill
    {
        // Base and amp are fractions of the picture height, freq counts half waves of the main
        // sine across the width, and phase shifts that sine.
        qreal base, amp, phase, freq;
        QColor color;
    };
    const Hill hills[] = {
        {0.80, 0.07, 0.3, 1.6, QColor(0x9f, 0xd8, 0xb0, 150)},
        {0.86, 0.05, 1.9, 2.3, QColor(0x6f, 0xc2, 0x8a, 170)},
        {0.92, 0.04, 0.8, 3.1, QColor(0x4c, 0xaf, 0x6a, 200)},
    };
    for (const Hill& hill : hills) {
        QPainterPath path;
        path.moveTo(0, h);
        for (int x = 0; x <= int(w); x += 8) {
            const qreal t = x / w;
            // The weights 0.6 and 0.4 add up to 1, so a ridge stays within amp of its base. The
            // first hill lies between 0.73 and 0.87 of the height, and a positive wave raises it
            // because y grows downwards.
            const qreal y = h * (hill.base - hill.amp * (0.6 * qSin(t * M_PI * hill.freq + hill.phase) +
                                                         0.4 * qSin(t * M_PI * hill.freq * 2.3 + 1.3)));
            path.lineTo(x, y);
        }
        path.lineTo(w, h);
        path.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(hill.color);
        p.drawPath(path);
    }
    // Mist over the far hills.
    QLinearGradient mist(0, h * 0.70, 0, h * 0.86);
    mist.setColorAt(0, QColor(255, 255, 255, 0));
    mist.setColorAt(0.6, QColor(255, 255, 255, 70));
    mist.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(0, h * 0.70, w, h * 0.16), mist);
}

QImage DrawRoundButton(const QSize& size, bool rounded, const QColor& color, const IconPainter& icon,
                       Face face)
{
    // Draws the normal face and greys it; the inner call asks for Normal, so it does not recurse
    // again.
    if (face == Face::Disabled)
        return Greyed(DrawRoundButton(size, rounded, color, icon, Face::Normal));
    const qreal w = size.width();
    const qreal h = size.height();
    const qreal small = std::min(w, h);
    // A pressed button sinks and nearly loses its shadow. At 48 by 48 the normal body starts at y
    // 2 with a drop of 2, while the pressed one starts at 4.75 with a drop of 0.5. The lower
    // limits keep these effects visible on tiny buttons.
    const qreal shadowDrop = face == Face::Down ? 0.5 : std::max(1.0, small / 24);
    const qreal press = face == Face::Down ? std::max(1.0, small / 24) : 0;
    const qreal inset = std::max(1.5, small / 16);
    QRectF body(inset, inset - shadowDrop / 2 + press, w - 2 * inset, h - 2 * inset - shadowDrop / 2);
    QPainterPath shape;
    if (rounded)
        shape.addRoundedRect(body, body.width() * 0.28, body.height() * 0.28);
    else
        shape.addEllipse(body);

    QImage image = NewCanvas(size.width(), size.height());
    QPainter p(&image);
    Prepare(p);
    p.drawImage(0, 0,
                SoftShape(size, shape.translated(0, shadowDrop + 0.5), QColor(20, 50, 70, 110),
                          std::max(1, int(small / 14))));

    QColor base = color;
    if (face == Face::Hot)
        base = color.lighter(118);
    if (face == Face::Down)
        base = color.darker(118);
    QLinearGradient fill(body.topLeft(), body.bottomLeft());
    fill.setColorAt(0, base.lighter(face == Face::Down ? 110 : 135));
    fill.setColorAt(1, base);
    const QColor rim = face == Face::Hot ? QColor(0xff, 0xe0, 0x66) : QColor(255, 255, 255, 235);
    p.setPen(QPen(rim, std::max(1.4, small / (face == Face::Hot ? 11.0 : 15.0))));
    p.setBrush(fill);
    p.drawPath(shape);

    // Gloss on the upper half.
    p.save();
    p.setClipPath(shape);
    QLinearGradient gloss(body.topLeft(), QPointF(body.left(), body.center().y()));
    gloss.setColorAt(0, QColor(255, 255, 255, face == Face::Down ? 30 : 90));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(body.left(), body.top(), body.width(), body.height() / 2), gloss);
    p.restore();

    const qreal pad = small * 0.24;
    QRectF box = body.adjusted(pad, pad, -pad, -pad);
    // The icon gets the largest centred square that fits inside the padding, so it is not
    // stretched on oblong buttons.
    const qreal side = std::min(box.width(), box.height());
    box = QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    // The icon gets a layer of its own so its cut-outs do not pierce the button.
    QImage layer = NewCanvas(size.width(), size.height());
    {
        QPainter lp(&layer);
        Prepare(lp);
        icon(lp, box, Qt::white);
    }
    p.drawImage(0, 0, layer);
    return image;
}

// Paints the shadow, body, dots and gloss, and returns the card rectangle with the face's base
// colour, so the caller can place and shade its contents to match. The pen and brush stay changed
// afterwards.
CardBody DrawCardBody(QPainter& p, const QSize& size, const QColor& color, Face face, const CardShape& shape)
{
    const qreal lift = face == Face::Hot ? shape.liftHot : (face == Face::Down ? shape.liftDown : 0);
    // Lift moves the card without resizing it, and a negative value raises it. The margins leave
    // room for this movement and for the blurred shadow.
    const QRectF card(shape.left, shape.top + lift, size.width() - shape.left - shape.right,
                      size.height() - shape.top - shape.bottom);
    QPainterPath outline;
    outline.addRoundedRect(card, shape.radius, shape.radius);

    const qreal drop =
        face == Face::Down ? shape.dropDown : (face == Face::Hot ? shape.dropHot : shape.dropNormal);
    p.drawImage(0, 0, SoftShape(size, outline.translated(0, drop), QColor(20, 60, 80, 120), shape.blur));
    // The glow is not shifted like the shadow and is painted over it, so it shows on all sides of
    // the card.
    if (face == Face::Hot)
        p.drawImage(0, 0, SoftShape(size, outline, QColor(0xff, 0xe0, 0x66, 230), shape.blur));

    QColor base = color;
    if (face == Face::Hot)
        base = color.lighter(112);
    if (face == Face::Down)
        base = color.darker(112);
    QLinearGradient fill(card.topLeft(), card.bottomLeft());
    fill.setColorAt(0, base.lighter(140));
    fill.setColorAt(0.55, base);
    fill.setColorAt(1, base.darker(108));
    p.setPen(QPen(face == Face::Hot ? QColor(0xff, 0xf3, 0xb0) : QColor(255, 255, 255, 240), shape.rim));
    p.setBrush(fill);
    p.drawPath(outline);

    // Polka dots and a gloss give the card a playful, sticker-like finish.
    p.save();
    p.setClipPath(outline);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 28));
    for (int i = 0; i < shape.dots; ++i) {
        // Dots run three to a row, with odd rows shifted sideways and odd dots larger. With the
        // values from DrawCard, dot 5 falls in row 1, column 2: x is 14 + 124 + 24 = 162, y is 16
        // + 44 = 60, and the radius is 13.
        const qreal x = card.left() + shape.dotLeft + (i % 3) * shape.dotStepX + (i / 3 % 2) * shape.dotShift;
        const qreal y = card.top() + shape.dotTop + (i / 3) * shape.dotStepY;
        const qreal r = shape.dotRadius + (i % 2) * shape.dotGrow;
        p.drawEllipse(QPointF(x, y), r, r);
    }
    QLinearGradient gloss(card.topLeft(), QPointF(card.left(), card.top() + card.height() * 0.45));
    gloss.setColorAt(0, QColor(255, 255, 255, face == Face::Down ? 30 : 80));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(card.left(), card.top(), card.width(), card.height() * 0.45), gloss);
    p.restore();
    return {card, base};
}

QImage DrawCard(const QSize& size, const QColor& color, int number, const QString& title,
                const IconPainter& illustration, Face face)
{
    if (face == Face::Disabled)
        return Greyed(DrawCard(size, color, number, title, illustration, Face::Normal));
    static const CardShape shape{.left = 8,
                                 .top = 6,
                                 .right = 8,
                                 .bottom = 14,
                                 .radius = 28,
                                 .rim = 4,
                                 .liftHot = -2,
                                 .liftDown = 3,
                                 .dropNormal = 6,
                                 .dropHot = 9,
                                 .dropDown = 2,
                                 .blur = 8,
                                 .dots = 9,
                                 .dotLeft = 14,
                                 .dotTop = 16,
                                 .dotStepX = 62,
                                 .dotStepY = 44,
                                 .dotShift = 24,
                                 .dotRadius = 9,
                                 .dotGrow = 4};
    QImage image = NewCanvas(size.width(), size.height());
    QPainter p(&image);
    Prepare(p);
    const auto [card, base] = DrawCardBody(p, size, color, face, shape);

    // Illustration on a white disc.
    const QPointF discCentre(card.center().x(), card.top() + 64);
    const qreal discRadius = 46;
    p.setPen(QPen(base.lighter(150), 3));
    p.setBrush(QColor(255, 255, 255, 240));
    p.drawEllipse(discCentre, discRadius, discRadius);
    const QRectF art(discCentre.x() - 34, discCentre.y() - 34, 68, 68);
    illustration(p, art, base.darker(135));

    // Title on a white label.
    const QRectF label(card.left() + 11, card.bottom() - 45, card.width() - 22, 35);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 245));
    p.drawRoundedRect(label, 17.5, 17.5);
    qreal textSize = 20;
    // Shrinks the title until it leaves 8 pixels free at each end of the label. A picture 180 wide
    // has a 142 wide label, so the limit is 126. The search stops at 12, even if the title is
    // still wider.
    while (textSize > 12 && QFontMetricsF(LabelFont(textSize)).horizontalAdvance(title) > label.width() - 16)
        textSize -= 1;
    DrawCentredText(p, label.adjusted(0, -1, 0, -1), title, LabelFont(textSize), base.darker(160));

    // Number badge.
    if (number > 0) {
        const QPointF badge(card.left() + 22, card.top() + 22);
        p.setPen(QPen(Qt::white, 3));
        p.setBrush(Palette::Sun);
        p.drawEllipse(badge, 16, 16);
        DrawCentredText(p, QRectF(badge.x() - 16, badge.y() - 16, 32, 32), QString::number(number),
                        LatinFont(20), QColor(0x7a, 0x4b, 0x00));
    }
    if (face == Face::Hot) {
        DrawSparkle(p, QPointF(card.right() - 20, card.top() + 20), 9, QColor(255, 255, 255, 240));
        DrawSparkle(p, QPointF(card.right() - 36, card.top() + 40), 5, QColor(0xff, 0xf3, 0xb0));
        DrawSparkle(p, QPointF(card.left() + 22, card.top() + 88), 6, QColor(255, 255, 255, 220));
    }
    return image;
}

// The translucent white panel of the windows; its soft shadow shows only outside it, so the panel
// stays bright.
void DrawPanel(QPainter& p, const QRectF& rect, int alpha, qreal radius)
{
    QPainterPath outside;
    // The panel rectangle is given in the coordinates of a 1024 by 768 picture, and the shadow is
    // cut off at its borders.
    outside.addRect(QRectF(0, 0, 1024, 768));
    QPainterPath panel;
    panel.addRoundedRect(rect, radius, radius);
    p.save();
    // Without this clip the shadow would show through the translucent panel.
    p.setClipPath(outside.subtracted(panel));
    p.drawImage(0, 0, SoftShape(QSize(1024, 768), panel.translated(0, 6), QColor(30, 80, 90, 60), 14));
    p.restore();
    p.save();
    p.setPen(QPen(QColor(255, 255, 255, 235), 3));
    p.setBrush(QColor(255, 255, 255, alpha));
    p.drawRoundedRect(rect, radius, radius);
    p.restore();
}

// The origin is the left end of the title's baseline. Scale applies to the title, the gap and the
// tag's height, but tagWidth is taken as final pixels.
void DrawTitle(QPainter& p, const QPointF& origin, qreal scale, const QString& tagText,
               const QColor& tagColor, qreal tagWidth)
{
    const QFont kai = KaiFont(48 * scale);
    QPainterPath title;
    title.addText(origin, kai, QStringLiteral("遊戲翠嵐"));
    p.save();
    // The fill covers the inner half of this stroke, leaving a white border about 4 * scale wide.
    p.setPen(QPen(Qt::white, 8 * scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(title);
    p.setPen(Qt::NoPen);
    QLinearGradient ink(0, origin.y() - 44 * scale, 0, origin.y());
    ink.setColorAt(0, QColor(0x2e, 0x9e, 0x5b));
    ink.setColorAt(1, QColor(0x17, 0x6b, 0x4a));
    p.setBrush(ink);
    p.drawPath(title);
    p.restore();
    const qreal titleWidth = QFontMetricsF(kai).horizontalAdvance(QStringLiteral("遊戲翠嵐"));
    // The tag starts after the measured title width, so the two cannot overlap when the font
    // changes. At scale 1 it spans from 34 to 2 pixels above the baseline.
    const QRectF tag(origin.x() + titleWidth + 14 * scale, origin.y() - 34 * scale, tagWidth, 32 * scale);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(tagColor);
    p.drawRoundedRect(tag, tag.height() / 2, tag.height() / 2);
    p.restore();
    DrawCentredText(p, tag.adjusted(0, -1, 0, -1), tagText, LabelFont(19 * scale), Qt::white);
}
