/*
 * Makes a database connection fail and checks the message box that the installed handler shows for
 * it, from its text down to its icon and buttons.
 */
#include "db/clssqldb.h"
#include "modaldriver.h"
#include "ui/dbmessagebox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

class TestSqlDbMessageBox : public QObject
{
    Q_OBJECT

private slots:
    void connectFailureShowsThePlainBox()
    {
        QCoreApplication::setApplicationName(QStringLiteral("Menu"));
        InstallSqlDbMessageBox();
        QTemporaryDir dir;
        QVERIFY(dir.isValid());

        // Set up before the connection attempt, because a modal box blocks until it is answered.
        ModalDriver driver;
        driver.answer(QMessageBox::Ok);

        clsSqlDb db;
        // The data folder does not exist in the new temporary folder, so SQLite cannot open the
        // file.
        QVERIFY(!db.ConnectDB(dir.filePath(QStringLiteral("data/lum_char.db"))));
        QCOMPARE(driver.seen.size(), 1);
        const SeenModal& box = driver.seen.first();
        QCOMPARE(box.objectName, QStringLiteral("messageBox"));
        QCOMPARE(box.text, QStringLiteral("Error: 14\r\nunable to open database file"));
        QCOMPARE(box.title, QStringLiteral("Menu"));
        QCOMPARE(box.icon, QMessageBox::NoIcon);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
};

QTEST_MAIN(TestSqlDbMessageBox)
#include "tst_sqldbmessagebox.moc"
