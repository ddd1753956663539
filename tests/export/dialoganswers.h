#pragma once
// Answers the folder browser and the message boxes of the export command in order, from a polling
// timer, and records what each showed. The busy window is left to run its task.
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <deque>
#include <functional>

struct SeenDialog
{
    QString title;
    QString text;
    QString reason; // the text beneath the message
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString directory; // a file dialog's shown folder
};

class DialogAnswers : public QObject
{
public:
    DialogAnswers()
    {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, &DialogAnswers::Poll);
        m_timer.start();
    }

    // The folder browser gets this folder and is accepted, as when the teacher picks it in the tree.
    void ChooseFolder(const QString& folder)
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
    void Cancel()
    {
        m_steps.push_back([](QWidget* w) {
            if (auto* dialog = qobject_cast<QDialog*>(w))
                dialog->reject();
        });
    }
    void Ok()
    {
        m_steps.push_back([](QWidget* w) {
            if (auto* box = qobject_cast<QMessageBox*>(w))
                box->button(QMessageBox::Ok)->click();
        });
    }

    QList<SeenDialog> seen;
    bool Pending() const { return !m_steps.empty(); }

private:
    void Poll()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w == m_last || w->objectName() == QLatin1String("frmLoading") || !w->isVisible())
            return;
        m_last = w;
        SeenDialog record;
        record.title = w->windowTitle();
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            record.text = box->text();
            record.reason = box->informativeText();
            record.icon = box->icon();
        }
        if (auto* dialog = qobject_cast<QFileDialog*>(w))
            record.directory = dialog->directory().absolutePath();
        seen << record;
        if (m_steps.empty()) {
            // Not expected: closed, so the test fails on its checks instead of hanging.
            if (auto* dialog = qobject_cast<QDialog*>(w))
                dialog->reject();
            return;
        }
        const auto step = m_steps.front();
        m_steps.pop_front();
        step(w);
    }

    QTimer m_timer;
    QPointer<QWidget> m_last;
    std::deque<std::function<void(QWidget*)>> m_steps;
};
