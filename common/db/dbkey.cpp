/*
 * Locates, reads and checks the database key; reading does not validate, so a missing or malformed
 * value is caught only by calling IsValidCodeDatabaseKey.
 */
#include "dbkey.h"

#include "core/inifile.h"
#include "core/modfso.h"

QString CodeDatabaseKeyFile(const QString& folder)
{
    return WithSlash(folder) + QLatin1String(CodeDatabaseKeyFileName);
}

QByteArray ReadCodeDatabaseKey(const QString& folder)
{
    const QString value = ReadIniValue(QLatin1String(CodeDatabaseKeySection),
                                       QLatin1String(CodeDatabaseKeyName), CodeDatabaseKeyFile(folder));
    return value.toLatin1();
}

bool IsValidCodeDatabaseKey(const QByteArray& key)
{
    if (key.size() != CodeDatabaseKeyLength)
        return false;
    for (const char c : key) {
        // Shuts out space, control characters and non-ASCII bytes, which fail one of the two tests
        // whether char is signed or not.
        if (c < 0x21 || c > 0x7e)
            return false;
    }
    return true;
}
