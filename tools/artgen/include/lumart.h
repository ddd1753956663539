#pragma once
#include <QString>

// The generated artwork, compiled in under the resource prefix ":/art/". Linking the lumart target
// registers it already; calling this as well is harmless and keeps it when linked in other ways.
void InitArtResources();

// ":/art/" + name, for example ArtPath("editor/main_bg.png").
inline QString ArtPath(const QString& name)
{
    return QStringLiteral(":/art/") + name;
}
