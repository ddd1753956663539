#pragma once
// File and folder operations shared by both programs. No operation throws; failures come back as
// false, 0 or an empty text. Folder values end in "/"; a folder argument may end in "/" or not.

#include <QLoggingCategory>
#include <QString>
#include <functional>

Q_DECLARE_LOGGING_CATEGORY(lumFso)

// A permission-denied failure is the one failure the user sees; the UI layer installs the box.
using InUseNotifier = std::function<void(const QString& message)>;
void SetInUseNotifier(InUseNotifier notifier);
void NotifyInUse(const QString& path);
QString InUseMessage(const QString& path);

// Text-stream modes and formats of Write_FSO / Read_FSO.
enum FsoIoMode
{
    ForReading = 1,
    ForWriting = 2,
    ForAppending = 8
};
enum FsoFormat
{
    TristateUseDefault = -2,
    TristateTrue = -1,
    TristateFalse = 0
};

QString GetFolderPath_FSO(const QString& folder);
QString ToLongPath(const QString& path);
QString ToShortPath(const QString& path);
QString GetFolderPart(const QString& path);
QString GetFileNamePart(const QString& path);
bool FileExists_FSO(const QString& path);
bool FolderExists_FSO(const QString& path);
QString ShortPath_FSO(const QString& path);
QString GetFileName_FSO(const QString& path);
QString GetFolderName_FSO(const QString& folder);
QString GetNthFile_FSO(const QString& folder, const QString& ending, int n);
int CountFiles_FSO(const QString& folder, const QString& ending);
QString GetNthSubFolder_FSO(const QString& folder, int n);
int CountSubFolders_FSO(const QString& folder);
QString GetParentFolder_FSO(const QString& folder);
QString GetExtensionName_FSO(const QString& path);
bool DeleteFile_FSO(const QString& path);
bool DeleteFolder_FSO(const QString& folder);
bool MoveFile_FSO(const QString& source, const QString& destination);
bool MoveFolder_FSO(const QString& source, const QString& destination);
bool CreateFolder_FSO(const QString& folder);
bool CopyFile_FSO(const QString& source, const QString& destination);
bool CopyFolder_FSO(const QString& source, const QString& destination);
bool Write_FSO(const QString& path, const QString& text, int ioMode, int format);
QString Read_FSO(const QString& path, int format);

// Appends "/" when the folder text does not end in one (empty stays empty).
QString WithSlash(const QString& folder);
