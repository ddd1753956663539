/*
 * Checks how a key code and its keypad flag turn into a digit. digits_data() fills a table of keys
 * and expected digits, and Qt Test runs digits() once for each row; -1 is the result expected for
 * a key that gives no digit.
 */
#include "preparation/keypad.h"

#include <QTest>

class tst_keypad : public QObject
{
    Q_OBJECT
private slots:
    void digits_data();
    void digits();
};

void tst_keypad::digits_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("keypad");
    QTest::addColumn<int>("digit");
    const int withNumLock[] = {Qt::Key_0, Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4,
                               Qt::Key_5, Qt::Key_6, Qt::Key_7, Qt::Key_8, Qt::Key_9};
    // Indexed by digit like withNumLock, so the order matters: entry 5 is Key_Clear, and with d =
    // 5 the row expects Key_Clear with the keypad flag to give 5.
    const int withoutNumLock[] = {Qt::Key_Insert, Qt::Key_End,   Qt::Key_Down,  Qt::Key_PageDown,
                                  Qt::Key_Left,   Qt::Key_Clear, Qt::Key_Right, Qt::Key_Home,
                                  Qt::Key_Up,     Qt::Key_PageUp};
    for (int d = 0; d <= 9; ++d) {
        QTest::addRow("numlock on: keypad %d", d) << withNumLock[d] << true << d;
        QTest::addRow("numlock off: keypad %d", d) << withoutNumLock[d] << true << d;
        QTest::addRow("main keyboard %d does nothing", d) << withNumLock[d] << false << -1;
    }
    QTest::addRow("arrow keys of the main keyboard do nothing") << int(Qt::Key_End) << false << -1;
    QTest::addRow("keypad enter is no digit") << int(Qt::Key_Enter) << true << -1;
    QTest::addRow("keypad plus is no digit") << int(Qt::Key_Plus) << true << -1;
}

void tst_keypad::digits()
{
    QFETCH(int, key);
    QFETCH(bool, keypad);
    QFETCH(int, digit);
    QCOMPARE(KeypadDigit(key, keypad ? Qt::KeypadModifier : Qt::NoModifier), digit);
    // Shift or NumLock state reported beside the keypad flag changes nothing.
    if (keypad)
        QCOMPARE(KeypadDigit(key, Qt::KeypadModifier | Qt::ShiftModifier), digit);
}

// No application object is created, as the test only calls a function on plain values.
QTEST_APPLESS_MAIN(tst_keypad)
#include "tst_keypad.moc"
