/*
 * Takes the result text of a finished game, adds learner, time and voice, and hands it to the
 * store. Failures go to NoteTrouble instead of the caller, until TellTrouble shows the first.
 */
#include "progress/roundkeeper.h"

#include "preparation/launcherstate.h"
#include "ui/messages.h"

#include <QDateTime>

RoundKeeper& RoundKeeper::Instance()
{
    static RoundKeeper keeper;
    return keeper;
}

void RoundKeeper::UseFile(const QString& path)
{
    // Dropping the store makes the next Store() call open the new path; learner and trouble
    // belonged to the old file.
    m_store.reset();
    m_path = path;
    m_learnerRead = false;
    m_learner.clear();
    m_trouble.clear();
    m_told = false;
}

ProgressStore& RoundKeeper::Store()
{
    if (!m_store)
        m_store = std::make_unique<ProgressStore>(m_path.isEmpty() ? ProgressStore::DefaultPath() : m_path);
    return *m_store;
}

QString RoundKeeper::Learner()
{
    if (!m_learnerRead) {
        // Set before reading, so a failed read is not tried again at each call.
        m_learnerRead = true;
        if (Result r = Store().readLearner(m_learner); !r)
            NoteTrouble(r.error);
    }
    return m_learner;
}

void RoundKeeper::SetLearner(const QString& learner)
{
    m_learnerRead = true;
    // Outer and repeated spaces are removed, so the same name typed loosely finds the same
    // history.
    m_learner = learner.simplified();
    if (Result r = Store().writeLearner(m_learner); !r)
        NoteTrouble(r.error);
}

void RoundKeeper::NoteTrouble(const QString& reason)
{
    if (m_trouble.isEmpty())
        m_trouble = reason;
}

void RoundKeeper::KeepRound(const QString& report)
{
    RoundRecord round;
    QString reason;
    if (!ParseRoundReport(report, round, reason)) {
        NoteTrouble(reason);
        return;
    }
    round.learner = Learner();
    round.playedAt = QDateTime::currentDateTime();
    // Other games keep an empty voice, as does a muted one.
    if (round.game == 2 || round.game == 3)
        round.voice = m_voice == Voice::Cantonese  ? QStringLiteral("CANT")
                      : m_voice == Voice::Mandarin ? QStringLiteral("MAND")
                                                   : QString();
    if (Result r = Store().recordRound(round); !r)
        NoteTrouble(r.error);
}

void RoundKeeper::TellTrouble(QWidget* owner)
{
    if (m_told || m_trouble.isEmpty())
        return;
    // Set before the message, so a call made while it is open shows no second one.
    m_told = true;
    ShowMessage(owner, LauncherState.AppTitle,
                QStringLiteral("無法保存學習進度。遊戲照常進行，但這一局的成績沒有記下來。"),
                QMessageBox::Warning, QMessageBox::Ok, QMessageBox::NoButton, m_trouble);
}
