/*
 * Runs an export from a game window, from the content check to the closing message.
 * RunExportCommand calls the window's own check and Export; the helpers at the end of the file
 * serve those overrides, passing the window's data to the rules and the writers. The reason for a
 * failure travels back through a shared static string, because Export itself returns a plain bool.
 * The time limit must be set on the window before Export, since the writers' sources are copied
 * from the window at that moment.
 */
#include "export/exportcommand.h"

#include "core/gamefolders.h"
#include "core/modfso.h"
#include "export/exportrules.h"
#include "export/exportwriters.h"
#include "games/gamewindow.h"
#include "shell/editorstate.h"
#include "ui/dialogs.h"
#include "ui/frmloading.h"
#include "ui/messages.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QUrl>

namespace {

const QString kTooMany = QStringLiteral("這個儲存位置已有太多遊戲資料夾，請選擇匯出至其他位置。");
const QString kExportFailed = QStringLiteral("注意：無法匯出遊戲。");
const QString kExported = QStringLiteral("成功匯出遊戲！");

// Why the last Export run by the command failed, told beneath its message.
QString& FailureReason()
{
    // One string for the whole program: Finished fills it and RunExportCommand reads it after the
    // busy window has closed.
    static QString reason;
    return reason;
}

void Tell(QWidget* owner, const QString& text, QMessageBox::Icon icon, const QString& reason = QString())
{
    ShowMessage(owner, AppTitle, text, icon, QMessageBox::Ok, QMessageBox::NoButton, reason);
}

bool Passes(GameWindow& window, const QString& message)
{
    // The rules answer with an empty string when the content may be exported.
    if (message.isEmpty())
        return true;
    Tell(&window, message, QMessageBox::Warning);
    return false;
}

// The busy window's bar as the writers move it; the window repaints between the steps.
void ShowProgress(int position, int maximum)
{
    frmLoading* busy = frmLoading::Instance();
    if (!busy)
        return;
    QProgressBar* bar = busy->ProgressBar();
    // The maximum goes first, because QProgressBar ignores a value outside its current range.
    bar->setMaximum(maximum);
    bar->setValue(position);
    bar->setVisible(true);
    // Lets the window repaint while the export holds the main thread; clicks and key presses wait,
    // so the user cannot start another action in the middle of a step.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

ExportSources SourcesOf(const GameWindow& window)
{
    ExportSources sources;
    sources.GameDataPath = window.GameDataPath;
    sources.GameFolder = EditorState.GameFolder;
    sources.BgmPath = window.BgmPath;
    sources.TimeLimit = window.TimeLimit;
    return sources;
}

bool Finished(const ExportResult& result)
{
    if (!result)
        FailureReason() = result.error;
    return result.ok;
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
    const int game = window->Game();
    if (!window->CheckBeforeExport())
        return;

    const QString chosen = BrowseForFolder(window, QStringLiteral("Export to:"), EditorState.ExportLocation);
    if (chosen.isEmpty())
        return;
    // Remembered before the remaining checks, so the choice is kept even if the export stops
    // further on.
    EditorState.ExportLocation = WithSlash(chosen);

    const QString folder =
        FindFreeGameFolder(EditorState.ExportLocation, window->GameTitle() + QLatin1Char('_'));
    // An empty name means that no free folder name was found at this place.
    if (folder.isEmpty()) {
        Tell(window, kTooMany, QMessageBox::Warning);
        return;
    }
    if (game != 5) {
        // Game 5 has no question time. For the others a missing, unreadable or out-of-range value
        // arrives as 0 and stops the export here, before the busy window opens.
        window->TimeLimit = ExportRules::GetQuestionTime(game, EditorState.DataIniPath);
        if (window->TimeLimit <= 0) {
            Tell(window, ExportRules::NoQuestionTime, QMessageBox::Warning);
            return;
        }
    }

    // Without this, a failure that gives no reason would show the one from an earlier export.
    FailureReason().clear();
    const bool exported = frmLoading::Loading(window, frmLoading::Picture::Exporting, [&window, &folder] {
        // The window is tested again when the busy window runs this; if it has gone, the export
        // counts as failed.
        return window && window->Export(folder);
    });
    if (!exported) {
        Tell(window, kExportFailed, QMessageBox::Warning, FailureReason());
        return;
    }
    Tell(window, kExported, QMessageBox::Information);
    // The path is told in words when no opener was given or the opener could not show the folder.
    if (!openFolder || !openFolder(folder))
        Tell(window, QStringLiteral("遊戲資料夾位於：\n%1").arg(QDir::toNativeSeparators(folder)),
             QMessageBox::Information);
}

bool CheckBeforeExportParts(GameWindow& window, const QList<bool>& partSelected)
{
    return Passes(window, ExportRules::CheckParts(partSelected));
}

bool CheckBeforeExportSlots(GameWindow& window, const QList<QuestionSlot>& questionSlots)
{
    // The game folder goes along because the rule also looks for recordings of empty slots.
    return Passes(window, ExportRules::CheckSlots(window.Game(), questionSlots, EditorState.GameFolder));
}

bool CheckBeforeExportPassage(GameWindow& window, const QString& passage, const QString& textBoxText,
                              const QString& bgVisible)
{
    return Passes(window, ExportRules::CheckPassage(passage, textBoxText, bgVisible));
}

bool ExportWindowParts(GameWindow& window, const QList<bool>& partSelected, const QString& folder)
{
    // ShowProgress is handed over as the callback through which the writer moves the bar.
    return Finished(ExportParts(SourcesOf(window), partSelected, folder, ShowProgress));
}

bool ExportWindowSlots(GameWindow& window, const QList<QuestionSlot>& questionSlots, const QString& folder)
{
    return Finished(ExportSlots(window.Game(), SourcesOf(window), questionSlots, folder, ShowProgress));
}

bool ExportWindowPassage(GameWindow& window, const QString& passage, const QString& folder)
{
    return Finished(ExportPassage(SourcesOf(window), passage, folder, ShowProgress));
}
