#include "shell/startup.h"
#include "ui/uilanguage.h"

#include <lumart.h>

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Menu"));
    // The launcher ends through QuitLauncher; windows hand over to one another, and message boxes alone
    // must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    InitArtResources();
    InstallProgramLanguage(&app);
    int exitCode = 0;
    if (!Main(&exitCode))
        return exitCode;
    return app.exec();
}
