#pragma once
#include <sqlcipher/sqlite3.h>

// Registers DECRYPT(value) on a connection. The pages are decrypted by the engine, so the function
// hands back its argument; it is deterministic so that an index on DECRYPT(Text) serves lookups.
// Every connection that creates or reads such an index needs it. Returns an SQLite result code.
int RegisterDecryptFunction(sqlite3* db);
