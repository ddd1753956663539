#include "games/conversions.h"

#include "audio/mp3encoder.h"
#include "core/modfso.h"

#include <QElapsedTimer>
#include <QHash>

namespace {

QHash<QString, QElapsedTimer>& conversions()
{
    static QHash<QString, QElapsedTimer> map;
    return map;
}

} // namespace

Result StartConversion(const QString& appFolder, const QString& wavPath, const QString& mp3Path)
{
    Result started = StartMp3Encoder(appFolder, wavPath, mp3Path);
    if (!started)
        return started;
    QElapsedTimer clock;
    clock.start();
    conversions().insert(mp3Path, clock);
    return Result::success();
}

bool IsConversionRunning(const QString& mp3Path)
{
    const auto it = conversions().constFind(mp3Path);
    return it != conversions().constEnd() && !FileExists_FSO(mp3Path) && it->elapsed() < ConversionTimeoutMs;
}

bool WasConversionStarted(const QString& mp3Path)
{
    return conversions().contains(mp3Path);
}

void ForgetConversion(const QString& mp3Path)
{
    conversions().remove(mp3Path);
}
