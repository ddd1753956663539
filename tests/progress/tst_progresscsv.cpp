/*
 * Checks the CSV text made from rounds and from their answers, then the two files an export writes
 * into a folder. One builder gives a fixed round in which just the learner and the finished flag
 * vary, so the expected lines can be spelled out whole. A splitter takes off the byte-order mark
 * and the closing line end, and the tests compare or count what remains. The file tests work in
 * temporary folders and go on to a repeated export and to a folder that cannot be made.
 */
#include "progress/progresscsv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Lets a whole RoundRecord travel through a test data column, which stores its values as QVariant.
Q_DECLARE_METATYPE(RoundRecord)

class tst_progresscsv : public QObject
{
    Q_OBJECT
private slots:
    void content_data();
    void content();
    void filesInFolder();
    void unwritableFolder();
};

namespace {
// Gives a round of two answers whose counts fit them: one corrected after two wrong tries (right
// 1, wrong 2) and one that ran out of time (missed 1).
RoundRecord Round(const QString& learner, bool finished = true)
{
    RoundRecord r;
    r.learner = learner;
    // Month, day, hour, minute and second have one digit, so the expected 2026-03-02 09:05:07 also
    // checks the leading zeros.
    r.playedAt = QDateTime(QDate(2026, 3, 2), QTime(9, 5, 7));
    r.game = 2;
    r.voice = QStringLiteral("CANT");
    r.finished = finished;
    r.questions = 2;
    r.right = 1;
    r.wrong = 2;
    r.missed = 1;
    r.accuracy = 25;
    r.speed = 42.5;
    r.timeMs = 12345;
    AnswerRecord a;
    a.asked = QStringLiteral("我");
    a.expected = QStringLiteral("hqi");
    a.typed = QStringLiteral("hqi");
    a.tries = QStringList{QStringLiteral("hqa"), QStringLiteral("hq")};
    a.result = AnswerResult::Corrected;
    a.timeMs = 4200;
    AnswerRecord b;
    b.asked = QStringLiteral("你");
    b.expected = QStringLiteral("onf");
    // Nothing is set for typed and tries here, which leaves two empty fields between the code and
    // the result in the expected line.
    b.result = AnswerResult::Missed;
    b.timeMs = 10000;
    r.answers = {a, b};
    return r;
}

// Cuts the three bytes of the byte-order mark and the last line end; without the chop the split
// would give one empty line too many. It does not check that they are there, so content() does
// that before calling it.
QStringList Lines(const QByteArray& csv)
{
    QString text = QString::fromUtf8(csv.mid(3));
    text.chop(2);
    return text.split(QStringLiteral("\r\n"));
}
} // namespace

void tst_progresscsv::content_data()
{
    QTest::addColumn<bool>("answers");
    QTest::addColumn<RoundRecord>("round");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("a round: one line with its voice, counts and time")
        << false << Round(QStringLiteral("3A 12"))
        << QStringList{
               QStringLiteral(
                   "學習者,日期時間,遊戲,語音,完成,題數,答對,答錯次數,逾時,準確率(%),速度,速度單位,用時(秒)"),
               QStringLiteral("3A 12,2026-03-02 09:05:07,2,粵語,是,2,1,2,1,25,42.5,鍵/分,12.3")};
    QTest::newRow("a round left early is marked")
        << false << Round(QString(), false)
        << QStringList{
               QStringLiteral(
                   "學習者,日期時間,遊戲,語音,完成,題數,答對,答錯次數,逾時,準確率(%),速度,速度單位,用時(秒)"),
               QStringLiteral(",2026-03-02 09:05:07,2,粵語,否（中途離開）,2,1,2,1,25,42.5,鍵/分,12.3")};
    // A quote inside the name is doubled and the whole field put in quotes, so the comma in it
    // does not start a new column.
    QTest::newRow("a name with a comma and quotes is quoted")
        << false << Round(QStringLiteral("陳\"小明\", 3A"))
        << QStringList{
               QStringLiteral(
                   "學習者,日期時間,遊戲,語音,完成,題數,答對,答錯次數,逾時,準確率(%),速度,速度單位,用時(秒)"),
               QStringLiteral(
                   "\"陳\"\"小明\"\", 3A\",2026-03-02 09:05:07,2,粵語,是,2,1,2,1,25,42.5,鍵/分,12.3")};
    // The apostrophe put before the equals sign makes the cell text, so opening the file does not
    // evaluate the name.
    QTest::newRow("a name a spreadsheet would run as a formula stays text")
        << false << Round(QStringLiteral("=HYPERLINK(1)"))
        << QStringList{
               QStringLiteral(
                   "學習者,日期時間,遊戲,語音,完成,題數,答對,答錯次數,逾時,準確率(%),速度,速度單位,用時(秒)"),
               QStringLiteral("'=HYPERLINK(1),2026-03-02 09:05:07,2,粵語,是,2,1,2,1,25,42.5,鍵/分,12.3")};
    // The wrong tries share one field, joined by a space: hqa and hq become "hqa hq". Times go
    // from milliseconds to seconds with one decimal: 4200 gives 4.2 and 10000 gives 10.0.
    QTest::newRow("questions: one line each with what was typed and how it ended")
        << true << Round(QStringLiteral("3A 12"))
        << QStringList{QStringLiteral("學習者,日期時間,遊戲,題號,題目,答案,作答,打錯過,結果,用時(秒)"),
                       QStringLiteral("3A 12,2026-03-02 09:05:07,2,1,我,hqi,hqi,hqa hq,改正後對,4.2"),
                       QStringLiteral("3A 12,2026-03-02 09:05:07,2,2,你,onf,,,逾時,10.0")};
}

void tst_progresscsv::content()
{
    QFETCH(bool, answers);
    QFETCH(RoundRecord, round);
    QFETCH(QStringList, expected);
    const QByteArray csv = answers ? AnswersCsv({round}) : RoundsCsv({round});
    QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
    QVERIFY(csv.endsWith("\r\n"));
    QCOMPARE(Lines(csv), expected);
}

void tst_progresscsv::filesInFolder()
{
    QTemporaryDir dir;
    // This folder does not exist yet, so the export has to create it, here under a name outside
    // ASCII.
    const QString folder = dir.path() + QStringLiteral("/文件");
    const QDate day(2026, 12, 16);
    QVERIFY(WriteProgressCsv({Round(QStringLiteral("A")), Round(QStringLiteral("B"))}, folder, day));
    QFile rounds(folder + QStringLiteral("/打字成績_20261216.csv"));
    QFile questions(folder + QStringLiteral("/打字成績_題目_20261216.csv"));
    QVERIFY(rounds.open(QIODevice::ReadOnly));
    QVERIFY(questions.open(QIODevice::ReadOnly));
    // The heading and one line for each of the two rounds.
    QCOMPARE(Lines(rounds.readAll()).size(), 3);
    // The heading and two answers for each of two rounds: 1 + 2 * 2 = 5.
    QCOMPARE(Lines(questions.readAll()).size(), 5);
    // A second export of the day replaces the files with the fuller history.
    QVERIFY(WriteProgressCsv({Round(QStringLiteral("A"))}, folder, day));
    // The open file has been read to its end, so it is closed and opened again to read the new
    // content from the start.
    rounds.close();
    QVERIFY(rounds.open(QIODevice::ReadOnly));
    // The heading and one round; appending to the first export would have left more than its three
    // lines.
    QCOMPARE(Lines(rounds.readAll()).size(), 2);
}

void tst_progresscsv::unwritableFolder()
{
    QTemporaryDir dir;
    // A plain file stands where the folder should be. Creating the folder then fails whatever
    // rights the user running the test has.
    QFile blocker(dir.path() + QStringLiteral("/Documents"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const Result r = WriteProgressCsv({Round(QStringLiteral("A"))}, blocker.fileName(), QDate(2026, 12, 16));
    QVERIFY(!r);
    QVERIFY2(r.error.contains(QStringLiteral("Documents")), qPrintable(r.error));
}

QTEST_GUILESS_MAIN(tst_progresscsv)
#include "tst_progresscsv.moc"
