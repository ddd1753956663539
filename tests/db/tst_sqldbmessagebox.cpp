#include "db/clssqldb.h"
#include "db/dbmessagebox.h"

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

        QString text, title;
        QMessageBox::Icon icon = QMessageBox::Critical;
        QList<QMessageBox::StandardButton> buttons;
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, this, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box || box->objectName() != QLatin1String("messageBox") || !box->isVisible())
                    continue;
                text = box->text();
                title = box->windowTitle();
                icon = box->icon();
                for (QAbstractButton* b : box->buttons())
                    buttons.append(box->standardButton(b));
                box->button(QMessageBox::Ok)->click();
                poll.stop();
            }
        });
        poll.start();

        clsSqlDb db;
        QVERIFY(!db.ConnectDB(dir.filePath(QStringLiteral("data/lum_char.db"))));
        QCOMPARE(text, QStringLiteral("Error: 14\r\nunable to open database file"));
        QCOMPARE(title, QStringLiteral("Menu"));
        QCOMPARE(icon, QMessageBox::NoIcon);
        QCOMPARE(buttons, QList<QMessageBox::StandardButton>({QMessageBox::Ok}));
    }
};

QTEST_MAIN(TestSqlDbMessageBox)
#include "tst_sqldbmessagebox.moc"
