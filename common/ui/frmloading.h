#pragma once
#include <QDialog>
#include <functional>

class QLabel;
class QProgressBar;
class QTimer;

// The busy window of both programs: a small modal picture over its owner, with a progress bar, while a
// long task runs (the editor's saving, opening and exporting; the launcher's preparation of a game). The
// task starts from a one-shot timer once the window has been painted; until it has finished the window
// takes no input and cannot be closed.
class frmLoading : public QDialog
{
    Q_OBJECT
public:
    // The picture the window shows while its task runs.
    enum class Picture
    {
        Loading,  // saving and opening a project
        Exporting // exporting a game, preparing a game
    };
    Q_ENUM(Picture)
    // The work the window stands for; true when it succeeded. A task that needs its failure reason
    // captures a Result of its own.
    using Task = std::function<bool()>;

    // Shows the busy window modally over owner (centred on it, or on the screen without one) with the
    // picture, runs task 10 ms after the window has been painted, and returns its result once it has
    // finished. The window cannot be closed while the task runs.
    static bool Loading(QWidget* owner, Picture picture, Task task);
    // The busy window while it is on screen, or none; long tasks drive its progress bar.
    static frmLoading* Instance();

    // Shows the given picture and hides the other.
    void ShowBg(Picture picture);
    QProgressBar* ProgressBar() const { return m_progressBar; }

protected:
    // A busy window over owner whose Exporting picture is the artwork exportingArt (a name under the
    // artwork's ":/art/" prefix, without ending) and whose task starts startDelayMs after it is made.
    frmLoading(QWidget* owner, const QString& exportingArt, int startDelayMs);
    ~frmLoading() override;
    // The task run once the window is on the screen.
    void SetTask(Task task) { PendingTask = std::move(task); }
    // What the task returned; false before it has run.
    bool TaskSucceeded() const { return TaskResult; }

    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void HideImages();
    void Timer1_Timer();

    QLabel* ImgLoading;
    QLabel* ImgExporting;
    QProgressBar* m_progressBar;
    QTimer* Timer1;
    Task PendingTask;
    bool TaskResult = false;
    bool m_finished = false;
    int m_exposeWaits = 0;
};
