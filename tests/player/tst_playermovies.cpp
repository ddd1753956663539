// The movies we install: the editor's background preview, the launcher's opening movie and the opening
// and ending movies of the five games, played from the staging tree.
#include "core/gametitles.h"
#include "playertest.h"

#include <QImage>
#include <QTemporaryDir>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace {

// LUM_STAGE must be a string literal from the build, because it is joined to "/" at compile time;
// relative is given without a leading slash.
QString stage(const QString& relative)
{
    return QStringLiteral(LUM_STAGE "/") + relative;
}

// The request the game-5 editor builds for the preview.
QString loadBgRequest(QString path)
{
    // The ampersand has to be replaced first. "<5>" becomes "&lt;5&gt;"; with the ampersand last,
    // its own escapes would be escaped again and give "&amp;lt;5&amp;gt;". The path is taken by
    // value, so the caller's string stays as it was.
    path.replace(QLatin1Char('&'), u"&amp;"_s)
        .replace(QLatin1Char('<'), u"&lt;"_s)
        .replace(QLatin1Char('>'), u"&gt;"_s)
        .replace(QLatin1Char('"'), u"&quot;"_s);
    return u"<invoke name=\"LoadBg\" returntype=\"xml\"><arguments><string>"_s + path +
           u"</string></arguments></invoke>"_s;
}

// Writes a plain one-coloured picture and returns false if saving fails, so callers wrap it in
// QVERIFY. The format is passed explicitly and decides the encoding, whatever extension the path
// has. An existing file at the path is overwritten.
bool savePicture(const QString& path, int w, int h, const char* format)
{
    // QImage::save does not create folders, and several tests use paths with a new subfolder such
    // as "shown/Bg.png".
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(w, h, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so it is filled before it is saved.
    image.fill(QColor(70, 150, 200));
    return image.save(path, format);
}

void clickCentre(MoviePlayer* player)
{
    // A web engine view takes its input through a child widget, its focus proxy; a click sent to
    // the view itself would not reach the page. The view is the fallback while there is no proxy.
    QWidget* w = player->view()->focusProxy() ? player->view()->focusProxy() : player->view();
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
}

} // namespace

// QTest runs the private slots in the order they are declared. A slot with a twin ending in _data
// runs once for each row of that twin, so the two names must stay in step. Helpers belong above
// the slots section, or they would run as tests.
class TestPlayerMovies : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Sets up the editor's preview movie in a 200 x 200 player, the size the scaling checks count
    // on. It returns without waiting for the movie to load, so a caller's CallFunction follows
    // setMovie directly.
    std::unique_ptr<MoviePlayer> preview()
    {
        auto player = std::make_unique<MoviePlayer>();
        player->setFixedSize(200, 200);
        player->show();
        player->setMovie(stage(u"LUMcreator/inc/BgPreview.swf"_s));
        return player;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Rows share one folder, so "tall picture" overwrites the Bg.png of the first row. The sizes
    // cover both wide and tall pictures, and one smaller than the preview area.
    void previewShowsPictureAndAnswersItsSize_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("PNG of 800 x 600") << u"Bg.png"_s << 800 << 600 << QByteArray("PNG");
        QTest::newRow("JPG of 640 x 480") << u"Bg.jpg"_s << 640 << 480 << QByteArray("JPG");
        QTest::newRow("tall picture") << u"Bg.png"_s << 120 << 900 << QByteArray("PNG");
        QTest::newRow("capital extension") << u"BG.PNG"_s << 33 << 44 << QByteArray("PNG");
        QTest::newRow("path with & < > quotes # % and Chinese")
            << QString::fromUtf8("老師 & \"學生\" <5> #1 100%/Bg's.png") << 300 << 200 << QByteArray("PNG");
    }
    void previewShowsPictureAndAnswersItsSize()
    {
        QFETCH(QString, name);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QByteArray, format);
        const QString path = m_dir.filePath(name);
        QVERIFY(savePicture(path, width, height, format.constData()));

        auto player = preview();
        CommandLog log(player.get());
        player->CallFunction(loadBgRequest(path));
        // The answer carries the picture's own size as "width|height", for example "800|600", and
        // not the size it is scaled to.
        QCOMPARE(log.waitFor(u"Success"_s), QStringLiteral("%1|%2").arg(width).arg(height));
        QVERIFY(!log.has(u"Error"_s));
        QCOMPARE(player->GetVariable(u"Bg._visible"_s), QStringLiteral("true"));
        // Scaled to fit the 200 x 200 area, one side filling it.
        const QVariantList box =
            player
                ->evaluateJavaScript(
                    u"var b = document.getElementById('Bg'); [b.offsetWidth, b.offsetHeight]"_s)
                .toList();
        // Checked before indexing: a script that failed would give an empty list, and box[0] would
        // then be out of range.
        QCOMPARE(box.size(), 2);
        QVERIFY(box[0].toInt() <= 200 && box[1].toInt() <= 200);
        // Small pictures are enlarged too: 33 x 44 has to become 150 x 200. 800 x 600 shrinks to
        // 200 x 150.
        QVERIFY(box[0].toInt() == 200 || box[1].toInt() == 200);
        // The sides arrive as whole pixels, so the ratio is compared with some slack. 120 x 900
        // scales to about 26.7 x 200; rounded to 27 that gives 0.135 against 0.133.
        QVERIFY(qAbs(box[0].toDouble() / box[1].toDouble() - double(width) / height) < 0.05);
    }

    void previewAnswersErrorWhenNothingCanBeShown_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("empty path") << u"empty"_s;
        QTest::newRow("missing picture") << u"missing"_s;
        QTest::newRow("file that is no picture") << u"text"_s;
    }
    void previewAnswersErrorWhenNothingCanBeShown()
    {
        QFETCH(QString, kind);
        // Stays empty for the "empty" row, which sends a request with nothing between its string
        // tags.
        QString path;
        if (kind == u"missing"_s)
            path = m_dir.filePath(QStringLiteral("gone/Bg.png"));
        if (kind == u"text"_s) {
            path = m_dir.filePath(QStringLiteral("fake/Bg.png"));
            QVERIFY(writeBytes(path, "not a picture"));
        }
        const QString shown = m_dir.filePath(QStringLiteral("shown/Bg.png"));
        QVERIFY(savePicture(shown, 50, 40, "PNG"));

        auto player = preview();
        CommandLog log(player.get());
        // A picture was shown before: the failed one takes its place, so nothing is shown.
        player->CallFunction(loadBgRequest(shown));
        QCOMPARE(log.waitFor(u"Success"_s), QStringLiteral("50|40"));
        QCOMPARE(player->GetVariable(u"Bg._visible"_s), QStringLiteral("true"));
        // Without this, the Success of the first picture would still be in the log and the check
        // for no Success below would fail.
        log.clear();
        player->CallFunction(loadBgRequest(path));
        QCOMPARE(log.waitFor(u"Error"_s), QStringLiteral(""));
        QVERIFY(!log.has(u"Success"_s));
        QCOMPARE(player->GetVariable(u"Bg._visible"_s), QStringLiteral("false"));
    }

    // The second picture replaces the first at the same path. A preview that reused what it had
    // already loaded for that path would answer "800|600" again.
    void previewShowsANewPictureUnderTheSameName()
    {
        const QString path = m_dir.filePath(QStringLiteral("same/Bg.png"));
        QVERIFY(savePicture(path, 800, 600, "PNG"));
        auto player = preview();
        CommandLog log(player.get());
        player->CallFunction(loadBgRequest(path));
        QCOMPARE(log.waitFor(u"Success"_s), QStringLiteral("800|600"));
        QVERIFY(savePicture(path, 320, 240, "PNG"));
        log.clear();
        player->CallFunction(loadBgRequest(path));
        QCOMPARE(log.waitFor(u"Success"_s), QStringLiteral("320|240"));
    }

    void launcherOpeningEndsWithinAFewSeconds()
    {
        MoviePlayer player;
        player.resize(1024, 768);
        player.show();
        // The log is attached before setMovie so that no command sent early in the movie is
        // missed.
        CommandLog log(&player);
        QElapsedTimer t;
        t.start();
        player.setMovie(stage(u"opening.swf"_s));
        QVERIFY(!log.waitFor(u"END"_s, 10000).isNull());
        // The time includes loading. The lower limit catches an opening that gives up at once
        // instead of playing.
        QVERIFY2(t.elapsed() >= 2000 && t.elapsed() <= 10000, qPrintable(QString::number(t.elapsed())));
        QVERIFY(!log.has(u"LEFTCLICK"_s));
        // Leaves time for a second END or a stray command to arrive; the exact comparison below
        // would then fail. An entry is the command, a bar and its argument, so an END without
        // argument reads "END|".
        QTest::qWait(500);
        QCOMPARE(log.entries(), QStringList{u"END|"_s});
    }

    // A child who uses only the keypad skips the opening as one who clicks does.
    void launcherOpeningReportsAClickOrAKey_data()
    {
        // Keys and modifiers travel as plain int and are cast back to their Qt types when the key
        // is sent.
        QTest::addColumn<int>("key"); // 0: a click
        QTest::addColumn<int>("modifiers");
        QTest::newRow("click") << 0 << 0;
        QTest::newRow("keypad_digit") << int(Qt::Key_1) << int(Qt::KeypadModifier);
        QTest::newRow("keypad_enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        QTest::newRow("escape") << int(Qt::Key_Escape) << 0;
        QTest::newRow("letter") << int(Qt::Key_A) << 0;
    }
    void launcherOpeningReportsAClickOrAKey()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        MoviePlayer player;
        player.resize(1024, 768);
        player.show();
        player.activateWindow();
        CommandLog log(&player);
        player.setMovie(stage(u"opening.swf"_s));
        QVERIFY(player.waitForLoaded());
        QTest::qWait(300);
        if (key == 0) {
            clickCentre(&player);
        } else {
            player.view()->focusProxy()->setFocus();
            QTest::keyClick(player.view()->focusProxy(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        }
        QVERIFY(!log.waitFor(u"LEFTCLICK"_s, 3000).isNull());
        // This opening answers keys with LEFTCLICK as well, and being skipped must not also count
        // as having ended. The game movies below differ: there a click or Space gives END.
        QVERIFY(!log.has(u"END"_s));
    }

    void gameMoviesEndOnTheirOwnOrWhenTheLearnerActs_data()
    {
        QTest::addColumn<int>("game");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("act");
        // Each game gets seven rows, three acts for each of its two movies plus Escape in the
        // opening, so 35 in all.
        for (int game = 1; game <= 5; ++game) {
            for (const char* kind : {"opening", "ending"}) {
                for (const char* act : {"wait", "click", "key"})
                    QTest::addRow("game %d %s, %s", game, kind, act)
                        << game << QString::fromLatin1(kind) << QString::fromLatin1(act);
            }
            // Escape during the opening leaves instead of starting the game.
            QTest::addRow("game %d opening, escape", game)
                << game << QStringLiteral("opening") << QStringLiteral("escape");
        }
    }
    void gameMoviesEndOnTheirOwnOrWhenTheLearnerActs()
    {
        QFETCH(int, game);
        QFETCH(QString, kind);
        QFETCH(QString, act);
        MoviePlayer player;
        player.resize(1024, 768);
        player.show();
        player.activateWindow();
        CommandLog log(&player);
        player.setMovie(stage(QStringLiteral("LUMcreator/data/game%1/data/%2.swf").arg(game).arg(kind)));
        QVERIFY(player.waitForLoaded());
        // The page title must be the one the program itself uses for that game, which also shows
        // that the right game's movie was loaded.
        QCOMPARE(player.GetVariable(u"document.title"_s), GameTitleOf(game));
        QElapsedTimer t;
        t.start();
        if (act != u"wait"_s) {
            QTest::qWait(1000); // past the ending's guard against keys still being typed
            // The timer starts again here so that the limit below measures the answer to the input
            // and not the second spent waiting.
            t.restart();
            if (act == u"click"_s) {
                clickCentre(&player);
            } else {
                // The key goes to the same inner widget that takes the clicks, and it is given
                // focus first so the page is ready for typing.
                player.view()->focusProxy()->setFocus();
                QTest::keyClick(player.view()->focusProxy(),
                                act == u"escape"_s ? Qt::Key_Escape : Qt::Key_Space);
            }
        }
        const QString command = act == u"escape"_s ? QStringLiteral("QUIT") : QStringLiteral("END");
        QVERIFY(!log.waitFor(command, 10000).isNull());
        // The ten-second wait alone would accept a movie that ignored the input and simply ran to
        // its end, as the "wait" rows do. The two-second limit tells the two apart.
        if (act != u"wait"_s)
            QVERIFY2(t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
        // A movie ended by the learner must not report again shortly after, so the log is read
        // once more after a pause and must hold exactly one entry.
        QTest::qWait(300);
        QCOMPARE(log.entries(), QStringList{command + QLatin1Char('|')});
    }
};

LUM_PLAYER_TEST_MAIN(TestPlayerMovies)
#include "tst_playermovies.moc"
