#include "ui/fontsubstitutes.h"

#include <QFont>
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
    // A family that is installed is matched before its substitutes, so no look into the font database
    // (which reads every installed font) is needed at start-up.
    for (const Substitute& substitute : substitutes)
        QFont::insertSubstitutions(substitute.family, substitute.fallbacks);
}
