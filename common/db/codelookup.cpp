#include "codelookup.h"

#include "clssqldb.h"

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

QString LookupCodeText(clsSqlDb& db, const QString& table, const QString& text, const QString& separator)
{
    const QString sql = CodeLookupSql(table);
    if (sql.isEmpty()) {
        qCDebug(lumDb).noquote() << "LookupCodeText: no code table" << table;
        return QString();
    }
    clsSqlDb::ResultSet rs = db.Exec(sql, {text});
    QString result;
    while (!rs.EOF_()) {
        if (!result.isEmpty())
            result += separator;
        result += rs.Value(0);
        rs.MoveNext();
    }
    return result;
}
