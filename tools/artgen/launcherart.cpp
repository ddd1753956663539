/*
 * Paints the pictures of the launcher's menus: backgrounds, cards, switches, key caps, small
 * buttons and the program icons. LauncherPictures is the way in; it hands the caller's add
 * function a name, a size, a flag for faces and a closure, and nothing is painted until that
 * closure is called. The painters here follow one pattern: make a canvas, prepare a painter, then
 * paint from back to front, so the order of the drawing calls decides what covers what. Titles,
 * colours and illustrations of the games come from three parallel tables. Sizes are given both at
 * registration and to the canvas, and the two must agree.
 */
#include "launcherart.h"

#include "icons.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

// This table and the two below are indexed by game - 1 and must keep the same order and five
// entries each, because LauncherPictures walks games 1 to 5 through all three.
const QString kTitles[] = {QStringLiteral("翠嵐筆形"), QStringLiteral("單字練習區"),
                           QStringLiteral("詞組訓練營"), QStringLiteral("句子試煉場"),
                           QStringLiteral("詩文挑戰站")};
const QColor kGameColours[] = {Palette::Leaf, Palette::Orange, Palette::Blue, Palette::Purple, Palette::Rose};
const IconPainter kGameArt[] = {Icons::StrokeKey, Icons::CharacterTile, Icons::PhraseTiles,
                                Icons::SentenceBubble, Icons::PoemScroll};

// A radius of half the height makes the ends semicircles when the rect is wider than tall. A rect
// about as wide as tall, such as the 92 x 90 one in SetGameBackground, comes out close to a
// circle.
void Pill(QPainter& p, const QRectF& rect, const QColor& fill)
{
    p.save();
    p.setPen(QPen(QColor(255, 255, 255, 230), 2));
    p.setBrush(fill);
    p.drawRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    p.restore();
}

// The program's name, as on the editor's windows, with the launcher's tag beside it.
void Title(QPainter& p, const QPointF& origin, qreal scale, const QString& tagText)
{
    // The tag is as wide as its measured text plus padding, so a longer text widens it. At scale
    // 0.8 the text is measured at 15.2 and the padding is 28.8. The fit relies on DrawTitle
    // setting the tag in this same font.
    const qreal tagWidth = QFontMetricsF(LabelFont(19 * scale)).horizontalAdvance(tagText) + 36 * scale;
    DrawTitle(p, origin, scale, tagText, Palette::Orange, tagWidth);
}

// A keypad key cap with its digit: what the learner presses.
void KeyCap(QPainter& p, const QRectF& r, const QString& digit, qreal textSize, const QColor& ink)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 70, 60, 90));
    // The shadow lies 3 pixels lower than the cap, so the canvas needs that much room beneath r.
    // The corner radius follows the width: 7.2 for a cap 36 wide.
    p.drawRoundedRect(r.translated(0, 3), r.width() / 5, r.width() / 5);
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, Qt::white);
    fill.setColorAt(1, QColor(0xe6, 0xf2, 0xec));
    p.setPen(QPen(ink, 2));
    p.setBrush(fill);
    p.drawRoundedRect(r, r.width() / 5, r.width() / 5);
    p.restore();
    QFont font = LatinFont(textSize);
    font.setWeight(QFont::Black);
    // Taking 1 more at the top and 3 off the bottom moves the digit up by 2, away from the shaded
    // lower edge.
    DrawCentredText(p, r.adjusted(0, -1, 0, -3), digit, font, ink);
}

// The common base of the three menu backgrounds. An empty heading or hint is left out, which lets
// a caller place its own heading through extra. The extra function must hold something callable,
// since calling an empty std::function throws.
QImage Background(const QString& heading, const QString& hint, const std::function<void(QPainter&)>& extra)
{
    QImage image = NewCanvas(1024, 768);
    QPainter p(&image);
    Prepare(p);
    DrawLandscape(p, image.size());
    Title(p, QPointF(40, 58), 0.8, QStringLiteral("倉頡打字遊戲"));
    Pill(p, QRectF(930, 18, 74, 40), QColor(255, 255, 255, 150));
    if (!heading.isEmpty())
        DrawCentredText(p, QRectF(262, 96, 500, 50), heading, LabelFont(30), Palette::Ink,
                        QColor(255, 255, 255, 220), 6);
    // Runs after the heading and before the hint: a panel drawn here would cover a heading it
    // overlaps, while the hint stays on top. The shared heading ends at 146, above the panel of
    // SetGameBackground at 160.
    extra(p);
    if (!hint.isEmpty())
        DrawCentredText(p, QRectF(0, 724, 1024, 36), hint, LabelFont(17), Qt::white,
                        QColor(0x1f, 0x6e, 0x4a, 220), 5);
    return image;
}

// Passes no heading because its greeting is set smaller and 4 pixels lower than the shared one.
QImage MainBackground()
{
    return Background(
        QString(), QStringLiteral("按數字鍵盤的 1 玩遊戲，2 編輯題目，3 我的進度，4 切換倉頡／速成。"),
        [](QPainter& p) {
            DrawPanel(p, QRectF(132, 150, 760, 440), 110, 36);
            DrawCentredText(p, QRectF(262, 100, 500, 44), QStringLiteral("歡迎！今天想做甚麼？"),
                            LabelFont(28), Palette::Ink, QColor(255, 255, 255, 220), 6);
            // The two caps are centred at x 308 and 716, each 204 pixels from the middle of the
            // canvas at 512. Move them as a pair to keep the balance.
            KeyCap(p, QRectF(288, 506, 40, 46), QStringLiteral("1"), 30, Palette::Leaf.darker(130));
            KeyCap(p, QRectF(696, 506, 40, 46), QStringLiteral("2"), 30, Palette::Blue.darker(130));
        });
}

QImage SetGameBackground()
{
    return Background(QStringLiteral("請選擇一個遊戲"),
                      QStringLiteral("按數字鍵盤的 1 至 5 選擇遊戲，0 開關音樂，按 9 返回。"), [](QPainter& p) {
                          DrawPanel(p, QRectF(96, 160, 832, 500), 110, 36);
                          // The pill starts at y 662, just under the panel, which ends at 160 +
                          // 500 = 660.
                          Pill(p, QRectF(922, 662, 92, 90), QColor(255, 255, 255, 150));
                      });
}

QImage SetLangBackground()
{
    return Background(QString(), QStringLiteral("按數字鍵盤的 1 粵語、2 普通話、3 靜音，按 9 返回。"),
                      [](QPainter& p) {
                          // The heading clear of the cards (which rise when hovered), and the panel clear
                          // of the back key's circle beside it.
                          DrawPanel(p, QRectF(84, 450, 842, 272), 110, 30);
                          DrawCentredText(p, QRectF(262, 454, 500, 32), QStringLiteral("請選擇讀音"),
                                          LabelFont(20), Palette::Ink);
                          // The panel ends at x 84 + 842 = 926, so 6 pixels stay free before this
                          // pill.
                          Pill(p, QRectF(932, 662, 84, 90), QColor(255, 255, 255, 150));
                      });
}

// A big card of the main menu: a larger illustration disc and title than the game cards.
QImage BigCard(const QSize& size, const QColor& color, const QString& title, const QString& caption,
               const IconPainter& art, Face face)
{
    // The disabled look is the normal card greyed. The call goes one level deep, as Normal does
    // not take this branch, and the code below never sees Disabled.
    if (face == Face::Disabled)
        return Greyed(BigCard(size, color, title, caption, art, Face::Normal));
    // Built once and shared by all calls, since it does not depend on the arguments. Designated
    // initialisers must stay in the order in which CardShape declares its members, or the code
    // does not compile.
    static const CardShape shape{.left = 10,
                                 .top = 8,
                                 .right = 10,
                                 .bottom = 18,
                                 .radius = 34,
                                 .rim = 5,
                                 .liftHot = -3,
                                 .liftDown = 4,
                                 .dropNormal = 7,
                                 .dropHot = 10,
                                 .dropDown = 2,
                                 .blur = 9,
                                 .dots = 12,
                                 .dotLeft = 20,
                                 .dotTop = 20,
                                 .dotStepX = 80,
                                 .dotStepY = 62,
                                 .dotShift = 30,
                                 .dotRadius = 11,
                                 .dotGrow = 5};
    QImage image = NewCanvas(size.width(), size.height());
    QPainter p(&image);
    Prepare(p);
    // What follows is placed and coloured from the returned card and base, not from size and
    // color, so any change DrawCardBody makes for a face carries over to the disc, title and
    // caption.
    const auto [card, base] = DrawCardBody(p, size, color, face, shape);
    // The disc has radius 72 and so covers 28 to 172 below the card's top.
    const QPointF centre(card.center().x(), card.top() + 100);
    p.setPen(QPen(base.lighter(150), 4));
    p.setBrush(QColor(255, 255, 255, 240));
    p.drawEllipse(centre, 72, 72);
    // The illustration's box is 108 square, and its corners lie 54 * 1.41 = 76 from the centre,
    // outside the disc. An illustration has to keep clear of its corners to stay on the white.
    art(p, QRectF(centre.x() - 54, centre.y() - 54, 108, 108), base.darker(135));
    // The title strip ends 40 above the card's bottom and the caption starts at 38, so they are 2
    // pixels apart. Change these offsets together.
    const QRectF label(card.left() + 16, card.bottom() - 86, card.width() - 32, 46);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 245));
    p.drawRoundedRect(label, 23, 23);
    DrawCentredText(p, label.adjusted(0, -1, 0, -1), title, LabelFont(26), base.darker(160));
    DrawCentredText(p, QRectF(card.left(), card.bottom() - 38, card.width(), 30), caption, LabelFont(16),
                    Qt::white);
    if (face == Face::Hot)
        DrawSparkle(p, QPointF(card.right() - 26, card.top() + 26), 11, QColor(255, 255, 255, 240));
    return image;
}

// A game controller: the "play" card.
void Controller(QPainter& p, const QRectF& box, const QColor& ink)
{
    // For the 108-pixel box of a big card the body is 97.2 x 48.6 with fully round ends. The pad
    // and the buttons are placed from the centres of those ends.
    const QRectF body(box.left() + box.width() * 0.05, box.top() + box.height() * 0.3, box.width() * 0.9,
                      box.height() * 0.45);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawRoundedRect(body, body.height() / 2, body.height() / 2);
    p.setBrush(Qt::white);
    // One unit is a twentieth of the width, 5.4 in a 108-pixel box. The two crossing bars of the
    // pad are then 32.4 long and 10.8 thick, which fits the body's height of 48.6.
    const qreal u = box.width() / 20;
    const QPointF pad(body.left() + body.height() / 2, body.center().y());
    p.drawRect(QRectF(pad.x() - 3 * u, pad.y() - u, 6 * u, 2 * u));
    p.drawRect(QRectF(pad.x() - u, pad.y() - 3 * u, 2 * u, 6 * u));
    p.setBrush(Palette::Sun);
    // The two buttons are 3.3 units apart across and 2 down, about 3.9 in all. With radii of 1.5
    // each they stay clear of each other.
    p.drawEllipse(QPointF(body.right() - body.height() / 2 - 1.5 * u, body.center().y() - u), 1.5 * u,
                  1.5 * u);
    p.setBrush(Palette::Rose);
    p.drawEllipse(QPointF(body.right() - body.height() / 2 + 1.8 * u, body.center().y() + u), 1.5 * u,
                  1.5 * u);
    p.restore();
}

// A pencil over a sheet: the "edit" card.
void Pencil(QPainter& p, const QRectF& box, const QColor& ink)
{
    p.save();
    const QRectF sheet(box.left() + box.width() * 0.14, box.top() + box.height() * 0.1, box.width() * 0.58,
                       box.height() * 0.78);
    p.setPen(QPen(ink, box.width() / 28));
    p.setBrush(Qt::white);
    p.drawRoundedRect(sheet, 6, 6);
    for (int i = 0; i < 4; ++i) {
        // Lines at 0.25, 0.43, 0.61 and 0.79 of the sheet's height.
        const qreal y = sheet.top() + sheet.height() * (0.25 + i * 0.18);
        p.drawLine(QPointF(sheet.left() + sheet.width() * 0.18, y),
                   QPointF(sheet.right() - sheet.width() * 0.18, y));
    }
    // The pencil is drawn upright around its middle, then turned 35 degrees clockwise, so the
    // point swings to the lower left. In a 108-pixel box it lands near (61, 84), on the sheet.
    p.translate(box.left() + box.width() * 0.72, box.top() + box.height() * 0.55);
    p.rotate(35);
    const qreal w = box.width() * 0.14;
    const qreal l = box.height() * 0.55;
    p.setPen(QPen(ink.darker(120), 2));
    p.setBrush(Palette::Sun);
    // The barrel runs from -0.5 to 0.3 of the length. The tip starts at exactly 0.3, and the
    // eraser sits on the other end, so a change to one share must be matched in its neighbour.
    p.drawRect(QRectF(-w / 2, -l / 2, w, l * 0.8));
    QPainterPath tip;
    tip.moveTo(-w / 2, l * 0.3);
    tip.lineTo(w / 2, l * 0.3);
    tip.lineTo(0, l * 0.5);
    tip.closeSubpath();
    p.setBrush(QColor(0xf5, 0xd7, 0xb0));
    p.drawPath(tip);
    p.setBrush(Palette::Rose);
    p.drawRect(QRectF(-w / 2, -l / 2 - w * 0.6, w, w * 0.6));
    p.restore();
}

// A loudspeaker with a word on it, or crossed out for mute.
IconPainter Speaker(const QString& word, bool mute)
{
    // Returns a painter to be called later, so word and mute are captured by value. The two are
    // independent: mute chooses between cross and sound waves, and a non-empty word adds the
    // badge.
    return [word, mute](QPainter& p, const QRectF& box, const QColor& ink) {
        p.save();
        // Both axes are measured in tenths of the width, so the box should be square. The cone is
        // symmetrical about 5 units down, its middle.
        const qreal u = box.width() / 10;
        QPainterPath cone;
        cone.moveTo(box.left() + 1 * u, box.top() + 3.5 * u);
        cone.lineTo(box.left() + 3 * u, box.top() + 3.5 * u);
        cone.lineTo(box.left() + 5.5 * u, box.top() + 1.2 * u);
        cone.lineTo(box.left() + 5.5 * u, box.top() + 8.8 * u);
        cone.lineTo(box.left() + 3 * u, box.top() + 6.5 * u);
        cone.lineTo(box.left() + 1 * u, box.top() + 6.5 * u);
        cone.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawPath(cone);
        p.setPen(QPen(ink, 0.7 * u, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        if (mute) {
            p.setPen(QPen(Palette::Red, 0.9 * u, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(box.left() + 6.6 * u, box.top() + 3.4 * u),
                       QPointF(box.left() + 9.2 * u, box.top() + 6.6 * u));
            p.drawLine(QPointF(box.left() + 9.2 * u, box.top() + 3.4 * u),
                       QPointF(box.left() + 6.6 * u, box.top() + 6.6 * u));
        } else {
            // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock.
            // Starting at -50 and spanning 100 degrees gives an arc open to the left, centred on
            // the cone's axis. The outer one reaches 3 + 6.6 = 9.6 units, just inside the box.
            p.drawArc(QRectF(box.left() + 4 * u, box.top() + 3 * u, 4 * u, 4 * u), -50 * 16, 100 * 16);
            p.drawArc(QRectF(box.left() + 3 * u, box.top() + 1.5 * u, 6.6 * u, 7 * u), -50 * 16, 100 * 16);
        }
        p.restore();
        if (!word.isEmpty()) {
            // The badge hangs over the box by 0.4 units on the right and 0.6 at the bottom, so the
            // caller needs a little room there.
            const QRectF badge(box.right() - 4.2 * u, box.bottom() - 4 * u, 4.6 * u, 4.6 * u);
            p.save();
            p.setPen(QPen(Qt::white, 2));
            p.setBrush(Palette::Sun);
            p.drawEllipse(badge);
            p.restore();
            DrawCentredText(p, badge.adjusted(0, -1, 0, -1), word, LabelFont(2.8 * u), ink);
        }
    };
}

// The picture of game 2 or 3 above the voice buttons: the game's card at large, with sample tiles.
QImage GamePicture(int game)
{
    // Meant for games 2 and 3 only: title and colour come from the tables, but the sample and
    // caption know just these two, and a number other than 2 gets the phrase texts.
    const QSize size(520, 360);
    QImage image = NewCanvas(size.width(), size.height());
    QPainter p(&image);
    Prepare(p);
    const QColor colour = kGameColours[game - 1];
    const QRectF card(10, 8, 500, 336);
    QPainterPath shape;
    shape.addRoundedRect(card, 36, 36);
    // The shadow is painted first and lies 7 pixels lower than the card. That is why the card
    // leaves 16 pixels free at the bottom but only 8 at the top.
    p.drawImage(0, 0, SoftShape(size, shape.translated(0, 7), QColor(20, 60, 80, 120), 9));
    QLinearGradient fill(card.topLeft(), card.bottomLeft());
    fill.setColorAt(0, colour.lighter(140));
    fill.setColorAt(0.6, colour);
    fill.setColorAt(1, colour.darker(108));
    p.setPen(QPen(QColor(255, 255, 255, 240), 5));
    p.setBrush(fill);
    p.drawPath(shape);
    const QString sample = game == 2 ? QStringLiteral("日月明") : QStringLiteral("翠嵐山水");
    const qreal tile = game == 2 ? 104 : 92;
    const qreal gap = 14;
    // Centres the row on the card. Three tiles of 104 with two gaps take 340 and start at x 90;
    // four of 92 with three gaps take 410 and start at 55. Both fit the 500-pixel card; a longer
    // sample needs smaller tiles.
    const qreal left = card.center().x() - (sample.size() * tile + (sample.size() - 1) * gap) / 2;
    // One tile per QChar, which is right as long as each sample character takes a single UTF-16
    // unit.
    for (int i = 0; i < sample.size(); ++i)
        DrawGridTile(p, QRectF(left + i * (tile + gap), 60, tile, tile), sample.mid(i, 1),
                     colour.darker(150));
    const QRectF label(card.left() + 70, 210, card.width() - 140, 56);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 245));
    p.drawRoundedRect(label, 28, 28);
    DrawCentredText(p, label.adjusted(0, -1, 0, -1), kTitles[game - 1], LabelFont(32), colour.darker(160));
    DrawCentredText(p, QRectF(card.left(), 276, card.width(), 40),
                    game == 2 ? QStringLiteral("看字聽音，輸入單字的倉頡碼")
                              : QStringLiteral("看詞組，輸入整個詞組的倉頡碼"),
                    LabelFont(20), Qt::white);
    DrawSparkle(p, QPointF(card.right() - 34, card.top() + 34), 12, QColor(255, 255, 255, 240));
    return image;
}

QImage ExportingPicture()
{
    QImage image = NewCanvas(255, 120);
    QPainter p(&image);
    Prepare(p);
    QLinearGradient fill(0, 0, 0, 120);
    fill.setColorAt(0, Qt::white);
    fill.setColorAt(1, QColor(0xe8, 0xf7, 0xee));
    // Fills the whole rectangle, corners outside the rounded border included, because this picture
    // is registered through still and so is written opaque.
    p.fillRect(image.rect(), fill);
    p.setPen(QPen(Palette::Leaf, 3));
    p.setBrush(Qt::NoBrush);
    // The inset of 1.5 is half the pen's width, which keeps the border wholly inside the 255 x 120
    // canvas.
    p.drawRoundedRect(QRectF(1.5, 1.5, 252, 117), 14, 14);
    // The bar lies at 27, 80 (203 x 17); the words sit above it.
    for (int i = 0; i < 8; ++i) {
        // Eight dots on a circle of radius 14, 0.785 radians (an eighth of a turn) apart. With y
        // growing downwards they run clockwise from the right. The alpha climbs from 60 to 60 + 7
        // * 24 = 228, so the ring fades like a turning wheel; more dots must keep it within 255.
        QColor dot = Palette::Leaf;
        dot.setAlpha(60 + i * 24);
        p.setPen(Qt::NoPen);
        p.setBrush(dot);
        p.drawEllipse(QPointF(44 + 14 * std::cos(i * 0.785), 42 + 14 * std::sin(i * 0.785)), 3.5, 3.5);
    }
    DrawCentredText(p, QRectF(70, 20, 170, 30), QStringLiteral("遊戲準備中…"), LabelFont(19), Palette::Ink);
    DrawCentredText(p, QRectF(70, 48, 170, 22), QStringLiteral("請稍候，快可以開始了！"),
                    LabelFont(13, false), Palette::Grey);
    return image;
}

// The desktop icons of the two programs.
QImage AppIcon(bool editor)
{
    QImage image = NewCanvas(256, 256);
    QPainter p(&image);
    Prepare(p);
    const QRectF tile(12, 12, 232, 232);
    QPainterPath shape;
    shape.addRoundedRect(tile, 52, 52);
    QLinearGradient fill(tile.topLeft(), tile.bottomLeft());
    const QColor base = editor ? Palette::Blue : Palette::Leaf;
    fill.setColorAt(0, base.lighter(135));
    fill.setColorAt(1, base.darker(110));
    p.setPen(QPen(Qt::white, 6));
    p.setBrush(fill);
    p.drawPath(shape);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 240));
    // The disc ends at y 190, above the caption area at 196. Both illustrations below are centred
    // on the disc's centre.
    p.drawEllipse(QPointF(128, 112), 78, 78);
    if (editor)
        Pencil(p, QRectF(70, 54, 116, 116), base.darker(140));
    else
        DrawGridTile(p, QRectF(76, 60, 104, 104), QStringLiteral("嵐"), base.darker(150));
    DrawCentredText(p, QRectF(20, 196, 216, 40),
                    editor ? QStringLiteral("編輯題目") : QStringLiteral("打字遊戲"), LabelFont(30),
                    Qt::white);
    return image;
}

// A switch of the menus: a raised pill of the given width in the colour of its state (lighter when hot,
// darker when pressed) with a white disc at its left; draw fills in the disc and the label.
QImage SwitchPill(int width, QColor base, Face face,
                  const std::function<void(QPainter&, const QRectF& pill, const QPointF& disc, qreal radius,
                                           const QColor& fill)>& draw)
{
    // The height is fixed at 64 and only the width varies. Disabled gets no treatment here and
    // would look like Normal; MusicSwitch and SchemeSwitch grey their normal picture before it
    // comes to that.
    const QSize size(width, 64);
    QImage image = NewCanvas(size.width(), size.height());
    QPainter p(&image);
    Prepare(p);
    // Negative is up: a hot pill rises by 1, a pressed one sinks by 2.
    const qreal lift = face == Face::Hot ? -1 : face == Face::Down ? 2 : 0;
    const QRectF pill(4, 4 + lift, size.width() - 8, size.height() - 12);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 60, 50, 80));
    // Taking the lift off again keeps the shadow at y 4 + lift + 4 - lift = 8 in each face, so
    // only the pill seems to move. It ends at 60, inside the canvas.
    p.drawRoundedRect(pill.translated(0, 4 - lift), pill.height() / 2, pill.height() / 2);
    QColor fill = base;
    if (face == Face::Hot)
        fill = fill.lighter(115);
    else if (face == Face::Down)
        fill = fill.darker(110);
    p.setPen(QPen(Qt::white, 3));
    p.setBrush(fill);
    p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    // The disc is centred in the pill's round left end. The pill is 52 high, so the radius is 21
    // and a rim of 5 pixels in the fill colour stays round it.
    const QPointF disc(pill.left() + pill.height() / 2, pill.center().y());
    const qreal r = pill.height() / 2 - 5;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 240));
    p.drawEllipse(disc, r, r);
    // Gets the shifted pill and the adjusted fill, so the icon and label move and change shade
    // with the face. It comes last because the disc would otherwise cover the icon.
    draw(p, pill, disc, r, fill);
    return image;
}

// The label area of a switch: right of its disc.
QRectF SwitchLabel(const QRectF& pill)
{
    // For a pill 196 wide in all, the label runs from x 52 to 188: one pixel right of the disc's
    // edge at 51, and 4 short of the pill's right end.
    return QRectF(pill.left() + pill.height() - 4, pill.top(), pill.width() - pill.height(), pill.height());
}

// The music switch of the game choice: a pill with a loudspeaker, on or crossed out, and its state.
QImage MusicSwitch(bool on, Face face)
{
    // Greys the normal picture, so a disabled switch still shows whether the music is on.
    if (face == Face::Disabled)
        return Greyed(MusicSwitch(on, Face::Normal));
    return SwitchPill(196, on ? Palette::Teal : Palette::Grey, face,
                      [on](QPainter& p, const QRectF& pill, const QPointF& disc, qreal, const QColor& fill) {
                          // Speaker builds the painter and it is called at once. The empty word
                          // leaves out the badge, and music off becomes mute, which draws the
                          // cross.
                          Speaker(QString(), !on)(p, QRectF(disc.x() - 15, disc.y() - 15, 30, 30),
                                                  fill.darker(140));
                          DrawCentredText(p, SwitchLabel(pill),
                                          on ? QStringLiteral("音樂：開") : QStringLiteral("音樂：關"),
                                          LabelFont(21), Qt::white);
                      });
}

// The input-scheme switch of the main menu: a pill with the scheme's first character in a disc and its
// name; purple like the key 4 beside it.
QImage SchemeSwitch(bool quick, Face face)
{
    if (face == Face::Disabled)
        return Greyed(SchemeSwitch(quick, Face::Normal));
    // Both schemes share one colour, so only the character in the disc and the label tell them
    // apart.
    return SwitchPill(220, Palette::Purple, face,
                      [quick](QPainter& p, const QRectF& pill, const QPointF& disc, qreal r, const QColor& fill) {
                          DrawCentredText(p, QRectF(disc.x() - r, disc.y() - r, 2 * r, 2 * r),
                                          quick ? QStringLiteral("速") : QStringLiteral("倉"), LabelFont(22),
                                          fill.darker(140));
                          DrawCentredText(p, SwitchLabel(pill),
                                          quick ? QStringLiteral("輸入法：速成") : QStringLiteral("輸入法：倉頡"),
                                          LabelFont(21), Qt::white);
                      });
}

} // namespace

// The closures passed to add may run after this function has returned, so they hold their values
// by copy. The three helper lambdas refer to add itself and are used only in here.
void LauncherPictures(const AddPicture& add)
{
    auto still = [&](const QString& name, QSize size, std::function<QImage()> draw) {
        // The flag says there are no faces, and the face argument is dropped.
        add(name, size, false, [draw](Face) { return draw(); });
    };
    auto faces = [&](const QString& name, QSize size, std::function<QImage(Face)> draw) {
        add(name, size, true, std::move(draw));
    };
    // Pictures with transparent parts go out as faces: single pictures are written opaque. Their
    // "_normal" file is the one used.
    auto clear = [&](const QString& name, QSize size, std::function<QImage()> draw) {
        // Flagged as having faces, yet the face is ignored, so each one gives the same picture.
        add(name, size, true, [draw](Face) { return draw(); });
    };
    still(QStringLiteral("launcher/main_bg"), {1024, 768}, MainBackground);
    still(QStringLiteral("launcher/setgame_bg"), {1024, 768}, SetGameBackground);
    still(QStringLiteral("launcher/setlang_bg"), {1024, 768}, SetLangBackground);

    faces(QStringLiteral("launcher/btnGame"), {248, 300}, [](Face f) {
        return BigCard({248, 300}, Palette::Leaf, QStringLiteral("玩遊戲"), QStringLiteral("五個打字遊戲"),
                       Controller, f);
    });
    faces(QStringLiteral("launcher/btnEdit"), {248, 300}, [](Face f) {
        return BigCard({248, 300}, Palette::Blue, QStringLiteral("編輯內容"), QStringLiteral("老師自定題目"),
                       Pencil, f);
    });
    for (int game = 1; game <= 5; ++game) {
        // The game number is captured by value because the loop variable is gone when the picture
        // is drawn. Names count from 1, the tables from 0.
        faces(QStringLiteral("launcher/btnGame%1").arg(game), {176, 172}, [game](Face f) {
            return DrawCard({176, 172}, kGameColours[game - 1], 0, kTitles[game - 1], kGameArt[game - 1], f);
        });
    }
    faces(QStringLiteral("launcher/btnCant"), {176, 164}, [](Face f) {
        return DrawCard({176, 164}, Palette::Orange, 0, QStringLiteral("粵語"),
                        Speaker(QStringLiteral("粵"), false), f);
    });
    faces(QStringLiteral("launcher/btnMand"), {176, 164}, [](Face f) {
        return DrawCard({176, 164}, Palette::Blue, 0, QStringLiteral("普通話"),
                        Speaker(QStringLiteral("普"), false), f);
    });
    faces(QStringLiteral("launcher/btnNoMusic"), {176, 164}, [](Face f) {
        return DrawCard({176, 164}, Palette::Purple, 0, QStringLiteral("靜音"), Speaker(QString(), true), f);
    });
    // On and off are two pictures with faces of their own, because a face stands for hover, press
    // or disabled and not for the switch's state.
    faces(QStringLiteral("launcher/btnMusicOn"), {196, 64}, [](Face f) { return MusicSwitch(true, f); });
    faces(QStringLiteral("launcher/btnMusicOff"), {196, 64}, [](Face f) { return MusicSwitch(false, f); });
    faces(QStringLiteral("launcher/btnSchemeCangjie"), {220, 64},
          [](Face f) { return SchemeSwitch(false, f); });
    faces(QStringLiteral("launcher/btnSchemeQuick"), {220, 64}, [](Face f) { return SchemeSwitch(true, f); });
    faces(QStringLiteral("launcher/btnBack"), {56, 34}, [](Face f) {
        return DrawRoundButton({56, 34}, true, Palette::Leaf, Icons::Back, f);
    });
    faces(QStringLiteral("launcher/btnHelp"), {24, 24}, [](Face f) {
        return DrawRoundButton({24, 24}, false, Palette::Blue, Icons::Help, f);
    });
    faces(QStringLiteral("launcher/btnExit"), {24, 24}, [](Face f) {
        return DrawRoundButton({24, 24}, false, Palette::Red, Icons::Close, f);
    });
    faces(QStringLiteral("launcher/btnQuit"), {21, 21}, [](Face f) {
        return DrawRoundButton({21, 21}, false, Palette::Red, Icons::Close, f);
    });

    // The same order as kGameColours, so each digit has the colour of its game's card. Each
    // closure copies the whole array.
    const QColor inks[] = {Palette::Leaf, Palette::Orange, Palette::Blue, Palette::Purple, Palette::Rose};
    for (int digit = 1; digit <= 5; ++digit) {
        clear(QStringLiteral("launcher/digit%1").arg(digit), {40, 50}, [digit, inks] {
            QImage image = NewCanvas(40, 50);
            QPainter p(&image);
            Prepare(p);
            // The cap ends at y 45 and its shadow at 48, inside the 50-pixel canvas.
            KeyCap(p, QRectF(2, 1, 36, 44), QString::number(digit), 30, inks[digit - 1].darker(130));
            return image;
        });
    }
    // The voice choice's keys in the colours of the cards above them: orange, blue, purple.
    const QColor voiceInks[] = {Palette::Orange, Palette::Blue, Palette::Purple};
    // The upper bound must match the number of entries in voiceInks.
    for (int digit = 1; digit <= 3; ++digit) {
        clear(QStringLiteral("launcher/voicedigit%1").arg(digit), {40, 50}, [digit, voiceInks] {
            QImage image = NewCanvas(40, 50);
            QPainter p(&image);
            Prepare(p);
            KeyCap(p, QRectF(2, 1, 36, 44), QString::number(digit), 30, voiceInks[digit - 1].darker(130));
            return image;
        });
    }
    clear(QStringLiteral("launcher/digit0"), {28, 34}, [] {
        QImage image = NewCanvas(28, 34);
        QPainter p(&image);
        Prepare(p);
        // A smaller cap: with its shadow it ends at y 33 of 34. Teal is also the colour of the
        // music switch when on, which the hint of SetGameBackground assigns to key 0.
        KeyCap(p, QRectF(1, 1, 26, 29), QStringLiteral("0"), 20, Palette::Teal.darker(140));
        return image;
    });
    clear(QStringLiteral("launcher/digit9"), {28, 34}, [] {
        QImage image = NewCanvas(28, 34);
        QPainter p(&image);
        Prepare(p);
        // Leaf matches the back button, and the hints name 9 as the key for going back.
        KeyCap(p, QRectF(1, 1, 26, 29), QStringLiteral("9"), 20, Palette::Leaf.darker(140));
        return image;
    });
    // The file numbers are one lower than the game numbers: pic1 shows game 2 and pic2 game 3.
    clear(QStringLiteral("launcher/pic1"), {520, 360}, [] { return GamePicture(2); });
    clear(QStringLiteral("launcher/pic2"), {520, 360}, [] { return GamePicture(3); });
    still(QStringLiteral("launcher/exporting"), {255, 120}, ExportingPicture);
    // Registered through clear, since the corners outside the rounded tile are transparent and
    // would be lost in an opaque file.
    clear(QStringLiteral("launcher/icon_menu"), {256, 256}, [] { return AppIcon(false); });
    clear(QStringLiteral("launcher/icon_editor"), {256, 256}, [] { return AppIcon(true); });
}
