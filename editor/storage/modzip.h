#pragma once
// ZIP archive wrappers over libzip: the project archive is written and read only through these.
// No operation throws; failures come back as false and are traced to the lum.zip category.

#include <QLoggingCategory>
#include <QString>
#include <functional>

Q_DECLARE_LOGGING_CATEGORY(lumZip)

// Packs every file and folder under SrcFolder into the archive DestPath: names relative to the
// folder with "/" separators, folder entries ("game2/"), deflate level 9, no comment. The archive is
// written under a temporary name beside DestPath and renamed over it only when complete, so a failed
// save leaves an earlier archive untouched. A non-empty password encrypts the entries (AES-256).
// False when the folder is missing or empty, DestPath is empty, or writing fails.
bool ZipFolder(const QString& SrcFolder, const QString& DestPath, const QString& password);

// Unpacks every entry of the archive into folder (created when missing). The whole archive is checked
// before anything is written: an entry that is absolute, has a ".." part, is a symbolic link, or is
// encrypted without a password given makes the unpack fail with nothing written. False as well for a
// damaged file or one that is no ZIP archive.
bool UnzipArchive(const QString& archive, const QString& folder, const QString& password);

// True when the folder exists and can be searched.
bool FolderFound(const QString& folder);
// True when every entry of the folder has a name beginning with "." (also when it has none).
bool IsFolderEmpty(const QString& folder);

// Answer to the question asked when an entry would replace a file already unpacked or present.
enum class ReplaceAnswer
{
    Yes,   // replace this file
    No,    // keep the existing file
    Cancel // keep this and every further existing file
};
// The question takes the entry's name. Without one installed, existing files are replaced.
using ReplaceQuestion = std::function<ReplaceAnswer(const QString& entryName)>;
void SetReplaceQuestion(ReplaceQuestion question);

// Runs after ZipFolder has listed every entry and before the archive is written; lets tests change the
// source folder at the one moment a real write can be made to fail part-way. Empty by default.
void SetZipBeforeWriteHook(std::function<void()> hook);
