// An exported game in a real browser: a game-2 folder exported against the staged template is played in
// Debian's chromium (headless, DevTools protocol) from the file system, and its package, unpacked, inside
// a harness page whose platform API is the scorm-again run-time. The driver, tests/web/play.mjs, reports
// what it saw; the judging is done here.
#include "audio/wavfile.h"
#include "document/game1parts.h"
#include "exportfixture.h"
#include "zipentries.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <cmath>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

const QString kStage = QStringLiteral(LUM_STAGE);
const QString kWeb = QStringLiteral(LUM_SOURCE_DIR) + u"/tests/web/"_s;

// A tone encoded by the editor's own encoder, as a recording or music of the project.
bool WriteMp3(const QString& path, double seconds, double frequency)
{
    const int rate = 44100;
    QByteArray samples(int(rate * seconds), Qt::Uninitialized);
    for (int i = 0; i < samples.size(); ++i)
        samples[i] = char(128 + int(60 * std::sin(2 * M_PI * frequency * i / rate)));
    const QString wav = path + u".wav"_s;
    if (!WriteBytes(wav, MakeWavFile(samples, 1, rate, 8)))
        return false;
    QProcess encoder;
    encoder.start(kStage + u"/LUMcreator/encoder/mp3enc"_s, {wav, path});
    const bool ok = encoder.waitForFinished(60000) && encoder.exitCode() == 0 && QFile::exists(path);
    QFile::remove(wav);
    return ok;
}

// Every entry of the package written out below folder, as a platform unpacks it on upload.
bool Unpack(const QString& zip, const QString& folder)
{
    const QStringList names = ZipEntryNames(zip);
    for (const QString& name : names) {
        const auto bytes = ZipEntryData(zip, name);
        if (!bytes || name.contains(u".."_s) || !WriteBytes(folder + name, *bytes))
            return false;
    }
    return !names.isEmpty();
}

QJsonObject Play(const QString& mode, const QString& folder, const QJsonArray& answers,
                 const QJsonArray& prompts = {})
{
    QProcess node;
    node.setProcessChannelMode(QProcess::SeparateChannels);
    node.start(u"node"_s, {kWeb + u"play.mjs"_s, mode, folder,
                           QString::fromUtf8(QJsonDocument(answers).toJson(QJsonDocument::Compact)),
                           QString::fromUtf8(QJsonDocument(prompts).toJson(QJsonDocument::Compact))});
    if (!node.waitForFinished(150000)) {
        node.kill();
        node.waitForFinished();
        qWarning("the browser driver did not finish");
        return {};
    }
    if (node.exitCode() != 0)
        qWarning("%s", node.readAllStandardError().constData());
    return QJsonDocument::fromJson(node.readAllStandardOutput()).object();
}

// The SCORM 1.2 CMITimespan, as the package writes it.
const QRegularExpression kTimespan(u"^\\d{4}:\\d{2}:\\d{2}\\.\\d{2}$"_s);

} // namespace

class TestBrowserPlay : public QObject
{
    Q_OBJECT

    ExportFixture m_fixture{2};
    ExportFixture m_passage{5};
    ExportFixture m_parts{1};
    ExportFixture m_phrases{3};
    ExportFixture m_sentences{4};
    // Game 1's one chosen picture stands for this key.
    QString m_partKey;

private slots:
    // One export for every row: two questions, a recording on the first, music under both.
    void initTestCase()
    {
        const QString modules = qEnvironmentVariable("LUM_WEB_MODULES", kWeb + u"node_modules"_s);
        QVERIFY2(QFile::exists(modules + u"/scorm-again/dist/scorm12.js"_s),
                 "scorm-again is not installed (the CTest fixture web_modules installs it)");
        QVERIFY2(QFile::exists(qEnvironmentVariable("LUM_CHROMIUM", u"/usr/bin/chromium"_s)),
                 "chromium is not installed (scripts/deps.sh installs it)");
        QVERIFY(WriteMp3(m_fixture.GameFolder() + u"bgm.mp3"_s, 6.0, 330));
        QVERIFY(WriteMp3(m_fixture.GameFolder() + u"0001.mp3"_s, 1.0, 440));
        ExportSources sources = m_fixture.Sources(4);
        sources.GameDataPath = kStage + u"/LUMcreator/data/game2/"_s;
        QList<QuestionSlot> questionSlots(50);
        questionSlots[0] = {u"天"_s, u"mk"_s};
        questionSlots[1] = {u"地"_s, u"gpd,gd"_s};
        const Result r = ExportSlots(2, sources, questionSlots, m_fixture.Target(), {});
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY(Unpack(m_fixture.Target() + u"遊戲_001.zip"_s, m_fixture.Root() + u"platform/"_s));

        // A game-5 passage over the installed default background, for the text rounds.
        ExportSources passage = m_passage.Sources(0);
        passage.GameDataPath = kStage + u"/LUMcreator/data/game5/"_s;
        QVERIFY(
            QFile::copy(kStage + u"/LUMcreator/data/game5/bg.png"_s, m_passage.GameFolder() + u"Bg.png"_s));
        const Result p = ExportPassage(passage, u"春眠不覺曉\r\n處處聞啼鳥"_s, m_passage.Target(), {});
        QVERIFY2(p.ok, qPrintable(p.error));
        QVERIFY(Unpack(m_passage.Target() + u"遊戲_001.zip"_s, m_passage.Root() + u"platform/"_s));

        // The other kinds, on the installed templates: game 1 with its first picture chosen, a phrase,
        // a sentence.
        ExportSources parts = m_parts.Sources(4);
        parts.GameDataPath = kStage + u"/LUMcreator/data/game1/"_s;
        const QString partsFolder = PartsFolderOf(parts.GameDataPath);
        QList<bool> chosen(CountParts(partsFolder), false);
        QVERIFY(!chosen.isEmpty());
        chosen[0] = true;
        m_partKey = PartKey(PartName(partsFolder, 1));
        QCOMPARE(m_partKey.size(), 1);
        const Result r1 = ExportParts(parts, chosen, m_parts.Target(), {});
        QVERIFY2(r1.ok, qPrintable(r1.error));
        for (auto [fixture, game, slot] : {std::tuple{&m_phrases, 3, QuestionSlot{u"學生"_s, u"ndhqm"_s}},
                                           std::tuple{&m_sentences, 4, QuestionSlot{u"你好。"_s, QString()}}}) {
            ExportSources sources = fixture->Sources(4);
            sources.GameDataPath = kStage + u"/LUMcreator/data/game%1/"_s.arg(game);
            QList<QuestionSlot> questionSlots(50);
            questionSlots[0] = slot;
            const Result r = ExportSlots(game, sources, questionSlots, fixture->Target(), {});
            QVERIFY2(r.ok, qPrintable(r.error));
        }
    }

    // Opened from the file system: the opening, the start screen with both questions, a round with its
    // recording and music, the result, then the ending and the closing screen.
    void playsFromTheFileSystem()
    {
        const QJsonObject seen =
            Play(u"file"_s, m_fixture.Target(),
                 QJsonArray{QJsonArray{u"m"_s, u"k"_s}, QJsonArray{u"x"_s, u"y"_s, u"z"_s}},
                 QJsonArray{u"data/content/0001.mp3"_s, QJsonValue()});
        QCOMPARE(seen.value(u"opening"_s).toString(), u"opening"_s);
        const QJsonObject start = seen.value(u"start"_s).toObject();
        QCOMPARE(start.value(u"screen"_s).toString(), u"start"_s);
        QCOMPARE(start.value(u"total"_s).toInt(), 2);
        QVERIFY(start.value(u"text"_s).toString().contains(u"共2題"_s));
        const QJsonObject result = seen.value(u"result"_s).toObject();
        const QJsonObject game = result.value(u"game"_s).toObject();
        QCOMPARE(game.value(u"correct"_s).toInt(), 1);
        QCOMPARE(game.value(u"missed"_s).toInt(), 1);
        const QString played = QString::fromUtf8(QJsonDocument(result.value(u"played"_s).toArray()).toJson());
        QVERIFY2(played.contains(u"/data/content/0001.mp3"_s), qPrintable(played));
        QVERIFY2(played.contains(u"/data/bgm.mp3"_s), qPrintable(played));
        QCOMPARE(seen.value(u"ending"_s).toString(), u"ending"_s);
        QVERIFY(seen.value(u"closing"_s).toObject().value(u"text"_s).toString().contains(u"遊戲已結束"_s));
    }

    // Every kind of question game plays from the file system to its result and its closing screen.
    void everyKindPlaysFromTheFileSystem_data()
    {
        QTest::addColumn<int>("game");
        QTest::addColumn<QJsonArray>("answers");
        QTest::newRow("game 1: a picture answered by its key") << 1 << QJsonArray();
        QTest::newRow("game 3: a phrase answered by its codes")
            << 3 << QJsonArray{QJsonArray{u"n"_s, u"d"_s, u"h"_s, u"q"_s, u"m"_s}};
        QTest::newRow("game 4: a sentence typed through the input method")
            << 4 << QJsonArray{QJsonArray{QJsonObject{{u"text"_s, u"你好。"_s}}, u"Enter"_s}};
    }

    void everyKindPlaysFromTheFileSystem()
    {
        QFETCH(int, game);
        QFETCH(QJsonArray, answers);
        if (game == 1)
            answers = QJsonArray{QJsonArray{m_partKey.toLower()}};
        const ExportFixture& fixture = game == 1 ? m_parts : game == 3 ? m_phrases : m_sentences;
        const QJsonObject seen = Play(u"file"_s, fixture.Target(), answers);
        QCOMPARE(seen.value(u"opening"_s).toString(), u"opening"_s);
        QCOMPARE(seen.value(u"start"_s).toObject().value(u"total"_s).toInt(), 1);
        const QJsonObject result = seen.value(u"result"_s).toObject().value(u"game"_s).toObject();
        QCOMPARE(result.value(u"correct"_s).toInt(), 1);
        QCOMPARE(seen.value(u"closing"_s).toObject().value(u"stage"_s).toString(), u"closed"_s);
    }

    void reportsToThePlatform_data()
    {
        QTest::addColumn<int>("game");
        QTest::addColumn<QJsonArray>("answers");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("responses");
        QTest::addColumn<QStringList>("results");
        QTest::newRow("one right, one run out after a wrong try: failed")
            << 2 << QJsonArray{QJsonArray{u"m"_s, u"k"_s}, QJsonArray{u"x"_s, u"y"_s, u"z"_s}} << u"50"_s
            << u"failed"_s << QStringList{u"mk"_s, u"xyz"_s} << QStringList{u"correct"_s, u"wrong"_s};
        QTest::newRow("both right, the second by its other code: passed")
            << 2 << QJsonArray{QJsonArray{u"m"_s, u"k"_s}, QJsonArray{u"g"_s, u"d"_s, u"Enter"_s}} << u"100"_s
            << u"passed"_s << QStringList{u"mk"_s, u"gd"_s} << QStringList{u"correct"_s, u"correct"_s};
        // A passage is scored by its characters: 7 of 10 right and 3 typed wrong is 70, a pass.
        QTest::newRow("a passage with three wrong characters: passed on its characters")
            << 5 << QJsonArray{QJsonArray{QJsonObject{{u"text"_s, u"春眠不覺曉處一二三鳥"_s}}}} << u"70"_s
            << u"passed"_s << QStringList{u"春眠不覺曉處一二三鳥"_s} << QStringList{u"wrong"_s};
    }

    // The unpacked package in a frame of the harness: what the scorm-again run-time received, in order.
    void reportsToThePlatform()
    {
        QFETCH(int, game);
        QFETCH(QJsonArray, answers);
        QFETCH(QString, raw);
        QFETCH(QString, status);
        QFETCH(QStringList, responses);
        QFETCH(QStringList, results);
        const int questions = int(results.size());
        const ExportFixture& fixture = game == 5 ? m_passage : m_fixture;
        const QJsonObject seen = Play(u"platform"_s, fixture.Root() + u"platform/"_s, answers);
        QCOMPARE(seen.value(u"start"_s).toObject().value(u"total"_s).toInt(), questions);

        QStringList names;
        QMap<QString, QString> set;
        int lastSet = -1;
        int commitAfterSets = -1;
        const QJsonArray calls = seen.value(u"calls"_s).toArray();
        for (int i = 0; i < calls.size(); ++i) {
            const QJsonObject call = calls.at(i).toObject();
            const QString name = call.value(u"name"_s).toString();
            const QJsonArray args = call.value(u"args"_s).toArray();
            names << name;
            QVERIFY2(call.value(u"error"_s).toString() == u"0"_s,
                     qPrintable(name + u" "_s + args.at(0).toString() + u" error "_s +
                                call.value(u"error"_s).toString()));
            if (name == u"LMSSetValue") {
                set[args.at(0).toString()] = args.at(1).toString();
                lastSet = i;
            }
            if (name == u"LMSCommit" && set.contains(u"cmi.interactions.%1.result"_s.arg(questions - 1)) &&
                commitAfterSets < 0)
                commitAfterSets = i;
        }
        QCOMPARE(names.value(0), u"LMSInitialize"_s);
        QCOMPARE(calls.at(1).toObject().value(u"args"_s).toArray(),
                 (QJsonArray{u"cmi.core.lesson_status"_s, u"incomplete"_s}));
        QCOMPARE(names.last(), u"LMSFinish"_s);
        QCOMPARE(names.count(u"LMSFinish"_s), 1);
        QVERIFY(commitAfterSets > 0);
        QVERIFY(lastSet < calls.size() - 1);
        // Everything of the round was committed by the time the result screen showed.
        QVERIFY(seen.value(u"atResult"_s).toArray().contains(u"LMSCommit"_s));

        const QJsonObject values = seen.value(u"values"_s).toObject();
        QCOMPARE(values.value(u"cmi.core.score.raw"_s).toString(), raw);
        QCOMPARE(values.value(u"cmi.core.score.min"_s).toString(), u"0"_s);
        QCOMPARE(values.value(u"cmi.core.score.max"_s).toString(), u"100"_s);
        QCOMPARE(values.value(u"cmi.core.lesson_status"_s).toString(), status);
        QCOMPARE(values.value(u"cmi.interactions._count"_s).toString(), QString::number(questions));
        QVERIFY2(kTimespan.match(set.value(u"cmi.core.session_time"_s)).hasMatch(),
                 qPrintable(set.value(u"cmi.core.session_time"_s)));
        // A passage's pattern is its text without the line breaks, as it is typed.
        const QStringList patterns =
            game == 5 ? QStringList{u"春眠不覺曉處處聞啼鳥"_s} : QStringList{u"mk"_s, u"gpd"_s};
        for (int n = 0; n < questions; ++n) {
            const QString base = u"cmi.interactions.%1."_s.arg(n);
            QCOMPARE(set.value(base + u"id"_s), u"q%1"_s.arg(n + 1));
            QCOMPARE(set.value(base + u"type"_s), u"fill-in"_s);
            QCOMPARE(set.value(base + u"student_response"_s), responses.at(n));
            QCOMPARE(set.value(base + u"correct_responses.0.pattern"_s), patterns.at(n));
            QCOMPARE(set.value(base + u"result"_s), results.at(n));
            QVERIFY2(kTimespan.match(set.value(base + u"latency"_s)).hasMatch(),
                     qPrintable(set.value(base + u"latency"_s)));
        }
        // The second code of question 2 is a correct pattern too.
        if (game == 2)
            QCOMPARE(set.value(u"cmi.interactions.1.correct_responses.1.pattern"_s), u"gd"_s);
        QCOMPARE(seen.value(u"closing"_s).toObject().value(u"stage"_s).toString(), u"closed"_s);
    }
};

QTEST_GUILESS_MAIN(TestBrowserPlay)
#include "tst_browserplay.moc"
