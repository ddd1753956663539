#pragma once
#include <QString>

// True when the text holds a character that is not full width. CR and LF are ignored; "?" always
// counts as half width; otherwise a character is full width when code page 950 encodes it in two
// bytes or cannot encode it at all.
bool ContainsHalfWidth(const QString& text);
