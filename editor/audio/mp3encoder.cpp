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

Result StartMp3Encoder(const QString& appFolder, const QString& wavPath, const QString& mp3Path)
{
    // The paths go as separate arguments, never through a shell, so no file name can change the command.
    QProcess encoder;
    encoder.setProgram(Mp3EncoderPath(appFolder));
    encoder.setArguments({QDir::toNativeSeparators(wavPath), QDir::toNativeSeparators(mp3Path)});
    encoder.setWorkingDirectory(appFolder + QStringLiteral("encoder/"));
    if (!encoder.startDetached())
        return Result::failure(QStringLiteral("無法啟動 MP3 編碼程式 %1：%2")
                                   .arg(QDir::toNativeSeparators(encoder.program()), encoder.errorString()));
    return Result::success();
}
