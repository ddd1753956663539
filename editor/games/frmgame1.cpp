#include "games/frmgame1.h"

#include "document/game1parts.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

using namespace Qt::StringLiterals;

namespace {

// Slot positions: four columns, three rows; the check box lies under its
// picture.
struct SlotPlace
{
    int left, top, boxTop;
};
constexpr SlotPlace kPlaces[12] = {
    {105, 87, 219},  {336, 87, 219},  {568, 87, 219},  {799, 87, 218},  {105, 278, 409}, {336, 278, 409},
    {568, 278, 409}, {799, 278, 409}, {104, 472, 603}, {336, 472, 603}, {568, 472, 603}, {798, 472, 603},
};

const QString kEmptySlotStyle = u"QLabel { background-color: rgb(238, 238, 238); border: none; }"_s;
const QString kPartStyle = u"QLabel { background: transparent; border: none; }"_s;

} // namespace

frmGame1::frmGame1() : GameWindow(std::make_unique<PartsDocument>())
{
    QFont boxFont(u"Arial"_s);
    boxFont.setPointSizeF(18);
    for (int i = 0; i < kSlots; ++i) {
        auto* picture = new QLabel(this);
        picture->setObjectName(u"picPart%1"_s.arg(i));
        picture->setGeometry(kPlaces[i].left, kPlaces[i].top, 121, 121);
        // Drawn at its own size from the top left; a larger picture is cut off at
        // the edges.
        picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        picture->setStyleSheet(kPartStyle);
        picture->setCursor(Qt::PointingHandCursor);
        picture->installEventFilter(this);
        picPart[i] = picture;

        auto* box = new QCheckBox(this);
        box->setObjectName(u"chkPart%1"_s.arg(i));
        box->setGeometry(kPlaces[i].left, kPlaces[i].boxTop, 121, 30);
        box->setFont(boxFont);
        box->setStyleSheet(u"QCheckBox { background-color: rgb(218, 233, 239); }"_s);
        connect(box, &QCheckBox::toggled, this, [this, i](bool checked) { chkPart_Click(i, checked); });
        chkPart[i] = box;
    }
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
    IsFilling = true;
    const QString folder = PartsFolder();
    const int count = CountParts(folder);
    // The flags follow the installed set: new parts start unchosen.
    QList<bool>& selected = Document().PartSelected;
    if (selected.size() != count)
        selected.resize(count, false);
    // Without parts there is no page to show: the page label reads "0 / 0".
    if (count == 0)
        CurPage = 0;
    else if (CurPage < 1)
        CurPage = 1;
    for (int i = 0; i < kSlots; ++i) {
        const int n = (CurPage - 1) * kSlots + i + 1;
        const QString name = PartName(folder, n);
        QLabel* picture = picPart[i];
        QCheckBox* box = chkPart[i];
        if (!name.isEmpty()) {
            picture->setStyleSheet(kPartStyle);
            picture->setPixmap(QPixmap(folder + name));
            picture->setToolTip(name);
            box->setText(PartCaption(name));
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
            box->setEnabled(false);
        }
        picture->raise();
        box->raise();
    }
    GameWindow::RefreshGame();
    IsFilling = false;
}

void frmGame1::chkPart_Click(int index, bool checked)
{
    const int n = (CurPage - 1) * kSlots + index + 1;
    QList<bool>& selected = Document().PartSelected;
    if (n >= 1 && n <= selected.size())
        selected[n - 1] = checked;
    ContentChanged();
}

void frmGame1::picPart_Click(int index)
{
    QCheckBox* box = chkPart[index];
    if (!box->isEnabled())
        return;
    box->toggle();
    box->setFocus(Qt::MouseFocusReason);
}

bool frmGame1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (int i = 0; i < kSlots; ++i) {
            if (watched == picPart[i] &&
                picPart[i]->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
                picPart_Click(i);
                return true;
            }
        }
    }
    return GameWindow::eventFilter(watched, event);
}
