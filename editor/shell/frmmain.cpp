#include "shell/frmmain.h"

#include "core/modfso.h"
#include "document/editorstate.h"
#include "games/gamewindow.h"
#include "host/webmodule.h"
#include "shell/gamewindows.h"
#include "shell/projectcommands.h"
#include "ui/drag.h"
#include "ui/hotbutton.h"
#include "ui/messages.h"

#include "ui/art/lumart.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

namespace {
frmMain* loadedMain = nullptr;

struct ButtonPlace
{
    const char* name;
    int left;
    int top;
};

// The six large buttons of the window: five games, then open.
constexpr ButtonPlace kBigButtons[] = {
    {"btnGame1", 118, 157}, {"btnGame2", 422, 157}, {"btnGame3", 724, 157},
    {"btnGame4", 117, 405}, {"btnGame5", 422, 405}, {"btnOpen", 724, 405},
};
} // namespace

void OpenHelpPage(QWidget* owner, const QString& page)
{
    // Shown inside the editor: a school machine may have no desktop browser; a missing page is said.
    const Result shown = ShowHelpPageLoaded(owner, EditorState.AppFolder + page, EditorState.AppFolder);
    if (!shown)
        ShowMessage(owner, AppTitle, shown.error, QMessageBox::Critical);
}

frmMain::frmMain() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmMain"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(AppTitle);
    setFixedSize(1024, 768);

    ImgBg = new QLabel(this);
    ImgBg->setObjectName(QStringLiteral("ImgBg"));
    ImgBg->setGeometry(0, 0, 1024, 768);
    ImgBg->setPixmap(ArtPixmap(QStringLiteral("editor/main_bg")));
    // The window draws the picture as its own opaque background: a child covering the whole window
    // made the first appearance about a third slower. ImgBg keeps the picture but does not paint.
    ImgBg->hide();
    setAttribute(Qt::WA_OpaquePaintEvent);

    // Every place not covered by a button drags the window.
    // A plain transparent widget: it only takes the mouse, and has nothing to paint.
    lblDrag = new QWidget(this);
    lblDrag->setObjectName(QStringLiteral("lblDrag"));
    lblDrag->setGeometry(rect());
    InstallDragHandle(lblDrag);

    for (int i = 0; i < 6; ++i) {
        const ButtonPlace& place = kBigButtons[i];
        const QString name = QString::fromLatin1(place.name);
        HotButton* button = AddButton(name, QStringLiteral(":/art/editor/") + name, place.left, place.top);
        if (i < 5) {
            const int game = i + 1;
            connect(button, &HotButton::Click, this, [this, game] { StartGame(game); });
        } else {
            connect(button, &HotButton::Click, this, &frmMain::OpenClicked);
        }
    }
    HotButton* help = AddButton(QStringLiteral("btnHelp"), QStringLiteral(":/art/common/btnHelp"), 941, 25,
                                QStringLiteral("說明"));
    connect(help, &HotButton::Click, this, [this] { OpenHelpPage(this, QStringLiteral("Help/index.htm")); });
    HotButton* close = AddButton(QStringLiteral("btnClose"), QStringLiteral(":/art/common/btnClose"), 971, 25,
                                 QStringLiteral("關閉"));
    // At the main window no project is open, so nothing is asked.
    connect(close, &HotButton::Click, this, &frmMain::Unload);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void frmMain::paintEvent(QPaintEvent*)
{
    QPainter(this).drawPixmap(0, 0, ImgBg->pixmap());
}

frmMain::~frmMain()
{
    if (loadedMain == this)
        loadedMain = nullptr;
}

HotButton* frmMain::AddButton(const QString& name, const QString& pictures, int left, int top,
                              const QString& toolTip)
{
    auto* button = new HotButton(this);
    button->setObjectName(name);
    button->SetPictures(pictures);
    button->move(left, top);
    if (!toolTip.isEmpty())
        button->setToolTip(toolTip);
    return button;
}

void frmMain::StartGame(int game)
{
    GameWindow* window = LoadGameWindow(game);
    if (!window)
        return;
    // A new project starts from an empty content folder, whatever an earlier one left there.
    if (FolderExists_FSO(EditorState.GameFolder))
        DeleteFolder_FSO(EditorState.GameFolder);
    CreateFolder_FSO(EditorState.GameFolder);
    if (game == 5)
        window->InitBg();
    if (GameWindow* current = EditorState.CurrentGameWindow)
        current->show();
    Unload();
}

void frmMain::OpenClicked()
{
    if (OpenProject())
        Unload();
}

frmMain* frmMain::Load()
{
    if (!loadedMain)
        loadedMain = new frmMain();
    return loadedMain;
}

frmMain* frmMain::Instance()
{
    return loadedMain;
}

void frmMain::Unload()
{
    if (loadedMain == this)
        loadedMain = nullptr;
    close();
}
