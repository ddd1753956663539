// The game movies played through a real Cangjie input method: keys go through the X server to fcitx5
// with rime's cangjie5 schema and from there into the page, as a learner types them. Games 4 and 5
// count what the input method commits; games 1 to 3 tell the learner to switch it off.
#include "inputmethod.h"
#include "player/movieplayer.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace {

const QString kMoviesDir = QStringLiteral(LUM_GAME_MOVIES_DIR);

// typing.xml as the programs write it: UTF-8 with a byte-order mark.
bool writeTypingXml(const QString& folder, const QString& text)
{
    QFile f(folder + u"/data/typing.xml"_s);
    return f.open(QIODevice::WriteOnly) && f.write("\xEF\xBB\xBF") == 3 && f.write(text.toUtf8()) >= 0;
}

QString questionsXml(const QString& question)
{
    return u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<typing>\r\n\t<game/>\r\n"
           u"\t<questions total_que=\"1\">\r\n\t\t%1\r\n\t</questions>\r\n</typing>"_s.arg(question);
}

QStringList keys(const QString& spaced)
{
    return spaced.split(u' ', Qt::SkipEmptyParts);
}

} // namespace

class TestImMovies : public QObject
{
    Q_OBJECT

    PrivateInputMethod m_im;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MoviePlayer> m_player;

    QJsonObject state()
    {
        const QVariant v = m_player->evaluateJavaScript(
            u"JSON.stringify(typeof gameState === 'function' ? gameState() : {})"_s, 5000);
        return QJsonDocument::fromJson(v.toString().toUtf8()).object();
    }

    int number(const char* key) { return state().value(QLatin1String(key)).toInt(); }
    QString text(const char* key) { return state().value(QLatin1String(key)).toString(); }

    // The folder as the launcher prepares it, the movie loaded, started with Enter, playing.
    void play(int game, const QString& xml)
    {
        const QString root = m_dir->path();
        QVERIFY(QDir(root).mkpath(u"data/content"_s));
        QVERIFY(QFile::copy(u"%1/typing0%2.swf"_s.arg(kMoviesDir).arg(game), root + u"/start.swf"_s));
        QVERIFY(writeTypingXml(root, xml));
        m_player->setMovie(root + u"/start.swf"_s);
        QVERIFY(m_player->waitForLoaded(20000));
        m_player->view()->setFocus();
        QTRY_COMPARE_WITH_TIMEOUT(text("screen"), u"start"_s, 15000);
        QVERIFY(PrivateInputMethod::pressKeys({u"Return"_s}));
        QTRY_COMPARE_WITH_TIMEOUT(text("screen"), u"play"_s, 15000);
        // The field that takes the keys has the focus, so the input method composes there.
        QTRY_VERIFY_WITH_TIMEOUT(
            !m_player->evaluateJavaScript(u"document.activeElement && document.activeElement.id"_s)
                 .toString()
                 .isEmpty(),
            5000);
    }

    // With LUM_IM_SHOTS set, what the X server shows goes into that folder; frames reach it late.
    void shot(const QString& name)
    {
        const QString dir = qEnvironmentVariable("LUM_IM_SHOTS");
        if (dir.isEmpty())
            return;
        QTest::qWait(1500);
        QDir().mkpath(dir);
        m_player->screen()->grabWindow(m_player->winId()).save(dir + u'/' + name + u".png"_s);
    }

    // What the focused field shows, the composition included.
    QString fieldValue()
    {
        return m_player->evaluateJavaScript(u"document.activeElement ? document.activeElement.value : ''"_s)
            .toString();
    }

private slots:
    void initTestCase()
    {
        QString why;
        QVERIFY2(m_im.start(&why, 240000), qPrintable(why));
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_player = std::make_unique<MoviePlayer>();
        m_player->resize(1024, 768);
        m_player->move(0, 0);
        m_player->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_player.get()));
        // No window manager: the X focus is given by hand, once the window is mapped.
        m_player->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_player.get()));
    }

    void cleanup()
    {
        m_player.reset();
        m_dir.reset();
    }

    void cleanupTestCase() { m_im.stop(); }

    void typedThroughTheInputMethod_data()
    {
        QTest::addColumn<int>("game");
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("composing"); // the keys leave a composition open
        QTest::addColumn<int>("charsTyped");
        QTest::addColumn<int>("charsRight");
        QTest::addColumn<int>("correct");

        const QString you = questionsXml(u"<question time=\"60\" qn=\"你好\"/>"_s);
        const QString we = questionsXml(u"<question time=\"60\" qn=\"我們\"/>"_s);
        const QString passage = u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<game retry=\"1\">\r\n"
                                u"\t<text>你好我們</text>\r\n</game>"_s;
        QTest::newRow("game4_sentence_typed_right")
            << 4 << you << u"o n f space v n d space"_s << false << 2 << 2 << 1;
        QTest::newRow("game4_wrongly_chosen_character_is_wrong")
            << 4 << we << u"h q i 2"_s << false << 1 << 0 << 0;
        QTest::newRow("game4_composing_keys_count_nothing") << 4 << we << u"h q"_s << true << 0 << 0 << 0;
        QTest::newRow("game5_passage_typed_right")
            << 5 << passage << u"o n f space v n d space"_s << false << 2 << 2 << 0;
        QTest::newRow("game5_wrongly_chosen_character_is_wrong")
            << 5 << passage << u"h q i 2"_s << false << 1 << 0 << 0;
        QTest::newRow("game5_composing_keys_count_nothing")
            << 5 << passage << u"o n"_s << true << 0 << 0 << 0;
    }

    void typedThroughTheInputMethod()
    {
        QFETCH(int, game);
        QFETCH(QString, xml);
        QFETCH(QString, keys);
        QFETCH(bool, composing);
        QFETCH(int, charsTyped);
        QFETCH(int, charsRight);
        QFETCH(int, correct);

        play(game, xml);
        QVERIFY2(m_im.switchOn(), "Ctrl+Space did not switch the input method on in the game");
        QVERIFY(PrivateInputMethod::pressKeys(::keys(keys)));
        if (composing) {
            // The composition shows in the field, yet the game has counted nothing.
            QTRY_VERIFY_WITH_TIMEOUT(!fieldValue().isEmpty(), 10000);
            shot(QString::fromLatin1(QTest::currentDataTag()));
            QCOMPARE(text("typed"), QString());
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(number("charsTyped"), charsTyped, 10000);
        }
        QCOMPARE(number("charsTyped"), charsTyped);
        QCOMPARE(number("charsRight"), charsRight);
        QTRY_COMPARE_WITH_TIMEOUT(number("correct"), correct, 5000);
        if (charsTyped > charsRight) {
            // The wrong character is marked where it stands.
            QCOMPARE(m_player
                         ->evaluateJavaScript(
                             u"document.querySelectorAll('.sentence .ch.bad, .passage span.bad').length"_s)
                         .toInt(),
                     charsTyped - charsRight);
        }
    }

    void typingGamesTellToSwitchOn_data()
    {
        QTest::addColumn<int>("game");
        QTest::addColumn<QString>("xml");
        QTest::newRow("game4") << 4 << questionsXml(u"<question time=\"60\" qn=\"我們\"/>"_s);
        QTest::newRow("game5") << 5
                               << u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<game>\r\n"
                                  u"\t<text>我們</text>\r\n</game>"_s;
    }

    void typingGamesTellToSwitchOn()
    {
        QFETCH(int, game);
        QFETCH(QString, xml);

        play(game, xml);
        // The input method left off: the code arrives as letters, and the game says to switch on.
        QVERIFY(PrivateInputMethod::pressKeys({u"h"_s, u"q"_s, u"i"_s}));
        QTRY_VERIFY_WITH_TIMEOUT(state().value(u"imeNotice"_s).toBool(), 10000);
        QVERIFY(m_player->evaluateJavaScript(u"document.getElementById('imeNotice').textContent"_s)
                    .toString()
                    .contains(u"請打開倉頡輸入法"_s));
        QCOMPARE(number("charsRight"), 0);
        shot(u"%1-switch-on"_s.arg(QString::fromLatin1(QTest::currentDataTag())));

        // Letters taken back, switched on as the notice says: the same code gives the character.
        QVERIFY(PrivateInputMethod::pressKeys({u"BackSpace"_s, u"BackSpace"_s, u"BackSpace"_s}));
        QTRY_VERIFY_WITH_TIMEOUT(fieldValue().isEmpty(), 5000);
        QVERIFY(m_im.switchOn());
        QVERIFY(PrivateInputMethod::pressKeys({u"h"_s, u"q"_s, u"i"_s, u"space"_s}));
        QTRY_COMPARE_WITH_TIMEOUT(number("charsRight"), 1, 10000);
        QVERIFY(!state().value(u"imeNotice"_s).toBool());
    }

    void keyGamesTellToSwitchOff_data()
    {
        QTest::addColumn<int>("game");
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("submit"); // after the code, with the input method off
        QTest::newRow("game1") << 1
                               << questionsXml(u"<question time=\"60\" qn=\"content/xa.jpg\" ans=\"a\"/>"_s)
                               << u"a"_s << QString();
        QTest::newRow("game2") << 2 << questionsXml(u"<question time=\"60\" qn=\"天\" ans=\"mk\"/>"_s)
                               << u"m k"_s << u"Return"_s;
        QTest::newRow("game3") << 3 << questionsXml(u"<question time=\"60\" qn=\"天地\" ans=\"mkgp\"/>"_s)
                               << u"m k g p"_s << u"Return"_s;
    }

    void keyGamesTellToSwitchOff()
    {
        QFETCH(int, game);
        QFETCH(QString, xml);
        QFETCH(QString, answer);
        QFETCH(QString, submit);

        play(game, xml);
        // The start screen said to switch off; the learner has it on and types the answer.
        QVERIFY(m_im.switchOn());
        QVERIFY(PrivateInputMethod::pressKeys(keys(answer)));
        QTRY_VERIFY_WITH_TIMEOUT(state().value(u"imeNotice"_s).toBool(), 10000);
        QVERIFY(m_player->evaluateJavaScript(u"document.getElementById('imeNotice').textContent"_s)
                    .toString()
                    .contains(u"請先關閉中文輸入法"_s));
        QCOMPARE(text("typed"), QString());
        QCOMPARE(number("wrong"), 0);
        QCOMPARE(number("correct"), 0);
        shot(u"%1-notice"_s.arg(QString::fromLatin1(QTest::currentDataTag())));

        // Taken back and switched off as the notice says: the same keys answer the question.
        QStringList back;
        for (int i = 0; i < keys(answer).size(); ++i)
            back << u"BackSpace"_s;
        QVERIFY(PrivateInputMethod::pressKeys(back));
        QTRY_VERIFY_WITH_TIMEOUT(fieldValue().isEmpty(), 5000);
        QVERIFY(m_im.switchOff());
        QVERIFY(PrivateInputMethod::pressKeys(keys(answer + u' ' + submit)));
        QTRY_COMPARE_WITH_TIMEOUT(number("correct"), 1, 10000);
        QCOMPARE(number("wrong"), 0);
        QVERIFY(!state().value(u"imeNotice"_s).toBool());
    }
};

QTEST_MAIN(TestImMovies)
#include "tst_immovies.moc"
