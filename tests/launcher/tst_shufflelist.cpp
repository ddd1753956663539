/*
 * Checks the shuffle in two ways: with scripted random numbers, where the resulting order can be
 * worked out by hand, and with the seeded generator, where the spread of results and their
 * repeatability count. ShuffleList takes its randomness as a callable, which is what lets a test
 * feed it a fixed list.
 */
#include "preparation/shufflelist.h"

#include <QMap>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_shufflelist : public QObject
{
    Q_OBJECT
private slots:
    void followsTheRule_data();
    void followsTheRule();
    void permutationsAreUniform();
    void sameSeedSameOrder();
};

void tst_shufflelist::followsTheRule_data()
{
    QTest::addColumn<QList<double>>("randoms");
    QTest::addColumn<QStringList>("expected");
    // k = 3, 2, 1, 0; j = floor((k + 1) * r).
    QTest::addRow("r near 1 keeps every entry")
        << QList<double>{0.999, 0.999, 0.999, 0.999} << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s};
    // Here j is always 0: a b c d becomes d b c a, then c b d a, then b c d a.
    QTest::addRow("r 0 swaps each with the first")
        << QList<double>{0.0, 0.0, 0.0, 0.0} << QStringList{u"b"_s, u"c"_s, u"d"_s, u"a"_s};
    // k=3: j=floor(4*.5)=2 -> a b d c; k=2: j=floor(3*.4)=1 -> a d b c; k=1: j=floor(2*.9)=1; k=0: j=0.
    QTest::addRow("mixed draws") << QList<double>{0.5, 0.4, 0.9, 0.3}
                                 << QStringList{u"a"_s, u"d"_s, u"b"_s, u"c"_s};
}

void tst_shufflelist::followsTheRule()
{
    QFETCH(QList<double>, randoms);
    QFETCH(QStringList, expected);
    QStringList list{u"a"_s, u"b"_s, u"c"_s, u"d"_s};
    int next = 0;
    ShuffleList(list, [&] { return randoms.at(next++); });
    // One draw per entry, including the last step at k = 0, where the swap can change nothing.
    QCOMPARE(next, 4);
    QCOMPARE(list, expected);
}

void tst_shufflelist::permutationsAreUniform()
{
    // A fixed seed makes the statistic the same on every run, so the test cannot fail by chance
    // now and then.
    RandomSource random(12345);
    QMap<QString, int> counts;
    const int runs = 60000;
    for (int i = 0; i < runs; ++i) {
        QStringList list{u"a"_s, u"b"_s, u"c"_s};
        ShuffleList(list, random);
        ++counts[list.join(QString())];
    }
    QCOMPARE(counts.size(), 6);
    // Chi-square with 5 degrees of freedom; 20.5 is the 0.1 % point.
    double chi = 0;
    for (int c : counts) {
        // Each of the 6 orders is expected 10000 times; a count of 10100 adds 100 * 100 / 10000 =
        // 1 to the sum.
        const double e = runs / 6.0;
        chi += (c - e) * (c - e) / e;
    }
    QVERIFY2(chi < 20.5, qPrintable(QString::number(chi)));
}

void tst_shufflelist::sameSeedSameOrder()
{
    QStringList a, b;
    for (int i = 0; i < 30; ++i)
        a << QString::number(i);
    b = a;
    RandomSource first(7), second(7);
    ShuffleList(a, first);
    ShuffleList(b, second);
    QCOMPARE(a, b);
    QVERIFY(RandomSource::ClockSeed() != 0);
}

QTEST_APPLESS_MAIN(tst_shufflelist)
#include "tst_shufflelist.moc"
