#pragma once
#include "preparation/gamepreparation.h"
#include "ui/frmloading.h"

// The preparation window: the busy window with the launcher's picture and a progress bar, shown
// modally over the menu. 2000 ms after it is loaded it prepares the game pGame (voice pLang) in the
// scratch folder, loads the player window with the prepared movie, and hides itself; pReturn tells
// whether it succeeded.
class frmExporting : public frmLoading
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

private:
    bool PrepareGame();

    std::uint64_t m_seed;
    QString m_reason;
};
