#pragma once
#include "preparation/gamepreparation.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QTimer;

// The preparation window: a small picture with a progress bar, shown modally over the menu. 2000 ms after
// it is loaded it prepares the game pGame (voice pLang) in the scratch folder, loads the player window with
// the prepared movie, and hides itself; pReturn tells whether it succeeded.
class frmExporting : public QDialog
{
    Q_OBJECT
public:
    explicit frmExporting(QWidget* owner);
    ~frmExporting() override;

    static inline int pGame = 1;
    static inline Voice pLang = Voice::Mute;
    bool pReturn = false;
    // Why the preparation failed; empty after success.
    QString Reason() const { return m_reason; }

    QLabel* ImgExporting = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QTimer* Timer2 = nullptr;

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Timer2_Timer();

    std::uint64_t m_seed;
    QString m_reason;
    bool m_finished = false;
};
