/*
 * Defines the one LauncherState object that the launcher's code shares.
 */
#include "launcherstate.h"

LauncherStateRecord LauncherState;
