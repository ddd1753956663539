/*
 * Serves movies and their files to the web engine under a scheme of its own. Opening a site stores
 * the document and its real folder under a random id, which becomes the first part of the URL
 * path. Each request is matched to its site by that id and answered from the stored document, a
 * granted file or a file inside the folder; anything else fails. Closing the site ends its access.
 */
#include "player/moviescheme.h"

#include "core/regularfile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

Q_LOGGING_CATEGORY(lcMovieScheme, "lum.player.scheme", QtWarningMsg)

namespace {

// Files the host granted are found below this path of the site, by their absolute path.
const QString GrantedPrefix = QStringLiteral("/.lum-file");

// The added slash keeps neighbours apart: "/games/a2/x" is not inside "/games/a". The folder
// itself does not count as inside.
bool isInside(const QString& path, const QString& folder)
{
    return path.startsWith(folder + QLatin1Char('/'));
}

QByteArray mimeTypeOf(const QString& path)
{
    static const QMimeDatabase db;
    // Goes by the file name's extension alone, without looking into the file.
    return db.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().toLatin1();
}

} // namespace

void MovieSchemeHandler::RegisterScheme()
{
    QWebEngineUrlScheme scheme(Scheme);
    // A host per site gives each movie its own origin; the page fetches its own files same-origin.
    // No LocalAccessAllowed: a movie cannot reach file: URLs.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

QUrl MovieSchemeHandler::OpenSite(const QString& folder, const QByteArray& document,
                                  const QString& documentName)
{
    // Resolves links once, so that later requests are compared with the folder's real place; the
    // result is empty when the folder does not exist.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty() || !QFileInfo(canonical).isDir())
        return QUrl();
    QString id;
    do {
        // Two random 32-bit numbers, each padded to 8 hexadecimal digits, make an id of 16
        // characters.
        id = QStringLiteral("%1%2")
                 .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'))
                 .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    } while (m_sites.contains(id));
    const QString name = documentName.isEmpty() ? QStringLiteral("movie.html") : documentName;
    // The root folder is stored as an empty string because isInside adds a slash itself; "/" would
    // otherwise turn into "//" and match nothing.
    m_sites.insert(
        id,
        Site{canonical == QLatin1String("/") ? QString() : canonical, document, QLatin1Char('/') + name, {}});
    QUrl url;
    url.setScheme(QString::fromLatin1(Scheme));
    url.setHost(QString::fromLatin1(Host));
    url.setPath(QLatin1Char('/') + id + QLatin1Char('/') + name);
    return url;
}

QString MovieSchemeHandler::siteId(const QUrl& url)
{
    const QString path = url.path(QUrl::FullyDecoded);
    // The search starts behind the leading slash. In "/0123456789abcdef/movie.html" it finds
    // position 17, and the 16 characters between are the id. A path without a second slash has no
    // id and is refused.
    const qsizetype end = path.indexOf(QLatin1Char('/'), 1);
    return end < 0 ? QString() : path.mid(1, end - 1);
}

void MovieSchemeHandler::CloseSite(const QUrl& siteUrl)
{
    m_sites.remove(siteId(siteUrl));
}

void MovieSchemeHandler::GrantFile(const QUrl& siteUrl, const QString& absolutePath)
{
    auto site = m_sites.find(siteId(siteUrl));
    // Stored in cleaned form, since requestStarted cleans the requested path before comparing the
    // two.
    if (site != m_sites.end())
        site->granted.insert(QDir::cleanPath(absolutePath));
}

void MovieSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job)
{
    const QUrl url = job->requestUrl();
    const QString id = siteId(url);
    const auto site = url.host() == QLatin1String(Host) ? m_sites.constFind(id) : m_sites.constEnd();
    // A page of another scheme never reads a movie's files.
    const QUrl initiator = job->initiator();
    // An empty initiator or "null" passes, as the host's own load of the document comes from no
    // page.
    const bool foreign =
        !initiator.isEmpty() && initiator.toString() != QLatin1String("null") &&
        (initiator.scheme() != QLatin1String(Scheme) || initiator.host() != QLatin1String(Host));
    if (id.isEmpty() || site == m_sites.constEnd() || foreign || job->requestMethod() != "GET") {
        qCDebug(lcMovieScheme) << "refused" << url << "from" << initiator;
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    // Cuts off the slash and the id but keeps the next slash, so the rest compares directly with
    // documentPath, such as "/movie.html".
    const QString path = url.path(QUrl::FullyDecoded).mid(id.size() + 1);
    if (path == site->documentPath) {
        auto* buffer = new QBuffer(job);
        buffer->setData(site->document);
        buffer->open(QIODevice::ReadOnly);
        job->reply(QByteArrayLiteral("text/html"), buffer);
        return;
    }

    QString file;
    if (path.startsWith(GrantedPrefix + QLatin1Char('/'))) {
        const QString named = QDir::cleanPath(path.mid(GrantedPrefix.size()));
        if (site->granted.contains(named))
            file = named;
    } else {
        const QString candidate = QDir::cleanPath(site->folder + QLatin1Char('/') + path);
        // The real place counts: a link inside the folder that leads out of it is not followed.
        const QString real = QFileInfo(candidate).canonicalFilePath();
        // The cleaned path must stay inside, which stops "..", and so must the real one. A missing
        // file has an empty real path and fails here too.
        if (isInside(candidate, site->folder) && isInside(real, site->folder))
            file = real;
    }
    QString why;
    std::unique_ptr<QFile> opened = file.isEmpty() ? nullptr : OpenRegularFile(file, &why);
    if (!opened) {
        qCDebug(lcMovieScheme) << "not found" << url << why;
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    QFile* device = opened.release();
    // The job takes over the open file, which has to stay readable until the engine has finished
    // with the reply.
    device->setParent(job);
    job->reply(mimeTypeOf(file), device);
}
