#pragma once
#include "core/result.h"

#include <QDialog>
#include <QString>
#include <QUrl>

class QPushButton;
class QWebEngineView;

// The help window of both programs: shows an installed help page inside the program (no desktop browser
// is needed), over the window that asked for it, with a way back through the pages and out again.
// Only the files of the page's own folder are shown; a link elsewhere is not followed.
class frmHelp : public QDialog
{
    Q_OBJECT
public:
    // Shows the page over owner (modal to it) and returns once it is on the way; a missing page is a
    // failure that names the file.
    static Result ShowPage(QWidget* owner, const QString& pagePath);
    static frmHelp* Instance();

    explicit frmHelp(const QString& pagePath, QWidget* owner = nullptr);
    ~frmHelp() override;

    QWebEngineView* view = nullptr;
    QPushButton* btnBack = nullptr;
    QPushButton* btnClose = nullptr;

signals:
    // A link that leads out of the help folder was not followed.
    void linkRefused(const QUrl& url);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void updateBack();
    QUrl m_root;
};
