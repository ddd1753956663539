/*
 * Runs one game preparation behind a progress bar. The constructor only sets up the picture, the
 * bar and the task; the task runs later, after the delay, and reads the static pGame and pLang at
 * that moment, so both must be set by then. The outcome stays in pReturn and m_reason for the
 * caller, and after success the player window is already loaded but not yet shown.
 */
#include "play/frmexporting.h"

#include "play/frmshowswf.h"
#include "preparation/launcherstate.h"
#include "preparation/musicchoice.h"
#include "preparation/schemechoice.h"
#include "progress/roundkeeper.h"
#include "ui/messages.h"

#include <QApplication>
#include <QPointer>
#include <QProgressBar>

namespace {

// The delay gives the window time to appear before the work starts.
constexpr int PreparationDelayMs = 2000;

} // namespace

frmExporting::frmExporting(QWidget* owner)
    : frmLoading(owner, QStringLiteral("launcher/exporting"), PreparationDelayMs),
      m_seed(RandomSource::ClockSeed())
{
    setObjectName(QStringLiteral("frmExporting"));
    ShowBg(Picture::Exporting);
    ProgressBar()->setRange(0, 1);
    ProgressBar()->setValue(0);
    ProgressBar()->show();
    SetTask([this] { return PrepareGame(); });
}

frmExporting::~frmExporting() = default;

bool frmExporting::PrepareGame()
{
    PreparationHooks hooks;
    hooks.message = [this](MessageIcon icon, const QString& text, const QString& reason) {
        ShowMessage(this, LauncherState.AppTitle, text,
                    icon == MessageIcon::Error ? QMessageBox::Critical : QMessageBox::Warning, QMessageBox::Ok,
                    QMessageBox::NoButton, reason);
    };
    hooks.progress = [this](int value, int maximum) {
        // A range of 0 to 0 would turn the bar into a busy indicator, so the maximum is at least
        // 1. The value is held to it as well: 27 of 26 shows as 26.
        ProgressBar()->setMaximum(std::max(maximum, 1));
        ProgressBar()->setValue(std::min(value, std::max(maximum, 1)));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // The progress hook processes events during the work, so this window can be destroyed before
    // PrepareGame returns. self is null then, and no member may be touched.
    QPointer<frmExporting> self(this);
    GamePreparation preparation(LauncherState.AppFolder, LauncherState.ScratchFolder, m_seed, hooks);
    if (std::optional<QStringList> due = RoundKeeper::Instance().TakePractice())
        preparation.SetPracticeItems(*due);
    preparation.SetMusic(MusicWanted());
    preparation.SetScheme(SchemeWanted());
    const PreparationResult result = preparation.PrepareGame(pGame, pLang);
    if (!self)
        return false;
    pReturn = result.ok;
    m_reason = result.error;
    if (result.ok)
        frmShowSwf::Load(result.moviePath, pGame);
    return result.ok;
}
