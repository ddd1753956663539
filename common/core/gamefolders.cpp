/*
 * Tests the numbers in ascending order, padded to three digits: prefix "A" and number 7 give
 * "A007/".
 */
#include "core/gamefolders.h"

#include "core/modfso.h"

QString FindFreeGameFolder(const QString& parent, const QString& prefix)
{
    const QString base = WithSlash(parent) + prefix;
    for (int n = 1; n <= 999; ++n) {
        const QString candidate = base + QStringLiteral("%1/").arg(n, 3, 10, QLatin1Char('0'));
        if (!FolderExists_FSO(candidate))
            return candidate;
    }
    return QString();
}
