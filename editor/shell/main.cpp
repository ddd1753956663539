#include "shell/startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("LUMCreator"));
    // The last editor window closing ends the program; message boxes alone do not keep it alive.
    QApplication::setQuitOnLastWindowClosed(true);
    int exitCode = 0;
    if (!Main(&exitCode))
        return exitCode;
    return app.exec();
}
