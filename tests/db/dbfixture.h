#pragma once
// Small keyed code databases for the tests, written with the same writer as the build.

#include "codedbwriter.h"
#include "core/inifile.h"
#include "db/dbkey.h"

#include <QDir>
#include <QFile>

// A key of the required form that is not the installed one.
inline const QByteArray FixtureKey = QByteArrayLiteral("TestKey-0123456789abc");

inline void WriteKeySetting(const QString& folder, const QByteArray& key)
{
    QFile::remove(CodeDatabaseKeyFile(folder));
    WriteIniValue(QLatin1String(CodeDatabaseKeySection), QLatin1String(CodeDatabaseKeyName),
                  QString::fromLatin1(key), CodeDatabaseKeyFile(folder));
}

// Writes <folder>/<file> with the rows and the key setting beside it; returns the database path.
inline QString WriteFixture(const QString& folder, const QString& file, const QString& table,
                            const QList<CodeRow>& rows, const QByteArray& key = FixtureKey)
{
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(file);
    QString error;
    if (!WriteCodeDatabase(path, table, rows, key, TextIndex::Decrypt, &error))
        qWarning("fixture: %s", qPrintable(error));
    WriteKeySetting(folder, key);
    return path;
}
