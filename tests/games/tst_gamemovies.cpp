// The five game movies played through the real player: each loads a fixture folder laid out as the launcher
// prepares it (start.swf beside data/typing.xml), is played to its result screen by synthetic keys and input
// method text, reports its score, and ends with "QUIT".
#include "player/movieplayer.h"

#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

const QString kMoviesDir = QStringLiteral(LUM_GAME_MOVIES_DIR);

QString crlf(const QStringList& lines)
{
    return lines.join(QStringLiteral("\r\n"));
}

// typing.xml as the programs write it: UTF-8 with a byte-order mark, CR LF, no line end after the last line.
bool writeTypingXml(const QString& folder, const QString& text)
{
    // Opening does not create folders: data/ has to exist already, and startGame makes it before
    // calling.
    QFile f(folder + QStringLiteral("/data/typing.xml"));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // The three bytes are the UTF-8 byte-order mark. An empty text is allowed, since writing zero
    // bytes is not an error.
    return f.write("\xEF\xBB\xBF") == 3 && f.write(text.toUtf8()) >= 0;
}

// Draws one character as a small JPEG to stand as the picture of a game 1 question. Should the
// named font be missing, Qt takes another, and the picture can still be loaded.
bool writeShapePicture(const QString& path, const QString& glyph)
{
    QImage img(160, 160, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    QFont font(QStringLiteral("AR PL UKai TW"));
    font.setPixelSize(120);
    p.setFont(font);
    p.setPen(QColor(0x22, 0x33, 0x55));
    p.drawText(img.rect(), Qt::AlignCenter, glyph);
    p.end();
    return img.save(path, "JPG");
}

bool writeBackground(const QString& path)
{
    QImage img(1024, 600, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, 600);
    g.setColorAt(0, QColor(0x1b, 0x3a, 0x6b));
    g.setColorAt(1, QColor(0xf7, 0xc8, 0x73));
    p.fillRect(img.rect(), g);
    p.setBrush(QColor(0xff, 0xf4, 0xd6));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPoint(820, 130), 70, 70);
    p.end();
    return img.save(path, "PNG");
}

// Fails with the list of what does not fit.
#define VERIFY_FITS()                                                                                        \
    do {                                                                                                     \
        const QStringList problems = layoutProblems();                                                       \
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));                       \
    } while (false)

QString screenshotDir()
{
    // Empty when the variable is not set, which makes shot() return before its two-second wait.
    return qEnvironmentVariable("LUM_GAMES_SHOTS");
}

} // namespace

// Each test gets its own folder, player and command spy from init(). It then writes what else its
// movie needs, calls startGame, waits for a screen and alternates input with polling. The web
// engine renders the page in another process and on its own time, so a state is waited for before
// it is relied on; input sent too early would meet the wrong screen.
class TestGameMovies : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void keyGamesPlayToResult_data();
    void keyGamesPlayToResult();
    void sentenceGameChecksCommittedText();
    void passageGameTypesToTheEndAndRetries();
    void badDataShowsMessageAndExit_data();
    void badDataShowsMessageAndExit();
    void composingKeysAreNotCounted();
    void musicPlaysAtFileVolume();
    void longestPromptsFitTheirBoxes_data();
    void longestPromptsFitTheirBoxes();
    void heldKeyDoesNotStartTheGame();
    void schemeOnTheStartScreenAndAfterAWrongAnswer_data();
    void schemeOnTheStartScreenAndAfterAWrongAnswer();
    void inputMethodGuidance_data();
    void answerBoxTakesOnlyTypedText_data();
    void answerBoxTakesOnlyTypedText();
    void inputMethodGuidance();

private:
    // Lays out a game folder as the launcher does and loads its movie.
    bool startGame(int game, const QString& xml, bool withData = true);
    QJsonObject state();
    bool waitForScreen(const QString& screen, int timeoutMs = 15000);
    bool waitFor(const std::function<bool(const QJsonObject&)>& test, int timeoutMs = 15000);
    QWidget* input() const;
    void typeKeys(const QString& keys);
    void commitText(const QString& text);
    void shot(const QString& name);
    // What does not fit on the screen shown: boxes leaving the window or overlapping, text spilling out.
    QStringList layoutProblems();

    // Made by init() and dropped by cleanup() around every test and every data row, so no score,
    // focus or command carries over.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MoviePlayer> m_player;
    // Records the FSCommand signals: the first argument is the name of the command, the second its
    // text, which holds JSON for RESULT and is empty for QUIT.
    std::unique_ptr<QSignalSpy> m_commands;
};

// The window must be exposed and active before keys are sent, because the page takes them through
// the focused widget. The spy is created before a movie is loaded, so it holds the commands from
// the first one on.
void TestGameMovies::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_player = std::make_unique<MoviePlayer>();
    m_player->resize(1024, 768);
    m_player->move(0, 0);
    m_player->show();
    m_player->activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m_player.get()));
    m_commands = std::make_unique<QSignalSpy>(m_player.get(), &MoviePlayer::FSCommand);
}

void TestGameMovies::cleanup()
{
    // The spy watches the player and the player shows files from the folder, so they are taken
    // down in that order.
    m_commands.reset();
    m_player.reset();
    m_dir.reset();
}

// Lays the folder out before the movie is set, since the page reads its data as it comes up. Files
// a test has put under data/ beforehand stay, because mkpath accepts folders that exist. One call
// a test: QFile::copy does not overwrite, so a second would fail on start.swf. With withData false
// the xml is ignored and data/typing.xml is left as the test arranged it.
bool TestGameMovies::startGame(int game, const QString& xml, bool withData)
{
    const QString root = m_dir->path();
    if (!QDir(root).mkpath(QStringLiteral("data/content")))
        return false;
    const QString movie = QStringLiteral("%1/typing0%2.swf").arg(kMoviesDir).arg(game);
    if (!QFile::copy(movie, root + QStringLiteral("/start.swf")))
        return false;
    if (withData && !writeTypingXml(root, xml))
        return false;
    m_player->setMovie(root + QStringLiteral("/start.swf"));
    if (!m_player->waitForLoaded(20000))
        return false;
    // The page takes keys only while its view has the focus.
    m_player->view()->setFocus();
    return true;
}

// Reads the page's own account of the game from its gameState() function. Before that function
// exists the result is an empty object, whose values read as empty strings and zeros, so the waits
// built on it simply go on.
QJsonObject TestGameMovies::state()
{
    const QVariant v = m_player->evaluateJavaScript(
        QStringLiteral("JSON.stringify(typeof gameState === 'function' ? gameState() : {})"), 5000);
    return QJsonDocument::fromJson(v.toString().toUtf8()).object();
}

// Asks the page again about every 50 ms until the test accepts its state or the time is up. Each
// round reads a fresh state, so a condition that holds for less than a round can be missed. The
// clock is looked at between rounds; one slow evaluation can carry the wait beyond the limit.
bool TestGameMovies::waitFor(const std::function<bool(const QJsonObject&)>& test, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        if (test(state()))
            return true;
        QTest::qWait(50);
    }
    return false;
}

// An empty state has an empty screen name and matches none of the names waited for, so a page that
// is still loading only prolongs the wait.
bool TestGameMovies::waitForScreen(const QString& screen, int timeoutMs)
{
    return waitFor(
        [&](const QJsonObject& s) { return s.value(QStringLiteral("screen")).toString() == screen; },
        timeoutMs);
}

// QWebEngineView does not take input itself: it hands the focus to an inner widget, and key events
// sent to the view would not reach the page. The widget is looked up at every use, because the
// engine may replace it, as when a page loads.
QWidget* TestGameMovies::input() const
{
    QWidget* w = m_player->view()->focusProxy();
    return w ? w : m_player->view();
}

// Sends key events one character at a time: a line feed becomes Return, a backspace character
// Backspace, anything else is typed as it stands. The pause after each lets the page work through
// it before the next. This suits the keys of a Latin keyboard; Chinese text goes through
// commitText.
void TestGameMovies::typeKeys(const QString& keys)
{
    for (const QChar c : keys) {
        if (c == QLatin1Char('\n'))
            QTest::keyClick(input(), Qt::Key_Return);
        else if (c == QLatin1Char('\b'))
            QTest::keyClick(input(), Qt::Key_Backspace);
        else
            QTest::keyClicks(input(), QString(c));
        QTest::qWait(30);
    }
}

// What an input method hands over when the learner picks a character: a commit string.
void TestGameMovies::commitText(const QString& text)
{
    // No composition text is sent, just the finished string, so the page gets it as one insertion.
    // sendEvent handles the event before returning, so it can live on the stack.
    QInputMethodEvent ev;
    ev.setCommitString(text);
    QCoreApplication::sendEvent(input(), &ev);
    QTest::qWait(50);
}

void TestGameMovies::shot(const QString& name)
{
    const QString dir = screenshotDir();
    if (dir.isEmpty())
        return;
    // What the X server shows; the engine's frames reach it up to a second or so late on a busy machine.
    QTest::qWait(2000);
    QDir().mkpath(dir);
    m_player->screen()
        ->grabWindow(m_player->winId())
        .save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Runs a script in the page and returns one line for each thing that does not fit, or an empty
// list when all is in place; VERIFY_FITS turns the list into a failure message. It looks at the
// screen shown at the time, so a test has to call it on each screen it wants checked.
QStringList TestGameMovies::layoutProblems()
{
    // Settled layout: the web engine lays out on its own schedule.
    QTest::qWait(300);
    static const char* const kCheck = R"JS((function () {
  var problems = [];
  function visible(el) { return el.getClientRects().length > 0 && getComputedStyle(el).visibility !== 'hidden'; }
  function box(el) { return el.getBoundingClientRect(); }
  function name(el) { return el.id ? '#' + el.id : '.' + String(el.className).split(' ')[0]; }
  function inside(a, b) { return a.left >= b.left - 1 && a.top >= b.top - 1 && a.right <= b.right + 1 && a.bottom <= b.bottom + 1; }
  function overlap(a, b) { return a.left < b.right - 1 && b.left < a.right - 1 && a.top < b.bottom - 1 && b.top < a.bottom - 1; }
  var stage = box(document.getElementById('stage'));
  // The blocks of every screen: each inside the window, no two on top of each other.
  var blocks = [];
  ['#topbar', '.timer', '.qcount', '.streak', '.prompt-card', '.answer-row', '.keyboard', '.hint', '.sentence-card',
   '.ime-field', '.track', '.tip', '.passage-wrap', '.passage-field', '.passage-bar', '.center-card', '.big-badge',
   '.result-card'].forEach(function (sel) {
    document.querySelectorAll(sel).forEach(function (el) {
      if (!visible(el)) return;
      if (!inside(box(el), stage)) problems.push(name(el) + ' leaves the window');
      blocks.push(el);
    });
  });
  document.querySelectorAll('.feedback .pill').forEach(function (el) { blocks.push(el); });
  for (var i = 0; i < blocks.length; i++)
    for (var j = i + 1; j < blocks.length; j++) {
      var a = blocks[i], b = blocks[j];
      if (a.contains(b) || b.contains(a)) continue;
      if (overlap(box(a), box(b))) problems.push(name(a) + ' overlaps ' + name(b));
    }
  // Text that must show whole: nothing spills out of its own box.
  ['.feedback', '.sentence', '.typed-line', '.qcount', '.timer-text', '.track', '.hint', '.tip', '.passage-bar',
   '.result-grid .cell', '.ime-line', '.center-card h1', '.facts', '.chip'].forEach(function (sel) {
    document.querySelectorAll(sel).forEach(function (el) {
      if (!visible(el)) return;
      if (el.scrollWidth > el.clientWidth + 1 || el.scrollHeight > el.clientHeight + 1) problems.push(name(el) + ' spills over');
    });
  });
  // The prompt inside its card's padding, clear of the replay button; the time left inside its bar.
  var prompt = document.getElementById('promptText');
  if (prompt) {
    var card = document.querySelector('.prompt-card');
    if (!inside(box(prompt), box(card))) problems.push('#promptText leaves its card');
  }
  var replay = document.getElementById('btnReplay');
  if (replay) document.querySelectorAll('#promptText, .sentence .ch, .typed-line').forEach(function (el) {
    if (overlap(box(el), box(replay))) problems.push(name(el) + ' overlaps the replay button');
  });
  document.querySelectorAll('.timer-text').forEach(function (el) {
    if (visible(el) && !inside(box(el), box(el.parentNode))) problems.push('.timer-text leaves its bar');
  });
  document.querySelectorAll('.sentence .ch, .track > *, .result-grid .cell, .answer-row .slot').forEach(function (el) {
    if (!inside(box(el), box(el.parentNode))) problems.push(name(el) + ' leaves ' + name(el.parentNode));
  });
  return problems;
})())JS";
    const QVariantList list = m_player->evaluateJavaScript(QString::fromUtf8(kCheck), 10000).toList();
    QStringList out;
    for (const QVariant& v : list)
        out << v.toString();
    // An empty list normally means a good layout, but it also comes back when the script throws
    // because there is no stage. A second question tells the two apart, so a page that never
    // loaded cannot pass.
    if (list.isEmpty() &&
        !m_player->evaluateJavaScript(QStringLiteral("!!document.getElementById('stage')")).toBool())
        out << QStringLiteral("no page");
    return out;
}

// The same character needs hi as quick and hqi as Cangjie, so the first and last rows show that
// the scheme changes both the answer and the name in the message. The wrong try hi of the last row
// would be right in the first. Only the first row names a voice.
void TestGameMovies::schemeOnTheStartScreenAndAfterAWrongAnswer_data()
{
    QTest::addColumn<int>("game");
    QTest::addColumn<QString>("gameElement");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("wrongTry");
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("wrongLine");
    QTest::newRow("game2_quick_named_and_right_quick_code_shown")
        << 2 << u"   <game scheme=\"quick\" voice=\"cantonese\"/>"_s << u"<question time=\"20\" qn=\"我\" ans=\"hi\"/>"_s
        << u"hq\n"_s << u"速成"_s << u"「hq」不對！速成碼是 hi"_s;
    QTest::newRow("game3_quick_named_and_right_quick_code_shown")
        << 3 << u"   <game scheme=\"quick\"/>"_s << u"<question time=\"20\" qn=\"倉頡\" ans=\"orgc\" />"_s
        << u"oigc\n"_s << u"速成"_s << u"「oigc」不對！速成碼是 orgc"_s;
    QTest::newRow("game2_without_scheme_is_cangjie")
        << 2 << u"\t<game/>"_s << u"<question time=\"20\" qn=\"我\" ans=\"hqi\"/>"_s << u"hi\n"_s << u"倉頡"_s
        << u"「hi」不對！倉頡碼是 hqi"_s;
}

// The start screen names the scheme whose codes the game asks for, and a wrong answer shows the right
// code in it.
void TestGameMovies::schemeOnTheStartScreenAndAfterAWrongAnswer()
{
    QFETCH(int, game);
    QFETCH(QString, gameElement);
    QFETCH(QString, question);
    QFETCH(QString, wrongTry);
    QFETCH(QString, scheme);
    QFETCH(QString, wrongLine);
    const QString xml = crlf({u"<?xml version=\"1.0\" encoding=\"utf-8\"?>"_s, u"<typing>"_s, gameElement,
                              u"<questions total_que=\"1\">"_s, question, u"</questions>"_s, u"</typing>"_s});
    QVERIFY(startGame(game, xml));
    QVERIFY(waitForScreen(u"start"_s));
    QCOMPARE(state().value(u"scheme"_s).toString(), scheme == u"速成"_s ? u"quick"_s : u"cangjie"_s);
    const QString line =
        m_player->evaluateJavaScript(u"document.getElementById('schemeLine').textContent"_s).toString();
    QVERIFY2(line.contains(scheme), qPrintable(line));
    const QString start = m_player->evaluateJavaScript(u"document.body.innerText"_s).toString();
    QVERIFY2(start.contains(scheme + u"碼"_s), qPrintable(start));
    // The launcher's data names the chosen voice beside the scheme; data without one names none.
    const bool voiced = gameElement.contains(u"voice="_s);
    QCOMPARE(start.contains(u"讀音：粵語"_s), voiced);
    // This second check also catches some other voice being named when the data has none.
    QCOMPARE(start.contains(u"讀音"_s), voiced);
    VERIFY_FITS();
    shot(u"game%1-start-%2"_s.arg(game).arg(state().value(u"scheme"_s).toString()));
    typeKeys(u"\n"_s);
    QVERIFY(waitForScreen(u"play"_s));
    typeKeys(wrongTry);
    QVERIFY(waitFor([](const QJsonObject& s) { return s.value(u"wrong"_s).toInt() == 1; }));
    QString shown;
    // The line may be drawn after the count has changed. waitFor is used just for its polling
    // here; while the element is missing the script gives an empty text, which keeps the wait
    // going.
    QVERIFY(waitFor([&](const QJsonObject&) {
        shown =
            m_player->evaluateJavaScript(u"(document.getElementById('wrongLine') || {}).textContent || ''"_s)
                .toString();
        return !shown.isEmpty();
    }));
    QVERIFY2(shown.startsWith(wrongLine), qPrintable(shown));
    shot(u"game%1-wrong-%2"_s.arg(game).arg(state().value(u"scheme"_s).toString()));
}

// Three forms of typing.xml with the same course: question 1 right at once, question 2 wrong and
// then right, question 3 left alone. That gives each row the same score, accuracy and list of
// results, so keyGamesPlayToResult can check all three games against one set of numbers.
void TestGameMovies::keyGamesPlayToResult_data()
{
    QTest::addColumn<int>("game");
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("rightFirst");  // question 1, right at once
    QTest::addColumn<QString>("wrongTry");    // question 2, a wrong try
    QTest::addColumn<QString>("rightSecond"); // question 2, then right
    QTest::addColumn<QString>("prompt1");     // what question 1 shows

    // Question 3 has a one-second limit and is left to run out.
    QTest::newRow("game1_picture_answered_by_its_key")
        << 1
        << crlf({QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"), QStringLiteral("<typing>"),
                 QStringLiteral("\t<game/>"), QStringLiteral("\t<questions total_que=\"3\">"),
                 QStringLiteral("\t\t<question time=\"8\" qn=\"content/xa.jpg\" ans=\"a\" />"),
                 QStringLiteral("\t\t<question time=\"8\" qn=\"content/xb.jpg\" ans=\"b\" />"),
                 QStringLiteral("\t\t<question time=\"1\" qn=\"content/xc.jpg\" ans=\"c\" />"),
                 QStringLiteral("\t</questions>"), QStringLiteral("</typing>")})
        << QStringLiteral("A") << QStringLiteral("x") << QStringLiteral("b")
        << QStringLiteral("content/xa.jpg");
    // An answer may list several codes with a bar between them; A fits the second of mk|a and
    // shows that case does not matter. The wrong try ends with Return to hand it in, while GPD
    // counts as soon as it is complete.
    QTest::newRow("game2_editor_form_several_codes_any_case")
        << 2
        << crlf(
               {QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"), QStringLiteral("<typing>"),
                QStringLiteral("\t<game/>"), QStringLiteral("\t<questions total_que=\"3\">"),
                QStringLiteral("\t\t<question time=\"8\" qn=\"天\" ans=\"mk|a\"/>"),
                QStringLiteral("\t\t<question time=\"8\" qn=\"地\" ans=\"gpd\" audio=\"content/0002.mp3\"/>"),
                QStringLiteral("\t\t<question time=\"1\" qn=\"人\" ans=\"o\"/>"),
                QStringLiteral("\t</questions>"), QStringLiteral("</typing>")})
        << QStringLiteral("A\n") << QStringLiteral("gq\n") << QStringLiteral("GPD") << QStringLiteral("天");
    // The prompt is escaped in the file and must be shown with its plain & and angle brackets. The
    // code hqm is the second choice, also the tail of the first, and is followed by a space rather
    // than Return.
    QTest::newRow("game3_launcher_form_entities_decoded")
        << 3
        << crlf(
               {QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"), QStringLiteral("<typing>"),
                QStringLiteral("   <game/>"), QStringLiteral("   <questions total_que=\"3\">"),
                QStringLiteral("       <question time=\"8\" qn=\"A&amp;B&lt;學生&gt;\" ans=\"ndhqm|hqm\" "
                               "audio=\"content/\" />"),
                QStringLiteral("       <question time=\"8\" qn=\"老師\" ans=\"jpyhm\" audio=\"content/\" />"),
                QStringLiteral("       <question time=\"1\" qn=\"朋友\" ans=\"bbke\" audio=\"content/\" />"),
                QStringLiteral("   </questions>"), QStringLiteral("</typing>")})
        << QStringLiteral("hqm ") << QStringLiteral("jpy\n") << QStringLiteral("JPYHM")
        << QStringLiteral("A&B<學生>");
}

// Plays one game from start to result and then checks the round that was handed over. The steps
// wait for the state the page reaches after the input, since an answer is followed by a stretch of
// feedback before the next question asks.
void TestGameMovies::keyGamesPlayToResult()
{
    QFETCH(int, game);
    QFETCH(QString, xml);
    QFETCH(QString, rightFirst);
    QFETCH(QString, wrongTry);
    QFETCH(QString, rightSecond);
    QFETCH(QString, prompt1);

    if (game == 1) {
        const QString content = m_dir->path() + QStringLiteral("/data/content/");
        QVERIFY(QDir().mkpath(content));
        QVERIFY(writeShapePicture(content + QStringLiteral("xa.jpg"), QStringLiteral("日")));
        QVERIFY(writeShapePicture(content + QStringLiteral("xb.jpg"), QStringLiteral("月")));
        QVERIFY(writeShapePicture(content + QStringLiteral("xc.jpg"), QStringLiteral("金")));
    }
    QVERIFY(startGame(game, xml));
    QVERIFY(waitForScreen(QStringLiteral("start")));
    QCOMPARE(state().value(QStringLiteral("total")).toInt(), 3);
    shot(QStringLiteral("game%1-start").arg(game));
    typeKeys(QStringLiteral("\n"));
    QVERIFY(waitForScreen(QStringLiteral("play")));

    if (game == 1) {
        // A broken picture is complete too, with a natural width of 0, so both are tested. Until
        // the picture has loaded the script gives false, which does not equal the path.
        QVERIFY(waitFor([this](const QJsonObject&) {
            return m_player
                       ->evaluateJavaScript(QStringLiteral(
                           "(function(){var i=document.getElementById('promptPicture');"
                           "return !!i && i.complete && i.naturalWidth > 0 && i.getAttribute('src');})()"))
                       .toString() == QStringLiteral("data/content/xa.jpg");
        }));
    } else {
        QCOMPARE(
            m_player->evaluateJavaScript(QStringLiteral("document.getElementById('promptText').textContent"))
                .toString(),
            prompt1);
    }
    shot(QStringLiteral("game%1-question").arg(game));

    typeKeys(rightFirst);
    QVERIFY(waitFor([](const QJsonObject& s) { return s.value(QStringLiteral("correct")).toInt() == 1; }));
    QVERIFY(
        waitFor([](const QJsonObject& s) { return s.value(QStringLiteral("questionIndex")).toInt() == 1; }));
    // The index can move on before the question accepts input; the wrong try is typed only when
    // the phase is ask.
    QVERIFY(waitFor(
        [](const QJsonObject& s) { return s.value(QStringLiteral("phase")).toString() == u"ask"_s; }));

    typeKeys(wrongTry);
    QVERIFY(waitFor([](const QJsonObject& s) { return s.value(QStringLiteral("wrong")).toInt() == 1; }));
    QCOMPARE(state().value(QStringLiteral("correct")).toInt(), 1);
    // A wrong try empties the answer, so the right code is typed from the beginning.
    QCOMPARE(state().value(QStringLiteral("typed")).toString(), QString());
    shot(QStringLiteral("game%1-wrong").arg(game));
    typeKeys(rightSecond);
    QVERIFY(waitFor([](const QJsonObject& s) { return s.value(QStringLiteral("correct")).toInt() == 2; }));

    // The last question runs out of time, shows its answer, and the result screen follows.
    QVERIFY(waitFor([](const QJsonObject& s) { return s.value(QStringLiteral("missed")).toInt() == 1; }));
    shot(QStringLiteral("game%1-missed").arg(game));
    QVERIFY(waitForScreen(QStringLiteral("result")));
    const QJsonObject s = state();
    QCOMPARE(s.value(QStringLiteral("score")).toInt(), 20); // 10 + 10: the wrong try broke the streak
    QCOMPARE(s.value(QStringLiteral("correct")).toInt(), 2);
    QCOMPARE(s.value(QStringLiteral("wrong")).toInt(), 1);
    QCOMPARE(s.value(QStringLiteral("missed")).toInt(), 1);
    // 2 right, 1 wrong and 1 missed make 2 of 4, or 50 percent.
    QCOMPARE(s.value(QStringLiteral("accuracy")).toInt(), 50);
    QVERIFY(s.value(QStringLiteral("speed")).toInt() > 0);
    // The missed question and the one answered wrongly first are listed for practice.
    QCOMPARE(m_player->evaluateJavaScript(QStringLiteral("document.querySelectorAll('#review .rv').length"))
                 .toInt(),
             2);
    VERIFY_FITS();
    shot(QStringLiteral("game%1-result").arg(game));

    // The result screen hands the round over once: per question what was asked, typed, how it ended and
    // how long it took.
    QCOMPARE(m_commands->count(), 1);
    QCOMPARE(m_commands->at(0).at(0).toString(), QStringLiteral("RESULT"));
    const QJsonObject round = QJsonDocument::fromJson(m_commands->at(0).at(1).toString().toUtf8()).object();
    QCOMPARE(round.value(QStringLiteral("game")).toInt(), game);
    QCOMPARE(round.value(QStringLiteral("finished")).toBool(), true);
    QCOMPARE(round.value(QStringLiteral("accuracy")).toInt(), 50);
    QStringList results;
    for (const QJsonValue& item : round.value(QStringLiteral("items")).toArray()) {
        results << item.toObject().value(QStringLiteral("result")).toString();
        QVERIFY(item.toObject().value(QStringLiteral("ms")).toInt() > 0);
    }
    // The results keep the order of the questions; corrected marks the one that was wrong first
    // and right afterwards.
    QCOMPARE(results,
             (QStringList{QStringLiteral("right"), QStringLiteral("corrected"), QStringLiteral("missed")}));
    QTest::keyClick(input(), Qt::Key_Escape);
    // Leaving adds QUIT after the RESULT already sent, so the count goes from 1 to 2 and the round
    // is not reported again.
    QTRY_COMPARE_WITH_TIMEOUT(m_commands->count(), 2, 5000);
    QCOMPARE(m_commands->at(1).at(0).toString(), QStringLiteral("QUIT"));
    QCOMPARE(m_commands->at(1).at(1).toString(), QString());
}

// The first sentence has 8 characters and counts as answered when the last one is right, without
// Return. The second is handed in by Return with one wrong character of four. The numbers checked
// at the end follow from these two.
void TestGameMovies::sentenceGameChecksCommittedText()
{
    const QString xml =
        crlf({QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"), QStringLiteral("<typing>"),
              QStringLiteral("   <game/>"), QStringLiteral("   <questions total_que=\"2\">"),
              QStringLiteral("       <question time=\"60\" qn=\"我們一起去上學。\"/>"),
              QStringLiteral("       <question time=\"60\" qn=\"天天向上\"/>"),
              QStringLiteral("   </questions>"), QStringLiteral("</typing>")});
    QVERIFY(startGame(4, xml));
    QVERIFY(waitForScreen(QStringLiteral("start")));
    typeKeys(QStringLiteral("\n"));
    QVERIFY(waitForScreen(QStringLiteral("play")));
    // Committed text goes to the element with the focus, so the answer box must have it first.
    QTRY_VERIFY_WITH_TIMEOUT(
        m_player->evaluateJavaScript(QStringLiteral("document.activeElement.id")).toString() ==
            u"answerInput"_s,
        5000);

    // Committed in pieces, as an input method does; the wrong character is marked and then corrected.
    commitText(QStringLiteral("我們"));
    commitText(QStringLiteral("一起去"));
    commitText(QStringLiteral("上課"));
    // 我們一起去上課 is 7 characters; 課 stands where 學 belongs, which leaves 6 right and one marked bad.
    QVERIFY(waitFor([](const QJsonObject& s) { return s.value(QStringLiteral("charsTyped")).toInt() == 7; }));
    QCOMPARE(state().value(QStringLiteral("charsRight")).toInt(), 6);
    QCOMPARE(
        m_player->evaluateJavaScript(QStringLiteral("document.querySelectorAll('.sentence .ch.bad').length"))
            .toInt(),
        1);
    shot(QStringLiteral("game4-question"));
    QTest::keyClick(input(), Qt::Key_Backspace);
    commitText(QStringLiteral("學。"));
    QVERIFY(waitFor([](const QJsonObject& s) { return s.value(QStringLiteral("correct")).toInt() == 1; }));

    // The second sentence is handed in with a wrong character.
    QVERIFY(
        waitFor([](const QJsonObject& s) { return s.value(QStringLiteral("questionIndex")).toInt() == 1; }));
    QVERIFY(waitFor(
        [](const QJsonObject& s) { return s.value(QStringLiteral("phase")).toString() == u"ask"_s; }));
    commitText(QStringLiteral("天天向下"));
    QVERIFY(waitFor(
        [](const QJsonObject& s) { return s.value(QStringLiteral("typed")).toString() == u"天天向下"_s; }));
    // 天天向下 is as long as the sentence but wrong in its last character, so it is not answered right
    // and Return is what hands it in.
    QTest::keyClick(input(), Qt::Key_Return);
    QVERIFY(waitForScreen(QStringLiteral("result")));
    const QJsonObject s = state();
    QCOMPARE(s.value(QStringLiteral("correct")).toInt(), 1);
    QCOMPARE(s.value(QStringLiteral("wrong")).toInt(), 1);
    // 2 points per right character, 10 for the sentence typed all right.
    QCOMPARE(s.value(QStringLiteral("score")).toInt(), 2 * 8 + 10 + 2 * 3);
    // 11 right; the corrected 課 and the 下 handed in are both wrong characters typed.
    QCOMPARE(s.value(QStringLiteral("accuracy")).toInt(), 85);
    QCOMPARE(s.value(QStringLiteral("charsWrong")).toInt(), 2);
    VERIFY_FITS();
    shot(QStringLiteral("game4-result"));

    // The visible exit button ends the game too.
    const QVariantList rect =
        m_player
            ->evaluateJavaScript(
                QStringLiteral("(function(){var r=document.getElementById('btnExit').getBoundingClientRect();"
                               "return [r.left + r.width / 2, r.top + r.height / 2];})()"))
            .toList();
    QCOMPARE(rect.size(), 2);
    // The button's centre in the page is used as the position in the input widget, which holds as
    // long as the page is not zoomed.
    QTest::mouseClick(input(), Qt::LeftButton, {}, QPoint(rect.at(0).toInt(), rect.at(1).toInt()));
    // The round was handed over when its result showed; leaving sends QUIT after it.
    QTRY_COMPARE_WITH_TIMEOUT(m_commands->count(), 2, 5000);
    QCOMPARE(m_commands->at(0).at(0).toString(), QStringLiteral("RESULT"));
    QCOMPARE(m_commands->at(1).at(0).toString(), QStringLiteral("QUIT"));
}

// The passage has two lines of 12 characters. The line break between them is not typed: the second
// line is committed directly after the first, and 24 characters finish the round. The first round
// has one wrong character left in, the retry none.
void TestGameMovies::passageGameTypesToTheEndAndRetries()
{
    QVERIFY(QDir().mkpath(m_dir->path() + QStringLiteral("/data")));
    QVERIFY(writeBackground(m_dir->path() + QStringLiteral("/data/Bg.png")));
    const QString xml =
        crlf({QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"),
              QStringLiteral("<game graphic=\"Bg.png\" retry=\"1\">"),
              QStringLiteral("\t<text>春眠不覺曉，處處聞啼鳥。\r\n夜來風雨聲，花落知多少。</text>"),
              QStringLiteral("</game>")});
    QVERIFY(startGame(5, xml));
    QVERIFY(waitForScreen(QStringLiteral("start")));
    typeKeys(QStringLiteral("\n"));
    QVERIFY(waitForScreen(QStringLiteral("play")));
    QTRY_VERIFY_WITH_TIMEOUT(
        m_player->evaluateJavaScript(QStringLiteral("document.activeElement.id")).toString() ==
            u"answerInput"_s,
        5000);
    // The background picture is drawn behind the passage.
    QVERIFY(m_player
                ->evaluateJavaScript(QStringLiteral(
                    "getComputedStyle(document.querySelector('.passage-wrap')).backgroundImage"))
                .toString()
                .contains(QStringLiteral("data/Bg.png")));

    commitText(QStringLiteral("春眠不覺曉，處處聞"));
    commitText(QStringLiteral("帝鳥。"));
    QVERIFY(
        waitFor([](const QJsonObject& s) { return s.value(QStringLiteral("charsTyped")).toInt() == 12; }));
    // 9 and 3 characters make 12; 帝 in place of 啼 is the one that is wrong.
    QCOMPARE(state().value(QStringLiteral("charsRight")).toInt(), 11);
    QCOMPARE(
        m_player->evaluateJavaScript(QStringLiteral("document.querySelectorAll('.passage span.bad').length"))
            .toInt(),
        1);
    shot(QStringLiteral("game5-question"));
    // In a passage an error may stand: the text goes on behind it, and the round ends when the
    // full length is reached.
    commitText(QStringLiteral("夜來風雨聲，花落知多少。"));
    QVERIFY(waitForScreen(QStringLiteral("result")));
    QJsonObject s = state();
    // 11 and 12 right make 23, at 2 points each 46, with no extra for a passage that has an error.
    // 23 of 24 are 95.8 percent, rounded to 96.
    QCOMPARE(s.value(QStringLiteral("charsRight")).toInt(), 23);
    QCOMPARE(s.value(QStringLiteral("score")).toInt(), 46);
    QCOMPARE(s.value(QStringLiteral("accuracy")).toInt(), 96);
    VERIFY_FITS();
    shot(QStringLiteral("game5-result"));

    // retry="1": a new attempt at the same passage.
    QTest::qWait(1600);
    typeKeys(QStringLiteral("\n"));
    QVERIFY(waitForScreen(QStringLiteral("play")));
    QTRY_VERIFY_WITH_TIMEOUT(
        m_player->evaluateJavaScript(QStringLiteral("document.activeElement.id")).toString() ==
            u"answerInput"_s,
        5000);
    commitText(QStringLiteral("春眠不覺曉，處處聞啼鳥。夜來風雨聲，花落知多少。"));
    QVERIFY(waitForScreen(QStringLiteral("result")));
    s = state();
    // A passage without an error gets 10 on top: 48 + 10 = 58.
    QCOMPARE(s.value(QStringLiteral("score")).toInt(), 2 * 24 + 10);
    QCOMPARE(s.value(QStringLiteral("accuracy")).toInt(), 100);
    QTest::keyClick(input(), Qt::Key_Escape);
    // Each round played to its result was handed over (RESULT); then QUIT.
    QTRY_VERIFY_WITH_TIMEOUT(
        !m_commands->isEmpty() && m_commands->last().at(0).toString() == QStringLiteral("QUIT"), 5000);
    QCOMPARE(m_commands->count(), 3);
    QCOMPARE(m_commands->at(0).at(0).toString(), QStringLiteral("RESULT"));
    QCOMPARE(m_commands->at(1).at(0).toString(), QStringLiteral("RESULT"));
}

// In each row the movie has to reach its error screen with a message that begins as given.
// withData says whether startGame writes the xml; where it is false the xml is empty and unused.
void TestGameMovies::badDataShowsMessageAndExit_data()
{
    QTest::addColumn<int>("game");
    QTest::addColumn<bool>("withData");
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("inPlace"); // what lies at data/typing.xml instead of a file: "pipe", "folder"

    QTest::newRow("missing_file") << 2 << false << QString() << QStringLiteral("找不到遊戲資料") << QString();
    // Opening a pipe for reading normally blocks until something opens it for writing, so this row
    // would run into the time limit if the data were simply read without regard to what lies at
    // the path.
    QTest::newRow("data_file_is_a_pipe")
        << 2 << false << QString() << QStringLiteral("找不到遊戲資料") << QStringLiteral("pipe");
    QTest::newRow("data_file_is_a_folder")
        << 3 << false << QString() << QStringLiteral("找不到遊戲資料") << QStringLiteral("folder");
    // Two breaks of XML form: the bare & in A&B and the questions element that is never closed.
    QTest::newRow("not_well_formed") << 3 << true
                                     << QStringLiteral(
                                            "<?xml version=\"1.0\"?>\r\n<typing>\r\n<questions>\r\n"
                                            "<question qn=\"A&B\" ans=\"a\"/>\r\n</typing>")
                                     << QStringLiteral("遊戲資料有錯誤") << QString();
    QTest::newRow("passage_file_for_a_question_game")
        << 1 << true << QStringLiteral("<game graphic=\"Bg.png\" retry=\"1\"><text>甲</text></game>")
        << QStringLiteral("遊戲資料不相符") << QString();
    QTest::newRow("no_questions")
        << 4 << true << QStringLiteral("<typing><game/><questions total_que=\"0\">\r\n</questions></typing>")
        << QStringLiteral("沒有題目") << QString();
    // A passage without text counts as having no question and gives the same message as an empty
    // list.
    QTest::newRow("empty_passage") << 5 << true
                                   << QStringLiteral(
                                          "<game graphic=\"Bg.png\" retry=\"1\"><text></text></game>")
                                   << QStringLiteral("沒有題目") << QString();
}

void TestGameMovies::badDataShowsMessageAndExit()
{
    QFETCH(int, game);
    QFETCH(bool, withData);
    QFETCH(QString, xml);
    QFETCH(QString, message);
    QFETCH(QString, inPlace);

    const QString dataFile = m_dir->filePath(QStringLiteral("data/typing.xml"));
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("data"))));
    // The pipe or folder must take the place of the file before startGame loads the movie. Those
    // rows have withData false, so startGame does not try to write to the path.
    if (inPlace == QLatin1String("pipe"))
        QCOMPARE(::mkfifo(QFile::encodeName(dataFile).constData(), 0600), 0);
    else if (inPlace == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(dataFile));
    QVERIFY(startGame(game, xml, withData));
    QVERIFY(waitForScreen(QStringLiteral("error")));
    QVERIFY(state().value(QStringLiteral("error")).toString().startsWith(message));
    // The message is on the screen, not only in the state.
    QVERIFY(
        m_player->evaluateJavaScript(QStringLiteral("document.body.innerText")).toString().contains(message));
    if (game == 2 && inPlace.isEmpty())
        shot(QStringLiteral("error-missing"));
    QTest::keyClick(input(), Qt::Key_Escape);
    // No round was played, so QUIT is the first and only command, with no RESULT before it.
    QTRY_COMPARE_WITH_TIMEOUT(m_commands->count(), 1, 5000);
    QCOMPARE(m_commands->at(0).at(0).toString(), QStringLiteral("QUIT"));
}

// m, k and Enter would answer the question if they counted. Marked as composing, they belong to
// the input method, so the answer stays empty, the wrong count stays 0 and a notice asks for the
// input method to be switched off.
void TestGameMovies::composingKeysAreNotCounted()
{
    const QString xml = crlf({QStringLiteral("<typing>"), QStringLiteral("\t<game/>"),
                              QStringLiteral("\t<questions total_que=\"1\">"),
                              QStringLiteral("\t\t<question time=\"30\" qn=\"天\" ans=\"mk\"/>"),
                              QStringLiteral("\t</questions>"), QStringLiteral("</typing>")});
    QVERIFY(startGame(2, xml));
    QVERIFY(waitForScreen(QStringLiteral("start")));
    typeKeys(QStringLiteral("\n"));
    QVERIFY(waitForScreen(QStringLiteral("play")));
    // Keys as an active input method delivers them while it composes.
    m_player->evaluateJavaScript(QStringLiteral(
        "['m','k','Enter'].forEach(function(k){document.dispatchEvent(new KeyboardEvent('keydown',"
        "{key:k, isComposing:true, bubbles:true, cancelable:true}));}); true"));
    // dispatchEvent runs the page's handlers before it returns, so the state can be read without
    // waiting.
    QJsonObject s = state();
    QCOMPARE(s.value(QStringLiteral("typed")).toString(), QString());
    QCOMPARE(s.value(QStringLiteral("wrong")).toInt(), 0);
    QVERIFY(s.value(QStringLiteral("imeNotice")).toBool());
    QVERIFY(m_player->evaluateJavaScript(QStringLiteral("document.body.innerText"))
                .toString()
                .contains(QStringLiteral("請先關閉中文輸入法")));
    shot(QStringLiteral("game2-ime-notice"));
    // Plain keys count again and clear the notice.
    typeKeys(QStringLiteral("mk"));
    QVERIFY(waitFor([](const QJsonObject& st) { return st.value(QStringLiteral("correct")).toInt() == 1; }));
    QVERIFY(!state().value(QStringLiteral("imeNotice")).toBool());
}

// The folder gets no bgm.mp3. What is checked is that the name and volume from the data reach the
// state, and that the game can be played to its result all the same.
void TestGameMovies::musicPlaysAtFileVolume()
{
    const QString xml =
        crlf({QStringLiteral("<typing>"), QStringLiteral("\t<game bgm=\"bgm.mp3\" vol=\"40\"/>"),
              QStringLiteral("\t<questions total_que=\"1\">"),
              QStringLiteral("\t\t<question time=\"30\" qn=\"天\" ans=\"mk\"/>"),
              QStringLiteral("\t</questions>"), QStringLiteral("</typing>")});
    QVERIFY(startGame(3, xml));
    QVERIFY(waitForScreen(QStringLiteral("start")));
    QCOMPARE(state().value(QStringLiteral("music")).toString(), QStringLiteral("bgm.mp3"));
    typeKeys(QStringLiteral("\n"));
    QVERIFY(waitForScreen(QStringLiteral("play")));
    // A missing music file leaves the game playable.
    QCOMPARE(state().value(QStringLiteral("volume")).toInt(), 40);
    typeKeys(QStringLiteral("mk\n"));
    QVERIFY(waitForScreen(QStringLiteral("result")));
}

// The longest prompt each game allows, 200 times over: every screen of it still fits.
void TestGameMovies::longestPromptsFitTheirBoxes_data()
{
    QTest::addColumn<int>("game");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("wrongInput"); // keys (games 1 to 3) or committed text (game 4)

    QTest::newRow("game1_200_pictures")
        << 1 << QStringLiteral("content/xa.jpg") << 200 << QStringLiteral("q");
    QTest::newRow("game2_one_character_200_questions")
        << 2 << QStringLiteral("龘") << 200 << QStringLiteral("qwert\n");
    QTest::newRow("game3_six_characters_200_questions")
        << 3 << QStringLiteral("中華人民共和") << 200 << QStringLiteral("qwert\n");
    // The committed text has 圓 for 園 and runs two characters over the 20 of the sentence, so a
    // wrong character and an overlong answer are tried together.
    QTest::newRow("game4_twenty_characters_200_questions")
        << 4 << QStringLiteral("今天我們一起到公園去看美麗的花和高高的樹") << 200
        << QStringLiteral("今天我們一起到公圓去看美麗的花和高高的樹木嗎");
    // A right beginning, with no wrong character in it; the wait in the test accepts typed text
    // alone for this case.
    QTest::newRow("game4_twenty_characters_24_questions")
        << 4 << QStringLiteral("今天我們一起到公園去看美麗的花和高高的樹") << 24 << QStringLiteral("今天");
    QString passage;
    for (int line = 0; line < 24; ++line)
        passage += QStringLiteral("春眠不覺曉，處處聞啼鳥。夜來風雨聲，花落知多少。\r\n");
    // The text leaves out 不, so 覺 stands in its place and what follows is one character off.
    QTest::newRow("game5_passage_beyond_the_screen")
        << 5 << passage << 1 << QStringLiteral("春眠覺曉，處處聞");
}

// Checks the layout three times: on the start screen, with the question shown, and with input on
// screen. All questions of a row share one prompt, and the game is not played to its end.
void TestGameMovies::longestPromptsFitTheirBoxes()
{
    QFETCH(int, game);
    QFETCH(QString, prompt);
    QFETCH(int, count);
    QFETCH(QString, wrongInput);

    QString xml;
    if (game == 5) {
        xml = QStringLiteral("<game graphic=\"Bg.png\" retry=\"1\"><text>%1</text></game>").arg(prompt);
    } else {
        QStringList lines{QStringLiteral("<typing>"), QStringLiteral("\t<game/>"),
                          QStringLiteral("\t<questions total_que=\"%1\">").arg(count)};
        // Game 1 is answered by a single key. Games 2 and 3 get two codes of five letters, which
        // makes the right answer in a message long.
        const QString ans = game == 1 ? QStringLiteral("a") : QStringLiteral("lyeoa|abcde");
        // Prompt and answer go in with one arg() call, the number with a second. It is padded to
        // four digits, so the first question names content/0001.mp3 and the last of 200
        // content/0200.mp3; the test makes no such files. Game 4 has no codes and gets an empty
        // ans.
        for (int i = 0; i < count; ++i)
            lines << QStringLiteral(
                         "\t\t<question time=\"60\" qn=\"%1\" ans=\"%2\" audio=\"content/%3.mp3\"/>")
                         .arg(prompt, game == 4 ? QString() : ans)
                         .arg(i + 1, 4, 10, QLatin1Char('0'));
        lines << QStringLiteral("\t</questions>") << QStringLiteral("</typing>");
        xml = crlf(lines);
    }
    if (game == 1) {
        QVERIFY(QDir().mkpath(m_dir->path() + QStringLiteral("/data/content")));
        QVERIFY(
            writeShapePicture(m_dir->path() + QStringLiteral("/data/content/xa.jpg"), QStringLiteral("日")));
    }
    QVERIFY(startGame(game, xml));
    QVERIFY(waitForScreen(QStringLiteral("start")));
    VERIFY_FITS();
    typeKeys(QStringLiteral("\n"));
    QVERIFY(waitForScreen(QStringLiteral("play")));
    VERIFY_FITS();
    shot(QStringLiteral("fit-game%1-%2-question").arg(game).arg(count));

    // With a wrong answer on screen, its message fits as well.
    if (game <= 3) {
        typeKeys(wrongInput);
        QVERIFY(waitFor([](const QJsonObject& s) { return s.value(QStringLiteral("wrong")).toInt() >= 1; }));
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(
            m_player->evaluateJavaScript(QStringLiteral("document.activeElement.id")).toString() ==
                u"answerInput"_s,
            5000);
        commitText(wrongInput);
        // A right beginning leaves charsWrong at 0, so text in the box is enough to go on.
        QVERIFY(waitFor([](const QJsonObject& s) {
            return s.value(QStringLiteral("charsWrong")).toInt() >= 1 ||
                   s.value(QStringLiteral("typed")).toString().size() > 0;
        }));
    }
    VERIFY_FITS();
    shot(QStringLiteral("fit-game%1-%2-answered").arg(game).arg(count));
}

// A key held down while the game comes up (the one that skipped the opening) repeats without starting it.
void TestGameMovies::heldKeyDoesNotStartTheGame()
{
    const QString xml = crlf({QStringLiteral("<typing>"), QStringLiteral("\t<game/>"),
                              QStringLiteral("\t<questions total_que=\"1\">"),
                              QStringLiteral("\t\t<question time=\"30\" qn=\"天\" ans=\"mk\"/>"),
                              QStringLiteral("\t</questions>"), QStringLiteral("</typing>")});
    QVERIFY(startGame(2, xml));
    QVERIFY(waitForScreen(QStringLiteral("start")));
    for (int i = 0; i < 10; ++i) {
        // The last argument marks the event as an auto-repeat. Ten of them 33 ms apart are about a
        // third of a second of a held key.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
        QCoreApplication::sendEvent(input(), &repeat);
        QTest::qWait(33);
    }
    // Repeats as the page sees them, and the release of a key pressed before the page was there.
    m_player->evaluateJavaScript(QStringLiteral(
        "['keydown','keydown','keyup'].forEach(function(t){document.activeElement.dispatchEvent(new "
        "KeyboardEvent(t,"
        "{key:' ', code:'Space', repeat:t==='keydown', bubbles:true, cancelable:true}));}); true"));
    // Time for an unwanted start to show; without the pause the check could pass before the page
    // had handled the events.
    QTest::qWait(500);
    QCOMPARE(state().value(QStringLiteral("screen")).toString(), QStringLiteral("start"));
    // A fresh press of the same key does start the game, so it is the repeat that is ignored and
    // not the space bar.
    QTest::keyClick(input(), Qt::Key_Space);
    QVERIFY(waitForScreen(QStringLiteral("play")));
}

// Games 2 and 3 answer by keys: a character an input method commits is not an answer and asks for the input
// method to be switched off. Games 4 and 5 need the input method: the start screen says so, and Latin letters
// ask for it to be switched on.
void TestGameMovies::inputMethodGuidance_data()
{
    QTest::addColumn<int>("game");
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("startLine");
    QTest::addColumn<QString>("notice");
    const QString keys = crlf({QStringLiteral("<typing><game/><questions total_que=\"1\">"),
                               QStringLiteral("<question time=\"60\" qn=\"天地\" ans=\"mkgp\"/>"),
                               QStringLiteral("</questions></typing>")});
    const QString sentence = crlf({QStringLiteral("<typing><game/><questions total_que=\"1\">"),
                                   QStringLiteral("<question time=\"60\" qn=\"天地\"/>"),
                                   QStringLiteral("</questions></typing>")});
    QTest::newRow("game2_chinese_committed")
        << 2 << keys << QStringLiteral("關閉中文輸入法") << QStringLiteral("請先關閉中文輸入法");
    QTest::newRow("game3_chinese_committed")
        << 3 << keys << QStringLiteral("關閉中文輸入法") << QStringLiteral("請先關閉中文輸入法");
    QTest::newRow("game4_latin_letters")
        << 4 << sentence << QStringLiteral("打開倉頡輸入法") << QStringLiteral("請打開倉頡輸入法");
    QTest::newRow("game5_latin_letters")
        << 5 << QStringLiteral("<game graphic=\"Bg.png\" retry=\"1\"><text>天地</text></game>")
        << QStringLiteral("打開倉頡輸入法") << QStringLiteral("請打開倉頡輸入法");
}

// Commits text of the wrong kind for the game: a Chinese character where keys are wanted, Latin
// letters where Chinese is. Both must raise imeNotice, with different words. For the key games the
// test goes on to show that the character was taken neither as an answer nor as a mistake.
void TestGameMovies::inputMethodGuidance()
{
    QFETCH(int, game);
    QFETCH(QString, xml);
    QFETCH(QString, startLine);
    QFETCH(QString, notice);
    QVERIFY(startGame(game, xml));
    QVERIFY(waitForScreen(QStringLiteral("start")));
    QVERIFY(m_player->evaluateJavaScript(QStringLiteral("document.getElementById('imeLine').innerText"))
                .toString()
                .contains(startLine));
    VERIFY_FITS();
    shot(QStringLiteral("game%1-start").arg(game));
    typeKeys(QStringLiteral("\n"));
    QVERIFY(waitForScreen(QStringLiteral("play")));
    QTest::qWait(300);
    commitText(game <= 3 ? QStringLiteral("天") : QStringLiteral("tian"));
    QVERIFY(
        waitFor([](const QJsonObject& s) { return s.value(QStringLiteral("imeNotice")).toBool(); }, 5000));
    QVERIFY(m_player->evaluateJavaScript(QStringLiteral("document.getElementById('imeNotice').innerText"))
                .toString()
                .contains(notice));
    if (game <= 3) {
        const QJsonObject s = state();
        QCOMPARE(s.value(QStringLiteral("typed")).toString(), QString());
        QCOMPARE(s.value(QStringLiteral("wrong")).toInt(), 0);
        // Keys typed directly still answer.
        typeKeys(QStringLiteral("mkgp"));
        QVERIFY(
            waitFor([](const QJsonObject& st) { return st.value(QStringLiteral("correct")).toInt() == 1; }));
    }
    shot(QStringLiteral("game%1-ime-guidance").arg(game));
}

// moc reads the slots from the class declaration, so test functions defined below this point are
// run as well; the linker finds their bodies.
QTEST_MAIN(TestGameMovies)
#include "tst_gamemovies.moc"

// A learner who pastes or drops the text gets nothing for it: only keys and committed text count.
void TestGameMovies::answerBoxTakesOnlyTypedText_data()
{
    QTest::addColumn<int>("game");
    QTest::addColumn<QString>("how");
    for (int game : {4, 5}) {
        for (const char* how : {"Ctrl+V", "Shift+Insert", "context menu paste", "drop"})
            QTest::addRow("game %d, %s", game, how) << game << QString::fromLatin1(how);
    }
}

// Takes the whole answer from the clipboard or a drag, tries to get it into the box, then commits
// two characters. If the attempt had worked, the box would hold 春眠不覺曉 in front of them, so
// comparing its value with 春眠 shows that it did not.
void TestGameMovies::answerBoxTakesOnlyTypedText()
{
    QFETCH(int, game);
    QFETCH(QString, how);
    const QString answer = QStringLiteral("春眠不覺曉");
    QString xml;
    if (game == 4) {
        xml = crlf({QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"), QStringLiteral("<typing>"),
                    QStringLiteral("   <game/>"), QStringLiteral("   <questions total_que=\"1\">"),
                    QStringLiteral("       <question time=\"60\" qn=\"%1\"/>").arg(answer),
                    QStringLiteral("   </questions>"), QStringLiteral("</typing>")});
    } else {
        QVERIFY(QDir().mkpath(m_dir->path() + QStringLiteral("/data")));
        QVERIFY(writeBackground(m_dir->path() + QStringLiteral("/data/Bg.png")));
        xml = crlf({QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"),
                    QStringLiteral("<game graphic=\"Bg.png\" retry=\"1\">"),
                    QStringLiteral("\t<text>%1</text>").arg(answer), QStringLiteral("</game>")});
    }
    QVERIFY(startGame(game, xml));
    QVERIFY(waitForScreen(QStringLiteral("start")));
    typeKeys(QStringLiteral("\n"));
    QVERIFY(waitForScreen(QStringLiteral("play")));
    QTRY_VERIFY_WITH_TIMEOUT(
        m_player->evaluateJavaScript(QStringLiteral("document.activeElement.id")).toString() ==
            u"answerInput"_s,
        5000);

    QGuiApplication::clipboard()->setText(answer);
    if (how == QLatin1String("Ctrl+V")) {
        QTest::keyClick(input(), Qt::Key_V, Qt::ControlModifier);
    } else if (how == QLatin1String("Shift+Insert")) {
        QTest::keyClick(input(), Qt::Key_Insert, Qt::ShiftModifier);
    } else if (how == QLatin1String("context menu paste")) {
        // The page's own Paste action comes without a key event, so blocking the two shortcuts
        // alone would not stop it.
        m_player->view()->page()->triggerAction(QWebEnginePage::Paste);
    } else {
        const QVariantList rect =
            m_player
                ->evaluateJavaScript(QStringLiteral(
                    "(function(){var r=document.getElementById('answerInput').getBoundingClientRect();"
                    "return [r.left + r.width / 2, r.top + r.height / 2];})()"))
                .toList();
        QCOMPARE(rect.size(), 2);
        const QPointF at(rect.at(0).toDouble(), rect.at(1).toDouble());
        // The events only point to the data. It has to outlive all three, and does, since
        // sendEvent returns after each is handled.
        QMimeData data;
        data.setText(answer);
        // A drop is the end of a drag, so enter and move come first at the same point, the middle
        // of the answer box; a drop sent alone would be no test of what a learner does.
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(input(), &enter);
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(input(), &move);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(input(), &drop);
    }
    // What the input method commits afterwards counts, and it is all the box holds: a paste or drop
    // handled before it would show in front of it.
    commitText(QStringLiteral("春眠"));
    // At least 2 rather than exactly 2, so that a count raised by pasted text also ends the wait
    // and the checks below show what the box holds.
    QVERIFY(waitFor([](const QJsonObject& s) { return s.value(QStringLiteral("charsTyped")).toInt() >= 2; }));
    QCOMPARE(m_player->evaluateJavaScript(QStringLiteral("document.getElementById('answerInput').value"))
                 .toString(),
             QStringLiteral("春眠"));
    QCOMPARE(state().value(QStringLiteral("charsTyped")).toInt(), 2);
}
