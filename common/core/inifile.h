#pragma once
#include <QString>

// INI files in the private-profile form: sections and keys matched without regard to case,
// surrounding double quotes removed on read, values written in double quotes, CR LF line ends.
QString ReadIniValue(const QString& section, const QString& key, const QString& file);
bool WriteIniValue(const QString& section, const QString& key, const QString& value, const QString& file);
