// The player's contract with its movies, against the real web engine.
#include "playertest.h"

#include <QBuffer>
#include <QImage>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

class TestMoviePlayer : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString movie(const QString& name, const QByteArray& html)
    {
        const QString path = m_dir.filePath(name);
        writeBytes(path, html);
        return path;
    }
    QString escapeXml(QString s)
    {
        return s.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;").replace('"', "&quot;");
    }
    QString invoke(const QString& name, const QString& value)
    {
        return QStringLiteral("<invoke name=\"") + name +
               QStringLiteral("\" returntype=\"xml\"><arguments><string>") + escapeXml(value) +
               QStringLiteral("</string></arguments></invoke>");
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void commandsArriveOnceInOrder_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("sent while the document is parsed")
            << QByteArray("for (var i = 1; i <= 5; i++) fscommand('C' + i, 'a' + i);")
            << QStringList{"C1|a1", "C2|a2", "C3|a3", "C4|a4", "C5|a5"};
        QTest::newRow("sent on the load event")
            << QByteArray("addEventListener('load', function () { fscommand('A', '1'); fscommand('B', '2');"
                          " fscommand('A', '3'); });")
            << QStringList{"A|1", "B|2", "A|3"};
        QTest::newRow("sent from a chain of timers")
            << QByteArray("var n = 0; (function tick() { fscommand('T', String(++n)); if (n < 6) "
                          "setTimeout(tick, 5); })();")
            << QStringList{"T|1", "T|2", "T|3", "T|4", "T|5", "T|6"};
        QTest::newRow("arguments become text, missing ones empty")
            << QByteArray(
                   "fscommand('N', 42); fscommand('U'); fscommand('Z', null); fscommand('天地', '人&<>\"');")
            << QStringList{"N|42", "U|", "Z|", QString::fromUtf8("天地|人&<>\"")};
    }
    void commandsArriveOnceInOrder()
    {
        QFETCH(QByteArray, script);
        QFETCH(QStringList, expected);
        MoviePlayer player;
        player.resize(300, 200);
        player.show();
        CommandLog log(&player);
        player.setMovie(movie("order.swf", moviePage(script)));
        QTRY_COMPARE_WITH_TIMEOUT(log.entries().size(), expected.size(), 10000);
        QTest::qWait(300); // nothing arrives twice
        QCOMPARE(log.entries(), expected);
    }

    void commandsArriveWhileTheHostWaits()
    {
        MoviePlayer player;
        player.show();
        player.setMovie(
            movie("late.swf", moviePage("setTimeout(function () { fscommand('Success', '8|6'); }, 300);")));
        bool answered = false;
        connect(&player, &MoviePlayer::FSCommand,
                [&](const QString& c, const QString&) { answered = c == "Success"; });
        // The way a window waits for the movie: letting pending events run until the answer is in.
        QElapsedTimer t;
        t.start();
        while (!answered && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QVERIFY(answered);
    }

    void callFunctionPassesTheValueIntact_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("ampersand") << QStringLiteral("/home/t/Tom & Jerry/Bg.png");
        QTest::newRow("less and greater than") << QStringLiteral("/tmp/<a>/b>c<d.png");
        QTest::newRow("double and single quotes") << QStringLiteral("/tmp/\"say\" 'it'/Bg.jpg");
        QTest::newRow("Chinese, blanks and backslashes")
            << QString::fromUtf8("C:\\老師 的 文件\\背景 圖.png");
        QTest::newRow("script-like text stays text") << QStringLiteral("\"); fscommand('X'); (\"");
        QTest::newRow("empty") << QString();
    }
    void callFunctionPassesTheValueIntact()
    {
        QFETCH(QString, value);
        MoviePlayer player;
        player.show();
        CommandLog log(&player);
        player.setMovie(movie(
            "echo.swf", moviePage("function Echo(s) { fscommand('Got', s); return 'len:' + s.length; }")));
        const QString answer = player.CallFunction(invoke("Echo", value));
        QCOMPARE(answer, QStringLiteral("<string>len:%1</string>").arg(value.size()));
        QCOMPARE(log.waitFor("Got"), value);
        QVERIFY(!log.has("X"));
    }

    void callFunctionAnswersInXml_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("answer");
        const QString args = "<arguments><string>x</string></arguments>";
        QTest::newRow("no return value")
            << "<invoke name=\"Nothing\" returntype=\"xml\">" + args + "</invoke>"
            << "<undefined/>";
        QTest::newRow("number") << "<invoke name=\"Twice\" returntype=\"xml\"><arguments><number>21</number>"
                                   "</arguments></invoke>"
                                << "<number>42</number>";
        QTest::newRow("boolean") << "<invoke name=\"Yes\" returntype=\"xml\">" + args + "</invoke>"
                                 << "<true/>";
        QTest::newRow("string needing escapes")
            << "<invoke name=\"Tag\" returntype=\"xml\">" + args + "</invoke>"
            << "<string>&lt;x&gt; &amp; &quot;x&quot;</string>";
        QTest::newRow("unknown function")
            << "<invoke name=\"Missing\" returntype=\"xml\">" + args + "</invoke>" << QString();
        QTest::newRow("function that throws")
            << "<invoke name=\"Boom\" returntype=\"xml\">" + args + "</invoke>" << QString();
        QTest::newRow("malformed request")
            << "<invoke name=\"Yes\"><arguments><string>x</arguments>" << QString();
        QTest::newRow("no name") << "<invoke returntype=\"xml\">" + args + "</invoke>" << QString();
    }
    void callFunctionAnswersInXml()
    {
        QFETCH(QString, request);
        QFETCH(QString, answer);
        MoviePlayer player;
        player.show();
        player.setMovie(movie(
            "answers.swf",
            moviePage(
                "function Nothing(s) {} function Twice(n) { return n * 2; }"
                "function Yes() { return true; } function Tag(s) { return '<' + s + '> & \"' + s + '\"'; }"
                "function Boom() { throw new Error('x'); }")));
        QCOMPARE(player.CallFunction(request), answer);
    }

    void getVariableReadsGlobals_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("value");
        QTest::newRow("visible clip") << "Bg._visible"
                                      << "true";
        QTest::newRow("hidden clip") << "Hidden._visible"
                                     << "false";
        QTest::newRow("nested text") << "a.b.c" << QString::fromUtf8("翠嵐");
        QTest::newRow("number") << "count"
                                << "7";
        QTest::newRow("missing member") << "Bg._missing" << QString();
        QTest::newRow("missing root") << "Nobody._visible" << QString();
        QTest::newRow("object") << "a.b" << QString();
        QTest::newRow("empty path") << QString() << QString();
    }
    void getVariableReadsGlobals()
    {
        QFETCH(QString, path);
        QFETCH(QString, value);
        MoviePlayer player;
        player.show();
        player.setMovie(
            movie("vars.swf", moviePage("var Bg = { _visible: true }; var Hidden = { _visible: false };"
                                        "var a = { b: { c: '翠嵐' } }; var count = 7;")));
        QCOMPARE(player.GetVariable(path), value);
    }

    void unplayableMovieLeavesTheViewEmpty_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing file") << "missing";
        QTest::newRow("empty path") << "empty path";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("an old compiled movie") << "compiled";
        QTest::newRow("empty file") << "empty file";
        QTest::newRow("binary file") << "binary";
    }
    void unplayableMovieLeavesTheViewEmpty()
    {
        QFETCH(QString, kind);
        QString path;
        if (kind == "missing")
            path = m_dir.filePath(QStringLiteral("nowhere/none.swf"));
        else if (kind == "folder")
            path = m_dir.path();
        else if (kind == "compiled")
            path = movie("old.swf", QByteArray("CWS\x0a\x10\x00\x00\x00", 8) + QByteArray(200, 'x'));
        else if (kind == "empty file")
            path = movie("empty.swf", QByteArray());
        else if (kind == "binary")
            path = movie("bin.swf", QByteArray("<html>\0\1\2\3", 10));

        MoviePlayer player;
        player.show();
        CommandLog log(&player);
        // A movie was playing before: the unplayable one replaces it, and its commands stop.
        player.setMovie(
            movie("ticking.swf",
                  moviePage("setInterval(function () { fscommand('tick', ''); }, 20);", "<p>ticking</p>")));
        QVERIFY(player.waitForLoaded());
        QVERIFY(!log.waitFor("tick").isNull());

        player.setMovie(path);
        QCOMPARE(player.Movie(), path);
        QVERIFY(!player.waitForLoaded(3000));
        QTest::qWait(200);
        log.clear();
        QTest::qWait(400);
        QVERIFY(log.entries().isEmpty());
        QCOMPARE(player.GetVariable("document.title"), QString());
        QCOMPARE(player.CallFunction(invoke("LoadBg", "x")), QString());
        const QVariant body = player.evaluateJavaScript("document.body ? document.body.innerText : ''");
        QCOMPARE(body.toString(), QString());
    }

    void movieReadsItsOwnDataFolder_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<int>("padding");
        QTest::addColumn<bool>("inMemory");
        const QByteArray xhr =
            "var x = new XMLHttpRequest(); x.open('GET', 'data/typing.xml');"
            "x.onload = function () { fscommand('Read', new DOMParser().parseFromString("
            "x.responseText, 'application/xml').querySelector('questions').getAttribute('total_que')); };"
            "x.onerror = function () { fscommand('Read', 'error'); }; x.send();";
        const QByteArray fetch =
            "fetch('data/typing.xml').then(function (r) { return r.text(); }).then(function (t) {"
            "fscommand('Read', new DOMParser().parseFromString(t, 'application/xml')"
            ".querySelector('questions').getAttribute('total_que')); },"
            "function (e) { fscommand('Read', 'error ' + e); });";
        const QByteArray picture =
            "var i = new Image(); i.onload = function () { fscommand('Read', i.naturalWidth + 'x' +"
            " i.naturalHeight); }; i.onerror = function () { fscommand('Read', 'error'); };"
            "i.src = 'data/content/pic.png';";
        QTest::newRow("XMLHttpRequest") << xhr << 0 << false;
        QTest::newRow("fetch") << fetch << 0 << false;
        QTest::newRow("picture") << picture << 0 << false;
        QTest::newRow("movie above two megabytes, XMLHttpRequest") << xhr << 3 * 1024 * 1024 << false;
        QTest::newRow("movie above two megabytes, fetch") << fetch << 3 * 1024 * 1024 << false;
        QTest::newRow("movie held in memory") << xhr << 0 << true;
    }
    void movieReadsItsOwnDataFolder()
    {
        QFETCH(QByteArray, script);
        QFETCH(int, padding);
        QFETCH(bool, inMemory);
        QTemporaryDir game(m_dir.filePath(QStringLiteral("game folder & #1 XXXXXX")));
        QVERIFY(game.isValid());
        QVERIFY(
            writeBytes(game.filePath(QStringLiteral("data/typing.xml")),
                       "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<typing>\r\n\t<game/>\r\n"
                       "\t<questions total_que=\"2\">\r\n\t\t<question time=\"10\" qn=\"天\" ans=\"mk\"/>\r\n"
                       "\t\t<question time=\"10\" qn=\"地\" ans=\"gpd\"/>\r\n\t</questions>\r\n</typing>"));
        QVERIFY(QDir().mkpath(game.filePath(QStringLiteral("data/content"))));
        QImage pic(37, 21, QImage::Format_RGB32);
        pic.fill(Qt::darkGreen);
        QVERIFY(pic.save(game.filePath(QStringLiteral("data/content/pic.png"))));
        const QByteArray html = moviePage(script, "<!--" + QByteArray(padding, 'p') + "-->");

        MoviePlayer player;
        player.show();
        CommandLog log(&player);
        if (inMemory) {
            player.setMovieData(html, game.path());
        } else {
            QVERIFY(writeBytes(game.filePath(QStringLiteral("start.swf")), html));
            player.setMovie(game.filePath(QStringLiteral("start.swf")));
        }
        const QString read = log.waitFor("Read");
        QVERIFY(read == "2" || read == "37x21");
    }

    void replacedMovieFallsSilent()
    {
        MoviePlayer player;
        player.show();
        CommandLog log(&player);
        player.setMovie(movie("a.swf", moviePage("setInterval(function () { fscommand('A', ''); }, 5);")));
        QVERIFY(!log.waitFor("A").isNull());
        player.setMovie(movie(
            "b.swf",
            moviePage(
                "fscommand('B', 'start'); setTimeout(function () { fscommand('B', 'later'); }, 300);")));
        QVERIFY(!log.waitFor("B").isNull());
        QTRY_VERIFY_WITH_TIMEOUT(log.entries().contains(QStringLiteral("B|later")), 5000);
        const QStringList entries = log.entries();
        const qsizetype firstB = entries.indexOf(QStringLiteral("B|start"));
        QVERIFY(firstB >= 0);
        QCOMPARE(entries.mid(firstB), (QStringList{"B|start", "B|later"}));
    }

    void callsWaitForTheMovieToLoad()
    {
        MoviePlayer player;
        player.show();
        player.setMovie(
            movie("slowdef.swf", moviePage("var Bg = { _visible: false };"
                                           "function Show() { Bg._visible = true; return 'ok'; }")));
        // Straight after setting the movie, as a window does while it loads.
        QCOMPARE(player.CallFunction("<invoke name=\"Show\" returntype=\"xml\"><arguments><string></string>"
                                     "</arguments></invoke>"),
                 QStringLiteral("<string>ok</string>"));
        QCOMPARE(player.GetVariable("Bg._visible"), QStringLiteral("true"));
    }

    void nothingReachesTheNetwork()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const QByteArray url = "http://127.0.0.1:" + QByteArray::number(server.serverPort()) + "/x";
        MoviePlayer player;
        player.show();
        QVERIFY(player.view()->page()->profile()->isOffTheRecord());
        CommandLog log(&player);
        player.setMovie(movie(
            "net.swf",
            moviePage("var left = 4; function done(what) { fscommand('Blocked', what); if (--left === 0)"
                      " setTimeout(function () { location.href = '" +
                      url +
                      "/nav'; }, 50); }"
                      "var i = new Image(); i.onerror = function () { done('img'); }; i.src = '" +
                      url +
                      "/i.png';"
                      "var x = new XMLHttpRequest(); x.open('GET', '" +
                      url +
                      "/x');"
                      "x.onerror = function () { done('xhr'); }; x.send();"
                      "fetch('" +
                      url +
                      "/f').catch(function () { done('fetch'); });"
                      "var s = document.createElement('script'); s.onerror = function () { done('script'); };"
                      "s.src = '" +
                      url + "/s.js'; document.head.appendChild(s);")));
        QTRY_COMPARE_WITH_TIMEOUT(log.entries().size(), 4, 10000);
        QVERIFY(!server.waitForNewConnection(1500));
        QVERIFY(!server.hasPendingConnections());
        // The refused navigation leaves the movie in place.
        QCOMPARE(player.evaluateJavaScript("typeof fscommand").toString(), QStringLiteral("function"));
    }

    void soundPlaysWithoutAGesture()
    {
        // Half a second of a quiet tone, 8-bit mono 8000 Hz.
        QByteArray samples;
        for (int i = 0; i < 4000; ++i)
            samples.append(char(128 + ((i / 8) % 2 ? 20 : -20)));
        QByteArray wav;
        QBuffer b(&wav);
        b.open(QIODevice::WriteOnly);
        auto u32 = [&](quint32 v) { b.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](quint16 v) { b.write(reinterpret_cast<const char*>(&v), 2); };
        b.write("RIFF");
        u32(36 + samples.size());
        b.write("WAVEfmt ");
        u32(16), u16(1), u16(1), u32(8000), u32(8000), u16(1), u16(8);
        b.write("data");
        u32(samples.size());
        b.write(samples);
        QVERIFY(writeBytes(m_dir.filePath(QStringLiteral("data/bgm.wav")), wav));

        MoviePlayer player;
        player.show();
        CommandLog log(&player);
        player.setMovie(
            movie("sound.swf", moviePage("var a = new Audio('data/bgm.wav'); a.volume = 0.1;"
                                         "a.play().then(function () { fscommand('Sound', 'playing'); },"
                                         " function (e) { fscommand('Sound', e.name); });")));
        QCOMPARE(log.waitFor("Sound"), QStringLiteral("playing"));
    }
};

LUM_PLAYER_TEST_MAIN(TestMoviePlayer)
#include "tst_movieplayer.moc"
