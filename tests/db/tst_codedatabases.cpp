// The installed code databases, checked against the rime data they are generated from.

#include "core/inifile.h"
#include "db/clssqldb.h"
#include "db/codelookup.h"
#include "db/dbkey.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The trailing slash belongs to both folder constants, because file names are appended to them
// directly.
const QString LauncherData = QStringLiteral(LUM_STAGE "/data/");
const QString EditorData = QStringLiteral(LUM_EDITOR_STAGE "/data/");

// Text mode turns CRLF into LF before the split. A file that cannot be opened gives an empty list,
// which the size checks in initTestCase then reject. A final newline leaves one empty last line,
// which the field counts there drop.
QStringList readLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
}

// Reads the whole table through the SQL function DECRYPT as (text, code) pairs. ORDER BY rowid
// matters: the order checks below compare these rows with the source files, and without it SQL
// promises no order. The table name goes into the statement as it stands, so callers pass fixed
// names.
QList<QStringList> allRows(clsSqlDb& db, const QString& table)
{
    QList<QStringList> rows;
    clsSqlDb::ResultSet rs =
        db.Exec(QStringLiteral("SELECT DECRYPT(Text), DECRYPT(Code) FROM %1 ORDER BY rowid").arg(table));
    while (!rs.EOF_()) {
        rows.append({rs.Value(0), rs.Value(1)});
        rs.MoveNext();
    }
    return rows;
}

// An unreadable file gives an empty array instead of a hash, so two missing files would compare
// equal. The caller has to check that one of them exists.
QByteArray digest(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

class TestCodeDatabases : public QObject
{
    Q_OBJECT

private:
    // The Cangjie table's (text, code) lines in file order, and the phrase list with frequencies.
    QList<QPair<QString, QString>> m_dict;
    QHash<QString, qint64> m_essay;
    // QHash keeps no order, so the file order of the phrases is held here. Both containers take a
    // phrase together, on its first line.
    QStringList m_essayOrder;
    QList<QStringList> m_charRows;
    QList<QStringList> m_phraseRows;

private slots:
    void initTestCase()
    {
        // QFAIL returns only from the lambda: the failure is recorded, but the code that met the
        // database error carries on. The notifier stays set for the later tests.
        SetSqlDbNotifier([](const QString&, const QString& text) { QFAIL(qPrintable(text)); });
        bool inTable = false;
        for (const QString& line : readLines(QStringLiteral(LUM_RIME_DATA_DIR "/cangjie5.dict.yaml"))) {
            // Lines up to "..." are the YAML header and must not be taken for table entries.
            if (line == QLatin1String("...")) {
                inTable = true;
                continue;
            }
            const QStringList f = line.split(QLatin1Char('\t'));
            // The field count drops blank lines and others without a tab. Columns after the second
            // are ignored.
            if (inTable && f.size() >= 2 && !line.startsWith(QLatin1Char('#')))
                m_dict.append({f.at(0), f.at(1)});
        }
        for (const QString& line : readLines(QStringLiteral(LUM_RIME_DATA_DIR "/essay.txt"))) {
            const QStringList f = line.split(QLatin1Char('\t'));
            // A phrase listed again keeps its first frequency and place, so m_essayOrder has no
            // duplicates.
            if (f.size() >= 2 && !m_essay.contains(f.at(0))) {
                m_essay.insert(f.at(0), f.at(1).toLongLong());
                m_essayOrder.append(f.at(0));
            }
        }
        // A missing or cut-off source would leave the later comparisons with little to compare. A
        // failure here makes Qt Test skip the other tests.
        QVERIFY(m_dict.size() > 20000);
        QVERIFY(m_essay.size() > 100000);

        clsSqlDb chars, phrases;
        QVERIFY(chars.ConnectDB(LauncherData + QStringLiteral("lum_char.db")));
        QVERIFY(phrases.ConnectDB(LauncherData + QStringLiteral("lum_phrase.db")));
        m_charRows = allRows(chars, QStringLiteral("Char"));
        m_phraseRows = allRows(phrases, QStringLiteral("Phrase"));
    }

    void bothProgramsGetTheSameFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("character database") << u"lum_char.db"_s;
        QTest::newRow("phrase database") << u"lum_phrase.db"_s;
        QTest::newRow("key setting") << u"dbkey.ini"_s;
    }

    void bothProgramsGetTheSameFiles()
    {
        QFETCH(QString, file);
        // Must come before the comparison, since digest gives the same empty result for any file
        // it cannot open. With the launcher's file present, a missing editor file shows up as a
        // difference.
        QVERIFY(QFile::exists(LauncherData + file));
        QCOMPARE(digest(EditorData + file), digest(LauncherData + file));
    }

    void keySettingIsTheRepositorysValue()
    {
        const QByteArray installed = ReadCodeDatabaseKey(LauncherData);
        // Checked before the comparison, so that two equal but malformed values do not pass.
        QVERIFY(IsValidCodeDatabaseKey(installed));
        QCOMPARE(installed,
                 ReadIniValue(QLatin1String(CodeDatabaseKeySection), QLatin1String(CodeDatabaseKeyName),
                              QStringLiteral(LUM_SOURCE_DIR "/data/db/dbkey.ini"))
                     .toLatin1());
    }

    void databasesAreEncrypted_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("character database") << u"lum_char.db"_s;
        QTest::newRow("phrase database") << u"lum_phrase.db"_s;
    }

    void databasesAreEncrypted()
    {
        QFETCH(QString, file);
        // Only the launcher's files are read here; bothProgramsGetTheSameFiles ties the editor's
        // copies to them.
        QFile f(LauncherData + file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // An unencrypted SQLite file begins with this text.
        QVERIFY(!bytes.startsWith("SQLite format 3"));
        // Clear text long enough not to turn up in random bytes by chance.
        QVERIFY(!bytes.contains("CREATE TABLE"));
        QVERIFY(!bytes.contains("DECRYPT(Text)"));
    }

    void wellKnownCodes_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("codes");
        const QString comma = QStringLiteral(",");
        QTest::newRow("日") << u"Char"_s << u"日"_s << comma << u"a"_s;
        QTest::newRow("天") << u"Char"_s << u"天"_s << comma << u"mk"_s;
        // The table's "z" symbol shortcut of 我 is left out.
        QTest::newRow("我") << u"Char"_s << u"我"_s << comma << u"hqi"_s;
        QTest::newRow("several codes, x code kept") << u"Char"_s << u"沉"_s << comma << u"ebhn,ebhu,xebhu"_s;
        QTest::newRow("several codes joined by bar")
            << u"Char"_s << u"沉"_s << u"|"_s << u"ebhn|ebhu|xebhu"_s;
        QTest::newRow("code listed twice appears once") << u"Char"_s << u"叉"_s << comma << u"ei,xei"_s;
        QTest::newRow("HKSCS character") << u"Char"_s << u"门"_s << comma << u"lis"_s;
        QTest::newRow("character outside Big5 and HKSCS") << u"Char"_s << u"爲"_s << comma << u""_s;
        QTest::newRow("symbol shortcut only") << u"Char"_s << u"，"_s << comma << u""_s;
        // Phrase codes worked out by hand from the table's rules and codes.
        QTest::newRow("two characters") << u"Phrase"_s << u"我們"_s << comma << u"hioan"_s;
        QTest::newRow("two characters, one-letter first") << u"Phrase"_s << u"中華"_s << comma << u"ltmj"_s;
        QTest::newRow("two characters with tail anchors") << u"Phrase"_s << u"周圍"_s << comma << u"brwdq"_s;
        QTest::newRow("four characters, tail anchor") << u"Phrase"_s << u"中華民國"_s << comma << u"ljrpw"_s;
        QTest::newRow("common phrase") << u"Phrase"_s << u"電腦"_s << comma << u"mubvw"_s;
    }

    void wellKnownCodes()
    {
        QFETCH(QString, table);
        QFETCH(QString, text);
        QFETCH(QString, separator);
        QFETCH(QString, codes);
        // Each row runs against both programs' folders, with a fresh connection for each.
        for (const QString& folder : {LauncherData, EditorData}) {
            clsSqlDb db;
            const QString file = table == QLatin1String("Char") ? QStringLiteral("lum_char.db")
                                                                : QStringLiteral("lum_phrase.db");
            QVERIFY(db.ConnectDB(folder + file));
            QCOMPARE(LookupCodeText(db, table, text, separator), codes);
        }
    }

    // A Quick code is the first and last letter of a Cangjie code, and shorter codes stay as they
    // are: hqi gives hi, m stays m. A phrase strings together the Quick codes of its characters,
    // so 倉頡 is or from oiar plus gc from grmbc. The limits 39 and 55 are the lengths that the
    // table tests below allow for the joined codes of a character and of a phrase.
    void wellKnownQuickCodes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QString>("codes");
        QTest::newRow("我 hqi") << u"我"_s << 39 << u"hi"_s;
        QTest::newRow("明 ab") << u"明"_s << 39 << u"ab"_s;
        QTest::newRow("倉 oiar") << u"倉"_s << 39 << u"or"_s;
        QTest::newRow("頡 grmbc") << u"頡"_s << 39 << u"gc"_s;
        QTest::newRow("一 m") << u"一"_s << 39 << u"m"_s;
        QTest::newRow("several codes, x code kept") << u"沉"_s << 39 << u"en,eu,xu"_s;
        QTest::newRow("phrase 倉頡") << u"倉頡"_s << 55 << u"orgc"_s;
        QTest::newRow("phrase 我們") << u"我們"_s << 55 << u"hion"_s;
    }

    // The installed character databases give the Quick codes of both programs.
    void wellKnownQuickCodes()
    {
        QFETCH(QString, text);
        QFETCH(int, maxLength);
        QFETCH(QString, codes);
        for (const QString& folder : {LauncherData, EditorData}) {
            clsSqlDb db;
            // Phrases are looked up here too, because their Quick codes are built from the
            // characters' codes and not from the phrase table.
            QVERIFY(db.ConnectDB(folder + QStringLiteral("lum_char.db")));
            const CodeLookupResult found = LookupQuickCodes(db, text, QStringLiteral(","), maxLength);
            QVERIFY(found.ok);
            QCOMPARE(found.codes, codes);
        }
    }

    void charactersHaveTheirTableCodesInTableOrder()
    {
        // Per character, its non-"z" codes of the table, once each, in the table's order.
        QHash<QString, QStringList> expected;
        for (const auto& [text, code] : m_dict) {
            // The lookup adds an entry even when all codes of a character start with "z". Its list
            // then stays empty, so storing such a character would fail the comparison below.
            QStringList& codes = expected[text];
            if (!code.startsWith(QLatin1Char('z')) && !codes.contains(code))
                codes.append(code);
        }
        QHash<QString, QStringList> stored;
        for (const QStringList& row : m_charRows)
            stored[row.at(0)].append(row.at(1));

        // Not every character of the source is stored, so the number is held to a range instead of
        // being compared with expected.
        QVERIFY2(stored.size() > 17000 && stored.size() < 18500, qPrintable(QString::number(stored.size())));
        qsizetype rows = 0;
        for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
            // Lists are compared element by element, so a missing, extra or reordered code fails.
            QCOMPARE(it.value(), expected.value(it.key()));
            QVERIFY(it.value().join(QLatin1Char(',')).size() <= 39);
            rows += it.value().size();
        }
        QCOMPARE(rows, m_charRows.size());

        // The whole table keeps the order of the source: its rows are a subsequence of the table's lines.
        qsizetype at = 0;
        // Both lists are walked once, and the position only moves forward. Stepping past a matched
        // line keeps it from serving two rows, and a row out of order runs the position to the end
        // and fails.
        for (const QStringList& row : m_charRows) {
            while (at < m_dict.size() &&
                   (m_dict.at(at).first != row.at(0) || m_dict.at(at).second != row.at(1)))
                ++at;
            QVERIFY2(at < m_dict.size(), qPrintable(row.join(QLatin1Char(' '))));
            ++at;
        }
    }

    void phrasesAreTheMostFrequentCodablePhrases()
    {
        // Characters that can be part of a phrase: those with at least one code not starting with
        // "x". 沉 counts because of ebhn, although it also has xebhu.
        QSet<QString> chars;
        for (const QStringList& row : m_charRows) {
            if (!row.at(1).startsWith(QLatin1Char('x')))
                chars.insert(row.at(0));
        }
        QHash<QString, QStringList> stored;
        QStringList order;
        for (const QStringList& row : m_phraseRows) {
            // Has to run before the append below, which creates the entry and would make every
            // phrase look already seen.
            if (!stored.contains(row.at(0)))
                order.append(row.at(0));
            stored[row.at(0)].append(row.at(1));
        }
        QVERIFY2(stored.size() >= 30000, qPrintable(QString::number(stored.size())));

        // Becomes the lowest frequency among the stored phrases, the cutoff for the completeness
        // check that follows.
        qint64 lowest = std::numeric_limits<qint64>::max();
        for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
            // Counted in code points, so a character outside the basic plane counts as one and not
            // as two UTF-16 units.
            const QList<uint> points = it.key().toUcs4();
            QVERIFY(points.size() >= 2 && points.size() <= 6);
            QVERIFY2(m_essay.contains(it.key()), qPrintable(it.key()));
            for (const uint cp : points)
                QVERIFY(chars.contains(QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1)));
            QVERIFY(it.value().join(QLatin1Char(',')).size() <= 55);
            // A set drops duplicates, so equal sizes mean that no code of the phrase is repeated.
            QCOMPARE(QSet<QString>(it.value().cbegin(), it.value().cend()).size(), it.value().size());
            for (const QString& code : it.value())
                QVERIFY(code.size() >= 2 && code.size() <= 5 && !code.startsWith(QLatin1Char('z')));
            lowest = std::min(lowest, m_essay.value(it.key()));
        }

        // Every more frequent phrase of the list that could be coded is in.
        for (const QString& text : m_essayOrder) {
            const QList<uint> points = text.toUcs4();
            // Phrases level with the cutoff may be left out, since the choice among equals is
            // open. With a lowest frequency of 100, a phrase at 101 must be stored and one at 100
            // need not be.
            if (m_essay.value(text) <= lowest || points.size() < 2 || points.size() > 6)
                continue;
            bool codable = true;
            for (const uint cp : points)
                codable =
                    codable && chars.contains(QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1));
            if (codable)
                QVERIFY2(stored.contains(text), qPrintable(text));
        }

        // Stored in the order of the list.
        qsizetype at = 0;
        // The position stays on the match. The next phrase is a different one, so the search moves
        // on by itself.
        for (const QString& text : order) {
            while (at < m_essayOrder.size() && m_essayOrder.at(at) != text)
                ++at;
            QVERIFY2(at < m_essayOrder.size(), qPrintable(text));
        }
    }

    void lookupIsAnIndexSearch_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("table");
        QTest::newRow("characters") << u"lum_char.db"_s << u"Char"_s;
        QTest::newRow("phrases") << u"lum_phrase.db"_s << u"Phrase"_s;
    }

    void lookupIsAnIndexSearch()
    {
        QFETCH(QString, file);
        QFETCH(QString, table);
        clsSqlDb db;
        QVERIFY(db.ConnectDB(LauncherData + file));
        // Asks the engine how it would run the statement that CodeLookupSql builds, so the test
        // follows changes to that statement.
        clsSqlDb::ResultSet plan =
            db.Exec(QStringLiteral("EXPLAIN QUERY PLAN ") + CodeLookupSql(table), {QStringLiteral("日")});
        QVERIFY(!plan.EOF_());
        // SEARCH with an index means that only matching entries are visited, where SCAN would go
        // through the whole table. <expr> shows that the index is on an expression and not on a
        // plain column. The wording is the engine's own, so an engine that phrases its plans
        // differently fails here even if the index is used.
        QCOMPARE(plan.Value(QStringLiteral("detail")),
                 QStringLiteral("SEARCH TABLE %1 USING INDEX %1Text (<expr>=?)").arg(table));
    }
};

QTEST_GUILESS_MAIN(TestCodeDatabases)
#include "tst_codedatabases.moc"
