#pragma once
// Reading a ZIP archive for assertions, straight through libzip (not through the code under test).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The names of every entry in archive order; empty when the archive cannot be opened.
QStringList ZipEntryNames(const QString& archive);
// The content of one entry; none when the archive or the entry is missing or unreadable.
std::optional<QByteArray> ZipEntryData(const QString& archive, const QString& entryName);
