#include "audio/mp3encoder.h"

#include <QDir>
#include <QProcess>

QString Mp3EncoderPath(const QString& appFolder)
{
#ifdef Q_OS_WIN
    return appFolder + QStringLiteral("encoder/mp3enc.exe");
#else
    return appFolder + QStringLiteral("encoder/mp3enc");
#endif
}

bool StartMp3Encoder(const QString& appFolder, const QString& wavPath, const QString& mp3Path)
{
    // The paths go as separate arguments, never through a shell, so no file name can change the command.
    return QProcess::startDetached(Mp3EncoderPath(appFolder),
                                   {QDir::toNativeSeparators(wavPath), QDir::toNativeSeparators(mp3Path)},
                                   appFolder + QStringLiteral("encoder/"));
}
