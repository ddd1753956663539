/*
 * Defines the single record the header declares extern; its strings start empty.
 */
#include "preparation/launcherstate.h"

LauncherStateRecord LauncherState;
