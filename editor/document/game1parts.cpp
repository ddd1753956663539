/*
 * Numbers the installed part files, derives their captions, and turns a selection into a row of
 * digits and back. A part is known only by its position, so counting, naming and selecting must
 * all follow the same file order.
 */
#include "document/game1parts.h"

#include "core/modfso.h"
#include "core/strokepartkey.h"

using namespace Qt::StringLiterals;

namespace {
// Shared by CountParts and PartName, so that both number the same set of files.
const QString kPartEnding = u"jpg"_s;
const QString kFiveBlanks = u"     "_s;
} // namespace

QString PartsFolderOf(const QString& gameDataPath)
{
    return WithSlash(gameDataPath) + u"data/content/"_s;
}

int CountParts(const QString& partsFolder)
{
    return CountFiles_FSO(partsFolder, kPartEnding);
}

QString PartName(const QString& partsFolder, int n)
{
    return GetNthFile_FSO(partsFolder, kPartEnding, n);
}

QString PartKey(const QString& partName)
{
    return StrokePartKey(partName);
}

QString PartCaption(const QString& partName)
{
    return kFiveBlanks + PartKey(partName) + kFiveBlanks;
}

QString SelectionText(const QList<bool>& selected)
{
    QString text;
    text.reserve(selected.size());
    for (bool chosen : selected)
        text += chosen ? u'1' : u'0';
    return text;
}

QList<bool> SelectionFromText(const QString& text, int count)
{
    // Example: "101" with count 4 gives true, false, true, false. A negative count gives an empty
    // list.
    QList<bool> selected(std::max(count, 0), false);
    for (qsizetype k = 0; k < selected.size() && k < text.size(); ++k)
        selected[k] = text.at(k) == u'1';
    return selected;
}

int PageCountOf(int items, int pageSize)
{
    if (items <= 0 || pageSize <= 0)
        return 0;
    // Rounds up: 24 items by 12 give 23 / 12 + 1 = 2 pages, 25 items give 3.
    return (items - 1) / pageSize + 1;
}
