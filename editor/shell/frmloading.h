#pragma once
#include <QDialog>
#include <functional>

class QLabel;
class QProgressBar;
class QTimer;

// The busy window: a small modal picture over its owner while a long action runs (saving, opening,
// exporting). The action starts from a 10 ms one-shot timer once the window has been painted.
class frmLoading : public QDialog
{
    Q_OBJECT
public:
    // The picture the window shows while its task runs.
    enum class Picture
    {
        Loading,  // saving and opening a project
        Exporting // exporting a game
    };
    Q_ENUM(Picture)
    // The work the window stands for; true when it succeeded. A task that needs its failure reason
    // captures a Result of its own.
    using Task = std::function<bool()>;

    // Shows the busy window modally over owner (centred on it, or on the screen without one) with the
    // picture, runs task 10 ms after the window has been painted, and returns its result once it has
    // finished. The window cannot be closed while the task runs.
    static bool Loading(QWidget* owner, Picture picture, Task task);
    // The busy window while it is on screen, or none; the export drives its progress bar.
    static frmLoading* Instance();

    // Shows the given picture and hides the other.
    void ShowBg(Picture picture);
    QProgressBar* ProgressBar() const { return m_progressBar; }

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    explicit frmLoading(QWidget* owner);
    ~frmLoading() override;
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
