#include "shell/projectarchive.h"

#include "core/inifile.h"
#include "core/modfso.h"
#include "core/privatefolder.h"
#include "core/textfile.h"
#include "core/typingxml.h"
#include "document/editorstate.h"
#include "document/gamedocument.h"
#include "games/gamewindow.h"
#include "shell/gamewindows.h"
#include "storage/modzip.h"
#include "ui/messages.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>

namespace {

// The fixed part of a reason and, on a line of its own, the cause beneath it.
QString WithReason(const QString& what, const QString& cause)
{
    return cause.isEmpty() ? what : what + QStringLiteral("\n") + cause;
}

QString configPath()
{
    return EditorState.WorkFolder + QStringLiteral("config.ini");
}

// Why the unpacked project is no project of ours, or empty: every game folder holds files only, so a
// folder where the game expects a file ("game2/Text0000/") marks a damaged or forged archive.
QString FolderWhereFileBelongs(const QString& workFolder)
{
    const QDir work(workFolder);
    if (QFileInfo(work.filePath(QStringLiteral("config.ini"))).isDir())
        return QStringLiteral("config.ini/");
    for (const QString& game : work.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QStringList inner =
            QDir(work.filePath(game)).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        if (!inner.isEmpty())
            return game + QLatin1Char('/') + inner.first() + QLatin1Char('/');
    }
    return QString();
}

// Removes from the question and passage texts of the unpacked project the characters XML cannot carry,
// which no export could hand to the game. How many texts changed.
int CleanTexts(const QString& workFolder)
{
    int cleaned = 0;
    const QDir work(workFolder);
    for (const QString& game : work.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir folder(work.filePath(game));
        const QStringList names =
            folder.entryList({QStringLiteral("Text*"), QStringLiteral("Ans*")}, QDir::Files | QDir::Hidden);
        for (const QString& name : names) {
            if (name.contains(QLatin1Char('.')))
                continue;
            const QString path = folder.filePath(name);
            // A text longer than any the games show is refused when the game reads it, unread.
            if (QFileInfo(path).size() > PassageDocument::kMaxPassageBytes)
                continue;
            QString text;
            QString error;
            if (!ReadTextFile(text, path, QStringLiteral("UTF-8"), error) || TypingXml::XmlCanCarry(text))
                continue;
            if (WriteTextFile(TypingXml::WithoutXmlUnfit(text), path, QStringLiteral("W"),
                              QStringLiteral("UTF-8"), error))
                ++cleaned;
        }
    }
    return cleaned;
}

} // namespace

void InstallReplaceQuestionBox()
{
    SetReplaceQuestion([](const QString& entryName) {
        // The archive helpers speak with the program's short name, as the file helpers do.
        const auto answer =
            ShowMessage(QApplication::activeWindow(), QCoreApplication::applicationName(),
                        QStringLiteral("Overwrite ") + entryName + QStringLiteral("?"), QMessageBox::Warning,
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Yes)
            return ReplaceAnswer::Yes;
        if (answer == QMessageBox::No)
            return ReplaceAnswer::No;
        return ReplaceAnswer::Cancel;
    });
}

Result WriteProjectArchive(const QString& path)
{
    GameWindow* window = EditorState.CurrentGameWindow;
    if (!window)
        return Result::failure(QStringLiteral("沒有開啟的遊戲視窗。"));
    if (!WriteIniValue(QStringLiteral("Main"), QStringLiteral("Game"), QString::number(window->Game()),
                       configPath()))
        return Result::failure(QStringLiteral("無法寫入設定檔：") + configPath());
    if (const auto* questions = dynamic_cast<const QuestionDocument*>(&window->Document());
        questions && questions->HasAnswers()) {
        // A Cangjie project's config.ini stays as it always was, unless it named a scheme already.
        const QString named = ReadIniValue(QStringLiteral("Main"), QStringLiteral("Scheme"), configPath());
        if ((questions->Scheme != InputScheme::Cangjie || !named.isEmpty()) &&
            !WriteIniValue(QStringLiteral("Main"), QStringLiteral("Scheme"), SchemeKey(questions->Scheme),
                           configPath()))
            return Result::failure(QStringLiteral("無法寫入設定檔：") + configPath());
    }
    if (Result saved = window->SaveGame(path); !saved)
        return Result::failure(WithReason(QStringLiteral("無法寫入檔案：") + path, saved.error));
    return Result::success();
}

Result ReadProjectArchive(const QString& path)
{
    InstallReplaceQuestionBox();
    EditorState.ReadingProject = true;
    const auto readDone = qScopeGuard([] { EditorState.ReadingProject = false; });
    const PrivateFolderResult prepared = PreparePrivateFolder(EditorState.WorkFolder);
    if (!prepared)
        return Result::failure(prepared.error);
    const QString damaged = QStringLiteral("檔案已損壞或不是本程式的專案檔：") + path;
    // A save of ours names every entry once; a name given twice would ask to overwrite mid-way.
    if (const QStringList repeated = RepeatedEntryNames(path); !repeated.isEmpty())
        return Result::failure(WithReason(damaged, QStringLiteral("entry named twice - ") + repeated.first()));
    // A passage far longer than the game shows is refused before megabytes of it are unpacked.
    if (const qint64 size = DeclaredEntrySize(path, QStringLiteral("game5/Text"));
        size > PassageDocument::kMaxPassageBytes)
        return Result::failure(
            WithReason(QStringLiteral("無法讀取遊戲內容：") + path, PassageDocument::TooLongReason(size)));
    if (Result unpacked = UnzipArchive(path, EditorState.WorkFolder, QString()); !unpacked)
        return Result::failure(WithReason(damaged, unpacked.error));
    if (const QString folder = FolderWhereFileBelongs(EditorState.WorkFolder); !folder.isEmpty()) {
        PreparePrivateFolder(EditorState.WorkFolder);
        return Result::failure(WithReason(damaged, QStringLiteral("folder where a file belongs - ") + folder));
    }
    const int cleaned = CleanTexts(EditorState.WorkFolder);
    const QString value = ReadIniValue(QStringLiteral("Main"), QStringLiteral("Game"), configPath());
    static const QStringList games = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                      QStringLiteral("4"), QStringLiteral("5")};
    if (!games.contains(value))
        return Result::failure(QStringLiteral("專案檔沒有註明有效的遊戲（config.ini）：") + path);
    QPointer<GameWindow> window = LoadGameWindow(value.toInt());
    if (!window)
        return Result::failure(QStringLiteral("無法讀取遊戲內容：") + path);
    // Projects saved before the scheme was kept name none: they are Cangjie.
    if (auto* questions = dynamic_cast<QuestionDocument*>(&window->Document()))
        questions->Scheme =
            SchemeFromKey(ReadIniValue(QStringLiteral("Main"), QStringLiteral("Scheme"), configPath()));
    if (Result opened = window->OpenGame(); !opened)
        return Result::failure(WithReason(QStringLiteral("無法讀取遊戲內容：") + path, opened.error));
    if (cleaned > 0)
        ShowMessage(window, AppTitle, QStringLiteral("題目內容有無法使用的控制字元，已經刪除。"),
                    QMessageBox::Information, QMessageBox::Ok, QMessageBox::NoButton,
                    QStringLiteral("%1 個檔案受影響。").arg(cleaned));
    return Result::success();
}
