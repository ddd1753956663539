/*
 * Stores the input scheme as a key string in the same INI file as the music choice.
 */
#include "preparation/schemechoice.h"

#include "preparation/musicchoice.h"

#include <QSettings>

namespace {

const QString kSchemeKey = QStringLiteral("Input/Scheme");

} // namespace

InputScheme SchemeWanted()
{
    const QSettings settings(LauncherSettingsPath(), QSettings::IniFormat);
    // When nothing has been saved yet, SchemeFromKey receives an empty string.
    return SchemeFromKey(settings.value(kSchemeKey).toString());
}

void SetSchemeWanted(InputScheme scheme)
{
    QSettings settings(LauncherSettingsPath(), QSettings::IniFormat);
    settings.setValue(kSchemeKey, SchemeKey(scheme));
    settings.sync();
}
