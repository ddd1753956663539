#pragma once
#include <QString>

// Packs every file and folder under SrcFolder into the archive DestPath (names relative to the
// folder, "/" separators, folder entries, deflate level 9, no comment). True when written.
bool ZipFolder(const QString& SrcFolder, const QString& DestPath, const QString& password);
// Unpacks every entry of the archive into folder. True when unpacked.
bool UnzipArchive(const QString& archive, const QString& folder, const QString& password);
// True when the folder has any entry.
bool FolderFound(const QString& folder);
// True when every entry of the folder has a name beginning with ".".
bool IsFolderEmpty(const QString& folder);
