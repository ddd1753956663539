// The staged question files and passages of the launcher, checked against the code databases.
#include "core/fullwidth.h"
#include "db/clssqldb.h"
#include "db/codelookup.h"
#include "questionfile.h"
#include "sources.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

const QString GameData = QStringLiteral(LUM_STAGE "/data/GameData/");
const QString DataFolder = QStringLiteral(LUM_STAGE "/data/");

// Looks at the first code point, converted to UCS-4 so that a surrogate pair is taken as one
// character: U+20000 is two QChars but is recognised. An empty string gives 0 and so false, as
// does the full-width comma U+FF0C.
bool isHan(const QString& c)
{
    const uint cp = c.toUcs4().value(0);
    return (cp >= 0x3400 && cp <= 0x9FFF) || (cp >= 0x20000 && cp <= 0x2FFFF) ||
           (cp >= 0xF900 && cp <= 0xFAFF);
}

// A file that cannot be opened gives the same empty array as an empty file. The callers' checks
// turn both down: no byte-order mark in fileForm, fewer than two lines in passages.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Both databases are opened once in initTestCase and shared by the tests. If that fails, QTest
// does not run the other slots, so they may rely on open connections.
class TestQuestionFiles : public QObject
{
    Q_OBJECT

    clsSqlDb m_chars;
    clsSqlDb m_phrases;

    // The lookup returns the codes joined by "|", so "ab|cd" becomes two entries. Empty parts are
    // skipped because splitting an empty string would otherwise give one empty code, and a
    // character without codes would seem to have one.
    QStringList charCodes(const QString& c)
    {
        return LookupCodeText(m_chars, QStringLiteral("Char"), c, QStringLiteral("|"))
            .split(QLatin1Char('|'), Qt::SkipEmptyParts);
    }
    // Every Han character of the text has a code in the character database; the first that has none.
    QString firstWithoutCode(const QString& text)
    {
        // Punctuation and other characters outside the Han ranges are passed over. An empty result
        // means that nothing is missing.
        for (const QString& c : CharactersOf(text)) {
            if (isHan(c) && charCodes(c).isEmpty())
                return c;
        }
        return QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_chars.ConnectDB(DataFolder + QStringLiteral("lum_char.db")));
        QVERIFY(m_phrases.ConnectDB(DataFolder + QStringLiteral("lum_phrase.db")));
    }

    void fileForm_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("minimum");
        QTest::newRow("game2 characters") << QStringLiteral("game2.txt") << 300;
        QTest::newRow("game3 phrases") << QStringLiteral("game3.txt") << 300;
        QTest::newRow("game4 sentences") << QStringLiteral("game4.txt") << 120;
    }
    // What the launcher's reader relies on: the mark, CR LF, two fields, unique ASCII names, no "|".
    void fileForm()
    {
        QFETCH(QString, file);
        QFETCH(int, minimum);
        const QByteArray bytes = readBytes(GameData + file);
        QVERIFY2(bytes.startsWith("\xEF\xBB\xBF"), "UTF-8 with a byte-order mark");
        QVERIFY(bytes.endsWith("\r\n"));
        // Each CR LF contains one LF, so equal counts mean that no LF stands alone: "a\r\nb\n" has
        // two LFs but one pair and fails.
        QCOMPARE(bytes.count("\n"), bytes.count("\r\n"));
        QList<QuestionLine> lines;
        QString error;
        QVERIFY2(ReadQuestionFile(GameData + file, &lines, &error), qPrintable(error));
        QVERIFY2(lines.size() >= minimum, qPrintable(QString::number(lines.size())));
        QSet<QString> names, texts;
        for (const QuestionLine& q : lines) {
            // The name is also the base name of the prompt's MP3, so a repeated one would make two
            // questions share a sound file.
            QVERIFY2(IsPromptName(q.Name), qPrintable(q.Name));
            QVERIFY2(!names.contains(q.Name), qPrintable(q.Name));
            QVERIFY2(!texts.contains(q.Text), qPrintable(q.Text));
            QVERIFY(!q.Text.contains(QLatin1Char('|')));
            names.insert(q.Name);
            texts.insert(q.Text);
        }
    }

    // Game 2: single characters, each with a code that is not of the excluded kinds.
    void game2Codes()
    {
        QList<QuestionLine> lines;
        QString error;
        QVERIFY2(ReadQuestionFile(GameData + QStringLiteral("game2.txt"), &lines, &error), qPrintable(error));
        // Codes beginning with x or z do not count. A character with the codes xa and k passes,
        // one with xa alone fails, and so does one without codes, since any_of over an empty list
        // is false.
        const QRegularExpression excluded(QStringLiteral("^[xz]"));
        for (const QuestionLine& q : lines) {
            QCOMPARE(CharactersOf(q.Text).size(), 1);
            QVERIFY2(isHan(q.Text), qPrintable(q.Text));
            const QStringList codes = charCodes(q.Text);
            const bool typable = std::any_of(codes.cbegin(), codes.cend(),
                                             [&](const QString& c) { return !excluded.match(c).hasMatch(); });
            QVERIFY2(typable, qPrintable(q.Text + QLatin1Char(' ') + codes.join(QLatin1Char(','))));
        }
        // A learning order: the most frequent characters come first.
        QCOMPARE(lines.first().Text, QStringLiteral("的"));
    }

    // Game 3: phrases of 2 to 6 characters with codes, some long ones, none holding a blocked word.
    void game3Codes()
    {
        QList<QuestionLine> lines;
        QStringList blocklist;
        QString error;
        QVERIFY2(ReadQuestionFile(GameData + QStringLiteral("game3.txt"), &lines, &error), qPrintable(error));
        QVERIFY2(ReadSourceLines(QStringLiteral(LUM_SOURCE_DIR "/data/GameData/blocklist.txt"), &blocklist,
                                 &error),
                 qPrintable(error));
        // An empty blocklist would let every phrase through the loop below, so a known entry first
        // shows that the list was really read.
        QVERIFY(blocklist.contains(QStringLiteral("垃圾")));
        int longOnes = 0;
        for (const QuestionLine& q : lines) {
            const qsizetype n = CharactersOf(q.Text).size();
            QVERIFY2(n >= 2 && n <= 6, qPrintable(q.Text));
            // The comparison adds 1 for a phrase of five or six characters and 0 for a shorter
            // one.
            longOnes += n >= 5;
            // The phrase is looked up whole in the phrase database; codes for its single
            // characters are not enough.
            QVERIFY2(
                !LookupCodeText(m_phrases, QStringLiteral("Phrase"), q.Text, QStringLiteral("|")).isEmpty(),
                qPrintable(q.Text));
            // A blocked word is searched for anywhere in the phrase, so one inside a longer phrase
            // fails too.
            for (const QString& b : blocklist)
                QVERIFY2(!q.Text.contains(b), qPrintable(q.Text));
        }
        QVERIFY(longOnes >= 5);
    }

    // Game 4: sentences of 6 to 20 full-width characters, every character typable.
    void game4Sentences()
    {
        QList<QuestionLine> lines;
        QString error;
        QVERIFY2(ReadQuestionFile(GameData + QStringLiteral("game4.txt"), &lines, &error), qPrintable(error));
        for (const QuestionLine& q : lines) {
            const qsizetype n = CharactersOf(q.Text).size();
            QVERIFY2(n >= 6 && n <= 20, qPrintable(q.Text));
            QVERIFY2(!ContainsHalfWidth(q.Text), qPrintable(q.Text));
            const QString missing = firstWithoutCode(q.Text);
            QVERIFY2(missing.isEmpty(), qPrintable(q.Text + QStringLiteral(": ") + missing));
        }
    }

    // Game 5: valid UTF-8, full-width only, title and poet first, one screen of the movie.
    void passages()
    {
        const QDir folder(GameData + QStringLiteral("game5"));
        const QStringList files = folder.entryList({QStringLiteral("*.txt")}, QDir::Files);
        // A missing folder lists no files, so the minimum catches that as well.
        QVERIFY2(files.size() >= 8, qPrintable(files.join(QLatin1Char(' '))));
        for (const QString& name : files) {
            const QByteArray bytes = readBytes(folder.filePath(name));
            QString text;
            QVERIFY2(DecodeUtf8(bytes, &text), qPrintable(name));
            QVERIFY2(!ContainsHalfWidth(text), qPrintable(name));
            // A line break at the end of the file would give an empty last line, which the loop
            // below refuses, so a passage ends with its last character.
            const QStringList lines = text.split(QStringLiteral("\r\n"));
            QVERIFY2(lines.size() >= 2 && lines.size() <= 6, qPrintable(name));
            // Exactly one ideographic space U+3000 separates the two parts of the heading; a
            // second one, even at the end, gives three parts and fails.
            const QStringList heading = lines.first().split(QChar(0x3000));
            QVERIFY2(heading.size() == 2 && !heading.at(0).isEmpty() && !heading.at(1).isEmpty(),
                     qPrintable(name));
            for (const QString& line : lines) {
                QVERIFY2(!line.isEmpty() && CharactersOf(line).size() <= 22,
                         qPrintable(name + QLatin1Char(' ') + line));
                // The split took out the CR LF pairs, so an LF still inside a line is one without
                // its CR.
                QVERIFY(!line.contains(QLatin1Char('\n')));
            }
            // The whole text can be passed, heading and line breaks included, because only Han
            // characters are looked up.
            const QString missing = firstWithoutCode(text);
            QVERIFY2(missing.isEmpty(), qPrintable(name + QStringLiteral(": ") + missing));
        }
    }
};

QTEST_GUILESS_MAIN(TestQuestionFiles)
#include "tst_questionfiles.moc"
