#include "shell/exportcommand.h"

#include "core/gamefolders.h"
#include "core/modfso.h"
#include "document/editorstate.h"
#include "export/exportrules.h"
#include "export/exportwriters.h"
#include "games/gamewindow.h"
#include "ui/dialogs.h"
#include "ui/frmloading.h"
#include "ui/messages.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QStorageInfo>
#include <QUrl>

#include <functional>

namespace {

const QString kTooMany = QStringLiteral("這個儲存位置已有太多遊戲資料夾，請選擇匯出至其他位置。");
const QString kExportFailed = QStringLiteral("注意：無法匯出遊戲。");
const QString kExported = QStringLiteral("成功匯出遊戲！");

void Tell(QWidget* owner, const QString& text, QMessageBox::Icon icon, const QString& reason = QString())
{
    ShowMessage(owner, AppTitle, text, icon, QMessageBox::Ok, QMessageBox::NoButton, reason);
}

// The busy window's bar as the writers move it; the window repaints between the steps.
void ShowProgress(int position, int maximum)
{
    frmLoading* busy = frmLoading::Instance();
    if (!busy)
        return;
    QProgressBar* bar = busy->ProgressBar();
    bar->setMaximum(maximum);
    bar->setValue(position);
    bar->setVisible(true);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// A hidden name beside the game folder that nothing uses yet; the writers make the folder themselves.
QString TemporaryFolderFor(const QString& folder)
{
    const QFileInfo info(QDir::cleanPath(folder));
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate =
            info.absolutePath() + QStringLiteral("/.") + info.fileName() +
            QStringLiteral(".%1.part").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink())
            return WithSlash(candidate);
    }
    return QString();
}

// A write that failed for want of room: the system's own words, or a destination left nearly full.
bool OutOfSpace(const QString& folder, const QString& reason)
{
    if (reason.contains(QLatin1String("No space left"), Qt::CaseInsensitive))
        return true;
    const QStorageInfo storage(QFileInfo(QDir::cleanPath(folder)).absolutePath());
    return storage.isValid() && storage.bytesAvailable() >= 0 && storage.bytesAvailable() < 1024 * 1024;
}

// The game folder is built under a hidden name beside its own and takes its name only when whole, so a
// failed export (a full disk, a missing file) leaves nothing half-made behind.
Result ExportWhole(const QString& folder, const std::function<Result(const QString&)>& write)
{
    const QString temporary = TemporaryFolderFor(folder);
    Result result = temporary.isEmpty() ? Result::failure(QStringLiteral("未能建立資料夾：%1").arg(folder))
                                        : write(temporary);
    if (result && !QDir().rename(QDir::cleanPath(temporary), QDir::cleanPath(folder)))
        result = Result::failure(QStringLiteral("未能建立資料夾：%1").arg(QDir::toNativeSeparators(folder)));
    if (!result) {
        if (!temporary.isEmpty() && QFileInfo(temporary).isDir() &&
            !QFileInfo(QDir::cleanPath(temporary)).isSymLink())
            QDir(temporary).removeRecursively();
        if (OutOfSpace(folder, result.error))
            result.error = QStringLiteral("磁碟空間不足\n") + result.error;
    }
    return result;
}

} // namespace

bool OpenInFileBrowser(const QString& folder)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void RunExportCommand(GameWindow* current, const FolderOpener& openFolder)
{
    // Held by pointer: the messages after the busy window need an owner that may be gone by then.
    const QPointer<GameWindow> window = current;
    if (!window)
        return;
    GameDocument& document = window->Document();
    const int game = document.Game();
    if (const std::optional<ExportRules::Failure> broken = ExportRules::Check(document)) {
        // The teacher sees the question the export stopped at.
        if (broken->page > 0 && broken->page != window->CurPage)
            window->ShowPage(broken->page);
        Tell(window, broken->message, QMessageBox::Warning, broken->reason);
        return;
    }

    const QString chosen = BrowseForFolder(window, QStringLiteral("Export to:"), EditorState.ExportLocation);
    if (chosen.isEmpty())
        return;
    EditorState.ExportLocation = WithSlash(chosen);
    RememberFolders(EditorState);

    const QString folder =
        FindFreeGameFolder(EditorState.ExportLocation, window->GameTitle() + QLatin1Char('_'));
    if (folder.isEmpty()) {
        Tell(window, kTooMany, QMessageBox::Warning);
        return;
    }
    if (game != 5) {
        document.TimeLimit = ExportRules::GetQuestionTime(game, EditorState.DataIniPath);
        if (document.TimeLimit <= 0) {
            Tell(window, ExportRules::NoQuestionTime, QMessageBox::Warning);
            return;
        }
    }

    Result exported;
    frmLoading::Loading(window, frmLoading::Picture::Exporting, [&] {
        exported = window ? ExportWhole(folder,
                                        [&](const QString& temporary) {
                                            return Export(window->Document(), temporary, ShowProgress);
                                        })
                          : Result::failure(QStringLiteral("遊戲視窗已關閉。"));
        return exported.ok;
    });
    if (!exported) {
        Tell(window, kExportFailed, QMessageBox::Warning, exported.error);
        return;
    }
    Tell(window, kExported, QMessageBox::Information);
    if (!openFolder || !openFolder(folder))
        Tell(window, QStringLiteral("遊戲資料夾位於：\n%1").arg(QDir::toNativeSeparators(folder)),
             QMessageBox::Information);
}
