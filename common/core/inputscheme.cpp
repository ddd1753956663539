/*
 * Turns input schemes into their stored words and display names, and derives Quick codes from
 * Cangjie codes. A single code is reduced by QuickCode, a character's list by QuickCodes, and
 * PhraseQuickCodes combines such lists, one per character, into the codes of a phrase.
 */
#include "core/inputscheme.h"

QString SchemeKey(InputScheme scheme)
{
    return scheme == InputScheme::Quick ? QStringLiteral("quick") : QStringLiteral("cangjie");
}

InputScheme SchemeFromKey(const QString& key)
{
    return key.trimmed().compare(QLatin1String("quick"), Qt::CaseInsensitive) == 0 ? InputScheme::Quick
                                                                                   : InputScheme::Cangjie;
}

QString SchemeName(InputScheme scheme)
{
    return scheme == InputScheme::Quick ? QStringLiteral("速成") : QStringLiteral("倉頡");
}

QString SchemeCodeName(InputScheme scheme)
{
    return SchemeName(scheme) + QStringLiteral("碼");
}

QString QuickCode(const QString& cangjieCode)
{
    const QString code = cangjieCode.trimmed();
    // Codes of up to two letters are their own first and last letters; an empty one has to leave
    // here, before front() and back() are called on it.
    if (code.size() <= 2)
        return code;
    return QString(code.front()) + code.back();
}

QStringList QuickCodes(const QStringList& cangjieCodes)
{
    QStringList codes;
    for (const QString& cangjie : cangjieCodes) {
        const QString quick = QuickCode(cangjie);
        if (!quick.isEmpty() && !codes.contains(quick))
            codes.append(quick);
    }
    return codes;
}

QStringList PhraseQuickCodes(const QList<QStringList>& perCharacter, int maxLength)
{
    QStringList codes;
    if (perCharacter.isEmpty())
        return codes;
    for (const QStringList& one : perCharacter) {
        if (one.isEmpty())
            return codes;
    }
    // Enough combinations to fill an answer box many times over, however many codes each character has.
    constexpr int MaxCombinations = 1024;
    QList<qsizetype> pick(perCharacter.size(), 0);
    qsizetype joined = 0;
    for (int combination = 0; combination < MaxCombinations; ++combination) {
        QString code;
        for (qsizetype i = 0; i < perCharacter.size(); ++i)
            code += perCharacter.at(i).at(pick.at(i));
        if (!codes.contains(code)) {
            // The separator counts from the second code on: codes of 4 letters take 4, then 4 + 1
            // + 4 = 9, then 14 characters, so a maxLength of 10 keeps two.
            const qsizetype length = joined + (codes.isEmpty() ? 0 : 1) + code.size();
            if (length > maxLength)
                break;
            codes.append(code);
            joined = length;
        }
        // Counts pick up like an odometer, last character first: with two codes each it runs 00,
        // 01, 10, 11, and i drops below 0 once all are done.
        qsizetype i = perCharacter.size() - 1;
        while (i >= 0 && ++pick[i] == perCharacter.at(i).size()) {
            pick[i] = 0;
            --i;
        }
        if (i < 0)
            break;
    }
    return codes;
}
