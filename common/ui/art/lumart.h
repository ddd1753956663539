#pragma once
#include <QPixmap>
#include <QString>

// The generated artwork, compiled in under the resource prefix ":/art/". Linking the lumart target
// registers it already; calling this as well is harmless and keeps it when linked in other ways.
void InitArtResources();

// ":/art/" + name, for example ArtPath("editor/main_bg.png").
inline QString ArtPath(const QString& name)
{
    return QStringLiteral(":/art/") + name;
}

// A picture of the artwork by its name without ending ("editor/main_bg"): the raw form when the
// generator wrote one (shown without decoding), else the PNG. A null pixmap when neither exists.
QPixmap ArtPixmap(const QString& name);
