// An exported folder plays as a learner's game: the writers export a project with real recordings and
// music against the staged templates, then the folder's run (opening, game, ending) is played through
// the real player with the game movie its program carries, and the folder's own program is started.
#include "audio/wavfile.h"
#include "document/questionslot.h"
#include "document/questionslotfiles.h"
#include "exportfixture.h"
#include "player/gamesequence.h"
#include "player/movieplayer.h"
#include "xwindows.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QInputMethodEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>
#include <cmath>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(GameSequence::Stage)

namespace {

// The staged installation must be in place before the test runs: the encoder, the programs, the
// movies and game 1's installed pictures are all read from below this folder.
const QString kStage = QStringLiteral(LUM_STAGE);

// Every media element that really starts playing is noted with its file, so the test knows that the
// recordings and the music were found and decoded, not only named.
const QString kMediaLog = uR"JS(
(function () {
  window.__played = [];
  var play = HTMLMediaElement.prototype.play;
  HTMLMediaElement.prototype.play = function () {
    var el = this;
    el.addEventListener('playing', function () {
      var src = decodeURIComponent(el.currentSrc || el.src);
      if (window.__played.indexOf(src) < 0) window.__played.push(src);
    });
    return play.apply(this, arguments);
  };
})();
)JS"_s;

// A tone of the given length as the recorder would keep it, encoded by the editor's own encoder.
bool WriteMp3(const QString& path, double seconds, double frequency)
{
    // The samples are unsigned 8-bit mono, where silence is 128. An amplitude of 60 keeps them
    // between 68 and 188, so the cast never wraps. At this rate 1.5 seconds makes 66150 samples.
    const int rate = 44100;
    QByteArray samples(int(rate * seconds), Qt::Uninitialized);
    for (int i = 0; i < samples.size(); ++i)
        samples[i] = char(128 + int(60 * std::sin(2 * M_PI * frequency * i / rate)));
    const QString wav = path + u".wav"_s;
    if (!WriteBytes(wav, MakeWavFile(samples, 1, rate, 8)))
        return false;
    QProcess encoder;
    // Success needs a timely finish, exit code 0 and a file on disk; an encoder that cannot be
    // started makes waitForFinished return false. The WAV is deleted in either case, so only the
    // MP3 stays beside the project's other files.
    encoder.start(kStage + u"/LUMcreator/encoder/mp3enc"_s, {wav, path});
    const bool ok = encoder.waitForFinished(60000) && encoder.exitCode() == 0 && QFile::exists(path);
    QFile::remove(wav);
    return ok;
}

// Draws one centred glyph at three quarters of the height, so a 121 pixel picture gets a 90 pixel
// character. The painter is ended before the image is saved, and missing parent folders are
// created first. Returns false if saving fails.
bool WritePicture(const QString& path, const QString& glyph, const char* format, QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(QColor(0xf4, 0xf1, 0xe8));
    QPainter p(&img);
    QFont font(u"AR PL UKai TW"_s);
    font.setPixelSize(size.height() * 3 / 4);
    p.setFont(font);
    p.setPen(QColor(0x22, 0x33, 0x55));
    p.drawText(img.rect(), Qt::AlignCenter, glyph);
    p.end();
    QDir().mkpath(QFileInfo(path).absolutePath());
    return img.save(path, format);
}

} // namespace

// Each test builds its own export fixture, while init gives it a fresh player window. The helpers
// poll the page through JavaScript and send input as Qt events, so what is checked is what the
// running page reports, not what the writers claim to have written.
class TestExportedGame : public QObject
{
    Q_OBJECT

    std::unique_ptr<MoviePlayer> m_player;

    // The page returns its state as JSON text, which is parsed here. A page without gameState, or
    // a script that gives no answer in time, yields an empty object whose fields read as 0 or an
    // empty string. Pollers can therefore call this while a page is still loading.
    QJsonObject State()
    {
        const QVariant v = m_player->evaluateJavaScript(
            u"JSON.stringify(typeof gameState === 'function' ? gameState() : {})"_s, 5000);
        return QJsonDocument::fromJson(v.toString().toUtf8()).object();
    }
    // Polls with qWait rather than a plain sleep, because the page and the sequence need the event
    // loop to make progress. The time limit is checked only between polls, so a slow State call
    // can stretch the wait beyond timeoutMs.
    bool WaitFor(const std::function<bool(const QJsonObject&)>& test, int timeoutMs = 20000)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeoutMs) {
            if (test(State()))
                return true;
            QTest::qWait(50);
        }
        return false;
    }
    bool WaitForScreen(const QString& screen)
    {
        return WaitFor([&](const QJsonObject& s) { return s.value(u"screen"_s).toString() == screen; });
    }
    // The list belongs to the current document: the injected script starts it empty on each load.
    // Skipping empty parts makes an empty log an empty list instead of one blank entry.
    QStringList Played()
    {
        return m_player->evaluateJavaScript(u"(window.__played || []).join('\\n')"_s)
            .toString()
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Matches the end of the address because the log holds full source addresses, while the test
    // knows only the path inside the folder. On a timeout the files that did play are printed to
    // help find the missing one.
    bool WaitForPlayed(const QString& ending)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 20000) {
            for (const QString& src : Played())
                if (src.endsWith(ending))
                    return true;
            QTest::qWait(100);
        }
        qWarning() << "played:" << Played();
        return false;
    }
    // A web view takes its input through a child widget set as its focus proxy, so events have to
    // go there. It is looked up for each event instead of being kept, with the view itself as the
    // fallback.
    QWidget* Input() const
    {
        QWidget* w = m_player->view()->focusProxy();
        return w ? w : m_player->view();
    }
    // A newline becomes the Return key and other characters are clicked as they are. The short
    // wait after each one lets the page handle it before the next arrives.
    void Keys(const QString& keys)
    {
        for (const QChar c : keys) {
            if (c == QLatin1Char('\n'))
                QTest::keyClick(Input(), Qt::Key_Return);
            else
                QTest::keyClicks(Input(), QString(c));
            QTest::qWait(30);
        }
    }
    // Chinese text has no single key to click, so it arrives as an input method would commit it,
    // whole and in one event. The page's text field must already have the focus, which is why
    // callers wait for answerInput first.
    void Commit(const QString& text)
    {
        QInputMethodEvent ev;
        ev.setCommitString(text);
        QCoreApplication::sendEvent(Input(), &ev);
        QTest::qWait(50);
    }
    // Does nothing, not even the wait, unless LUM_EXPORT_SHOTS names a folder. The picture is
    // taken from the screen, so whatever covers the window would show in it.
    void Shot(const QString& name)
    {
        const QString dir = qEnvironmentVariable("LUM_EXPORT_SHOTS");
        if (dir.isEmpty())
            return;
        QTest::qWait(1500);
        QDir().mkpath(dir);
        m_player->screen()->grabWindow(m_player->winId()).save(dir + QLatin1Char('/') + name + u".png"_s);
    }

    // A template folder of the game from the staged one; game 1 gets two pictures of its own.
    static bool MakeTemplate(const ExportFixture& f, int game)
    {
        const QString staged = kStage + u"/LUMcreator/data/game%1/"_s.arg(game);
        const QString program = GameProgramName(game);
        // QFile::copy refuses to overwrite, so the file already there has to go first; the same
        // holds for the movies below.
        QFile::remove(f.TemplateFolder() + program);
        if (!QFile::copy(staged + program, f.TemplateFolder() + program))
            return false;
        for (const QString& movie : {u"data/opening.swf"_s, u"data/ending.swf"_s}) {
            QFile::remove(f.TemplateFolder() + movie);
            // Game 5 runs without an opening or an ending, so for it the movies are only removed.
            if (game != 5 && !QFile::copy(staged + movie, f.TemplateFolder() + movie))
                return false;
        }
        // Three pictures are written so that the export flags true, false, true can leave out the
        // middle one. The questions left are 1a01 and 3c03, answered later with the keys a and c.
        if (game == 1)
            return WritePicture(f.TemplateFolder() + u"data/content/1a01.jpg"_s, u"日"_s, "JPG",
                                {121, 121}) &&
                   WritePicture(f.TemplateFolder() + u"data/content/2b02.jpg"_s, u"月"_s, "JPG",
                                {121, 121}) &&
                   WritePicture(f.TemplateFolder() + u"data/content/3c03.jpg"_s, u"金"_s, "JPG", {121, 121});
        return true;
    }

private slots:
    void init()
    {
        m_player = std::make_unique<MoviePlayer>();
        m_player->resize(1024, 768);
        m_player->move(0, 0);
        // The script has to be in place before the first load. Running at document creation puts
        // the patched play in front of the page's own scripts, and the main world makes it the
        // same prototype and the same window that those scripts use.
        m_player->view()->page()->scripts().insert([] {
            QWebEngineScript s;
            s.setName(u"mediaLog"_s);
            s.setInjectionPoint(QWebEngineScript::DocumentCreation);
            s.setWorldId(QWebEngineScript::MainWorld);
            s.setSourceCode(kMediaLog);
            return s;
        }());
        m_player->show();
        m_player->activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(m_player.get()));
    }
    // Runs after each data row, also after a failed one. The GameSequence is a local of the test
    // function, so it is gone before the player it points to.
    void cleanup() { m_player.reset(); }

    void exportedFolderPlays_data()
    {
        QTest::addColumn<int>("game");
        // Each number listed here needs its own case in the answering switch of the test; without
        // one no answer would be typed.
        for (int game : {1, 2, 4, 5})
            QTest::addRow("game %d", game) << game;
    }
    void exportedFolderPlays()
    {
        QFETCH(int, game);
        // Template, music and recordings have to be written before the export call, since the
        // writers take them from the fixture's folders.
        ExportFixture f(game);
        QVERIFY(MakeTemplate(f, game));
        QVERIFY(WriteMp3(f.GameFolder() + u"bgm.mp3"_s, 4.0, 330));
        Result r;
        QString firstPrompt;
        if (game == 1) {
            r = ExportParts(f.Sources(8), {true, false, true}, f.Target(), {});
        } else if (game == 5) {
            // The passage's background; the page's computed style is checked for it once the game
            // is on screen.
            QVERIFY(WritePicture(f.GameFolder() + u"Bg.png"_s, u"月"_s, "PNG", {1024, 600}));
            r = ExportPassage(f.Sources(0), u"床前明月光，\r\n疑是地上霜。"_s, f.Target(), {});
        } else {
            // Only slots 0 and 2 of the fifty are filled. The gap shows that empty slots are
            // passed over: the game must report a total of 2, and question index 1 is then slot 2.
            QList<QuestionSlot> questionSlots(50);
            if (game == 2) {
                // The comma separates alternative codes, and the test answers with the first, mk.
                questionSlots[0] = {u"天"_s, u"mk,a"_s};
                questionSlots[2] = {u"地"_s, u"gpd"_s};
                firstPrompt = u"天"_s;
            } else {
                // Game 4 needs no code: the learner types the prompt text itself.
                questionSlots[0] = {u"我愛上學。"_s, QString()};
                questionSlots[2] = {u"天天向上"_s, QString()};
                firstPrompt = u"我愛上學。"_s;
            }
            // Recordings are numbered from one, so 0001.mp3 belongs to slot 0. Slot 2 has no
            // recording.
            QVERIFY(WriteMp3(f.GameFolder() + u"0001.mp3"_s, 1.5, 440));
            r = ExportSlots(game, f.Sources(30), questionSlots, f.Target(), {});
        }
        QVERIFY2(r.ok, qPrintable(r.error));

        // The folder's run, with the game movie its program carries.
        QFile movie(QStringLiteral(LUM_GAME_MOVIES_DIR "/typing0%1.swf").arg(game));
        QVERIFY(movie.open(QIODevice::ReadOnly));
        GameSequence sequence(m_player.get(), f.Target(), movie.readAll());
        QList<GameSequence::Stage> stages;
        // Connected before start, so that the first stage change is recorded too.
        connect(&sequence, &GameSequence::stageChanged, [&](GameSequence::Stage s) { stages << s; });
        QSignalSpy finished(&sequence, &GameSequence::finished);
        sequence.start();

        if (game != 5) {
            QTRY_COMPARE_WITH_TIMEOUT(sequence.stage(), GameSequence::Opening, 10000);
            QVERIFY(m_player->waitForLoaded(20000));
            Shot(u"game%1-1-opening"_s.arg(game));
            Keys(u" "_s); // the learner skips the opening
        }
        // The stage changes before the page is necessarily ready, so the game's own start screen
        // is awaited as well before its state is read.
        QTRY_COMPARE_WITH_TIMEOUT(sequence.stage(), GameSequence::Playing, 15000);
        QVERIFY(WaitForScreen(u"start"_s));
        QCOMPARE(State().value(u"total"_s).toInt(), game == 5 ? 1 : 2);
        QCOMPARE(State().value(u"music"_s).toString(), u"bgm.mp3"_s);
        QTest::qWait(300);
        Keys(u"\n"_s);
        QVERIFY(WaitForScreen(u"play"_s));
        QVERIFY(WaitForPlayed(u"/data/bgm.mp3"_s));
        // Empty for games 1 and 5, which skip this block. Line breaks are removed from the page
        // text because a prompt laid out over several elements would otherwise not match as one
        // string.
        if (!firstPrompt.isEmpty()) {
            // The teacher's question on the screen.
            QTRY_VERIFY_WITH_TIMEOUT(m_player->evaluateJavaScript(u"document.body.innerText"_s)
                                         .toString()
                                         .remove(QLatin1Char('\n'))
                                         .contains(firstPrompt),
                                     5000);
            QVERIFY(WaitForPlayed(u"/data/content/0001.mp3"_s)); // the teacher's voice
        }
        // WaitFor serves only as the poller here; the state is ignored. The script gives the
        // source only once the picture is complete with a width above zero, so a broken or missing
        // file never matches.
        if (game == 1)
            QVERIFY(WaitFor([this](const QJsonObject&) {
                return m_player
                           ->evaluateJavaScript(u"(function(){var i=document.getElementById('promptPicture');"
                                                u"return !!i && i.complete && i.naturalWidth > 0 && "
                                                u"i.getAttribute('src');})()"_s)
                           .toString() == u"data/content/1a01.jpg"_s;
            }));
        Shot(u"game%1-2-question"_s.arg(game));

        switch (game) {
        case 1:
            Keys(u"a"_s);
            QVERIFY(WaitFor([](const QJsonObject& s) { return s.value(u"questionIndex"_s).toInt() == 1; }));
            // The index is awaited before the phase. The other way round, the "ask" of the first
            // question could satisfy the wait, and the second answer would be typed too early.
            QVERIFY(WaitFor([](const QJsonObject& s) { return s.value(u"phase"_s).toString() == u"ask"_s; }));
            Keys(u"c"_s);
            break;
        case 2:
            Keys(u"mk\n"_s);
            QVERIFY(WaitFor([](const QJsonObject& s) { return s.value(u"questionIndex"_s).toInt() == 1; }));
            QVERIFY(WaitFor([](const QJsonObject& s) { return s.value(u"phase"_s).toString() == u"ask"_s; }));
            Keys(u"gpd\n"_s);
            break;
        case 4:
            // The committed text goes to whichever element has the focus, so the answer field must
            // be active first.
            QTRY_VERIFY_WITH_TIMEOUT(
                m_player->evaluateJavaScript(u"document.activeElement.id"_s).toString() == u"answerInput"_s,
                5000);
            // No Return follows: the complete text is enough to move on to the next question.
            Commit(u"我愛上學。"_s);
            QVERIFY(WaitFor([](const QJsonObject& s) { return s.value(u"questionIndex"_s).toInt() == 1; }));
            QVERIFY(WaitFor([](const QJsonObject& s) { return s.value(u"phase"_s).toString() == u"ask"_s; }));
            Commit(u"天天向上"_s);
            break;
        case 5:
            QTRY_VERIFY_WITH_TIMEOUT(
                m_player->evaluateJavaScript(u"document.activeElement.id"_s).toString() == u"answerInput"_s,
                5000);
            QVERIFY(m_player
                        ->evaluateJavaScript(
                            u"getComputedStyle(document.querySelector('.passage-wrap')).backgroundImage"_s)
                        .toString()
                        .contains(u"data/Bg.png"_s));
            // The passage was exported with a line break between its halves but is answered
            // without one, in a single commit, and counts as one question.
            Commit(u"床前明月光，疑是地上霜。"_s);
            break;
        }
        QVERIFY(WaitForScreen(u"result"_s));
        const QJsonObject result = State();
        QCOMPARE(result.value(u"correct"_s).toInt(), game == 5 ? 1 : 2);
        QCOMPARE(result.value(u"accuracy"_s).toInt(), 100);
        Shot(u"game%1-3-result"_s.arg(game));

        QTest::qWait(1600);
        // Escape leaves the result screen. Game 5 then finishes at once, while the others go on to
        // the ending, which gets no key and has to finish by itself within the limit.
        QTest::keyClick(Input(), Qt::Key_Escape);
        if (game != 5) {
            QTRY_COMPARE_WITH_TIMEOUT(sequence.stage(), GameSequence::Ending, 10000);
            QVERIFY(m_player->waitForLoaded(20000));
            Shot(u"game%1-4-ending"_s.arg(game));
        }
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
        // The whole list is compared, so a stage that is skipped, repeated or out of order fails
        // the test.
        const QList<GameSequence::Stage> expected =
            game == 5 ? QList<GameSequence::Stage>{GameSequence::Playing, GameSequence::Done}
                      : QList<GameSequence::Stage>{GameSequence::Opening, GameSequence::Playing,
                                                   GameSequence::Ending, GameSequence::Done};
        QCOMPARE(stages, expected);
    }

    // The folder's own program starts from wherever it lies and shows the game's window.
    // What a teacher hands out fits a small stick or a mail: a game of twenty questions, each with its
    // spoken prompt, and the background music, under a megabyte; its program, which carries the game,
    // too.
    void exportedFolderIsSmall_data()
    {
        QTest::addColumn<int>("game");
        QTest::newRow("game 2: twenty spoken characters") << 2;
        QTest::newRow("game 1: twenty installed stroke shapes, drawn large") << 1;
    }

    void exportedFolderIsSmall()
    {
        QFETCH(int, game);
        ExportFixture f(game);
        QVERIFY(MakeTemplate(f, game));
        QVERIFY(WriteMp3(f.GameFolder() + u"bgm.mp3"_s, 4.0, 330));
        Result r;
        if (game == 1) {
            // The installed pictures, the largest twenty of them.
            const QString staged = kStage + u"/LUMcreator/data/game1/data/content/"_s;
            const QString content = f.TemplateFolder() + u"data/content/"_s;
            // The template's own pictures are cleared so that exactly the twenty copied ones are
            // exported.
            QDir(content).removeRecursively();
            QVERIFY(QDir().mkpath(content));
            // QDir::Size sorts the largest first, so the first twenty are the worst case for the
            // size limit.
            const QStringList largest =
                QDir(staged).entryList({u"*.jpg"_s}, QDir::Files, QDir::Size).mid(0, 20);
            QCOMPARE(largest.size(), 20);
            for (const QString& name : largest)
                QVERIFY(QFile::copy(staged + name, content + name));
            r = ExportParts(f.Sources(8), QList<bool>(20, true), f.Target(), {});
            // Counting the exported files keeps the folder from passing as small merely because
            // some were left out. The spoken game does the same with its recordings.
            QCOMPARE(QDir(f.Target() + u"data/content"_s).entryList({u"*.jpg"_s}, QDir::Files).size(), 20);
        } else {
            const QString characters = u"日月金木水火土竹戈十大中一弓人心手口尸廿"_s;
            const QString codes = u"abcdefghijklmnopqrst"_s;
            QList<QuestionSlot> questionSlots(50);
            // Pairs each character with the code at the same position, 日 with a up to 廿 with t.
            // The tones climb from 440 to 820 Hz, so no two recordings have the same content.
            for (int n = 0; n < 20; ++n) {
                questionSlots[n] = {characters.mid(n, 1), codes.mid(n, 1)};
                QVERIFY(WriteMp3(f.GameFolder() + RecordingName(n + 1), 1.5, 440 + 20 * n));
            }
            r = ExportSlots(2, f.Sources(30), questionSlots, f.Target(), {});
            QCOMPARE(QDir(f.Target() + u"data/content"_s).entryList({u"*.mp3"_s}, QDir::Files).size(), 20);
        }
        QVERIFY2(r.ok, qPrintable(r.error));
        qint64 total = 0;
        // Hidden files and subfolders count too, since they are handed out with the rest.
        QDirIterator it(f.Target(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            total += it.nextFileInfo().size();
        const qint64 program = QFileInfo(f.Target() + GameProgramName(game)).size();
        // A decimal megabyte, 1,000,000 bytes, which is stricter than 1,048,576. The sizes are
        // logged even when both checks pass.
        const qint64 megabyte = 1000 * 1000;
        qInfo("game %d: folder %lld bytes, program %lld bytes", game, total, program);
        QVERIFY2(program < megabyte, qPrintable(u"program: %1 bytes"_s.arg(program)));
        QVERIFY2(total < megabyte, qPrintable(u"folder: %1 bytes"_s.arg(total)));
    }

    void exportedProgramRuns()
    {
        ExportFixture f(2);
        QVERIFY(MakeTemplate(f, 2));
        QList<QuestionSlot> questionSlots(50);
        questionSlots[4] = {u"人"_s, u"o"_s};
        QVERIFY(ExportSlots(2, f.Sources(10), questionSlots, f.Target(), {}).ok);
        QProcess run;
        // Started from the root folder, so the program cannot find its data through the working
        // directory.
        run.setWorkingDirectory(QDir::rootPath());
        run.start(f.Target() + GameProgramName(2), {});
        QVERIFY(run.waitForStarted());
        // The player window from init is open as well and has the same size, so the anchored title
        // is what picks out the program's window.
        QCOMPARE(waitForWindowSize(u"^單字練習區$"_s, QSize(1024, 768), 20000), QSize(1024, 768));
        // A program that showed its window and then quit would fail here. It is then asked to
        // close and must do so within ten seconds, before the QProcess goes out of scope.
        QCOMPARE(run.state(), QProcess::Running);
        run.terminate();
        QVERIFY(run.waitForFinished(10000));
    }
};

int main(int argc, char* argv[])
{
    // Qt WebEngine needs shared OpenGL contexts, and the attribute only takes effect if set before
    // the application object is created.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestExportedGame test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_exportedgame.moc"
