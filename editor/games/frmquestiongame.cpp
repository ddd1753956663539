#include "games/frmquestiongame.h"

#include "document/editorstate.h"
#include "games/ctlgamerow.h"

frmQuestionGame::frmQuestionGame(int game, const std::function<ctlGameRow*(QWidget*)>& makeRow)
    : GameWindow(std::make_unique<QuestionDocument>(game))
{
    for (int k = 0; k < RowCount; ++k) {
        ctlGameRow* row = makeRow(this);
        row->setObjectName(row->objectName() + QLatin1Char('_') + QString::number(k));
        row->move(92, RowTops.at(k));
        connect(row, &ctlGameRow::Changed, this, [this, k] { RowChanged(k); });
        connect(row, &ctlGameRow::StopAll, this, &frmQuestionGame::StopAudio);
        m_rows[k] = row;
    }
}

void frmQuestionGame::RowChanged(int k)
{
    const ctlGameRow* row = m_rows.at(k);
    const int slot = SlotOfRow(k);
    QuestionSlotList& questionSlots = Document().QuestionSlots;
    if (slot < 1 || slot > questionSlots.size())
        return;
    questionSlots[slot - 1].Text = row->Text;
    if (row->HasAnswer())
        questionSlots[slot - 1].Ans = row->Ans;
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
    const QuestionDocument& document = Document();
    for (int k = 0; k < RowCount; ++k) {
        const int n = SlotOfRow(k);
        const QuestionSlot& slot = document.QuestionSlots.at(n - 1);
        // The row is told where its database and its recordings lie.
        m_rows.at(k)->SetFolders(EditorState.AppFolder, document.GameFolder);
        m_rows.at(k)->Init(n, slot.Text, slot.Ans);
    }
    GameWindow::RefreshGame();
    IsFilling = false;
}
