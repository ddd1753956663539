/*
 * Paints button symbols and larger card illustrations as vector shapes, each through a stateless
 * function taking a painter, a box and a colour. Symbols are mostly laid out in fractions of the
 * box through At, with line widths from Stroke, so they follow the size they are given. Most
 * illustrations add fixed pixel offsets and font sizes that suit a box of about 68 pixels; for
 * another size, scale the painter instead of the box. Functions that change pen, brush, transform
 * or composition mode save and restore the painter, so a caller's settings survive.
 */
#include "icons.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The width is a share of the box width but at least 1.3, so lines stay visible in tiny icons:
// share 0.09 of a 10-pixel box would be 0.9 and becomes 1.3, while a 20-pixel box gives 1.8. Round
// caps reach half that width past the ends of a line.
QPen Stroke(const QColor& fg, const QRectF& box, qreal share)
{
    return QPen(fg, std::max(1.3, box.width() * share), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Fractions run from 0,0 at the top left to 1,1 at the bottom right and are not clamped. In a 40 x
// 20 box at (10, 20), the fractions 0.5 and 0.25 give (30, 25).
QPointF At(const QRectF& box, qreal fx, qreal fy)
{
    return QPointF(box.left() + box.width() * fx, box.top() + box.height() * fy);
}

// A thick arrow head, its tip at tipX and its open side at backX (fractions of the box).
void Chevron(QPainter& p, const QRectF& box, const QColor& fg, qreal tipX, qreal backX)
{
    p.save();
    p.setPen(Stroke(fg, box, 0.18));
    // One path rather than two lines, so the tip gets the pen's round join.
    QPainterPath chevron;
    chevron.moveTo(At(box, backX, 0.1));
    chevron.lineTo(At(box, tipX, 0.5));
    chevron.lineTo(At(box, backX, 0.9));
    p.drawPath(chevron);
    p.restore();
}
} // namespace

namespace Icons {

// The glyph's font is larger than the box, so the text area is widened to hold it. Two pixels more
// above but one below also lift the centre by half a pixel.
void Help(QPainter& p, const QRectF& box, const QColor& fg)
{
    DrawCentredText(p, box.adjusted(-2, -2, 2, 1), QStringLiteral("?"), LatinFont(box.height() * 1.25), fg);
}

void Close(QPainter& p, const QRectF& box, const QColor& fg)
{
    p.save();
    p.setPen(Stroke(fg, box, 0.2));
    // The inset of 0.1 equals half the 0.2 stroke, so in a square box the round caps end at the
    // box edge.
    const QRectF r =
        box.adjusted(box.width() * 0.1, box.height() * 0.1, -box.width() * 0.1, -box.height() * 0.1);
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
    p.restore();
}

void Back(QPainter& p, const QRectF& box, const QColor& fg)
{
    p.save();
    p.setPen(Stroke(fg, box, 0.13));
    // Without this, drawPath would fill the open curve with the caller's brush.
    p.setBrush(Qt::NoBrush);
    // A U-turn arrow: along the bottom, up and round, pointing left.
    QPainterPath path;
    // The shaft starts inside the arrow head, which spans 0.02 to 0.34, so no gap shows between
    // them; both are centred on height 0.38.
    path.moveTo(At(box, 0.2, 0.38));
    path.lineTo(At(box, 0.62, 0.38));
    // The control points at 1.0 only pull the curve: it gets as far as 0.25 * 0.62 + 0.75 * 1.0 =
    // 0.905, and half the stroke brings it to 0.97, still inside the box.
    path.cubicTo(At(box, 1.0, 0.38), At(box, 1.0, 0.9), At(box, 0.62, 0.9));
    path.lineTo(At(box, 0.4, 0.9));
    p.drawPath(path);
    QPainterPath head;
    head.moveTo(At(box, 0.02, 0.38));
    head.lineTo(At(box, 0.34, 0.12));
    head.lineTo(At(box, 0.34, 0.64));
    head.closeSubpath();
    p.setPen(QPen(fg, box.width() * 0.05, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fg);
    p.drawPath(head);
    p.restore();
}

// The cut-outs need a surface with an alpha channel. They erase whatever was painted there before,
// not just the disk, so what shows through depends on the layer the caller draws on.
void Save(QPainter& p, const QRectF& box, const QColor& fg)
{
    p.save();
    const QRectF r =
        box.adjusted(box.width() * 0.04, box.height() * 0.04, -box.width() * 0.04, -box.height() * 0.04);
    QPainterPath disk;
    disk.moveTo(r.topLeft());
    disk.lineTo(At(r, 0.8, 0));
    disk.lineTo(At(r, 1, 0.2));
    disk.lineTo(r.bottomRight());
    disk.lineTo(r.bottomLeft());
    disk.closeSubpath();
    p.setPen(QPen(fg, r.width() * 0.06, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fg);
    p.drawPath(disk);
    // The shutter and the label are cut out of the disk.
    p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    p.setPen(Qt::NoPen);
    // Only the alpha of the brush counts while erasing; any opaque colour would do.
    p.setBrush(Qt::black);
    p.drawRoundedRect(QRectF(At(r, 0.22, 0.08), At(r, 0.7, 0.36)), 1.5, 1.5);
    p.drawRoundedRect(QRectF(At(r, 0.16, 0.52), At(r, 0.84, 0.9)), 2, 2);
    // Normal painting must be back before the slot and the label lines, or they would erase as
    // well.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setBrush(fg);
    p.drawRect(QRectF(At(r, 0.52, 0.12), At(r, 0.64, 0.32)));
    p.setPen(QPen(fg, r.width() * 0.05));
    p.drawLine(At(r, 0.28, 0.64), At(r, 0.72, 0.64));
    p.drawLine(At(r, 0.28, 0.78), At(r, 0.62, 0.78));
    p.restore();
}

void Export(QPainter& p, const QRectF& box, const QColor& fg)
{
    p.save();
    p.setPen(Stroke(fg, box, 0.11));
    p.setBrush(Qt::NoBrush);
    // An open tray with an arrow leaving it.
    QPainterPath tray;
    tray.moveTo(At(box, 0.1, 0.5));
    tray.lineTo(At(box, 0.1, 0.95));
    tray.lineTo(At(box, 0.9, 0.95));
    tray.lineTo(At(box, 0.9, 0.5));
    p.drawPath(tray);
    // The shaft ends above the tray floor at 0.95, which leaves a gap between the two strokes.
    p.drawLine(At(box, 0.5, 0.72), At(box, 0.5, 0.12));
    p.drawLine(At(box, 0.5, 0.05), At(box, 0.26, 0.3));
    p.drawLine(At(box, 0.5, 0.05), At(box, 0.74, 0.3));
    p.restore();
}

void Browse(QPainter& p, const QRectF& box, const QColor& fg)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(fg);
    QPainterPath folder;
    folder.moveTo(At(box, 0.0, 0.2));
    folder.lineTo(At(box, 0.38, 0.2));
    folder.lineTo(At(box, 0.48, 0.32));
    folder.lineTo(At(box, 1.0, 0.32));
    folder.lineTo(At(box, 1.0, 0.9));
    folder.lineTo(At(box, 0.0, 0.9));
    folder.closeSubpath();
    p.drawPath(folder);
    // A music note cut into the folder.
    p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    p.setBrush(Qt::black);
    // The note head reaches 0.44 + 0.11 = 0.55 and so overlaps the stem, which starts at 0.51; the
    // three pieces read as one shape.
    p.drawEllipse(At(box, 0.44, 0.74), box.width() * 0.11, box.height() * 0.09);
    p.drawRect(QRectF(At(box, 0.51, 0.42), At(box, 0.58, 0.74)));
    p.drawRect(QRectF(At(box, 0.51, 0.42), At(box, 0.72, 0.5)));
    p.restore();
}

void Play(QPainter& p, const QRectF& box, const QColor& fg)
{
    p.save();
    QPainterPath tri;
    // The triangle sits right of the middle so that its centre of mass, (0.22 + 0.95 + 0.22) / 3 =
    // 0.46, falls near the centre of the box.
    tri.moveTo(At(box, 0.22, 0.08));
    tri.lineTo(At(box, 0.95, 0.5));
    tri.lineTo(At(box, 0.22, 0.92));
    tri.closeSubpath();
    p.setPen(QPen(fg, box.width() * 0.08, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fg);
    p.drawPath(tri);
    p.restore();
}

void Stop(QPainter& p, const QRectF& box, const QColor& fg)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(fg);
    p.drawRoundedRect(
        box.adjusted(box.width() * 0.1, box.height() * 0.1, -box.width() * 0.1, -box.height() * 0.1),
        box.width() * 0.12, box.width() * 0.12);
    p.restore();
}

void Delete(QPainter& p, const QRectF& box, const QColor& fg)
{
    p.save();
    p.setPen(Stroke(fg, box, 0.09));
    p.setBrush(Qt::NoBrush);
    // A small bin: lid, handle and body with ribs.
    p.drawLine(At(box, 0.08, 0.2), At(box, 0.92, 0.2));
    p.drawLine(At(box, 0.38, 0.06), At(box, 0.62, 0.06));
    QPainterPath body;
    body.moveTo(At(box, 0.2, 0.3));
    body.lineTo(At(box, 0.27, 0.96));
    body.lineTo(At(box, 0.73, 0.96));
    body.lineTo(At(box, 0.8, 0.3));
    p.drawPath(body);
    p.drawLine(At(box, 0.5, 0.42), At(box, 0.5, 0.82));
    p.restore();
}

// The tip lies left of the open side, so it points left; Next uses the mirrored fractions, 1 -
// 0.28 = 0.72 and 1 - 0.66 = 0.34.
void Previous(QPainter& p, const QRectF& box, const QColor& fg)
{
    Chevron(p, box, fg, 0.28, 0.66);
}

void Next(QPainter& p, const QRectF& box, const QColor& fg)
{
    Chevron(p, box, fg, 0.72, 0.34);
}

void StrokeKey(QPainter& p, const QRectF& box, const QColor& ink)
{
    // A keyboard key with a Cangjie shape on it: the shapes live on the letter keys.
    p.save();
    // A 68-pixel box gives a 60 x 60 key from (4, 6). Its lower edge, drawn 4 pixels down, then
    // ends at 70, just below the box.
    const QRectF key = box.adjusted(4, 6, -4, -2);
    p.setPen(Qt::NoPen);
    p.setBrush(ink.lighter(170));
    p.drawRoundedRect(key.translated(0, 4), 12, 12);
    QLinearGradient top(key.topLeft(), key.bottomLeft());
    top.setColorAt(0, QColor(0xff, 0xff, 0xff));
    top.setColorAt(1, QColor(0xf1, 0xf4, 0xf6));
    p.setPen(QPen(ink.lighter(150), 1.5));
    p.setBrush(top);
    p.drawRoundedRect(key, 12, 12);
    p.restore();
    DrawCentredText(p, key.adjusted(6, 4, 0, 0), QStringLiteral("日"), KaiFont(42), ink);
    DrawCentredText(p, QRectF(key.left() + 4, key.top() + 2, 18, 18), QStringLiteral("A"), LatinFont(13),
                    ink.lighter(130));
    // A brush tip touching the key.
    p.save();
    // The brush is drawn upright around this origin and turned 35 degrees clockwise. Its point at
    // (0, 9) lands about 5 left of and 7 below the origin, on the key, while the handle leans out
    // to the upper right.
    p.translate(key.right() - 2, key.top() + 6);
    p.rotate(35);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xc8, 0x8a, 0x4a));
    p.drawRoundedRect(QRectF(-3, -26, 6, 22), 2, 2);
    p.setBrush(QColor(0x33, 0x33, 0x33));
    QPainterPath tip;
    tip.moveTo(-4, -5);
    tip.quadTo(-4, 4, 0, 9);
    tip.quadTo(4, 4, 4, -5);
    tip.closeSubpath();
    p.drawPath(tip);
    p.restore();
}

void CharacterTile(QPainter& p, const QRectF& box, const QColor& ink)
{
    DrawGridTile(p, box.adjusted(5, 5, -5, -5), QStringLiteral("字"), ink);
}

void PhraseTiles(QPainter& p, const QRectF& box, const QColor& ink)
{
    // In a 68-pixel box the tiles span -1 to 33 and 35 to 69: a gap of 2, and one pixel over the
    // box on either side.
    const qreal side = box.width() * 0.5;
    const qreal y = box.center().y() - side / 2;
    DrawGridTile(p, QRectF(box.left() - 1, y, side, side), QStringLiteral("詞"), ink);
    DrawGridTile(p, QRectF(box.left() + side + 1, y, side, side), QStringLiteral("組"), ink);
}

void SentenceBubble(QPainter& p, const QRectF& box, const QColor& ink)
{
    p.save();
    const QRectF bubble(box.left() - 4, box.top() + 8, box.width() + 8, box.height() * 0.62);
    QPainterPath path;
    path.addRoundedRect(bubble, 14, 14);
    QPainterPath tail;
    tail.moveTo(bubble.left() + 16, bubble.bottom() - 2);
    tail.lineTo(bubble.left() + 12, bubble.bottom() + 14);
    tail.lineTo(bubble.left() + 32, bubble.bottom() - 2);
    tail.closeSubpath();
    // The tail starts 2 pixels inside the bubble, so the union is one shape and the outline does
    // not cross the joint.
    path = path.united(tail);
    p.setPen(QPen(ink.lighter(130), 2));
    p.setBrush(QColor(0xff, 0xfb, 0xe8));
    p.drawPath(path);
    p.restore();
    DrawCentredText(p, bubble.adjusted(0, 0, 0, -2), QStringLiteral("我愛上學"), KaiFont(17), ink);
    p.save();
    p.setPen(QPen(ink.lighter(150), 2, Qt::DotLine, Qt::RoundCap));
    p.drawLine(QPointF(bubble.left() + 40, bubble.bottom() + 10),
               QPointF(bubble.right() - 4, bubble.bottom() + 10));
    p.restore();
}

void PoemScroll(QPainter& p, const QRectF& box, const QColor& ink)
{
    p.save();
    const QRectF paper(box.left() + 6, box.top() + 6, box.width() - 12, box.height() - 12);
    p.setPen(QPen(QColor(0xd9, 0xb9, 0x7a), 1.5));
    p.setBrush(QColor(0xff, 0xf6, 0xdd));
    p.drawRect(paper);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xa0, 0x6a, 0x3a));
    // The rods overhang the paper by 5 on each side; with the paper inset by 6 they stay one pixel
    // inside the box.
    p.drawRoundedRect(QRectF(paper.left() - 5, paper.top() - 5, paper.width() + 10, 7), 3.5, 3.5);
    p.drawRoundedRect(QRectF(paper.left() - 5, paper.bottom() - 2, paper.width() + 10, 7), 3.5, 3.5);
    p.restore();
    // Two short columns of verse, read top to bottom, right to left.
    const QFont font = KaiFont(15);
    const QString right = QStringLiteral("春眠");
    const QString left = QStringLiteral("不覺");
    // Each pass draws one row, a character from each column, so both strings need two characters.
    // Rows are 18 apart and end at paper.top() + 42.
    for (int i = 0; i < 2; ++i) {
        DrawCentredText(p, QRectF(paper.center().x() + 2, paper.top() + 6 + i * 18, 20, 18), right.mid(i, 1),
                        font, ink);
        DrawCentredText(p, QRectF(paper.center().x() - 22, paper.top() + 6 + i * 18, 20, 18), left.mid(i, 1),
                        font, ink);
    }
    p.save();
    p.setPen(QPen(ink.lighter(160), 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(paper.center().x() - 12, paper.bottom() - 14),
               QPointF(paper.center().x() + 12, paper.bottom() - 14));
    p.restore();
}

void OpenFolder(QPainter& p, const QRectF& box, const QColor& ink)
{
    p.save();
    const QColor back(0xf2, 0xb1, 0x34);
    const QColor front(0xff, 0xc8, 0x4a);
    QPainterPath rear;
    rear.moveTo(At(box, 0.02, 0.18));
    rear.lineTo(At(box, 0.36, 0.18));
    rear.lineTo(At(box, 0.46, 0.3));
    rear.lineTo(At(box, 0.98, 0.3));
    rear.lineTo(At(box, 0.98, 0.9));
    rear.lineTo(At(box, 0.02, 0.9));
    rear.closeSubpath();
    p.setPen(QPen(back.darker(125), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(back);
    p.drawPath(rear);
    // A sheet with lines peeks out.
    p.setBrush(Qt::white);
    p.setPen(QPen(ink.lighter(160), 1.2));
    p.drawRect(QRectF(At(box, 0.16, 0.2), At(box, 0.84, 0.7)));
    p.setPen(QPen(ink.lighter(140), 1.6, Qt::SolidLine, Qt::RoundCap));
    for (qreal y : {0.32, 0.42, 0.52})
        p.drawLine(At(box, 0.26, y), At(box, 0.74, y));
    QPainterPath lid;
    // Painted after the sheet, so the lid hides the sheet from 0.46 down and the paper seems to
    // stand in the folder.
    lid.moveTo(At(box, 0.0, 0.46));
    lid.lineTo(At(box, 1.0, 0.46));
    lid.lineTo(At(box, 0.92, 0.92));
    lid.lineTo(At(box, 0.08, 0.92));
    lid.closeSubpath();
    p.setPen(QPen(back.darker(125), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(front);
    p.drawPath(lid);
    p.restore();
    DrawCentredText(p, QRectF(At(box, 0, 0.5), At(box, 1, 0.9)), QStringLiteral(".lum"), LatinFont(13),
                    back.darker(170));
}

} // namespace Icons
