#pragma once
#include <QDialog>
#include <QString>
#include <QVariant>

class QLabel;
class QProgressBar;
class QTimer;

// The busy window: a small modal picture over its owner while a long action runs (saving, opening,
// exporting). The action starts from a 10 ms one-shot timer once the window has been painted.
class frmLoading : public QDialog
{
    Q_OBJECT
public:
    // Shows the busy window modally over owner with the picture "Loading" or "Exporting" and runs the
    // action: "PerformSave" (WriteProjectArchive), "PerformOpen" (ReadProjectArchive) or "ExportGame"
    // (Export of the current game window), each with argument as the path. Returns once the action
    // has finished: its bool result, or an empty value for any other action word.
    static QVariant Loading(QWidget* owner, const QString& picture, const QString& action,
                            const QVariant& argument);
    // The busy window while it is on screen, or none; the export drives its progress bar.
    static frmLoading* Instance();

    // Shows the picture named "Exporting" or "Loading" and hides the other; any other word shows neither.
    void ShowBg(const QString& picture);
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
    QString PendingAction;
    QVariant ActionArgument;
    QVariant ActionResult;
    bool m_finished = false;
};
