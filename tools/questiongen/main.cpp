// questiongen: writes the launcher's question files (game2.txt, game3.txt, game4.txt) and its game-5
// passages into a GameData folder, from the rime frequency list, the installed code databases and our
// own sources. Every entry is checked against the databases; a source that fails a check stops the build.

#include "cangjiedict.h"
#include "core/fullwidth.h"
#include "core/textfile.h"
#include "db/clssqldb.h"
#include "db/codelookup.h"
#include "questionfile.h"
#include "sources.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QSet>
#include <QTextStream>
#include <algorithm>

namespace {

// One screen of the game-5 movie: the passage box shows this many lines of this many characters.
constexpr int PassageMaxLines = 6;
// Lengths are counted with CharactersOf, so a character stored as a surrogate pair takes one place
// in the line, not two.
constexpr int PassageMaxLineLength = 22;
// Both ends are allowed. The message in makeGame4 spells out 6 and 20, so a change here needs one
// there too.
constexpr int SentenceMinLength = 6;
constexpr int SentenceMaxLength = 20;

QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

// Always returns false, so a check can print its message and give up in one statement, "return
// fail(...)". main calls it for the message alone and picks the exit code itself.
bool fail(const QString& message)
{
    err() << "questiongen: " << message << Qt::endl;
    return false;
}

bool isHan(const QString& c)
{
    // toUcs4 joins a surrogate pair into one code point. An empty string gives 0, which lies in
    // none of the ranges and so is not Han. Code points after the first are not looked at.
    const uint cp = c.toUcs4().value(0);
    // The main block, Extension A, the whole of plane 2 and the compatibility ideographs.
    // Characters from U+30000 up do not count as Han here.
    return (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0x3400 && cp <= 0x4DBF) ||
           (cp >= 0x20000 && cp <= 0x2FFFF) || (cp >= 0xF900 && cp <= 0xFAFF);
}

QString hexName(const QString& prefix, const QString& text)
{
    // Gives an ASCII name that depends on the text alone: 社會 with prefix "p" becomes "p793E_6703".
    // Eight characters of four hex digits make 1 + 32 + 7 = 40, the longest name IsPromptName
    // accepts.
    QStringList parts;
    for (const uint cp : text.toUcs4())
        parts.append(QString::number(cp, 16).toUpper());
    return prefix + parts.join(QLatin1Char('_'));
}

// Answers whether a text can be typed, by looking its characters or the whole phrase up in the two
// code databases. ExcludePatterns must be filled and both databases connected before the first
// lookup; main does this once and then passes the same object to every check.
class Checker
{
public:
    // With an empty list no code is excluded, and TypableCodes returns all that the database has.
    QList<QRegularExpression> ExcludePatterns;
    clsSqlDb CharDb;
    clsSqlDb PhraseDb;

    // Codes of a character that a learner types: not of the kinds the phrase rules exclude.
    QStringList TypableCodes(const QString& c)
    {
        QStringList out;
        const QString codes = LookupCodeText(CharDb, QStringLiteral("Char"), c, QStringLiteral(","));
        // Skipping empty parts matters for a character without codes: its empty text must give an
        // empty list, not a list holding one empty code that would count as typable.
        for (const QString& code : codes.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            // One matching pattern is enough to drop a code. The match may lie anywhere in the
            // code unless the pattern itself has anchors.
            const bool excluded =
                std::any_of(ExcludePatterns.cbegin(), ExcludePatterns.cend(),
                            [&](const QRegularExpression& re) { return re.match(code).hasMatch(); });
            if (!excluded)
                out.append(code);
        }
        return out;
    }
    bool HasPhraseCodes(const QString& p)
    {
        // One code is enough, and ExcludePatterns plays no part here, unlike for single
        // characters.
        return !LookupCodeText(PhraseDb, QStringLiteral("Phrase"), p, QStringLiteral(",")).isEmpty();
    }
    // A text every character of which is typable or full-width punctuation; the first offender otherwise.
    QString FirstUntypable(const QString& text)
    {
        // Stops at the first character that fails. An empty result means that the whole text
        // passed, which is what callers test for.
        for (const QString& c : CharactersOf(text)) {
            // makePassage hands over its lines already joined with CR LF, and these two characters
            // have no codes to look for.
            if (c == QLatin1String("\r") || c == QLatin1String("\n"))
                continue;
            // Full-width punctuation, spaces and symbols need no code. A half-width one does not
            // get through here and must have a typable code like any other character.
            if (!isHan(c) && (c.at(0).isPunct() || c.at(0).isSpace() || c.at(0).isSymbol()) &&
                !ContainsHalfWidth(c))
                continue;
            if (TypableCodes(c).isEmpty())
                return c;
        }
        return QString();
    }
};

bool containsBlocked(const QString& text, const QStringList& blocklist)
{
    // Looks for each blocked word anywhere inside the text, so a longer phrase around it is
    // refused as well. An empty entry would match every text; ReadSourceLines drops empty lines,
    // so the list holds none.
    return std::any_of(blocklist.cbegin(), blocklist.cend(),
                       [&](const QString& b) { return text.contains(b); });
}

bool usesOtherForms(const QString& text, const QHash<QString, QString>& forms)
{
    // Only the "from" side of the table is looked for. A phrase with such a character is left out,
    // not rewritten, whereas ReadCharacterWeights adds the character's weight to its replacement.
    const QStringList chars = CharactersOf(text);
    return std::any_of(chars.cbegin(), chars.cend(), [&](const QString& c) { return forms.contains(c); });
}

bool makeGame2(Checker& db, const QHash<QString, qint64>& weights, const QStringList& blocklist, int count,
               QList<QuestionLine>* out)
{
    QList<QString> chars = weights.keys();
    // Heaviest first, with ties settled by the text. The keys of a QHash come in an order that can
    // change from run to run, so without the tie rule equal weights could give a different file
    // each time.
    std::sort(chars.begin(), chars.end(), [&](const QString& a, const QString& b) {
        const qint64 wa = weights.value(a), wb = weights.value(b);
        return wa != wb ? wa > wb : a < b;
    });
    for (const QString& c : chars) {
        if (out->size() >= count)
            break;
        // The database lookup stands last, so it runs only for characters that passed the cheaper
        // tests, and the loop ends as soon as enough are found. The blocklist is compared as whole
        // entries here: a character inside a longer blocked word is still allowed.
        if (!isHan(c) || blocklist.contains(c) || db.TypableCodes(c).isEmpty())
            continue;
        out->append({hexName(QStringLiteral("c"), c), c});
    }
    // Running out of candidates is an error, so a list shorter than asked for never reaches the
    // writing step.
    return out->size() >= count ||
           fail(QStringLiteral("only %1 characters for game 2, %2 wanted").arg(out->size()).arg(count));
}

bool makeGame3(Checker& db, const QList<WeightedPhrase>& phrases, const QHash<QString, QString>& forms,
               const QStringList& blocklist, const QStringList& longPhrases, int count,
               QList<QuestionLine>* out)
{
    // Shared by both loops, so a long phrase already taken from the frequency list is not added
    // again.
    QSet<QString> seen;
    for (const WeightedPhrase& p : phrases) {
        if (out->size() >= count)
            break;
        const QStringList chars = CharactersOf(p.Text);
        // The phrases arrive heaviest first, so the first ones to pass are the most frequent. A
        // phrase that fails is passed over and the next one takes its place; the database is asked
        // last.
        if (seen.contains(p.Text) || !std::all_of(chars.cbegin(), chars.cend(), isHan) ||
            usesOtherForms(p.Text, forms) || containsBlocked(p.Text, blocklist) || !db.HasPhraseCodes(p.Text))
            continue;
        seen.insert(p.Text);
        out->append({hexName(QStringLiteral("p"), p.Text), p.Text});
    }
    // Tested before the long phrases are added: they come on top of the count and cannot fill a
    // shortage. With 100 wanted and 5 new long ones, the file gets 105.
    if (out->size() < count)
        return fail(QStringLiteral("only %1 phrases for game 3, %2 wanted").arg(out->size()).arg(count));
    for (const QString& p : longPhrases) {
        if (seen.contains(p))
            continue;
        // Unlike a phrase of the frequency list, a listed long phrase that fails stops the build
        // instead of being skipped.
        if (containsBlocked(p, blocklist) || !db.HasPhraseCodes(p))
            return fail(QStringLiteral("long phrase without codes or blocked: ") + p);
        seen.insert(p);
        out->append({hexName(QStringLiteral("p"), p), p});
    }
    return true;
}

bool makeGame4(Checker& db, const QStringList& source, const QString& path, QList<QuestionLine>* out)
{
    QSet<QString> names, texts;
    for (const QString& line : source) {
        // Several TABs in a row count as one separator here, so the columns of the source may be
        // lined up. ReadQuestionFile is stricter about the file that results.
        const QStringList f = line.split(QLatin1Char('\t'), Qt::SkipEmptyParts);
        if (f.size() != 2 || !IsPromptName(f.at(0).trimmed()))
            return fail(path + QStringLiteral(": expected \"name TAB sentence\": ") + line);
        const QuestionLine q{f.at(0).trimmed(), f.at(1).trimmed()};
        // Characters, not UTF-16 units, so one outside the basic plane does not use up two of the
        // 20.
        const qsizetype n = CharactersOf(q.Text).size();
        if (n < SentenceMinLength || n > SentenceMaxLength)
            return fail(path + QStringLiteral(": %1 characters, 6 to 20 allowed: ").arg(n) + q.Text);
        if (ContainsHalfWidth(q.Text))
            return fail(path + QStringLiteral(": not full-width: ") + q.Text);
        const QString bad = db.FirstUntypable(q.Text);
        if (!bad.isEmpty())
            return fail(path + QStringLiteral(": \"") + bad + QStringLiteral("\" has no code: ") + q.Text);
        // A repeated name would make two sentences share one prompt file, and a repeated text
        // would put the same question in the game twice.
        if (names.contains(q.Name) || texts.contains(q.Text))
            return fail(path + QStringLiteral(": repeated: ") + line);
        names.insert(q.Name);
        texts.insert(q.Text);
        out->append(q);
    }
    return true;
}

// Reads a passage, checks it fits the game and writes it with CR LF and the byte-order mark.
bool makePassage(Checker& db, const QString& from, const QString& to)
{
    // ReadSourceLines drops blank lines and everything from "#" on, so a passage can hold neither,
    // and the count below is of lines with text.
    QStringList lines;
    QString error;
    if (!ReadSourceLines(from, &lines, &error))
        return fail(error);
    if (lines.size() < 2 || lines.size() > PassageMaxLines)
        return fail(from + QStringLiteral(": title line and 1 to 5 lines of text wanted"));
    // The title line is held to the same width as the text.
    for (const QString& line : lines) {
        if (CharactersOf(line).size() > PassageMaxLineLength)
            return fail(from + QStringLiteral(": line longer than the game shows: ") + line);
    }
    const QString text = lines.join(QStringLiteral("\r\n"));
    if (ContainsHalfWidth(text))
        return fail(from + QStringLiteral(": not full-width"));
    const QString bad = db.FirstUntypable(text);
    if (!bad.isEmpty())
        return fail(from + QStringLiteral(": \"") + bad + QStringLiteral("\" has no code"));
    QString why;
    if (!WriteTextFile(text, to, QStringLiteral("W"), QStringLiteral("UTF-8"), why))
        return fail(to + QStringLiteral(": ") + why);
    return true;
}

// A last check over the finished list, whichever function made it. It also catches names built by
// hexName that grew past the allowed length.
bool uniqueNames(const QList<QuestionLine>& lines, const QString& file)
{
    QSet<QString> names;
    for (const QuestionLine& q : lines) {
        if (!IsPromptName(q.Name) || names.contains(q.Name))
            return fail(file + QStringLiteral(": bad or repeated prompt name ") + q.Name);
        names.insert(q.Name);
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes the launcher's question files and passages."));
    parser.addHelpOption();
    // Registers the option and returns a copy of it. The parser finds options by name, so the copy
    // serves for isSet and value later.
    auto option = [&](const char* name, const char* help) {
        QCommandLineOption o(QLatin1String(name), QLatin1String(help), QStringLiteral("value"));
        parser.addOption(o);
        return o;
    };
    const auto dict = option("dict", "cangjie5.dict.yaml (its phrase-rule exclusions)");
    const auto essay = option("essay", "essay.txt, the frequency list");
    const auto dataDir = option("db-dir", "folder of lum_char.db and lum_phrase.db");
    const auto formsOpt = option("forms", "form table");
    const auto blockOpt = option("blocklist", "words kept out of the games");
    const auto longOpt = option("long-phrases", "phrases of 5 or 6 characters");
    const auto sentOpt = option("sentences", "game-4 sentences");
    const auto passOpt = option("passage", "game-5 passage source (repeatable)");
    const auto charsOpt = option("chars", "characters of game 2");
    const auto phrasesOpt = option("phrases", "phrases of 2 to 4 characters of game 3");
    const auto outOpt = option("out", "GameData folder");
    // Prints the help or a parse error and ends the program by itself, so the code below runs only
    // with options the parser knows.
    parser.process(app);
    // --passage is not in this list: a run without passages is allowed. A missing option exits
    // with 2, a failure in the work itself with 1.
    for (const auto& o :
         {dict, essay, dataDir, formsOpt, blockOpt, longOpt, sentOpt, charsOpt, phrasesOpt, outOpt}) {
        if (!parser.isSet(o)) {
            fail(QStringLiteral("--") + o.names().first() + QStringLiteral(" is required"));
            return 2;
        }
    }

    QString error;
    QList<CangjieEntry> entries;
    PhraseEncoder encoder;
    if (!ReadCangjieDict(parser.value(dict), &entries, &encoder, &error)) {
        fail(error);
        return 1;
    }
    Checker db;
    db.ExcludePatterns = encoder.ExcludePatterns;
    const QString dbDir = QDir(parser.value(dataDir)).absolutePath() + QLatin1Char('/');
    if (!db.CharDb.ConnectDB(dbDir + QStringLiteral("lum_char.db")) ||
        !db.PhraseDb.ConnectDB(dbDir + QStringLiteral("lum_phrase.db"))) {
        fail(QStringLiteral("cannot open the code databases in ") + dbDir);
        return 1;
    }

    QHash<QString, QString> forms;
    QStringList blocklist, longPhrases, sentences;
    QHash<QString, qint64> weights;
    QList<WeightedPhrase> phrases;
    // The order matters: the form table must be loaded before ReadCharacterWeights applies it. The
    // chain stops at the first failure, so `error` holds the message of the source that failed.
    if (!ReadFormTable(parser.value(formsOpt), &forms, &error) ||
        !ReadSourceLines(parser.value(blockOpt), &blocklist, &error) ||
        !ReadSourceLines(parser.value(longOpt), &longPhrases, &error) ||
        !ReadSourceLines(parser.value(sentOpt), &sentences, &error) ||
        !ReadCharacterWeights(parser.value(essay), forms, &weights, &error) ||
        !ReadPhraseWeights(parser.value(essay), 2, 4, &phrases, &error)) {
        fail(error);
        return 1;
    }

    QList<QuestionLine> game2, game3, game4;
    // All three lists are built in memory first, so a source that fails its checks leaves the
    // files in the output folder untouched.
    if (!makeGame2(db, weights, blocklist, parser.value(charsOpt).toInt(), &game2) ||
        !makeGame3(db, phrases, forms, blocklist, longPhrases, parser.value(phrasesOpt).toInt(), &game3) ||
        !makeGame4(db, sentences, parser.value(sentOpt), &game4))
        return 1;

    const QString out = QDir(parser.value(outOpt)).absolutePath() + QLatin1Char('/');
    // mkpath creates missing parents too, so this one call makes both the output folder and its
    // game5 subfolder. It also succeeds when they already exist.
    if (!QDir().mkpath(out + QStringLiteral("game5"))) {
        fail(QStringLiteral("cannot create ") + out);
        return 1;
    }
    const QList<std::pair<QString, const QList<QuestionLine>*>> files = {
        {QStringLiteral("game2.txt"), &game2},
        {QStringLiteral("game3.txt"), &game3},
        {QStringLiteral("game4.txt"), &game4}};
    for (const auto& [name, lines] : files) {
        if (!uniqueNames(*lines, name))
            return 1;
        if (!WriteQuestionFile(out + name, *lines, &error)) {
            fail(error);
            return 1;
        }
    }
    // Passages are checked and written one at a time, after the question files. Each keeps the
    // file name of its source.
    for (const QString& passage : parser.values(passOpt)) {
        if (!makePassage(db, passage, out + QStringLiteral("game5/") + QFileInfo(passage).fileName()))
            return 1;
    }
    QTextStream(stdout) << "questiongen: " << game2.size() << " characters, " << game3.size() << " phrases, "
                        << game4.size() << " sentences, " << parser.values(passOpt).size() << " passages"
                        << Qt::endl;
    return 0;
}
