#pragma once
// Writes a code database (table of Text and Code rows) in one go, used by the build and by tests.

#include <QByteArray>
#include <QList>
#include <QString>

struct CodeRow
{
    QString Text;
    QString Code;
};

enum class TextIndex
{
    Decrypt, // on DECRYPT(Text): the form the lookup query uses
    Plain,   // on Text itself
    None,
};

// Creates `path` with table `table` holding `rows` in the given order. A non-empty key encrypts every
// page; an empty key writes a plain SQLite file. The file appears only when it is complete.
bool WriteCodeDatabase(const QString& path, const QString& table, const QList<CodeRow>& rows,
                       const QByteArray& key, TextIndex index, QString* error);
