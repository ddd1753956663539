#pragma once
#include <QString>

// Whole-text files in a named character set. "UTF-8" files carry the byte-order mark EF BB BF.
// Mode "W" replaces the file (atomically: a failed write keeps the old file), "A" appends by
// rewriting the whole file with one mark at its start. Returns false with errText set on failure.
bool WriteTextFile(const QString& text, const QString& path, const QString& mode, const QString& charset,
                   QString& errText);
// Reads the whole file; the mark is not part of the text. On failure text is left unchanged.
bool ReadTextFile(QString& text, const QString& path, const QString& charset, QString& errText);
