/*
 * Keeps unsaved work as a project archive in the application data folder and offers to restore it.
 * Edits start a one-shot timer that writes the copy, and SetDirty(false) removes it, so a copy
 * that is still there stands for work that was neither saved nor given up. Restoring reads it as
 * an ordinary project, then leaves it untitled and changed.
 */
#include "shell/recovery.h"

#include "core/modfso.h"
#include "document/editorstate.h"
#include "games/gamewindow.h"
#include "shell/frmmain.h"
#include "shell/projectarchive.h"
#include "shell/projectcommands.h"
#include "ui/frmloading.h"
#include "ui/messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

namespace {

Q_LOGGING_CATEGORY(lumRecovery, "lum.recovery")

QTimer* recoveryTimer()
{
    // One timer serves the whole program. It is made on first use as a child of the application
    // object, which must therefore exist by then.
    static QTimer* timer = nullptr;
    if (!timer) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        timer->setInterval(RecoveryDelayMs);
        QObject::connect(timer, &QTimer::timeout, [] {
            if (Result r = WriteRecoveryCopy(); !r)
                qCWarning(lumRecovery).noquote() << r.error;
        });
    }
    return timer;
}

} // namespace

QString RecoveryCopyPath()
{
    // Qt builds this folder from the application name, so the name must be set before the first
    // call or the copy is looked for elsewhere.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/recovery/unsaved.lum");
}

void ScheduleRecoveryCopy()
{
    // Not restarted by every keystroke: continuous typing still reaches the copy every few seconds.
    if (!recoveryTimer()->isActive())
        recoveryTimer()->start();
}

Result WriteRecoveryCopy()
{
    // Having nothing to copy counts as success, so the timer logs only real failures.
    if (!EditorState.IsDirty || !EditorState.CurrentGameWindow)
        return Result::success();
    // A copy taken while a project opens would save its still empty window over the unpacked content.
    if (EditorState.ReadingProject)
        return Result::success();
    const QString path = RecoveryCopyPath();
    if (!QDir().mkpath(GetFolderPart(path)))
        return Result::failure(QStringLiteral("無法建立資料夾：") + GetFolderPart(path));
    // The same writer as a normal save, but ProjectPath and the changed flag stay as they are: the
    // teacher's own file is not touched.
    return WriteProjectArchive(path);
}

void RemoveRecoveryCopy()
{
    // Stopped before the file is removed: when the teacher declines to save, IsDirty is still
    // true, and a pending timeout would write the copy again.
    recoveryTimer()->stop();
    const QString path = RecoveryCopyPath();
    if (QFile::exists(path) && !QFile::remove(path))
        qCWarning(lumRecovery).noquote() << "cannot remove" << path;
}

bool OfferRecovery()
{
    const QString path = RecoveryCopyPath();
    if (!QFile::exists(path))
        return false;
    frmMain* main = frmMain::Instance();
    QMessageBox box(QMessageBox::Question, AppTitle, QStringLiteral("上次有未儲存的題目，要還原嗎？"),
                    QMessageBox::NoButton, main);
    box.setObjectName(QStringLiteral("RecoveryQuestion"));
    QPushButton* restore = box.addButton(QStringLiteral("還原"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QStringLiteral("捨棄"), QMessageBox::DestructiveRole);
    box.setDefaultButton(restore);
    box.exec();
    if (box.clickedButton() == discard) {
        RemoveRecoveryCopy();
        return false;
    }
    // Only the restore button goes on; any other end of the question keeps the copy.
    if (box.clickedButton() != restore)
        return false;
    Result outcome;
    const bool done = frmLoading::Loading(main, frmLoading::Picture::Loading, [&] {
        outcome = ReadProjectArchive(path);
        return outcome.ok;
    });
    GameWindow* window = EditorState.CurrentGameWindow;
    if (!done || !outcome.ok || !window) {
        // The copy stays: it is asked about again at the next start.
        ShowMessage(main, AppTitle, QStringLiteral("未能開啟檔案。"), QMessageBox::Critical, QMessageBox::Ok,
                    QMessageBox::NoButton, outcome.error);
        return false;
    }
    if (main)
        window->move(main->pos());
    window->show();
    QCoreApplication::processEvents();
    window->RefreshGame();
    // Untitled: Save asks for a name, as for a new project.
    EditorState.ProjectPath.clear();
    // Passing true keeps the copy on disk until the restored work is saved or given up, and must
    // follow the clearing of the path for the caption to read "Untitled*".
    SetDirty(true);
    // Closed last, with the game window already showing, because the program ends when its last
    // window closes.
    if (main)
        main->Unload();
    return true;
}
