// The writers of an exported game folder against fixture folders: the typing.xml bytes, the files of the
// folder, the progress steps and where a failure stops.
#include "exportfixture.h"

#include <QTest>

using namespace Qt::StringLiterals;
#include <QXmlStreamReader>

namespace {

// Written in full and compared byte for byte, so a change of quotes, case or encoding name in the
// first line fails the tests.
const QString kDeclaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>");

using Steps = QList<QPair<int, int>>;

// Records every position the writer gives the bar.
struct ProgressLog
{
    // Pairs of position and maximum, in the order the writer reported them; repeated reports would
    // show as extra entries.
    Steps steps;
    // The returned function holds a pointer to this log, so the log must stay alive and in place
    // for as long as the export runs.
    ExportProgress Sink()
    {
        return [this](int position, int maximum) { steps << qMakePair(position, maximum); };
    }
};

// Slot numbers start at 1: {4, ...} fills index 3 and leaves the slots before it empty, which lets
// a test check that gaps are skipped. A number given twice keeps the later entry.
QList<QuestionSlot> Slots(const QList<std::tuple<int, QString, QString>>& filled)
{
    QList<QuestionSlot> questionSlots(50);
    for (const auto& [slot, text, ans] : filled)
        questionSlots[slot - 1] = QuestionSlot{text, ans};
    return questionSlots;
}

// The attributes of every element of that name, read by a real XML parser; fails on a parse error.
QList<QXmlStreamAttributes> Parsed(const QByteArray& bytes, const QString& element, QString* text = nullptr)
{
    // Elements are gathered in document order, so an index into the result is the position of the
    // question in the file.
    QList<QXmlStreamAttributes> out;
    QXmlStreamReader reader(bytes);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        // The attributes are taken before the text is read, because readElementText moves the
        // reader on to the closing tag, where they are no longer available.
        if (reader.name() == element)
            out << reader.attributes();
        // The text is fetched only when the caller passed a string for it. A child element inside
        // it would be a parse error, since readElementText accepts plain text only by default.
        if (text && reader.name() == QLatin1String("text"))
            *text = reader.readElementText();
    }
    if (reader.hasError())
        qWarning() << u"not well-formed:"_s << reader.errorString();
    // A parse error throws away even the elements found before it, so a broken file gives an empty
    // list and fails the caller's size check.
    return reader.hasError() ? QList<QXmlStreamAttributes>{} : out;
}

} // namespace

// Every test builds its own ExportFixture, exports into its target folder and then looks at the
// result on disk, so tests share no files. Listings are compared whole, which catches a file too
// many as well as one missing.
class TestExportWriters : public QObject
{
    Q_OBJECT

private slots:
    void gameTwoWorkedExample()
    {
        ExportFixture f(2);
        // Only slot 1 gets a recording, so the two questions show the audio attribute both present
        // and absent.
        f.AddContent(QStringLiteral("0001.mp3"));
        f.AddMusic();
        ProgressLog log;
        const Result r = ExportSlots(2, f.Sources(10),
                                           Slots({{1, QStringLiteral("天"), QStringLiteral("a,b")},
                                                  {4, QStringLiteral("地"), QStringLiteral("c")}}),
                                           f.Target(), log.Sink());
        QVERIFY2(r.ok, qPrintable(r.error));
        // Slots 1 and 4 become two neighbouring questions, and total_que counts these and not the
        // fifty slots. The codes "a,b" are written as "a|b", and the bgm and vol attributes are
        // there because music was added.
        QCOMPARE(f.Xml(), Document({kDeclaration, QStringLiteral("<typing>"),
                                    QStringLiteral("\t<game bgm=\"bgm.mp3\" vol=\"100\"/>"),
                                    QStringLiteral("\t<questions total_que=\"2\">"),
                                    QStringLiteral("\t\t<question time=\"10\" qn=\"天\" ans=\"a|b\" "
                                                   "audio=\"content/0001.mp3\"/>"),
                                    QStringLiteral("\t\t<question time=\"10\" qn=\"地\" ans=\"c\"/>"),
                                    QStringLiteral("\t</questions>"), QStringLiteral("</typing>")}));
        QCOMPARE(Listing(f.Target()),
                 QStringList({u"README.txt"_s, u"data/"_s, u"data/bgm.mp3"_s, u"data/content/"_s,
                              u"data/content/0001.mp3"_s, u"data/ending.swf"_s, u"data/opening.swf"_s,
                              u"data/typing.xml"_s, u"index.html"_s, u"typing02"_s, u"遊戲_001.zip"_s}));
        // The names in the listing prove little about the contents, so the copies are compared
        // with their sources byte by byte.
        QCOMPARE(ReadBytes(f.Target() + u"data/content/0001.mp3"_s),
                 ReadBytes(f.GameFolder() + u"0001.mp3"_s));
        QCOMPARE(ReadBytes(f.Target() + u"data/bgm.mp3"_s), ReadBytes(f.GameFolder() + u"bgm.mp3"_s));
        QCOMPARE(ReadBytes(f.Target() + u"data/opening.swf"_s), QByteArray("<html>opening</html>"));
        // The maximum is the number of questions plus three: 2 + 3 = 5. The music adds no step of
        // its own. The bar starts at 0 and must reach the maximum on success.
        QCOMPARE(log.steps, Steps({{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}}));
    }

    void gameOneWorkedExample()
    {
        ExportFixture f(1,
                        {QStringLiteral("1a01.jpg"), QStringLiteral("2b02.jpg"), QStringLiteral("3c03.jpg")});
        ProgressLog log;
        // The flags follow the pictures in name order, so the second flag picks 2b02.jpg.
        const Result r = ExportParts(f.Sources(3), {false, true, false}, f.Target(), log.Sink());
        QVERIFY2(r.ok, qPrintable(r.error));
        // The answer is the second character of the picture's name, "b" in 2b02.jpg. Game 1 puts a
        // space before the closing "/>" where the slot games have none, and the comparison covers
        // that space.
        QCOMPARE(f.Xml(),
                 Document({kDeclaration, QStringLiteral("<typing>"), QStringLiteral("\t<game/>"),
                           QStringLiteral("\t<questions total_que=\"1\">"),
                           QStringLiteral("\t\t<question time=\"3\" qn=\"content/2b02.jpg\" ans=\"b\" />"),
                           QStringLiteral("\t</questions>"), QStringLiteral("</typing>")}));
        QCOMPARE(Listing(f.Target() + u"data/content/"_s), QStringList({u"2b02.jpg"_s}));
        // With no music in the project there is neither a file nor a bgm attribute, which is why
        // the game element above is bare.
        QVERIFY(!QFile::exists(f.Target() + u"data/bgm.mp3"_s));
        // One picture gives 1 + 3 = 4 steps, the same sum as for the slot games.
        QCOMPARE(log.steps, Steps({{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}}));
    }

    void gameOneThreeOfTwenty()
    {
        // The names run from 00a.jpg to 19t.jpg: a two-digit index, then the letter that many
        // places after "a". A file in the result can so be traced back to its flag.
        QStringList pictures;
        for (int i = 0; i < 20; ++i)
            pictures << QStringLiteral("%1%2.jpg").arg(i, 2, 10, QLatin1Char('0')).arg(QChar(u'a' + i));
        // Pictures are taken in ascending name order, whatever order the folder lists them in.
        std::reverse(pictures.begin(), pictures.end());
        ExportFixture f(1, pictures);
        QList<bool> parts(20, false);
        // The first, an inner and the last index, so an offset by one at either end changes the
        // list of copied files.
        parts[0] = parts[7] = parts[19] = true;
        // An empty progress function is allowed: the writer must do its work when nobody listens.
        QVERIFY(ExportParts(f.Sources(3), parts, f.Target(), {}).ok);
        QCOMPARE(Listing(f.Target() + u"data/content/"_s),
                 QStringList({u"00a.jpg"_s, u"07h.jpg"_s, u"19t.jpg"_s}));
        const QList<QXmlStreamAttributes> q = Parsed(f.Xml(), QStringLiteral("question"));
        QCOMPARE(q.size(), 3);
        QCOMPARE(q.at(1).value(u"qn"_s), QStringLiteral("content/07h.jpg"));
        // Here the second character of 07h.jpg is a digit, so the answer is "7" and not the letter
        // that follows it.
        QCOMPARE(q.at(1).value(u"ans"_s), QStringLiteral("7"));
    }

    void gameOneMissingPictureStops()
    {
        // One picture against two flags, of which the second is set: the chosen part has no file
        // behind it.
        ExportFixture f(1, {QStringLiteral("1a01.jpg")});
        const Result r = ExportParts(f.Sources(3), {false, true}, f.Target(), {});
        QVERIFY(!r.ok);
        // The message counts pictures from 1, so index 1 is reported as number 2.
        QVERIFY(r.error.contains(QStringLiteral("第 2 張")));
        // The export stops before the data file, so no typing.xml is left that names a missing
        // picture.
        QVERIFY(!QFile::exists(f.Target() + u"data/typing.xml"_s));
    }

    void gameFourWorkedExample()
    {
        ExportFixture f(4);
        f.AddContent(QStringLiteral("0003.mp3"));
        // Slot 8 carries codes that game 4 has no use for; they must neither appear as an ans
        // attribute nor stop the export. The 120 given to Sources comes back as the time of each
        // question.
        QVERIFY(ExportSlots(4, f.Sources(120),
                            Slots({{3, QStringLiteral("我愛上學。"), QString()},
                                   {8, QStringLiteral("天氣很好。"), QStringLiteral("ignored")}}),
                            f.Target(), {})
                    .ok);
        QCOMPARE(f.Xml(),
                 Document({kDeclaration, QStringLiteral("<typing>"), QStringLiteral("\t<game/>"),
                           QStringLiteral("\t<questions total_que=\"2\">"),
                           QStringLiteral(
                               "\t\t<question time=\"120\" qn=\"我愛上學。\" audio=\"content/0003.mp3\"/>"),
                           QStringLiteral("\t\t<question time=\"120\" qn=\"天氣很好。\"/>"),
                           QStringLiteral("\t</questions>"), QStringLiteral("</typing>")}));
    }

    void gameFiveWorkedExample()
    {
        ExportFixture f(5);
        f.AddContent(QStringLiteral("Bg.png"), "PNG");
        f.AddMusic();
        ProgressLog log;
        const QString passage = QStringLiteral("床前明月光，疑是地上霜。\r\n舉頭望明月，低頭思故鄉。");
        // The time passed is 0 because the data of game 5 has no time attribute.
        const Result r = ExportPassage(f.Sources(0), passage, f.Target(), log.Sink());
        QVERIFY2(r.ok, qPrintable(r.error));
        // Game 5 has a layout of its own: the root is game instead of typing, there are no
        // questions, and the passage keeps its CR LF. The picture is named without "content/"
        // since it lies directly in data.
        QCOMPARE(
            f.Xml(),
            Document({kDeclaration,
                      QStringLiteral("<game graphic=\"Bg.png\" retry=\"1\" bgm=\"bgm.mp3\" vol=\"100\">"),
                      QStringLiteral("\t<text>床前明月光，疑是地上霜。\r\n舉頭望明月，低頭思故鄉。</text>"),
                      QStringLiteral("</game>")}));
        // No content folder and no movies in game 5.
        QCOMPARE(Listing(f.Target()),
                 QStringList({u"README.txt"_s, u"data/"_s, u"data/Bg.png"_s, u"data/bgm.mp3"_s,
                              u"data/typing.xml"_s, u"index.html"_s, u"typing05"_s, u"遊戲_001.zip"_s}));
        // With no questions to count, the maximum stays at three steps.
        QCOMPARE(log.steps, Steps({{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
    }

    void gameFivePrefersPng()
    {
        ExportFixture f(5);
        // The JPG is added first, so the PNG wins by preference and not by being the first one
        // found.
        f.AddContent(QStringLiteral("Bg.jpg"), "JPG");
        f.AddContent(QStringLiteral("Bg.png"), "PNG");
        QVERIFY(ExportPassage(f.Sources(0), QStringLiteral("春眠不覺曉"), f.Target(), {}).ok);
        // The whole start tag is matched, including its line end: without music the bgm and vol
        // attributes are left out, not written empty.
        QVERIFY(f.Xml().contains("<game graphic=\"Bg.png\" retry=\"1\">\r\n"));
        QVERIFY(QFile::exists(f.Target() + u"data/Bg.png"_s));
        QVERIFY(!QFile::exists(f.Target() + u"data/Bg.jpg"_s));
    }

    void gameFiveJpgAndNoPicture()
    {
        ExportFixture f(5);
        // Without any background the export stops after the program, before the data file.
        Result r = ExportPassage(f.Sources(0), QStringLiteral("春眠不覺曉"), f.Target(), {});
        QVERIFY(!r.ok);
        QVERIFY(r.error.contains(QStringLiteral("背景圖片")));
        // What was made before the stop stays on disk: the data folder and the program, but no
        // typing.xml.
        QCOMPARE(Listing(f.Target()), QStringList({u"data/"_s, u"typing05"_s}));

        f.AddContent(QStringLiteral("Bg.jpg"), "JPG");
        // The failed export left its folder behind, and the writer refuses a folder that exists,
        // so the second attempt needs a new name.
        const QString next = f.Location() + QStringLiteral("遊戲_002/");
        r = ExportPassage(f.Sources(0), QStringLiteral("春眠不覺曉"), next, {});
        QVERIFY(r.ok);
        QVERIFY(ReadBytes(next + u"data/typing.xml"_s).contains("graphic=\"Bg.jpg\""));
        QVERIFY(QFile::exists(next + u"data/Bg.jpg"_s));
    }

    void hostileTextsStayWellFormed()
    {
        ExportFixture f(3);
        // The ampersand, both angle brackets and the double quote must be escaped. The apostrophe
        // may stay as it is, because the attributes are enclosed in double quotes.
        const QString text = QStringLiteral("A&B<\"甲\">'");
        // The two commas separate three codes, and each code has its own special characters to
        // escape; the bars that join them in the file are added between the codes.
        QVERIFY(
            ExportSlots(3, f.Sources(15), Slots({{2, text, QStringLiteral("a&b,<c>,\"d\"")}}), f.Target(), {})
                .ok);
        const QByteArray xml = f.Xml();
        QVERIFY(
            xml.contains("qn=\"A&amp;B&lt;&quot;甲&quot;&gt;'\" ans=\"a&amp;b|&lt;c&gt;|&quot;d&quot;\"/>"));
        // Reading the file back shows that the escapes decode to the teacher's text exactly, with
        // nothing escaped twice.
        const QList<QXmlStreamAttributes> q = Parsed(xml, QStringLiteral("question"));
        QCOMPARE(q.size(), 1);
        QCOMPARE(q.at(0).value(u"qn"_s), text);
        QCOMPARE(q.at(0).value(u"ans"_s), QStringLiteral("a&b|<c>|\"d\""));

        ExportFixture five(5);
        five.AddContent(QStringLiteral("Bg.png"), "PNG");
        const QString passage = QStringLiteral("甲&乙<丙>\"丁\"\r\n戊");
        QVERIFY(ExportPassage(five.Sources(0), passage, five.Target(), {}).ok);
        QString parsedText;
        QCOMPARE(Parsed(five.Xml(), QStringLiteral("game"), &parsedText).size(), 1);
        QCOMPARE(parsedText, QStringLiteral("甲&乙<丙>\"丁\"\n戊")); // a parser reads CR LF as one line end
        // The raw bytes are checked as well, since the parsed text cannot tell CR LF from LF.
        QVERIFY(five.Xml().contains("\t<text>甲&amp;乙&lt;丙&gt;&quot;丁&quot;\r\n戊</text>\r\n</game>"));
    }

    // A character XML 1.0 cannot carry would make the game refuse its data: such an export is no success.
    void textXmlCannotCarryIsNoSuccess_data()
    {
        QTest::addColumn<int>("game");
        QTest::addColumn<QString>("text");
        // Below U+0020, XML 1.0 allows only tab, line feed and carriage return, and escaping does
        // not help: a numeric reference to U+0001 is not well-formed either.
        QTest::newRow("control character in a question") << 3 << u"甲\u0001乙"_s;
        QTest::newRow("escape in a passage") << 5 << u"床前\u001B明月光"_s;
        // The NUL stands in the middle on purpose. A QString carries it like any character, so a
        // writer that took it for the end of the text would produce a shortened passage and report
        // success.
        QTest::newRow("NUL in a passage") << 5 << u"床前"_s + QChar(0) + u"明月光"_s;
        QTest::newRow("U+FFFF in a question") << 3 << u"甲"_s + QChar(0xFFFF);
    }
    void textXmlCannotCarryIsNoSuccess()
    {
        QFETCH(int, game);
        QFETCH(QString, text);
        ExportFixture f(game);
        Result r;
        if (game == 5) {
            // The picture is supplied so that the passage's character is the one thing that can
            // stop the export.
            f.AddContent(QStringLiteral("Bg.png"), "PNG");
            r = ExportPassage(f.Sources(0), text, f.Target(), {});
        } else {
            r = ExportSlots(3, f.Sources(15), Slots({{2, text, QStringLiteral("abc")}}), f.Target(), {});
        }
        QVERIFY(!r.ok);
        // The error must name the game data file, which tells this failure from a missing picture
        // or a failed copy.
        QVERIFY2(r.error.contains(u"遊戲資料檔"_s), qPrintable(r.error));
    }

    void audioFollowsTheSlot()
    {
        ExportFixture f(2);
        f.AddContent(QStringLiteral("0003.mp3"));
        f.AddContent(QStringLiteral("0005.mp3")); // slot 5 is not written: its recording stays behind
        // Slot 5 has text and a recording, but its codes are one comma, which holds no code at
        // all; the slot is therefore not a question.
        QVERIFY(ExportSlots(2, f.Sources(10),
                            Slots({{3, QStringLiteral("天"), QStringLiteral("mk")},
                                   {5, QStringLiteral("地"), QStringLiteral(",")}}),
                            f.Target(), {})
                    .ok);
        const QList<QXmlStreamAttributes> q = Parsed(f.Xml(), QStringLiteral("question"));
        QCOMPARE(q.size(), 1);
        // The recording keeps its slot number: slot 3 is the first question written, yet its audio
        // is 0003.mp3 and not 0001.mp3.
        QCOMPARE(q.at(0).value(u"audio"_s), QStringLiteral("content/0003.mp3"));
        QCOMPARE(Listing(f.Target() + u"data/content/"_s), QStringList({u"0003.mp3"_s}));
    }

    void noQuestionQualifies()
    {
        ExportFixture f(2);
        ProgressLog log;
        // Commas alone give no code, so nothing qualifies. The writer still succeeds with an empty
        // list; refusing an empty project is the task of the rules that run on the document, not
        // of the writer.
        QVERIFY(ExportSlots(2, f.Sources(10), Slots({{1, QStringLiteral("天"), QStringLiteral(",,,")}}),
                            f.Target(), log.Sink())
                    .ok);
        QCOMPARE(f.Xml(), Document({kDeclaration, QStringLiteral("<typing>"), QStringLiteral("\t<game/>"),
                                    QStringLiteral("\t<questions total_que=\"0\">"),
                                    QStringLiteral("\t</questions>"), QStringLiteral("</typing>")}));
        // No questions leaves 0 + 3 steps, and the bar still ends full.
        QCOMPARE(log.steps.last(), qMakePair(3, 3));
        QCOMPARE(Listing(f.Target() + u"data/content/"_s), QStringList());
    }

    void missingProgramStopsAfterTheMovies()
    {
        ExportFixture f(3);
        // The program is taken out of the template folder after the fixture made it, so the copy
        // fails at a known point.
        QVERIFY(QFile::remove(f.TemplateFolder() + GameProgramName(3)));
        ProgressLog log;
        const Result r =
            ExportSlots(3, f.Sources(15), Slots({{1, QStringLiteral("天地"), QStringLiteral("mkgpd")}}),
                        f.Target(), log.Sink());
        QVERIFY(!r.ok);
        // The message has to name the file that could not be copied, or the teacher would not know
        // what is missing.
        QVERIFY2(r.error.contains(GameProgramName(3)), qPrintable(r.error));
        // The partial folder stays as it was when the copy failed.
        QCOMPARE(Listing(f.Target()),
                 QStringList({u"data/"_s, u"data/content/"_s, u"data/ending.swf"_s, u"data/opening.swf"_s}));
        // The maximum is 1 + 3 = 4. The step for the movies was reported, the one for the program
        // was not, so the bar stands still where the export stopped.
        QCOMPARE(log.steps, Steps({{0, 4}, {1, 4}}));
    }

    void missingMovieStopsBeforeTheProgram()
    {
        ExportFixture f(2);
        QVERIFY(QFile::remove(f.TemplateFolder() + u"data/opening.swf"_s));
        const Result r = ExportSlots(
            2, f.Sources(10), Slots({{1, QStringLiteral("天"), QStringLiteral("mk")}}), f.Target(), {});
        QVERIFY(!r.ok);
        QVERIFY(r.error.contains(QStringLiteral("opening.swf")));
        // The ending movie is there although the opening one failed, so the ending is copied
        // first; the program is absent because it comes after both.
        QCOMPARE(Listing(f.Target()), QStringList({u"data/"_s, u"data/content/"_s, u"data/ending.swf"_s}));
    }

    void existingFolderIsNotReused()
    {
        ExportFixture f(2);
        // Writing a file into the target creates the folder before the export runs, with something
        // in it that could be lost.
        QVERIFY(WriteBytes(f.Target() + u"keep.txt"_s, "teacher's file"));
        const Result r = ExportSlots(
            2, f.Sources(10), Slots({{1, QStringLiteral("天"), QStringLiteral("mk")}}), f.Target(), {});
        QVERIFY(!r.ok);
        QVERIFY(r.error.contains(QStringLiteral("已經存在")));
        // The refusal comes before anything is created: no data folder and no program stand beside
        // the teacher's file.
        QCOMPARE(Listing(f.Target()), QStringList({u"keep.txt"_s}));
    }

    void programStaysRunnableAndReadmeExplains()
    {
        ExportFixture f(4);
        QVERIFY(ExportSlots(4, f.Sources(60), Slots({{1, QStringLiteral("我愛上學。"), QString()}}),
                            f.Target(), {})
                    .ok);
        // The copy must keep the permission to execute, or the exported game could not be started
        // on systems that demand it.
        QVERIFY(QFileInfo(f.Target() + GameProgramName(4)).isExecutable());
        const QByteArray readme = ReadBytes(f.Target() + u"README.txt"_s);
        // The file starts with the UTF-8 byte order mark, by which text editors recognise the
        // encoding of the Chinese part. Its three bytes are cut off before decoding below.
        QVERIFY(readme.startsWith("\xEF\xBB\xBF"));
        const QString text = QString::fromUtf8(readme.mid(3));
        QVERIFY(text.contains(QStringLiteral("如何開始遊戲")));
        QVERIFY(text.contains(QStringLiteral("How to start the game")));
        QVERIFY(text.contains(GameProgramName(4)));
        QVERIFY(text.contains(QStringLiteral("句子試煉場")));
        // Browser play and the upload to a platform, in both languages, naming the folder's own package.
        QVERIFY(text.contains(QStringLiteral("在網頁瀏覽器中玩")));
        QVERIFY(text.contains(QStringLiteral("Playing in a web browser")));
        QVERIFY(text.contains(QStringLiteral("上載到學習平台（SCORM 1.2）")));
        QVERIFY(text.contains(QStringLiteral("Uploading to a learning platform (SCORM 1.2)")));
        // The package is named exactly once in each language, told apart by the quotation marks:
        // corner brackets in Chinese, straight quotes in English.
        QCOMPARE(text.count(QStringLiteral("「遊戲_001.zip」")), 1);
        QCOMPARE(text.count(QStringLiteral("\"遊戲_001.zip\"")), 1);
    }
};

// The writers work on files alone, so a QCoreApplication is enough and the test needs no display.
QTEST_GUILESS_MAIN(TestExportWriters)
#include "tst_exportwriters.moc"
