/*
 * Cuts the second character out of a picture name, measuring the first to find where it starts.
 */
#include "core/strokepartkey.h"

QString StrokePartKey(const QString& name)
{
    if (name.size() < 2)
        return QString();
    const int first = name.at(0).isHighSurrogate() && name.at(1).isLowSurrogate() ? 2 : 1;
    // A name that is one surrogate pair has two units but no second character.
    if (first >= name.size())
        return QString();
    const int length =
        name.at(first).isHighSurrogate() && first + 1 < name.size() && name.at(first + 1).isLowSurrogate()
            ? 2
            : 1;
    return name.mid(first, length);
}
