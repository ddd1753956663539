// The movies we install: the editor's background preview, the launcher's opening movie and the opening
// and ending movies of exported games, played from the staging tree.
#include "core/gametitles.h"
#include "playertest.h"

#include <QImage>
#include <QTemporaryDir>
#include <QWebEngineView>

namespace {

QString stage(const QString& relative)
{
    return QStringLiteral(LUM_STAGE "/") + relative;
}

// The request the game-5 editor builds for the preview.
QString loadBgRequest(QString path)
{
    path.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;").replace('"', "&quot;");
    return "<invoke name=\"LoadBg\" returntype=\"xml\"><arguments><string>" + path +
           "</string></arguments></invoke>";
}

bool savePicture(const QString& path, int w, int h, const char* format)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(70, 150, 200));
    return image.save(path, format);
}

void clickCentre(MoviePlayer* player)
{
    QWidget* w = player->view()->focusProxy() ? player->view()->focusProxy() : player->view();
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
}

} // namespace

class TestPlayerMovies : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    std::unique_ptr<MoviePlayer> preview()
    {
        auto player = std::make_unique<MoviePlayer>();
        player->setFixedSize(200, 200);
        player->show();
        player->setMovie(stage("LUMcreator/inc/BgPreview.swf"));
        return player;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void previewShowsPictureAndAnswersItsSize_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("PNG of 800 x 600") << "Bg.png" << 800 << 600 << QByteArray("PNG");
        QTest::newRow("JPG of 640 x 480") << "Bg.jpg" << 640 << 480 << QByteArray("JPG");
        QTest::newRow("tall picture") << "Bg.png" << 120 << 900 << QByteArray("PNG");
        QTest::newRow("capital extension") << "BG.PNG" << 33 << 44 << QByteArray("PNG");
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
        QCOMPARE(log.waitFor("Success"), QStringLiteral("%1|%2").arg(width).arg(height));
        QVERIFY(!log.has("Error"));
        QCOMPARE(player->GetVariable("Bg._visible"), QStringLiteral("true"));
        // Scaled to fit the 200 x 200 area, one side filling it.
        const QVariantList box =
            player
                ->evaluateJavaScript("var b = document.getElementById('Bg'); [b.offsetWidth, b.offsetHeight]")
                .toList();
        QCOMPARE(box.size(), 2);
        QVERIFY(box[0].toInt() <= 200 && box[1].toInt() <= 200);
        QVERIFY(box[0].toInt() == 200 || box[1].toInt() == 200);
        QVERIFY(qAbs(box[0].toDouble() / box[1].toDouble() - double(width) / height) < 0.05);
    }

    void previewAnswersErrorWhenNothingCanBeShown_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("empty path") << "empty";
        QTest::newRow("missing picture") << "missing";
        QTest::newRow("file that is no picture") << "text";
    }
    void previewAnswersErrorWhenNothingCanBeShown()
    {
        QFETCH(QString, kind);
        QString path;
        if (kind == "missing")
            path = m_dir.filePath(QStringLiteral("gone/Bg.png"));
        if (kind == "text") {
            path = m_dir.filePath(QStringLiteral("fake/Bg.png"));
            QVERIFY(writeBytes(path, "not a picture"));
        }
        const QString shown = m_dir.filePath(QStringLiteral("shown/Bg.png"));
        QVERIFY(savePicture(shown, 50, 40, "PNG"));

        auto player = preview();
        CommandLog log(player.get());
        // A picture was shown before: the failed one takes its place, so nothing is shown.
        player->CallFunction(loadBgRequest(shown));
        QCOMPARE(log.waitFor("Success"), QStringLiteral("50|40"));
        QCOMPARE(player->GetVariable("Bg._visible"), QStringLiteral("true"));
        log.clear();
        player->CallFunction(loadBgRequest(path));
        QCOMPARE(log.waitFor("Error"), QStringLiteral(""));
        QVERIFY(!log.has("Success"));
        QCOMPARE(player->GetVariable("Bg._visible"), QStringLiteral("false"));
    }

    void previewShowsANewPictureUnderTheSameName()
    {
        const QString path = m_dir.filePath(QStringLiteral("same/Bg.png"));
        QVERIFY(savePicture(path, 800, 600, "PNG"));
        auto player = preview();
        CommandLog log(player.get());
        player->CallFunction(loadBgRequest(path));
        QCOMPARE(log.waitFor("Success"), QStringLiteral("800|600"));
        QVERIFY(savePicture(path, 320, 240, "PNG"));
        log.clear();
        player->CallFunction(loadBgRequest(path));
        QCOMPARE(log.waitFor("Success"), QStringLiteral("320|240"));
    }

    void launcherOpeningEndsWithinAFewSeconds()
    {
        MoviePlayer player;
        player.resize(1024, 768);
        player.show();
        CommandLog log(&player);
        QElapsedTimer t;
        t.start();
        player.setMovie(stage("opening.swf"));
        QVERIFY(!log.waitFor("END", 10000).isNull());
        QVERIFY2(t.elapsed() >= 2000 && t.elapsed() <= 10000, qPrintable(QString::number(t.elapsed())));
        QVERIFY(!log.has("LEFTCLICK"));
        QTest::qWait(500);
        QCOMPARE(log.entries(), QStringList{"END|"});
    }

    void launcherOpeningReportsAClick()
    {
        MoviePlayer player;
        player.resize(1024, 768);
        player.show();
        CommandLog log(&player);
        player.setMovie(stage("opening.swf"));
        QVERIFY(player.waitForLoaded());
        QTest::qWait(300);
        clickCentre(&player);
        QVERIFY(!log.waitFor("LEFTCLICK", 3000).isNull());
        QVERIFY(!log.has("END"));
    }

    void gameMoviesEndOnTheirOwnOrWhenTheLearnerActs_data()
    {
        QTest::addColumn<int>("game");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("act");
        for (int game = 1; game <= 4; ++game) {
            for (const char* kind : {"opening", "ending"}) {
                for (const char* act : {"wait", "click", "key"})
                    QTest::addRow("game %d %s, %s", game, kind, act) << game << QString(kind) << QString(act);
            }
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
        QCOMPARE(player.GetVariable("document.title"), GameTitleOf(game));
        QElapsedTimer t;
        t.start();
        if (act != "wait") {
            QTest::qWait(1000); // past the ending's guard against keys still being typed
            t.restart();
            if (act == "click") {
                clickCentre(&player);
            } else {
                player.view()->focusProxy()->setFocus();
                QTest::keyClick(player.view()->focusProxy(), Qt::Key_Space);
            }
        }
        QVERIFY(!log.waitFor("END", 10000).isNull());
        if (act != "wait")
            QVERIFY2(t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
        QTest::qWait(300);
        QCOMPARE(log.entries(), QStringList{"END|"});
    }
};

LUM_PLAYER_TEST_MAIN(TestPlayerMovies)
#include "tst_playermovies.moc"
