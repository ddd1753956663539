/*
 * Checks with tables of rows how a review card moves on after an answer and which questions a
 * practice gets. Each _data slot fills a table, and QtTest runs the slot of the same name once for
 * each of its rows. Neither the clock nor chance plays a part: the day is a constant and the pick
 * function is handed in.
 */
#include "progress/reviewschedule.h"

#include <QTest>

class tst_reviewschedule : public QObject
{
    Q_OBJECT
private slots:
    void nextReview_data();
    void nextReview();
    void practiceEntries_data();
    void practiceEntries();
};

using Card = std::optional<ReviewCard>;
// addColumn and QFETCH carry values by their meta type, so the optional card is declared as one.
// An empty Card stands for an item in no box.
Q_DECLARE_METATYPE(Card)

namespace {
const QDate Day(2026, 3, 2);

// Counts the due date from Day: Box(2, 3) is due on 5 March 2026, and Box(1, -5) was due on 25
// February.
Card Box(int box, int dueIn)
{
    return ReviewCard{box, Day.addDays(dueIn)};
}
} // namespace

void tst_reviewschedule::nextReview_data()
{
    QTest::addColumn<Card>("card");
    QTest::addColumn<bool>("right");
    QTest::addColumn<Card>("expected");

    QTest::newRow("a new miss comes back the same day") << Card() << false << Box(0, 0);
    QTest::newRow("a right answer of an item not in the boxes changes nothing") << Card() << true << Card();
    QTest::newRow("right the same day: back after one day") << Box(0, 0) << true << Box(1, 1);
    QTest::newRow("right after one day: back after three") << Box(1, 0) << true << Box(2, 3);
    QTest::newRow("right after three days: back after seven") << Box(2, 0) << true << Box(3, 7);
    QTest::newRow("right after seven days: out of the boxes") << Box(3, 0) << true << Card();
    // Due on 25 February and answered on 2 March, the card comes back on 5 March; three days from
    // the old date would be 28 February, already past.
    QTest::newRow("right when overdue moves on from the day answered") << Box(1, -5) << true << Box(2, 3);
    QTest::newRow("right before it is due changes nothing") << Box(2, 2) << true << Box(2, 2);
    QTest::newRow("a miss in a later box starts over the same day") << Box(3, 4) << false << Box(0, 0);
    QTest::newRow("a miss in box 0 stays due that day") << Box(0, 0) << false << Box(0, 0);
}

void tst_reviewschedule::nextReview()
{
    QFETCH(Card, card);
    QFETCH(bool, right);
    QFETCH(Card, expected);
    const Card next = NextReview(card, right, Day);
    QCOMPARE(next.has_value(), expected.has_value());
    // QCOMPARE leaves the function when it fails, so here expected holds a card whenever next
    // does.
    if (next) {
        QCOMPARE(next->box, expected->box);
        QCOMPARE(next->due, expected->due);
    }
}

void tst_reviewschedule::practiceEntries_data()
{
    QTest::addColumn<QStringList>("due");
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("expected");

    const QStringList installed{QStringLiteral("001|一"), QStringLiteral("002|二"), QStringLiteral("003|三"),
                                QStringLiteral("004|四")};
    // pick() always takes the first of what is left, so the new items come in file order.
    QTest::newRow("due items first, filled with new items")
        << QStringList{QStringLiteral("三")} << installed << 3
        << QStringList{QStringLiteral("003|三"), QStringLiteral("001|一"), QStringLiteral("002|二")};
    QTest::newRow("more due items than questions: the earliest due")
        << QStringList{QStringLiteral("四"), QStringLiteral("二"), QStringLiteral("一")} << installed << 2
        << QStringList{QStringLiteral("004|四"), QStringLiteral("002|二")};
    QTest::newRow("nothing due: all new")
        << QStringList() << installed << 2 << QStringList{QStringLiteral("001|一"), QStringLiteral("002|二")};
    QTest::newRow("a due item no longer installed is asked without its prompt")
        << QStringList{QStringLiteral("五")} << installed << 2
        << QStringList{QStringLiteral("|五"), QStringLiteral("001|一")};
    // 一 is due and also installed, yet it is asked once: two entries come back for a count of 20.
    QTest::newRow("too few items: as many as there are")
        << QStringList{QStringLiteral("一")} << installed.mid(0, 2) << 20
        << QStringList{QStringLiteral("001|一"), QStringLiteral("002|二")};
}

void tst_reviewschedule::practiceEntries()
{
    QFETCH(QStringList, due);
    QFETCH(QStringList, installed);
    QFETCH(int, count);
    QFETCH(QStringList, expected);
    // With a pick that answers 0 the new items are the same on each run, so the list can be
    // compared with its order.
    QCOMPARE(PracticeEntries(due, installed, count, [](int) { return 0; }), expected);
}

QTEST_GUILESS_MAIN(tst_reviewschedule)
#include "tst_reviewschedule.moc"
