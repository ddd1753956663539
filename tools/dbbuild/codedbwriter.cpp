/*
 * Writes rows into a new SQLite file under a temporary name and renames it to the final path once
 * it is closed. WriteCodeDatabase owns the connection and the temporary file; fill does the work
 * on it in a fixed order: key, DECRYPT function, table, rows, index, commit. A failure at any step
 * returns false and ends in removal of the temporary file, so fill needs no rollback.
 */
#include "codedbwriter.h"

#include "db/sqlfunctions.h"

#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

namespace {

// Runs one or more statements separated by semicolons that return nothing of interest.
bool run(sqlite3* db, const QString& sql, QString* error)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    if (error)
        *error = QString::fromUtf8(message ? message : sqlite3_errmsg(db)) + QStringLiteral(" in ") + sql;
    // SQLite allocated the message, so it has to be freed by SQLite; a null pointer is fine here.
    sqlite3_free(message);
    return false;
}

bool fill(sqlite3* db, const QString& table, const QList<CodeRow>& rows, const QByteArray& key,
          TextIndex index, QString* error)
{
    // The key must be set before anything touches the database's pages, so this comes first.
    if (!key.isEmpty() && (sqlite3_key(db, key.constData(), int(key.size())) != SQLITE_OK ||
                           SetKeyDerivationRounds(db) != SQLITE_OK)) {
        if (error)
            *error = QStringLiteral("cannot key the database");
        return false;
    }
    // Needed before the index on DECRYPT(Text) is created, because SQLite calls the function for
    // each row while building it.
    if (RegisterDecryptFunction(db) != SQLITE_OK) {
        if (error)
            *error = QStringLiteral("cannot register DECRYPT");
        return false;
    }
    // A scratch file written once: no journal is needed.
    if (!run(db, QStringLiteral("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;"), error) ||
        !run(db, QStringLiteral("CREATE TABLE %1 (Text TEXT NOT NULL, Code TEXT NOT NULL)").arg(table),
             error) ||
        !run(db, QStringLiteral("BEGIN"), error))
        return false;

    // Prepared once and reused for all rows, inside the one transaction begun above.
    sqlite3_stmt* insert = nullptr;
    const QByteArray sql = QStringLiteral("INSERT INTO %1 (Text, Code) VALUES (?, ?)").arg(table).toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &insert, nullptr) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    for (const CodeRow& row : rows) {
        const QByteArray text = row.Text.toUtf8();
        const QByteArray code = row.Code.toUtf8();
        // Lengths are in bytes of UTF-8, not characters. SQLITE_TRANSIENT makes SQLite copy the
        // data, as both buffers die at the end of each round.
        sqlite3_bind_text(insert, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, code.constData(), int(code.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(insert) != SQLITE_DONE) {
            if (error)
                *error = QString::fromUtf8(sqlite3_errmsg(db));
            // A statement left open would make sqlite3_close fail as busy.
            sqlite3_finalize(insert);
            return false;
        }
        // A statement has to be reset before new values can be bound to it.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);

    // Built after the rows are in, which is faster than keeping it up to date row by row. Rows of
    // equal text stay in insertion order inside the index, so lookups return codes in that order.
    QString indexSql;
    // The table name fills both places: a table Codes gets the index CodesText.
    if (index == TextIndex::Decrypt)
        indexSql = QStringLiteral("CREATE INDEX %1Text ON %1 (DECRYPT(Text))").arg(table);
    else if (index == TextIndex::Plain)
        indexSql = QStringLiteral("CREATE INDEX %1Text ON %1 (Text)").arg(table);
    if (!indexSql.isEmpty() && !run(db, indexSql, error))
        return false;
    return run(db, QStringLiteral("COMMIT"), error);
}

} // namespace

bool WriteCodeDatabase(const QString& path, const QString& table, const QList<CodeRow>& rows,
                       const QByteArray& key, TextIndex index, QString* error)
{
    const QString temp = path + QStringLiteral(".part");
    // A leftover from an interrupted run would already contain the table and make CREATE TABLE
    // fail.
    QFile::remove(temp);

    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    bool ok = sqlite3_open_v2(QFile::encodeName(temp).constData(), &db, flags, nullptr) == SQLITE_OK;
    if (!ok && error)
        *error = QString::fromUtf8(sqlite3_errmsg(db));
    ok = ok && fill(db, table, rows, key, index, error);
    // Runs after a failed open too, since SQLite may hand out a handle even then. An earlier error
    // message is kept.
    if (sqlite3_close(db) != SQLITE_OK) {
        if (ok && error)
            *error = QStringLiteral("cannot close ") + temp;
        ok = false;
    }
    if (!ok) {
        QFile::remove(temp);
        return false;
    }
    std::error_code ec;
    // Replaces an existing file, which QFile::rename refuses to do. Building the paths from UTF-16
    // keeps non-ASCII names intact, and the error code argument avoids an exception.
    std::filesystem::rename(std::filesystem::path(temp.toStdU16String()),
                            std::filesystem::path(path.toStdU16String()), ec);
    if (ec) {
        if (error)
            *error = QStringLiteral("cannot rename %1: %2").arg(temp, QString::fromStdString(ec.message()));
        QFile::remove(temp);
        return false;
    }
    return true;
}
