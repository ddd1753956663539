#pragma once
#include <QString>

// The first free numbered folder parent + prefix + 001..999 + "/", gaps reused; empty when all are
// taken. It only tests; nothing is created.
QString FindFreeGameFolder(const QString& parent, const QString& prefix);

// True when the text holds a character that is not full width. CR and LF are ignored; "?" always
// counts as half width; otherwise a character is full width when code page 950 encodes it in two
// bytes or cannot encode it at all.
bool ContainsHalfWidth(const QString& text);

// Titles of the five games (1 to 5), shown as tooltips and used as folder prefixes; empty otherwise.
QString GameTitleOf(int game);
