/*
 * Shows one learner's progress, one of five games at a time, and starts the practice, export and
 * learner change that belong to it. Refresh loads the history of all games into m_history, and
 * ShowGame fills the labels and the chart from that copy, so turning to another game does not read
 * the store again. After a change of learner both must run, Refresh first. Store errors in Refresh
 * are only noted in RoundKeeper; TellTrouble is a separate call.
 */
#include "progress/frmprogress.h"

#include "core/gametitles.h"
#include "menus/frmmain.h"
#include "play/launchgame.h"
#include "preparation/launcherstate.h"
#include "progress/progresscsv.h"
#include "progress/roundkeeper.h"
#include "ui/messages.h"

#include <QChart>
#include <QChartView>
#include <QDir>
#include <QInputDialog>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QScatterSeries>
#include <QStandardPaths>
#include <QTimer>
#include <QValueAxis>

namespace {
// The current window, or null. Navigate and the destructor compare it with this before clearing
// it, so an older window that is destroyed late does not wipe out the pointer to a newer one.
frmProgress* loadedProgress = nullptr;

// The label belongs to parent, which deletes it, so a caller may ignore the returned pointer, as
// the two heading labels do.
QLabel* Text(QWidget* parent, const QString& name, const QRect& place, int pixelSize, bool bold = false)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(place);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Without this, Qt would guess the format, and a learner name or an item containing tags could
    // be drawn as markup.
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: #2c4a5a; background: transparent;"));
    // The background under the texts still drags the window.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// Both figures are rounded to whole numbers: an accuracy of 93.6 reads 94%. The last placeholder
// stays empty for a finished round.
QString Summary(const RoundPoint& p, int game)
{
    return QStringLiteral("準確率 %1%　速度 %2 %3\n%4%5")
        .arg(QString::number(p.accuracy, 'f', 0), QString::number(p.speed, 'f', 0), SpeedUnit(game),
             QLocale(QLocale::Chinese, QLocale::Taiwan)
                 .toString(p.playedAt, QStringLiteral("yyyy年M月d日 HH:mm")),
             p.finished ? QString() : QStringLiteral("（中途離開）"));
}

// The list of a column: one line per item with its count.
QString Counts(const QList<QPair<QString, int>>& list, const QString& empty, bool upper)
{
    if (list.isEmpty())
        return empty;
    QStringList lines;
    for (int i = 0; i < list.size(); ++i)
        lines << QStringLiteral("%1. %2　%3 次")
                     .arg(i + 1)
                     .arg(upper ? list.at(i).first.toUpper() : list.at(i).first)
                     .arg(list.at(i).second);
    return lines.join(QLatin1Char('\n'));
}
} // namespace

frmProgress::frmProgress() : MenuWindow(QStringLiteral("frmProgress"), QStringLiteral("launcher/progress_bg"))
{
    // The practice round is launched from here, so keys wait for it like on the game choice.
    m_usesLaunching = true;
    // The two arrows wrap around: back from game 1 goes to 5, and forward from 5 goes to 1.
    AddBigButton(QStringLiteral("PrevFrame"), QStringLiteral("btnPrevGame"),
                 QStringLiteral("launcher/btnPrevGame"), 48, 146, QStringLiteral("上一個遊戲"), 4,
                 [this] { ShowGame(m_game == 1 ? 5 : m_game - 1); });
    AddBigButton(QStringLiteral("NextFrame"), QStringLiteral("btnNextGame"),
                 QStringLiteral("launcher/btnNextGame"), 400, 146, QStringLiteral("下一個遊戲"), 6,
                 [this] { ShowGame(m_game == 5 ? 1 : m_game + 1); });
    AddBigButton(QStringLiteral("WhoFrame"), QStringLiteral("btnWho"), QStringLiteral("launcher/btnWho"), 84,
                 636, QStringLiteral("誰在玩"), 1, [this] { ChooseLearner(); });
    AddDigit(QStringLiteral("Label1"), 1, QStringLiteral("launcher/digit1_normal"), 40, 652);
    AddBigButton(QStringLiteral("PracticeFrame"), QStringLiteral("btnPractice"),
                 QStringLiteral("launcher/btnPractice"), 372, 636, QStringLiteral("練習錯過的字"), 5,
                 [this] { StartPractice(); });
    AddDigit(QStringLiteral("Label5"), 5, QStringLiteral("launcher/digit5_normal"), 328, 652);
    AddBigButton(QStringLiteral("ExportFrame"), QStringLiteral("btnExportCsv"),
                 QStringLiteral("launcher/btnExportCsv"), 660, 636, QStringLiteral("匯出成績"), 7,
                 [this] { ExportCsv(); });
    AddDigit(QStringLiteral("Label7"), 7, QStringLiteral("launcher/digit7_normal"), 616, 652);
    AddBigButton(QStringLiteral("BackFrame"), QStringLiteral("btnBack"), QStringLiteral("launcher/btnBack"),
                 936, 672, QStringLiteral("返回"), 9, [this] { Navigate(NavigateTo::Back); });
    AddDigit(QStringLiteral("Label9"), 9, QStringLiteral("launcher/digit9_normal"), 948, 708);

    lblGame = Text(this, QStringLiteral("lblGame"), QRect(90, 146, 304, 36), 24, true);
    lblGame->setAlignment(Qt::AlignCenter);
    lblLearner = Text(this, QStringLiteral("lblLearner"), QRect(460, 150, 520, 30), 18);
    lblLearner->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* chart = new QChart;
    chart->setBackgroundVisible(false);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->legend()->setAlignment(Qt::AlignBottom);
    chartView = new QChartView(chart, this);
    chartView->setObjectName(QStringLiteral("chartView"));
    chartView->setGeometry(36, 188, 610, 320);
    chartView->setRenderHint(QPainter::Antialiasing);
    chartView->setStyleSheet(QStringLiteral("background: transparent;"));
    // The chart takes neither the mouse nor the focus, so dragging works across it and key presses
    // stay with the window.
    chartView->setAttribute(Qt::WA_TransparentForMouseEvents);
    chartView->setFocusPolicy(Qt::NoFocus);
    // Created after the chart, so it lies on top of it; ShowGame gives it text only for a game
    // without rounds.
    lblEmpty = Text(this, QStringLiteral("lblEmpty"), QRect(80, 300, 520, 80), 20);
    lblEmpty->setAlignment(Qt::AlignCenter);

    lblBest = Text(this, QStringLiteral("lblBest"), QRect(52, 516, 290, 90), 17);
    lblLast = Text(this, QStringLiteral("lblLast"), QRect(350, 516, 290, 90), 17);
    Text(this, QStringLiteral("lblMissedHead"), QRect(664, 196, 170, 30), 19, true)
        ->setText(QStringLiteral("最常錯的題目"));
    lblMissed = Text(this, QStringLiteral("lblMissed"), QRect(664, 230, 170, 380), 17);
    Text(this, QStringLiteral("lblKeysHead"), QRect(840, 196, 150, 30), 19, true)
        ->setText(QStringLiteral("最常打錯的鍵"));
    lblKeys = Text(this, QStringLiteral("lblKeys"), QRect(840, 230, 150, 380), 17);
    lblDrag->lower();

    // Has to come before the search below and ShowGame, since both read m_history. The labels must
    // exist by now, because Refresh writes the learner's name.
    Refresh();
    // Open at the game played last.
    QDateTime latest;
    // Games without rounds are passed over, as they have no last round to compare. On equal times
    // the earlier entry wins, and with no rounds at all m_game keeps its default of 2.
    for (const GameProgress& g : m_history.games) {
        if (g.rounds > 0 && (!latest.isValid() || g.last.playedAt > latest)) {
            latest = g.last.playedAt;
            m_game = g.game;
        }
    }
    ShowGame(m_game);
    // A history that cannot be read is said once, over this window.
    QTimer::singleShot(0, this, [this] { RoundKeeper::Instance().TellTrouble(this); });
}

frmProgress::~frmProgress()
{
    if (loadedProgress == this)
        loadedProgress = nullptr;
}

// Builds a window only when there is no current one. Instance, by contrast, never builds one and
// may return null.
frmProgress* frmProgress::Load()
{
    if (!loadedProgress)
        loadedProgress = new frmProgress();
    return loadedProgress;
}

frmProgress* frmProgress::Instance()
{
    return loadedProgress;
}

// The main menu is placed while this window's position can still be read. The pointer is cleared
// before Unload, so a later Load builds a new window even if this one has not been destroyed yet.
void frmProgress::Navigate(NavigateTo where)
{
    if (where == NavigateTo::Back)
        frmMain::Load()->ShowAt(pos());
    if (loadedProgress == this)
        loadedProgress = nullptr;
    Unload();
}

// Updates the learner label and m_history but redraws neither the chart nor the other labels, so
// callers follow it with ShowGame.
void frmProgress::Refresh()
{
    RoundKeeper& keeper = RoundKeeper::Instance();
    const QString learner = keeper.Learner();
    lblLearner->setText(learner.isEmpty() ? QStringLiteral("學習者：這部電腦的使用者")
                                          : QStringLiteral("學習者：") + learner);
    // A failed read drops what was loaded before, so the previous learner's rounds do not stay
    // under the new name.
    if (Result r = keeper.Store().readProgress(learner, m_history); !r) {
        m_history = {};
        keeper.NoteTrouble(r.error);
    }
    // ShowGame and StartPractice index the list with the game number minus 1, so it must hold five
    // entries in game order. After a failed read it is empty and gets five blank games, numbered 1
    // to 5.
    if (m_history.games.size() != 5) {
        m_history.games.clear();
        for (int game = 1; game <= 5; ++game) {
            GameProgress empty;
            empty.game = game;
            m_history.games.append(empty);
        }
    }
}

void frmProgress::ShowGame(int game)
{
    // Numbers outside the range are pulled to the nearest game: 0 shows game 1, and 9 shows game
    // 5.
    m_game = qBound(1, game, 5);
    const GameProgress& g = m_history.games.at(m_game - 1);
    lblGame->setText(QStringLiteral("%1  %2").arg(m_game).arg(GameTitleOf(m_game)));
    ShowChart(g);
    if (g.rounds == 0) {
        lblEmpty->setText(QStringLiteral("還沒有這個遊戲的成績。\n玩一局之後，這裏會畫出你的準確率和速度。"));
        lblBest->clear();
        lblLast->clear();
    } else {
        lblEmpty->clear();
        // A game can have rounds and still no best one; the text then says that no round has been
        // finished.
        lblBest->setText(QStringLiteral("最佳成績\n") +
                         (g.hasBest ? Summary(g.best, m_game) : QStringLiteral("還沒有完成的一局")));
        lblLast->setText(QStringLiteral("最近一局（共 %1 局）\n").arg(g.rounds) + Summary(g.last, m_game));
    }
    // An empty list means "nothing missed" only once a round has been played; before that the
    // label stays blank.
    lblMissed->setText(Counts(g.missed, g.rounds ? QStringLiteral("沒有錯過的題目") : QString(), false));
    // Games 4 and 5 are typed through an input method, so a fixed note stands in place of the key
    // counts.
    lblKeys->setText(m_game <= 3 ? Counts(g.keys, g.rounds ? QStringLiteral("沒有打錯的鍵") : QString(), true)
                                 : QStringLiteral("（這個遊戲用輸入法打字）"));
}

// Builds the series and axes anew for each game. Accuracy is read on the left axis, fixed at 0 to
// 100, and speed on the right axis, whose top follows the data; both share the round numbers
// below.
void frmProgress::ShowChart(const GameProgress& g)
{
    QChart* chart = chartView->chart();
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes())
        chart->removeAxis(axis);
    chart->setTitle(g.rounds ? QStringLiteral("最近 %1 局").arg(g.recent.size()) : QString());

    auto* accuracy = new QLineSeries;
    accuracy->setName(QStringLiteral("準確率 (%)"));
    accuracy->setPen(QPen(QColor(0x4c, 0xaf, 0x50), 3));
    accuracy->setPointsVisible(true);
    auto* speed = new QLineSeries;
    speed->setName(QStringLiteral("速度 (") + SpeedUnit(g.game) + QLatin1Char(')'));
    speed->setPen(QPen(QColor(0x2d, 0x9c, 0xdb), 3));
    speed->setPointsVisible(true);
    // Starting at 10 keeps some height in the speed axis when there are no rounds or all speeds
    // are 0.
    double fastest = 10;
    for (int i = 0; i < g.recent.size(); ++i) {
        accuracy->append(i + 1, g.recent.at(i).accuracy);
        speed->append(i + 1, g.recent.at(i).speed);
        fastest = qMax(fastest, g.recent.at(i).speed);
    }
    chart->addSeries(accuracy);
    chart->addSeries(speed);

    auto* rounds = new QValueAxis;
    // Leaves half a round free at each side: 8 rounds span 0.5 to 8.5. With no rounds the minimum
    // of 1 gives 0.5 to 1.5 instead of a range without width.
    rounds->setRange(0.5, qMax<qsizetype>(g.recent.size(), 1) + 0.5);
    rounds->setLabelFormat(QStringLiteral("%d"));
    // Dynamic ticks are counted from the anchor, so they fall on whole rounds although the range
    // starts at 0.5. With 20 rounds the interval is 5 and the ticks are 1, 6, 11 and 16.
    rounds->setTickType(QValueAxis::TicksDynamic);
    rounds->setTickAnchor(1);
    rounds->setTickInterval(g.recent.size() > 12 ? 5 : 1);
    rounds->setTitleText(QStringLiteral("第幾局（舊 → 新）"));
    auto* percent = new QValueAxis;
    percent->setRange(0, 100);
    percent->setLabelFormat(QStringLiteral("%d"));
    percent->setTitleText(QStringLiteral("準確率 %"));
    auto* perMinute = new QValueAxis;
    // Adds 15% headroom and rounds up to a multiple of ten: 42 gives 48.3 and then 50, and the
    // minimum of 10 gives 11.5 and then 20. applyNiceNumbers may adjust this further.
    perMinute->setRange(0, std::ceil(fastest * 1.15 / 10) * 10);
    perMinute->setLabelFormat(QStringLiteral("%d"));
    perMinute->applyNiceNumbers();
    perMinute->setTitleText(SpeedUnit(g.game));
    chart->addAxis(rounds, Qt::AlignBottom);
    chart->addAxis(percent, Qt::AlignLeft);
    chart->addAxis(perMinute, Qt::AlignRight);
    // A series can be attached only to an axis of the same chart, so this has to follow the
    // addSeries and addAxis calls.
    accuracy->attachAxis(rounds);
    accuracy->attachAxis(percent);
    speed->attachAxis(rounds);
    speed->attachAxis(perMinute);
}

void frmProgress::ChooseLearner()
{
    RoundKeeper& keeper = RoundKeeper::Instance();
    bool ok = false;
    const QString name = QInputDialog::getText(
        this, LauncherState.AppTitle,
        QStringLiteral("誰在玩？請輸入班別和學號（例如 3A 12）或者名字。\n留空就是這部電腦的使用者。"),
        QLineEdit::Normal, keeper.Learner(), &ok);
    // Cancel changes nothing, whereas OK on an empty field goes on and selects this computer's
    // user.
    if (!ok)
        return;
    keeper.SetLearner(name.left(40));
    keeper.TellTrouble(this);
    // Loads the new learner's history, then redraws the same game from it.
    Refresh();
    ShowGame(m_game);
}

void frmProgress::StartPractice()
{
    RoundKeeper& keeper = RoundKeeper::Instance();
    // Game 2 or 3: the one shown, else the one of the two played last.
    int game = m_game;
    // From game 1, 4 or 5 the later last round decides. If only one of the two games has rounds,
    // that one is taken; with none in either, or equal times, it is game 2.
    if (game != 2 && game != 3) {
        const GameProgress& two = m_history.games.at(1);
        const GameProgress& three = m_history.games.at(2);
        game = three.rounds && (!two.rounds || three.last.playedAt > two.last.playedAt) ? 3 : 2;
    }
    QStringList due;
    // A failed lookup is told to the user but does not stop the launch.
    if (Result r = keeper.Store().dueItems(keeper.Learner(), game, QDate::currentDate(), due); !r) {
        keeper.NoteTrouble(r.error);
        keeper.TellTrouble(this);
    }
    // LaunchGame has no parameter for the items, so they are left with RoundKeeper before it is
    // called. TakePractice follows once it returns, and its result is not used.
    keeper.SetPractice(due);
    LaunchGame(this, game, Voice::Mute);
    keeper.TakePractice();
}

void frmProgress::ExportCsv()
{
    RoundKeeper& keeper = RoundKeeper::Instance();
    QList<RoundRecord> rounds;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Taken once, so the names in the message match the written files even if midnight passes
    // during the export.
    const QDate today = QDate::currentDate();
    // No learner is passed, unlike in Refresh; each exported row names its own. Writing is tried
    // only after a successful read, so r holds the first error.
    Result r = keeper.Store().readRounds(rounds);
    if (r)
        r = WriteProgressCsv(rounds, folder, today);
    if (!r) {
        ShowMessage(this, LauncherState.AppTitle, QStringLiteral("無法匯出成績。"), QMessageBox::Critical,
                    QMessageBox::Ok, QMessageBox::NoButton, r.error);
        return;
    }
    const QString base = QDir::toNativeSeparators(QDir(folder).absolutePath() + QLatin1Char('/'));
    // The first arg call fills %1 to %3 together, with %1 used twice; the second fills the
    // remaining %4.
    ShowMessage(this, LauncherState.AppTitle,
                QStringLiteral("成績已匯出到「文件」資料夾：\n%1%2\n%1%3\n（%4 局，可以用試算表程式打開）")
                    .arg(base, RoundsCsvName(today), AnswersCsvName(today))
                    .arg(rounds.size()),
                QMessageBox::Information);
}
