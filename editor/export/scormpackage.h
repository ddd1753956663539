#pragma once
#include "core/result.h"

#include <QString>
#include <QStringList>

// The package a learning platform takes (SCORM 1.2 content packaging): one ZIP file with imsmanifest.xml at
// its root and one shareable content object, the game's index.html, with the media it plays.

// The score (0 to 100) at which a round counts as passed, unless the platform gives its own.
constexpr int ScormMasteryScore = 60;

// The package's name beside the game folder's other files: the folder's own name and ".zip".
QString ScormPackageName(const QString& folder);

// The files of the package taken from an exported folder, relative and with "/": index.html and what the
// page plays from data/ (the desktop movies and the data file, whose questions the page holds, stay out).
QStringList ScormPackageFiles(const QString& folder);

// The text of imsmanifest.xml: one organisation with one item over the one resource listing every file.
QString ScormManifest(int game, const QString& title, const QStringList& files, int masteryScore);

// Writes the package into folder (ending in "/"); written under a passing name and then renamed, so a
// half-written package is never left under the real name.
Result WriteScormPackage(int game, const QString& folder);
