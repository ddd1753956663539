/*
 * Shows the parts found in a folder as pages of pictures with check boxes and keeps the choice as
 * one flag per part in the document. RefreshGame fits the flags to the installed parts, settles
 * the page and fills the slots from both. A click on a picture toggles its check box, so both ways
 * of choosing end in chkPart_Click, which writes the flag and updates the frame, the count and the
 * document's changed state. Slots map to parts through CurPage, which must be settled before a
 * slot is filled.
 */
#include "games/frmgame1.h"

#include "document/game1parts.h"
#include "ui/art/editorframe.h"

#include <QCheckBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

using namespace Qt::StringLiterals;

namespace {

// Slot positions: four columns, three rows below the panel's band; the check box lies under its
// picture.
constexpr int kPictureSize = 121;
constexpr int kBoxHeight = 30;
constexpr int kBoxBelow = 125;
// The rows are 182 apart, which leaves room for the picture, the check box and the frame around
// them.
constexpr int kRowTops[3] = {EditorFrame::ContentArea.top() + 10, EditorFrame::ContentArea.top() + 192,
                             EditorFrame::ContentArea.top() + 374};
// Indexed by slot, not by column: the lefts of the third row differ by a pixel in two places.
constexpr int kLefts[12] = {105, 336, 568, 799, 105, 336, 568, 799, 104, 336, 568, 798};
// The frame of a chosen slot stands this far around its picture and check box.
constexpr int kFrameOut = 6;

QRect PictureRect(int slot)
{
    // Slot 6, for example, lies in row 6 / 4 = 1 at left 568.
    return QRect(kLefts[slot], kRowTops[slot / 4], kPictureSize, kPictureSize);
}

const QString kEmptySlotStyle = u"QLabel { background-color: rgb(238, 238, 238); border: none; }"_s;
const QString kPartStyle = u"QLabel { background: transparent; border: none; }"_s;
// A chosen part stands out in the game's green; the tick grows beyond the style's 12 pixels.
const QString kBoxStyle =
    u"QCheckBox { background-color: rgb(218, 233, 239); color: #2c4a5a; padding-left: 4px; }"
    "QCheckBox::indicator { width: 20px; height: 20px; }"_s;
// A style sheet set on a box replaces the former one whole, so the padding and the tick size are
// repeated here to keep the caption from shifting.
const QString kChosenBoxStyle =
    u"QCheckBox { background-color: #4caf50; color: white; font-weight: bold; padding-left: 4px; }"
    "QCheckBox::indicator { width: 20px; height: 20px; }"_s;
const QString kFrameStyle =
    u"QFrame { background: #dff3df; border: 3px solid #4caf50; border-radius: 12px; }"_s;

// The installed pictures are drawn larger than the box so that the games show them sharp: here they
// are scaled down smoothly to the box (and the screen's density). A smaller picture keeps its size.
QPixmap BoxPixmap(const QString& path, qreal ratio)
{
    QImage image(path);
    if (image.isNull())
        return {};
    // In device pixels: at a ratio of 2 the limit is 242, which the pixmap's ratio brings back to
    // 121 on screen. A picture within the limit is given ratio 1, so one 100 pixels wide covers
    // 100 units of the box.
    const QSize box = QSize(kPictureSize, kPictureSize) * ratio;
    if (image.width() > box.width() || image.height() > box.height())
        image = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    else
        ratio = 1;
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

} // namespace

frmGame1::frmGame1() : GameWindow(std::make_unique<PartsDocument>())
{
    QFont boxFont(u"Arial"_s);
    boxFont.setPointSizeF(18);
    QFont guideFont(u"Noto Sans CJK TC"_s);
    guideFont.setPixelSize(16);
    guideFont.setBold(true);
    const QRect band(EditorFrame::Panel.left(), EditorFrame::Panel.top(), EditorFrame::Panel.width(),
                     EditorFrame::BandHeight);

    // What to do, and how many are chosen so far, in the panel's band.
    lblGuide = new QLabel(u"按圖片或方格選出遊戲要考的筆形，選好的會變成綠色；可翻頁再選。"_s, this);
    lblGuide->setObjectName(u"lblGuide"_s);
    lblGuide->setGeometry(band.left() + 24, band.top(), 720, band.height());
    lblGuide->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblGuide->setFont(guideFont);
    lblGuide->setStyleSheet(u"QLabel { color: #2c4a5a; background: transparent; }"_s);
    lblChosen = new QLabel(this);
    lblChosen->setObjectName(u"lblChosen"_s);
    lblChosen->setGeometry(band.right() - 24 - 180, band.top(), 180, band.height());
    lblChosen->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont countFont = guideFont;
    countFont.setPixelSize(18);
    lblChosen->setFont(countFont);
    lblChosen->setStyleSheet(u"QLabel { color: #2e7d32; background: transparent; }"_s);

    for (int i = 0; i < kSlots; ++i) {
        const QRect place = PictureRect(i);
        auto* frame = new QFrame(this);
        frame->setObjectName(u"fraPart%1"_s.arg(i));
        // 133 wide and 125 + 30 + 12 = 167 high, so 15 pixels stay free between the frames of two
        // rows.
        frame->setGeometry(place.left() - kFrameOut, place.top() - kFrameOut, kPictureSize + 2 * kFrameOut,
                           kBoxBelow + kBoxHeight + 2 * kFrameOut);
        frame->setStyleSheet(kFrameStyle);
        frame->hide();
        fraPart[i] = frame;

        auto* picture = new QLabel(this);
        picture->setObjectName(u"picPart%1"_s.arg(i));
        picture->setGeometry(place);
        picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        picture->setStyleSheet(kPartStyle);
        picture->setCursor(Qt::PointingHandCursor);
        // A QLabel has no click signal; eventFilter turns the mouse release into picPart_Click.
        picture->installEventFilter(this);
        picPart[i] = picture;

        auto* box = new QCheckBox(this);
        box->setObjectName(u"chkPart%1"_s.arg(i));
        box->setGeometry(place.left(), place.top() + kBoxBelow, kPictureSize, kBoxHeight);
        box->setFont(boxFont);
        box->setStyleSheet(kBoxStyle);
        box->setCursor(Qt::PointingHandCursor);
        // toggled is emitted for setChecked as well as for the user's click, so RefreshGame also
        // comes through here.
        connect(box, &QCheckBox::toggled, this, [this, i](bool checked) { chkPart_Click(i, checked); });
        chkPart[i] = box;
    }
    ShowChosenCount();
}

void frmGame1::Register()
{
    RegisterFactory(1, [] { return new frmGame1; });
}

QString frmGame1::PartsFolder() const
{
    return PartsFolderOf(GameDataPath);
}

void frmGame1::RefreshGame()
{
    // Set while the boxes are filled, because setChecked below runs chkPart_Click and with it
    // ContentChanged.
    IsFilling = true;
    const QString folder = PartsFolder();
    const int count = CountParts(folder);
    // The flags follow the installed set: new parts start unchosen.
    QList<bool>& selected = Document().PartSelected;
    // Flags go by position: those that still have a part keep their value, and a smaller set drops
    // flags from the end.
    if (selected.size() != count)
        selected.resize(count, false);
    // Without parts there is no page to show: the page label reads "0 / 0".
    if (count == 0)
        CurPage = 0;
    else if (CurPage < 1)
        CurPage = 1;
    for (int i = 0; i < kSlots; ++i) {
        // Parts count from 1: with twelve slots, slot 3 of page 2 is part 16 and its flag is at
        // index 15. On page 0 the numbers run from -11 to 0.
        const int n = (CurPage - 1) * kSlots + i + 1;
        const QString name = PartName(folder, n);
        QLabel* picture = picPart[i];
        QCheckBox* box = chkPart[i];
        if (!name.isEmpty()) {
            picture->setStyleSheet(kPartStyle);
            picture->setPixmap(BoxPixmap(folder + name, picture->devicePixelRatioF()));
            picture->setToolTip(name);
            box->setText(PartCaption(name));
            // value() gives false for an index outside the list. If the tick changes,
            // chkPart_Click writes the same flag back, as CurPage is already the page being
            // filled.
            box->setChecked(selected.value(n - 1));
            box->setEnabled(true);
            picture->show();
            box->show();
        } else {
            picture->hide();
            box->hide();
            picture->clear();
            picture->setToolTip(QString());
            picture->setStyleSheet(kEmptySlotStyle);
            box->setText(QString());
            // The box may still be ticked from the page before; being disabled is what keeps
            // ShowChoice from framing the slot and picPart_Click from toggling it.
            box->setEnabled(false);
        }
        // Keeps the picture and the check box above the slot's frame, which covers the same area
        // and has a filled background.
        picture->raise();
        box->raise();
        // Needed even when setChecked has already called it: the box may have been disabled then,
        // or its tick may not have changed.
        ShowChoice(i);
    }
    ShowChosenCount();
    // Runs once CurPage and the flags are settled, and still under IsFilling.
    GameWindow::RefreshGame();
    IsFilling = false;
}

void frmGame1::chkPart_Click(int index, bool checked)
{
    const int n = (CurPage - 1) * kSlots + index + 1;
    QList<bool>& selected = Document().PartSelected;
    // Guards the list against a slot with no part behind it, such as one on page 0.
    if (n >= 1 && n <= selected.size())
        selected[n - 1] = checked;
    ShowChoice(index);
    ShowChosenCount();
    ContentChanged();
}

int frmGame1::ChosenCount() const
{
    // Counts over all pages, not just the slots on show.
    return int(Document().PartSelected.count(true));
}

void frmGame1::ShowChoice(int index)
{
    const bool chosen = chkPart[index]->isEnabled() && chkPart[index]->isChecked();
    fraPart[index]->setVisible(chosen);
    chkPart[index]->setStyleSheet(chosen ? kChosenBoxStyle : kBoxStyle);
    picPart[index]->setProperty("chosen", chosen);
}

void frmGame1::ShowChosenCount()
{
    lblChosen->setText(u"已選 %1 個"_s.arg(ChosenCount()));
}

void frmGame1::picPart_Click(int index)
{
    QCheckBox* box = chkPart[index];
    if (!box->isEnabled())
        return;
    // The flag, the frame and the count follow from the toggled signal, so nothing is written
    // here.
    box->toggle();
    box->setFocus(Qt::MouseFocusReason);
}

bool frmGame1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (int i = 0; i < kSlots; ++i) {
            // Qt sends the release to the label that was pressed even when the pointer has left
            // it, so dragging off the picture before letting go cancels the click.
            if (watched == picPart[i] &&
                picPart[i]->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
                picPart_Click(i);
                // The release is used up here; other events go on to the base window's filter.
                return true;
            }
        }
    }
    return GameWindow::eventFilter(watched, event);
}
