#include "editorrows.h"

#include "icons.h"
#include "ui/art/editorframe.h"

#include <QPainter>

namespace {

struct GameLook
{
    QString title;
    QColor colour;
    IconPainter art;
};

GameLook LookOf(int game)
{
    switch (game) {
    case 1:
        return {QStringLiteral("翠嵐筆形"), Palette::Leaf, Icons::StrokeKey};
    case 2:
        return {QStringLiteral("單字練習區"), Palette::Orange, Icons::CharacterTile};
    case 3:
        return {QStringLiteral("詞組訓練營"), Palette::Blue, Icons::PhraseTiles};
    case 4:
        return {QStringLiteral("句子試煉場"), Palette::Purple, Icons::SentenceBubble};
    default:
        return {QStringLiteral("詩文挑戰站"), Palette::Rose, Icons::PoemScroll};
    }
}

void Pill(QPainter& p, const QRectF& rect, int alpha)
{
    p.save();
    p.setPen(QPen(QColor(255, 255, 255, 230), 2));
    p.setBrush(QColor(255, 255, 255, alpha));
    p.drawRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    p.restore();
}

// The frame of a game window: sky, the game's title on its colour, the content panel tinted with the
// colour, and the pills under the paging, music and action buttons.
QImage GameWindowBackground(int game)
{
    const GameLook look = LookOf(game);
    const bool paging = game != 5;
    QImage image = NewCanvas(1024, 768);
    QPainter p(&image);
    Prepare(p);
    DrawLandscape(p, image.size());

    // Program name, small, then the game's banner in its colour with its illustration.
    DrawCentredText(p, QRectF(34, 14, 150, 44), QStringLiteral("遊戲翠嵐"), KaiFont(32),
                    Palette::Leaf.darker(130), Qt::white, 6);
    const QRectF banner(196, 14, 330, 44);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 80, 90, 60));
    p.drawRoundedRect(banner.translated(0, 4), 22, 22);
    QLinearGradient fill(0, banner.top(), 0, banner.bottom());
    fill.setColorAt(0, look.colour.lighter(118));
    fill.setColorAt(1, look.colour);
    p.setBrush(fill);
    p.drawRoundedRect(banner, 22, 22);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(banner.left() + 6, banner.top() + 4, 36, 36));
    p.restore();
    // The icons are drawn for the cards' 68-pixel disc; scaled as a whole they keep their proportions.
    p.save();
    p.translate(banner.left() + 10, banner.top() + 8);
    p.scale(28.0 / 68, 28.0 / 68);
    look.art(p, QRectF(0, 0, 68, 68), look.colour.darker(115));
    p.restore();
    DrawCentredText(p, QRectF(banner.left() + 50, banner.top(), 104, banner.height()),
                    QStringLiteral("遊戲 %1").arg(game), LabelFont(18), Qt::white);
    DrawCentredText(p, QRectF(banner.left() + 140, banner.top(), 190, banner.height()), look.title,
                    LabelFont(24), Qt::white, look.colour.darker(140), 3);

    Pill(p, QRectF(932, 18, 70, 36), 150);

    // Content panel: white with a band of the game's colour along its top.
    const QRectF panel(EditorFrame::Panel);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 80, 90, 40));
    p.drawRoundedRect(panel.translated(0, 6), 26, 26);
    p.setPen(QPen(QColor(255, 255, 255, 240), 3));
    p.setBrush(QColor(255, 255, 255, 222));
    p.drawRoundedRect(panel, 26, 26);
    QColor band = look.colour;
    band.setAlpha(60);
    p.setPen(Qt::NoPen);
    p.setBrush(band);
    QPainterPath top;
    top.addRoundedRect(panel, 26, 26);
    QPainterPath cut;
    cut.addRect(QRectF(panel.left(), panel.top(), panel.width(), EditorFrame::BandHeight));
    p.drawPath(top.intersected(cut));
    p.restore();

    if (game >= 2 && game <= 4) {
        // Column heads over the question rows (rows from 92, 135; text at +74, answer at +176 or +297).
        const QString head = game == 2   ? QStringLiteral("單字")
                             : game == 3 ? QStringLiteral("詞組")
                                         : QStringLiteral("句子");
        DrawCentredText(p, QRectF(92, 84, 54, 40), QStringLiteral("題號"), LabelFont(16), Palette::Ink);
        DrawCentredText(p,
                        QRectF(166, 84,
                               game == 2   ? 76
                               : game == 3 ? 200
                                           : 632,
                               40),
                        head, LabelFont(16), Palette::Ink);
        // The answer column's head is the window's choice of Cangjie or Quick codes, drawn over the band.
        DrawCentredText(p, QRectF(808, 84, 112, 40), QStringLiteral("錄音"), LabelFont(16), Palette::Ink);
    }

    if (game == 5) {
        // Heads over the passage box (90, 128; 382 wide) and the background preview (513, 128; 200 wide).
        DrawCentredText(p, QRectF(90, 84, 382, 40), QStringLiteral("詩文內容"), LabelFont(16), Palette::Ink);
        DrawCentredText(p, QRectF(513, 84, 200, 40), QStringLiteral("遊戲背景圖片"), LabelFont(16),
                        Palette::Ink);
    }

    if (paging)
        Pill(p, QRectF(EditorFrame::PagingPill), 170);
    Pill(p, QRectF(EditorFrame::MusicPill), 170);
    DrawCentredText(p, QRectF(EditorFrame::MusicPill.left() + 10, EditorFrame::MusicPill.top(), 76, 48),
                    QStringLiteral("背景音樂"), LabelFont(15), Palette::Ink);
    Pill(p, QRectF(EditorFrame::ActionPill), 170);
    return image;
}

// The record button: a red dot in a white ring.
void RecordIcon(QPainter& p, const QRectF& box, const QColor& fg)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(fg);
    p.drawEllipse(
        box.adjusted(box.width() * 0.12, box.height() * 0.12, -box.width() * 0.12, -box.height() * 0.12));
    p.restore();
}

} // namespace

std::vector<EditorPicture> EditorWindowPictures()
{
    std::vector<EditorPicture> list;
    for (int game = 1; game <= 5; ++game)
        list.push_back({QStringLiteral("editor/game%1_bg").arg(game), QSize(1024, 768), false,
                        [game](Face) { return GameWindowBackground(game); }});
    list.push_back({QStringLiteral("editor/btnRec"), QSize(27, 27), true, [](Face face) {
                        return DrawRoundButton(QSize(27, 27), false, Palette::Red, RecordIcon, face);
                    }});
    return list;
}
