/*
 * Each test lays out a small installation in a temporary folder, lets GamePreparation build a game
 * from it, and then reads back what was written to disk. The fixture files must be in place before
 * PrepareGame runs, because the outcome depends on what it finds there. Messages and progress
 * arrive through hooks that write into a Run, so a test can compare what the player would be told
 * with the returned result. The written typing.xml is cut into question lines and attributes by
 * small text helpers rather than an XML parser, which keeps the exact line forms under test.
 */
#include "launcherfixture.h"
#include "preparation/gamepreparation.h"
#include "preparation/questionsource.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// What one preparation left behind: its returned result together with what its hooks reported on
// the way. A failure can show in result.error alone or in errors as well, so tests check the two
// separately.
struct Run
{
    PreparationResult result;
    QStringList errors;
    QStringList warnings;
    // Both numbers stay 0 when no progress is ever reported.
    int lastValue = 0;
    int lastMaximum = 0;
};

// The hooks keep a reference to run, so run has to outlive the GamePreparation that holds them.
// Callers therefore declare the Run first, which also makes it the last of the two to be
// destroyed.
PreparationHooks recordTo(Run& run)
{
    PreparationHooks hooks;
    // Recorded as the message box shows them: the text, then the reason beneath it.
    hooks.message = [&run](MessageIcon icon, const QString& text, const QString& reason) {
        (icon == MessageIcon::Error ? run.errors : run.warnings)
            << (reason.isEmpty() ? text : text + u"\n\n"_s + reason);
    };
    // Each report overwrites the one before, so after a preparation the pair holds the last step
    // only. Equal numbers mean that the progress bar was left full.
    hooks.progress = [&run](int value, int maximum) {
        run.lastValue = value;
        run.lastMaximum = maximum;
    };
    return hooks;
}

// Builds a new GamePreparation for every call, so neither folder numbering nor shuffle state held
// in the object carries over from one call to the next. Tests that need several games from one
// object, a setting made beforehand or QuestionList afterwards construct their own instead.
Run prepare(LauncherFixture& fx, int game, Voice voice, std::uint64_t seed = 1)
{
    Run run;
    GamePreparation preparation(fx.app, fx.scratch, seed, recordTo(run));
    run.result = preparation.PrepareGame(game, voice);
    return run;
}

// The question lines of a prepared typing.xml, in order.
QStringList questionLines(const QByteArray& xml)
{
    QStringList lines;
    // The space after "<question" keeps the enclosing "<questions total_que=..." line out.
    // Trimming is done for the comparison only: the collected line keeps its indentation, which
    // some tests check.
    for (const QString& line : QString::fromUtf8(xml).split(u"\r\n"_s))
        if (line.trimmed().startsWith(u"<question "_s))
            lines << line;
    return lines;
}

// Returns the raw text between the quotes, with entities such as &amp; left as they are. A missing
// attribute and an empty one both give an empty string, so a test that cares about the difference
// must look at the line itself. The name goes into the pattern unescaped and must be plain
// letters.
QString attribute(const QString& line, const QString& name)
{
    // The leading space ties the match to the start of an attribute name, so a name that is merely
    // the tail of a longer one is not found.
    const QRegularExpression re(u" "_s + name + u"=\"([^\"]*)\""_s);
    const auto match = re.match(line);
    return match.hasMatch() ? match.captured(1) : QString();
}

// The game folder already ends in a slash. If typing.xml is absent the fixture returns an empty
// array, so the tests see zero question lines rather than a read error.
QByteArray typingXml(const LauncherFixture& fx, const PreparationResult& result)
{
    return fx.read(result.gameFolder + u"data/typing.xml"_s);
}

} // namespace

// Qt Test runs the private slots and pairs each X_data slot with X, calling X once per row. Every
// test makes its own LauncherFixture, so no files pass from one test or row to another.
class tst_gamepreparation : public QObject
{
    Q_OBJECT
private slots:
    void twoPreparationsUseGame001AndGame002();
    void anEditedQuestionFileIsReadAgain();
    void questionCount_data();
    void questionCount();
    void spacesAndExtraFieldsAreDropped();
    void voices_data();
    void voices();
    void missingPromptIsReportedAndTheGameGoesOn();
    void codesAreJoinedWithBar();
    void quickSchemeAsksForQuickCodes_data();
    void quickSchemeAsksForQuickCodes();
    void game2MatchesTheLauncherLineForms();
    void game4NeverOpensADatabase();
    void game5_data();
    void game5();
    void game1Pictures_data();
    void game1Pictures();
    void failures_data();
    void failures();
    void promptNamesStayInsideTheGameFolder();
    void backgroundTune_data();
    void backgroundTune();
};

// Guards against stale question lines. Since prepare makes a new object each time, anything
// remembered between these runs would have to live outside a single GamePreparation.
void tst_gamepreparation::anEditedQuestionFileIsReadAgain()
{
    LauncherFixture fx;
    const QStringList chars = LauncherFixture::characters(40);
    // Both versions of the file have the same size: 3 bytes of byte order mark plus 20 lines of 3
    // digits, a TAB, a 3-byte character and CR LF, which is 3 + 20 * 9 = 183. The size therefore
    // cannot reveal the edit, and two quick writes may share a timestamp too.
    fx.questionFile(2, chars.mid(0, 20));
    fx.characterDatabase(40);
    const Run first = prepare(fx, 2, Voice::Mute);
    QVERIFY2(first.result.ok, qPrintable(first.result.error));
    // Rewritten at once, with as many bytes: the next game asks only for the new characters.
    fx.questionFile(2, chars.mid(20, 20));
    const Run second = prepare(fx, 2, Voice::Mute);
    QVERIFY2(second.result.ok, qPrintable(second.result.error));
    // Characters 20 to 39, which is exactly the rewritten file. A single leftover from the first
    // version would make the sets differ.
    const QSet<QString> expected(chars.begin() + 20, chars.end());
    QSet<QString> asked;
    for (const QString& line : questionLines(typingXml(fx, second.result)))
        asked << attribute(line, u"qn"_s);
    QCOMPARE(asked, expected);
    // And an unchanged file gives the same entries again.
    const Run third = prepare(fx, 2, Voice::Mute);
    QVERIFY2(third.result.ok, qPrintable(third.result.error));
    QSet<QString> again;
    for (const QString& line : questionLines(typingXml(fx, third.result)))
        again << attribute(line, u"qn"_s);
    QCOMPARE(again, expected);
}

// One object prepares two games in a row, so the folder number must advance and the questions must
// be drawn afresh. The file offers 40 lines, of which each game asks 20.
void tst_gamepreparation::twoPreparationsUseGame001AndGame002()
{
    LauncherFixture fx;
    fx.questionFile(2, LauncherFixture::characters(40));
    fx.characterDatabase(40);
    Run run;
    GamePreparation preparation(fx.app, fx.scratch, 99, recordTo(run));
    const PreparationResult first = preparation.PrepareGame(2, Voice::Mute);
    // Taken before the second preparation, because QuestionList afterwards gives the order of the
    // newer game.
    const QStringList firstOrder = preparation.QuestionList(2);
    const PreparationResult second = preparation.PrepareGame(2, Voice::Mute);
    QVERIFY2(first.ok && second.ok, qPrintable(first.error + second.error));
    QCOMPARE(first.gameFolder, fx.scratch + u"game001/"_s);
    QCOMPARE(second.gameFolder, fx.scratch + u"game002/"_s);
    QCOMPARE(first.moviePath, fx.scratch + u"game001/start.swf"_s);
    QVERIFY(QFile::exists(second.moviePath));
    QVERIFY(QFile::exists(second.gameFolder + u"data/fixed.txt"_s));
    // The first game is read only after the second was prepared, which also shows that the second
    // left the earlier folder intact.
    const QStringList a = questionLines(typingXml(fx, first));
    const QStringList b = questionLines(typingXml(fx, second));
    QCOMPARE(a.size(), 20);
    QCOMPARE(b.size(), 20);
    QVERIFY(a != b);
    QVERIFY(firstOrder != preparation.QuestionList(2));
    // A set drops duplicates, so a size of 20 proves that no question was asked twice within the
    // game.
    QCOMPARE(QSet<QString>(a.begin(), a.end()).size(), 20);
    QCOMPARE(run.errors, QStringList());
    // The last report must reach its own maximum. The total differs by game: 26 for this mute game
    // 2, against 24 for game 4 and 9 for game 5.
    QCOMPARE(run.lastValue, 26);
    QCOMPARE(run.lastMaximum, 26);
}

// The limit is 20 usable lines. "good" counts proper lines and "extra" is appended raw after them,
// so a row can hold 20 or more physical lines and still be one question short.
void tst_gamepreparation::questionCount_data()
{
    QTest::addColumn<int>("good");
    QTest::addColumn<QByteArray>("extra");
    QTest::addColumn<bool>("ok");
    QTest::addRow("20 lines give 20 questions") << 20 << QByteArray() << true;
    QTest::addRow("empty lines are skipped") << 20 << QByteArray("\r\n\r\n\n") << true;
    QTest::addRow("a line without TAB is skipped") << 20 << QByteArray("no tab here\r\n") << true;
    QTest::addRow("19 lines fail") << 19 << QByteArray() << false;
    QTest::addRow("19 lines and one without TAB fail") << 19 << QByteArray("999 no tab\r\n") << false;
    // The TAB is there, but the text behind it is only spaces and is empty once trimmed, leaving
    // 19 usable lines.
    QTest::addRow("a line without question text does not count") << 19 << QByteArray("998\t   \r\n") << false;
}

void tst_gamepreparation::questionCount()
{
    QFETCH(int, good);
    QFETCH(QByteArray, extra);
    QFETCH(bool, ok);
    LauncherFixture fx;
    fx.questionFile(2, LauncherFixture::characters(good), extra);
    fx.characterDatabase(good);
    const Run run = prepare(fx, 2, Voice::Mute);
    QCOMPARE(run.result.ok, ok);
    // Too few questions fail without a message of their own; the reason says why.
    QCOMPARE(run.errors, QStringList());
    if (!ok) {
        // Each failing row has 19 usable lines, so the reason must state the number that was
        // found.
        QVERIFY(run.result.error.contains(u"19"_s));
        return;
    }
    const QStringList lines = questionLines(typingXml(fx, run.result));
    QCOMPARE(lines.size(), 20);
    QSet<QString> asked;
    for (const QString& line : lines)
        asked << attribute(line, u"qn"_s);
    const QStringList all = LauncherFixture::characters(20);
    // With exactly 20 usable lines there is nothing to choose between: all of them must appear, in
    // whatever order, and nothing from the extra bytes may slip in.
    QCOMPARE(asked, QSet<QString>(all.begin(), all.end()));
}

// A line such as "  p7 \t (character) \tthird\tfourth" must come out as prompt name p7 and the
// bare character. This file also starts without a byte order mark, unlike those the fixture
// writes.
void tst_gamepreparation::spacesAndExtraFieldsAreDropped()
{
    LauncherFixture fx;
    QByteArray bytes;
    const QStringList chars = LauncherFixture::characters(20);
    for (int i = 0; i < 20; ++i)
        bytes += QStringLiteral("  p%1 \t %2 \tthird\tfourth\r\n").arg(i).arg(chars.at(i)).toUtf8();
    fx.write(u"data/GameData/game3.txt"_s, bytes);
    // Only the first text has a code. The other 19 find none in the database, and the test still
    // expects no error message.
    fx.database(u"lum_phrase.db"_s, u"Phrase"_s, {{chars.at(0), u"xyz"_s}});
    for (int i = 0; i < 20; ++i)
        fx.write(u"data/GameData/game3_cant/p%1.mp3"_s.arg(i), "mp3");
    const Run run = prepare(fx, 3, Voice::Cantonese);
    QVERIFY2(run.result.ok, qPrintable(run.result.error));
    QCOMPARE(run.errors, QStringList());
    for (const QString& line : questionLines(typingXml(fx, run.result))) {
        const QString qn = attribute(line, u"qn"_s);
        QCOMPARE(qn.size(), 1);
        QVERIFY(chars.contains(qn));
        QVERIFY(!line.contains(u"third"_s));
        // The character's position leads back to the line it came from, so the text at index 7
        // must carry content/p7.mp3. This catches a prompt name that kept its spaces or was paired
        // with the wrong text.
        QCOMPARE(attribute(line, u"audio"_s), u"content/p%1.mp3"_s.arg(chars.indexOf(qn)));
        QCOMPARE(attribute(line, u"time"_s), u"15"_s);
    }
}

// The voice travels as an int and is cast back in the test. An empty copiedFrom marks the row in
// which no prompt may be copied.
void tst_gamepreparation::voices_data()
{
    QTest::addColumn<int>("voice");
    QTest::addColumn<QString>("copiedFrom");
    QTest::addColumn<QString>("named");
    QTest::addRow("Cantonese copies the Cantonese prompts")
        << int(Voice::Cantonese) << u"game2_cant"_s << u"cantonese"_s;
    QTest::addRow("Mandarin copies the Mandarin prompts")
        << int(Voice::Mandarin) << u"game2_mand"_s << u"mandarin"_s;
    QTest::addRow("mute copies nothing") << int(Voice::Mute) << QString() << u"mute"_s;
}

// Prompts for both languages are installed in every row, so picking the wrong folder, or copying
// when mute, cannot go unnoticed.
void tst_gamepreparation::voices()
{
    QFETCH(int, voice);
    QFETCH(QString, copiedFrom);
    QFETCH(QString, named);
    LauncherFixture fx;
    fx.questionFile(2, LauncherFixture::characters(25));
    fx.characterDatabase(25);
    fx.prompts(u"game2_cant"_s, 25);
    fx.prompts(u"game2_mand"_s, 25);
    const Run run = prepare(fx, 2, Voice(voice));
    QVERIFY2(run.result.ok, qPrintable(run.result.error));
    QCOMPARE(run.errors, QStringList());
    const QString content = run.result.gameFolder + u"data/content/"_s;
    // The content folder is expected in the mute game too, where it stays empty.
    QVERIFY(QFileInfo(content).isDir());
    // The start screen names the chosen voice from the game element.
    QVERIFY(typingXml(fx, run.result).contains("\r\n   <game voice=\"" + named.toUtf8() + "\"/>\r\n"));
    const QStringList lines = questionLines(typingXml(fx, run.result));
    QCOMPARE(lines.size(), 20);
    if (copiedFrom.isEmpty()) {
        QCOMPARE(QDir(content).entryList(QDir::Files), QStringList());
        for (const QString& line : lines)
            QCOMPARE(attribute(line, u"audio"_s), u"content/"_s);
        return;
    }
    // Of the 25 installed prompts only the 20 that belong to asked questions are copied.
    QCOMPARE(QDir(content).entryList(QDir::Files).size(), 20);
    for (const QString& line : lines) {
        const QString audio = attribute(line, u"audio"_s);
        QVERIFY(audio.startsWith(u"content/"_s) && audio.endsWith(u".mp3"_s));
        // "content/" is 8 characters long, so content/007.mp3 leaves 007.mp3, and its first three
        // digits give 7. The fixture wrote "game2_mand 7" into the Mandarin prompt of that number,
        // so the bytes prove both the source folder and the right file.
        const QString name = audio.mid(8);
        QCOMPARE(fx.read(run.result.gameFolder + u"data/"_s + audio),
                 copiedFrom.toUtf8() + ' ' + QByteArray::number(name.left(3).toInt()));
    }
}

void tst_gamepreparation::missingPromptIsReportedAndTheGameGoesOn()
{
    LauncherFixture fx;
    // Exactly 20 lines, so the one without a prompt is certain to be asked whatever the shuffle
    // does.
    fx.questionFile(2, LauncherFixture::characters(20));
    fx.characterDatabase(20);
    fx.prompts(u"game2_mand"_s, 19); // 020.mp3 is missing
    const Run run = prepare(fx, 2, Voice::Mandarin);
    QVERIFY2(run.result.ok, qPrintable(run.result.error));
    QCOMPARE(run.errors,
             QStringList{u"File: "_s + fx.app + u"data/GameData/game2_mand/020.mp3 not found."_s});
    // The question keeps its audio name even though the file could not be copied; a missing prompt
    // changes neither the question nor the success of the preparation.
    QVERIFY(typingXml(fx, run.result).contains("audio=\"content/020.mp3\""));
}

void tst_gamepreparation::codesAreJoinedWithBar()
{
    LauncherFixture fx;
    const QStringList chars = LauncherFixture::characters(20);
    fx.questionFile(2, chars);
    // Every character has code cN except the last, which has none; the first has a second code.
    QList<CodeRow> rows;
    for (int i = 0; i < 19; ++i)
        rows.append({chars.at(i), u"c%1"_s.arg(i)});
    // Stored after all the others, so the two codes of the first character are not neighbours in
    // the table and must still be gathered into "c0|alt".
    rows.append({chars.at(0), u"alt"_s});
    fx.database(u"lum_char.db"_s, u"Char"_s, rows);
    const Run run = prepare(fx, 2, Voice::Mute);
    QVERIFY2(run.result.ok, qPrintable(run.result.error));
    for (const QString& line : questionLines(typingXml(fx, run.result))) {
        const int i = chars.indexOf(attribute(line, u"qn"_s));
        const QString expected = i == 0 ? u"c0|alt"_s : (i == 19 ? QString() : u"c%1"_s.arg(i));
        // Compared in the line itself, because attribute() could not tell an empty ans from a
        // missing one. The character without a code must still carry ans="".
        QVERIFY2(line.contains(u" ans=\""_s + expected + u"\" "_s), qPrintable(line));
    }
}

void tst_gamepreparation::quickSchemeAsksForQuickCodes_data()
{
    QTest::addColumn<int>("game");
    QTest::addRow("game 2: each character's first and last letters") << 2;
    QTest::addRow("game 3: the characters' Quick codes in a row, from the character database") << 3;
}

// With Quick chosen, every question's answer is the first and last letters of its characters' Cangjie
// codes, and the game element names the scheme; game 3 needs no phrase database for it.
void tst_gamepreparation::quickSchemeAsksForQuickCodes()
{
    QFETCH(int, game);
    LauncherFixture fx;
    // One more character than there are questions, because phrase i is made of characters i and i
    // + 1, and the last phrase, i = 19, needs index 20.
    const QStringList chars = LauncherFixture::characters(21);
    // Character i: a four-letter code from letter i to letter i+1; the first also has the code "m".
    QList<CodeRow> rows;
    QHash<QString, QString> quick;
    // Character 0 gets the code "aywb" and the Quick code "ab"; character 1 gets "bywc" and "bc".
    for (int i = 0; i < chars.size(); ++i) {
        const QChar first(u'a' + i % 26);
        const QChar last(u'a' + (i + 1) % 26);
        rows.append({chars.at(i), QString(first) + u"yw"_s + last});
        quick.insert(chars.at(i), QString(first) + last);
    }
    // First and last letter are the same single letter here, so the Quick code stays "m" and is
    // not doubled.
    rows.append({chars.at(0), u"m"_s});
    fx.database(u"lum_char.db"_s, u"Char"_s, rows);
    QStringList texts;
    QHash<QString, QString> expected;
    for (int i = 0; i < 20; ++i) {
        if (game == 2) {
            texts << chars.at(i);
            expected.insert(chars.at(i),
                            i == 0 ? quick.value(chars.at(0)) + u"|m"_s : quick.value(chars.at(i)));
        } else {
            const QString phrase = chars.at(i) + chars.at(i + 1);
            texts << phrase;
            // Each code of the first character is combined with the code of the second. Phrase 0
            // thus expects "abbc|mbc", while phrase 1 expects just "bccd". In game 2 the first
            // character alone expects "ab|m".
            const QString tail = quick.value(chars.at(i + 1));
            expected.insert(phrase, i == 0 ? quick.value(chars.at(0)) + tail + u"|m"_s + tail
                                           : quick.value(chars.at(i)) + tail);
        }
    }
    fx.questionFile(game, texts);
    QVERIFY(!QFile::exists(fx.app + u"data/lum_phrase.db"_s));

    Run run;
    GamePreparation preparation(fx.app, fx.scratch, 3, recordTo(run));
    // The scheme has to be set before PrepareGame, which writes the answers and the game element
    // from it.
    preparation.SetScheme(InputScheme::Quick);
    const PreparationResult result = preparation.PrepareGame(game, Voice::Mute);
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(run.errors, QStringList());
    const QByteArray xml = typingXml(fx, result);
    QVERIFY2(xml.contains("\r\n   <game scheme=\"quick\" voice=\"mute\"/>\r\n"), xml.constData());
    const QStringList lines = questionLines(xml);
    QCOMPARE(lines.size(), 20);
    for (const QString& line : lines) {
        const QString qn = attribute(line, u"qn"_s);
        // Checked first, because value() returns an empty string for an unknown key, which would
        // then equal an empty answer.
        QVERIFY2(expected.contains(qn), qPrintable(line));
        QCOMPARE(attribute(line, u"ans"_s), expected.value(qn));
    }
}

// Compares the whole file byte for byte, so indentation, attribute order, line ends and escaping
// are all fixed. The expected text is built from the order the object reports, which makes the
// test independent of the shuffle.
void tst_gamepreparation::game2MatchesTheLauncherLineForms()
{
    LauncherFixture fx;
    QStringList texts = LauncherFixture::characters(19);
    texts << u"&"_s; // escaped in the file
    fx.questionFile(2, texts);
    // The first character has two codes and "&" has one that needs escaping. The 18 characters
    // between them have none and so expect ans="".
    fx.database(u"lum_char.db"_s, u"Char"_s,
                {{texts.at(0), u"a"_s}, {texts.at(0), u"b"_s}, {u"&"_s, u"x<y"_s}});
    Run run;
    GamePreparation preparation(fx.app, fx.scratch, 5, recordTo(run));
    const PreparationResult result = preparation.PrepareGame(2, Voice::Mute);
    QVERIFY2(result.ok, qPrintable(result.error));
    QByteArray expected("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<typing>\r\n   <game voice=\"mute\"/>\r\n"
                        "   <questions total_que=\"20\">\r\n");
    const QStringList order = preparation.QuestionList(2);
    for (int i = 0; i < 20; ++i) {
        // A list entry has the text after its first bar; everything behind that bar is taken.
        const QString text = order.at(i).section(u'|', 1);
        QString ans;
        if (text == texts.at(0))
            ans = u"a|b"_s;
        else if (text == u"&"_s)
            ans = u"x&lt;y"_s;
        const QString qn = text == u"&"_s ? u"&amp;"_s : text;
        expected += (u"       <question time=\"10\" qn=\""_s + qn + u"\" ans=\""_s + ans +
                     u"\" audio=\"content/\" />\r\n"_s)
                        .toUtf8();
    }
    // The file ends directly after the closing tag, with no line break.
    expected += "   </questions>\r\n</typing>";
    QCOMPARE(typingXml(fx, result), expected);
}

// Also shows that game 4 has no use for prompts: a voice is chosen and none are installed, yet no
// missing file is reported.
void tst_gamepreparation::game4NeverOpensADatabase()
{
    LauncherFixture fx;
    fx.questionFile(4, LauncherFixture::characters(20));
    // No database files at all: game 4 must not need one.
    QVERIFY(!QFile::exists(fx.app + u"data/lum_char.db"_s));
    const Run run = prepare(fx, 4, Voice::Mandarin);
    QVERIFY2(run.result.ok, qPrintable(run.result.error));
    QCOMPARE(run.errors, QStringList());
    const QStringList lines = questionLines(typingXml(fx, run.result));
    QCOMPARE(lines.size(), 20);
    for (const QString& line : lines) {
        // Game 4 closes its question lines with "/>" directly after the quote, whereas game 2 puts
        // a space before it.
        QVERIFY2(line.startsWith(u"       <question time=\"120\" qn=\""_s) && line.endsWith(u"\"/>"_s),
                 qPrintable(line));
        QVERIFY(!line.contains(u"ans="_s) && !line.contains(u"audio="_s));
    }
    QCOMPARE(run.lastMaximum, 24);
    QCOMPARE(run.lastValue, 24);
}

void tst_gamepreparation::game5_data()
{
    QTest::addColumn<QStringList>("passages");
    QTest::addRow("one passage is always chosen") << QStringList{u"春眠不覺曉\r\n處處聞啼鳥"_s};
    QTest::addRow("each of three passages is chosen") << QStringList{u"甲"_s, u"乙"_s, u"丙"_s};
}

void tst_gamepreparation::game5()
{
    QFETCH(QStringList, passages);
    LauncherFixture fx;
    // Alternates between .txt and .TXT, so the file ending must be matched regardless of case.
    // Each passage is wrapped in a byte order mark, leading spaces and a trailing line break, none
    // of which may reach the game; the line break inside the first passage must survive.
    for (int i = 0; i < passages.size(); ++i)
        fx.write(u"data/GameData/game5/p%1.%2"_s.arg(i).arg(i % 2 ? u"TXT"_s : u"txt"_s),
                 "\xEF\xBB\xBF  " + passages.at(i).toUtf8() + " \r\n");
    // If files with other endings were accepted, this text would turn up in the set of chosen
    // passages.
    fx.write(u"data/GameData/game5/readme.md"_s, "not a passage");
    QSet<QString> chosen;
    Run run;
    GamePreparation preparation(fx.app, fx.scratch, 11, recordTo(run));
    // The same object is used throughout so that its random sequence moves on; a new one with the
    // same seed would start over each time. If the three passages are drawn evenly, the chance of
    // missing one in 30 draws is about 3 * (2/3)^30, or 16 in a million.
    for (int i = 0; i < 30; ++i) {
        const PreparationResult result = preparation.PrepareGame(5, Voice::Mute);
        QVERIFY2(result.ok, qPrintable(result.error));
        const QByteArray bytes = typingXml(fx, result);
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF<?xml"));
        const QString xml = QString::fromUtf8(bytes.mid(3));
        const QStringList lines = xml.split(u"\r\n"_s);
        QCOMPARE(lines.first(), u"<?xml version=\"1.0\" encoding=\"utf-8\"?>"_s);
        QCOMPARE(lines.at(1), u"<game graphic=\"Bg.png\" retry=\"1\">"_s);
        QCOMPARE(lines.last(), u"</game>"_s);
        const qsizetype open = xml.indexOf(u"<text>"_s);
        const qsizetype close = xml.indexOf(u"</text>"_s);
        QVERIFY(xml.at(open - 1) == u'\n');
        // "<text>" is 6 characters long. With the opening tag at 100 and the closing one at 107,
        // the passage starts at 106 and is 107 - 100 - 6 = 1 character long.
        chosen << xml.mid(open + 6, close - open - 6);
        QVERIFY(QFile::exists(result.gameFolder + u"data/Bg.png"_s));
    }
    QCOMPARE(chosen, QSet<QString>(passages.begin(), passages.end()));
    QCOMPARE(run.lastMaximum, 9);
    QCOMPARE(run.lastValue, 9);
}

void tst_gamepreparation::game1Pictures_data()
{
    QTest::addColumn<int>("pictures");
    QTest::addRow("exactly 20 pictures are all asked") << 20;
    QTest::addRow("19 pictures are too few") << 19;
}

// The pictures are named 00A.jpg, 01B.jpg and so on, and one file called just "X" makes up the
// number.
void tst_gamepreparation::game1Pictures()
{
    QFETCH(int, pictures);
    LauncherFixture fx;
    fx.pictures(pictures - 1);
    fx.write(u"data/game1/data/content/X"_s, "a one-character name"); // every file counts
    const Run run = prepare(fx, 1, Voice::Mute);
    if (pictures < 20) {
        QVERIFY(!run.result.ok);
        // Too few pictures raise a message, whereas too few question lines in game 2 fail without
        // one.
        QCOMPARE(run.errors, QStringList{u"Error loading game1 data."_s});
        return;
    }
    QVERIFY2(run.result.ok, qPrintable(run.result.error));
    const QStringList lines = questionLines(typingXml(fx, run.result));
    QCOMPARE(lines.size(), 20);
    QSet<QString> names;
    for (const QString& line : lines) {
        QVERIFY2(line.startsWith(u"       <question time=\"3\" qn=\"content/"_s) && line.endsWith(u"\" />"_s),
                 qPrintable(line));
        const QString name = attribute(line, u"qn"_s).mid(8);
        names << name;
        // The answer is the second character of the file name: 12M.jpg gives "2", and "X" has no
        // second character, so its answer is empty.
        QCOMPARE(attribute(line, u"ans"_s), name == u"X"_s ? QString() : name.mid(1, 1));
        // The pictures come with the fixed data folder.
        QVERIFY(QFile::exists(run.result.gameFolder + u"data/content/"_s + name));
    }
    QCOMPARE(names.size(), 20);
    QCOMPARE(run.lastMaximum, 44);
}

// The message column is the start of the expected text. An ending of two line breaks demands that
// a reason was added beneath, and %1 stands for the installation folder. The setup "none" writes
// nothing at all.
void tst_gamepreparation::failures_data()
{
    QTest::addColumn<int>("game");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");
    QTest::addRow("missing question file") << 3 << u"none"_s << u"Cannot find game3 data."_s;
    QTest::addRow("question file that is not UTF-8") << 2 << u"latin1"_s << u"Cannot find game2 data.\n\n"_s;
    QTest::addRow("missing character database") << 2 << u"nodb"_s << u"File %1data/lum_char.db not found."_s;
    QTest::addRow("missing phrase database names the real file")
        << 3 << u"nodb"_s << u"File %1data/lum_phrase.db not found."_s;
    QTest::addRow("no passages") << 5 << u"none"_s << u"Cannot find game5 data."_s;
    QTest::addRow("passage that is not UTF-8") << 5 << u"latin1"_s << u"Cannot find game5 data.\n\n"_s;
    // Files that would hold the launcher for ever or fill its memory are refused at once, with the reason.
    QTest::addRow("question file that is a pipe") << 2 << u"fifo"_s << u"Cannot find game2 data.\n\n"_s;
    QTest::addRow("question file linked to an endless device")
        << 3 << u"zero"_s << u"Cannot find game3 data.\n\n"_s;
    QTest::addRow("huge question file") << 4 << u"huge"_s << u"Cannot find game4 data.\n\n"_s;
    QTest::addRow("passage that is a pipe") << 5 << u"fifo"_s << u"Cannot find game5 data.\n\n"_s;
    QTest::addRow("passage linked to an endless device")
        << 5 << u"zero"_s << u"Cannot find game5 data.\n\n"_s;
}

void tst_gamepreparation::failures()
{
    QFETCH(int, game);
    QFETCH(QString, setup);
    QFETCH(QString, message);
    LauncherFixture fx;
    const QStringList chars = LauncherFixture::characters(20);
    if (setup == u"latin1"_s) {
        const QByteArray bad = "001\tcaf\xE9\r\n";
        if (game == 5)
            fx.write(u"data/GameData/game5/a.txt"_s, bad);
        else
            fx.write(u"data/GameData/game%1.txt"_s.arg(game), bad.repeated(20));
        fx.characterDatabase(20);
    } else if (setup == u"nodb"_s) {
        fx.questionFile(game, chars);
    } else if (setup == u"fifo"_s || setup == u"zero"_s || setup == u"huge"_s) {
        const QString path =
            fx.app + (game == 5 ? u"data/GameData/game5/a.txt"_s : u"data/GameData/game%1.txt"_s.arg(game));
        // Neither mkfifo nor QFile::link creates missing parent folders.
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        if (setup == u"fifo"_s) {
            // Opening a pipe for reading normally blocks until someone opens it for writing, and
            // nobody does here. A preparation that simply opened it would hang the test.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (setup == u"zero"_s) {
            // Reading /dev/zero never reaches an end, so the file must be turned down without
            // reading it whole.
            QVERIFY(QFile::link(u"/dev/zero"_s, path));
        } else {
            QFile huge(path);
            QVERIFY(huge.open(QIODevice::WriteOnly));
            huge.write("001\t\xE6\x97\xA5\r\n");
            // One byte over the limit, the smallest size that has to be refused. The file begins
            // with a proper question line, so its content at the start gives no other ground for
            // refusal.
            QVERIFY(huge.resize(MaxQuestionFileBytes + 1));
        }
        // With the character database present, a failure of game 2 comes from the question file.
        // Game 3 still lacks its phrase database, so its row also shows that the question file is
        // judged first.
        fx.characterDatabase(20);
    }
    const Run run = prepare(fx, game, Voice::Mute);
    QVERIFY(!run.result.ok);
    QVERIFY(!run.result.error.isEmpty());
    // One failure gives one message, not a second one from a later step.
    QCOMPARE(run.errors.size(), 1);
    // The folder is filled in only where there is a placeholder, since arg() on a text without one
    // logs a warning.
    const QString expected = message.contains(u"%1"_s) ? message.arg(fx.app) : message;
    QVERIFY2(run.errors.first().startsWith(expected), qPrintable(run.errors.first()));
    if (setup == u"latin1"_s)
        QVERIFY(run.errors.first().contains(u"不是 UTF-8 文字檔"_s));
}

// Under data/content the last prompt name would resolve to the scratch folder above game001. That
// line must be left out quietly: the 20 plain ones are just enough for a game, and no error
// message is raised.
void tst_gamepreparation::promptNamesStayInsideTheGameFolder()
{
    LauncherFixture fx;
    const QStringList chars = LauncherFixture::characters(21);
    QByteArray bytes;
    for (int i = 0; i < 20; ++i)
        bytes += QStringLiteral("%1\t%2\r\n").arg(i).arg(chars.at(i)).toUtf8();
    bytes += QStringLiteral("../../../escaped\t%1\r\n").arg(chars.at(20)).toUtf8();
    fx.write(u"data/GameData/game2.txt"_s, bytes);
    fx.characterDatabase(21);
    fx.write(u"data/GameData/escaped.mp3"_s, "outside");
    for (int i = 0; i < 20; ++i)
        fx.write(u"data/GameData/game2_cant/%1.mp3"_s.arg(i), "mp3");
    Run run;
    GamePreparation preparation(fx.app, fx.scratch, 3, recordTo(run));
    const PreparationResult result = preparation.PrepareGame(2, Voice::Cantonese);
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(preparation.QuestionList(2).size(), 20);
    QVERIFY(!typingXml(fx, result).contains("escaped"));
    QCOMPARE(run.errors, QStringList());
}

// Creates the main function with a core application only, so no display is needed. The moc output
// is included because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_gamepreparation)
#include "tst_gamepreparation.moc"

void tst_gamepreparation::backgroundTune_data()
{
    // "played" is true only when the tune is both wanted and installed.
    QTest::addColumn<bool>("wanted");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("played");
    QTest::addRow("on and installed: the game plays it quietly") << true << true << true;
    QTest::addRow("off: the game is silent") << false << true << false;
    QTest::addRow("on but not installed: the game is silent") << true << false << false;
}

// Game 4 needs neither a code database nor prompts, so a question file is all the setup there is
// besides the tune.
void tst_gamepreparation::backgroundTune()
{
    QFETCH(bool, wanted);
    QFETCH(bool, installed);
    QFETCH(bool, played);
    LauncherFixture fx;
    fx.questionFile(4, LauncherFixture::characters(20));
    if (installed)
        QVERIFY(fx.write(u"data/GameData/bgm.mp3"_s, "ID3 tune"));
    Run run;
    GamePreparation preparation(fx.app, fx.scratch, 1, recordTo(run));
    // Must come before PrepareGame, which decides about copying the tune and writes the game
    // element.
    preparation.SetMusic(wanted);
    run.result = preparation.PrepareGame(4, Voice::Mute);
    QVERIFY2(run.result.ok, qPrintable(run.result.error));
    const QString xml = QString::fromUtf8(typingXml(fx, run.result));
    QCOMPARE(QFile::exists(run.result.gameFolder + u"data/bgm.mp3"_s), played);
    // The file and the game element have to agree: either the tune is copied and named with its
    // volume, or there is no copy and the element is empty.
    QVERIFY2(xml.contains(played ? u"<game bgm=\"bgm.mp3\" vol=\"30\"/>"_s : u"<game/>"_s), qPrintable(xml));
    if (played)
        QCOMPARE(fx.read(run.result.gameFolder + u"data/bgm.mp3"_s), QByteArray("ID3 tune"));
}
