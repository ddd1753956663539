/*
 * Pins the exact text of the XML documents that TypingXml builds for its two writers, Editor and
 * Launcher. The data tables call the builders and pair each result with expected lines joined by
 * CR LF; the test bodies then compare whole strings, so a changed space, tab or attribute order
 * fails. Editor output is indented with tabs and Launcher output with spaces, and the closing of a
 * question element depends on writer and game number. Escaping is tested alone and then through
 * QXmlStreamReader, which has to return the original values.
 */
#include "core/typingxml.h"

#include <QTest>
#include <QXmlStreamReader>

using TypingXml::Question;
using TypingXml::Writer;

namespace {

// Puts CR LF between the lines and not after the last one, so the expected documents end directly
// after the closing tag.
QString Lines(const QStringList& lines)
{
    return lines.join(QStringLiteral("\r\n"));
}

// Reads the document with a real XML parser and returns the attributes of every question element.
QList<QXmlStreamAttributes> ParsedQuestions(const QString& text, QString* error)
{
    QList<QXmlStreamAttributes> result;
    QXmlStreamReader reader(text);
    // atEnd also becomes true after a parse error, so the loop ends on broken input. Elements read
    // before the error stay in the result.
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("question"))
            result << reader.attributes();
    }
    // The error string is written just on failure. The caller passes in an empty string and takes
    // a still empty one as success.
    if (reader.hasError())
        *error = reader.errorString();
    return result;
}

} // namespace

class TestTypingXml : public QObject
{
    Q_OBJECT

private slots:
    // The documents are built while this table is filled, before the test body runs. A row
    // therefore tests one call of QuestionList or Passage, and the body needs no knowledge of
    // which.
    void editorDocuments_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");

        // The first question has a recording and the second has std::nullopt, so the audio
        // attribute appears once. total_que is the length of the list, here 2, and the true
        // argument adds bgm and vol to the game element.
        QTest::newRow("game 2 with music, slots 1 and 4, one recording")
            << TypingXml::QuestionList(
                   Writer::Editor, 2, true,
                   {Question{10, QStringLiteral("天"), QStringLiteral("a|b"),
                             QStringLiteral("content/0001.mp3")},
                    Question{10, QStringLiteral("地"), QStringLiteral("c"), std::nullopt}})
            << Lines({QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"),
                      QStringLiteral("<typing>"), QStringLiteral("\t<game bgm=\"bgm.mp3\" vol=\"100\"/>"),
                      QStringLiteral("\t<questions total_que=\"2\">"),
                      QStringLiteral(
                          "\t\t<question time=\"10\" qn=\"天\" ans=\"a|b\" audio=\"content/0001.mp3\"/>"),
                      QStringLiteral("\t\t<question time=\"10\" qn=\"地\" ans=\"c\"/>"),
                      QStringLiteral("\t</questions>"), QStringLiteral("</typing>")});

        // Game 1 closes its question element with a space before the slash, unlike the other
        // Editor games in this table. Without music the game element has no attributes at all.
        QTest::newRow("game 1 one picture, no music")
            << TypingXml::QuestionList(
                   Writer::Editor, 1, false,
                   {Question{3, QStringLiteral("content/1a01.jpg"), QStringLiteral("a"), std::nullopt}})
            << Lines({QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"),
                      QStringLiteral("<typing>"), QStringLiteral("\t<game/>"),
                      QStringLiteral("\t<questions total_que=\"1\">"),
                      QStringLiteral("\t\t<question time=\"3\" qn=\"content/1a01.jpg\" ans=\"a\" />"),
                      QStringLiteral("\t</questions>"), QStringLiteral("</typing>")});

        // An answer of std::nullopt leaves out the ans attribute altogether instead of writing an
        // empty one. Answer and recording are independent: the first question has audio without
        // ans, the second has neither.
        QTest::newRow("game 4 one recorded slot, no answer")
            << TypingXml::QuestionList(
                   Writer::Editor, 4, false,
                   {Question{60, QStringLiteral("我愛上學。"), std::nullopt,
                             QStringLiteral("content/0003.mp3")},
                    Question{60, QStringLiteral("天氣很好。"), std::nullopt, std::nullopt}})
            << Lines({QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"),
                      QStringLiteral("<typing>"), QStringLiteral("\t<game/>"),
                      QStringLiteral("\t<questions total_que=\"2\">"),
                      QStringLiteral(
                          "\t\t<question time=\"60\" qn=\"我愛上學。\" audio=\"content/0003.mp3\"/>"),
                      QStringLiteral("\t\t<question time=\"60\" qn=\"天氣很好。\"/>"),
                      QStringLiteral("\t</questions>"), QStringLiteral("</typing>")});

        // The optional last argument adds scheme="quick" ahead of bgm and vol. The question lines
        // do not change with it; the answer is written as the caller gave it.
        QTest::newRow("game 3 asking Quick codes names the scheme before the music")
            << TypingXml::QuestionList(
                   Writer::Editor, 3, true,
                   {Question{15, QStringLiteral("倉頡"), QStringLiteral("orgc"), std::nullopt}},
                   InputScheme::Quick)
            << Lines({QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"),
                      QStringLiteral("<typing>"),
                      QStringLiteral("\t<game scheme=\"quick\" bgm=\"bgm.mp3\" vol=\"100\"/>"),
                      QStringLiteral("\t<questions total_que=\"1\">"),
                      QStringLiteral("\t\t<question time=\"15\" qn=\"倉頡\" ans=\"orgc\"/>"),
                      QStringLiteral("\t</questions>"), QStringLiteral("</typing>")});

        // An empty list is no error. The questions element is still written with separate opening
        // and closing lines and a count of 0.
        QTest::newRow("no question qualifies")
            << TypingXml::QuestionList(Writer::Editor, 2, false, {})
            << Lines({QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"),
                      QStringLiteral("<typing>"), QStringLiteral("\t<game/>"),
                      QStringLiteral("\t<questions total_que=\"0\">"), QStringLiteral("\t</questions>"),
                      QStringLiteral("</typing>")});

        // A passage has a different shape: game is the root element and carries the picture and
        // music attributes, and the passage is element content. Its CR LF must come through as one
        // line break, not be doubled.
        QTest::newRow("game 5 png with music, passage of two lines")
            << TypingXml::Passage(Writer::Editor, QStringLiteral("Bg.png"), true,
                                  QStringLiteral("床前明月光，\r\n疑是地上霜。"))
            << Lines({QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"),
                      QStringLiteral("<game graphic=\"Bg.png\" retry=\"1\" bgm=\"bgm.mp3\" vol=\"100\">"),
                      QStringLiteral("\t<text>床前明月光，\r\n疑是地上霜。</text>"),
                      QStringLiteral("</game>")});

        QTest::newRow("game 5 jpg without music")
            << TypingXml::Passage(Writer::Editor, QStringLiteral("Bg.jpg"), false,
                                  QStringLiteral("春眠不覺曉"))
            << Lines({QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"),
                      QStringLiteral("<game graphic=\"Bg.jpg\" retry=\"1\">"),
                      QStringLiteral("\t<text>春眠不覺曉</text>"), QStringLiteral("</game>")});

        // Three forms of line break must end up the same. Here the bare LF after the first
        // character and the bare CR after the second both become CR LF, while the CR LF in the
        // earlier passage row stays as it is.
        QTest::newRow("passage with bare line feeds is written with CR LF")
            << TypingXml::Passage(Writer::Editor, QStringLiteral("Bg.png"), false,
                                  QStringLiteral("一\n二\r三"))
            << Lines({QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"),
                      QStringLiteral("<game graphic=\"Bg.png\" retry=\"1\">"),
                      QStringLiteral("\t<text>一\r\n二\r\n三</text>"), QStringLiteral("</game>")});
    }
    void editorDocuments()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    void launcherDocuments_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");

        // Launcher indents by three and seven spaces and closes game 2 questions with a space
        // before the slash, where Editor has none. The second question passes the bare folder
        // "content/" as its recording; this is a value, not std::nullopt, so the attribute is
        // written as given.
        QTest::newRow("game 2 spaces and audio on every line")
            << TypingXml::QuestionList(
                   Writer::Launcher, 2, false,
                   {Question{10, QStringLiteral("天"), QStringLiteral("mk"),
                             QStringLiteral("content/g2_0001.mp3")},
                    Question{10, QStringLiteral("地"), QStringLiteral("gpd"), QStringLiteral("content/")}})
            << Lines(
                   {QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"), QStringLiteral("<typing>"),
                    QStringLiteral("   <game/>"), QStringLiteral("   <questions total_que=\"2\">"),
                    QStringLiteral(
                        "       <question time=\"10\" qn=\"天\" ans=\"mk\" audio=\"content/g2_0001.mp3\" />"),
                    QStringLiteral(
                        "       <question time=\"10\" qn=\"地\" ans=\"gpd\" audio=\"content/\" />"),
                    QStringLiteral("   </questions>"), QStringLiteral("</typing>")});

        // The scheme attribute is the same for both writers; just the indentation differs from the
        // Editor row.
        QTest::newRow("game 2 asking Quick codes names the scheme")
            << TypingXml::QuestionList(
                   Writer::Launcher, 2, false,
                   {Question{10, QStringLiteral("我"), QStringLiteral("hi"), QStringLiteral("content/")}},
                   InputScheme::Quick)
            << Lines(
                   {QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"), QStringLiteral("<typing>"),
                    QStringLiteral("   <game scheme=\"quick\"/>"),
                    QStringLiteral("   <questions total_que=\"1\">"),
                    QStringLiteral("       <question time=\"10\" qn=\"我\" ans=\"hi\" audio=\"content/\" />"),
                    QStringLiteral("   </questions>"), QStringLiteral("</typing>")});

        // Passing Cangjie explicitly must give the same bare game element as leaving the argument
        // out, so documents without a scheme attribute keep their form.
        QTest::newRow("game 2 asking Cangjie codes writes the element as always")
            << TypingXml::QuestionList(
                   Writer::Launcher, 2, false,
                   {Question{10, QStringLiteral("我"), QStringLiteral("hqi"), QStringLiteral("content/")}},
                   InputScheme::Cangjie)
            << Lines({QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"),
                      QStringLiteral("<typing>"), QStringLiteral("   <game/>"),
                      QStringLiteral("   <questions total_que=\"1\">"),
                      QStringLiteral(
                          "       <question time=\"10\" qn=\"我\" ans=\"hqi\" audio=\"content/\" />"),
                      QStringLiteral("   </questions>"), QStringLiteral("</typing>")});

        // For game 1 the two writers agree on the space before the slash, so this row differs from
        // its Editor counterpart in indentation alone.
        QTest::newRow("game 1 closes with a space")
            << TypingXml::QuestionList(
                   Writer::Launcher, 1, false,
                   {Question{3, QStringLiteral("content/1b01.jpg"), QStringLiteral("b"), std::nullopt}})
            << Lines({QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"),
                      QStringLiteral("<typing>"), QStringLiteral("   <game/>"),
                      QStringLiteral("   <questions total_que=\"1\">"),
                      QStringLiteral("       <question time=\"3\" qn=\"content/1b01.jpg\" ans=\"b\" />"),
                      QStringLiteral("   </questions>"), QStringLiteral("</typing>")});

        // For Launcher the space depends on the game: games 1 and 2 have it, game 4 does not.
        // Whoever merges the closing rules of the writers has to keep these cases apart.
        QTest::newRow("game 4 closes without a space")
            << TypingXml::QuestionList(
                   Writer::Launcher, 4, false,
                   {Question{120, QStringLiteral("我們一起去公園。"), std::nullopt, std::nullopt}})
            << Lines({QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"),
                      QStringLiteral("<typing>"), QStringLiteral("   <game/>"),
                      QStringLiteral("   <questions total_que=\"1\">"),
                      QStringLiteral("       <question time=\"120\" qn=\"我們一起去公園。\"/>"),
                      QStringLiteral("   </questions>"), QStringLiteral("</typing>")});

        // Launcher starts the text element at the left edge, where Editor puts a tab in front of
        // it. The game line is the same for both.
        QTest::newRow("game 5 text line flush")
            << TypingXml::Passage(Writer::Launcher, QStringLiteral("Bg.png"), false, QStringLiteral("靜夜思"))
            << Lines({QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"),
                      QStringLiteral("<game graphic=\"Bg.png\" retry=\"1\">"),
                      QStringLiteral("<text>靜夜思</text>"), QStringLiteral("</game>")});
    }
    void launcherDocuments()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    void escapes_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("ampersand") << QStringLiteral("a&b") << QStringLiteral("a&amp;b");
        // Code that works by successive replacements has to treat the ampersand first; otherwise <
        // would become &lt; and then &amp;lt;.
        QTest::newRow("angle brackets") << QStringLiteral("<i>") << QStringLiteral("&lt;i&gt;");
        QTest::newRow("double quote") << QStringLiteral("\"x\"") << QStringLiteral("&quot;x&quot;");
        // Attribute values are written between double quotes, so a single quote cannot end one and
        // needs no escape.
        QTest::newRow("single quote unchanged") << QStringLiteral("it's") << QStringLiteral("it's");
        QTest::newRow("chinese unchanged")
            << QStringLiteral("中文「引號」") << QStringLiteral("中文「引號」");
        // Escape does not recognise existing entities: the & of &amp; is escaped like any other,
        // giving &amp;amp;. A value must therefore pass through it exactly once, or readers would
        // see the entity text.
        QTest::newRow("already escaped text is escaped again")
            << QStringLiteral("&amp;") << QStringLiteral("&amp;amp;");
    }
    void escapes()
    {
        QFETCH(QString, value);
        QFETCH(QString, escaped);
        QCOMPARE(TypingXml::Escape(value), escaped);
    }

    // Hostile question texts and answers leave a document a real parser reads back unchanged.
    void hostileValuesStayWellFormed()
    {
        // Unescaped, the first three characters would close the attribute and its element, and the
        // rest would open a new one. The &amp; inside has to come back as five characters, not as
        // a bare &. The value has no line break, because an XML parser turns CR LF into LF and the
        // comparison would then fail for another reason.
        const QString nasty = QStringLiteral("\"/><x a='&amp;'>&<>");
        for (Writer writer : {Writer::Editor, Writer::Launcher}) {
            // The same value goes into qn, ans and audio, so an attribute that skips the escaping
            // is found whichever it is.
            const QString text =
                TypingXml::QuestionList(writer, 2, true, {Question{10, nasty, nasty, nasty}});
            QString error;
            const QList<QXmlStreamAttributes> questions = ParsedQuestions(text, &error);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            // Also guards the three accesses to questions[0] below, since QCOMPARE leaves the test
            // when it fails.
            QCOMPARE(questions.size(), 1);
            QCOMPARE(questions[0].value(QLatin1String("qn")).toString(), nasty);
            QCOMPARE(questions[0].value(QLatin1String("ans")).toString(), nasty);
            QCOMPARE(questions[0].value(QLatin1String("audio")).toString(), nasty);
        }
        QXmlStreamReader passage(TypingXml::Passage(Writer::Editor, QStringLiteral("Bg.png"), false, nasty));
        QString text;
        while (!passage.atEnd()) {
            // readElementText reads up to the matching end tag and raises an error when it meets a
            // child element. An unescaped <x would therefore show up as a parse error rather than
            // as a shortened text.
            if (passage.readNext() == QXmlStreamReader::StartElement &&
                passage.name() == QLatin1String("text"))
                text = passage.readElementText();
        }
        // Checked after the loop because atEnd does not tell a finished document from a failed
        // one.
        QVERIFY2(!passage.hasError(), qPrintable(passage.errorString()));
        QCOMPARE(text, nasty);
    }
};

// Comparing strings needs no window system, so a QCoreApplication is enough to run these tests.
QTEST_GUILESS_MAIN(TestTypingXml)
#include "tst_typingxml.moc"
