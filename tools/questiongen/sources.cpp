/*
 * Loads the source tables and the frequency list into memory. Each reader gets its text through
 * readText, which refuses malformed UTF-8, and then takes one of two paths: ReadSourceLines for
 * the tables with comments, or forEachEssayLine for the frequency list, where "#" has no special
 * meaning. The weight readers add to the container they are given without clearing it, so callers
 * pass an empty one.
 */
#include "sources.h"

#include "questionfile.h"

#include <QFile>
#include <algorithm>

namespace {

bool readText(const QString& path, QString* text, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    if (!DecodeUtf8(file.readAll(), text)) {
        *error = path + QStringLiteral(": not valid UTF-8");
        return false;
    }
    return true;
}

// The frequency list's lines: "text TAB weight", read through one callback.
template <typename F> bool forEachEssayLine(const QString& path, QString* error, F f)
{
    QString text;
    if (!readText(path, &text, error))
        return false;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        // The last line may lack its line feed; it then runs to the end of the text.
        if (end < 0)
            end = text.size();
        const QStringView line = QStringView(text).mid(start, end - start);
        start = end + 1;
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        // Skips lines without a TAB and lines with nothing before it, so the callback never gets
        // an empty text.
        if (tab <= 0)
            continue;
        const QStringView rest = line.mid(tab + 1);
        const qsizetype tab2 = rest.indexOf(QLatin1Char('\t'));
        // Anything after a second TAB is ignored, and trimming takes off the CR of a CR LF file. A
        // weight that is not a number counts as 0.
        f(line.left(tab).toString(), (tab2 < 0 ? rest : rest.left(tab2)).trimmed().toLongLong());
    }
    return true;
}

} // namespace

bool ReadSourceLines(const QString& path, QStringList* lines, QString* error)
{
    QString text;
    if (!readText(path, &text, error))
        return false;
    lines->clear();
    for (QString line : text.split(QLatin1Char('\n'))) {
        // The cut comes before the trim, so spaces in front of a comment go too and a line holding
        // only a comment ends up empty. A "#" anywhere starts a comment, so no entry can contain
        // one.
        const qsizetype hash = line.indexOf(QLatin1Char('#'));
        if (hash >= 0)
            line.truncate(hash);
        line = line.trimmed();
        if (!line.isEmpty())
            lines->append(line);
    }
    return true;
}

bool ReadFormTable(const QString& path, QHash<QString, QString>* forms, QString* error)
{
    QStringList lines;
    if (!ReadSourceLines(path, &lines, error))
        return false;
    for (const QString& line : lines) {
        const QStringList f = line.split(QLatin1Char('\t'), Qt::SkipEmptyParts);
        if (f.size() != 2 || CharactersOf(f.at(0)).size() != 1 || CharactersOf(f.at(1)).size() != 1) {
            *error = path + QStringLiteral(": expected \"from TAB to\", one character each: ") + line;
            return false;
        }
        // A later line for the same character replaces the earlier one.
        forms->insert(f.at(0), f.at(1));
    }
    return true;
}

bool ReadCharacterWeights(const QString& essayPath, const QHash<QString, QString>& forms,
                          QHash<QString, qint64>* weights, QString* error)
{
    return forEachEssayLine(essayPath, error, [&](const QString& text, qint64 weight) {
        // A character that occurs twice in a phrase gets the weight twice: a phrase of weight 50
        // adds 100 to it. Forms are replaced in one step; a replacement is not looked up again.
        for (const QString& c : CharactersOf(text))
            (*weights)[forms.value(c, c)] += weight;
    });
}

bool ReadPhraseWeights(const QString& essayPath, int minLength, int maxLength, QList<WeightedPhrase>* phrases,
                       QString* error)
{
    const bool ok = forEachEssayLine(essayPath, error, [&](const QString& text, qint64 weight) {
        const qsizetype n = CharactersOf(text).size();
        if (n >= minLength && n <= maxLength)
            phrases->append({text, weight});
    });
    // The stable sort is what keeps file order among equal weights, so the choice of phrases is
    // the same in every run.
    std::stable_sort(phrases->begin(), phrases->end(),
                     [](const WeightedPhrase& a, const WeightedPhrase& b) { return a.Weight > b.Weight; });
    return ok;
}
