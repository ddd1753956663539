// The game-5 editor window with the installed preview movie and default background.
#include "filebytes.h"
#include "games/frmgame5.h"
#include "games/gamewindow.h"
#include "shell/gamewindows.h"
#include "games/registergames.h"
#include "modaldriver.h"
#include "document/editorstate.h"
#include "export/exportrules.h"
#include "shell/projectarchive.h"
#include "shell/recovery.h"
#include "ui/advtextbox.h"
#include "ui/hotbutton.h"
#include "zipentries.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

const QString kPoem = u"床前明月光，\n疑是地上霜。\n舉頭望明月，\n低頭思故鄉。"_s;

QByteArray ArchiveEntry(const QString& archive, const char* name)
{
    return ZipEntryData(archive, QString::fromLatin1(name)).value_or(QByteArray());
}

// Whether the web engine's library is mapped into this process.
bool WebEngineLoaded()
{
    return ReadBytes(u"/proc/self/maps"_s).contains("libQt6WebEngineCore");
}

} // namespace

class tst_frmGame5 : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;
    QPointer<frmGame5> m_window;

    // A new project as the main window's game button starts it.
    void StartNewProject(const QString& workFolder)
    {
        EditorState.Reset(QStringLiteral(LUM_STAGE) + u"/LUMcreator"_s, workFolder, m_tmp.path());
        QDir(workFolder).removeRecursively();
        QVERIFY(QDir().mkpath(workFolder));
        m_window = qobject_cast<frmGame5*>(LoadGameWindow(5));
        QVERIFY(m_window);
        QVERIFY(QDir().mkpath(EditorState.GameFolder));
        m_window->InitBg();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    QLabel* SizeLabel() { return m_window->findChild<QLabel*>(u"lblActualSize"_s); }
    AdvTextBox* Box() { return m_window->findChild<AdvTextBox*>(u"txt"_s); }
    QStringList ContentFiles() { return QDir(EditorState.GameFolder).entryList(QDir::Files, QDir::Name); }

    QString MakePicture(const QString& name, QSize size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(0x88, 0xaa, 0xcc));
        const QString path = m_tmp.path() + u"/pictures/"_s + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        return image.save(path) ? path : QString();
    }

private slots:
    void initTestCase()
    {
        const QString app = QStringLiteral(LUM_STAGE) + u"/LUMcreator/"_s;
        QVERIFY(QFile::exists(app + u"inc/BgPreview.swf"_s));
        QVERIFY(QFile::exists(app + u"data/game5/bg.png"_s));
        frmGame5::Register();
        // Recovery copies land in the test's folder, not the user's.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_tmp.path() + u"/data"_s));
        // The editor's start leaves the web engine out: it comes with the first window showing a movie.
        QVERIFY(!WebEngineLoaded());
    }

    void init() { StartNewProject(m_tmp.path() + u"/work/"_s); }

    void cleanup()
    {
        if (m_window)
            m_window->Unload();
        QTRY_VERIFY(!m_window);
    }

    void newProjectShowsTheDefaultPicture()
    {
        QVERIFY(WebEngineLoaded());
        QCOMPARE(ContentFiles(), QStringList{u"Bg.png"_s});
        QCOMPARE(m_window->BgLoadState, 1);
        QCOMPARE(SizeLabel()->text(), u"( 800 x 600 )"_s);
        QCOMPARE(m_window->GetBgPath(), EditorState.GameFolder + u"Bg.png"_s);
        QCOMPARE(m_window->BgVisible(), u"true"_s);
        QCOMPARE(m_window->Document().Passage, QString());
    }

    void choosingAJpgLeavesOnlyBgJpg()
    {
        const QString photo = MakePicture(u"lake.JPG"_s, QSize(640, 480));
        ModalDriver driver;
        driver.chooseFile(photo);
        auto* browse = m_window->findChild<HotButton*>(u"btnBrowse"_s);
        QVERIFY(browse);
        emit browse->Click();
        QCOMPARE(driver.seen.size(), 1);
        QCOMPARE(driver.seen[0].title, u"Open"_s);
        QCOMPARE(driver.seen[0].nameFilters.size(), 3);
        QVERIFY(driver.seen[0].nameFilters[0].startsWith(u"All supported graphic files"_s));
        QVERIFY(driver.seen[0].selectedNameFilter.startsWith(u"All supported graphic files"_s));
        QCOMPARE(ContentFiles(), QStringList{u"Bg.jpg"_s});
        QCOMPARE(ReadBytes(EditorState.GameFolder + u"Bg.jpg"_s), ReadBytes(photo));
        QCOMPARE(SizeLabel()->text(), u"( 640 x 480 )"_s);
        QCOMPARE(EditorState.PictureLocation, m_tmp.path() + u"/pictures/"_s);
        QVERIFY(EditorState.IsDirty);
    }

    void markupCharactersInThePathReachTheMovie()
    {
        m_window->Unload();
        QTRY_VERIFY(!m_window);
        StartNewProject(m_tmp.path() + u"/rock & <roll>/"_s);
        QVERIFY(EditorState.GameFolder.contains(u"& <roll>"_s));
        QVERIFY(m_window->ChangeBackground(MakePicture(u"wide.png"_s, QSize(320, 200))));
        QCOMPARE(SizeLabel()->text(), u"( 320 x 200 )"_s);
        QCOMPARE(m_window->BgVisible(), u"true"_s);
    }

    // A file that is no picture never costs the good background: it is checked before anything goes.
    void notAPictureKeepsTheGoodBackground_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("text named .png") << u"notes.png"_s << QByteArray("this is not a picture");
        QTest::newRow("empty file named .jpg") << u"empty.jpg"_s << QByteArray();
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        QTest::newRow("picture cut short") << u"cut.png"_s << png.left(png.size() / 2);
        QTest::newRow("pipe named .png") << u"pipe.png"_s << QByteArray("FIFO");
    }
    void notAPictureKeepsTheGoodBackground()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        const QString path = m_tmp.path() + u"/pictures/"_s + name;
        QDir().mkpath(m_tmp.path() + u"/pictures"_s);
        QFile::remove(path);
        if (content == "FIFO") {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        const QByteArray good = ReadBytes(EditorState.GameFolder + u"Bg.png"_s);
        QVERIFY(!good.isEmpty());
        ModalDriver driver;
        driver.answer(QMessageBox::Ok);
        QVERIFY(!m_window->ChangeBackground(path));
        QCOMPARE(driver.seen.size(), 1);
        QCOMPARE(driver.seen[0].text, u"找不到背景圖片。"_s);
        QCOMPARE(driver.seen[0].icon, QMessageBox::Warning);
        QCOMPARE(ContentFiles(), QStringList{u"Bg.png"_s});
        QCOMPARE(ReadBytes(EditorState.GameFolder + u"Bg.png"_s), good);
        QCOMPARE(m_window->BgLoadState, 1);
        QCOMPARE(SizeLabel()->text(), u"( 800 x 600 )"_s);
        QCOMPARE(m_window->BgVisible(), u"true"_s);
    }

    // A passage thousands of screens long is refused when the project opens, before it is read into the
    // window; the window never keeps so much, so nothing a teacher saved is refused.
    void hugePassageIsRefused()
    {
        QFile f(EditorState.GameFolder + u"Text"_s);
        QVERIFY(f.open(QIODevice::WriteOnly));
        const QByteArray line = u"床前明月光，疑是地上霜。\r\n"_s.toUtf8();
        f.write("\xEF\xBB\xBF");
        for (int i = 0; i < 8 * 1024 * 1024 / line.size(); ++i)
            f.write(line);
        f.close();
        QPointer<frmGame5> window = m_window;
        const Result opened = window->OpenGame();
        QVERIFY(!opened);
        QVERIFY2(opened.error.contains(u"位元組"_s), qPrintable(opened.error));
        QTRY_VERIFY(!window);
    }

    // The longest passage the window keeps, in characters of three UTF-8 bytes, opens again; whatever
    // is put into the box beyond it is cut, so what is saved always opens again.
    void longestPassageTheWindowKeepsOpens()
    {
        const QString passage(32000, QChar(0x660E)); // 明
        QFile f(EditorState.GameFolder + u"Text"_s);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("\xEF\xBB\xBF" + passage.toUtf8());
        f.close();
        QVERIFY(m_window->OpenGame());
        QCOMPARE(m_window->Document().Passage, passage);

        Box()->SetText(passage + u"床前明月光"_s);
        QCOMPARE(m_window->Document().Passage, passage);
        QCOMPARE(Box()->Text(), passage);
    }

    // A project whose background the preview cannot show asks for a picture before it exports.
    void brokenBackgroundInTheProjectStopsTheExport()
    {
        QFile f(EditorState.GameFolder + u"Bg.png"_s);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("this is not a picture");
        f.close();
        m_window->BgLoadState = 0;
        m_window->RefreshGame();
        QTRY_COMPARE(m_window->BgLoadState, -1);
        QCOMPARE(SizeLabel()->text(), QString());
        QCOMPARE(m_window->BgVisible(), u"false"_s);
        // The file stays; the export then asks for a picture.
        QCOMPARE(ContentFiles(), QStringList{u"Bg.png"_s});
        ModalDriver driver;
        Box()->SetText(u"床前明月光"_s);
        driver.answer(QMessageBox::Ok);
        QTest::mouseClick(m_window->btnExport, Qt::LeftButton);
        QCOMPARE(driver.seen.value(0).text, u"請設定背景圖片。"_s);
    }

    void exportRules_data()
    {
        QTest::addColumn<QString>("passage");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty passage") << QString() << u"請設定題目內容。"_s;
        QTest::newRow("a Latin letter") << u"床前明月光a"_s << u"注意：只接受輸入全形字符。"_s;
        QTest::newRow("a question mark") << u"床前明月光?"_s << u"注意：只接受輸入全形字符。"_s;
        QTest::newRow("full-width lines over a shown picture") << kPoem << QString();
    }

    void exportRules()
    {
        QFETCH(QString, passage);
        QFETCH(QString, message);
        Box()->SetText(passage);
        if (message.isEmpty()) {
            // The rules pass; the export goes on to ask for a folder, which the writers' tests cover.
            m_window->TakeEditsFromControls();
            QVERIFY(!ExportRules::Check(m_window->Document()));
            return;
        }
        // The teacher meets the rule through the export button.
        ModalDriver driver;
        driver.answer(QMessageBox::Ok);
        QTest::mouseClick(m_window->btnExport, Qt::LeftButton);
        QCOMPARE(driver.seen.size(), 1);
        QCOMPARE(driver.seen.value(0).text, message);
        QCOMPARE(driver.seen.value(0).icon, QMessageBox::Warning);
    }

    void passageOfSeveralLinesRoundTrips()
    {
        Box()->SetText(kPoem);
        QCOMPARE(m_window->Document().Passage, kPoem);
        QVERIFY(EditorState.IsDirty);
        const QString archive = m_tmp.path() + u"/poem.lum"_s;
        QVERIFY(WriteProjectArchive(archive));
        QCOMPARE(ReadBytes(EditorState.GameFolder + u"Text"_s), "\xEF\xBB\xBF" + kPoem.toUtf8());
        QCOMPARE(ArchiveEntry(archive, "game5/Text"), "\xEF\xBB\xBF" + kPoem.toUtf8());

        m_window->Unload();
        QTRY_VERIFY(!m_window);
        // The open command loads the game-5 window for the archive.
        RegisterGameWindows();
        QVERIFY(ReadProjectArchive(archive));
        m_window = qobject_cast<frmGame5*>(EditorState.CurrentGameWindow.data());
        QVERIFY(m_window);
        QCOMPARE(m_window->Document().Passage, kPoem);
        QCOMPARE(Box()->Text(), kPoem);
        QTRY_COMPARE(SizeLabel()->text(), u"( 800 x 600 )"_s);
    }

    void recoveryCopyDueWhileOpeningKeepsThePassage()
    {
        // Unsaved typing has its recovery copy due when a project is opened.
        Box()->SetText(kPoem);
        const QString archive = m_tmp.path() + u"/due.lum"_s;
        QVERIFY(WriteProjectArchive(archive));
        QVERIFY(EditorState.IsDirty);
        m_window->Unload();
        QTRY_VERIFY(!m_window);
        // Comes in the open's first event loop: the archive is unpacked, its window waits for the preview.
        bool copyTried = false;
        QTimer::singleShot(0, this, [&copyTried] {
            copyTried = true;
            QVERIFY(WriteRecoveryCopy());
        });
        QVERIFY(ReadProjectArchive(archive));
        QVERIFY(copyTried);
        m_window = qobject_cast<frmGame5*>(EditorState.CurrentGameWindow.data());
        QVERIFY(m_window);
        QCOMPARE(m_window->Document().Passage, kPoem);
        QCOMPARE(ReadBytes(EditorState.GameFolder + u"Text"_s), "\xEF\xBB\xBF" + kPoem.toUtf8());
        RemoveRecoveryCopy();
    }

    void closingRightAfterTypingAsksAndSaves()
    {
        const QString archive = m_tmp.path() + u"/closing.lum"_s;
        EditorState.ProjectPath = archive;
        // The box has not reported the change yet.
        {
            auto* field = qobject_cast<QPlainTextEdit*>(Box()->Field());
            QVERIFY(field);
            const QSignalBlocker quiet(field);
            field->setPlainText(kPoem);
        }
        QVERIFY(!EditorState.IsDirty);
        ModalDriver driver;
        driver.answer(QMessageBox::Yes);
        driver.answer(QMessageBox::Ok);
        m_window->CloseClicked();
        QTRY_VERIFY(!m_window);
        QCOMPARE(driver.seen.value(0).text, u"您是否要儲存檔案？"_s);
        QCOMPARE(ArchiveEntry(archive, "game5/Text"), "\xEF\xBB\xBF" + kPoem.toUtf8());
    }
};

QTEST_MAIN(tst_frmGame5)
#include "tst_frmgame5.moc"
