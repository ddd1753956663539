#pragma once
// ZIP archive wrappers over libzip: the project archive is written and read only through these.
// No operation throws; failures come back as a Result with their reason and are traced to the lum.zip
// category.

#include "core/result.h"

#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <functional>

Q_DECLARE_LOGGING_CATEGORY(lumZip)

// Packs every file and folder under SrcFolder into the archive DestPath: names relative to the
// folder with "/" separators, folder entries ("game2/"), deflate level 9, no comment. The archive is
// written under a temporary name beside DestPath and renamed over it only when complete, so a failed
// save leaves an earlier archive untouched. A non-empty password encrypts the entries (AES-256).
// Fails when the folder is missing or empty, DestPath is empty, or writing fails (libzip's reason:
// "No space left on device" and the like).
Result ZipFolder(const QString& SrcFolder, const QString& DestPath, const QString& password);
// The same; beforeWrite runs after every entry is listed and before the archive is written, the one
// moment at which a source that vanishes makes a real write fail part-way.
Result ZipFolder(const QString& SrcFolder, const QString& DestPath, const QString& password,
                 const std::function<void()>& beforeWrite);

// The entry names that two or more entries of the archive share once made relative ("a/b", "./a/b",
// "a\\b"): an archive no save of ours writes. Empty when every name is unique or the archive is unreadable.
QStringList RepeatedEntryNames(const QString& archive);

// The unpacked size the archive declares for the entry whose relative name is entryName ("game5/Text");
// -1 when there is no such entry or the archive is unreadable. Lets a caller refuse before unpacking.
qint64 DeclaredEntrySize(const QString& archive, const QString& entryName);

// Removes from folder the temporary files a save of archiveName left when it was killed part-way
// (".NAME.8hex.tmp" and libzip's ".NAME.8hex.tmp.XXXXXX"), plain files only and nothing else; with
// archiveName empty, those of every "*.lum". ZipFolder does it for its own target. Returns how many.
int RemoveSaveLeftovers(const QString& folder, const QString& archiveName = QString());

// Unpacks every entry of the archive into folder (created when missing). The whole archive is checked
// before anything is written: an entry that is absolute, has a ".." part, is a symbolic link, or is
// encrypted without a password given makes the unpack fail with nothing written. False as well for a
// damaged file or one that is no ZIP archive.
// Bounds: the sizes the entries declare must add up to no more than MaxUnpackedBytes and fit the free
// space of the folder's file system, and an entry that yields more bytes than it declares is stopped.
// On any failure the files and folders this call made are removed again; the result says why.
Result UnzipArchive(const QString& archive, const QString& folder, const QString& password);

// The most a project can hold unpacked: fifty five-minute recordings as WAV (8-bit mono 44100 Hz, about
// 13 MB each) and MP3, background music and pictures stay well below 1 GiB.
constexpr qint64 MaxUnpackedBytes = qint64(1) << 30;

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
