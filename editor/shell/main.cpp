#include "shell/startup.h"
#include "ui/uilanguage.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("LUMCreator"));
    // The last editor window closing ends the program; message boxes alone do not keep it alive.
    QApplication::setQuitOnLastWindowClosed(true);
    InstallProgramLanguage(&app);
    int exitCode = 0;
    if (!Main(&exitCode))
        return exitCode;
    return app.exec();
}
