#pragma once
#include "preparation/gamepreparation.h"
#include "progress/progressstore.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QWidget;

// The launcher's one history: keeps each round the game movies hand over, knows who is playing, and says
// once a run when the history cannot be kept (the game goes on either way).
class RoundKeeper
{
public:
    static RoundKeeper& Instance();

    // The history file; the user's data folder unless a test gives another path first.
    ProgressStore& Store();
    void UseFile(const QString& path);

    // The learner playing ("" for the account itself), read from the history on first use.
    QString Learner();
    void SetLearner(const QString& learner);

    // The voice of the round being started, kept with it.
    void SetVoice(Voice voice) { m_voice = voice; }

    // The due items of the practice round being prepared: the preparation takes them once.
    void SetPractice(const QStringList& dueItems)
    {
        m_practice = dueItems;
        m_practiceRound = true;
    }
    std::optional<QStringList> TakePractice()
    {
        std::optional<QStringList> items;
        if (m_practiceRound)
            items = m_practice;
        m_practiceRound = false;
        m_practice.clear();
        return items;
    }

    // Keeps the round of the movie's result (a JSON object); a failure is kept to be said once.
    void KeepRound(const QString& report);
    // The reason of the first failure not yet said; empty when none.
    QString Trouble() const { return m_told ? QString() : m_trouble; }
    // Says "無法保存學習進度。" with the reason over the window, the first time only.
    void TellTrouble(QWidget* owner);
    void NoteTrouble(const QString& reason);

private:
    RoundKeeper() = default;

    std::unique_ptr<ProgressStore> m_store;
    QString m_path;
    QString m_learner;
    bool m_learnerRead = false;
    Voice m_voice = Voice::Mute;
    QStringList m_practice;
    bool m_practiceRound = false;
    QString m_trouble;
    bool m_told = false;
};
