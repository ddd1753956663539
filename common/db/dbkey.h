#pragma once
#include <QString>

// The key of the code databases is a setting installed beside them, never part of the program.
inline constexpr char CodeDatabaseKeyFileName[] = "dbkey.ini";
inline constexpr char CodeDatabaseKeySection[] = "CodeDatabase";
inline constexpr char CodeDatabaseKeyName[] = "CodeDatabaseKey";
inline constexpr int CodeDatabaseKeyLength = 21;

// Path of the key setting file in a data folder (with or without the trailing "/").
QString CodeDatabaseKeyFile(const QString& folder);

// `CodeDatabaseKey` as stored in the folder's setting file; empty when the file or key is missing.
QByteArray ReadCodeDatabaseKey(const QString& folder);

// True for a value the databases can be keyed with: 21 printable ASCII characters.
bool IsValidCodeDatabaseKey(const QByteArray& key);
