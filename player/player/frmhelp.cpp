/*
 * Shows local help pages in a borderless dialog with a web profile of its own and keeps the reader
 * inside the first page's folder. insideHelp() is the one test of a URL and is used twice: the
 * interceptor blocks requests that fail it, and the page refuses such main-frame links and reports
 * them through linkRefused. ShowPage() keeps track of the current window in shownHelp, which turns
 * null by itself when that window is deleted.
 */
#include "player/frmhelp.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include <functional>

namespace {

QPointer<frmHelp> shownHelp;

// A URL is part of the help when it is a file inside the help folder (or the page's own data).
bool insideHelp(const QUrl& url, const QUrl& root)
{
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("data") || scheme == QLatin1String("about"))
        return true;
    if (!url.isLocalFile())
        return false;
    // cleanPath() resolves ".." first, and the added slash ends the folder name. With the help in
    // /app/help, /app/help/../a.html becomes /app/a.html and fails, and /app/help2/a.html fails
    // too.
    const QString path = QDir::cleanPath(url.toLocalFile());
    const QString folder = QDir::cleanPath(root.toLocalFile());
    return path.startsWith(folder + QLatin1Char('/'));
}

// Covers what a page pulls in by itself, such as images and subframes, which the main-frame test
// in HelpPage does not judge.
class HelpInterceptor : public QWebEngineUrlRequestInterceptor
{
public:
    HelpInterceptor(const QUrl& root, QObject* parent) : QWebEngineUrlRequestInterceptor(parent), m_root(root) {}
    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        if (!insideHelp(info.requestUrl(), m_root))
            info.block(true);
    }

private:
    QUrl m_root;
};

// Reports a refused link through a callback, which frmHelp turns into its signal, so the page need
// not know the dialog.
class HelpPage : public QWebEnginePage
{
public:
    HelpPage(QWebEngineProfile* profile, const QUrl& root, std::function<void(const QUrl&)> refused,
             QObject* parent)
        : QWebEnginePage(profile, parent), m_root(root), m_refused(std::move(refused))
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        // Subframes are let through here; their requests still meet the interceptor.
        if (!isMainFrame || insideHelp(url, m_root))
            return true;
        m_refused(url);
        return false;
    }
    // A link that asks for a new window gets none, so nothing opens beside the dialog.
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

private:
    QUrl m_root;
    std::function<void(const QUrl&)> m_refused;
};

} // namespace

frmHelp::frmHelp(const QString& pagePath, QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("說明"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Borderless like the programs' own windows, which it covers; its bar holds the way out.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    const QFileInfo page(pagePath);
    m_root = QUrl::fromLocalFile(page.absolutePath());

    // A profile of its own, off the record: the help stores nothing and reaches only its own folder.
    auto* profile = new QWebEngineProfile(this);
    // The profile is the interceptor's parent, so the two go together.
    profile->setUrlRequestInterceptor(new HelpInterceptor(m_root, profile));
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    QWebEngineSettings* s = profile->settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    s->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("helpBar"));
    bar->setStyleSheet(QStringLiteral(
        "#helpBar { background: #1f6b55; }"
        "QPushButton { font-family: \"Noto Sans CJK TC\"; font-size: 20px; padding: 6px 18px;"
        " border-radius: 16px; background: #ffffff;"
        " color: #1f6b55; border: 0; }"
        "QPushButton:disabled { color: #9bbcb1; }"
        "QLabel { color: #ffffff; font-family: \"Noto Sans CJK TC\"; font-size: 22px; font-weight: bold; }"));
    btnBack = new QPushButton(QStringLiteral("◀ 上一頁"), bar);
    btnBack->setObjectName(QStringLiteral("btnBack"));
    // A click on the bar leaves the focus where it was, so the keyboard stays with the page.
    btnBack->setFocusPolicy(Qt::NoFocus);
    btnClose = new QPushButton(QStringLiteral("✕ 關閉說明"), bar);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setFocusPolicy(Qt::NoFocus);
    auto* title = new QLabel(QStringLiteral("說明"), bar);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(12, 8, 12, 8);
    barLayout->addWidget(btnBack);
    barLayout->addStretch(1);
    barLayout->addWidget(title);
    barLayout->addStretch(1);
    barLayout->addWidget(btnClose);

    view = new QWebEngineView(this);
    view->setObjectName(QStringLiteral("helpView"));
    // The view is the page's parent, so deleting the view deletes the page too; the destructor
    // relies on this.
    view->setPage(new HelpPage(profile, m_root, [this](const QUrl& url) { emit linkRefused(url); }, view));
    view->setContextMenuPolicy(Qt::NoContextMenu);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(view, 1);

    connect(btnBack, &QPushButton::clicked, view, &QWebEngineView::back);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    connect(view, &QWebEngineView::urlChanged, this, &frmHelp::updateBack);
    connect(view, &QWebEngineView::loadFinished, this, &frmHelp::updateBack);
    updateBack();

    // Over the window that asked, at its place and size; the programs' windows are all 1024 x 768.
    if (owner) {
        setGeometry(owner->geometry());
    } else {
        resize(1024, 768);
    }
    // Loading starts last, when the signals are connected and the window has its size.
    view->load(QUrl::fromLocalFile(page.absoluteFilePath()));
}

// Qt deletes children in the order they were added, which would take the profile, made first in
// the constructor, before the view and its page. Deleting the view by hand turns that order round.
frmHelp::~frmHelp()
{
    // The page goes before its profile, as the engine requires.
    delete view;
}

// Runs on urlChanged and on loadFinished, so the button follows the history after a link as well
// as after a step back. On the first page there is nothing to go back to and it is disabled.
void frmHelp::updateBack()
{
    btnBack->setEnabled(view->history()->canGoBack());
}

// With no earlier page in the history, Backspace is passed on to QDialog like other keys.
void frmHelp::keyPressEvent(QKeyEvent* event)
{
    // Escape closes (QDialog's own), Backspace goes back a page as in a browser.
    if (event->key() == Qt::Key_Backspace && view->history()->canGoBack()) {
        view->back();
        return;
    }
    QDialog::keyPressEvent(event);
}

Result frmHelp::ShowPage(QWidget* owner, const QString& pagePath)
{
    // Tested before the old window is closed, so a missing page leaves a help window that is
    // already open in place.
    if (!QFileInfo(pagePath).isFile())
        return Result::failure(QStringLiteral("找不到說明檔案：") + QDir::toNativeSeparators(pagePath));
    // close() only schedules the deletion that WA_DeleteOnClose asks for. By the time it happens
    // shownHelp points to the new window, so it is not cleared.
    if (shownHelp)
        shownHelp->close();
    auto* help = new frmHelp(pagePath, owner);
    shownHelp = help;
    // Modality has to be set before show() to take effect. Without an owner the help blocks all
    // the program's other windows.
    help->setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
    help->show();
    help->raise();
    help->activateWindow();
    return Result::success();
}

frmHelp* frmHelp::Instance()
{
    return shownHelp;
}
