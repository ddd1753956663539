// dbbuild: writes the code databases lum_char.db and lum_phrase.db and their key setting into each
// given data folder, from the Cangjie 5 table and the phrase frequency list of the rime data.

#include "cangjiedict.h"
#include "codedbwriter.h"
#include "core/codepage.h"
#include "core/inifile.h"
#include "db/dbkey.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QTextStream>
#include <algorithm>

namespace {

// The answer boxes hold this many characters of comma-joined codes.
constexpr int CharAnswerLength = 39;
constexpr int PhraseAnswerLength = 55;
// Lengths are counted in code points, so a character that QString stores as a surrogate pair still
// counts as one.
constexpr int MinPhraseLength = 2;
constexpr int MaxPhraseLength = 6;
// Enough combinations to fill a phrase's answer box many times over.
constexpr int MaxCombinations = 1024;

QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

// Membership in Big5 with the HKSCS extension, by converting the character on its own.
class Big5Hkscs
{
public:
    bool valid() const { return m_codePage.isValid(); }

    // Results are cached, negative ones too, because a character comes back for each of its codes
    // in the table. A conversion that yields no bytes means the character is outside the set.
    bool contains(const QString& text)
    {
        auto it = m_cache.constFind(text);
        if (it != m_cache.constEnd())
            return it.value();
        const bool ok = m_codePage.encodedBytes(text) > 0;
        m_cache.insert(text, ok);
        return ok;
    }

private:
    CodePage m_codePage{"BIG5-HKSCS"};
    QHash<QString, bool> m_cache;
};

// Appends `code` when it is new and still fits the answer box; false once the box is full.
bool appendFitting(QStringList* codes, int* joinedLength, const QString& code, int limit)
{
    // A code already present counts as success and changes nothing, so a caller that must know
    // whether it was added compares the list's size before and after.
    if (codes->contains(code))
        return true;
    // Every code after the first also costs a comma. With a limit of 39, six five-letter codes
    // take 6 * 5 + 5 = 35; a seventh would make 41 and is refused, while a three-letter one would
    // make exactly 39 and fit.
    const int length = *joinedLength + (codes->isEmpty() ? 0 : 1) + int(code.size());
    if (length > limit)
        return false;
    codes->append(code);
    *joinedLength = length;
    return true;
}

// Weight decides which phrases are kept, and Line puts the kept ones back into the order of the
// list. readEssay drops phrases without a code, so Codes holds at least one.
struct PhraseCandidate
{
    qsizetype Line = 0;
    qint64 Weight = 0;
    QString Text;
    QStringList Codes;
};

// One phrase code per combination of the characters' codes (first character varying slowest).
QStringList phraseCodes(const QList<const QStringList*>& perChar, const PhraseEncoder& encoder)
{
    QStringList codes;
    int joined = 0;
    // For each character, the index of the code in use. Two characters with two codes each run
    // through 0,0 then 0,1 then 1,0 then 1,1. Every list in perChar must hold at least one code,
    // or at() below would read past its end.
    QList<qsizetype> pick(perChar.size(), 0);
    QStringList combination;
    for (int combinations = 0; combinations < MaxCombinations; ++combinations) {
        combination.clear();
        for (qsizetype i = 0; i < perChar.size(); ++i)
            combination.append(perChar.at(i)->at(pick.at(i)));
        const QString code = encoder.Encode(combination);
        // A combination without a code is passed over, but the first new code that does not fit
        // ends the search, even if a later one would be shorter.
        if (!code.isEmpty() && !appendFitting(&codes, &joined, code, PhraseAnswerLength))
            break;
        // Advances the last character's pick; one that reaches the end of its list returns to 0
        // and carries to the character before it. A carry past the first character means that all
        // combinations were tried.
        qsizetype i = perChar.size() - 1;
        while (i >= 0 && ++pick[i] == perChar.at(i)->size()) {
            pick[i] = 0;
            --i;
        }
        if (i < 0)
            break;
    }
    return codes;
}

// Turns each usable line into a candidate: the text up to the first tab, the weight in the field
// after it. A phrase is usable when its length is in range, every character has an entry in stems
// and at least one code comes out. Returns false only when the file cannot be opened.
bool readEssay(const QString& path, const QHash<QString, QStringList>& stems, const PhraseEncoder& encoder,
               QList<PhraseCandidate>* candidates)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        err() << "dbbuild: cannot read " << path << Qt::endl;
        return false;
    }
    QSet<QString> seen;
    // These point into the values of stems, which therefore must not change while the phrases are
    // being read.
    QList<const QStringList*> perChar;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString& line = lines.at(n);
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab <= 0)
            continue;
        const QString text = line.left(tab);
        const QList<uint> points = text.toUcs4();
        if (points.size() < MinPhraseLength || points.size() > MaxPhraseLength || seen.contains(text))
            continue;
        perChar.clear();
        for (const uint cp : points) {
            auto it = stems.constFind(QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1));
            if (it == stems.constEnd())
                break;
            perChar.append(&it.value());
        }
        if (perChar.size() != points.size())
            continue;
        const QStringList codes = phraseCodes(perChar, encoder);
        if (codes.isEmpty())
            continue;
        // Only an accepted phrase is remembered. When a text is listed twice, the first accepted
        // line wins with its own weight.
        seen.insert(text);
        // toLongLong gives 0 for a field that is not a number, so such a phrase ranks with weight
        // 0.
        candidates->append(
            {n, line.mid(tab + 1).section(QLatin1Char('\t'), 0, 0).trimmed().toLongLong(), text, codes});
    }
    return true;
}

// Copies under a temporary name first, so a failed copy leaves the old file untouched. QFile::copy
// and QFile::rename both refuse to overwrite, hence the removal of a leftover .part file and of
// the old target.
bool copyReplacing(const QString& from, const QString& to)
{
    const QString temp = to + QStringLiteral(".part");
    QFile::remove(temp);
    if (!QFile::copy(from, temp))
        return false;
    QFile::remove(to);
    return QFile::rename(temp, to);
}

bool writeKeySetting(const QString& folder, const QByteArray& key)
{
    const QString file = CodeDatabaseKeyFile(folder);
    QFile::remove(file);
    return WriteIniValue(QLatin1String(CodeDatabaseKeySection), QLatin1String(CodeDatabaseKeyName),
                         QString::fromLatin1(key), file);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Builds the code databases."));
    parser.addHelpOption();
    const QCommandLineOption dictOption(QStringLiteral("dict"), QStringLiteral("cangjie5.dict.yaml"),
                                        QStringLiteral("file"));
    const QCommandLineOption essayOption(QStringLiteral("essay"), QStringLiteral("essay.txt"),
                                         QStringLiteral("file"));
    const QCommandLineOption keyOption(QStringLiteral("key-file"), QStringLiteral("INI file with the key"),
                                       QStringLiteral("file"));
    const QCommandLineOption phrasesOption(QStringLiteral("phrases"), QStringLiteral("number of phrases"),
                                           QStringLiteral("n"), QStringLiteral("50000"));
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("data folder (repeatable)"),
                                       QStringLiteral("folder"));
    parser.addOptions({dictOption, essayOption, keyOption, phrasesOption, outOption});
    parser.process(app);

    const QStringList outs = parser.values(outOption);
    const int phraseCount = parser.value(phrasesOption).toInt();
    if (!parser.isSet(dictOption) || !parser.isSet(essayOption) || !parser.isSet(keyOption) ||
        outs.isEmpty() || phraseCount <= 0) {
        err() << "dbbuild: --dict, --essay, --key-file and --out are required" << Qt::endl;
        return 2;
    }

    // The key is checked before the tables are read, so a bad one ends the run early with nothing
    // written.
    const QByteArray key = ReadIniValue(QLatin1String(CodeDatabaseKeySection),
                                        QLatin1String(CodeDatabaseKeyName), parser.value(keyOption))
                               .toLatin1();
    if (!IsValidCodeDatabaseKey(key)) {
        err() << "dbbuild: " << parser.value(keyOption) << " holds no valid " << CodeDatabaseKeyName
              << " (21 printable ASCII characters)" << Qt::endl;
        return 1;
    }

    QList<CangjieEntry> entries;
    PhraseEncoder encoder;
    QString error;
    if (!ReadCangjieDict(parser.value(dictOption), &entries, &encoder, &error)) {
        err() << "dbbuild: " << error << Qt::endl;
        return 1;
    }
    Big5Hkscs big5;
    if (!big5.valid()) {
        err() << "dbbuild: no BIG5-HKSCS converter" << Qt::endl;
        return 1;
    }

    // Characters: every Big5/HKSCS character with its codes in table order. Codes beginning with
    // "z" are the table's symbol shortcuts, not Cangjie codes.
    QList<CodeRow> charRows;
    QHash<QString, QStringList> charCodes;
    QHash<QString, int> joinedLength;
    QHash<QString, QStringList> phraseStems; // per character, what phrase codes are made from
    for (const CangjieEntry& e : entries) {
        if (e.Code.startsWith(QLatin1Char('z')) || !big5.contains(e.Text))
            continue;
        QStringList& codes = charCodes[e.Text];
        const qsizetype before = codes.size();
        // The size comparison leaves out duplicates, for which appendFitting also returns true;
        // without it charRows would repeat a row.
        if (appendFitting(&codes, &joinedLength[e.Text], e.Code, CharAnswerLength) && codes.size() > before)
            charRows.append({e.Text, e.Code});
        // Stems are collected even from a code that did not fit the character's answer box, since
        // phrase codes have a limit of their own.
        if (!encoder.IsExcluded(e.Code)) {
            const QString stem = e.Stem.isEmpty() ? e.Code : e.Stem;
            QStringList& stems = phraseStems[e.Text];
            if (!stems.contains(stem))
                stems.append(stem);
        }
    }

    QList<PhraseCandidate> candidates;
    if (!readEssay(parser.value(essayOption), phraseStems, encoder, &candidates))
        return 1;
    // The most frequent phrases, then back into the order of the list.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const PhraseCandidate& a, const PhraseCandidate& b) { return a.Weight > b.Weight; });
    // The sort above is stable, so among equal weights at the cut the earlier lines of the list
    // stay.
    if (candidates.size() > phraseCount)
        candidates.resize(phraseCount);
    std::sort(candidates.begin(), candidates.end(),
              [](const PhraseCandidate& a, const PhraseCandidate& b) { return a.Line < b.Line; });
    QList<CodeRow> phraseRows;
    for (const PhraseCandidate& c : candidates) {
        for (const QString& code : c.Codes)
            phraseRows.append({c.Text, code});
    }

    // The databases are built once, in the first folder, and copied from there to the others. Both
    // first and folder are absolute paths with a trailing slash, which lets the loop below
    // recognise the first folder by comparing strings.
    const QString first = QDir(outs.first()).absolutePath() + QLatin1Char('/');
    if (!QDir().mkpath(first)) {
        err() << "dbbuild: cannot create " << first << Qt::endl;
        return 1;
    }
    const QString charDb = first + QStringLiteral("lum_char.db");
    const QString phraseDb = first + QStringLiteral("lum_phrase.db");
    if (!WriteCodeDatabase(charDb, QStringLiteral("Char"), charRows, key, TextIndex::Decrypt, &error) ||
        !WriteCodeDatabase(phraseDb, QStringLiteral("Phrase"), phraseRows, key, TextIndex::Decrypt, &error)) {
        err() << "dbbuild: " << error << Qt::endl;
        return 1;
    }
    for (const QString& out : outs) {
        const QString folder = QDir(out).absolutePath() + QLatin1Char('/');
        bool ok = QDir().mkpath(folder);
        if (ok && folder != first)
            ok = copyReplacing(charDb, folder + QStringLiteral("lum_char.db")) &&
                 copyReplacing(phraseDb, folder + QStringLiteral("lum_phrase.db"));
        // The first folder needs the key setting as well, so this is not part of the copying
        // branch. It runs only once the databases are in place.
        ok = ok && writeKeySetting(folder, key);
        if (!ok) {
            err() << "dbbuild: cannot write into " << folder << Qt::endl;
            return 1;
        }
    }

    QTextStream(stdout) << "dbbuild: " << charCodes.size() << " characters (" << charRows.size()
                        << " codes), " << candidates.size() << " phrases (" << phraseRows.size() << " codes)"
                        << Qt::endl;
    return 0;
}
