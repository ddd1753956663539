#include "games/frmquestiongame.h"

#include "core/modfso.h"
#include "export/exportcommand.h"
#include "games/ctlgamerow.h"
#include "shell/editorstate.h"
#include "ui/messages.h"

frmQuestionGame::frmQuestionGame(int game, const std::function<ctlGameRow*(QWidget*)>& makeRow)
    : GameWindow(game)
{
    QuestionSlots = QuestionSlotList(QuestionSlotCount);
    for (int k = 0; k < RowCount; ++k) {
        ctlGameRow* row = makeRow(this);
        row->setObjectName(row->objectName() + QLatin1Char('_') + QString::number(k));
        row->move(92, RowTops.at(k));
        connect(row, &ctlGameRow::Changed, this, [this, k] { RowChanged(k); });
        connect(row, &ctlGameRow::StopAll, this, &frmQuestionGame::StopAudio);
        m_rows[k] = row;
    }
}

bool frmQuestionGame::HasAnswers() const
{
    return m_rows.front()->HasAnswer();
}

void frmQuestionGame::RowChanged(int k)
{
    const ctlGameRow* row = m_rows.at(k);
    const int slot = SlotOfRow(k);
    if (slot < 1 || slot > QuestionSlots.size())
        return;
    QuestionSlots[slot - 1].Text = row->Text;
    if (row->HasAnswer())
        QuestionSlots[slot - 1].Ans = row->Ans;
    ContentChanged();
}

void frmQuestionGame::StopBusyRows()
{
    for (ctlGameRow* row : m_rows) {
        if (row->IsRecording || row->IsPlaying)
            row->StopClick();
    }
}

void frmQuestionGame::StopAudio()
{
    StopBusyRows();
    GameWindow::StopAudio();
}

void frmQuestionGame::PageChanging()
{
    // A recording still running is saved for the slot its row shows, before the row is rebound.
    StopBusyRows();
}

void frmQuestionGame::RefreshGame()
{
    IsFilling = true;
    StopBusyRows();
    for (int k = 0; k < RowCount; ++k) {
        const int n = SlotOfRow(k);
        const QuestionSlot& slot = QuestionSlots.at(n - 1);
        m_rows.at(k)->Init(n, slot.Text, slot.Ans);
    }
    GameWindow::RefreshGame();
    IsFilling = false;
}

bool frmQuestionGame::SaveGame(const QString& path)
{
    LastError.clear();
    if (!WriteQuestionSlots(QuestionSlots, EditorState.GameFolder, HasAnswers(), &LastError))
        return false;
    return GameWindow::SaveGame(path);
}

bool frmQuestionGame::OpenGame()
{
    LastError.clear();
    if (!ReadQuestionSlots(&QuestionSlots, EditorState.GameFolder, HasAnswers(), &LastError)) {
        Unload();
        return false;
    }
    return GameWindow::OpenGame();
}

bool frmQuestionGame::CheckBeforeExport()
{
    int failed = 0;
    const auto hasRecording = [](int n) {
        return FileExists_FSO(EditorState.GameFolder + SlotRecordingName(n, QStringLiteral("mp3")));
    };
    switch (CheckQuestionSlots(QuestionSlots, HasAnswers(), hasRecording, &failed)) {
    case SlotCheck::Fit:
        return true;
    case SlotCheck::HalfFilled:
        ShowMessage(this, AppTitle,
                    QStringLiteral("請設定題目 ") + QString::number(failed) + QStringLiteral(" 的內容。"),
                    QMessageBox::Warning);
        return false;
    case SlotCheck::NothingFilled:
        ShowMessage(this, AppTitle, QStringLiteral("注意：您未有設定任何題目，未能匯出遊戲。"),
                    QMessageBox::Warning);
        return false;
    }
    return false;
}

bool frmQuestionGame::Export(const QString& folder)
{
    return ExportWindowSlots(*this, QuestionSlots, folder);
}
