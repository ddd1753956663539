#include "shell/frmmain.h"

#include "shell/editorstate.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
frmMain *loadedMain = nullptr;
}

frmMain::frmMain()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmMain"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(AppTitle);
    setFixedSize(1024, 768);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

frmMain::~frmMain()
{
    if (loadedMain == this)
        loadedMain = nullptr;
}

frmMain *frmMain::Load()
{
    if (!loadedMain)
        loadedMain = new frmMain();
    return loadedMain;
}

frmMain *frmMain::Instance()
{
    return loadedMain;
}

void frmMain::Unload()
{
    if (loadedMain == this)
        loadedMain = nullptr;
    close();
}
