#include "ui/frmloading.h"

#include "ui/pictures.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {

frmLoading* shownLoading = nullptr;

constexpr int PictureWidth = 255;
constexpr int PictureHeight = 120;
// The editor starts its work as soon as the window has been painted.
constexpr int EditorStartDelayMs = 10;

// The artwork normally comes with the program; without it a plain picture with the word keeps the
// window usable.
QPixmap pictureOf(const QString& art, const QString& word)
{
    QPixmap picture = LoadPicture(QStringLiteral(":/art/") + art + QStringLiteral(".png"));
    if (!picture.isNull())
        return picture;
    picture = QPixmap(PictureWidth, PictureHeight);
    picture.fill(QColor(224, 224, 224));
    QPainter painter(&picture);
    painter.setPen(QColor(64, 64, 64));
    QFont font = painter.font();
    font.setPixelSize(28);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, word);
    return picture;
}

QLabel* makePicture(QWidget* parent, const QString& name, const QPixmap& picture)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(0, 0, PictureWidth, PictureHeight);
    label->setScaledContents(true);
    label->setPixmap(picture);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

frmLoading::frmLoading(QWidget* owner, const QString& exportingArt, int startDelayMs)
    : QDialog(owner, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmLoading"));
    setModal(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(224, 224, 224));
    setPalette(background);
    setAutoFillBackground(true);

    ImgLoading = makePicture(this, QStringLiteral("ImgLoading"),
                             pictureOf(QStringLiteral("editor/loading"), QStringLiteral("Loading")));
    ImgExporting = makePicture(this, QStringLiteral("ImgExporting"),
                               pictureOf(exportingArt, QStringLiteral("Exporting")));
    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("ProgressBar"));
    m_progressBar->setGeometry(27, 80, 203, 17);
    m_progressBar->setTextVisible(false);
    // The window only shows progress: nothing in it takes the keyboard or the mouse (a disabled window
    // would grey its picture).
    m_progressBar->setFocusPolicy(Qt::NoFocus);
    m_progressBar->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_progressBar->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(startDelayMs);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &frmLoading::Timer1_Timer);
    Timer1->start();

    // Exactly one picture fills the window.
    setFixedSize(PictureWidth, PictureHeight);
    if (owner) {
        move(owner->frameGeometry().center() - rect().center());
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->geometry().center() - rect().center());
    }
    shownLoading = this;
}

frmLoading::~frmLoading()
{
    if (shownLoading == this)
        shownLoading = nullptr;
}

frmLoading* frmLoading::Instance()
{
    return shownLoading;
}

bool frmLoading::Loading(QWidget* owner, Picture picture, Task task)
{
    // Held by pointer: the owner deletes its children, should it go while the task runs.
    QPointer<frmLoading> window =
        new frmLoading(owner, QStringLiteral("editor/exporting"), EditorStartDelayMs);
    window->SetTask(std::move(task));
    window->ShowBg(picture);
    window->exec();
    bool result = false;
    if (window) {
        result = window->TaskResult;
        delete window;
    }
    return result;
}

void frmLoading::HideImages()
{
    ImgLoading->hide();
    ImgExporting->hide();
}

void frmLoading::ShowBg(Picture picture)
{
    HideImages();
    switch (picture) {
    case Picture::Exporting:
        ImgExporting->show();
        break;
    case Picture::Loading:
        ImgLoading->show();
        break;
    }
}

void frmLoading::Timer1_Timer()
{
    Timer1->stop();
    // A busy display server may not have shown the window yet: look again shortly, for up to a second,
    // so the picture is there before the work blocks the event loop.
    constexpr int MaxExposeWaits = 100;
    if ((!windowHandle() || !windowHandle()->isExposed()) && m_exposeWaits < MaxExposeWaits) {
        ++m_exposeWaits;
        Timer1->setInterval(EditorStartDelayMs);
        Timer1->start();
        return;
    }
    // The window is painted before the work blocks the event loop.
    QCoreApplication::processEvents();
    // The task may let events through (progress); the owner may delete the window meanwhile.
    QPointer<frmLoading> self(this);
    const bool result = PendingTask && PendingTask();
    if (!self)
        return;
    TaskResult = result;
    m_finished = true;
    done(QDialog::Accepted);
}

// The window goes away only when its task has finished; Escape or a close request meanwhile would
// leave the task's result behind.
void frmLoading::reject()
{
    if (m_finished)
        QDialog::reject();
}

void frmLoading::closeEvent(QCloseEvent* event)
{
    if (m_finished)
        QDialog::closeEvent(event);
    else
        event->ignore();
}
