#pragma once
#include <QString>

class clsSqlDb;

// The codes of a character (table "Char") or a phrase (table "Phrase"), in the engine's row order,
// joined by `separator`; empty when the text has no row, the table is neither of the two, or the
// database cannot be read. The text is bound as a value, so quotes, backslashes and "%" are plain
// characters of it.
QString LookupCodeText(clsSqlDb& db, const QString& table, const QString& text, const QString& separator);

// The SQL of the lookup for a table ("Char" or "Phrase"), empty for any other name. Table names
// cannot be bound, so only these two ever reach the query text.
QString CodeLookupSql(const QString& table);
