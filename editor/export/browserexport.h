#pragma once
#include "core/result.h"

#include <QString>

// The browser forms of an exported game folder: index.html, which plays the game in any web browser, and
// the learning-platform package of the same game beside it.

// The parts of the page in a game's template folder, below "browser/": the game movie, its opening and
// ending, and the script that stands in for the game program's host.
struct BrowserParts
{
    QString Game;
    QString Opening;
    QString Ending;
    QString Host;
};

// The parts from gameDataPath + "browser/"; every one must be there.
Result ReadBrowserParts(const QString& gameDataPath, BrowserParts& parts);

// The whole index.html: the game movie with the questions (the text of typing.xml), the opening, the
// ending and the mastery score written in as data, and the host script after them.
QString BrowserPage(int game, const BrowserParts& parts, const QString& typingXml, int masteryScore);

// Writes index.html and the package into folder (ending in "/"), after the desktop folder is complete.
Result WriteBrowserForms(int game, const QString& gameDataPath, const QString& typingXml,
                               const QString& folder);
