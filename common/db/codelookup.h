#pragma once
#include "core/result.h"

#include <QString>

class clsSqlDb;

// The codes of a character (table "Char") or a phrase (table "Phrase"), in the engine's row order,
// joined by `separator`; empty when the text has no row, the table is neither of the two, or the
// database cannot be read (LookupCodes tells these apart). The text is bound as a value, so quotes,
// backslashes and "%" are plain characters of it.
QString LookupCodeText(clsSqlDb& db, const QString& table, const QString& text, const QString& separator);

// The answer of a lookup that tells "no codes" apart from "could not look": a damaged or unreadable
// database, a lost connection or an unknown table give ok false with the engine's reason, so the
// caller can say so instead of storing an empty answer.
// ok and error ("Error: <number>" CR LF <description>, as the connection's messages read) as every Result.
struct CodeLookupResult : Result
{
    QString codes;       // joined by the separator; empty when the text has no row
    int errorNumber = 0; // the engine's result code (SQLITE_CORRUPT, SQLITE_NOTADB, ...)
};
CodeLookupResult LookupCodes(clsSqlDb& db, const QString& table, const QString& text,
                             const QString& separator);

// The SQL of the lookup for a table ("Char" or "Phrase"), empty for any other name. Table names
// cannot be bound, so only these two ever reach the query text.
QString CodeLookupSql(const QString& table);

// The Quick codes of a character or a phrase from the Cangjie codes of its characters in the character
// table ("Char") of db, joined by `separator` (see PhraseQuickCodes; maxLength bounds the joined codes).
// Empty when any character has no row; ok false, as LookupCodes, when the database cannot be read.
CodeLookupResult LookupQuickCodes(clsSqlDb& db, const QString& text, const QString& separator, int maxLength);
