#pragma once
#include <QByteArray>
#include <QString>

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

struct FileReadResult
{
    QByteArray bytes;
    FileReadError error = FileReadError::None;
    QString errorText; // empty when the read succeeded
    bool ok() const { return error == FileReadError::None; }
};

FileReadResult ReadRegularFile(const QString& path, qint64 maxBytes);
