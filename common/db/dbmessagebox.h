#pragma once
// For programs that link lumui: shows the code database failures of ConnectDB and CloseDB as the
// program's usual box (text, OK, no icon, the program's short name as title).

#include "db/clssqldb.h"
#include "ui/messages.h"

#include <QApplication>

inline void InstallSqlDbMessageBox()
{
    SetSqlDbNotifier([](const QString& title, const QString& text) {
        ShowMessage(QApplication::activeWindow(), title, text, QMessageBox::NoIcon, QMessageBox::Ok);
    });
}
