#include "db/clssqldb.h"
#include "db/codelookup.h"
#include "editorfixture.h"
#include "games/ctlgamerow.h"
#include "games/frmquestiongame.h"
#include "modaldriver.h"
#include "shell/projectcommands.h"
#include "zipentries.h"

#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>

using namespace Qt::StringLiterals;

// Lists of questions pasted into a question row, read from a file and written out, in the windows of
// games 2 to 4 with their real code databases and project archives.
class TestBulkEntry : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;

    static QString codesOf(const QString& database, const QString& table, const QString& text)
    {
        clsSqlDb db;
        db.ConnectDB(EditorState.AppFolder + u"data/"_s + database);
        return LookupCodeText(db, table, text, u","_s);
    }

    // Pastes text into the question box of row k with the keyboard, as the teacher does, and returns
    // the message that follows.
    static SeenModal paste(frmQuestionGame* window, int k, const QString& text)
    {
        QGuiApplication::clipboard()->setText(text);
        ModalDriver driver;
        driver.answer(QMessageBox::Ok);
        QWidget* field = window->Row(k)->txt->Field();
        field->setFocus();
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        if (!QTest::qWaitFor([&] { return !driver.seen.isEmpty() && !driver.pending(); }, 10000))
            return {};
        return driver.seen.first();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        EditorFixture::Prepare(m_tmp.path());
    }

    void cleanup() { EditorFixture::CloseGame(EditorState.CurrentGameWindow); }

    // A twelve-line list pasted into row 1 of a new game-2 project fills questions 1 to 12 with their
    // codes, and a save keeps them.
    void twelveLinesFillTwelveQuestionsAndSave()
    {
        frmQuestionGame* window = EditorFixture::StartQuestionGame(2);
        const QStringList characters = {u"日"_s, u"月"_s, u"金"_s, u"木"_s, u"水"_s, u"火"_s,
                                        u"土"_s, u"人"_s, u"大"_s, u"中"_s, u"我"_s, u"明"_s};
        // Mixed line ends and the launcher's "id TAB text" form on one line.
        QString list;
        for (int i = 0; i < characters.size(); ++i) {
            if (i == 3)
                list += u"0004\t"_s + characters.at(i) + u"\r\n"_s;
            else
                list += characters.at(i) + u"\n"_s;
        }
        const SeenModal message = paste(window, 0, list);
        QCOMPARE(message.text, u"已填入 12 題。"_s);
        QCOMPARE(message.informativeText, QString());

        const QuestionSlotList& questions = window->Document().QuestionSlots;
        for (int i = 0; i < characters.size(); ++i) {
            QCOMPARE(questions.at(i).Text, characters.at(i));
            QCOMPARE(questions.at(i).Ans, codesOf(u"lum_char.db"_s, u"Char"_s, characters.at(i)));
            QVERIFY(!questions.at(i).Ans.isEmpty());
        }
        QCOMPARE(questions.at(0).Ans, u"a"_s);
        QCOMPARE(questions.at(12).Text, QString());
        // The page shows what the list filled, and the project is marked unsaved.
        QCOMPARE(window->Row(1)->txt->Text(), u"月"_s);
        QCOMPARE(window->Row(1)->txtAns->Text(), u"b"_s);
        QVERIFY(EditorState.IsDirty);

        const QString archive = m_tmp.path() + u"/twelve.lum"_s;
        ModalDriver driver;
        driver.chooseFile(archive);
        driver.answer(QMessageBox::Ok);
        QVERIFY(SaveProject());
        QTRY_VERIFY(!driver.pending());
        for (int i = 0; i < characters.size(); ++i) {
            const auto text = ZipEntryData(archive, u"game2/Text%1"_s.arg(i, 4, 10, QLatin1Char('0')));
            QVERIFY(text);
            QVERIFY2(QString::fromUtf8(*text).contains(characters.at(i)), text->constData());
            const auto codes = ZipEntryData(archive, u"game2/Ans%1"_s.arg(i, 4, 10, QLatin1Char('0')));
            QVERIFY(codes);
            QVERIFY(QString::fromUtf8(*codes).contains(questions.at(i).Ans));
        }
    }

    // The row pasted into takes the first line; the later lines go to the empty questions after it only,
    // and one message names each line that did not fit or has no code.
    void pasteSkipsFilledRowsAndNamesWhatDidNotFit_data()
    {
        QTest::addColumn<int>("game");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("expected"); // questions 3 to 7 afterwards
        QTest::addColumn<int>("filled");
        QTest::addColumn<QStringList>("notes");
        QTest::newRow("game 2: a word does not fit a character row, Latin has no code")
            << 2 << u"日\n你好\nQ\n月\n"_s << QStringList{u"日"_s, u"舊"_s, u"Q"_s, u"月"_s, QString()} << 3
            << QStringList{u"第 2 行「你好」放不下：題目最多 1 字。"_s, u"第 3 行「Q」找不到倉頡碼。"_s};
        QTest::newRow("game 3: phrases with codes after a tab take the phrase")
            << 3 << u"我們\tabc\n學生\n"_s << QStringList{u"我們"_s, u"舊"_s, u"學生"_s, QString(), QString()}
            << 2 << QStringList{};
        QTest::newRow("game 4: sentences")
            << 4 << u"今天天氣很好。\n\n我們去公園。\n"_s
            << QStringList{u"今天天氣很好。"_s, u"舊"_s, u"我們去公園。"_s, QString(), QString()} << 2
            << QStringList{};
    }
    void pasteSkipsFilledRowsAndNamesWhatDidNotFit()
    {
        QFETCH(int, game);
        QFETCH(QString, list);
        QFETCH(QStringList, expected);
        QFETCH(int, filled);
        QFETCH(QStringList, notes);
        frmQuestionGame* window = EditorFixture::StartQuestionGame(game);
        // Questions 3 and 4 hold something already.
        EditorFixture::CommitText(window->Row(2)->txt, u"舊"_s);
        EditorFixture::CommitText(window->Row(3)->txt, u"舊"_s);
        const SeenModal message = paste(window, 2, list);
        QCOMPARE(message.text, u"已填入 %1 題。"_s.arg(filled));
        QCOMPARE(message.informativeText, notes.join(u'\n'));
        QCOMPARE(message.icon, notes.isEmpty() ? QMessageBox::Information : QMessageBox::Warning);
        const QuestionSlotList& questions = window->Document().QuestionSlots;
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(questions.at(2 + i).Text, expected.at(i));
        if (game == 3)
            QCOMPARE(questions.at(2).Ans, codesOf(u"lum_phrase.db"_s, u"Phrase"_s, u"我們"_s));
        // The box pasted into shows the first line, not the whole list.
        QCOMPARE(window->Row(2)->txt->Text(), expected.first());
    }

    // A list written out reads back into another project as the same questions with the same codes.
    void writtenListReadsBackIntoAnotherProject()
    {
        frmQuestionGame* window = EditorFixture::StartQuestionGame(3);
        paste(window, 0, u"我們\n學生\n老師\n"_s);
        const QString path = m_tmp.path() + u"/phrases.txt"_s;
        {
            ModalDriver driver;
            driver.chooseFile(path);
            driver.answer(QMessageBox::Ok);
            window->ExportListClicked();
            QTRY_VERIFY(!driver.pending());
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString written = QString::fromUtf8(file.readAll());
        const QStringList lines = written.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(0), u"我們\t"_s + codesOf(u"lum_phrase.db"_s, u"Phrase"_s, u"我們"_s));
        const QuestionSlotList before = window->Document().QuestionSlots;
        EditorFixture::CloseGame(window);

        window = EditorFixture::StartQuestionGame(3);
        ModalDriver driver;
        driver.chooseFile(path);
        driver.answer(QMessageBox::Ok);
        window->ImportListClicked();
        QTRY_VERIFY(!driver.pending());
        QCOMPARE(driver.seen.last().text, u"已填入 3 題。"_s);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(window->Document().QuestionSlots.at(i).Text, before.at(i).Text);
            QCOMPARE(window->Document().QuestionSlots.at(i).Ans, before.at(i).Ans);
        }
    }

    void unreadableListIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a list over a megabyte") << u"huge"_s << u"位元組"_s;
        QTest::newRow("text that is not UTF-8") << u"big5"_s << u"不是 UTF-8 文字檔"_s;
    }

    // A list that cannot be read says why beneath the open failure and fills nothing.
    void unreadableListIsRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const QString path = m_tmp.path() + u"/list-"_s + kind + u".txt"_s;
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            const QByteArray line = kind == u"huge"_s ? u"我們\n"_s.toUtf8() : QByteArray("\xa7\xda\xad\xcc\n");
            for (qint64 written = 0; written <= (kind == u"huge"_s ? 1024 * 1024 : 0); written += line.size())
                file.write(line);
        }
        frmQuestionGame* window = EditorFixture::StartQuestionGame(2);
        ModalDriver driver;
        driver.chooseFile(path);
        driver.answer(QMessageBox::Ok);
        window->ImportListClicked();
        QTRY_VERIFY(!driver.pending());
        QCOMPARE(driver.seen.last().text, u"未能開啟檔案。"_s);
        QVERIFY2(driver.seen.last().informativeText.contains(reason),
                 qPrintable(driver.seen.last().informativeText));
        QVERIFY(window->Document().QuestionSlots.at(0).Text.isEmpty());
    }
};

QTEST_MAIN(TestBulkEntry)
#include "tst_bulkentry.moc"
