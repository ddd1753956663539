#pragma once

#include <QString>

class QCoreApplication;

// Makes Qt's own dialogs (file dialogs, folder browser, message box buttons, the overwrite question)
// speak Traditional Chinese, and gives the application the artwork's CJK face, so they read like the
// rest of the program. Returns false when Qt's translations are not installed; the dialogs then stay
// in English. Call once, after the application object exists.
bool InstallProgramLanguage(QCoreApplication* app);

// The family of the application font: the face the artwork's labels are drawn in.
QString ProgramFontFamily();
