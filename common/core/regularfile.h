#pragma once
#include "core/result.h"

#include <QByteArray>
#include <QString>
#include <memory>

class QFile;

// Whole-file reads of files a stranger may have handed over: only regular files (a link to one
// counts), never more than a stated size, so a pipe, a device or a huge file cannot stall a reader.
enum class FileReadError
{
    None,
    Missing,    // nothing at the path
    NotRegular, // a folder, pipe, device or socket
    TooLarge,   // more bytes than the caller accepts
    Unreadable  // present but could not be opened or read
};

// ok and error (why) as every Result; kind says which failure.
struct FileReadResult : Result
{
    QByteArray bytes;
    FileReadError kind = FileReadError::None;
};

FileReadResult ReadRegularFile(const QString& path, qint64 maxBytes);

// Opens a regular file for reading without ever waiting: a pipe or device found at the path (even one
// put there after a check) is refused, not opened. Null with errText set on failure.
std::unique_ptr<QFile> OpenRegularFile(const QString& path, QString* errText);
