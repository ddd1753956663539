#pragma once
// The editor as the game-editor tests need it: the staged editor folder (real code databases and the
// real encoder), a fresh working folder, the game windows registered, and helpers that act as a user.

#include "audio/modmci.h"
#include "audio/wavfile.h"
#include "core/modfso.h"
#include "games/frmquestiongame.h"
#include "games/gamewindow.h"
#include "shell/gamewindows.h"
#include "games/registergames.h"
#include "document/editorstate.h"
#include "ui/advtextbox.h"

#include <QApplication>
#include <QDir>
#include <QInputMethodEvent>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

namespace EditorFixture {

inline QString StagedEditorFolder()
{
    return QStringLiteral(LUM_STAGE "/LUMcreator/");
}

// Points the editor state at the staged editor and at a working folder below root.
inline void Prepare(const QString& root)
{
    RegisterGameWindows();
    EditorState.Reset(StagedEditorFolder(), root + QStringLiteral("/work/"), root);
    QDir().mkpath(EditorState.WorkFolder);
}

// A new untitled project of the game, as the main window's game button starts it.
inline GameWindow* StartGame(int game)
{
    GameWindow* window = LoadGameWindow(game);
    if (FolderExists_FSO(EditorState.GameFolder))
        DeleteFolder_FSO(EditorState.GameFolder);
    CreateFolder_FSO(EditorState.GameFolder);
    window->show();
    // No window manager on the test screen: the window is activated by hand.
    window->activateWindow();
    return window;
}

// A new untitled project of games 2 to 4, its window active so that keys reach it.
inline frmQuestionGame* StartQuestionGame(int game)
{
    auto* window = qobject_cast<frmQuestionGame*>(StartGame(game));
    if (window && !QTest::qWaitForWindowActive(window))
        qWarning("the game window did not become active");
    return window;
}

// Closes the current game window without questions and lets it go.
inline void CloseGame(GameWindow* window)
{
    EditorState.IsDirty = false;
    if (window)
        window->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CloseAllDevices();
}

// Focuses the box's field, then commits text through the input method as a Chinese input method
// does: a pre-edit first, then the commit.
inline void CommitText(AdvTextBox* box, const QString& text)
{
    QWidget* field = box->Field();
    field->setFocus();
    QInputMethodEvent composing(QStringLiteral("ㄓ"), {});
    QApplication::sendEvent(field, &composing);
    QInputMethodEvent done;
    done.setCommitString(text);
    QApplication::sendEvent(field, &done);
}

// Selects everything in the box and deletes it with the keyboard.
inline void ClearBox(AdvTextBox* box)
{
    box->Field()->setFocus();
    QTest::keyClick(box->Field(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box->Field(), Qt::Key_Delete);
}

// An MP3 of a tone of the given length, made by the staged encoder from a WAV of ours.
inline bool MakeMp3(const QString& path, double seconds)
{
    const int rate = 44100;
    QByteArray samples;
    for (int i = 0; i < int(seconds * rate); ++i)
        samples.append(char(128 + 60 * std::sin(i * 2 * M_PI * 440 / rate)));
    const QString wav = path + QStringLiteral(".wav");
    QSaveFile file(wav);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(MakeWavFile(samples, 1, rate, 8));
    if (!file.commit())
        return false;
    const int rc = QProcess::execute(StagedEditorFolder() + QStringLiteral("encoder/mp3enc"), {wav, path});
    QFile::remove(wav);
    return rc == 0 && QFileInfo::exists(path);
}

} // namespace EditorFixture
