#include "games/frmquestiongame.h"

#include "document/editorstate.h"
#include "games/ctlgamerow.h"
#include "ui/messages.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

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
    if (Document().HasAnswers()) {
        // The head of the answer column: whose codes the answers are, and how several are written.
        auto* choice = new QWidget(this);
        choice->setObjectName(QStringLiteral("SchemeChoice"));
        choice->setGeometry(game == 2 ? 268 : 389, 84, game == 2 ? 530 : 409, 40);
        auto* layout = new QHBoxLayout(choice);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(12);
        // As the other column heads of the artwork.
        QFont font(QStringLiteral("Noto Sans CJK TC"));
        font.setPixelSize(16);
        font.setBold(true);
        choice->setFont(font);
        QPalette ink = choice->palette();
        ink.setColor(QPalette::WindowText, QColor(0x2c, 0x4a, 0x5a));
        choice->setPalette(ink);
        m_cangjie = new QRadioButton(SchemeCodeName(InputScheme::Cangjie), choice);
        m_cangjie->setObjectName(QStringLiteral("optCangjie"));
        m_cangjie->setToolTip(QStringLiteral("答案用倉頡碼"));
        m_quick = new QRadioButton(SchemeCodeName(InputScheme::Quick), choice);
        m_quick->setObjectName(QStringLiteral("optQuick"));
        m_quick->setToolTip(QStringLiteral("答案用速成碼：每個倉頡碼的第一個和最後一個字母"));
        auto* note = new QLabel(QStringLiteral("（以逗號分隔）"), choice);
        note->setObjectName(QStringLiteral("lblSchemeNote"));
        auto* group = new QButtonGroup(choice);
        group->addButton(m_cangjie);
        group->addButton(m_quick);
        layout->addStretch();
        layout->addWidget(m_cangjie);
        layout->addWidget(m_quick);
        layout->addWidget(note);
        layout->addStretch();
        m_cangjie->setChecked(true);
        connect(m_cangjie, &QRadioButton::clicked, this, [this] { SetScheme(InputScheme::Cangjie); });
        connect(m_quick, &QRadioButton::clicked, this, [this] { SetScheme(InputScheme::Quick); });
    }
}

QRadioButton* frmQuestionGame::SchemeButton(InputScheme scheme) const
{
    return scheme == InputScheme::Quick ? m_quick : m_cangjie;
}

void frmQuestionGame::ShowScheme()
{
    if (!m_cangjie)
        return;
    const QSignalBlocker blockCangjie(m_cangjie);
    const QSignalBlocker blockQuick(m_quick);
    SchemeButton(Document().Scheme)->setChecked(true);
}

void frmQuestionGame::SetScheme(InputScheme scheme)
{
    QuestionDocument& document = Document();
    if (!document.HasAnswers() || document.Scheme == scheme) {
        ShowScheme();
        return;
    }
    document.Scheme = scheme;
    // The rows connect to the scheme's database; the first one then looks up every slot.
    RefreshGame();
    ctlGameRow* finder = m_rows.front();
    QString firstFailure;
    QString failedText;
    for (QuestionSlot& slot : document.QuestionSlots) {
        if (slot.Text.isEmpty())
            continue;
        QString codes;
        QString reason;
        if (finder->FindCodes(slot.Text, &codes, &reason)) {
            slot.Ans = codes;
        } else if (firstFailure.isEmpty()) {
            firstFailure = reason;
            failedText = slot.Text;
        }
    }
    RefreshGame();
    ContentChanged();
    if (!firstFailure.isEmpty())
        ShowMessage(
            this, AppTitle,
            QStringLiteral("未能查出「%1」的%2，答案沒有更改。").arg(failedText, SchemeCodeName(scheme)),
            QMessageBox::Critical, QMessageBox::Ok, QMessageBox::NoButton, firstFailure);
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
        m_rows.at(k)->SetScheme(document.Scheme);
        m_rows.at(k)->Init(n, slot.Text, slot.Ans);
    }
    ShowScheme();
    GameWindow::RefreshGame();
    IsFilling = false;
}
