/*
 * Exercises clsSqlDb, LookupCodeText and SharedCodeDatabase on small encrypted databases written
 * by the fixture. initTestCase installs a notifier that stores messages in the file-level list
 * shown and writes the database at m_path, which the query tests open and do not change. init
 * empties shown before a test or data row, so the number of messages found belongs to that run. A
 * failed connection is expected to give one message, while a failed statement gives none and
 * reports through the error number of its result set. Tests that damage or replace a file work in
 * folders of their own.
 */
#include "db/clssqldb.h"
#include "db/codelookup.h"
#include "dbfixture.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Holds one call of the notifier, so that a test can check both the number of messages and their
// wording.
struct Shown
{
    QString Title;
    QString Text;
};

QList<Shown> shown;
QStringList debugLines;

// Has the signature Qt requires of a message handler. While it is installed, messages of other
// types are dropped and not printed, so it should be active as briefly as possible.
void captureDebug(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtDebugMsg)
        debugLines << message;
}

// The data table carries these values as int, and the test casts them back. The number also names
// the row's folder: MissingFile is 1 and works in damage1.
enum class Damage
{
    None,
    MissingFile,
    WrongKey,
    MissingKeySetting,
    HalfFile,
    CutInsidePage,
    EmptyFile,
    TextFile
};

QList<CodeRow> manyRows()
{
    // Enough rows for a database of several pages, so cutting it leaves a readable first page.
    QList<CodeRow> rows;
    // The texts run from U+4E00 to U+59B7 (0x4E00 + 2999), so they are distinct and fit in one
    // QChar each.
    for (int i = 0; i < 3000; ++i)
        rows.append({QString(QChar(0x4e00 + i)), QStringLiteral("abc%1").arg(i)});
    return rows;
}

// ReadWrite keeps the content on opening, which WriteOnly would not, so the part before the cut
// stays intact. A failed check returns from this helper and not from the test that called it.
void cutFile(const QString& path, qint64 size)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.resize(size));
}

} // namespace

class TestClsSqlDb : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_path;

private slots:
    void initTestCase()
    {
        // Message titles are compared with this application name later, so it has to be set before
        // a connection fails.
        QCoreApplication::setApplicationName(QStringLiteral("LUMCreator"));
        SetSqlDbNotifier([](const QString& title, const QString& text) { shown.append({title, text}); });
        QVERIFY(m_dir.isValid());
        // The second and third rows share one text, which lets lookups show that several codes are
        // joined in order. Other tests rely on there being exactly three rows.
        m_path = WriteFixture(m_dir.filePath(QStringLiteral("good")), QStringLiteral("lum_char.db"),
                              QStringLiteral("Char"),
                              {{QStringLiteral("日"), QStringLiteral("a")},
                               {QStringLiteral("沉"), QStringLiteral("ebhn")},
                               {QStringLiteral("沉"), QStringLiteral("ebhu")}});
        // WriteFixture returns the path even when writing failed and just logs a warning, so the
        // file is checked here.
        QVERIFY(QFile::exists(m_path));
    }

    void init() { shown.clear(); }

    void connectsWithTheKeySetting()
    {
        clsSqlDb db;
        QVERIFY(db.ConnectDB(m_path));
        QVERIFY(db.IsConnected());
        QVERIFY(shown.isEmpty());
        QVERIFY(db.CloseDB());
        QVERIFY(!db.IsConnected());
    }

    void filesAreEncrypted()
    {
        QFile f(m_path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // An unencrypted SQLite file starts with this header and stores its CREATE statements as
        // readable text. The third search looks for a code from the fixture's own rows.
        QVERIFY(!bytes.startsWith("SQLite format 3"));
        QVERIFY(!bytes.contains("CREATE TABLE"));
        QVERIFY(!bytes.contains("ebhn"));
    }

    // The numbers 14, 26 and 11 are SQLite's result codes for a file that cannot be opened, is not
    // a database or is corrupt. A wrong key gives 26 like a plain text file, because without the
    // right key the header cannot be recognised.
    void connectFailsCleanly_data()
    {
        QTest::addColumn<int>("damage");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("description");
        QTest::newRow("missing file")
            << int(Damage::MissingFile) << 14 << QStringLiteral("unable to open database file");
        QTest::newRow("wrong key") << int(Damage::WrongKey) << 26
                                   << QStringLiteral("file is encrypted or is not a database");
        // This case has a text that names the setting, so the user can tell it from a wrong key.
        QTest::newRow("missing key setting") << int(Damage::MissingKeySetting) << 23
                                             << QStringLiteral("The setting CodeDatabaseKey is missing");
        QTest::newRow("file cut to half its pages")
            << int(Damage::HalfFile) << 11 << QStringLiteral("database disk image is malformed");
        QTest::newRow("file cut inside a page")
            << int(Damage::CutInsidePage) << 11 << QStringLiteral("database disk image is malformed");
        // Plain SQLite accepts a file of zero bytes as a new, empty database. Here it has to be
        // refused as damaged.
        QTest::newRow("empty file") << int(Damage::EmptyFile) << 11
                                    << QStringLiteral("database disk image is malformed");
        QTest::newRow("not a database")
            << int(Damage::TextFile) << 26 << QStringLiteral("file is encrypted or is not a database");
    }

    void connectFailsCleanly()
    {
        QFETCH(int, damage);
        QFETCH(int, number);
        QFETCH(QString, description);

        const QString folder = m_dir.filePath(QStringLiteral("damage%1").arg(damage));
        QString path =
            WriteFixture(folder, QStringLiteral("lum_char.db"), QStringLiteral("Char"), manyRows());
        const qint64 size = QFileInfo(path).size();
        // Makes sure that the cuts below leave a substantial part of the file; with a tiny
        // database they would test something else.
        QVERIFY(size > 8 * 1024);
        switch (Damage(damage)) {
        case Damage::MissingFile:
            // The key setting is present in this folder, so the missing file is the one reason for
            // the failure.
            path = QDir(folder).filePath(QStringLiteral("lum_phrase.db"));
            break;
        case Damage::WrongKey:
            // Replaces the setting alone; the database stays encrypted with the fixture's key.
            // Both keys have 21 characters, so the length does not give the difference away.
            WriteKeySetting(folder, QByteArrayLiteral("OtherKey-0123456789ab"));
            break;
        case Damage::MissingKeySetting:
            QVERIFY(QFile::remove(CodeDatabaseKeyFile(folder)));
            break;
        case Damage::HalfFile:
            // Half the size, rounded down to a multiple of 1024: 21504 bytes give 10752 and then
            // 10240.
            cutFile(path, size / 2 / 1024 * 1024);
            break;
        case Damage::CutInsidePage:
            // SQLite pages have at least 512 bytes, so taking off 100 leaves the last one
            // incomplete.
            cutFile(path, size - 100);
            break;
        case Damage::EmptyFile:
            cutFile(path, 0);
            break;
        // The braces give f its own scope. It is destroyed, and so flushed and closed, before
        // ConnectDB opens the file.
        case Damage::TextFile: {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QByteArray(4096, 'x'));
            break;
        }
        case Damage::None:
            break;
        }

        clsSqlDb db;
        QVERIFY(!db.ConnectDB(path));
        QVERIFY(!db.IsConnected());
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().Title, QStringLiteral("LUMCreator"));
        // For a missing file this gives "Error: 14", CR LF and then the description. Only the
        // start is compared, so further details may follow.
        const QString prefix = QStringLiteral("Error: %1\r\n").arg(number);
        QVERIFY2(shown.first().Text.startsWith(prefix + description), qPrintable(shown.first().Text));
        // Nothing is created for a missing file, and a failed object answers lookups with nothing.
        if (Damage(damage) == Damage::MissingFile)
            QVERIFY(!QFile::exists(path));
        // U+4E00 is the first row of manyRows, so outside the missing file case an empty answer
        // comes from the failed connection and not from an unknown text.
        QCOMPARE(LookupCodeText(db, QStringLiteral("Char"), QString(QChar(0x4e00)), QStringLiteral(",")),
                 QString());
        QVERIFY(db.Exec(QStringLiteral("SELECT 1")).EOF_());
        // Counted again because using the failed object must not bring up a second message.
        QCOMPARE(shown.size(), 1);
    }

    void failureIsLoggedWithoutNotifier()
    {
        SetSqlDbNotifier(nullptr);
        // Has to be registered before the call that logs. The test also fails if no such warning
        // arrives, so this line is the actual check.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("LUMCreator Error: 14\\r\\nunable to open")));
        clsSqlDb db;
        QVERIFY(!db.ConnectDB(m_dir.filePath(QStringLiteral("nowhere/lum_char.db"))));
        // Later tests count messages in shown, so the notifier is put back.
        SetSqlDbNotifier([](const QString& title, const QString& text) { shown.append({title, text}); });
    }

    void resultSetWalksRowsInOrder()
    {
        clsSqlDb db;
        QVERIFY(db.ConnectDB(m_path));
        // Ordering by rowid gives the rows as they were inserted, which the expected list relies
        // on.
        clsSqlDb::ResultSet rs =
            db.Exec(QStringLiteral("SELECT DECRYPT(Text), DECRYPT(Code) FROM Char ORDER BY rowid"));
        QStringList seen;
        while (!rs.EOF_()) {
            seen << rs.Value(0) + rs.Value(1);
            rs.MoveNext();
        }
        QCOMPARE(seen,
                 QStringList({QStringLiteral("日a"), QStringLiteral("沉ebhn"), QStringLiteral("沉ebhu")}));
        QVERIFY(rs.atEnd());
        // Moving on at the end must be harmless: the set stays at its end and values read as empty
        // strings.
        rs.MoveNext();
        QVERIFY(rs.EOF_());
        QCOMPARE(rs.Value(0), QString());
    }

    void resultSetOfNoRowsIsAtEndAtOnce()
    {
        clsSqlDb db;
        QVERIFY(db.ConnectDB(m_path));
        // WHERE 0 is a valid statement that matches nothing. Its error number 0 is what tells an
        // empty result from a failed statement, since both are at their end at once.
        const clsSqlDb::ResultSet rs = db.Exec(QStringLiteral("SELECT Code FROM Char WHERE 0"));
        QVERIFY(rs.EOF_());
        QCOMPARE(rs.ErrorNumber(), 0);
    }

    void boundParameterIsAValue()
    {
        clsSqlDb db;
        QVERIFY(db.ConnectDB(m_path));
        // The condition compares decrypted text, so the plain character is bound to the
        // placeholder.
        clsSqlDb::ResultSet rs = db.Exec(
            QStringLiteral("SELECT DECRYPT(Code) FROM Char WHERE DECRYPT(Text) = ?"), {QStringLiteral("日")});
        QVERIFY(!rs.EOF_());
        QCOMPARE(rs.Value(0), QStringLiteral("a"));
    }

    void statementErrorsGiveAnEmptySetAndNoMessage()
    {
        clsSqlDb db;
        QVERIFY(db.ConnectDB(m_path));
        const clsSqlDb::ResultSet bad = db.Exec(QStringLiteral("SELECT nothing FROM Nowhere"));
        QVERIFY(bad.EOF_());
        // 1 is SQLite's general error, here for an unknown table; the 8 below means an attempt to
        // write to a read-only database. The count of 3 afterwards shows that the DELETE changed
        // nothing.
        QCOMPARE(bad.ErrorNumber(), 1);
        // The installed files are only read.
        const clsSqlDb::ResultSet write = db.Exec(QStringLiteral("DELETE FROM Char"));
        QCOMPARE(write.ErrorNumber(), 8);
        QVERIFY(!db.Exec(QStringLiteral("SELECT count(*) FROM Char")).EOF_());
        QCOMPARE(db.Exec(QStringLiteral("SELECT count(*) FROM Char")).Value(0), QStringLiteral("3"));
        QVERIFY(shown.isEmpty());
    }

    void lookupUsesTheIndexOnDecryptedText()
    {
        clsSqlDb db;
        QVERIFY(db.ConnectDB(m_path));
        // Explains the very statement that lookups use. SQLite takes an index on an expression
        // just when the query contains the same expression, so rewording DECRYPT(Text) on one side
        // would silently turn lookups into full scans.
        clsSqlDb::ResultSet plan =
            db.Exec(QStringLiteral("EXPLAIN QUERY PLAN ") + CodeLookupSql(QStringLiteral("Char")),
                    {QStringLiteral("日")});
        QString details;
        while (!plan.EOF_()) {
            details += plan.Value(QStringLiteral("detail")) + QLatin1Char('\n');
            plan.MoveNext();
        }
        QVERIFY2(details.contains(QStringLiteral("USING INDEX CharText")), qPrintable(details));
    }

    void showTableInfoPrintsTheSchema()
    {
        clsSqlDb db;
        QVERIFY(db.ConnectDB(m_path));
        // init clears shown but not this list.
        debugLines.clear();
        const QtMessageHandler previous = qInstallMessageHandler(captureDebug);
        db.ShowTableInfo();
        // The previous handler returns before the checks, because a failing check leaves the test
        // and would keep the capture in place.
        qInstallMessageHandler(previous);
        const QString all = debugLines.join(QLatin1Char('\n'));
        QVERIFY2(all.contains(QStringLiteral("CREATE TABLE Char")), qPrintable(all));
        QVERIFY(all.contains(QStringLiteral("CREATE INDEX CharText ON Char (DECRYPT(Text))")));
        QVERIFY(all.contains(QStringLiteral("tbl_name: Char")));
    }

    void reconnectingReplacesTheConnection()
    {
        const QString other =
            WriteFixture(m_dir.filePath(QStringLiteral("phrase")), QStringLiteral("lum_phrase.db"),
                         QStringLiteral("Phrase"), {{QStringLiteral("我們"), QStringLiteral("hioan")}});
        clsSqlDb db;
        QVERIFY(db.ConnectDB(m_path));
        QVERIFY(db.ConnectDB(other));
        QCOMPARE(LookupCodeText(db, QStringLiteral("Phrase"), QStringLiteral("我們"), QStringLiteral(",")),
                 QStringLiteral("hioan"));
        // The second file has no Char table, so an answer here would mean that the old connection
        // was still in use. The failed statement shows up as an empty string.
        QCOMPARE(LookupCodeText(db, QStringLiteral("Char"), QStringLiteral("日"), QStringLiteral(",")),
                 QString());
    }

    void objectsOnTheSameFileEachHaveTheirConnection()
    {
        // The editor keeps one object per question row, all on the same file.
        clsSqlDb first, second, third;
        QVERIFY(first.ConnectDB(m_path));
        QVERIFY(second.ConnectDB(m_path));
        QVERIFY(third.ConnectDB(m_path));
        // Closing the middle object must not affect the others, even though all three opened the
        // same file.
        QVERIFY(second.CloseDB());
        QCOMPARE(LookupCodeText(first, QStringLiteral("Char"), QStringLiteral("沉"), QStringLiteral(",")),
                 QStringLiteral("ebhn,ebhu"));
        QCOMPARE(LookupCodeText(third, QStringLiteral("Char"), QStringLiteral("日"), QStringLiteral("|")),
                 QStringLiteral("a"));
        QCOMPARE(LookupCodeText(second, QStringLiteral("Char"), QStringLiteral("日"), QStringLiteral("|")),
                 QString());
    }

    void keptStatementAnswersEveryValue()
    {
        // The lookup's statement is prepared once and run again with each value.
        clsSqlDb db;
        QVERIFY(db.ConnectDB(m_path));
        const QString sql = QStringLiteral("SELECT DECRYPT(Code) FROM Char WHERE DECRYPT(Text) = ?");
        // Results of two, one and no rows alternate with a failing statement, so a binding or row
        // left over from the previous run would show in the next count. Three rounds make sure the
        // statement is reused after each of these outcomes.
        for (int round = 0; round < 3; ++round) {
            QCOMPARE(db.Exec(sql, {QStringLiteral("沉")}).RowCount(), 2);
            QCOMPARE(db.Exec(sql, {QStringLiteral("日")}).Value(0), QStringLiteral("a"));
            QCOMPARE(db.Exec(sql, {QStringLiteral("月")}).RowCount(), 0);
            QCOMPARE(db.Exec(QStringLiteral("SELECT nothing FROM Char")).ErrorNumber() != 0, true);
        }
        // A new connection drops the statements of the old one.
        QVERIFY(db.ConnectDB(m_path));
        QCOMPARE(db.Exec(sql, {QStringLiteral("日")}).Value(0), QStringLiteral("a"));
    }

    void sharedConnectionIsOpenedOnce()
    {
        const std::shared_ptr<clsSqlDb> first = SharedCodeDatabase(m_path);
        QVERIFY(first && first->IsConnected());
        // Compares addresses: the second request must return the same object and not merely an
        // equal connection.
        QCOMPARE(SharedCodeDatabase(m_path).get(), first.get());
        QCOMPARE(LookupCodeText(*first, QStringLiteral("Char"), QStringLiteral("日"), QStringLiteral(",")),
                 QStringLiteral("a"));
        QVERIFY(shown.isEmpty());
    }

    void sharedConnectionFollowsAReplacedFile()
    {
        const QString folder = m_dir.filePath(QStringLiteral("replaced"));
        const QString path = WriteFixture(folder, QStringLiteral("lum_char.db"), QStringLiteral("Char"),
                                          {{QStringLiteral("日"), QStringLiteral("a")}});
        // This pointer is held until the end, so the address of the old object cannot be reused
        // and the comparison with after is meaningful.
        const std::shared_ptr<clsSqlDb> before = SharedCodeDatabase(path);
        QVERIFY(before);
        QVERIFY(QFile::remove(path));
        WriteFixture(
            folder, QStringLiteral("lum_char.db"), QStringLiteral("Char"),
            {{QStringLiteral("月"), QStringLiteral("b")}, {QStringLiteral("木"), QStringLiteral("d")}});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Both files may be written within one tick of the file system's clock. Moving the time 60
        // seconds ahead makes the replacement recognisable by its modification time.
        QVERIFY(
            file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        file.close();
        const std::shared_ptr<clsSqlDb> after = SharedCodeDatabase(path);
        QVERIFY(after && after != before);
        QCOMPARE(LookupCodeText(*after, QStringLiteral("Char"), QStringLiteral("月"), QStringLiteral(",")),
                 QStringLiteral("b"));
    }

    void sharedConnectionOfAMissingFileIsNone()
    {
        // The result is a null pointer, which callers have to check before use. The failure is
        // still reported once through the notifier.
        QVERIFY(!SharedCodeDatabase(m_dir.filePath(QStringLiteral("none/lum_char.db"))));
        QCOMPARE(shown.size(), 1);
    }

    void closedObjectAnswersNothing()
    {
        clsSqlDb db;
        QVERIFY(db.ConnectDB(m_path));
        QVERIFY(db.CloseDB());
        // Closing again is allowed and counts as success, so a caller need not track whether the
        // object is open.
        QVERIFY(db.CloseDB());
        QCOMPARE(LookupCodeText(db, QStringLiteral("Char"), QStringLiteral("日"), QStringLiteral(",")),
                 QString());
        QVERIFY(shown.isEmpty());
    }
};

// Runs without a window system; messages go to the notifier set in initTestCase, so no dialog is
// needed.
QTEST_GUILESS_MAIN(TestClsSqlDb)
#include "tst_clssqldb.moc"
