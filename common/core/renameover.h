#pragma once
#include "result.h"

#include <QString>

class QTemporaryFile;

// Puts a temporary file, written whole, in place of target in one rename (a reader sees the old file or
// the new one, never half of one) and keeps it from going with the object; without waiting for the disk.
// On failure the reason, and the temporary file still goes with the object.
Result RenameOver(QTemporaryFile& file, const QString& target);
