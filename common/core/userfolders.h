#pragma once
#include <QString>

// The user's documents folder, always ending in "/". When the system does not know one, the home
// folder stands in (a bare "/" would be the root of the file system here).
QString GetMyDocFolder();
// The system temporary folder, ending in "/".
QString GetTempFolder();
// The text before the first NUL character, or the whole text.
QString TrimAtNull(const QString& text);
