#include "games/ctlgamerow.h"

#include "audio/modmci.h"
#include "audio/mp3encoder.h"
#include "core/fullwidth.h"
#include "core/modfso.h"
#include "db/clssqldb.h"
#include "db/codelookup.h"
#include "document/editorstate.h"
#include "document/questionslotfiles.h"
#include "games/conversions.h"
#include "ui/advtextbox.h"
#include "ui/hotbutton.h"
#include "ui/messages.h"

#include "ui/art/lumart.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

// The database file (path, size, time) whose last open failed.
QString& FailedDatabase()
{
    static QString state;
    return state;
}

const QString KaiFamily = QStringLiteral("標楷體");
// Codes are Latin letters: the Kai face draws "l" like "1", so they get a plain sans-serif face.
const QString CodeFamily = QStringLiteral("Arial");

// Louder than this is sound, not digital silence: two steps of a 16-bit sample.
constexpr double HeardPeak = 2.0 / 32768.0;

// A peak shown on the meter: the last 60 dB below full scale, as 0 to 100.
int LevelPercent(double peak)
{
    if (peak <= 0.0)
        return 0;
    const double decibels = 20.0 * std::log10(peak);
    return std::clamp(int(std::lround((decibels + 60.0) * 100.0 / 60.0)), 0, 100);
}

HotButton* MakeButton(QWidget* parent, const QString& name, const QString& picture, int left, int top,
                      const QString& toolTip)
{
    auto* button = new HotButton(parent);
    button->setObjectName(name);
    button->SetPictures(ArtPath(picture));
    button->move(left, top);
    button->setToolTip(toolTip);
    return button;
}

AdvTextBox* MakeBox(QWidget* parent, const QString& name, int left, int width, int maxLength,
                    const QString& align)
{
    auto* box = new AdvTextBox(parent);
    box->setObjectName(name);
    box->setGeometry(left, 0, width, 41);
    box->SetFont(KaiFamily);
    box->SetFontSize(28);
    box->SetMaxLength(maxLength);
    box->SetAlign(align);
    return box;
}

} // namespace

ctlGameRow::ctlGameRow(const Kind& kind, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_lookupSql(CodeLookupSql(kind.table))
{
    setFixedSize(ShownWidth, Height);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(218, 233, 239));
    setPalette(colours);

    lblID = new QLabel(this);
    lblID->setObjectName(QStringLiteral("lblID"));
    lblID->setGeometry(4, 0, 50, 42);
    lblID->setAlignment(Qt::AlignCenter);
    lblID->setFont(QFont(QStringLiteral("Arial"), 24));

    // A small sign between the number and the question, saying in its tooltip what is wrong.
    lblMark = new QLabel(QStringLiteral("!"), this);
    lblMark->setObjectName(QStringLiteral("lblMark"));
    lblMark->setGeometry(55, 11, 18, 20);
    lblMark->setAlignment(Qt::AlignCenter);
    // Selected by name, so the tooltip keeps the ordinary look.
    lblMark->setStyleSheet(
        QStringLiteral("QLabel#lblMark { color: white; background: #d9534f; border-radius: 9px; "
                       "font-weight: bold; font-size: 14px; }"));
    lblMark->hide();

    txt = MakeBox(this, QStringLiteral("txt"), 74, kind.textWidth, kind.textMaxLength, kind.textAlign);
    connect(txt, &AdvTextBox::TextCut, this, [this](int limit) {
        m_cutTo = limit;
        UpdateMark();
    });
    connect(txt, &AdvTextBox::Change, this, &ctlGameRow::TxtChange);
    connect(txt, &AdvTextBox::LostFocus, this, [this] { TrimBox(txt); });
    // A list pasted here fills this row and the free rows after it (the window does that).
    txt->SetTakesLines(true);
    connect(txt, &AdvTextBox::LinesPasted, this, &ctlGameRow::LinesPasted);
    if (kind.ansLeft > 0) {
        txtAns = MakeBox(this, QStringLiteral("txtAns"), kind.ansLeft, kind.ansWidth, kind.ansMaxLength,
                         QStringLiteral("Left"));
        txtAns->SetFont(CodeFamily);
        connect(txt, &AdvTextBox::AttemptedChange, this, [this] { IsRefreshing = false; });
        connect(txtAns, &AdvTextBox::Change, this, &ctlGameRow::TxtAnsChange);
        connect(txtAns, &AdvTextBox::LostFocus, this, [this] { TrimBox(txtAns); });
    }

    // Stop lies under Record at the same spot: it can be reached only while Record is hidden.
    btnStop = MakeButton(this, QStringLiteral("btnStop"), QStringLiteral("editor/btnStopBgm"), 730, 7,
                         QStringLiteral("停止"));
    btnRec = MakeButton(this, QStringLiteral("btnRec"), QStringLiteral("editor/btnRec"), 730, 7,
                        QStringLiteral("錄音"));
    btnPlay = MakeButton(this, QStringLiteral("btnPlay"), QStringLiteral("editor/btnPlayBgm"), 764, 7,
                         QStringLiteral("播放"));
    btnDelete = MakeButton(this, QStringLiteral("btnDelete"), QStringLiteral("editor/btnDeleteBgm"), 795, 7,
                           QStringLiteral("移除"));
    btnStop->move(btnRec->pos());

    // Play and Delete cannot be used while the row records; their place shows how the recording goes.
    panRecording = new QWidget(this);
    panRecording->setObjectName(QStringLiteral("panRecording"));
    panRecording->setGeometry(759, 3, 65, 36);
    lblRecording = new QLabel(panRecording);
    lblRecording->setObjectName(QStringLiteral("lblRecording"));
    lblRecording->setGeometry(0, 0, 65, 20);
    lblRecording->setAlignment(Qt::AlignCenter);
    QFont small = lblRecording->font();
    small.setPixelSize(11);
    lblRecording->setFont(small);
    barLevel = new QProgressBar(panRecording);
    barLevel->setObjectName(QStringLiteral("barLevel"));
    barLevel->setGeometry(3, 22, 59, 9);
    barLevel->setRange(0, 100);
    barLevel->setValue(0);
    barLevel->setTextVisible(false);
    barLevel->setStyleSheet(QStringLiteral(
        "QProgressBar#barLevel { border: 1px solid #7f97a1; border-radius: 2px; background: white; }"
        "QProgressBar#barLevel::chunk { background: #2e9e5b; }"));
    panRecording->hide();
    connect(RecordingMonitor::instance(), &RecordingMonitor::captured, this, &ctlGameRow::recordingCaptured);

    connect(btnRec, &HotButton::Click, this, &ctlGameRow::RecClicked);
    connect(btnStop, &HotButton::Click, this, &ctlGameRow::StopClick);
    connect(btnPlay, &HotButton::Click, this, &ctlGameRow::PlayClicked);
    connect(btnDelete, &HotButton::Click, this, &ctlGameRow::DeleteClicked);

    TimerInitRec = new QTimer(this);
    TimerInitRec->setObjectName(QStringLiteral("TimerInitRec"));
    TimerInitRec->setInterval(1000);
    TimerInitRec->setSingleShot(true);
    connect(TimerInitRec, &QTimer::timeout, this, [this] { btnStop->SetEnabled(true); });
    TimerElapsed = new QTimer(this);
    TimerElapsed->setObjectName(QStringLiteral("TimerElapsed"));
    TimerElapsed->setInterval(200);
    connect(TimerElapsed, &QTimer::timeout, this, &ctlGameRow::TimerElapsed_Timer);

    SetRecButtons(RecMode::Show, false);
}

ctlGameRow::~ctlGameRow()
{
    // A recording still running is saved and converted; the window is going, so nobody is told.
    if (IsRecording || IsPlaying) {
        const QSignalBlocker blocker(this);
        StopClick();
    }
}

void ctlGameRow::SetFolders(const QString& appFolder, const QString& contentFolder)
{
    m_appFolder = appFolder;
    m_contentFolder = contentFolder;
}

void ctlGameRow::Init(int in_ID, const QString& in_Text, const QString& in_Ans)
{
    ID = in_ID;
    Text = in_Text;
    Ans = txtAns ? in_Ans : QString();
    m_mp3Path = m_contentFolder + SlotRecordingName(ID, QStringLiteral("mp3"));
    m_wavPath = m_contentFolder + SlotRecordingName(ID, QStringLiteral("wav"));
    if (!m_kind.database.isEmpty()) {
        // The rows share the program's connection: a page turn keys none. Quick codes of characters
        // and phrases alike follow from the characters' Cangjie codes.
        m_db.reset();
        const QString database =
            m_scheme == InputScheme::Quick ? QStringLiteral("lum_char.db") : m_kind.database;
        const QString path = m_appFolder + QStringLiteral("data/") + database;
        m_dbPath = path;
        // A database that failed to open reports itself once, not once for each of the ten rows;
        // the rows then tell the reason when a lookup is needed.
        const QString stamp = CodeDatabaseStamp(path);
        const QString state = path + stamp;
        // A missing database is told when a lookup needs it, with its path, rather than as a bare
        // open error while the window loads.
        if (!stamp.isEmpty() && FailedDatabase() != state) {
            m_db = SharedCodeDatabase(path, stamp);
            if (m_db)
                FailedDatabase().clear();
            else
                FailedDatabase() = state;
        }
    }
    ShowQuestion();
}

void ctlGameRow::ShowQuestion()
{
    lblID->setText(QString::number(ID));
    if (txtAns) {
        IsRefreshing = true;
        txt->SetText(Text);
        // The box reports through AttemptedChange before SetText returns; the wait only guards a
        // box that would report later.
        while (IsRefreshing)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        txtAns->SetText(Ans);
    } else {
        txt->SetText(Text);
    }
    SetRecButtons(RecMode::Show, FileExists_FSO(m_mp3Path));
    m_cutTo = 0;
    UpdateMark();
}

void ctlGameRow::UpdateMark()
{
    QStringList reasons;
    if (!Text.isEmpty()) {
        if (txtAns && Ans.isEmpty())
            reasons << QStringLiteral("找不到") + SchemeCodeName(m_scheme);
        if (!txtAns && ContainsHalfWidth(Text))
            reasons << QStringLiteral("只接受全形字");
    }
    if (m_cutTo > 0)
        reasons << QStringLiteral("已截短至 %1 字").arg(m_cutTo);
    if (m_micSilent)
        reasons << QStringLiteral("麥克風沒有聲音");
    m_markReason = reasons.join(QLatin1Char('\n'));
    if (lblMark->toolTip() != m_markReason)
        lblMark->setToolTip(m_markReason);
    lblMark->setVisible(!m_markReason.isEmpty());
}

bool ctlGameRow::FindCodes(const QString& text, QString* codes, QString* reason)
{
    codes->clear();
    if (m_kind.table.isEmpty() || text.isEmpty())
        return true;
    if (!m_db || !m_db->IsConnected()) {
        *reason = (QFileInfo::exists(m_dbPath) ? QStringLiteral("未能開啟倉頡碼資料庫：")
                                               : QStringLiteral("找不到倉頡碼資料庫：")) +
                  m_dbPath;
        return false;
    }
    if (m_scheme == InputScheme::Quick) {
        const CodeLookupResult found =
            LookupQuickCodes(*m_db, text, QStringLiteral(","), m_kind.ansMaxLength);
        if (!found.ok) {
            *reason = found.error;
            return false;
        }
        *codes = found.codes;
        return true;
    }
    clsSqlDb::ResultSet rs = m_db->Exec(m_lookupSql, {text});
    if (rs.ErrorNumber() != 0) {
        *reason = QStringLiteral("Error: %1\r\n%2").arg(rs.ErrorNumber()).arg(rs.ErrorText());
        return false;
    }
    for (; !rs.EOF_(); rs.MoveNext()) {
        if (!codes->isEmpty())
            *codes += QLatin1Char(',');
        *codes += rs.Value(0);
    }
    return true;
}

void ctlGameRow::TxtChange(const QString&, const QString& newText)
{
    if (txtAns && IsRefreshing)
        return;
    Text = newText;
    // A cut is told for the edit that made it; TextCut follows this change when it cut.
    m_cutTo = 0;
    if (txtAns) {
        QString codes;
        QString reason;
        if (FindCodes(newText, &codes, &reason)) {
            txtAns->SetText(codes);
        } else {
            // The answer is left as it stands: an empty one would look like "no codes".
            ShowMessage(
                window(), AppTitle,
                QStringLiteral("未能查出「%1」的%2，答案沒有更改。").arg(newText, SchemeCodeName(m_scheme)),
                QMessageBox::Critical, QMessageBox::Ok, QMessageBox::NoButton, reason);
        }
    }
    UpdateMark();
    emit Changed();
}

void ctlGameRow::TxtAnsChange(const QString&, const QString& newText)
{
    Ans = newText;
    UpdateMark();
    emit Changed();
}

void ctlGameRow::TrimBox(AdvTextBox* box)
{
    const QString text = box->Text();
    const QString trimmed = text.trimmed();
    if (trimmed != text)
        box->SetText(trimmed);
}

void ctlGameRow::SetRecButtons(RecMode mode, bool exists)
{
    switch (mode) {
    case RecMode::Show:
        btnRec->SetEnabled(true);
        btnPlay->SetEnabled(exists);
        btnStop->SetEnabled(false);
        btnDelete->SetEnabled(exists);
        btnRec->setVisible(true);
        break;
    case RecMode::Recording:
        btnRec->SetEnabled(false);
        btnPlay->SetEnabled(false);
        btnStop->SetEnabled(false);
        btnDelete->SetEnabled(false);
        btnRec->setVisible(false);
        break;
    case RecMode::Playing:
        btnRec->SetEnabled(false);
        btnPlay->SetEnabled(false);
        btnStop->SetEnabled(true);
        btnDelete->SetEnabled(false);
        btnRec->setVisible(false);
        break;
    }
}

void ctlGameRow::RecClicked()
{
    emit StopAll();
    // Said at once, before anything starts or is deleted, so the slot keeps the recording it had.
    if (!hasRecordingInput()) {
        ShowMessage(window(), AppTitle, QStringLiteral("注意：未能錄音，請檢查設定。"), QMessageBox::Critical,
                    QMessageBox::Ok, QMessageBox::NoButton,
                    QStringLiteral("找不到麥克風。請接上麥克風，或在系統的聲音設定中選用錄音裝置。"));
        return;
    }
    if (!StartRecording()) {
        CloseDevice();
        ShowMessage(window(), AppTitle, QStringLiteral("注意：未能錄音，請檢查設定。"), QMessageBox::Critical,
                    QMessageBox::Ok, QMessageBox::NoButton,
                    QStringLiteral("麥克風未能開始錄音，它可能正由其他程式使用。"));
        return;
    }
    // The old take goes only once the new one runs; it is written over at Stop.
    if ((FileExists_FSO(m_mp3Path) && !DeleteFile_FSO(m_mp3Path)) ||
        (FileExists_FSO(m_wavPath) && !DeleteFile_FSO(m_wavPath))) {
        CloseDevice();
        ShowMessage(window(), AppTitle, QStringLiteral("無法存取暫存資料夾。"), QMessageBox::Critical);
        return;
    }
    ForgetConversion(m_mp3Path);
    SetRecButtons(RecMode::Recording);
    IsRecording = true;
    m_recClock.start();
    m_capturedMs = 0;
    m_heard = false;
    m_micSilent = false;
    showRecordingPanel(true);
    TimerInitRec->start();
    // Polled during the recording as well, so reaching the recording limit ends it and a microphone
    // that stays silent is said while the teacher still speaks.
    TimerElapsed->start();
}

void ctlGameRow::recordingCaptured(qint64 milliseconds, double peak)
{
    if (!IsRecording)
        return;
    m_capturedMs = milliseconds;
    barLevel->setValue(LevelPercent(peak));
    if (peak >= HeardPeak) {
        m_heard = true;
        if (m_micSilent) {
            m_micSilent = false;
            UpdateMark();
        }
    }
    showRecordingTime();
}

void ctlGameRow::showRecordingPanel(bool recording)
{
    btnPlay->setVisible(!recording);
    btnDelete->setVisible(!recording);
    barLevel->setValue(0);
    showRecordingTime();
    panRecording->setVisible(recording);
}

void ctlGameRow::showRecordingTime()
{
    const qint64 seconds = m_capturedMs / 1000;
    const QString time = QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (m_micSilent) {
        lblRecording->setText(QStringLiteral("無聲 ") + time);
        lblRecording->setStyleSheet(
            QStringLiteral("QLabel#lblRecording { color: #c62828; font-weight: bold; }"));
        lblRecording->setToolTip(QStringLiteral("麥克風沒有聲音：請檢查麥克風是否已接上，或是否設為靜音。"));
    } else {
        lblRecording->setText(QStringLiteral("錄音中 ") + time);
        lblRecording->setStyleSheet(QString());
        lblRecording->setToolTip(QString());
    }
}

void ctlGameRow::PlayClicked()
{
    emit StopAll();
    if (!FileExists_FSO(m_mp3Path)) {
        QString text = QStringLiteral("這不是正確的 Mp3 檔案。");
        if (FileExists_FSO(m_wavPath)) {
            if (IsConversionRunning(m_mp3Path))
                text += QStringLiteral("\n\n錄音仍在轉換為 MP3 檔案，請稍候再播放。");
            else if (WasConversionStarted(m_mp3Path))
                text += QStringLiteral("\n\n錄音未能轉換為 MP3 檔案，請再錄音一次。");
        }
        ShowMessage(window(), AppTitle, text, QMessageBox::Critical);
        return;
    }
    OpenMediaFile(m_mp3Path);
    PlayDevice();
    IsPlaying = true;
    TimerElapsed->start();
    SetRecButtons(RecMode::Playing);
}

void ctlGameRow::StopClick()
{
    TimerElapsed->stop();
    TimerInitRec->stop();
    StopDevice();
    if (IsRecording) {
        SaveRecording(m_wavPath);
        if (FileExists_FSO(m_wavPath))
            StartMp3Conversion();
        else
            ShowMessage(window(), AppTitle, QStringLiteral("注意：未能錄音，請檢查設定。"),
                        QMessageBox::Critical);
        emit Changed();
    }
    CloseDevice();
    const bool wasRecording = IsRecording;
    IsRecording = false;
    IsPlaying = false;
    SetRecButtons(RecMode::Show, FileExists_FSO(m_wavPath) || FileExists_FSO(m_mp3Path));
    if (wasRecording) {
        m_micSilent = false;
        m_capturedMs = 0;
        showRecordingPanel(false);
        UpdateMark();
    }
}

void ctlGameRow::StartMp3Conversion()
{
    const Result started = StartConversion(m_appFolder, m_wavPath, m_mp3Path);
    if (!started)
        ShowMessage(window(), AppTitle, QStringLiteral("未能啟動 MP3 轉換程式，錄音只保存為 WAV 檔案。"),
                    QMessageBox::Critical, QMessageBox::Ok, QMessageBox::NoButton, started.error);
}

void ctlGameRow::DeleteClicked()
{
    emit StopAll();
    const auto answer =
        ShowMessage(window(), AppTitle, QStringLiteral("您是否要移除此段錄音？"), QMessageBox::Question,
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    if (FileExists_FSO(m_mp3Path))
        DeleteFile_FSO(m_mp3Path);
    emit Changed();
    SetRecButtons(RecMode::Show, FileExists_FSO(m_mp3Path));
}

void ctlGameRow::TimerElapsed_Timer()
{
    const DeviceMode mode = CurrentDeviceMode();
    // Nothing but digital silence in the first second of sound, or no sound at all after two: the
    // microphone is off, muted or not connected.
    if (IsRecording && !m_heard && !m_micSilent && (m_capturedMs >= 1000 || m_recClock.elapsed() >= 2000)) {
        m_micSilent = true;
        UpdateMark();
        showRecordingTime();
    }
    // A recording ends at the limit (stopped) or when its device is gone (Fail).
    if (IsRecording && (mode == DeviceMode::Stopped || mode == DeviceMode::Fail))
        StopClick();
    else if (IsPlaying && mode != DeviceMode::Playing)
        StopClick();
}

ctlGame2::ctlGame2(QWidget* parent)
    : ctlGameRow({2, 76, 1, QStringLiteral("Center"), 176, 530, 39, QStringLiteral("lum_char.db"),
                  QStringLiteral("Char")},
                 parent)
{
    setObjectName(QStringLiteral("ctlGame2"));
}

ctlGame3::ctlGame3(QWidget* parent)
    : ctlGameRow({3, 200, 6, QStringLiteral("Left"), 297, 409, 55, QStringLiteral("lum_phrase.db"),
                  QStringLiteral("Phrase")},
                 parent)
{
    setObjectName(QStringLiteral("ctlGame3"));
}

ctlGame4::ctlGame4(QWidget* parent)
    : ctlGameRow({4, 632, 20, QStringLiteral("Left"), 0, 0, 0, QString(), QString()}, parent)
{
    setObjectName(QStringLiteral("ctlGame4"));
}
