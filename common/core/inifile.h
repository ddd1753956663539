#pragma once
#include <QString>

// INI files in the private-profile form: sections and keys matched without regard to case,
// surrounding double quotes removed on read, values written in double quotes, CR LF line ends.
// Only regular files up to MaxIniFileBytes are read; anything else is a failure, never a wait.

// Far beyond any settings file of ours, small enough to read at once.
constexpr qint64 MaxIniFileBytes = 4 * 1024 * 1024;

// The value, or empty when the key, the section or the file is missing or the file cannot be read.
QString ReadIniValue(const QString& section, const QString& key, const QString& file);
// As above, telling a file that cannot be read (not regular, too large, unreadable) apart: false with
// errText set. A missing file or key is no failure: true with an empty value.
bool ReadIniValue(const QString& section, const QString& key, const QString& file, QString& value,
                  QString& errText);

// Sets the key, creating the file or section when missing. Every line it does not change keeps its bytes.
// Fails (old file untouched) when the file exists but cannot be read, or when the section, key or value
// holds a line break.
bool WriteIniValue(const QString& section, const QString& key, const QString& value, const QString& file);
bool WriteIniValue(const QString& section, const QString& key, const QString& value, const QString& file,
                   QString& errText);
