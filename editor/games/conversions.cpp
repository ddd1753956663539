/*
 * Keeps a clock for each MP3 path whose encoder was launched, so that a missing MP3 can be read as
 * still converting or as failed; an entry stays until ForgetConversion, even once the MP3 exists.
 */
#include "games/conversions.h"

#include "audio/mp3encoder.h"
#include "core/modfso.h"

#include <QElapsedTimer>
#include <QHash>

namespace {

QHash<QString, QElapsedTimer>& started()
{
    static QHash<QString, QElapsedTimer> map;
    return map;
}

} // namespace

bool StartConversion(const QString& appFolder, const QString& wavPath, const QString& mp3Path)
{
    if (!StartMp3Encoder(appFolder, wavPath, mp3Path))
        return false;
    QElapsedTimer clock;
    clock.start();
    started().insert(mp3Path, clock);
    return true;
}

bool IsConversionRunning(const QString& mp3Path)
{
    const auto it = started().constFind(mp3Path);
    // From 60000 ms on this is false while WasConversionStarted stays true.
    return it != started().constEnd() && !FileExists_FSO(mp3Path) && it->elapsed() < ConversionTimeoutMs;
}

bool WasConversionStarted(const QString& mp3Path)
{
    return started().contains(mp3Path);
}

void ForgetConversion(const QString& mp3Path)
{
    started().remove(mp3Path);
}
