#include "ui/fontsubstitutes.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

void InstallFontSubstitutes()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    struct Substitute
    {
        QString family;
        QStringList fallbacks;
    };
    const Substitute substitutes[] = {
        {QStringLiteral("標楷體"),
         {QStringLiteral("AR PL UKai TW"), QStringLiteral("AR PL UKai HK"),
          QStringLiteral("Noto Serif CJK TC"), QStringLiteral("Noto Sans CJK TC")}},
        {QStringLiteral("Arial"), {QStringLiteral("Liberation Sans"), QStringLiteral("Noto Sans CJK TC")}},
        {QStringLiteral("Arial Black"),
         {QStringLiteral("Liberation Sans"), QStringLiteral("Noto Sans CJK TC")}},
        {QStringLiteral("Times New Roman"),
         {QStringLiteral("Liberation Serif"), QStringLiteral("Noto Serif CJK TC")}},
    };
    for (const Substitute& substitute : substitutes) {
        if (!QFontDatabase::hasFamily(substitute.family))
            QFont::insertSubstitutions(substitute.family, substitute.fallbacks);
    }
}
