#pragma once
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QWidget>
#include <memory>

class QWebChannel;
class QWebEngineView;
class MovieBridge;
class MoviePage;

// Plays one movie (a self-contained HTML5 document) and speaks the player's contract with it: the page's
// fscommand() calls come back as FSCommand, CallFunction and GetVariable reach its globals. Nothing the
// page asks for leaves the machine.
class MoviePlayer : public QWidget
{
    Q_OBJECT
public:
    explicit MoviePlayer(QWidget* parent = nullptr);
    ~MoviePlayer() override;

    // The `Movie` property: loads the file as HTML with its folder as base URL; a missing or unreadable
    // file leaves the view empty. The page reads regular files inside that folder (and the files the
    // host names in CallFunction string arguments) and nothing else on the machine.
    void setMovie(const QString& path);
    QString Movie() const;
    // A movie held in memory (the standalone program's compiled-in game); relative files resolve
    // against baseFolder.
    void setMovieData(const QByteArray& html, const QString& baseFolder);

    // The external-interface call: <invoke name="F" returntype="xml"><arguments>...</arguments></invoke>.
    // Runs the page's global F with the arguments and returns its answer in the same XML form
    // (<string>..</string>, <number>..</number>, <true/>, <false/>, <null/>, <undefined/>); empty when
    // the request is malformed or the page does not answer.
    QString CallFunction(const QString& request);
    // A dotted path of the page's globals as text ("Bg._visible" -> "true"/"false"); empty when the
    // path does not exist or the page does not answer.
    QString GetVariable(const QString& path);

    QWebEngineView* view() const;
    // Runs a script in the page and waits for its value, at most timeoutMs.
    QVariant evaluateJavaScript(const QString& js, int timeoutMs = 5000);
    // Waits until the current movie has loaded; true when it loaded.
    bool waitForLoaded(int timeoutMs = 10000);

signals:
    void FSCommand(const QString& command, const QString& args);
    void loadFinished(bool ok);

private:
    friend class MovieBridge;
    void startLoad(const QByteArray& html, const QString& baseFolder, const QString& name);
    void closeSite();
    void clearView();
    void installNoNetworkScript();
    void installBridgeScript();
    void deliverCommand(quint64 generation, const QString& command, const QString& args);
    void onPageLoadFinished(bool ok);

    QWebEngineView* m_view = nullptr;
    MoviePage* m_page = nullptr;
    QWebChannel* m_channel = nullptr;
    MovieBridge* m_bridge = nullptr;
    // The scheme site the current movie was opened at (its document's URL); empty without a movie.
    QUrl m_site;
    QString m_movie;
    // Each load gets a new generation; commands of a movie that was replaced are dropped.
    quint64 m_generation = 0;
    bool m_hasMovie = false;
    bool m_loading = false;
    bool m_loadedOk = false;
};
