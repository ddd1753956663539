/*
 * Registers the compiled-in artwork and loads its PNG pictures by name.
 */
#include "ui/art/lumart.h"

#include "ui/pictures.h"

#include <QtGlobal>

void InitArtResources()
{
    Q_INIT_RESOURCE(lumart);
}

QPixmap ArtPixmap(const QString& name)
{
    return LoadPicture(ArtPath(name + QStringLiteral(".png")));
}
