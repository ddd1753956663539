/*
 * Edits a document of numbered questions one page at a time, through a fixed set of row controls
 * that the constructor's makeRow supplies. The document holds the questions: RefreshGame copies
 * the current page's slots into the rows, and RowChanged copies a row's edit back. SlotOfRow links
 * the two and counts from 1, so a slot's index in the list is its number less 1. Pasted lines and
 * list files both end in FillFromList, which borrows a row to look up the codes. Rows can record
 * or play, so they are stopped before they are bound to other slots.
 */
#include "games/frmquestiongame.h"

#include "core/regularfile.h"
#include "core/modfso.h"
#include "document/editorstate.h"
#include "document/questionlist.h"
#include "games/ctlgamerow.h"
#include "ui/advtextbox.h"
#include "ui/art/editorframe.h"
#include "ui/dialogs.h"
#include "ui/hotbutton.h"
#include "ui/linefield.h"
#include "ui/messages.h"

#include <QButtonGroup>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

const QList<FileFilter> ListFilter{{QStringLiteral("文字檔 (*.txt)"), QStringLiteral("*.txt")},
                                   {QStringLiteral("所有檔案 (*.*)"), QStringLiteral("*.*")}};

// A list file is read whole; a question list of fifty lines is far below this.
constexpr qint64 MaxListBytes = 1024 * 1024;

// The two list buttons lie side by side, centred in the space between the paging and the music pills.
constexpr int ListButtonWidth = 80;
constexpr int ListButtonHeight = 30;
constexpr int ListButtonGap = 10;

// Centres the pair of buttons in the gap and steps right by one button and one space for each
// index. In a gap of 200 pixels the pair takes 2 * 80 + 10 = 170, so button 0 starts 15 pixels in
// and button 1 at 15 + 90 = 105.
int ListButtonLeft(int index)
{
    // right() is the last pixel inside the pill, so the gap starts one further on.
    const int from = EditorFrame::PagingPill.right() + 1;
    const int space = EditorFrame::MusicPill.left() - from;
    return from + (space - 2 * ListButtonWidth - ListButtonGap) / 2 +
           index * (ListButtonWidth + ListButtonGap);
}

QPushButton* MakeListButton(QWidget* parent, const QString& name, const QString& text, int index,
                            const QString& toolTip)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    // The + 1 makes up for center() rounding down: a pill 30 high with its top at 100 has its
    // centre at 114, and 114 - 15 + 1 puts the button's top at 100 too.
    button->setGeometry(ListButtonLeft(index),
                        EditorFrame::PagingPill.center().y() - ListButtonHeight / 2 + 1, ListButtonWidth,
                        ListButtonHeight);
    button->setToolTip(toolTip);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral(
        "QPushButton { color: #2c4a5a; background: #eef6f9; border: 1px solid #8fb3c3; border-radius: 6px; "
        "font-size: 15px; } QPushButton:hover { background: #d9ecf3; }"));
    return button;
}

QString LineLabel(const QuestionListLine& line)
{
    // The line's own text is put in last, so a percent sign and digit inside it are not taken for
    // a place marker.
    return QStringLiteral("第 %1 行「%2」").arg(line.number).arg(line.text);
}

} // namespace

// The rows are made first, because the Tab order and the event filters at the end need their
// boxes. The scheme buttons exist only when the document has answers; otherwise m_cangjie and
// m_quick stay null, which ShowScheme tests for.
frmQuestionGame::frmQuestionGame(int game, const std::function<ctlGameRow*(QWidget*)>& makeRow)
    : GameWindow(std::make_unique<QuestionDocument>(game))
{
    for (int k = 0; k < RowCount; ++k) {
        ctlGameRow* row = makeRow(this);
        // The row index keeps the object names apart, ending in _0, _1 and so on.
        row->setObjectName(row->objectName() + QLatin1Char('_') + QString::number(k));
        row->move(92, RowTops.at(k));
        connect(row, &ctlGameRow::Changed, this, [this, k] { RowChanged(k); });
        connect(row, &ctlGameRow::StopAll, this, &frmQuestionGame::StopAudio);
        // SlotOfRow is asked when the paste happens, not here, since the slot a row shows changes
        // with the page.
        connect(row, &ctlGameRow::LinesPasted, this,
                [this, k](const QString& list) { FillFromList(SlotOfRow(k), list); });
        m_rows[k] = row;
    }
    if (Document().HasAnswers()) {
        // The head of the answer column: whose codes the answers are, and how several are written.
        auto* choice = new QWidget(this);
        choice->setObjectName(QStringLiteral("SchemeChoice"));
        // Both forms end at x = 798 (268 + 530 and 389 + 409); game 2 only starts further left.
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
        // Chosen with the mouse: Tab stays on the question and answer boxes.
        m_cangjie->setFocusPolicy(Qt::NoFocus);
        m_quick->setFocusPolicy(Qt::NoFocus);
        // clicked comes from the user's choice and not from setChecked, so showing the document's
        // scheme does not start a new lookup.
        connect(m_cangjie, &QRadioButton::clicked, this, [this] { SetScheme(InputScheme::Cangjie); });
        connect(m_quick, &QRadioButton::clicked, this, [this] { SetScheme(InputScheme::Quick); });
    }
    btnImportList = MakeListButton(this, QStringLiteral("btnImportList"), QStringLiteral("讀入清單"), 0,
                                   QStringLiteral("從文字檔讀入題目，每行一題"));
    btnExportList = MakeListButton(this, QStringLiteral("btnExportList"), QStringLiteral("寫出清單"), 1,
                                   QStringLiteral("把題目寫成文字檔，每行一題"));
    connect(btnImportList, &QPushButton::clicked, this, &frmQuestionGame::ImportListClicked);
    connect(btnExportList, &QPushButton::clicked, this, &frmQuestionGame::ExportListClicked);

    // Tab goes from question to answer to the next row and nowhere else: the picture buttons are
    // worked with the mouse and hold no hidden stops between the boxes.
    for (HotButton* button : findChildren<HotButton*>())
        button->setFocusPolicy(Qt::NoFocus);
    btnImportList->setFocusPolicy(Qt::NoFocus);
    btnExportList->setFocusPolicy(Qt::NoFocus);
    // Each box is chained to the one after it; the rows are reused on every page, so this order is
    // set once.
    const QList<QWidget*> fields = TabFields();
    for (qsizetype i = 0; i + 1 < fields.size(); ++i)
        QWidget::setTabOrder(fields.at(i), fields.at(i + 1));
    // Only the two ends of the chain need the filter, because only there does Tab have to turn the
    // page.
    fields.first()->installEventFilter(this);
    fields.last()->installEventFilter(this);
}

// Gives null when the document has no answers, since the buttons were then not made.
QRadioButton* frmQuestionGame::SchemeButton(InputScheme scheme) const
{
    return scheme == InputScheme::Quick ? m_quick : m_cangjie;
}

// Brings the buttons in line with the document, with their signals held back; the document itself
// is not touched.
void frmQuestionGame::ShowScheme()
{
    if (!m_cangjie)
        return;
    const QSignalBlocker blockCangjie(m_cangjie);
    const QSignalBlocker blockQuick(m_quick);
    SchemeButton(Document().Scheme)->setChecked(true);
}

// Changes the scheme for the whole document and looks up every filled slot again, also those on
// other pages. A slot whose lookup fails keeps the answer it had, and the first failure alone is
// reported, after all slots have been tried.
void frmQuestionGame::SetScheme(InputScheme scheme)
{
    QuestionDocument& document = Document();
    if (!document.HasAnswers() || document.Scheme == scheme) {
        // The click has already moved the mark, so the buttons are set back to what the document
        // says.
        ShowScheme();
        return;
    }
    document.Scheme = scheme;
    // The rows connect to the scheme's database; the first one then looks up every slot.
    RefreshGame();
    // Any row would do: the refresh has just given them all the same folder and scheme.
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
    // The second refresh shows the new answers; the first ran before they were found.
    RefreshGame();
    ContentChanged();
    if (!firstFailure.isEmpty())
        ShowMessage(
            this, AppTitle,
            QStringLiteral("未能查出「%1」的%2，答案沒有更改。").arg(failedText, SchemeCodeName(scheme)),
            QMessageBox::Critical, QMessageBox::Ok, QMessageBox::NoButton, firstFailure);
}

// Lists the boxes in Tab order: question, then answer, row by row. A row without an answer box
// adds its question alone, so the last entry may be either kind.
QList<QWidget*> frmQuestionGame::TabFields() const
{
    QList<QWidget*> fields;
    for (const ctlGameRow* row : m_rows) {
        fields << row->txt->Field();
        if (row->txtAns)
            fields << row->txtAns->Field();
    }
    return fields;
}

// Turns the page when Tab leaves the last box or Shift+Tab leaves the first; all other keys and
// events go to the base class. The page is turned before the target is focused, so the caret lands
// in a row that already shows its new slot.
bool frmQuestionGame::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QList<QWidget*> fields = TabFields();
        const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
        // Shift+Tab can arrive as Backtab or as Tab with Shift held, so both are accepted.
        const bool backward = key->key() == Qt::Key_Backtab ||
                              (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
        // Stays null at the first and last page's outer ends, where no page is left to turn to.
        QWidget* target = nullptr;
        if (forward && watched == fields.last()) {
            // The last page keeps the caret where it is rather than wrapping to the first row.
            if (CurPage < PageCount()) {
                NextClicked();
                target = TabFields().first();
            }
        } else if (backward && watched == fields.first()) {
            if (CurPage > 1) {
                PreviousClicked();
                target = TabFields().last();
            }
        } else {
            return GameWindow::eventFilter(watched, event);
        }
        if (target) {
            // Not a Tab focus: the box's text is not selected, so typing never replaces it unasked.
            target->setFocus(Qt::OtherFocusReason);
            if (auto* line = qobject_cast<LineField*>(target))
                line->end(false);
        }
        // The key counts as handled even without a target; otherwise Qt would move the focus on by
        // itself.
        return true;
    }
    return GameWindow::eventFilter(watched, event);
}

// Places the list's lines in slots from startSlot on, as PlanQuestionFill decides, then reports
// what was left out and why. Returns the number of questions placed. Running rows are stopped
// first, before the document is planned against and changed.
int frmQuestionGame::FillFromList(int startSlot, const QString& list)
{
    StopBusyRows();
    const QList<QuestionListLine> lines = ParseQuestionList(list);
    const int maxCharacters = Row(0)->MaxTextLength();
    // The plan sorts lines into placed, too long and no room; the slots are written only from the
    // first group.
    const QuestionFillPlan plan = PlanQuestionFill(Document(), startSlot, lines, maxCharacters);
    // Said in the order of the list's lines.
    QMap<int, QString> lineNotes;
    QString lookupFailure;
    QuestionSlotList& questionSlots = Document().QuestionSlots;
    for (const QuestionFillPlan::Placed& placed : plan.placed) {
        QString codes;
        if (HasAnswers()) {
            QString reason;
            // Only the latest lookup error is kept, so a database that fails for every line adds
            // one reason to the message, not one per line.
            if (!Row(0)->FindCodes(placed.line.text, &codes, &reason))
                lookupFailure = reason;
            if (codes.isEmpty())
                lineNotes.insert(placed.line.number,
                                 LineLabel(placed.line) +
                                     QStringLiteral("找不到%1。").arg(SchemeCodeName(Document().Scheme)));
        }
        // Slot numbers start at 1: slot 1 is written at index 0.
        questionSlots[placed.slot - 1].Text = placed.line.text;
        if (HasAnswers())
            questionSlots[placed.slot - 1].Ans = codes;
    }
    for (const QuestionListLine& line : plan.tooLong)
        lineNotes.insert(line.number,
                         LineLabel(line) + QStringLiteral("放不下：題目最多 %1 字。").arg(maxCharacters));
    for (const QuestionListLine& line : plan.noRoom)
        lineNotes.insert(line.number, LineLabel(line) + QStringLiteral("放不下：後面沒有空白的題目。"));
    QStringList notes = lineNotes.values();
    if (!lookupFailure.isEmpty())
        notes << lookupFailure;
    if (!plan.placed.isEmpty()) {
        // The page of the row pasted into stays; its rows show what the list filled.
        RefreshGame();
        ContentChanged();
    }
    ShowMessage(this, AppTitle, QStringLiteral("已填入 %1 題。").arg(plan.placed.size()),
                notes.isEmpty() ? QMessageBox::Information : QMessageBox::Warning, QMessageBox::Ok,
                QMessageBox::NoButton, notes.join(QLatin1Char('\n')));
    return int(plan.placed.size());
}

// Reads a UTF-8 text file and fills its lines in from the first empty question. A file that can't
// be read or decoded ends with a message, before any question is changed.
void frmQuestionGame::ImportListClicked()
{
    const QString path = ShowFileDialog(this, OpenDialog, QStringLiteral("讀入清單"), QString(), ListFilter,
                                        EditorState.ExportLocation, QStringLiteral("txt"));
    if (path.isEmpty())
        return;
    EditorState.ExportLocation = GetFolderPart(path);
    RememberFolders(EditorState);
    // Any file the teacher picks: one over the bound is refused from its size, before reading it.
    const FileReadResult read = ReadRegularFile(path, MaxListBytes);
    QString reason = read.error;
    QString list;
    if (read) {
        // Stateless makes a character cut short at the end of the file an error, rather than the
        // start of a next piece.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        list = decoder.decode(read.bytes);
        // Asked after the assignment to list, because that is what carries out the decoding.
        if (decoder.hasError())
            reason = QStringLiteral("不是 UTF-8 文字檔：") + path;
    }
    if (!reason.isEmpty()) {
        ShowMessage(this, AppTitle, QStringLiteral("未能開啟檔案。"), QMessageBox::Critical, QMessageBox::Ok,
                    QMessageBox::NoButton, reason);
        return;
    }
    // Finds the first slot without text: with slots 1 and 2 filled and 3 empty, start is 3. When
    // no slot is empty, it ends one past the last.
    int start = 1;
    const QuestionSlotList& questionSlots = Document().QuestionSlots;
    while (start <= questionSlots.size() && !questionSlots.at(start - 1).Text.isEmpty())
        ++start;
    FillFromList(start, list);
}

// QSaveFile writes to a temporary file and replaces the target only in commit(), so a failure
// leaves an existing list as it was. A failed write also makes commit() fail, which is why write()
// is not checked by itself.
Result frmQuestionGame::WriteQuestionList(const QString& path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Result::failure(file.errorString());
    file.write(QuestionListText(Document()).toUtf8());
    if (!file.commit())
        return Result::failure(file.errorString());
    return Result::success();
}

void frmQuestionGame::ExportListClicked()
{
    const QString path = ShowFileDialog(this, SaveDialog, QStringLiteral("寫出清單"), QString(), ListFilter,
                                        EditorState.ExportLocation, QStringLiteral("txt"));
    if (path.isEmpty())
        return;
    // Import and export share this folder, so each dialog opens where the other was last used.
    EditorState.ExportLocation = GetFolderPart(path);
    RememberFolders(EditorState);
    if (Result written = WriteQuestionList(path); !written) {
        ShowMessage(this, AppTitle, QStringLiteral("未能儲存檔案。"), QMessageBox::Critical, QMessageBox::Ok,
                    QMessageBox::NoButton, written.error);
        return;
    }
    ShowMessage(this, AppTitle, QStringLiteral("儲存完成。"), QMessageBox::Information);
}

// Copies row k's edit into the slot it shows on the current page. The answer is copied only from a
// row that has one, leaving the slot's Ans alone otherwise.
void frmQuestionGame::RowChanged(int k)
{
    const ctlGameRow* row = m_rows.at(k);
    const int slot = SlotOfRow(k);
    QuestionSlotList& questionSlots = Document().QuestionSlots;
    // Guards the index below, which is slot - 1.
    if (slot < 1 || slot > questionSlots.size())
        return;
    questionSlots[slot - 1].Text = row->Text;
    if (row->HasAnswer())
        questionSlots[slot - 1].Ans = row->Ans;
    ContentChanged();
}

// Ends recording or playing through the row's own StopClick; idle rows are left alone.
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

// Fills the rows from the document for the current page. Rows are stopped while still bound to
// their old slots, and each gets its folders and scheme before Init gives it a slot. IsFilling
// stays set until the base class has refreshed too, so an early return added in between would
// leave it on.
void frmQuestionGame::RefreshGame()
{
    IsFilling = true;
    StopBusyRows();
    const QuestionDocument& document = Document();
    for (int k = 0; k < RowCount; ++k) {
        // Every row needs a slot here, also on the last page, because n - 1 is used without a
        // range check.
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
