// Draws every picture of the windows at build time: backgrounds and the four faces of every picture
// button. Usage: lumartgen OUTPUT_FOLDER. Writes the PNG files below the folder and "lumart.qrc",
// which lists them under the resource prefix /art. Add a picture by adding a row to Pictures().
#include "editorrows.h"
#include "icons.h"
#include "launcherart.h"
#include "progressart.h"
#include "painting.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QSaveFile>
#include <QTextStream>
#include <QtEndian>
#include <cstdio>
#include <vector>

namespace {

// One row of the list that main() draws and saves. The size is a promise: main() stops the run if
// the drawn image measures anything else.
struct Picture
{
    QString name; // path below the prefix, without ".png" (and without the face suffix)
    QSize size;
    bool hasFaces; // four files "<name>_normal.png", "_hot", "_down", "_disabled"; else one opaque picture
    // Called once for each of the four faces, or a single time with Face::Normal when hasFaces is
    // false.
    std::function<QImage(Face)> draw;
};

// Indexed by game number minus one, in step with cardColours and cardArt in Pictures(); the three
// must keep the same order.
const QString kGameTitles[] = {QStringLiteral("翠嵐筆形"), QStringLiteral("單字練習區"),
                               QStringLiteral("詞組訓練營"), QStringLiteral("句子試煉場"),
                               QStringLiteral("詩文挑戰站")};

// The Cangjie keys A to Z with their shapes, for the keyboard strip of the main window.
const char16_t kRadicals[] = u"日月金木水火土竹戈十大中一弓人心手口尸廿山女田難卜重";

// A corner radius of half the height makes the ends semicircles. The alpha applies to the fill
// alone; the outline keeps its own 230. The painter's pen and brush are restored for the caller.
void DrawPill(QPainter& p, const QRectF& rect, int alpha = 170)
{
    p.save();
    p.setPen(QPen(QColor(255, 255, 255, 230), 2));
    p.setBrush(QColor(255, 255, 255, alpha));
    p.drawRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    p.restore();
}

// The program's name in the top-left corner; big on the main window, small on the game windows.
void DrawEditorTitle(QPainter& p, const QPointF& origin, qreal scale)
{
    DrawTitle(p, origin, scale, QStringLiteral("自定考測題目工具"), Palette::Teal, 196 * scale);
}

void DrawKeyboardStrip(QPainter& p, qreal top)
{
    const QColor inks[] = {Palette::Rose, Palette::Orange, Palette::Leaf,
                           Palette::Blue, Palette::Purple, Palette::Teal};
    const qreal key = 32;
    const qreal gap = 5;
    // Centres the row on the 1024 wide canvas: 26 keys of 32 and 25 gaps of 5 take 957, which
    // leaves 33.5 on either side.
    const qreal left = (1024 - (26 * key + 25 * gap)) / 2;
    for (int i = 0; i < 26; ++i) {
        // Every second key sits 4 lower, so the strip reaches from top to top + 40, plus 3 for the
        // shadow.
        const QRectF r(left + i * (key + gap), top + (i % 2) * 4, key, 36);
        p.save();
        p.setPen(Qt::NoPen);
        // The shadow is the same shape moved down by 3 and has to be drawn first, or it would
        // cover the key.
        p.setBrush(QColor(40, 90, 70, 70));
        p.drawRoundedRect(r.translated(0, 3), 7, 7);
        p.setBrush(QColor(255, 255, 255, 240));
        p.drawRoundedRect(r, 7, 7);
        p.restore();
        // Moving the left and top edges inwards pushes the shape towards the lower right, which
        // leaves the upper left corner to the small Latin letter. The six inks repeat, so G has
        // the colour of A.
        DrawCentredText(p, r.adjusted(3, 5, 0, 0), QString(QChar(kRadicals[i])), KaiFont(20), inks[i % 6]);
        DrawCentredText(p, QRectF(r.left() + 1, r.top() + 1, 12, 12), QString(QChar('A' + i)), LatinFont(9),
                        Palette::Ink);
    }
}

// The pill leaves equal margins round the two 22 wide buttons: 941 - 932 and 1002 - 993 are both
// 9, and 25 - 18 and 54 - 47 are both 7. Moving the buttons means moving this too.
void DrawChromePill(QPainter& p)
{
    // The help and close buttons sit at 941 and 971, 25 on every window.
    DrawPill(p, QRectF(932, 18, 70, 36), 150);
}

QImage MainBackground()
{
    QImage image = NewCanvas(1024, 768);
    QPainter p(&image);
    Prepare(p);
    // The landscape fills the canvas and must come first; everything after it is painted on top.
    DrawLandscape(p, image.size());
    DrawEditorTitle(p, QPointF(46, 92), 1.0);
    DrawChromePill(p);
    DrawCentredText(p, QRectF(560, 64, 340, 40), QStringLiteral("請選擇一個遊戲，開始編寫新題目！"),
                    LabelFont(18), Palette::Ink, QColor(255, 255, 255, 200), 5);
    DrawPanel(p, QRectF(92, 138, 840, 474), 110, 36);
    // The strip fits between its neighbours: the panel ends at 612, the keys with their shadow
    // take 630 to 673, and the line of text starts at 706.
    DrawKeyboardStrip(p, 630);
    DrawCentredText(p, QRectF(0, 706, 1024, 44),
                    QStringLiteral("按「開啟」可繼續編寫已儲存的題目檔案 (*.lum)。"), LabelFont(17),
                    Qt::white, QColor(0x1f, 0x6e, 0x4a, 220), 5);
    return image;
}

// Draws the still picture of a busy window. The canvas of 255 by 120 must agree with the size
// given in Pictures().
QImage BusyPicture(const QString& word, const QString& chinese, const QColor& accent)
{
    QImage image = NewCanvas(255, 120);
    QPainter p(&image);
    Prepare(p);
    QLinearGradient fill(0, 0, 0, 120);
    fill.setColorAt(0, Qt::white);
    fill.setColorAt(1, QColor(0xe4, 0xf4, 0xff));
    p.fillRect(image.rect(), fill);
    p.setPen(QPen(accent, 3));
    p.setBrush(Qt::NoBrush);
    // A pen 3 wide reaches 1.5 to each side of its path, so the inset of 1.5 keeps the whole frame
    // on the canvas: 1.5 + 252 + 1.5 = 255.
    p.drawRoundedRect(QRectF(1.5, 1.5, 252, 117), 14, 14);
    // A ring of dots fading round, the usual "please wait" sign.
    const QPointF centre(52, 60);
    // Ten dots 36 degrees apart close the circle. From first to last the alpha grows from 60 to
    // 231 and the radius from 4.5 to 6.75.
    for (int i = 0; i < 10; ++i) {
        const qreal angle = i * 36.0;
        QColor dot = accent;
        dot.setAlpha(60 + i * 19);
        p.save();
        // The origin moves to the centre before the turn, so each dot swings round the centre at a
        // distance of 24. The first is at the top and the rest follow clockwise.
        p.translate(centre);
        p.rotate(angle);
        p.setPen(Qt::NoPen);
        p.setBrush(dot);
        p.drawEllipse(QPointF(0, -24), 4.5 + i * 0.25, 4.5 + i * 0.25);
        p.restore();
    }
    DrawSparkle(p, QPointF(centre.x(), centre.y()), 8, Palette::Sun);
    DrawCentredText(p, QRectF(92, 24, 156, 38), word, LatinFont(27), accent.darker(125));
    DrawCentredText(p, QRectF(92, 64, 156, 30), chinese, LabelFont(16), Palette::Ink);
    return image;
}

// Builds the whole list without drawing anything: each row holds a function that main() calls
// later. Rows are saved in this order, and a name used twice would overwrite the earlier file.
std::vector<Picture> Pictures()
{
    std::vector<Picture> list;
    // Wraps a drawing function that knows no faces, so still pictures fit the same row type; the
    // face passed in is ignored.
    auto still = [&](const QString& name, QSize size, std::function<QImage()> draw) {
        list.push_back({name, size, false, [draw](Face) { return draw(); }});
    };
    auto round = [&](const QString& name, int side, bool rounded, QColor color, IconPainter icon) {
        // Captures by value, because the function runs after this helper and its parameters are
        // gone.
        list.push_back({name, QSize(side, side), true, [=](Face face) {
                            return DrawRoundButton(QSize(side, side), rounded, color, icon, face);
                        }});
    };

    // Editor main window.
    still(QStringLiteral("editor/main_bg"), {1024, 768}, MainBackground);
    const QColor cardColours[] = {Palette::Leaf, Palette::Orange, Palette::Blue, Palette::Purple,
                                  Palette::Rose};
    const IconPainter cardArt[] = {Icons::StrokeKey, Icons::CharacterTile, Icons::PhraseTiles,
                                   Icons::SentenceBubble, Icons::PoemScroll};
    // The game number in the name and on the card counts from 1, the arrays from 0: btnGame3 takes
    // entry 2 of each. The loop's locals are copied into the drawing function, which outlives
    // them.
    for (int game = 1; game <= 5; ++game) {
        const QColor colour = cardColours[game - 1];
        const IconPainter art = cardArt[game - 1];
        const QString title = kGameTitles[game - 1];
        list.push_back({QStringLiteral("editor/btnGame%1").arg(game), QSize(179, 187), true, [=](Face face) {
                            return DrawCard(QSize(179, 187), colour, game, title, art, face);
                        }});
    }
    list.push_back({QStringLiteral("editor/btnOpen"), QSize(179, 187), true, [](Face face) {
                        return DrawCard(QSize(179, 187), Palette::Teal, 0, QStringLiteral("開啟"),
                                        Icons::OpenFolder, face);
                    }});

    // Window chrome of every window of both programs.
    round(QStringLiteral("common/btnHelp"), 22, false, Palette::Blue, Icons::Help);
    round(QStringLiteral("common/btnClose"), 22, false, Palette::Red, Icons::Close);

    // Busy window.
    still(QStringLiteral("editor/loading"), {255, 120}, [] {
        return BusyPicture(QStringLiteral("Loading"), QStringLiteral("處理中，請稍候…"), Palette::Blue);
    });
    still(QStringLiteral("editor/exporting"), {255, 120}, [] {
        return BusyPicture(QStringLiteral("Exporting"), QStringLiteral("匯出中，請稍候…"), Palette::Orange);
    });

    // Game editor windows: frame buttons (the backgrounds come with the editor rows).
    round(QStringLiteral("editor/btnBack"), 42, true, Palette::Leaf, Icons::Back);
    round(QStringLiteral("editor/btnSave"), 42, true, Palette::Blue, Icons::Save);
    round(QStringLiteral("editor/btnExport"), 42, true, Palette::Orange, Icons::Export);
    round(QStringLiteral("editor/btnBrowseBgm"), 27, false, Palette::Teal, Icons::Browse);
    round(QStringLiteral("editor/btnPlayBgm"), 27, false, Palette::Leaf, Icons::Play);
    round(QStringLiteral("editor/btnStopBgm"), 27, false, Palette::Red, Icons::Stop);
    round(QStringLiteral("editor/btnDeleteBgm"), 27, false, Palette::Rose, Icons::Delete);
    round(QStringLiteral("editor/btnPrevious"), 27, false, Palette::Blue, Icons::Previous);
    round(QStringLiteral("editor/btnNext"), 27, false, Palette::Blue, Icons::Next);
    // The drawing function is moved out of the row, so the size, name and flag are all that may
    // still be read from it afterwards.
    for (EditorPicture& picture : EditorWindowPictures())
        list.push_back({picture.name, picture.size, picture.hasFaces, std::move(picture.draw)});
    // The launcher and progress pictures arrive one at a time through a callback, which runs while
    // the list is still in scope.
    LauncherPictures([&](const QString& n, QSize s, bool f, std::function<QImage(Face)> d) {
        list.push_back({n, s, f, d});
    });
    ProgressPictures([&](const QString& n, QSize s, bool f, std::function<QImage(Face)> d) {
        list.push_back({n, s, f, d});
    });
    return list;
}

// Creates the folder if needed, then writes through QSaveFile, which puts the file in place only
// on commit(); after a failure an existing file stays as it was.
bool WritePng(const QImage& image, const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG"))
        return false;
    return file.commit();
}

// The raw form of a picture: "LUMR" (opaque, RGB32) or "LUMA" (with transparency, premultiplied
// ARGB32), width and height (little-endian 32-bit), then the pixels. It is shown without decoding
// straight from the compiled-in resource.
bool WriteRaw(const QImage& image, const QString& path)
{
    // This looks at the pixel format, not at the pixels: a fully opaque ARGB image still gets
    // "LUMA". Still pictures reach here as RGB32 and get "LUMR".
    const bool alpha = image.hasAlphaChannel();
    const QImage pixels =
        image.convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    // Does not create the folder; main() calls WritePng for the same picture first, and that has
    // made it.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const quint32 header[] = {qToLittleEndian(quint32(pixels.width())),
                              qToLittleEndian(quint32(pixels.height()))};
    file.write(alpha ? "LUMA" : "LUMR", 4);
    file.write(reinterpret_cast<const char*>(header), sizeof header);
    // Writing row by row puts exactly four bytes per pixel in the file. The 1024 by 768 background
    // takes 12 + 3145728 bytes.
    for (int y = 0; y < pixels.height(); ++y)
        file.write(reinterpret_cast<const char*>(pixels.constScanLine(y)), pixels.width() * 4);
    // The writes above are not checked one by one because commit() returns false if any of them
    // failed.
    return file.commit();
}

// Pictures on screen at start-up also go in raw form: decoding them was the largest part of the
// editor's start. Only faces shown first need it; the others are read when first shown.
bool NeedsRawForm(const QString& file)
{
    return file == QLatin1String("editor/main_bg.png") ||
           (file.endsWith(QLatin1String("_normal.png")) &&
            (file.startsWith(QLatin1String("editor/btnGame")) ||
             file.startsWith(QLatin1String("editor/btnOpen")) || file.startsWith(QLatin1String("common/"))));
}

} // namespace

int main(int argc, char* argv[])
{
    // Fonts and text drawing need the application object, so it comes first. It also removes the
    // options Qt itself understands from argc, so the count below covers only what is left.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: lumartgen OUTPUT_FOLDER\n");
        // The exit code is 2 for wrong usage, 1 when a picture or the list cannot be produced, and
        // 0 on success.
        return 2;
    }
    for (const QString& family : {QStringLiteral("Noto Sans CJK TC"), QStringLiteral("AR PL UKai TW"),
                                  QStringLiteral("Liberation Sans")}) {
        // A missing font is only reported and the run goes on, though the pictures will then look
        // different.
        if (!QFontDatabase::hasFamily(family))
            std::fprintf(stderr, "lumartgen: font \"%s\" is not installed; a substitute is used\n",
                         qPrintable(family));
    }
    // The trailing slash lets the relative names be appended directly.
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/');
    const QPair<Face, QString> faces[] = {{Face::Normal, QStringLiteral("normal")},
                                          {Face::Hot, QStringLiteral("hot")},
                                          {Face::Down, QStringLiteral("down")},
                                          {Face::Disabled, QStringLiteral("disabled")}};
    // Names are kept relative to the output folder, where lumart.qrc is also written, as rcc
    // resolves them from the place of that file.
    QStringList files;
    for (const Picture& picture : Pictures()) {
        // Checks the size before writing and records a name only once its file is written. A false
        // result ends the run.
        const auto save = [&](const QImage& image, const QString& name) {
            if (image.size() != picture.size) {
                std::fprintf(stderr, "lumartgen: %s has the wrong size\n", qPrintable(name));
                return false;
            }
            if (!WritePng(image, out + name)) {
                std::fprintf(stderr, "lumartgen: cannot write %s\n", qPrintable(out + name));
                return false;
            }
            files << name;
            if (NeedsRawForm(name)) {
                // Drops the four characters of ".png": "editor/main_bg.png" becomes
                // "editor/main_bg.raw". Both forms are listed.
                const QString raw = name.chopped(4) + QStringLiteral(".raw");
                if (!WriteRaw(image, out + raw)) {
                    std::fprintf(stderr, "lumartgen: cannot write %s\n", qPrintable(out + raw));
                    return false;
                }
                files << raw;
            }
            return true;
        };
        if (picture.hasFaces) {
            for (const auto& [face, suffix] : faces) {
                if (!save(picture.draw(face),
                          picture.name + QLatin1Char('_') + suffix + QStringLiteral(".png")))
                    return 1;
            }
        } else {
            // The conversion removes the alpha channel, which makes the PNG opaque and decides the
            // form WriteRaw picks.
            const QImage image = picture.draw(Face::Normal).convertToFormat(QImage::Format_RGB32);
            if (!save(image, picture.name + QStringLiteral(".png")))
                return 1;
        }
    }

    // The list comes last, so a run that fails on a picture leaves an earlier lumart.qrc
    // untouched.
    QSaveFile qrc(out + QStringLiteral("lumart.qrc"));
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Text))
        return 1;
    QTextStream stream(&qrc);
    stream << "<RCC>\n  <qresource prefix=\"/art\">\n";
    for (const QString& file : files)
        stream << "    <file>" << file << "</file>\n";
    stream << "  </qresource>\n</RCC>\n";
    // The stream has a buffer of its own; without the flush, commit() could finish the file before
    // the last text reached it.
    stream.flush();
    return qrc.commit() ? 0 : 1;
}
