#pragma once
// The one way GUI tests answer modal dialogs and message boxes: a driver answers the modal windows a
// command shows, in order, from a polling timer, and records what each looked like. The busy window is
// left to run its task. ModalDriver::handleNext answers a single window without a driver in scope.

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <deque>
#include <functional>

struct SeenModal
{
    QString objectName;
    QString title;
    QString text;
    QString informativeText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QStringList nameFilters;
    QString selectedNameFilter;
    QString directory;
};

class ModalDriver : public QObject
{
public:
    using Step = std::function<void(QWidget*)>;

    ModalDriver()
    {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, &ModalDriver::poll);
        m_timer.start();
    }

    // The next modal window is given to step, which answers it.
    void handle(Step step) { m_steps.push_back(std::move(step)); }

    // Gives the next modal window to step, then the helper goes away: for one window that a call shows
    // while the test itself is blocked in it.
    static void handleNext(Step step)
    {
        auto* driver = new ModalDriver;
        driver->m_once = true;
        driver->handle(std::move(step));
    }

    // The next dialog gets this path and is accepted.
    void chooseFile(const QString& path)
    {
        m_steps.push_back([path](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (!dialog)
                return;
            // Typed into the name field as a user would: selectFile leaves a focused field alone.
            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(path);
            else
                dialog->selectFile(path);
            static_cast<QDialog*>(dialog)->accept();
        });
    }
    // The folder browser gets this folder and is accepted, as when the teacher picks it in the tree.
    void chooseFolder(const QString& folder)
    {
        m_steps.push_back([folder](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (!dialog)
                return;
            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->clearFocus();
            QString path = folder;
            while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
                path.chop(1);
            dialog->selectFile(path);
            QMetaObject::invokeMethod(dialog, "accept");
        });
    }
    void cancelFileDialog()
    {
        m_steps.push_back([](QWidget* w) {
            if (auto* dialog = qobject_cast<QDialog*>(w))
                dialog->reject();
        });
    }
    // The next message box is answered with this button.
    void answer(QMessageBox::StandardButton button)
    {
        m_steps.push_back([button](QWidget* w) {
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                if (QAbstractButton* b = box->button(button))
                    b->click();
                else
                    box->reject();
            }
        });
    }

    QList<SeenModal> seen;
    bool pending() const { return !m_steps.empty(); }

private:
    void poll()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w->objectName() == QLatin1String("frmLoading") || !w->isVisible())
            return;
        if (w == m_last) {
            // An answer given while the dialog was still starting up can be lost; give it again.
            if (m_lastStep && m_since.elapsed() > 250) {
                m_since.restart();
                m_lastStep(w);
            }
            return;
        }
        m_last = w;
        m_since.start();
        SeenModal record;
        record.objectName = w->objectName();
        record.title = w->windowTitle();
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            record.text = box->text();
            record.informativeText = box->informativeText();
            record.icon = box->icon();
            record.buttons = box->standardButtons();
        }
        if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
            record.nameFilters = dialog->nameFilters();
            record.selectedNameFilter = dialog->selectedNameFilter();
            record.directory = dialog->directory().absolutePath();
        }
        seen << record;
        if (m_steps.empty()) {
            // Not expected: close it so the test fails on its checks instead of hanging.
            m_lastStep = [](QWidget* widget) {
                if (auto* dialog = qobject_cast<QDialog*>(widget))
                    dialog->reject();
            };
            m_lastStep(w);
            return;
        }
        m_lastStep = m_steps.front();
        m_steps.pop_front();
        m_lastStep(w);
        if (m_once && m_steps.empty()) {
            m_timer.stop();
            deleteLater();
        }
    }

    QTimer m_timer;
    QPointer<QWidget> m_last;
    Step m_lastStep;
    QElapsedTimer m_since;
    std::deque<Step> m_steps;
    bool m_once = false;
};
