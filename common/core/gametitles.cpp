/*
 * A plain switch from game number to title; a number without a case yields a null string.
 */
#include "core/gametitles.h"

QString GameTitleOf(int game)
{
    switch (game) {
    case 1:
        return QStringLiteral("翠嵐筆形");
    case 2:
        return QStringLiteral("單字練習區");
    case 3:
        return QStringLiteral("詞組訓練營");
    case 4:
        return QStringLiteral("句子試煉場");
    case 5:
        return QStringLiteral("詩文挑戰站");
    default:
        return QString();
    }
}
