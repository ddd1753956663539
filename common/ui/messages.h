#pragma once
#include <QMessageBox>
#include <QString>

class QWidget;

// Message boxes as both programs show them: given title, text, icon and buttons, default button.
// A non-empty reason (a failed Result's error) is shown beneath the text, which stays as given.
QMessageBox::StandardButton ShowMessage(QWidget* owner, const QString& title, const QString& text,
                                        QMessageBox::Icon icon = QMessageBox::NoIcon,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                        const QString& reason = QString());

// Shows the file helpers' in-use message as a box titled with the program's short name.
void InstallInUseMessageBox();
