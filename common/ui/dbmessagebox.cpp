/*
 * Routes the database library's notices into a message box over the active window.
 */
#include "ui/dbmessagebox.h"

#include "db/clssqldb.h"
#include "ui/messages.h"

#include <QApplication>

void InstallSqlDbMessageBox()
{
    SetSqlDbNotifier([](const QString& title, const QString& text) {
        ShowMessage(QApplication::activeWindow(), title, text, QMessageBox::NoIcon, QMessageBox::Ok);
    });
}
