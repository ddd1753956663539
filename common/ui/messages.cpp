/*
 * Runs a modal message box and routes the core's in-use notices into one.
 */
#include "ui/messages.h"

#include "core/modfso.h"

#include <QApplication>
#include <QWidget>

QMessageBox::StandardButton ShowMessage(QWidget* owner, const QString& title, const QString& text,
                                        QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton, const QString& reason)
{
    QMessageBox box(icon, title, text, buttons, owner);
    box.setObjectName(QStringLiteral("messageBox"));
    // NoButton leaves the choice of default to Qt.
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    if (!reason.isEmpty())
        box.setInformativeText(reason);
    return QMessageBox::StandardButton(box.exec());
}

void InstallInUseMessageBox()
{
    // The active window is looked up when a notice arrives, not now; if there is none, the box has
    // no parent.
    SetInUseNotifier([](const QString& message) {
        ShowMessage(QApplication::activeWindow(), QCoreApplication::applicationName(), message);
    });
}
