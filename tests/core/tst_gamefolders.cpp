/*
 * Checks the search for a free numbered game folder, the detection of half-width characters and
 * the lookup of game titles. QTest runs a slot once for each row of the matching _data slot, and
 * QFETCH pulls the columns by name. The folder tests work on real folders inside a QTemporaryDir
 * local to the function, so they share no state.
 */
#include "core/fullwidth.h"
#include "core/gamefolders.h"
#include "core/gametitles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class TestGameFolders : public QObject
{
    Q_OBJECT

private slots:
    void findFreeGameFolder_data()
    {
        QTest::addColumn<QList<int>>("taken");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty location") << QList<int>{} << "單字練習區_001/";
        QTest::newRow("next after taken") << QList<int>{1, 2} << "單字練習區_003/";
        QTest::newRow("gap reused") << QList<int>{1, 3} << "單字練習區_002/";
    }
    void findFreeGameFolder()
    {
        QFETCH(QList<int>, taken);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString parent = dir.path() + QLatin1Char('/');
        // Numbers are padded to three digits, so 1 becomes 單字練習區_001; without the padding the
        // folder would not occupy the name the search tries.
        for (int n : taken)
            QVERIFY(QDir().mkpath(parent + QStringLiteral("單字練習區_%1").arg(n, 3, 10, QLatin1Char('0'))));
        // With 1 and 3 taken the result must be number 002: the lowest free number wins, not the
        // highest plus one.
        QCOMPARE(FindFreeGameFolder(parent, QStringLiteral("單字練習區_")), parent + expected);
        // It only tests: nothing new is created.
        QCOMPARE(QDir(parent).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), taken.size());
    }

    void parentWithoutSlash()
    {
        QTemporaryDir dir;
        // The parent comes without a closing slash here, so the function has to put one between
        // parent and name.
        QCOMPARE(FindFreeGameFolder(dir.path(), QStringLiteral("game")),
                 dir.path() + QStringLiteral("/game001/"));
    }

    void allTaken()
    {
        QTemporaryDir dir;
        const QString parent = dir.path() + QLatin1Char('/');
        // Three digits end at 999. With 001 to 999 all present no name is left, and an empty
        // string reports that.
        for (int n = 1; n <= 999; ++n)
            QVERIFY(QDir().mkdir(parent + QStringLiteral("game%1").arg(n, 3, 10, QLatin1Char('0'))));
        QCOMPARE(FindFreeGameFolder(parent, QStringLiteral("game")), QString());
    }

    void containsHalfWidth_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("half");
        QTest::newRow("full-width passage") << QStringLiteral("床前明月光，疑是地上霜。") << false;
        QTest::newRow("full-width space passes") << QStringLiteral("春眠　不覺曉") << false;
        QTest::newRow("line breaks are ignored") << QStringLiteral("床前明月光\r\n疑是地上霜\n") << false;
        QTest::newRow("only line breaks") << QStringLiteral("\r\n") << false;
        QTest::newRow("ascii space fails") << QStringLiteral("床前 明月光") << true;
        QTest::newRow("latin letter fails") << QStringLiteral("床前a明月光") << true;
        QTest::newRow("digit fails") << QStringLiteral("床前1明月光") << true;
        QTest::newRow("ascii punctuation fails") << QStringLiteral("床前明月光,") << true;
        QTest::newRow("question mark fails") << QStringLiteral("何處?") << true;
        QTest::newRow("full-width letters pass") << QStringLiteral("ＡＢＣ１２３") << false;
        // This character lies beyond U+FFFF, so QString stores it as two surrogate units; neither
        // may count as half width.
        QTest::newRow("character outside the code page counts as full width")
            << QStringLiteral("𠀀") << false;
        QTest::newRow("empty text") << QString() << false;
    }
    void containsHalfWidth()
    {
        QFETCH(QString, text);
        QFETCH(bool, half);
        QCOMPARE(ContainsHalfWidth(text), half);
    }

    void titles()
    {
        QCOMPARE(GameTitleOf(2), QStringLiteral("單字練習區"));
        QCOMPARE(GameTitleOf(5), QStringLiteral("詩文挑戰站"));
        QCOMPARE(GameTitleOf(6), QString());
    }
};

QTEST_GUILESS_MAIN(TestGameFolders)
#include "tst_gamefolders.moc"
