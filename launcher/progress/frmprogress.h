#pragma once
#include "menus/menuwindow.h"
#include "progress/progressstore.h"

class QChartView;
class QLabel;

// 我的進度: per game the last rounds as a chart of accuracy and speed, the best and the last round, the
// items missed most often and the keys typed wrong most often. Keypad 4 and 6 turn to the game before and
// after, 1 says who is playing, 5 practises the missed items that are due, 7 writes the CSV files, 9 goes
// back to the main menu.
class frmProgress : public MenuWindow
{
    Q_OBJECT
public:
    static frmProgress* Load();
    static frmProgress* Instance();
    void Navigate(NavigateTo where) override;

    int ShownGame() const { return m_game; }
    void ShowGame(int game);
    // Reads the history again and shows it.
    void Refresh();
    void ChooseLearner();
    void StartPractice();
    void ExportCsv();

    const ProgressHistory& History() const { return m_history; }
    QChartView* chartView = nullptr;
    QLabel* lblGame = nullptr;
    QLabel* lblLearner = nullptr;
    QLabel* lblBest = nullptr;
    QLabel* lblLast = nullptr;
    QLabel* lblMissed = nullptr;
    QLabel* lblKeys = nullptr;
    QLabel* lblEmpty = nullptr;

private:
    frmProgress();
    ~frmProgress() override;
    void ShowChart(const GameProgress& g);

    ProgressHistory m_history;
    int m_game = 2;
};
