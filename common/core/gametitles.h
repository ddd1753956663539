#pragma once
#include <QString>

// Titles of the five games (1 to 5), shown as tooltips and used as folder prefixes; empty otherwise.
QString GameTitleOf(int game);
