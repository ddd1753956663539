#pragma once
#include <QString>

class QWidget;

// One running copy per program and user. The first copy listens on a local socket; a later copy
// asks it to restore, raise and focus its visible window, and then reports that it must end.
// Returns true when this process is the only copy (and now listens), false when another copy runs.
bool ClaimSingleInstance(const QString& programName);

// The socket name for a program, per user.
QString SingleInstanceKey(const QString& programName);

// Restores, raises and focuses the visible top-level window of this process (the listener does this).
void BringVisibleWindowForward();
