/*
 * Sets up the application's fonts, then loads and installs Qt's own translation.
 */
#include "ui/uilanguage.h"

#include "ui/fontsubstitutes.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>

QString ProgramFontFamily()
{
    return QStringLiteral("Noto Sans CJK TC");
}

bool InstallProgramLanguage(QCoreApplication* app)
{
    InstallFontSubstitutes();
    // A plain QCoreApplication has no font to set.
    if (qobject_cast<QApplication*>(app)) {
        QFont font = QApplication::font();
        // The second family serves characters the first one lacks.
        font.setFamilies({ProgramFontFamily(), QStringLiteral("AR PL UKai TW")});
        QApplication::setFont(font);
    }
    // qtbase carries the dialogs' and message boxes' texts; the translator lives as long as the program.
    auto* translator = new QTranslator(app);
    if (!translator->load(QStringLiteral("qtbase_zh_TW"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Only the translation is given up here; the font set above stays.
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}
