#include "gamefolders.h"

#include "modfso.h"

#include <QByteArray>
#include <cerrno>
#include <iconv.h>

QString FindFreeGameFolder(const QString& parent, const QString& prefix)
{
    const QString base = WithSlash(parent) + prefix;
    for (int n = 1; n <= 999; ++n) {
        const QString candidate = base + QStringLiteral("%1/").arg(n, 3, 10, QLatin1Char('0'));
        if (!FolderExists_FSO(candidate))
            return candidate;
    }
    return QString();
}

namespace {

// Bytes code page 950 uses for one character: 1, 2, or 0 when it cannot encode it.
int cp950Bytes(iconv_t cd, const QString& character)
{
    QByteArray in = character.toUtf8();
    char out[16];
    char* inPtr = in.data();
    size_t inLeft = size_t(in.size());
    char* outPtr = out;
    size_t outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1))
        return 0;
    return int(sizeof out - outLeft);
}

} // namespace

bool ContainsHalfWidth(const QString& text)
{
    QString t = text;
    t.remove(QLatin1Char('\r'));
    t.remove(QLatin1Char('\n'));
    if (t.contains(QLatin1Char('?')))
        return true;

    iconv_t cd = iconv_open("CP950", "UTF-8");
    if (cd == iconv_t(-1))
        cd = iconv_open("BIG5", "UTF-8");
    if (cd == iconv_t(-1))
        return true; // without the code page nothing can be vouched for

    qsizetype units = 0;
    qsizetype fullWidthUnits = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        // A character outside the basic plane is one character of two code units.
        const bool pair = t.at(i).isHighSurrogate() && i + 1 < t.size() && t.at(i + 1).isLowSurrogate();
        const QString character = pair ? t.mid(i, 2) : t.mid(i, 1);
        const int bytes = cp950Bytes(cd, character);
        units += character.size();
        if (bytes != 1)
            fullWidthUnits += character.size();
        if (pair)
            ++i;
    }
    iconv_close(cd);
    return fullWidthUnits != units;
}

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
