#pragma once
#include <QString>

// Whole-text files in a named character set. "UTF-8" files carry the byte-order mark EF BB BF.
// Mode "W" replaces the file (atomically: a failed write keeps the old file). "A" adds the text's bytes
// after the file's own, which are never rewritten (the mark only goes into a new or empty file); a path
// that is not a regular file fails. Returns false with errText set on failure.
//
// A replacement normally waits until its bytes are on the disk. TextFileUse::Scratch leaves that to the
// system, for a file that is made anew before every use and not kept (a prepared game's data file): it
// is still written under a temporary name and renamed, so a reader never sees half of it.
enum class TextFileUse
{
    Kept,
    Scratch
};
bool WriteTextFile(const QString& text, const QString& path, const QString& mode, const QString& charset,
                   QString& errText, TextFileUse use = TextFileUse::Kept);
// Reads the whole file (regular files only); the mark is not part of the text. On failure text is left
// unchanged.
bool ReadTextFile(QString& text, const QString& path, const QString& charset, QString& errText);
