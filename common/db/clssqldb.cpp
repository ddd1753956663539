/*
 * Opens keyed SQLite databases read-only, runs SQL text on them and returns whole result sets as
 * strings. Exec needs a successful ConnectDB first; it copies the rows out, so a ResultSet
 * outlives its statement. Texts of one statement stay prepared in m_statements until CloseDB
 * finalizes them. Connection errors go to the notifier or, without one, to the log, while Exec
 * errors travel in the ResultSet. SharedCodeDatabase keeps one connection per path and replaces it
 * when the file's stamp changes.
 */
#include "clssqldb.h"

#include "dbkey.h"
#include "sqlfunctions.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <qplatformdefs.h>

Q_LOGGING_CATEGORY(lumDb, "lum.db")

namespace {

// Built on first use, so a notifier can be set even while other static objects are still being
// constructed.
SqlDbNotifier& notifier()
{
    static SqlDbNotifier instance;
    return instance;
}

void reportError(int number, const QString& description)
{
    const QString text =
        QStringLiteral("Error: ") + QString::number(number) + QStringLiteral("\r\n") + description;
    const QString title = QCoreApplication::applicationName();
    if (notifier())
        notifier()(title, text);
    else
        qCWarning(lumDb).noquote() << title << text;
}

// With a handle, the text is that connection's latest message, so it must be fetched before the
// handle is closed or used again.
QString describe(int rc, sqlite3* db)
{
    const char* message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return QString::fromUtf8(message ? message : sqlite3_errstr(rc));
}

// The engine checks the header's page count against the file; an empty file or one cut inside a
// page is caught here.
bool wholePages(sqlite3* db, const QString& path)
{
    sqlite3_stmt* stmt = nullptr;
    qint64 pageSize = 0;
    if (sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        pageSize = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    // With pages of 4096 bytes a file of 8192 passes; one of 10000 leaves 1808 over and is
    // refused.
    const qint64 size = QFileInfo(path).size();
    return pageSize > 0 && size > 0 && size % pageSize == 0;
}

} // namespace

void SetSqlDbNotifier(SqlDbNotifier n)
{
    notifier() = std::move(n);
}

QString clsSqlDb::ResultSet::Value(int column) const
{
    // Past the last row, an unknown column and an SQL NULL all give a null string; a caller cannot
    // tell them apart here.
    if (EOF_() || column < 0 || column >= m_rows[m_row].size())
        return QString();
    return m_rows[m_row][column];
}

QString clsSqlDb::ResultSet::Value(const QString& columnName) const
{
    // An unknown name gives index -1, which the overload above answers with a null string.
    return Value(int(m_columns.indexOf(columnName)));
}

void clsSqlDb::ResultSet::MoveNext()
{
    if (!EOF_())
        ++m_row;
}

clsSqlDb::~clsSqlDb()
{
    CloseDB();
}

bool clsSqlDb::ConnectDB(const QString& path)
{
    // The old connection goes first, so every failure below leaves the object unconnected.
    CloseDB();

    // Read-only: a missing file must fail rather than leave a new empty database behind.
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    // A failed open usually still yields a handle, which holds the message and has to be closed;
    // closing a null one does nothing.
    if (rc != SQLITE_OK) {
        const QString description = describe(rc, db);
        sqlite3_close_v2(db);
        reportError(rc, description);
        return false;
    }
    sqlite3_extended_result_codes(db, 0);

    const QString folder = QFileInfo(path).absolutePath();
    const QByteArray key = ReadCodeDatabaseKey(folder);
    if (key.isEmpty()) {
        sqlite3_close_v2(db);
        reportError(SQLITE_AUTH, QStringLiteral("The setting %1 is missing from %2.")
                                     .arg(QLatin1String(CodeDatabaseKeyName), CodeDatabaseKeyFile(folder)));
        return false;
    }

    // The key must be set before anything reads the file. Each later step runs only while rc is
    // SQLITE_OK, so the first failure is the one reported.
    rc = sqlite3_key(db, key.constData(), int(key.size()));
    if (rc == SQLITE_OK)
        rc = SetKeyDerivationRounds(db);
    if (rc == SQLITE_OK)
        rc = RegisterDecryptFunction(db);
    // The files are only read: keeping the shared lock spares every statement the lock and journal
    // checks, which cost more than the lookup itself.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr);
    // Keying succeeds with any value; the first read of the schema proves the key and the header.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        const QString description = describe(rc, db);
        sqlite3_close_v2(db);
        reportError(rc, description);
        return false;
    }
    if (!wholePages(db, path)) {
        sqlite3_close_v2(db);
        reportError(SQLITE_CORRUPT, QString::fromUtf8(sqlite3_errstr(SQLITE_CORRUPT)));
        return false;
    }

    // Set last, so a connected object has passed the schema read and the size check.
    m_db = db;
    return true;
}

clsSqlDb::ResultSet clsSqlDb::Exec(const QString& sql)
{
    return Exec(sql, {});
}

// Runs the statements of sql in turn and returns the result of the last one, or the first error,
// which stops the rest. Each statement binds params from the first again; surplus ones are ignored
// and parameters without a value stay NULL.
clsSqlDb::ResultSet clsSqlDb::Exec(const QString& sql, const QStringList& params)
{
    ResultSet result;
    if (!m_db) {
        result.m_errorNumber = SQLITE_MISUSE;
        result.m_errorText = QStringLiteral("not connected");
        qCDebug(lumDb) << "Exec: not connected";
        return result;
    }

    const QByteArray text = sql.toUtf8();
    const char* next = text.constData();
    const char* const end = text.constData() + text.size();
    while (next < end) {
        // Kept statements are filed under the whole text, so only its start is looked up, and a
        // hit covers everything up to the end.
        sqlite3_stmt* stmt = next == text.constData() ? m_statements.value(text) : nullptr;
        bool kept = stmt != nullptr;
        int rc = SQLITE_OK;
        if (kept) {
            next = end;
        } else {
            const char* tail = nullptr;
            rc = sqlite3_prepare_v2(m_db, next, int(end - next), &stmt, &tail);
            // A text of one statement is kept prepared: preparing costs more than most lookups.
            kept = rc == SQLITE_OK && stmt && next == text.constData() && tail == end;
            // "SELECT 1;" ends where the text ends and is kept. With a space after the semicolon
            // tail stops short, and the statement is finalized after its run.
            if (kept)
                m_statements.insert(text, stmt);
            next = tail;
        }
        if (rc != SQLITE_OK) {
            result = ResultSet();
            result.m_errorNumber = rc;
            result.m_errorText = describe(rc, m_db);
            break;
        }
        if (!stmt) // only white space or a comment was left
            break;

        ResultSet current;
        const int bindCount = sqlite3_bind_parameter_count(stmt);
        for (int i = 0; i < bindCount && i < params.size(); ++i) {
            const QByteArray value = params.at(i).toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, since value is gone at the end of this
            // pass.
            sqlite3_bind_text(stmt, i + 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        }
        const int columns = sqlite3_column_count(stmt);
        for (int c = 0; c < columns; ++c)
            current.m_columns << QString::fromUtf8(sqlite3_column_name(stmt, c));
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            QStringList row;
            row.reserve(columns);
            for (int c = 0; c < columns; ++c) {
                // The text is fetched before its length: fetching may convert the value, and
                // sqlite3_column_bytes then counts the converted form.
                const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                row << (value ? QString::fromUtf8(value, sqlite3_column_bytes(stmt, c)) : QString());
            }
            current.m_rows << row;
        }
        // Rows read before the error are dropped, so a failed result is never partly filled. The
        // error is taken before the reset or finalize below.
        if (rc != SQLITE_DONE) {
            current = ResultSet();
            current.m_errorNumber = sqlite3_errcode(m_db);
            current.m_errorText = describe(rc, m_db);
        }
        if (kept) {
            // The reset makes the statement ready to run again. Clearing the bindings keeps a
            // later call with fewer params from picking up old values.
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
        } else {
            sqlite3_finalize(stmt);
        }
        result = current;
        if (result.m_errorNumber != 0)
            break;
    }
    if (result.m_errorNumber != 0)
        qCDebug(lumDb).noquote() << "Exec failed:" << result.m_errorNumber << result.m_errorText << "in"
                                 << sql;
    return result;
}

void clsSqlDb::finalizeStatements()
{
    for (sqlite3_stmt* stmt : std::as_const(m_statements))
        sqlite3_finalize(stmt);
    m_statements.clear();
}

bool clsSqlDb::CloseDB()
{
    if (!m_db)
        return true;
    // sqlite3_close refuses with SQLITE_BUSY while prepared statements remain, so the kept ones go
    // first.
    finalizeStatements();
    const int rc = sqlite3_close(m_db);
    if (rc != SQLITE_OK) {
        reportError(rc, describe(rc, m_db));
        // The handle is released once its last statement ends; the object no longer uses it.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        return false;
    }
    m_db = nullptr;
    return true;
}

void clsSqlDb::ShowTableInfo()
{
    ResultSet rs = Exec(QStringLiteral("select * from sqlite_master"));
    while (!rs.EOF_()) {
        qCDebug(lumDb).noquote() << "type:" << rs.Value(QStringLiteral("type"))
                                 << "tbl_name:" << rs.Value(QStringLiteral("tbl_name"))
                                 << "sql:" << rs.Value(QStringLiteral("sql"));
        rs.MoveNext();
    }
}

QString CodeDatabaseStamp(const QString& path)
{
    QT_STATBUF status;
    if (QT_STAT(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return QString();
    return QString::number(qint64(status.st_size)) + QLatin1Char('@') +
           QString::number(qint64(status.st_mtim.tv_sec)) + QLatin1Char('.') +
           QString::number(qint64(status.st_mtim.tv_nsec));
}

std::shared_ptr<clsSqlDb> SharedCodeDatabase(const QString& path)
{
    // The stamp is taken before the file is opened. If the file is replaced in between, the older
    // stamp is stored and the next call opens it again.
    return SharedCodeDatabase(path, CodeDatabaseStamp(path));
}

std::shared_ptr<clsSqlDb> SharedCodeDatabase(const QString& path, const QString& stamp)
{
    struct Open
    {
        QString stamp;
        std::shared_ptr<clsSqlDb> db;
    };
    // Keying a connection derives its key, which costs milliseconds; a lookup costs microseconds.
    static QHash<QString, Open> open;
    auto it = open.find(path);
    // IsConnected is asked too, because any holder of the shared object may have closed it.
    if (it != open.end() && it->stamp == stamp && it->db->IsConnected())
        return it->db;
    auto db = std::make_shared<clsSqlDb>();
    if (!db->ConnectDB(path)) {
        // The outdated entry goes as well, so a later call tries to connect again.
        open.remove(path);
        return nullptr;
    }
    // Replaces an entry with an older stamp; its connection lives on until the last holder lets
    // go.
    open.insert(path, Open{stamp, db});
    return db;
}
