#pragma once
#include <QString>

// The key a stroke-shape picture stands for: the second character of its file name ("1a01.jpg" gives
// "a"); a character outside the basic plane (a surrogate pair) counts as one. Empty for a shorter name.
// The editor's captions and export and the launcher's questions all take the key from here.
QString StrokePartKey(const QString& pictureName);
