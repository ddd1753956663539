#include "play/frmexporting.h"

#include "play/frmshowswf.h"
#include "preparation/launcherstate.h"
#include "ui/messages.h"

#include <lumart.h>

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>

frmExporting::frmExporting(QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::FramelessWindowHint), m_seed(RandomSource::ClockSeed())
{
    setObjectName(QStringLiteral("frmExporting"));
    setModal(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    setPalette(background);
    setAutoFillBackground(true);

    ImgExporting = new QLabel(this);
    ImgExporting->setObjectName(QStringLiteral("ImgExporting"));
    ImgExporting->setPixmap(ArtPixmap(QStringLiteral("launcher/exporting")));
    ImgExporting->setGeometry(0, 0, 255, 120);
    setFixedSize(255, 120);

    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setGeometry(27, 80, 203, 17);
    ProgressBar->setTextVisible(false);
    ProgressBar->setRange(0, 1);
    ProgressBar->setValue(0);
    ProgressBar->show();
    // The window only shows progress: nothing in it takes the keyboard or the mouse, and it cannot be
    // closed before the work is done (a disabled window would grey its picture).
    ProgressBar->setFocusPolicy(Qt::NoFocus);
    ImgExporting->setAttribute(Qt::WA_TransparentForMouseEvents);
    ProgressBar->setAttribute(Qt::WA_TransparentForMouseEvents);

    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(2000);
    Timer2->setSingleShot(true);
    connect(Timer2, &QTimer::timeout, this, &frmExporting::Timer2_Timer);
    Timer2->start();

    if (owner)
        move(owner->frameGeometry().center() - rect().center());
}

frmExporting::~frmExporting() = default;

void frmExporting::Timer2_Timer()
{
    Timer2->stop();
    QPointer<frmExporting> self(this);
    PreparationHooks hooks;
    hooks.message = [this](MessageIcon icon, const QString& text) {
        ShowMessage(this, LauncherState.AppTitle, text,
                    icon == MessageIcon::Error ? QMessageBox::Critical : QMessageBox::Warning);
    };
    hooks.progress = [this](int value, int maximum) {
        ProgressBar->setMaximum(std::max(maximum, 1));
        ProgressBar->setValue(std::min(value, std::max(maximum, 1)));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    GamePreparation preparation(LauncherState.AppFolder, LauncherState.ScratchFolder, m_seed, hooks);
    const PreparationResult result = preparation.PrepareGame(pGame, pLang);
    if (!self)
        return;
    pReturn = result.ok;
    m_reason = result.reason;
    if (result.ok)
        frmShowSwf::Load(result.moviePath, pGame);
    m_finished = true;
    done(QDialog::Accepted);
}

// The window goes only when the preparation has finished.
void frmExporting::reject()
{
    if (m_finished)
        QDialog::reject();
}

void frmExporting::closeEvent(QCloseEvent* event)
{
    if (m_finished)
        QDialog::closeEvent(event);
    else
        event->ignore();
}
