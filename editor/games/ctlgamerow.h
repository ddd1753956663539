#pragma once
#include "core/inputscheme.h"

#include <QElapsedTimer>
#include <QString>
#include <QWidget>
#include <memory>

class AdvTextBox;
class HotButton;
class QLabel;
class QProgressBar;
class QTimer;
class clsSqlDb;

// One question row of games 2 to 4: slot number, question text, answer (games 2 and 3, looked up in
// the row's own code-database connection on every change of the text) and the recording buttons of
// the slot's spoken prompt. ctlGame2, ctlGame3 and ctlGame4 fix the lengths and the database.
//
// Every use of the sound device is preceded by StopAll, which the window answers by stopping every
// busy row and its music; the row polls the device every 200 ms while it records or plays, so the end
// of a playback, the recording limit and a failed device all bring it back to idle.
class ctlGameRow : public QWidget
{
    Q_OBJECT
public:
    // The three states of the recording buttons.
    enum class RecMode
    {
        Show,
        Recording,
        Playing
    };

    // What makes a row of one game.
    struct Kind
    {
        int game;
        int textWidth;
        int textMaxLength;
        QString textAlign;
        int ansLeft; // 0: no answer box
        int ansWidth;
        int ansMaxLength;
        QString database; // below AppFolder + "data/"; empty: no lookup
        QString table;
    };

    ~ctlGameRow() override;

    // Where the row finds its code database (appFolder + "data/…") and keeps the slot's recordings
    // (contentFolder); set before Init.
    void SetFolders(const QString& appFolder, const QString& contentFolder);
    // Whose codes the answer box is filled with; set before Init (Quick looks in the character database
    // whatever the game).
    void SetScheme(InputScheme scheme) { m_scheme = scheme; }
    InputScheme Scheme() const { return m_scheme; }
    // Binds the row to slot in_ID and shows it; games 2 and 3 connect a new code-database connection.
    void Init(int in_ID, const QString& in_Text, const QString& in_Ans = QString());
    // What a click on Stop does: ends the recording (saving and converting it) or the playback.
    void StopClick();
    void SetRecButtons(RecMode mode, bool exists = false);

    // The codes of text in the row's scheme from its database joined with ","; false with the reason when
    // the lookup itself failed (no connection, damaged database), which must not clear an answer.
    bool FindCodes(const QString& text, QString* codes, QString* reason);

    bool HasAnswer() const { return txtAns != nullptr; }
    // Characters the question box takes.
    int MaxTextLength() const { return m_kind.textMaxLength; }
    QString Mp3Path() const { return m_mp3Path; }
    QString WavPath() const { return m_wavPath; }

    bool IsRecording = false;
    bool IsPlaying = false;
    bool IsRefreshing = false;
    int ID = 0;
    QString Text;
    QString Ans;

    // Why the row's question will not work as the teacher meant (找不到倉頡碼, 只接受全形字,
    // 已截短至 N 字), one reason a line; empty when nothing is wrong. lblMark shows it as its tooltip.
    QString MarkReason() const { return m_markReason; }

    QLabel* lblID = nullptr;
    QLabel* lblMark = nullptr;
    AdvTextBox* txt = nullptr;
    AdvTextBox* txtAns = nullptr;
    HotButton* btnRec = nullptr;
    HotButton* btnStop = nullptr;
    HotButton* btnPlay = nullptr;
    HotButton* btnDelete = nullptr;
    QTimer* TimerInitRec = nullptr;
    QTimer* TimerElapsed = nullptr;
    // Shown in place of Play and Delete while the row records: the time recorded ("錄音中 0:03") and
    // the level of the sound coming in (0 to 100 over the last 60 dB).
    QWidget* panRecording = nullptr;
    QLabel* lblRecording = nullptr;
    QProgressBar* barLevel = nullptr;

    // Whether the recording running now has heard nothing from the microphone in its first second.
    bool microphoneSilent() const { return m_micSilent; }

    // Width and height of a row as the windows show it.
    static constexpr int ShownWidth = 824;
    static constexpr int Height = 42;

signals:
    void StopAll();
    void Changed();
    // Several lines were pasted or dropped into the question box, which kept what it held.
    void LinesPasted(const QString& text);

protected:
    ctlGameRow(const Kind& kind, QWidget* parent);

private:
    void ShowQuestion();
    void TxtChange(const QString& oldText, const QString& newText);
    void TxtAnsChange(const QString& oldText, const QString& newText);
    void TrimBox(AdvTextBox* box);
    // Shows or hides the row's mark after the question or its codes changed.
    void UpdateMark();
    void RecClicked();
    void PlayClicked();
    void DeleteClicked();
    void TimerElapsed_Timer();
    void StartMp3Conversion();
    // The recorder's report of sound that arrived while this row records.
    void recordingCaptured(qint64 milliseconds, double peak);
    void showRecordingPanel(bool recording);
    void showRecordingTime();

    Kind m_kind;
    QString m_appFolder;
    QString m_contentFolder;
    QString m_mp3Path;
    QString m_wavPath;
    std::shared_ptr<clsSqlDb> m_db;
    QString m_dbPath;
    QString m_lookupSql;
    InputScheme m_scheme = InputScheme::Cangjie;
    QString m_markReason;
    // Characters a cut paste was limited to; 0 when the last edit cut nothing.
    int m_cutTo = 0;
    // The running recording: since when, how much it captured, whether anything louder than digital
    // silence came in, and whether the row says that nothing did.
    QElapsedTimer m_recClock;
    qint64 m_capturedMs = 0;
    bool m_heard = false;
    bool m_micSilent = false;
};

// A character and its input codes.
class ctlGame2 : public ctlGameRow
{
    Q_OBJECT
public:
    explicit ctlGame2(QWidget* parent = nullptr);
};

// A phrase of up to six characters and its input codes.
class ctlGame3 : public ctlGameRow
{
    Q_OBJECT
public:
    explicit ctlGame3(QWidget* parent = nullptr);
};

// A sentence of up to twenty characters; no answer.
class ctlGame4 : public ctlGameRow
{
    Q_OBJECT
public:
    explicit ctlGame4(QWidget* parent = nullptr);
};
