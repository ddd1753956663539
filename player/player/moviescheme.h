#pragma once
#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

// Movies reach their files only through the "lummovie" scheme: each load opens a site
// lummovie://movie/<random id>/ that answers the movie document and the regular files inside the movie's
// folder (links that lead outside and anything but regular files are not found), plus single files the
// player's host named to the movie. Pages get no file: access at all. All sites share one origin, so a
// new movie reuses the engine's page process; the unguessable id, retired when the player loads another
// movie, keeps one movie from another's folder.
class MovieSchemeHandler : public QWebEngineUrlSchemeHandler
{
public:
    static constexpr char Scheme[] = "lummovie";
    static constexpr char Host[] = "movie";
    // Must run before the application object exists; the player does it when it is linked in.
    static void RegisterScheme();

    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    // Opens a site for the folder; the document is answered at documentName ("typing01.swf"). Returns
    // the document's URL, or an empty URL when the folder does not exist.
    QUrl OpenSite(const QString& folder, const QByteArray& document, const QString& documentName);
    void CloseSite(const QUrl& siteUrl);
    // Lets the site read one more file, named by its absolute path; the page finds it at
    // GrantedFileUrl(siteUrl, path).
    void GrantFile(const QUrl& siteUrl, const QString& absolutePath);

    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    static QString siteId(const QUrl& url);
    struct Site
    {
        QString folder; // canonical, without a trailing "/"
        QByteArray document;
        QString documentPath; // "/" + name
        QSet<QString> granted;
    };
    QHash<QString, Site> m_sites;
};
