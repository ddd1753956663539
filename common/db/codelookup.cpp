/*
 * Finds the codes of a text in an open code database. CodeLookupSql chooses the query, LookupCodes
 * binds the text, runs it and joins the rows, and LookupQuickCodes calls LookupCodes once per
 * character before combining the answers. A failure travels back in the result's ok, errorNumber
 * and error.
 */
#include "codelookup.h"

#include "clssqldb.h"
#include "core/inputscheme.h"

#include <sqlcipher/sqlite3.h>

QString CodeLookupSql(const QString& table)
{
    QString name;
    if (table.compare(QLatin1String("Char"), Qt::CaseInsensitive) == 0)
        name = QStringLiteral("Char");
    else if (table.compare(QLatin1String("Phrase"), Qt::CaseInsensitive) == 0)
        name = QStringLiteral("Phrase");
    else
        return QString();
    return QStringLiteral("SELECT DECRYPT(Code) FROM %1 WHERE DECRYPT(Text) = ?").arg(name);
}

CodeLookupResult LookupCodes(clsSqlDb& db, const QString& table, const QString& text,
                             const QString& separator)
{
    CodeLookupResult result;
    const QString sql = CodeLookupSql(table);
    if (sql.isEmpty()) {
        result.ok = false;
        result.errorNumber = SQLITE_ERROR;
        result.error = QStringLiteral("Error: %1\r\nno code table %2").arg(SQLITE_ERROR).arg(table);
        qCDebug(lumDb).noquote() << "LookupCodes: no code table" << table;
        return result;
    }
    clsSqlDb::ResultSet rs = db.Exec(sql, {text});
    if (rs.ErrorNumber() != 0) {
        // A page that fails its check ends the statement early: no partial answer is given.
        result.ok = false;
        result.errorNumber = rs.ErrorNumber();
        result.error = QStringLiteral("Error: %1\r\n%2").arg(rs.ErrorNumber()).arg(rs.ErrorText());
        return result;
    }
    while (!rs.EOF_()) {
        // Tests the joined text, not a row count, so empty leading values add no separator: rows
        // "", "A", "B" with "," give "A,B".
        if (!result.codes.isEmpty())
            result.codes += separator;
        result.codes += rs.Value(0);
        rs.MoveNext();
    }
    return result;
}

QString LookupCodeText(clsSqlDb& db, const QString& table, const QString& text, const QString& separator)
{
    return LookupCodes(db, table, text, separator).codes;
}

CodeLookupResult LookupQuickCodes(clsSqlDb& db, const QString& text, const QString& separator, int maxLength)
{
    CodeLookupResult result;
    QList<QStringList> perCharacter;
    // Split by code point, since a supplementary-plane character takes two UTF-16 units and half
    // of it would match no row.
    const QList<uint> points = text.toUcs4();
    for (const uint point : points) {
        const char32_t one = point;
        // The comma is fixed because the split below depends on it; the caller's separator serves
        // only the final join.
        const CodeLookupResult found =
            LookupCodes(db, QStringLiteral("Char"), QString::fromUcs4(&one, 1), QStringLiteral(","));
        if (!found.ok)
            return found;
        const QStringList quick = QuickCodes(found.codes.split(QLatin1Char(','), Qt::SkipEmptyParts));
        // One character without quick codes ends the lookup with empty codes, dropping what
        // earlier characters gave.
        if (quick.isEmpty())
            return result;
        perCharacter.append(quick);
    }
    result.codes = PhraseQuickCodes(perCharacter, maxLength).join(separator);
    return result;
}
