/*
 * Asks for the voice of game 2 or 3 and then launches it. SetPic has to run before a voice is
 * chosen: it stores the game in frmExporting::pGame and shows the matching picture. The voice
 * buttons differ only in the Voice they hand to LaunchGame together with that stored number. Back
 * reopens the game choice at the same position.
 */
#include "menus/frmsetlang.h"

#include "menus/frmsetgame.h"
#include "play/frmexporting.h"
#include "play/launchgame.h"

#include <lumart.h>

#include <QLabel>

namespace {
frmSetLang* loadedSetLang = nullptr;

QLabel* GamePicture(QWidget* parent, const QString& name, const QString& art)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setPixmap(ArtPixmap(art));
    label->adjustSize();
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Centres the picture, so adjustSize must come first: in the 1024 wide window a 400 wide
    // picture starts at x = 312.
    label->move((parent->width() - label->width()) / 2, 96);
    // Both pictures start hidden; SetPic shows the one that belongs to the chosen game.
    label->hide();
    return label;
}
} // namespace

frmSetLang::frmSetLang() : MenuWindow(QStringLiteral("frmSetLang"), QStringLiteral("launcher/setlang_bg"))
{
    m_usesLaunching = true;
    // The action reads pGame when the button is used, not when it is built, because Load
    // constructs this window before SetPic stores the game.
    AddBigButton(QStringLiteral("CantFrame"), QStringLiteral("btnCant"), QStringLiteral("launcher/btnCant"),
                 104, 496, QStringLiteral("粵語"), 1,
                 [this] { LaunchGame(this, frmExporting::pGame, Voice::Cantonese); });
    AddBigButton(QStringLiteral("MandFrame"), QStringLiteral("btnMand"), QStringLiteral("launcher/btnMand"),
                 432, 496, QStringLiteral("普通話"), 2,
                 [this] { LaunchGame(this, frmExporting::pGame, Voice::Mandarin); });
    AddBigButton(QStringLiteral("MusicFrame"), QStringLiteral("btnNoMusic"),
                 QStringLiteral("launcher/btnNoMusic"), 736, 496, QStringLiteral("靜音"), 3,
                 [this] { LaunchGame(this, frmExporting::pGame, Voice::Mute); });
    AddBigButton(QStringLiteral("BackFrame"), QStringLiteral("btnBack"), QStringLiteral("launcher/btnBack"),
                 936, 672, QStringLiteral("返回"), 9, [this] { Navigate(NavigateTo::Back); });
    // The object names do not follow the digits: Label2 carries 1 and Label1 carries 2.
    AddDigit(QStringLiteral("Label2"), 1, QStringLiteral("launcher/voicedigit1_normal"), 176, 664);
    AddDigit(QStringLiteral("Label1"), 2, QStringLiteral("launcher/voicedigit2_normal"), 504, 664);
    AddDigit(QStringLiteral("Label3"), 3, QStringLiteral("launcher/voicedigit3_normal"), 811, 664);
    AddDigit(QStringLiteral("Label6"), 9, QStringLiteral("launcher/digit9_normal"), 948, 708);
    Pic1 = GamePicture(this, QStringLiteral("Pic1"), QStringLiteral("launcher/pic1_normal"));
    Pic2 = GamePicture(this, QStringLiteral("Pic2"), QStringLiteral("launcher/pic2_normal"));
    lblDrag->lower();
}

// Clears the pointer only if it still names this window, since a newer one may have been loaded
// before this one is destroyed.
frmSetLang::~frmSetLang()
{
    if (loadedSetLang == this)
        loadedSetLang = nullptr;
}

frmSetLang* frmSetLang::Load()
{
    if (!loadedSetLang)
        loadedSetLang = new frmSetLang();
    return loadedSetLang;
}

frmSetLang* frmSetLang::Instance()
{
    return loadedSetLang;
}

void frmSetLang::SetPic(int PicInt)
{
    if (PicInt == 1) {
        frmExporting::pGame = 2;
        Pic1->show();
        Pic2->hide();
    } else if (PicInt == 2) {
        frmExporting::pGame = 3;
        Pic1->hide();
        Pic2->show();
    }
}

void frmSetLang::Navigate(NavigateTo where)
{
    // Only Back opens another window; any other value just closes this one.
    if (where == NavigateTo::Back)
        frmSetGame::Load()->ShowAt(pos());
    if (loadedSetLang == this)
        loadedSetLang = nullptr;
    Unload();
}
