/*
 * Turns a fixed table of characters into square pictures of dark ink on a writing grid.
 * DrawStrokeShape fetches the character's outline from the font, optionally drops whole outlines
 * (part), then optionally cuts what is left with a box (clip), and finally scales and centres the
 * remaining ink on the tile. Both cuts are given as fractions of the uncut glyph's box, so they do
 * not depend on the size at which the glyph is taken. The helpers before the table split a glyph
 * into outlines and tell ink from holes by the direction in which an outline runs.
 */
#include "strokeshapes.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Shapes as (file name, character, description); parts and cuts below where the shape is a piece.
StrokeShape Whole(const char16_t* name, const char16_t* source, const char16_t* description)
{
    // The values follow the field order of StrokeShape. The empty part and clip make
    // DrawStrokeShape skip both cuts.
    return {QString::fromUtf16(name), QString::fromUtf16(source), {}, {}, QString::fromUtf16(description)};
}

// Either rectangle may be {}, which skips that cut: part selects whole outlines, while clip slices
// through strokes.
StrokeShape Piece(const char16_t* name, const char16_t* source, QRectF part, QRectF clip,
                  const char16_t* description)
{
    return {QString::fromUtf16(name), QString::fromUtf16(source), part, clip,
            QString::fromUtf16(description)};
}

// The outlines of a glyph, one closed path each.
std::vector<QPainterPath> Outlines(const QPainterPath& glyph)
{
    std::vector<QPainterPath> outlines;
    for (int i = 0; i < glyph.elementCount(); ++i) {
        const QPainterPath::Element e = glyph.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            // A QPainterPath starts with a MoveTo, so an outline exists before the cases below
            // call back().
            outlines.emplace_back();
            outlines.back().moveTo(e);
            break;
        case QPainterPath::LineToElement:
            outlines.back().lineTo(e);
            break;
        case QPainterPath::CurveToElement:
            // A curve takes three elements: this one is the first control point, the next two are
            // the second control point and the end point. With i at 4, elements 5 and 6 are used
            // here and the loop goes on at 7.
            outlines.back().cubicTo(e, glyph.elementAt(i + 1), glyph.elementAt(i + 2));
            i += 2;
            break;
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    return outlines;
}

// Maps fractions of a box to its coordinates: (0.4, 0, 0.6, 1) in a box at (10, -80) of size 50 x
// 90 gives (30, -80), size 30 x 90.
QRectF InBox(const QRectF& fraction, const QRectF& box)
{
    return QRectF(box.x() + fraction.x() * box.width(), box.y() + fraction.y() * box.height(),
                  fraction.width() * box.width(), fraction.height() * box.height());
}

// Twice the signed area of an outline: its sign tells ink outlines from the counters (holes) in them.
qreal SignedArea(const QPainterPath& outline)
{
    // Curves are flattened to a polygon and summed with the shoelace formula. A square of side 10
    // gives 200, or -200 when it runs the other way round; callers need only the sign and the
    // relative size, so the sum is not halved.
    const QPolygonF polygon = outline.toFillPolygon();
    qreal area = 0;
    for (qsizetype i = 0; i < polygon.size(); ++i) {
        const QPointF& a = polygon[i];
        const QPointF& b = polygon[(i + 1) % polygon.size()];
        area += a.x() * b.y() - b.x() * a.y();
    }
    return area;
}

// The ink outlines whose centre lies in part, with the counters that lie inside them.
QPainterPath KeepPart(const QPainterPath& glyph, const QRectF& part)
{
    const QRectF keep = InBox(part, glyph.boundingRect());
    const std::vector<QPainterPath> outlines = Outlines(glyph);
    // Which direction means ink depends on the font format, so it is learned from the glyph
    // itself. A hole is smaller than the ink around it, so the largest outline cannot be one. A
    // product with inkSign above 0 then means ink, below 0 a counter.
    qreal inkSign = 0; // the orientation of the largest outline, which is ink
    for (const QPainterPath& outline : outlines) {
        const qreal area = SignedArea(outline);
        if (std::abs(area) > std::abs(inkSign))
            inkSign = area;
    }
    // Ink is decided for all outlines first, because a counter may come before the outline that
    // surrounds it. An outline whose centre lies in the box is kept whole, even where it reaches
    // beyond the box.
    std::vector<bool> kept(outlines.size(), false);
    for (size_t i = 0; i < outlines.size(); ++i)
        kept[i] = SignedArea(outlines[i]) * inkSign > 0 && keep.contains(outlines[i].boundingRect().center());
    QPainterPath result;
    result.setFillRule(Qt::WindingFill);
    for (size_t i = 0; i < outlines.size(); ++i) {
        bool inside = kept[i];
        for (size_t j = 0; j < outlines.size() && !inside; ++j) {
            // Compares bounding boxes, not the exact shapes: a counter stays if its box fits in
            // the box of a kept ink outline. Without its counters, a kept shape would be filled
            // solid.
            inside = kept[j] && SignedArea(outlines[i]) * inkSign < 0 &&
                     outlines[j].boundingRect().contains(outlines[i].boundingRect());
        }
        if (inside)
            result.addPath(outlines[i]);
    }
    return result;
}

} // namespace

const std::vector<StrokeShape>& StrokeShapes()
{
    // Built on the first call and shared by later ones. A new entry needs a unique file name,
    // since a repeated one would overwrite the earlier picture, and a source that maps to exactly
    // one glyph.
    static const std::vector<StrokeShape> shapes = {
        Whole(u"1a01.jpg", u"日", u"日 (radical)"),
        Whole(u"1a02.jpg", u"曰", u"曰 (flat 日, as in 書)"),
        Whole(u"1b01.jpg", u"月", u"月 (radical)"),
        Whole(u"1b02.jpg", u"⺼", u"⺼ (月 at the side, as in 肝)"),
        Whole(u"1b03.jpg", u"冂", u"冂 (as in 同)"),
        Whole(u"1b04.jpg", u"冖", u"冖 (as in 冠)"),
        Whole(u"1b05.jpg", u"爫", u"爫 (as in 采)"),
        Whole(u"1c01.jpg", u"金", u"金 (radical)"),
        Whole(u"1c02.jpg", u"八", u"八 (as in 公, 只)"),
        Whole(u"1c03.jpg", u"丷", u"丷 (as in 弟)"),
        Whole(u"1d01.jpg", u"木", u"木 (radical)"),
        Piece(u"1d02.jpg", u"寸", QRectF(0.4, 0, 0.6, 1), {}, u"寸 without its dot (as in 寸, 才)"),
        Whole(u"1e01.jpg", u"水", u"水 (radical)"),
        Whole(u"1e02.jpg", u"氵", u"氵 (as in 河)"),
        Whole(u"1e03.jpg", u"氺", u"氺 (as in 泰, 求)"),
        Whole(u"1e04.jpg", u"又", u"又 (as in 友, 取)"),
        Whole(u"1f01.jpg", u"火", u"火 (radical)"),
        Whole(u"1f02.jpg", u"灬", u"灬 (as in 然)"),
        Whole(u"1f03.jpg", u"⺌", u"⺌ (as in 光, 當)"),
        Whole(u"1f04.jpg", u"小", u"小 (as in 少, 尖)"),
        Whole(u"1g01.jpg", u"土", u"土 (radical)"),
        Whole(u"1g02.jpg", u"士", u"士 (as in 吉, 志)"),
        Whole(u"1h01.jpg", u"竹", u"竹 (radical)"),
        Whole(u"1h02.jpg", u"丿", u"丿 (as in 千)"),
        Piece(u"1h03.jpg", u"⺮", QRectF(0, 0, 0.5, 1), {}, u"half of ⺮ (as in 笑)"),
        Whole(u"1i01.jpg", u"戈", u"戈 (radical)"),
        Whole(u"1i02.jpg", u"丶", u"丶 (dot)"),
        Whole(u"1i03.jpg", u"厶", u"厶 (as in 公, 台)"),
        Whole(u"1i04.jpg", u"广", u"广 (as in 床, 店)"),
        Whole(u"1j01.jpg", u"十", u"十 (radical)"),
        Whole(u"1j02.jpg", u"宀", u"宀 (as in 安, 家)"),
        Whole(u"1k01.jpg", u"大", u"大 (radical)"),
        Whole(u"1k02.jpg", u"乂", u"乂"),
        Whole(u"1k03.jpg", u"𠂇", u"𠂇 (as in 左, 右)"),
        Whole(u"1l01.jpg", u"中", u"中 (radical)"),
        Whole(u"1l02.jpg", u"丨", u"丨 (as in 川, 引)"),
        Whole(u"1m01.jpg", u"一", u"一 (radical)"),
        Whole(u"1m02.jpg", u"㇀", u"㇀ (rising stroke, as in 冰)"),
        Whole(u"1n01.jpg", u"弓", u"弓 (radical)"),
        Whole(u"1n02.jpg", u"乙", u"乙 (as in 乞, 九)"),
        Whole(u"1n03.jpg", u"㇌", u"㇌ (the ear of 阝, as in 陳)"),
        Whole(u"1n04.jpg", u"㇋", u"㇋ (of 廴, as in 建)"),
        Whole(u"1o01.jpg", u"人", u"人 (radical)"),
        Whole(u"1o02.jpg", u"亻", u"亻 (as in 他)"),
        Whole(u"1o03.jpg", u"𠆢", u"𠆢 (as in 今)"),
        Whole(u"1o04.jpg", u"𠂉", u"𠂉 (as in 每, 午)"),
        Whole(u"1p01.jpg", u"心", u"心 (radical)"),
        Whole(u"1p02.jpg", u"忄", u"忄 (as in 快)"),
        Whole(u"1p03.jpg", u"⺗", u"⺗ (as in 恭)"),
        Whole(u"1p04.jpg", u"匕", u"匕 (as in 比, 北)"),
        Whole(u"1q01.jpg", u"手", u"手 (radical)"),
        Whole(u"1q02.jpg", u"扌", u"扌 (as in 打)"),
        Whole(u"1r01.jpg", u"口", u"口 (radical)"),
        Whole(u"1s01.jpg", u"尸", u"尸 (radical)"),
        Whole(u"1s02.jpg", u"匚", u"匚 (as in 區, 匹)"),
        Whole(u"1s03.jpg", u"㇆", u"㇆ (as in 刀, 司)"),
        Whole(u"1t01.jpg", u"廿", u"廿 (radical)"),
        Whole(u"1t02.jpg", u"艹", u"艹 (as in 花)"),
        Whole(u"1t03.jpg", u"䒑", u"䒑 (as in 首, 前)"),
        Whole(u"1u01.jpg", u"山", u"山 (radical)"),
        Whole(u"1u02.jpg", u"凵", u"凵 (as in 凶)"),
        Whole(u"1u03.jpg", u"乚", u"乚 (as in 己, 巴)"),
        Whole(u"1v01.jpg", u"女", u"女 (radical)"),
        Piece(u"1v02.jpg", u"糹", {}, QRectF(0, 0, 1, 0.6), u"top of 糹 (as in 細)"),
        Whole(u"1v03.jpg", u"𠃋", u"𠃋 (as in 幻)"),
        Whole(u"1v04.jpg", u"𠄌", u"𠄌 (as in 以, 收)"),
        Whole(u"1w01.jpg", u"田", u"田 (radical)"),
        Whole(u"1w02.jpg", u"囗", u"囗 (as in 因)"),
        Whole(u"1x01.jpg", u"難", u"難 (the key of hard parts)"),
        Whole(u"1y01.jpg", u"卜", u"卜 (radical)"),
        Whole(u"1y02.jpg", u"⺊", u"⺊ (as in 占)"),
        Whole(u"1y03.jpg", u"亠", u"亠 (as in 言, 京)"),
        Whole(u"1y04.jpg", u"辶", u"辶 (as in 這, 道)"),
    };
    return shapes;
}

// Needs a valid error pointer, which is written only when a null image is returned.
QImage DrawStrokeShape(const StrokeShape& shape, const QString& fontFamily, QString* error)
{
    constexpr qreal kEm = 100; // glyphs are taken at this size, then fitted
    QFont font(fontFamily);
    font.setPixelSize(int(kEm));
    const QRawFont raw = QRawFont::fromFont(font);
    // Qt silently substitutes another font for a missing family, so a valid raw font is not
    // enough; the family name has to match too.
    if (!raw.isValid() || raw.familyName() != fontFamily) {
        *error = u"font \"%1\" is not installed"_s.arg(fontFamily);
        return {};
    }
    const QList<quint32> glyphs = raw.glyphIndexesForString(shape.source);
    // Glyph 0 is the font's placeholder for a missing character; without this test it would be
    // drawn as if it were the shape.
    if (glyphs.size() != 1 || glyphs.front() == 0) {
        *error = u"font \"%1\" has no glyph for %2"_s.arg(fontFamily, shape.source);
        return {};
    }
    QPainterPath ink = raw.pathForGlyph(glyphs.front());
    // Strokes may be separate, overlapping outlines. The default odd-even rule would leave white
    // patches where they cross.
    ink.setFillRule(Qt::WindingFill);
    // Measured before the cuts, so that clip refers to the whole glyph even after part has removed
    // some of it.
    const QRectF glyphBox = ink.boundingRect();
    if (!shape.part.isEmpty())
        ink = KeepPart(ink, shape.part);
    if (!shape.clip.isEmpty()) {
        QPainterPath window;
        window.addRect(InBox(shape.clip, glyphBox));
        ink = ink.intersected(window);
    }
    // Measured again after the cuts, so a piece is sized and centred by its own ink. The test
    // below also catches a glyph without outlines.
    const QRectF inkBox = ink.boundingRect();
    if (ink.isEmpty() || inkBox.isEmpty()) {
        *error = u"the part of %1 for %2 keeps no ink"_s.arg(shape.source, shape.fileName);
        return {};
    }

    // Whole glyphs fill the tile's writing area; small pieces (a dot, a stroke) grow, but not so much
    // that their strokes turn into blobs.
    constexpr int kSize = kStrokeTileUnits;
    constexpr qreal kArea = 92;
    constexpr qreal kMostGrowth = 1.45;
    // The longer side decides: ink of 95 x 80 is scaled by 92 / 95, about 0.97. A dot of 20 x 25
    // would grow 3.68 times, but is held to 1.45 and ends at 29 x 36.25 units.
    const qreal scale = std::min(kArea / std::max(inkBox.width(), inkBox.height()), kMostGrowth);

    QImage image(kStrokePictureSize, kStrokePictureSize, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and the area outside the rounded frame is not painted
    // later.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // From here on coordinates are tile units, each about 3.37 pixels wide.
    p.scale(qreal(kStrokePictureSize) / kSize, qreal(kStrokePictureSize) / kSize);

    // The writing grid children know from their exercise books: a square with a dashed cross.
    const QRectF tile(3.5, 3.5, kSize - 7, kSize - 7);
    p.setPen(QPen(QColor(0xf0, 0x9a, 0x9a), 2));
    p.setBrush(Qt::white);
    p.drawRoundedRect(tile, 10, 10);
    QPen guide(QColor(0xf6, 0xc4, 0xc4), 1.2, Qt::DashLine);
    p.setPen(guide);
    p.drawLine(QPointF(tile.left() + 4, kSize / 2.0), QPointF(tile.right() - 4, kSize / 2.0));
    p.drawLine(QPointF(kSize / 2.0, tile.top() + 4), QPointF(kSize / 2.0, tile.bottom() - 4));

    // These apply to the ink in reverse order: its centre moves to the origin, it is scaled there,
    // then moved to the tile's centre at 60.5. At most 92 units long, it spans 14.5 to 106.5,
    // inside the frame.
    p.translate(kSize / 2.0, kSize / 2.0);
    p.scale(scale, scale);
    p.translate(-inkBox.center());
    // The dashed guide pen is still set and would otherwise trace the edge of the ink.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1d, 0x2b, 0x3a));
    p.drawPath(ink);
    p.end();
    return image;
}
