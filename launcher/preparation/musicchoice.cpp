/*
 * Keeps the music choice in an INI file, opening a new QSettings for each call.
 */
#include "preparation/musicchoice.h"

#include <QSettings>

namespace {

const QString kMusicKey = QStringLiteral("Music/On");

QSettings launcherSettings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("LUMTyping"),
                     QStringLiteral("Menu"));
}

} // namespace

bool MusicWanted()
{
    return launcherSettings().value(kMusicKey, true).toBool();
}

void SetMusicWanted(bool on)
{
    QSettings settings = launcherSettings();
    settings.setValue(kMusicKey, on);
    // Writes the choice to the file now instead of waiting for the settings object to do it later.
    settings.sync();
}

QString LauncherSettingsPath()
{
    return launcherSettings().fileName();
}
