// The question rows of games 2 to 4 typed through a real Cangjie input method: keys go through the X
// server to fcitx5 with rime's cangjie5 schema, which composes and commits into the row's text box.
// The rows and their boxes are found by their object names, as the window shows them.
#include "db/clssqldb.h"
#include "db/codelookup.h"
#include "editorfixture.h"
#include "inputmethod.h"

#include <QImage>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Every pre-edit string the input method sends to a widget.
class PreeditLog : public QObject
{
public:
    explicit PreeditLog(QWidget* field) { field->installEventFilter(this); }
    QStringList preedits;
    QStringList commits;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::InputMethod) {
            const auto* im = static_cast<QInputMethodEvent*>(event);
            preedits << im->preeditString();
            if (!im->commitString().isEmpty())
                commits << im->commitString();
        }
        return false;
    }
};

// With LUM_IM_SHOTS set, pictures of what the screen shows go into that folder.
void shot(QWidget* window, const QString& name)
{
    const QString dir = qEnvironmentVariable("LUM_IM_SHOTS");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    window->grab().save(dir + u'/' + name + u".png"_s);
}

} // namespace

class TestImEditor : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;
    PrivateInputMethod m_im;

    // The first question row of the window, found as the teacher sees it: the top one.
    static QWidget* firstRow(QWidget* window, int game)
    {
        QList<QWidget*> rows =
            window->findChildren<QWidget*>(QRegularExpression(u"^ctlGame%1(_\\d+)?$"_s.arg(game)));
        if (rows.isEmpty())
            return nullptr;
        std::sort(rows.begin(), rows.end(), [window](QWidget* a, QWidget* b) {
            return a->mapTo(window, QPoint()).y() < b->mapTo(window, QPoint()).y();
        });
        return rows.first();
    }

    static QString lookUp(const QString& database, const QString& table, const QString& text)
    {
        clsSqlDb db;
        db.ConnectDB(EditorState.AppFolder + u"data/"_s + database);
        return LookupCodeText(db, table, text, u","_s);
    }

    // Focuses the box's field in the active window and switches the input method on there.
    void focusAndSwitchOn(AdvTextBox* box)
    {
        QVERIFY(QTest::qWaitForWindowActive(box->window()));
        box->Field()->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(box->Field()->hasFocus(), 5000);
        QVERIFY2(m_im.switchOn(), "Ctrl+Space did not switch the input method on");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        QString why;
        QVERIFY2(m_im.start(&why, 240000), qPrintable(why));
        EditorFixture::Prepare(m_tmp.path());
    }

    void cleanup() { EditorFixture::CloseGame(EditorState.CurrentGameWindow); }

    void cleanupTestCase() { m_im.stop(); }

    void committedTextFillsTheRow_data()
    {
        QTest::addColumn<int>("game");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("database"); // empty: the row has no answer
        QTest::addColumn<QString>("table");
        const QStringList wo = {u"h"_s, u"q"_s, u"i"_s, u"space"_s};
        const QStringList woMen = wo + QStringList{u"o"_s, u"a"_s, u"n"_s, u"space"_s};
        QTest::newRow("game2_character_and_its_codes") << 2 << wo << u"我"_s << u"lum_char.db"_s << u"Char"_s;
        QTest::newRow("game3_phrase_of_two_commits_and_its_codes")
            << 3 << woMen << u"我們"_s << u"lum_phrase.db"_s << u"Phrase"_s;
        QTest::newRow("game4_sentence_without_answer") << 4 << woMen << u"我們"_s << QString() << QString();
    }

    void committedTextFillsTheRow()
    {
        QFETCH(int, game);
        QFETCH(QStringList, keys);
        QFETCH(QString, text);
        QFETCH(QString, database);
        QFETCH(QString, table);

        QWidget* window = EditorFixture::StartGame(game);
        QWidget* row = firstRow(window, game);
        QVERIFY(row);
        auto* txt = row->findChild<AdvTextBox*>(u"txt"_s);
        QVERIFY(txt);
        auto* txtAns = row->findChild<AdvTextBox*>(u"txtAns"_s);
        QCOMPARE(txtAns != nullptr, !database.isEmpty());

        focusAndSwitchOn(txt);
        QVERIFY(PrivateInputMethod::pressKeys(keys));
        QTRY_COMPARE_WITH_TIMEOUT(txt->Text(), text, 10000);
        if (txtAns) {
            const QString codes = lookUp(database, table, text);
            QVERIFY(!codes.isEmpty());
            QTRY_COMPARE_WITH_TIMEOUT(txtAns->Text(), codes, 5000);
        }
        QVERIFY(EditorState.IsDirty);
    }

    void preeditIsShownButNeverText_data()
    {
        QTest::addColumn<int>("game");
        QTest::newRow("game2_question_box") << 2;
        QTest::newRow("game5_passage_box") << 5;
    }

    void preeditIsShownButNeverText()
    {
        QFETCH(int, game);
        QWidget* window = EditorFixture::StartGame(game);
        // The question box of the top row; game 5 has one box, the passage.
        QWidget* owner = game == 5 ? window : firstRow(window, game);
        QVERIFY(owner);
        auto* txt = owner->findChild<AdvTextBox*>(u"txt"_s);
        QVERIFY(txt);
        auto* txtAns = owner->findChild<AdvTextBox*>(u"txtAns"_s);
        QSignalSpy changes(txt, &AdvTextBox::Change);
        PreeditLog log(txt->Field());

        focusAndSwitchOn(txt);
        EditorState.IsDirty = false;
        const QImage empty = txt->grab().toImage();
        QVERIFY(PrivateInputMethod::pressKeys({u"h"_s, u"q"_s}));
        QTRY_VERIFY_WITH_TIMEOUT(!log.preedits.isEmpty() && !log.preedits.constLast().isEmpty(), 10000);
        // Shown in the box while composing.
        QTRY_VERIFY_WITH_TIMEOUT(txt->grab().toImage() != empty, 5000);
        shot(window, u"editor-preedit-game%1"_s.arg(game));
        QCOMPARE(txt->Text(), QString());
        if (txtAns)
            QCOMPARE(txtAns->Text(), QString());
        QCOMPARE(changes.count(), 0);
        QVERIFY(!EditorState.IsDirty);

        // Taken back key by key: the box is as empty as before and nothing was ever counted.
        QVERIFY(PrivateInputMethod::pressKeys({u"BackSpace"_s, u"BackSpace"_s}));
        QTRY_VERIFY_WITH_TIMEOUT(log.preedits.constLast().isEmpty(), 10000);
        QVERIFY(log.commits.isEmpty());
        QCOMPARE(txt->Text(), QString());
        QCOMPARE(changes.count(), 0);
        QVERIFY(!EditorState.IsDirty);

        // The code finished: one commit, one change.
        QVERIFY(PrivateInputMethod::pressKeys({u"h"_s, u"q"_s, u"i"_s, u"space"_s}));
        QTRY_COMPARE_WITH_TIMEOUT(txt->Text(), u"我"_s, 10000);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(log.commits, QStringList{u"我"_s});
        QVERIFY(EditorState.IsDirty);
        if (txtAns)
            QTRY_VERIFY_WITH_TIMEOUT(txtAns->Text().split(u',').contains(u"hqi"_s), 5000);
    }
};

QTEST_MAIN(TestImEditor)
#include "tst_imeditor.moc"
