#pragma once
#include <sqlcipher/sqlite3.h>

// Registers DECRYPT(value) on a connection. The pages are decrypted by the engine, so the function
// hands back its argument; it is deterministic so that an index on DECRYPT(Text) serves lookups.
// Every connection that creates or reads such an index needs it. Returns an SQLite result code.
int RegisterDecryptFunction(sqlite3* db);

// Sets the key-derivation rounds of a keyed connection; run right after keying, by the writer and
// every reader alike (the count is part of the file format). The key setting lies in the clear beside
// the files, so many rounds buy no protection, while each connection would pay ~100 ms for them.
int SetKeyDerivationRounds(sqlite3* db);
