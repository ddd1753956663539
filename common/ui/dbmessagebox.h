#pragma once

// Shows the code database failures of ConnectDB and CloseDB as the program's usual box (text, OK, no
// icon, the program's short name as title). The database library has no widgets; the programs
// install this at start-up.
void InstallSqlDbMessageBox();
