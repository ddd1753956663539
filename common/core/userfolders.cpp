/*
 * Looks up the documents and temporary folders, cutting each path at a NUL before WithSlash gets
 * it.
 */
#include "userfolders.h"

#include "modfso.h"

#include <QDir>
#include <QStandardPaths>

QString TrimAtNull(const QString& text)
{
    const int nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

QString GetMyDocFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A documents folder that is named but does not exist also gives way to the home folder.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return WithSlash(TrimAtNull(folder));
}

QString GetTempFolder()
{
    return WithSlash(TrimAtNull(QDir::tempPath()));
}
