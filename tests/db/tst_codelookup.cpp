#include "db/clssqldb.h"
#include "db/codelookup.h"
#include "dbfixture.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QtTest>

class TestCodeLookup : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_charPath;
    QString m_phrasePath;

private slots:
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
                                   {QStringLiteral("日日"), QStringLiteral("aa")}});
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
        QTest::newRow("character with one code") << "char"
                                                 << "Char"
                                                 << "日" << comma << "a";
        QTest::newRow("several codes joined by comma") << "char"
                                                       << "Char"
                                                       << "沉" << comma << "ebhn,ebhu,xebhu";
        QTest::newRow("several codes joined by bar") << "char"
                                                     << "Char"
                                                     << "沉" << bar << "ebhn|ebhu|xebhu";
        QTest::newRow("codes in stored order, not sorted") << "char"
                                                           << "Char"
                                                           << "甲" << comma << "wl,aa";
        QTest::newRow("character without a row") << "char"
                                                 << "Char"
                                                 << "乙" << comma << "";
        QTest::newRow("empty text") << "char"
                                    << "Char"
                                    << "" << comma << "";
        QTest::newRow("whole text only, no prefix match") << "char"
                                                          << "Char"
                                                          << "日日日" << comma << "";
        QTest::newRow("phrase") << "phrase"
                                << "Phrase"
                                << "我們" << comma << "hioan";
        QTest::newRow("phrase with two codes") << "phrase"
                                               << "Phrase"
                                               << "叉燒" << bar << "eifgu|eiu";
        QTest::newRow("phrase without a row") << "phrase"
                                              << "Phrase"
                                              << "他們" << comma << "";
        QTest::newRow("single quote") << "char"
                                      << "Char"
                                      << "a'b" << comma << "qq";
        QTest::newRow("single quote in a phrase") << "phrase"
                                                  << "Phrase"
                                                  << "It's" << comma << "ms";
        QTest::newRow("doubled quote is two quotes") << "char"
                                                     << "Char"
                                                     << "a''b" << comma << "";
        QTest::newRow("quote that would end a literal") << "char"
                                                        << "Char"
                                                        << "' OR '1'='1" << comma << "";
        QTest::newRow("backslash") << "char"
                                   << "Char"
                                   << "a\\b" << comma << "rr";
        QTest::newRow("percent sign") << "char"
                                      << "Char"
                                      << "100%" << comma << "pp";
        QTest::newRow("percent sign is no wildcard") << "char"
                                                     << "Char"
                                                     << "%" << comma << "";
        QTest::newRow("underscore is no wildcard") << "char"
                                                   << "Char"
                                                   << "_" << comma << "";
        QTest::newRow("table name in other case") << "char"
                                                  << "char"
                                                  << "日" << comma << "a";
        QTest::newRow("other table names are refused") << "char"
                                                       << "Char WHERE 1 --"
                                                       << "日" << comma << "";
        QTest::newRow("table missing from the database") << "phrase"
                                                         << "Char"
                                                         << "日" << comma << "";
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
        QVERIFY(charDb.ConnectDB(m_charPath));
        QCOMPARE(LookupCodeText(charDb, QStringLiteral("Char"), QStringLiteral("甲"), separator),
                 QStringLiteral("wl") + separator + QStringLiteral("aa"));
    }

    void unconnectedObjectGivesEmptyText()
    {
        clsSqlDb db;
        QCOMPARE(LookupCodeText(db, QStringLiteral("Char"), QStringLiteral("日"), QStringLiteral(",")),
                 QString());
    }
};

QTEST_GUILESS_MAIN(TestCodeLookup)
#include "tst_codelookup.moc"
