/*
 * Registers the compiled-in lumart resources with Qt when the program calls it.
 */
#include "lumart.h"

#include <QtGlobal>

void InitArtResources()
{
    Q_INIT_RESOURCE(lumart);
}
