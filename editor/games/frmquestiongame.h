#pragma once
#include "games/gamewindow.h"

#include <array>

class QRadioButton;
class ctlGameRow;
class QPushButton;

// The window of games 2, 3 and 4: 50 question slots shown ten at a time in question rows. Every
// edit of a row flows back into its slot through the row's Changed event; a row about to use the
// sound device raises StopAll, which stops every busy row and the music first.
class frmQuestionGame : public GameWindow
{
    Q_OBJECT
public:
    static constexpr int RowCount = 10;
    // Row k sits at 92 from the left and at these pixels from the top: below the panel's band, the
    // last row clear of the panel's lower edge.
    static constexpr std::array<int, RowCount> RowTops = {128, 182, 236, 290, 344, 398, 452, 506, 560, 614};

    void RefreshGame() override;
    void StopAudio() override;

    // Calls StopClick of every row that records or plays, row 0 to row 9.
    void StopBusyRows();
    // The slot (1 to 50) that row k shows on the current page.
    int SlotOfRow(int k) const { return (CurPage - 1) * RowCount + k + 1; }
    bool HasAnswers() const { return Document().HasAnswers(); }
    ctlGameRow* Row(int k) const { return m_rows.at(k); }

    // Games 2 and 3: switches the project to scheme and looks every question's answer up again in it.
    // A question whose lookup fails keeps its answer, and the first reason is shown once.
    void SetScheme(InputScheme scheme);
    // The choice of scheme the teacher sees (games 2 and 3; none in game 4).
    QRadioButton* SchemeButton(InputScheme scheme) const;

    // Fills slot startSlot with the first question of the list and the empty slots after it with the
    // others, codes looked up as if typed, then says in one message how many were filled and which lines
    // did not fit or have no code. Returns how many were filled.
    int FillFromList(int startSlot, const QString& list);
    // Reads a UTF-8 list the teacher picks and fills it from the first empty slot.
    void ImportListClicked();
    // Writes the questions as a UTF-8 list to a file the teacher names.
    void ExportListClicked();
    // Writes the questions as a list to path (through a temporary file); says why it failed.
    Result WriteQuestionList(const QString& path) const;

    QPushButton* btnImportList = nullptr;
    QPushButton* btnExportList = nullptr;

    // The 50 slots the rows show and edit.
    QuestionDocument& Document() { return static_cast<QuestionDocument&>(GameWindow::Document()); }
    const QuestionDocument& Document() const
    {
        return static_cast<const QuestionDocument&>(GameWindow::Document());
    }

protected:
    frmQuestionGame(int game, const std::function<ctlGameRow*(QWidget*)>& makeRow);
    void PageChanging() override;
    // Tab past the last box of a page turns to the next page, Shift+Tab before the first to the previous.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RowChanged(int k);
    void ShowScheme();
    // The text boxes' fields in Tab order: question, then answer (games 2 and 3), row by row.
    QList<QWidget*> TabFields() const;

    std::array<ctlGameRow*, RowCount> m_rows{};
    QRadioButton* m_cangjie = nullptr;
    QRadioButton* m_quick = nullptr;
};
