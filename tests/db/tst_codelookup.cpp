/*
 * Checks code lookups against small databases written into a temporary folder, so the answers do
 * not depend on the installed data. The character and phrase fixtures are written once, before the
 * other tests, and the table-driven tests open their own connection for each row. Cangjie lookups
 * are compared as joined text, while Quick lookups also have to report success. The last test
 * writes a larger database of its own, damages it on disk and checks that lookups report an error
 * instead of an empty answer.
 */
#include "db/clssqldb.h"
#include "db/codelookup.h"
#include "dbfixture.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestCodeLookup : public QObject
{
    Q_OBJECT

private:
    // Holds the fixtures and deletes them when the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_charPath;
    QString m_phrasePath;

private slots:
    // Besides ordinary characters, the rows hold texts with a quote, a backslash and a percent
    // sign, which would go wrong if the text were pasted into SQL or matched as a pattern. 日 and
    // 日日 are both present, so that a prefix match would show.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Codes of one text are spread over the table and not in alphabetical order, so the
        // expected answers show the stored order rather than a sorted or grouped one.
        m_charPath = WriteFixture(m_dir.path(), QStringLiteral("lum_char.db"), QStringLiteral("Char"),
                                  {{QStringLiteral("沉"), QStringLiteral("ebhn")},
                                   {QStringLiteral("日"), QStringLiteral("a")},
                                   {QStringLiteral("甲"), QStringLiteral("wl")},
                                   {QStringLiteral("沉"), QStringLiteral("ebhu")},
                                   {QStringLiteral("甲"), QStringLiteral("aa")},
                                   {QStringLiteral("沉"), QStringLiteral("xebhu")},
                                   {QStringLiteral("a'b"), QStringLiteral("qq")},
                                   {QStringLiteral("a\\b"), QStringLiteral("rr")},
                                   {QStringLiteral("100%"), QStringLiteral("pp")},
                                   {QStringLiteral("日日"), QStringLiteral("aa")},
                                   {QStringLiteral("我"), QStringLiteral("hqi")},
                                   {QStringLiteral("明"), QStringLiteral("ab")},
                                   {QStringLiteral("倉"), QStringLiteral("oiar")},
                                   {QStringLiteral("頡"), QStringLiteral("grmbc")},
                                   {QStringLiteral("一"), QStringLiteral("m")},
                                   {QStringLiteral("們"), QStringLiteral("oan")}});
        m_phrasePath = WriteFixture(m_dir.path(), QStringLiteral("lum_phrase.db"), QStringLiteral("Phrase"),
                                    {{QStringLiteral("我們"), QStringLiteral("hioan")},
                                     {QStringLiteral("叉燒"), QStringLiteral("eifgu")},
                                     {QStringLiteral("叉燒"), QStringLiteral("eiu")},
                                     {QStringLiteral("It's"), QStringLiteral("ms")}});
    }

    void lookup_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("codes");

        const QString comma = QStringLiteral(",");
        const QString bar = QStringLiteral("|");
        QTest::newRow("character with one code") << u"char"_s << u"Char"_s << u"日"_s << comma << u"a"_s;
        QTest::newRow("several codes joined by comma")
            << u"char"_s << u"Char"_s << u"沉"_s << comma << u"ebhn,ebhu,xebhu"_s;
        QTest::newRow("several codes joined by bar")
            << u"char"_s << u"Char"_s << u"沉"_s << bar << u"ebhn|ebhu|xebhu"_s;
        QTest::newRow("codes in stored order, not sorted")
            << u"char"_s << u"Char"_s << u"甲"_s << comma << u"wl,aa"_s;
        // An empty answer is the expected result for a text that is not in the table.
        QTest::newRow("character without a row") << u"char"_s << u"Char"_s << u"乙"_s << comma << u""_s;
        QTest::newRow("empty text") << u"char"_s << u"Char"_s << u""_s << comma << u""_s;
        QTest::newRow("whole text only, no prefix match")
            << u"char"_s << u"Char"_s << u"日日日"_s << comma << u""_s;
        QTest::newRow("phrase") << u"phrase"_s << u"Phrase"_s << u"我們"_s << comma << u"hioan"_s;
        QTest::newRow("phrase with two codes")
            << u"phrase"_s << u"Phrase"_s << u"叉燒"_s << bar << u"eifgu|eiu"_s;
        QTest::newRow("phrase without a row") << u"phrase"_s << u"Phrase"_s << u"他們"_s << comma << u""_s;
        QTest::newRow("single quote") << u"char"_s << u"Char"_s << u"a'b"_s << comma << u"qq"_s;
        QTest::newRow("single quote in a phrase")
            << u"phrase"_s << u"Phrase"_s << u"It's"_s << comma << u"ms"_s;
        // The text has to be taken literally: a''b has two quotes and must not find the row a'b,
        // as it would if it were read as an escaped SQL literal.
        QTest::newRow("doubled quote is two quotes") << u"char"_s << u"Char"_s << u"a''b"_s << comma << u""_s;
        // Pasted into a statement, this text would make the condition true for every row; as a
        // plain value it matches none.
        QTest::newRow("quote that would end a literal")
            << u"char"_s << u"Char"_s << u"' OR '1'='1"_s << comma << u""_s;
        QTest::newRow("backslash") << u"char"_s << u"Char"_s << u"a\\b"_s << comma << u"rr"_s;
        QTest::newRow("percent sign") << u"char"_s << u"Char"_s << u"100%"_s << comma << u"pp"_s;
        QTest::newRow("percent sign is no wildcard") << u"char"_s << u"Char"_s << u"%"_s << comma << u""_s;
        QTest::newRow("underscore is no wildcard") << u"char"_s << u"Char"_s << u"_"_s << comma << u""_s;
        // The table name is matched without regard to case, but the next row shows that anything
        // beyond the name itself gives an empty answer.
        QTest::newRow("table name in other case") << u"char"_s << u"char"_s << u"日"_s << comma << u"a"_s;
        QTest::newRow("other table names are refused")
            << u"char"_s << u"Char WHERE 1 --"_s << u"日"_s << comma << u""_s;
        // Char is an accepted name, but the phrase fixture has no such table; the answer is still
        // an empty text.
        QTest::newRow("table missing from the database")
            << u"phrase"_s << u"Char"_s << u"日"_s << comma << u""_s;
    }

    void lookup()
    {
        QFETCH(QString, database);
        QFETCH(QString, table);
        QFETCH(QString, text);
        QFETCH(QString, separator);
        QFETCH(QString, codes);

        clsSqlDb db;
        QVERIFY(db.ConnectDB(database == QLatin1String("char") ? m_charPath : m_phrasePath));
        QCOMPARE(LookupCodeText(db, table, text, separator), codes);

        // Whatever the text, the table is intact afterwards.
        clsSqlDb charDb;
        // A second connection reads the character fixture again, also for rows that query the
        // phrase fixture. 甲 has two codes in unsorted order, so both the rows and their order are
        // checked.
        QVERIFY(charDb.ConnectDB(m_charPath));
        QCOMPARE(LookupCodeText(charDb, QStringLiteral("Char"), QStringLiteral("甲"), separator),
                 QStringLiteral("wl") + separator + QStringLiteral("aa"));
    }

    void quickLookup_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QString>("codes");
        const QString comma = QStringLiteral(",");
        QTest::newRow("first and last letter of three") << u"我"_s << comma << 39 << u"hi"_s;
        QTest::newRow("two letters stay") << u"明"_s << comma << 39 << u"ab"_s;
        QTest::newRow("first and last letter of four") << u"倉"_s << comma << 39 << u"or"_s;
        QTest::newRow("first and last letter of five") << u"頡"_s << comma << 39 << u"gc"_s;
        QTest::newRow("one letter stays") << u"一"_s << comma << 39 << u"m"_s;
        QTest::newRow("one letter of a one-letter code") << u"日"_s << comma << 39 << u"a"_s;
        // ebhn, ebhu, xebhu: the first two give en and eu, the third xu.
        QTest::newRow("each code in stored order") << u"沉"_s << comma << 39 << u"en,eu,xu"_s;
        QTest::newRow("joined by bar") << u"沉"_s << u"|"_s << 39 << u"en|eu|xu"_s;
        // wl, aa: two-letter codes are their own Quick codes.
        QTest::newRow("duplicates removed, order kept") << u"甲"_s << comma << 39 << u"wl,aa"_s;
        // or from oiar and gc from grmbc, without a separator between the characters.
        QTest::newRow("phrase: characters' codes in a row") << u"倉頡"_s << comma << 55 << u"orgc"_s;
        // The three Quick codes of 沉 are each combined with ab, the only one of 明.
        QTest::newRow("phrase: first character varies slowest")
            << u"沉明"_s << comma << 55 << u"enab,euab,xuab"_s;
        // enab,euab is exactly 9 characters long. A third code would need 14, so it is left out
        // whole and not cut.
        QTest::newRow("phrase: as many as fit the answer box") << u"沉明"_s << comma << 9 << u"enab,euab"_s;
        // One character without a code leaves the whole phrase without one; the code of 我 alone is
        // not returned.
        QTest::newRow("phrase with a character without a row") << u"我乙"_s << comma << 55 << u""_s;
        QTest::newRow("character without a row") << u"乙"_s << comma << 39 << u""_s;
        QTest::newRow("empty text") << u""_s << comma << 39 << u""_s;
    }

    // Quick codes follow from the Cangjie codes of the character table, for characters and phrases alike.
    void quickLookup()
    {
        QFETCH(QString, text);
        QFETCH(QString, separator);
        QFETCH(int, maxLength);
        QFETCH(QString, codes);
        clsSqlDb db;
        QVERIFY(db.ConnectDB(m_charPath));
        const CodeLookupResult found = LookupQuickCodes(db, text, separator, maxLength);
        // Finding nothing is a success with empty codes, so this holds for the rows that expect an
        // empty text too.
        QVERIFY(found.ok);
        QCOMPARE(found.codes, codes);
    }

    // ConnectDB is not called here: a lookup on such an object has to come back with an empty
    // text.
    void unconnectedObjectGivesEmptyText()
    {
        clsSqlDb db;
        QCOMPARE(LookupCodeText(db, QStringLiteral("Char"), QStringLiteral("日"), QStringLiteral(",")),
                 QString());
    }
    // A database with damaged pages: the key and the first page are sound, so it connects, but the
    // lookups must fail with the engine's reason rather than answer "no codes".
    void damagedDatabaseFailsLookups()
    {
        // The 4000 filler rows spread the table over many pages. Their texts run from U+4E01 to
        // U+5DA0, which leaves out 一 (U+4E00) and 龜 (U+9F9C) but takes in 學 (U+5B78). 0x5B78 -
        // 0x4E01 is 3447, so 學 has code3447 from the loop and hbnd from its own row.
        QList<CodeRow> rows;
        for (int i = 0; i < 4000; ++i)
            rows.append({QString(QChar(0x4E01 + i)), QStringLiteral("code%1").arg(i)});
        rows.append({QStringLiteral("一"), QStringLiteral("m")});
        rows.append({QStringLiteral("龜"), QStringLiteral("nxu")});
        rows.append({QStringLiteral("學"), QStringLiteral("hbnd")});
        // A folder of its own, because the file has the same name as the shared character fixture.
        const QString folder = m_dir.filePath(QStringLiteral("damaged"));
        const QString path =
            WriteFixture(folder, QStringLiteral("lum_char.db"), QStringLiteral("Char"), rows);
        {
            // Shows that lookups work before the damage, both for a text with a code and for one
            // without. The block ends the connection before the file is changed.
            clsSqlDb db;
            QVERIFY(db.ConnectDB(path));
            const CodeLookupResult sound =
                LookupCodes(db, QStringLiteral("Char"), QStringLiteral("龜"), QStringLiteral(","));
            QVERIFY(sound.ok);
            QCOMPARE(sound.codes, QStringLiteral("nxu"));
            const CodeLookupResult none =
                LookupCodes(db, QStringLiteral("Char"), QStringLiteral("x"), QStringLiteral(","));
            QVERIFY(none.ok);
            QVERIFY(none.codes.isEmpty());
        }
        // One byte flipped in the middle of every page after the first. (The engine notices a flip only
        // where it lands in a page's content, so not every lookup meets one.)
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        const int pageSize = 4096;
        // Makes sure there are several pages after the first to damage.
        QVERIFY(bytes.size() > 4 * pageSize);
        // Starting at the second page leaves the first as it was. The first byte changed is at
        // 4096 + 2048 = 6144, and XOR with a nonzero value always changes it.
        for (qsizetype page = pageSize; page < bytes.size(); page += pageSize)
            bytes[page + pageSize / 2] = char(bytes.at(page + pageSize / 2) ^ 0x5A);
        // Reading left the position at the end of the file, where writing would append a copy
        // instead of replacing the content.
        QVERIFY(file.seek(0));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();

        // Errors are expected from here on, so the notifier does nothing until it is reset at the
        // end.
        SetSqlDbNotifier([](const QString&, const QString&) {});
        clsSqlDb db;
        QVERIFY(db.ConnectDB(path));
        // Each lookup either reads its codes whole or fails with the engine's reason; an empty answer
        // with no error would be stored as "no codes" for good.
        const QList<QPair<QString, QString>> expected = {
            {QStringLiteral("一"), QStringLiteral("m")},
            {QStringLiteral("龜"), QStringLiteral("nxu")},
            {QStringLiteral("學"), QStringLiteral("code3447,hbnd")}};
        int failed = 0;
        for (const auto& [text, codes] : expected) {
            const CodeLookupResult result =
                LookupCodes(db, QStringLiteral("Char"), text, QStringLiteral(","));
            if (result.ok) {
                QCOMPARE(result.codes, codes);
                continue;
            }
            // A failed lookup has to carry an error number, a message that begins with that same
            // number, and no partial codes.
            ++failed;
            QVERIFY(result.errorNumber != 0);
            QVERIFY(result.error.startsWith(QStringLiteral("Error: %1\r\n").arg(result.errorNumber)));
            QVERIFY(result.codes.isEmpty());
        }
        // If no lookup failed, the damage was never met and the checks above proved nothing about
        // errors.
        QVERIFY(failed > 0);
        SetSqlDbNotifier(nullptr);
    }
};

QTEST_GUILESS_MAIN(TestCodeLookup)
#include "tst_codelookup.moc"
