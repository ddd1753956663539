/*
 * Prepares an SQLite connection in two separate steps, each handing the engine's result code back
 * to the caller.
 */
#include "sqlfunctions.h"

namespace {

void decryptFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (argc != 1) {
        sqlite3_result_null(context);
        return;
    }
    // Copies the argument with its type, so a blob stays a blob and NULL stays NULL.
    sqlite3_result_value(context, argv[0]);
}

} // namespace

int RegisterDecryptFunction(sqlite3* db)
{
    return sqlite3_create_function_v2(db, "DECRYPT", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                      decryptFunction, nullptr, nullptr, nullptr);
}

int SetKeyDerivationRounds(sqlite3* db)
{
    return sqlite3_exec(db, "PRAGMA kdf_iter = 4000", nullptr, nullptr, nullptr);
}
