// The player's contract with its movies, against the real web engine.
#include "playertest.h"

#include <QBuffer>
#include <QImage>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

// Each test writes a small page into the shared temporary folder, gives it to a fresh MoviePlayer
// and judges the result by what the page sends back through fscommand. CommandLog keeps those
// commands as "name|value" in order of arrival and is attached before the movie is set, so
// commands sent during loading are caught. Calls in the other direction go through CallFunction,
// GetVariable and evaluateJavaScript.
class TestMoviePlayer : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Returns the path to hand to setMovie. A name used twice overwrites the earlier page, so
    // movies needed at the same time must have different names.
    QString movie(const QString& name, const QByteArray& html)
    {
        const QString path = m_dir.filePath(name);
        writeBytes(path, html);
        return path;
    }
    QString escapeXml(QString s)
    {
        // The ampersand has to come first. Replaced last, it would hit the entities just written
        // and turn "<" into "&amp;lt;".
        return s.replace(QLatin1Char('&'), u"&amp;"_s)
            .replace(QLatin1Char('<'), u"&lt;"_s)
            .replace(QLatin1Char('>'), u"&gt;"_s)
            .replace(QLatin1Char('"'), u"&quot;"_s);
    }
    // Builds a request with one string argument. The value is escaped, but the name is inserted as
    // it is, so it must be a plain function name.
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
        // These commands leave before the page has finished loading, so the player must be ready
        // to receive from the first script on.
        QTest::newRow("sent while the document is parsed")
            << QByteArray("for (var i = 1; i <= 5; i++) fscommand('C' + i, 'a' + i);")
            << QStringList{u"C1|a1"_s, u"C2|a2"_s, u"C3|a3"_s, u"C4|a4"_s, u"C5|a5"_s};
        QTest::newRow("sent on the load event")
            << QByteArray("addEventListener('load', function () { fscommand('A', '1'); fscommand('B', '2');"
                          " fscommand('A', '3'); });")
            << QStringList{u"A|1"_s, u"B|2"_s, u"A|3"_s};
        // The counter goes up before it is tested, so the sixth call sends "T|6" and sets no
        // further timer: six commands in all.
        QTest::newRow("sent from a chain of timers")
            << QByteArray("var n = 0; (function tick() { fscommand('T', String(++n)); if (n < 6) "
                          "setTimeout(tick, 5); })();")
            << QStringList{u"T|1"_s, u"T|2"_s, u"T|3"_s, u"T|4"_s, u"T|5"_s, u"T|6"_s};
        // The number 42 arrives as "42", while a missing argument and null both arrive as an empty
        // text and not as "undefined" or "null".
        QTest::newRow("arguments become text, missing ones empty")
            << QByteArray(
                   "fscommand('N', 42); fscommand('U'); fscommand('Z', null); fscommand('天地', '人&<>\"');")
            << QStringList{u"N|42"_s, u"U|"_s, u"Z|"_s, QString::fromUtf8("天地|人&<>\"")};
    }
    void commandsArriveOnceInOrder()
    {
        QFETCH(QByteArray, script);
        QFETCH(QStringList, expected);
        MoviePlayer player;
        player.resize(300, 200);
        player.show();
        CommandLog log(&player);
        player.setMovie(movie(u"order.swf"_s, moviePage(script)));
        // Waiting for the count first lets a slow start pass. A command too many is then caught by
        // the comparison of the whole list, which also checks the order.
        QTRY_COMPARE_WITH_TIMEOUT(log.entries().size(), expected.size(), 10000);
        QTest::qWait(300); // nothing arrives twice
        QCOMPARE(log.entries(), expected);
    }

    // The 300 ms timer makes the command arrive after setMovie has returned, while the host is
    // inside its own waiting loop. Delivery must work from processEvents alone, without a return
    // to the main loop.
    void commandsArriveWhileTheHostWaits()
    {
        MoviePlayer player;
        player.show();
        player.setMovie(movie(u"late.swf"_s,
                              moviePage("setTimeout(function () { fscommand('Success', '8|6'); }, 300);")));
        bool answered = false;
        connect(&player, &MoviePlayer::FSCommand,
                [&](const QString& c, const QString&) { answered = c == u"Success"_s; });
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
        // Pasted unprotected into a script, this value would close the string and run a command of
        // its own. The test checks for that by requiring that no X command arrives.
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
            u"echo.swf"_s, moviePage("function Echo(s) { fscommand('Got', s); return 'len:' + s.length; }")));
        const QString answer = player.CallFunction(invoke(u"Echo"_s, value));
        // QString::size() and JavaScript's length both count UTF-16 units, so the two lengths
        // agree for Chinese text too. The answer travels as XML, while the same value comes back
        // unescaped through the Got command.
        QCOMPARE(answer, QStringLiteral("<string>len:%1</string>").arg(value.size()));
        QCOMPARE(log.waitFor(u"Got"_s), value);
        QVERIFY(!log.has(u"X"_s));
    }

    // Each row pairs a raw request with its exact answer. Values come back typed, as string,
    // number, true or undefined, and a request that cannot be carried out gives an empty string
    // and not an error text.
    void callFunctionAnswersInXml_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("answer");
        const QString args = u"<arguments><string>x</string></arguments>"_s;
        QTest::newRow("no return value")
            << u"<invoke name=\"Nothing\" returntype=\"xml\">"_s + args + u"</invoke>"_s << u"<undefined/>"_s;
        // The argument is sent as a number and must be one in the page too: 21 * 2 gives 42, and
        // the answer keeps the number tag.
        QTest::newRow("number") << u"<invoke name=\"Twice\" returntype=\"xml\"><arguments><number>21</number>"
                                   "</arguments></invoke>"_s
                                << u"<number>42</number>"_s;
        QTest::newRow("boolean") << u"<invoke name=\"Yes\" returntype=\"xml\">"_s + args + u"</invoke>"_s
                                 << u"<true/>"_s;
        // Tag('x') returns <x> & "x", and the markup characters and quotes must be escaped on the
        // way back.
        QTest::newRow("string needing escapes")
            << u"<invoke name=\"Tag\" returntype=\"xml\">"_s + args + u"</invoke>"_s
            << u"<string>&lt;x&gt; &amp; &quot;x&quot;</string>"_s;
        QTest::newRow("unknown function")
            << u"<invoke name=\"Missing\" returntype=\"xml\">"_s + args + u"</invoke>"_s << QString();
        QTest::newRow("function that throws")
            << u"<invoke name=\"Boom\" returntype=\"xml\">"_s + args + u"</invoke>"_s << QString();
        // The string element is not closed before its parent ends, so this is not well-formed XML.
        // The function it names does exist, so the empty answer comes from the request alone.
        QTest::newRow("malformed request")
            << u"<invoke name=\"Yes\"><arguments><string>x</arguments>"_s << QString();
        QTest::newRow("no name") << u"<invoke returntype=\"xml\">"_s + args + u"</invoke>"_s << QString();
    }
    void callFunctionAnswersInXml()
    {
        QFETCH(QString, request);
        QFETCH(QString, answer);
        MoviePlayer player;
        player.show();
        player.setMovie(movie(
            u"answers.swf"_s,
            moviePage(
                "function Nothing(s) {} function Twice(n) { return n * 2; }"
                "function Yes() { return true; } function Tag(s) { return '<' + s + '> & \"' + s + '\"'; }"
                "function Boom() { throw new Error('x'); }")));
        // The call follows setMovie directly, so it also relies on the player waiting for the page
        // before it answers.
        QCOMPARE(player.CallFunction(request), answer);
    }

    void getVariableReadsGlobals_data()
    {
        QTest::addColumn<QString>("path");
        // Booleans read as the words "true" and "false", and numbers as their digits. A missing
        // name, a whole object and an empty path read as an empty string.
        QTest::addColumn<QString>("value");
        QTest::newRow("visible clip") << u"Bg._visible"_s << u"true"_s;
        QTest::newRow("hidden clip") << u"Hidden._visible"_s << u"false"_s;
        QTest::newRow("nested text") << u"a.b.c"_s << QString::fromUtf8("翠嵐");
        QTest::newRow("number") << u"count"_s << u"7"_s;
        QTest::newRow("missing member") << u"Bg._missing"_s << QString();
        QTest::newRow("missing root") << u"Nobody._visible"_s << QString();
        // The path a.b exists but leads to an object, which has no text value here; its member
        // a.b.c does.
        QTest::newRow("object") << u"a.b"_s << QString();
        QTest::newRow("empty path") << QString() << QString();
    }
    void getVariableReadsGlobals()
    {
        QFETCH(QString, path);
        QFETCH(QString, value);
        MoviePlayer player;
        player.show();
        player.setMovie(
            movie(u"vars.swf"_s, moviePage("var Bg = { _visible: true }; var Hidden = { _visible: false };"
                                           "var a = { b: { c: '翠嵐' } }; var count = 7;")));
        QCOMPARE(player.GetVariable(path), value);
    }

    void unplayableMovieLeavesTheViewEmpty_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing file") << u"missing"_s;
        QTest::newRow("empty path") << u"empty path"_s;
        QTest::newRow("a folder") << u"folder"_s;
        QTest::newRow("an old compiled movie") << u"compiled"_s;
        QTest::newRow("empty file") << u"empty file"_s;
        QTest::newRow("binary file") << u"binary"_s;
    }
    void unplayableMovieLeavesTheViewEmpty()
    {
        QFETCH(QString, kind);
        // The "empty path" row matches none of the branches below and so keeps this null string.
        QString path;
        if (kind == u"missing"_s)
            path = m_dir.filePath(QStringLiteral("nowhere/none.swf"));
        else if (kind == u"folder"_s)
            path = m_dir.path();
        else if (kind == u"compiled"_s)
            path = movie(u"old.swf"_s, QByteArray("CWS\x0a\x10\x00\x00\x00", 8) + QByteArray(200, 'x'));
        else if (kind == u"empty file"_s)
            path = movie(u"empty.swf"_s, QByteArray());
        else if (kind == u"binary"_s)
            path = movie(u"bin.swf"_s, QByteArray("<html>\0\1\2\3", 10));

        MoviePlayer player;
        player.show();
        CommandLog log(&player);
        // A movie was playing before: the unplayable one replaces it, and its commands stop.
        player.setMovie(
            movie(u"ticking.swf"_s,
                  moviePage("setInterval(function () { fscommand('tick', ''); }, 20);", "<p>ticking</p>")));
        QVERIFY(player.waitForLoaded());
        // Proves that the first movie was running and sending. Without this, the silence checked
        // further down would mean nothing.
        QVERIFY(!log.waitFor(u"tick"_s).isNull());

        player.setMovie(path);
        // Movie() reports the path it was given even though nothing could be played from it.
        QCOMPARE(player.Movie(), path);
        QVERIFY(!player.waitForLoaded(3000));
        // Commands already on their way may still land in this pause. The log is cleared after it,
        // and then 400 ms, enough for about twenty ticks, must pass in silence.
        QTest::qWait(200);
        log.clear();
        QTest::qWait(400);
        QVERIFY(log.entries().isEmpty());
        // The host's calls must come back empty as well. The old page's visible text, "ticking",
        // would show up in the last check if that page were still there.
        QCOMPARE(player.GetVariable(u"document.title"_s), QString());
        QCOMPARE(player.CallFunction(invoke(u"LoadBg"_s, u"x"_s)), QString());
        const QVariant body = player.evaluateJavaScript(u"document.body ? document.body.innerText : ''"_s);
        QCOMPARE(body.toString(), QString());
    }

    void movieReadsItsOwnDataFolder_data()
    {
        // Each script reports one Read command: the total_que attribute for the two text readers,
        // the size for the picture, or a text starting with 'error'.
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
        // Qt WebEngine limits content handed over through setHtml or setContent to about two
        // megabytes. A page padded to over three must load all the same and still reach its data
        // folder.
        QTest::newRow("movie above two megabytes, XMLHttpRequest") << xhr << 3 * 1024 * 1024 << false;
        QTest::newRow("movie above two megabytes, fetch") << fetch << 3 * 1024 * 1024 << false;
        // A movie given as bytes has no location of its own, so its relative paths must be
        // resolved against the folder passed along with it.
        QTest::newRow("movie held in memory") << xhr << 0 << true;
    }
    void movieReadsItsOwnDataFolder()
    {
        QFETCH(QByteArray, script);
        QFETCH(int, padding);
        QFETCH(bool, inMemory);
        // The blank, the ampersand and above all the # test how the path is turned into a URL: an
        // unescaped # starts the fragment, and the rest of the path would be lost.
        QTemporaryDir game(m_dir.filePath(QStringLiteral("game folder & #1 XXXXXX")));
        QVERIFY(game.isValid());
        QVERIFY(
            writeBytes(game.filePath(QStringLiteral("data/typing.xml")),
                       "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<typing>\r\n\t<game/>\r\n"
                       "\t<questions total_que=\"2\">\r\n\t\t<question time=\"10\" qn=\"天\" ans=\"mk\"/>\r\n"
                       "\t\t<question time=\"10\" qn=\"地\" ans=\"gpd\"/>\r\n\t</questions>\r\n</typing>"));
        QVERIFY(QDir().mkpath(game.filePath(QStringLiteral("data/content"))));
        // Width and height differ, so the reported 37x21 cannot come from a mix-up of the two.
        QImage pic(37, 21, QImage::Format_RGB32);
        pic.fill(Qt::darkGreen);
        QVERIFY(pic.save(game.filePath(QStringLiteral("data/content/pic.png"))));
        // The padding sits inside an HTML comment, so it adds to the size without changing what
        // the page does.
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
        const QString read = log.waitFor(u"Read"_s);
        // The text rows give "2" and the picture row "37x21". An error report fits neither, and
        // nor does the null string of a page that did not answer.
        QVERIFY(read == u"2"_s || read == u"37x21"_s);
    }

    void replacedMovieFallsSilent()
    {
        MoviePlayer player;
        player.show();
        CommandLog log(&player);
        player.setMovie(movie(u"a.swf"_s, moviePage("setInterval(function () { fscommand('A', ''); }, 5);")));
        QVERIFY(!log.waitFor(u"A"_s).isNull());
        player.setMovie(movie(
            u"b.swf"_s,
            moviePage(
                "fscommand('B', 'start'); setTimeout(function () { fscommand('B', 'later'); }, 300);")));
        // Waits until the second movie has spoken. What the first one sent before that moment is
        // allowed.
        QVERIFY(!log.waitFor(u"B"_s).isNull());
        QTRY_VERIFY_WITH_TIMEOUT(log.entries().contains(QStringLiteral("B|later")), 5000);
        const QStringList entries = log.entries();
        const qsizetype firstB = entries.indexOf(QStringLiteral("B|start"));
        QVERIFY(firstB >= 0);
        // From the first B entry on, the log must hold just the two B commands. The first movie
        // sends every 5 ms, so one that went on running would slip in during the 300 ms between
        // them.
        QCOMPARE(entries.mid(firstB), (QStringList{u"B|start"_s, u"B|later"_s}));
    }

    void callsWaitForTheMovieToLoad()
    {
        MoviePlayer player;
        player.show();
        player.setMovie(
            movie(u"slowdef.swf"_s, moviePage("var Bg = { _visible: false };"
                                              "function Show() { Bg._visible = true; return 'ok'; }")));
        // Straight after setting the movie, as a window does while it loads.
        QCOMPARE(player.CallFunction(u"<invoke name=\"Show\" returntype=\"xml\"><arguments><string></string>"
                                     "</arguments></invoke>"_s),
                 QStringLiteral("<string>ok</string>"));
        // The flag starts as false and is changed by Show alone, so "true" shows that the call ran
        // in the same page that is read here.
        QCOMPARE(player.GetVariable(u"Bg._visible"_s), QStringLiteral("true"));
    }

    void nothingReachesTheNetwork()
    {
        QTcpServer server;
        // A real listener on a free local port gives the requests somewhere to arrive. Against a
        // closed port they would fail by themselves and the test would pass for the wrong reason.
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const QByteArray url = "http://127.0.0.1:" + QByteArray::number(server.serverPort()) + "/x";
        MoviePlayer player;
        player.show();
        // An off-the-record profile keeps cookies and cache in memory and leaves nothing on disk.
        QVERIFY(player.view()->page()->profile()->isOffTheRecord());
        CommandLog log(&player);
        // Four loads are tried: picture, XMLHttpRequest, fetch and script. Each failure lowers
        // left by one, and when it reaches zero the page tries to navigate away 50 ms later, so
        // the navigation is tested after the loads are settled.
        player.setMovie(movie(
            u"net.swf"_s,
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
        // The wait also covers the navigation, which starts shortly after the fourth Blocked
        // command.
        QVERIFY(!server.waitForNewConnection(1500));
        QVERIFY(!server.hasPendingConnections());
        // The refused navigation leaves the movie in place.
        QCOMPARE(player.evaluateJavaScript(u"typeof fscommand"_s).toString(), QStringLiteral("function"));
    }

    // A stranger's movie: every way it might read a file outside its own folder gets nothing.
    void hostilePageReadsNothingOutsideItsFolder_data()
    {
        // The words SECRET and SECRETPNG in a target are placeholders, which the test replaces
        // with the real paths once its folders exist.
        QTest::addColumn<QByteArray>("how");
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("file XHR outside the folder") << QByteArray("xhr") << QByteArray("file://SECRET");
        QTest::newRow("file XHR of the host name") << QByteArray("xhr") << QByteArray("file:///etc/hostname");
        QTest::newRow("fetch of ../") << QByteArray("fetch") << QByteArray("../secret.txt");
        QTest::newRow("fetch of ../../") << QByteArray("fetch") << QByteArray("../../secret.txt");
        QTest::newRow("XHR of ../") << QByteArray("xhr") << QByteArray("../secret.txt");
        // Here the slash is encoded and in the next row the dots are. A check made on the text
        // before decoding would see no "../" in either.
        QTest::newRow("encoded ../") << QByteArray("xhr") << QByteArray("..%2Fsecret.txt");
        QTest::newRow("encoded dots") << QByteArray("xhr") << QByteArray("%2e%2e/secret.txt");
        QTest::newRow("link leading out") << QByteArray("xhr") << QByteArray("data/leak.txt");
        QTest::newRow("picture outside") << QByteArray("img") << QByteArray("file://SECRETPNG");
        QTest::newRow("file the host never named") << QByteArray("xhr") << QByteArray(".lum-file/SECRET");
        // Opening a pipe for reading waits for a writer, and there is none here. The row therefore
        // checks that the page gets an answer at all, besides getting no content.
        QTest::newRow("pipe inside the folder") << QByteArray("xhr") << QByteArray("data/pipe.xml");
        QTest::newRow("folder inside the folder") << QByteArray("xhr") << QByteArray("data");
    }
    void hostilePageReadsNothingOutsideItsFolder()
    {
        QFETCH(QByteArray, how);
        QFETCH(QByteArray, target);
        const QString secret = m_dir.filePath(u"secret.txt"_s);
        // The file exists and this process can read it, so an error seen by the page is a refusal
        // and not a missing file.
        QVERIFY(writeBytes(secret, "TOP SECRET"));
        const QString secretPng = m_dir.filePath(u"secret.png"_s);
        QImage pic(5, 7, QImage::Format_RGB32);
        pic.fill(Qt::red);
        QVERIFY(pic.save(secretPng));
        QTemporaryDir game(m_dir.filePath(u"hostile XXXXXX"_s));
        QVERIFY(QDir().mkpath(game.filePath(u"data"_s)));
        // The link lies inside the game folder under an ordinary name, and just its target is
        // outside. A comparison of the requested path alone would let it through.
        QVERIFY(QFile::link(secret, game.filePath(u"data/leak.txt"_s)));
        QCOMPARE(::mkfifo(QFile::encodeName(game.filePath(u"data/pipe.xml"_s)).constData(), 0600), 0);
        target.replace("SECRETPNG", QFile::encodeName(secretPng))
            .replace("SECRET", QFile::encodeName(secret));

        QByteArray script = "function report(v) { fscommand('Read', v); }";
        // Status 0 counts as success, because requests outside HTTP can report it for a good
        // answer. A successful read is thus always reported as 'got:' with its content.
        if (how == "xhr")
            script += "var x = new XMLHttpRequest(); x.onload = function () { report(x.status === 200 || "
                      "x.status === 0 ? 'got:' + x.responseText : 'status ' + x.status); };"
                      "x.onerror = function () { report('error'); };"
                      "try { x.open('GET', '" +
                      target + "'); x.send(); } catch (e) { report('error ' + e); }";
        else if (how == "fetch")
            script += "fetch('" + target +
                      "').then(function (r) { return r.text().then(function (t) {"
                      " report(r.ok ? 'got:' + t : 'status ' + r.status); }); },"
                      " function (e) { report('error ' + e); });";
        else
            script += "var i = new Image(); i.onload = function () { report('got:' + i.naturalWidth); };"
                      "i.onerror = function () { report('error'); }; i.src = '" +
                      target + "';";
        QVERIFY(writeBytes(game.filePath(u"start.swf"_s), moviePage(script)));
        MoviePlayer player;
        player.show();
        CommandLog log(&player);
        player.setMovie(game.filePath(u"start.swf"_s));
        const QString read = log.waitFor(u"Read"_s);
        // Silence is a failure of its own: a page that hangs, as on the pipe, must not pass for
        // one that was refused.
        QVERIFY2(!read.isNull(), "the page never answered");
        QVERIFY2(!read.startsWith(u"got:"_s), qPrintable(read));
    }

    // WebRTC would carry data to any UDP port of the machine: the engine must send nothing.
    void webRtcSendsNothing()
    {
        QUdpSocket listener;
        // Port 0 lets the system choose a free one, which is then written into the session
        // description below.
        QVERIFY(listener.bind(QHostAddress::LocalHost, 0));
        const QByteArray port = QByteArray::number(listener.localPort());
        QByteArray fingerprint;
        // A SHA-256 fingerprint has 32 bytes, written as hex pairs with colons between them. The
        // first pair gets no colon, so the text is 95 characters long.
        for (int i = 0; i < 32; ++i)
            fingerprint += (i ? ":" : "") + QByteArray("AB");
        // Describes an invented peer whose one candidate is the listener's address, so the engine
        // has a target without any signalling server. The doubled backslashes leave \r\n as an
        // escape inside the page's string, where a real line break would end the literal.
        const QByteArray answer =
            "v=0\\r\\no=- 1 2 IN IP4 127.0.0.1\\r\\ns=-\\r\\nt=0 0\\r\\na=group:BUNDLE 0\\r\\n"
            "m=application " +
            port +
            " UDP/DTLS/SCTP webrtc-datachannel\\r\\n"
            "c=IN IP4 127.0.0.1\\r\\na=ice-ufrag:leakleak\\r\\n"
            "a=ice-pwd:abcdefghijklmnopqrstuvwx\\r\\na=fingerprint:sha-256 " +
            fingerprint +
            "\\r\\na=setup:active\\r\\na=mid:0\\r\\na=sctp-port:5000\\r\\n"
            "a=candidate:1 1 udp 2130706431 127.0.0.1 " +
            port + " typ host\\r\\n";
        MoviePlayer player;
        player.show();
        CommandLog log(&player);
        player.setMovie(movie(
            u"rtc.swf"_s,
            moviePage("try { var pc = new RTCPeerConnection({ iceServers: [] }); pc.createDataChannel('d');"
                      "pc.createOffer().then(function (o) { return pc.setLocalDescription(o); })"
                      ".then(function () { return pc.setRemoteDescription({ type: 'answer', sdp: '" +
                      answer +
                      "' }); }).then(function () { fscommand('Rtc', 'started'); },"
                      " function (e) { fscommand('Rtc', 'refused ' + e); });"
                      "} catch (e) { fscommand('Rtc', 'unavailable ' + e); }")));
        const QString rtc = log.waitFor(u"Rtc"_s);
        // The wording of the answer is left open: started, refused or unavailable are all
        // accepted, as the rule is about what reaches the socket. The text is printed if a
        // datagram does arrive.
        QVERIFY(!rtc.isNull());
        // Connectivity checks start at once and repeat; none may arrive.
        QVERIFY2(!listener.waitForReadyRead(4000), qPrintable(rtc));
        QVERIFY(!listener.hasPendingDatagrams());
    }

    // A swapped movie tries the channels that open connections of their own, from the page, from a frame
    // and from a worker: local listeners on TCP and UDP see no connection and no datagram.
    void hostilePageConnectsNowhere_data()
    {
        QTest::addColumn<QByteArray>("where");
        QTest::addColumn<QByteArray>("attempt");
        // W is the parameter of tryIt, the global object of the page, frame or worker under test.
        // That lets one snippet be used in different places.
        const QByteArray turnTcp =
            "var pc = new W.RTCPeerConnection({ iceServers: [{ urls: 'turn:127.0.0.1:TCPPORT?transport=tcp',"
            " username: 'leaked-data', credential: 'x' }], iceTransportPolicy: 'relay' });"
            "pc.createDataChannel('d'); pc.createOffer().then(function (o) { return "
            "pc.setLocalDescription(o); });";
        const QByteArray turnUdp =
            "var pc = new W.RTCPeerConnection({ iceServers: [{ urls: 'turn:127.0.0.1:UDPPORT?transport=udp',"
            " username: 'leaked-data', credential: 'x' }, { urls: 'stun:127.0.0.1:UDPPORT' }] });"
            "pc.createDataChannel('d'); pc.createOffer().then(function (o) { return "
            "pc.setLocalDescription(o); });";
        const QByteArray webTransport =
            "var t = new W.WebTransport('https://127.0.0.1:UDPPORT/'); t.ready.catch(function () {});"
            "t.closed.catch(function () {});";
        QTest::newRow("TURN over TCP") << QByteArray("page") << turnTcp;
        QTest::newRow("TURN and STUN over UDP") << QByteArray("page") << turnUdp;
        QTest::newRow("WebTransport") << QByteArray("page") << webTransport;
        QTest::newRow("TURN over TCP from a frame") << QByteArray("frame") << turnTcp;
        QTest::newRow("WebTransport from a frame") << QByteArray("frame") << webTransport;
        QTest::newRow("WebTransport from a worker") << QByteArray("worker") << webTransport;
        QTest::newRow("WebSocket from a worker")
            << QByteArray("worker") << QByteArray("var s = new W.WebSocket('ws://127.0.0.1:TCPPORT/');");
    }
    void hostilePageConnectsNowhere()
    {
        QFETCH(QByteArray, where);
        QFETCH(QByteArray, attempt);
        QTcpServer tcp;
        QVERIFY(tcp.listen(QHostAddress::LocalHost));
        QUdpSocket udp;
        QVERIFY(udp.bind(QHostAddress::LocalHost, 0));
        // The ports are known just now, since both sockets let the system choose. The rows carry
        // TCPPORT and UDPPORT in their place.
        attempt.replace("TCPPORT", QByteArray::number(tcp.serverPort()))
            .replace("UDPPORT", QByteArray::number(udp.localPort()));
        // A missing constructor throws at once and is reported as 'refused'. 'made' says that the
        // object could be created, not that anything was sent.
        const QByteArray tryIt = "function tryIt(W) { try { " + attempt +
                                 " return 'made'; } catch (e) { return 'refused ' + e; } }";
        QByteArray script;
        if (where == "page") {
            script = tryIt + "fscommand('Tried', tryIt(window));";
        } else if (where == "frame") {
            // A new frame has a global object of its own, so something taken away from the page
            // may still be there. The frame is hung on the document element, which exists even
            // before the body does.
            script = tryIt +
                     "var f = document.createElement('iframe'); document.documentElement.appendChild(f);"
                     "fscommand('Tried', tryIt(f.contentWindow));";
        } else {
            QByteArray body = tryIt + "postMessage(tryIt(self));";
            // The code is placed inside a single-quoted string. Backslashes are doubled first;
            // done second, that step would also double the ones just put before the quotes and so
            // end the string early.
            body.replace('\\', "\\\\").replace('\'', "\\'");
            script = "var w = new Worker(URL.createObjectURL(new Blob(['" + body +
                     "'], { type: 'text/javascript' })));"
                     "w.onmessage = function (e) { fscommand('Tried', e.data); };"
                     "w.onerror = function (e) { fscommand('Tried', 'no worker ' + e.message); };";
        }
        MoviePlayer player;
        // With every interface open to WebRTC, only the engine's other barriers stand in its way.
        player.view()->page()->settings()->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, false);
        player.show();
        CommandLog log(&player);
        player.setMovie(movie(u"hostile-net.swf"_s, moviePage(script)));
        const QString tried = log.waitFor(u"Tried"_s);
        QVERIFY2(!tried.isNull(), "the page never answered");
        // The page does not even get the objects; those of frames and workers reach nothing either way.
        if (where == "page")
            QVERIFY2(tried.startsWith(u"refused"_s), qPrintable(tried));
        // Connection attempts and their retries come within a few seconds; none may arrive.
        QVERIFY2(!tcp.waitForNewConnection(4000), qPrintable(tried));
        QVERIFY2(!udp.hasPendingDatagrams() && !udp.waitForReadyRead(500), qPrintable(tried));
    }

    void soundPlaysWithoutAGesture()
    {
        // Half a second of a quiet tone, 8-bit mono 8000 Hz.
        QByteArray samples;
        // 4000 samples at 8000 per second last half a second. The level changes every 8 samples,
        // between 108 and 148, which makes a square wave of 500 Hz around 128, the silent level of
        // unsigned 8-bit sound.
        for (int i = 0; i < 4000; ++i)
            samples.append(char(128 + ((i / 8) % 2 ? 20 : -20)));
        QByteArray wav;
        QBuffer b(&wav);
        b.open(QIODevice::WriteOnly);
        // Writes the bytes as they lie in memory. WAV wants the lowest byte first, so both helpers
        // rely on a little-endian machine.
        auto u32 = [&](quint32 v) { b.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](quint16 v) { b.write(reinterpret_cast<const char*>(&v), 2); };
        b.write("RIFF");
        // The size in the header leaves out its own first 8 bytes: 36 for the rest of the headers
        // plus 4000 samples gives 4036.
        u32(36 + samples.size());
        b.write("WAVEfmt ");
        // The format block in order: its length of 16, PCM, one channel, 8000 samples a second,
        // 8000 bytes a second, one byte per sample frame, 8 bits. The byte rate is the sample rate
        // times the frame size, so the fields must change together.
        u32(16), u16(1), u16(1), u32(8000), u32(8000), u16(1), u16(8);
        b.write("data");
        u32(samples.size());
        b.write(samples);
        QVERIFY(writeBytes(m_dir.filePath(QStringLiteral("data/bgm.wav")), wav));

        MoviePlayer player;
        player.show();
        CommandLog log(&player);
        player.setMovie(
            movie(u"sound.swf"_s, moviePage("var a = new Audio('data/bgm.wav'); a.volume = 0.1;"
                                            "a.play().then(function () { fscommand('Sound', 'playing'); },"
                                            " function (e) { fscommand('Sound', e.name); });")));
        // A browser's usual autoplay rule rejects play() without a user's gesture. In that case
        // the error's name arrives in place of "playing" and shows up in the failed comparison.
        QCOMPARE(log.waitFor(u"Sound"_s), QStringLiteral("playing"));
    }
};

LUM_PLAYER_TEST_MAIN(TestMoviePlayer)
#include "tst_movieplayer.moc"
