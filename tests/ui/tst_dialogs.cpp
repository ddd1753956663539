/*
 * Checks what ShowFileDialog, BrowseForFolder and QtNameFilter return. The two dialog calls block
 * until their dialog closes, so a test that opens one first queues an action with whenDialogShows.
 * ModalDriver's timer then finds the dialog from inside the nested event loop and runs the action,
 * which reads or fills the dialog and closes it. What the action saw is kept in locals and
 * compared once the call has returned.
 */
#include "modaldriver.h"
#include "ui/dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

// The shared file dialog and folder browser, driven as a user would through their widgets.
class TestDialogs : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Must be called before the dialog is opened. The action is copied into the step because the
    // step runs after this function has returned; locals that the action itself holds by reference
    // stay alive, as the test is blocked in the dialog call meanwhile.
    static void whenDialogShows(const std::function<void(QFileDialog*)>& act)
    {
        ModalDriver::handleNext([act](QWidget* w) {
            if (auto* dialog = qobject_cast<QFileDialog*>(w))
                act(dialog);
        });
    }

    const QList<FileFilter> m_projectFilter{
        {QStringLiteral("遊戲翠嵐　自定考測題目工具 file (*.lum)"), QStringLiteral("*.lum")},
        {QStringLiteral("All files (*.*)"), QStringLiteral("*.*")}};

private slots:
    void nameFilters_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        QTest::newRow("project files") << "遊戲翠嵐　自定考測題目工具 file (*.lum)"
                                       << "*.lum"
                                       << "遊戲翠嵐　自定考測題目工具 file (*.lum)";
        // Qt takes a pattern literally, so *.* would hide a name without a dot; it has to become a
        // plain *, in the visible text as well.
        QTest::newRow("all files match names without a dot") << "All files (*.*)"
                                                             << "*.*"
                                                             << "All files (*)";
        // The patterns come separated by semicolons and Qt wants spaces, so the bracketed list is
        // replaced, not copied: (*.png, *.jpg) turns into (*.png *.jpg).
        QTest::newRow("several patterns") << "All supported graphic files (*.png, *.jpg)"
                                          << "*.png;*.jpg"
                                          << "All supported graphic files (*.png *.jpg)";
        QTest::newRow("description without patterns") << "Mp3 files"
                                                      << "*.mp3"
                                                      << "Mp3 files (*.mp3)";
    }
    void nameFilters()
    {
        QFETCH(QString, description);
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        QCOMPARE(QtNameFilter({description, pattern}), expected);
    }

    void cancelGivesEmptyText()
    {
        whenDialogShows([](QFileDialog* d) { d->reject(); });
        QCOMPARE(ShowFileDialog(nullptr, OpenDialog, QStringLiteral("Open"), QString(), m_projectFilter,
                                m_dir.path(), QStringLiteral("lum")),
                 QString());
        // The first driver went away after its one window, so the second dialog needs an action of
        // its own.
        whenDialogShows([](QFileDialog* d) { d->reject(); });
        QCOMPARE(BrowseForFolder(nullptr, QStringLiteral("Export to:"), m_dir.path()), QString());
    }

    void openShowsFolderAndFilter()
    {
        QFile f(m_dir.filePath(QStringLiteral("week3.lum")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QString title, folder, filter;
        whenDialogShows([&](QFileDialog* d) {
            title = d->windowTitle();
            folder = d->directory().absolutePath();
            filter = d->selectedNameFilter();
            // Typed into the name field as a user would; selectFile() is ignored while that field has focus.
            d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("week3.lum"));
            // QFileDialog declares accept() protected; calling the slot by name through the
            // meta-object reaches it all the same.
            QMetaObject::invokeMethod(d, "accept");
        });
        const QString chosen =
            ShowFileDialog(nullptr, OpenDialog, QStringLiteral("Open"), QString(), m_projectFilter,
                           m_dir.path() + QLatin1Char('/'), QStringLiteral("lum"));
        QCOMPARE(chosen, m_dir.filePath(QStringLiteral("week3.lum")));
        QCOMPARE(title, QStringLiteral("Open"));
        // The folder was passed with a slash at its end, and the dialog still has to open in that
        // folder itself.
        QCOMPARE(folder, m_dir.path());
        // Qt folds the full-width space of a filter text into a plain one; the entry is still the first.
        QCOMPARE(filter, QtNameFilter(m_projectFilter.first()).simplified());
    }

    void saveAddsDefaultExtension()
    {
        whenDialogShows([](QFileDialog* d) {
            d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("lesson"));
            QMetaObject::invokeMethod(d, "accept");
        });
        // The default extension is handed over without its dot, and the name typed has none:
        // lesson comes back as lesson.lum.
        QCOMPARE(ShowFileDialog(nullptr, SaveDialog, QStringLiteral("Save"), QString(), m_projectFilter,
                                m_dir.path(), QStringLiteral("lum")),
                 m_dir.filePath(QStringLiteral("lesson.lum")));
    }

    void browsePreselectsFolder()
    {
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("exports")));
        QString shownFolder;
        whenDialogShows([&](QFileDialog* d) {
            shownFolder = d->directory().absolutePath();
            QMetaObject::invokeMethod(d, "accept");
        });
        const QString chosen =
            BrowseForFolder(nullptr, QStringLiteral("Export to:"), m_dir.filePath(QStringLiteral("exports")));
        // The browser opens in the parent with the wanted folder selected in it. Accepting without
        // touching anything must therefore give exports back, not the parent that is on show.
        QCOMPARE(shownFolder, m_dir.path());
        QCOMPARE(chosen, m_dir.filePath(QStringLiteral("exports")));
    }
};

// The test class is declared in this source file, so the moc output for its Q_OBJECT has to be
// included at the end.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
