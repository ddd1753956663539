#pragma once
#include "core/result.h"

#include <QByteArray>
#include <QList>
#include <QString>

// One entry of a stored ZIP archive: its name inside the archive (UTF-8, "/" between folders) and either
// the file it is copied from or, when file is empty, the bytes it holds.
struct StoredZipEntry
{
    QByteArray name;
    QString file;
    QByteArray bytes;
};

// Writes a ZIP archive of the entries in order, each stored as it is (no compression): the data of a file
// is read once for its CRC-32 and then copied by the kernel, so the archive costs little more than a copy
// of its files. Written under a passing name beside target and renamed over it once whole, readable by
// all (0644). Archives needing ZIP64 (over 65,535 entries or 4 GiB) are refused.
Result WriteStoredZip(const QString& target, const QList<StoredZipEntry>& entries);
