#pragma once
// One connection to one code database: a keyed SQLCipher file opened read-only.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

Q_DECLARE_LOGGING_CATEGORY(lumDb)

struct sqlite3;
struct sqlite3_stmt;

// ConnectDB and CloseDB failures are shown to the user; lumdb has no widgets, so the UI installs
// the box. Without a notifier the message goes to the log.
using SqlDbNotifier = std::function<void(const QString& title, const QString& text)>;
void SetSqlDbNotifier(SqlDbNotifier notifier);

class clsSqlDb
{
public:
    // The rows of one statement, read in full when it runs; the cursor starts on the first row.
    class ResultSet
    {
    public:
        bool EOF_() const { return m_row >= m_rows.size(); }
        bool atEnd() const { return EOF_(); }
        // Text of a column of the current row; empty past the end, for NULL or an unknown column.
        QString Value(int column) const;
        QString Value(const QString& columnName) const;
        void MoveNext();

        QStringList ColumnNames() const { return m_columns; }
        qsizetype RowCount() const { return m_rows.size(); }
        // SQLite result code of the statement (0 when it ran) and its description.
        int ErrorNumber() const { return m_errorNumber; }
        QString ErrorText() const { return m_errorText; }

    private:
        friend class clsSqlDb;
        QStringList m_columns;
        QList<QStringList> m_rows;
        qsizetype m_row = 0;
        int m_errorNumber = 0;
        QString m_errorText;
    };

    clsSqlDb() = default;
    ~clsSqlDb();
    clsSqlDb(const clsSqlDb&) = delete;
    clsSqlDb& operator=(const clsSqlDb&) = delete;

    // Opens the database read-only and keys it with the `CodeDatabaseKey` setting of its folder.
    // A missing file, a wrong key or a damaged file shows "Error: " + number + CR LF + description
    // and returns false.
    bool ConnectDB(const QString& path);
    // Runs the statement(s); the result holds the rows of the last one. Errors give an empty set. A text
    // of one statement is prepared once and kept for the next call with the same text.
    ResultSet Exec(const QString& sql);
    // As above with the values bound, in order, to the statement's "?" parameters.
    ResultSet Exec(const QString& sql, const QStringList& params);
    bool CloseDB();
    // Debug output of the schema table: type, table name and SQL of every entry.
    void ShowTableInfo();

    bool IsConnected() const { return m_db != nullptr; }

private:
    void finalizeStatements();

    sqlite3* m_db = nullptr;
    QHash<QByteArray, sqlite3_stmt*> m_statements;
};

// The program's one connection to the code database at path: opened (and keyed) the first time it is
// asked for, and again when the file changed or the last attempt failed; nullptr when it cannot be
// opened, after ConnectDB has told why. Rows and windows share it instead of keying one each.
std::shared_ptr<clsSqlDb> SharedCodeDatabase(const QString& path);
// The same with the file's CodeDatabaseStamp, for a caller that has just taken it.
std::shared_ptr<clsSqlDb> SharedCodeDatabase(const QString& path, const QString& stamp);
// What tells one state of the database file from another (its size and the time of its last write);
// empty when there is no file. Cheap enough for every page turn: no local-time conversion.
QString CodeDatabaseStamp(const QString& path);
