/*
 * Paints the pictures of one window and hands each to a callback as a name, a size, a flag and a
 * function from a face to an image. Captioned buttons are wide cards: WideCard has a shared helper
 * paint the body for the face, then places disc, illustration, title and sparkle from the
 * rectangle and colour it returns, so they follow the card. The small icon painters plug in as
 * IconPainter and measure in tenths of the box width, so they scale with the disc. The background
 * is composed from shared helpers, and the digit tile is painted in place.
 */
#include "progressart.h"

#include "icons.h"

#include <QPainter>

namespace {

// Rising bars with a line over them: the card of the progress window.
void Chart(QPainter& p, const QRectF& box, const QColor& ink)
{
    // Paired with the restore at the end, so the caller's pen and brush survive the icon.
    p.save();
    // The unit comes from the width but also serves for heights, so the box has to be square.
    const qreal u = box.width() / 10;
    p.setPen(Qt::NoPen);
    const qreal heights[] = {3, 4.5, 4, 6.5};
    // Bars are 1.5 units wide and start 2.1 apart, at 1, 3.1, 5.2 and 7.3, so the last one ends at
    // 8.8 of the 10 units.
    for (int i = 0; i < 4; ++i) {
        p.setBrush(i == 3 ? Palette::Sun : ink);
        // The top is worked out from the bottom edge, so bars of different height share a base
        // line one unit above it.
        p.drawRoundedRect(QRectF(box.left() + u * (1 + 2.1 * i), box.bottom() - u * (1 + heights[i]), u * 1.5,
                                 u * heights[i]),
                          u * 0.3, u * 0.3);
    }
    p.setPen(QPen(Palette::Rose, u * 0.45, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // Each point sits near the middle of its bar and 0.5 to 1 unit above its top. The last bar is
    // 6.5 high, so its top is 2.5 units down and the line passes it at 1.8. Changing a height
    // means moving its point as well.
    const QPointF line[] = {{box.left() + u * 1.6, box.top() + u * 5},
                            {box.left() + u * 3.8, box.top() + u * 4},
                            {box.left() + u * 5.9, box.top() + u * 4.4},
                            {box.left() + u * 8.1, box.top() + u * 1.8}};
    p.drawPolyline(line, 4);
    p.restore();
}

// A circular arrow: practise again.
void Again(QPainter& p, const QRectF& box, const QColor& ink)
{
    p.save();
    const qreal u = box.width() / 10;
    const QRectF ring = box.adjusted(u * 2, u * 2, -u * 2, -u * 2);
    p.setPen(QPen(ink, u * 1.1, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The stroke
    // runs from 60 to 350 degrees, which leaves a gap of 70 degrees at the upper right for the
    // arrow head.
    p.drawArc(ring, 60 * 16, 290 * 16);
    QPainterPath head;
    // The cosine of 60 degrees is 0.5, so this x is where the arc starts. Moving the start angle
    // means changing that factor too.
    const QPointF tip(ring.center().x() + ring.width() / 2 * 0.5, ring.top() + u * 0.2);
    head.moveTo(tip + QPointF(u * 1.6, -u * 0.9));
    head.lineTo(tip + QPointF(-u * 0.4, u * 1.6));
    head.lineTo(tip + QPointF(u * 2.3, u * 1.5));
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPath(head);
    p.restore();
}

// A sheet with a table and a down arrow: results written out.
void Sheet(QPainter& p, const QRectF& box, const QColor& ink)
{
    p.save();
    const qreal u = box.width() / 10;
    const QRectF sheet(box.left() + u * 1.5, box.top() + u, u * 6, u * 8);
    p.setPen(QPen(ink, u * 0.5));
    p.setBrush(Qt::white);
    p.drawRoundedRect(sheet, u * 0.6, u * 0.6);
    // Three lines at the quarters make four rows of two units each; the vertical line below splits
    // them into two columns.
    for (int i = 1; i < 4; ++i)
        p.drawLine(QPointF(sheet.left(), sheet.top() + i * sheet.height() / 4),
                   QPointF(sheet.right(), sheet.top() + i * sheet.height() / 4));
    p.drawLine(QPointF(sheet.center().x(), sheet.top()), QPointF(sheet.center().x(), sheet.bottom()));
    p.setPen(Qt::NoPen);
    p.setBrush(Palette::Leaf);
    QPainterPath arrow;
    // The arrow is centred just right of the sheet's edge at 7.5 units and is painted last, so it
    // overlaps the table. Its point ends at 9 units, level with the sheet's bottom.
    const QPointF a(box.left() + u * 7.8, box.top() + u * 4.5);
    arrow.addRect(QRectF(a.x() - u * 0.7, a.y(), u * 1.4, u * 2.5));
    // A second subpath in the same path. The head begins exactly where the shaft ends, so the two
    // fill as one shape without an overlap that the odd-even rule would leave empty.
    arrow.moveTo(a.x() - u * 1.8, a.y() + u * 2.5);
    arrow.lineTo(a.x() + u * 1.8, a.y() + u * 2.5);
    arrow.lineTo(a.x(), a.y() + u * 4.5);
    arrow.closeSubpath();
    p.drawPath(arrow);
    p.restore();
}

// A head and shoulders: who is playing.
void Person(QPainter& p, const QRectF& box, const QColor& ink)
{
    p.save();
    const qreal u = box.width() / 10;
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawEllipse(QPointF(box.center().x(), box.top() + u * 3.4), u * 2, u * 2);
    // The corner radius is half the height, which turns both ends into half circles. The head ends
    // at 5.4 units, so a gap of 0.6 separates it from the shoulders.
    p.drawRoundedRect(QRectF(box.center().x() - u * 3.4, box.top() + u * 6, u * 6.8, u * 3.2), u * 1.6,
                      u * 1.6);
    p.restore();
}

// A low wide card: the illustration in a white disc on the left, the title beside it.
QImage WideCard(const QSize& size, const QColor& color, const QString& title, const IconPainter& art,
                Face face)
{
    // The disabled face is the normal one greyed afterwards. The inner call passes Normal, so the
    // recursion stops after one step and the code below does not meet Disabled.
    if (face == Face::Disabled)
        return Greyed(WideCard(size, color, title, art, Face::Normal));
    // Pixel values that do not scale with the picture, shared by both card sizes. Designated
    // initialisers must keep the order in which CardShape declares its fields.
    static const CardShape shape{.left = 6,
                                 .top = 5,
                                 .right = 6,
                                 .bottom = 12,
                                 .radius = 22,
                                 .rim = 4,
                                 .liftHot = -2,
                                 .liftDown = 3,
                                 .dropNormal = 5,
                                 .dropHot = 8,
                                 .dropDown = 2,
                                 .blur = 7,
                                 .dots = 6,
                                 .dotLeft = 70,
                                 .dotTop = 12,
                                 .dotStepX = 60,
                                 .dotStepY = 40,
                                 .dotShift = 24,
                                 .dotRadius = 7,
                                 .dotGrow = 3};
    QImage image = NewCanvas(size.width(), size.height());
    QPainter p(&image);
    Prepare(p);
    const auto [card, base] = DrawCardBody(p, size, color, face, shape);
    // Leaves 8 pixels between the disc and the card's top, bottom and left edges: a card 79 high
    // gives a radius of 31.5.
    const qreal r = card.height() / 2 - 8;
    const QPointF centre(card.left() + 8 + r, card.center().y());
    p.setPen(QPen(base.lighter(150), 3));
    p.setBrush(QColor(255, 255, 255, 240));
    p.drawEllipse(centre, r, r);
    // The icon's square has a side of 1.5 r, so its corners lie about 1.06 r from the centre, just
    // past the disc's edge. Icons should therefore keep their corners empty.
    art(p, QRectF(centre.x() - r * 0.75, centre.y() - r * 0.75, r * 1.5, r * 1.5), base.darker(135));
    // The title is centred in the space right of the disc, not in the whole card. A longer title
    // has to fit that width at 26 pixels.
    DrawCentredText(p, QRectF(centre.x() + r, card.top(), card.right() - centre.x() - r, card.height()),
                    title, LabelFont(26), Qt::white, base.darker(140), 3);
    if (face == Face::Hot)
        DrawSparkle(p, QPointF(card.right() - 16, card.top() + 16), 8, QColor(255, 255, 255, 240));
    return image;
}

QImage Background()
{
    // Painting order is stacking order: the landscape goes first and covers the canvas, and texts
    // and panel lie on top.
    QImage image = NewCanvas(1024, 768);
    QPainter p(&image);
    Prepare(p);
    DrawLandscape(p, image.size());
    const QString tag = QStringLiteral("倉頡打字遊戲");
    // The tag's width is measured from its text, with 28.8 pixels of padding, so a changed text
    // still fits. Font size and padding carry the same 0.8 as the title's scale and must change
    // with it.
    DrawTitle(p, QPointF(40, 58), 0.8, tag, Palette::Orange,
              QFontMetricsF(LabelFont(19 * 0.8)).horizontalAdvance(tag) + 36 * 0.8);
    // Centred by numbers: 362 pixels remain on either side of the 300 wide box in a picture 1024
    // wide. The panel below likewise keeps 24 on both sides.
    DrawCentredText(p, QRectF(362, 78, 300, 48), QStringLiteral("我的進度"), LabelFont(30), Palette::Ink,
                    QColor(255, 255, 255, 220), 6);
    DrawPanel(p, QRectF(24, 132, 976, 488), 150, 28);
    DrawCentredText(p, QRectF(0, 730, 1024, 34),
                    QStringLiteral("數字鍵盤：4、6 換遊戲　1 誰在玩　5 練習錯過的字　7 匯出成績　9 返回"),
                    LabelFont(17), Qt::white, QColor(0x1f, 0x6e, 0x4a, 220), 5);
    return image;
}

} // namespace

// Each size is written twice, once for the callback and once inside the painting function, and the
// two must agree.
void ProgressPictures(const AddPicture& add)
{
    add(QStringLiteral("launcher/progress_bg"), {1024, 768}, false, [](Face) { return Background(); });
    add(QStringLiteral("launcher/btnProgress"), {248, 96}, true, [](Face f) {
        return WideCard({248, 96}, Palette::Teal, QStringLiteral("我的進度"), Chart, f);
    });
    add(QStringLiteral("launcher/btnWho"), {220, 84}, true, [](Face f) {
        return WideCard({220, 84}, Palette::Purple, QStringLiteral("誰在玩"), Person, f);
    });
    add(QStringLiteral("launcher/btnPractice"), {220, 84}, true, [](Face f) {
        return WideCard({220, 84}, Palette::Orange, QStringLiteral("練習"), Again, f);
    });
    add(QStringLiteral("launcher/btnExportCsv"), {220, 84}, true, [](Face f) {
        return WideCard({220, 84}, Palette::Blue, QStringLiteral("匯出成績"), Sheet, f);
    });
    add(QStringLiteral("launcher/btnPrevGame"), {34, 34}, true, [](Face f) {
        return DrawRoundButton({34, 34}, false, Palette::Teal, Icons::Previous, f);
    });
    add(QStringLiteral("launcher/btnNextGame"), {34, 34}, true, [](Face f) {
        return DrawRoundButton({34, 34}, false, Palette::Teal, Icons::Next, f);
    });
    for (int digit : {7}) {
        // The digit is captured by value, so the function stays valid after the loop variable is
        // gone. The face is ignored: the tile looks the same in each one.
        add(QStringLiteral("launcher/digit%1").arg(digit), {40, 50}, true, [digit](Face) {
            QImage image = NewCanvas(40, 50);
            QPainter p(&image);
            Prepare(p);
            const QRectF r(2, 1, 36, 44);
            const QColor ink = Palette::Teal.darker(130);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(30, 70, 60, 90));
            // The shadow is the tile's own outline moved down 3 pixels and painted first. It ends
            // at 48, inside the picture's height of 50.
            p.drawRoundedRect(r.translated(0, 3), r.width() / 5, r.width() / 5);
            p.setPen(QPen(ink, 2));
            p.setBrush(Qt::white);
            p.drawRoundedRect(r, r.width() / 5, r.width() / 5);
            QFont font = LatinFont(30);
            font.setWeight(QFont::Black);
            // Moving the top by 1 and the bottom by 3 raises the centre of the text by 2 pixels.
            DrawCentredText(p, r.adjusted(0, -1, 0, -3), QString::number(digit), font, ink);
            return image;
        });
    }
}
