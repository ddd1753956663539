/*
 * Checks the application's font and the Chinese texts of Qt's file dialogs and message boxes after
 * InstallProgramLanguage has run. That call is made once, before the other tests, and they all
 * depend on it. The dialog tests register handlers with ModalDriver first and then open the dialog
 * through ShowFileDialog or ShowMessage. The handlers copy the texts while the dialog is up and
 * close it; the comparisons follow once the call has returned.
 */
#include "modaldriver.h"
#include "ui/dialogs.h"
#include "ui/messages.h"
#include "ui/uilanguage.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// Qt's own dialogs speak the program's language once it is installed at start, in the artwork's face.
class TestUiLanguage : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    const QList<FileFilter> m_filter{{QStringLiteral("題目檔案 (*.lum)"), QStringLiteral("*.lum")}};

    // Collects the buttons on the screen only. A child of a closed dialog is not visible, so this
    // has to be called from a handler, while the dialog is still open.
    static QStringList buttonTexts(QWidget* dialog)
    {
        QStringList texts;
        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
            if (button->isVisible())
                texts << button->text();
        return texts;
    }

private slots:
    // Qt Test runs initTestCase before every other slot, and a failure here keeps the remaining
    // tests from running.
    void initTestCase() { QVERIFY(InstallProgramLanguage(qApp)); }

    void applicationFontIsTheArtworksFace()
    {
        QCOMPARE(QApplication::font().family(), ProgramFontFamily());
        QLabel label(QStringLiteral("儲存"));
        // QFontInfo reports the font that was really matched, whereas family() on a font only
        // repeats the name asked for; a missing face would show up here.
        QCOMPARE(QFontInfo(label.font()).family(), ProgramFontFamily());
    }

    void fileDialogSpeaksChinese_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("acceptText");
        QTest::newRow("open dialog") << int(OpenDialog) << QStringLiteral("開啟(&O)");
        QTest::newRow("save dialog") << int(SaveDialog) << QStringLiteral("儲存(&S)");
    }
    void fileDialogSpeaksChinese()
    {
        QFETCH(int, kind);
        QFETCH(QString, acceptText);
        QStringList buttons;
        QString lookIn;
        QString nameLabel;
        // The handler is registered before the dialog opens and fills the locals by reference, so
        // they are ready for the checks below.
        ModalDriver::handleNext([&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (!dialog)
                return;
            buttons = buttonTexts(dialog->findChild<QDialogButtonBox*>());
            lookIn = dialog->labelText(QFileDialog::LookIn);
            if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("fileNameLabel")))
                nameLabel = label->text();
            // Closes the dialog without choosing a file, which lets ShowFileDialog return.
            dialog->reject();
        });
        ShowFileDialog(nullptr, kind, QStringLiteral("開啟"), QString(), m_filter, m_dir.path(),
                       QStringLiteral("lum"));
        QVERIFY2(buttons.contains(acceptText), qPrintable(buttons.join(u'|')));
        QVERIFY2(buttons.contains(QStringLiteral("取消")), qPrintable(buttons.join(u'|')));
        QCOMPARE(lookIn, QStringLiteral("尋找於："));
        QCOMPARE(nameLabel, QStringLiteral("檔名(&N)："));
    }

    // Saving over an existing file asks in Chinese, with Chinese buttons.
    void overwriteQuestionSpeaksChinese()
    {
        // The file stays empty; it only has to exist under the name typed below to bring up the
        // overwrite question.
        QFile existing(m_dir.filePath(QStringLiteral("week1.lum")));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.close();
        ModalDriver driver;
        // The handlers are queued in the order the dialogs appear: the file dialog, the question,
        // then the file dialog again.
        driver.handle([](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (!dialog)
                return;
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                ->setText(QStringLiteral("week1.lum"));
            // accept() opens the question in an event loop of its own, so it is queued to let this
            // handler return first. It is invoked by name because QFileDialog declares it
            // protected.
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        });
        QStringList questionButtons;
        driver.handle([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box)
                return;
            questionButtons = buttonTexts(box);
            // Answering No leaves the file dialog open, which is why a third handler has to cancel
            // it.
            box->button(QMessageBox::No)->click();
        });
        driver.cancelFileDialog();
        ShowFileDialog(nullptr, SaveDialog, QStringLiteral("儲存"), QString(), m_filter, m_dir.path(),
                       QStringLiteral("lum"));
        // Keeps the event loop turning until the handlers are done, or fails after the time limit.
        QTRY_VERIFY(!driver.pending());
        // Entry 0 is the file dialog, entry 1 the question and entry 2 the file dialog once more,
        // hence the index 1 below.
        QCOMPARE(driver.seen.size(), 3);
        QVERIFY2(driver.seen.at(1).text.contains(QStringLiteral("已存在")),
                 qPrintable(driver.seen.at(1).text));
        QVERIFY2(questionButtons.contains(QStringLiteral("是(&Y)")), qPrintable(questionButtons.join(u'|')));
        QVERIFY2(questionButtons.contains(QStringLiteral("否(&N)")), qPrintable(questionButtons.join(u'|')));
    }

    void messageBoxButtonsSpeakChinese_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("text");
        QTest::newRow("ok") << int(QMessageBox::Ok) << QStringLiteral("確定");
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << QStringLiteral("取消");
        QTest::newRow("yes") << int(QMessageBox::Yes) << QStringLiteral("是(&Y)");
        QTest::newRow("no") << int(QMessageBox::No) << QStringLiteral("否(&N)");
    }
    void messageBoxButtonsSpeakChinese()
    {
        QFETCH(int, button);
        QFETCH(QString, text);
        QString shown;
        ModalDriver::handleNext([&](QWidget* w) {
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                // The button is looked up by its standard code, not its text, so a wrong
                // translation fails the comparison instead of leaving the box open. The text is
                // read before the click closes the box.
                shown = box->button(QMessageBox::StandardButton(button))->text();
                box->button(QMessageBox::StandardButton(button))->click();
            }
        });
        ShowMessage(nullptr, QStringLiteral("遊戲翠嵐"), QStringLiteral("要儲存嗎？"), QMessageBox::Question,
                    QMessageBox::StandardButton(button) | QMessageBox::Help);
        QCOMPARE(shown, text);
    }
};

QTEST_MAIN(TestUiLanguage)
#include "tst_uilanguage.moc"
