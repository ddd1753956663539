#include "core/fullwidth.h"

#include "core/codepage.h"

bool ContainsHalfWidth(const QString& text)
{
    QString t = text;
    t.remove(QLatin1Char('\r'));
    t.remove(QLatin1Char('\n'));
    if (t.contains(QLatin1Char('?')))
        return true;

    CodePage cp950({"CP950", "BIG5"});
    if (!cp950.isValid())
        return true; // without the code page nothing can be vouched for

    for (qsizetype i = 0; i < t.size(); ++i) {
        // A character outside the basic plane is one character of two code units.
        const bool pair = t.at(i).isHighSurrogate() && i + 1 < t.size() && t.at(i + 1).isLowSurrogate();
        const QString character = pair ? t.mid(i, 2) : t.mid(i, 1);
        if (cp950.encodedBytes(character) == 1)
            return true;
        if (pair)
            ++i;
    }
    return false;
}
