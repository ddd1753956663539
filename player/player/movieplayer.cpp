/*
 * Plays one HTML movie in a web view that is kept off the network, and carries calls between its
 * page and the host. A load raises the generation, injects the bridge script stamped with that
 * number, opens a site at the scheme handler and points the page there. Page calls to fscommand
 * travel over the web channel to the bridge object, and those stamped with an outdated number are
 * dropped. Calls the other way become small scripts whose answers are awaited in a nested event
 * loop, so the movie may change or the player be destroyed meanwhile.
 */
#include "player/movieplayer.h"

#include "player/moviescheme.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <QXmlStreamReader>

// The threshold is warning, so the debug messages below (blocked requests, page console output)
// stay silent until a logging rule turns them on.
Q_LOGGING_CATEGORY(lcMovie, "lum.player", QtWarningMsg)

namespace {

// The name is the handle by which installBridgeScript finds and removes the script of the previous
// load.
const char kBridgeScriptName[] = "lum-fscommand";

// The scheme is registered before any application object exists, as the engine requires; the Chromium
// switches must be in place before the engine starts. The games need no network at all: WebRTC sends
// nothing it cannot send through a proxy, QUIC (WebTransport) is off, and the proxy leads nowhere (a
// connection to port 0 fails on the spot), so whatever still asks for a connection gets none.
const bool kEngineSetUp = [] {
    MovieSchemeHandler::RegisterScheme();
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    // Switches already in the variable are kept and ours are appended, separated by blanks. One
    // that is present is not added twice, so a child process that inherits the variable does not
    // make it grow.
    for (const QByteArray& flag :
         {QByteArrayLiteral("--force-webrtc-ip-handling-policy=disable_non_proxied_udp"),
          QByteArrayLiteral("--disable-quic"), QByteArrayLiteral("--proxy-server=socks5://127.0.0.1:0"),
          QByteArrayLiteral("--proxy-bypass-list=<-loopback>")}) {
        if (!flags.contains(flag))
            flags += (flags.isEmpty() ? QByteArray() : QByteArrayLiteral(" ")) + flag;
    }
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    return true;
}();

const char kNoNetworkScriptName[] = "lum-no-network";

// Runs before the page's own script in every document and frame: the objects that open connections of
// their own, outside the requests the profile filters, are not there to be made.
const char kNoNetworkScript[] = R"JS(
(function () {
  var names = ["RTCPeerConnection", "webkitRTCPeerConnection", "RTCIceTransport", "RTCDataChannel",
               "RTCSctpTransport", "RTCDtlsTransport", "WebTransport", "WebTransportError",
               "WebSocketStream"];
  for (var i = 0; i < names.length; ++i) {
    try { delete window[names[i]]; } catch (e) {}
    try {
      Object.defineProperty(window, names[i], { value: undefined, writable: false, configurable: false });
    } catch (e) {}
  }
})();
)JS";

// Movies read their own files through our scheme and nothing else: no file:, qrc: or network URL.
bool isLocalScheme(const QString& scheme)
{
    // The blank page of clearView needs about:, and movies may embed or build content through
    // data: and blob: URLs, which open no connection.
    return scheme == QLatin1String(MovieSchemeHandler::Scheme) || scheme == QLatin1String("data") ||
           scheme == QLatin1String("blob") || scheme == QLatin1String("about");
}

// Any request that would leave the movie's own files is refused.
class LocalOnlyInterceptor : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    // Covers the requests a page makes for its resources; navigations are also checked in
    // MoviePage by the same scheme test.
    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        if (!isLocalScheme(info.requestUrl().scheme())) {
            qCDebug(lcMovie) << "blocked" << info.requestUrl();
            info.block(true);
        }
    }
};

// One off-the-record profile for every player of the process: no cookies, cache or storage on disk.
QWebEngineProfile* movieProfile()
{
    // The application owns the profile, so the guarded pointer turns null when it is deleted, and
    // a later call builds a new one instead of returning a dangling pointer.
    static QPointer<QWebEngineProfile> profile;
    if (!profile) {
        Q_UNUSED(kEngineSetUp);
        profile = new QWebEngineProfile(QCoreApplication::instance());
        profile->setUrlRequestInterceptor(new LocalOnlyInterceptor(profile));
        // The handler is installed on this one profile, so the sites of all players live in the
        // same handler and are told apart by their id.
        profile->installUrlSchemeHandler(MovieSchemeHandler::Scheme, new MovieSchemeHandler(profile));
        profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        QWebEngineSettings* s = profile->settings();
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        s->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
        s->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
        s->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
        s->setAttribute(QWebEngineSettings::AllowGeolocationOnInsecureOrigins, false);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        // Lets a movie start its sound and video at once, without waiting for a first click.
        s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
        // A failed load leaves no browser error page in the view; the host learns of it through
        // loadFinished(false).
        s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
        s->setAttribute(QWebEngineSettings::ShowScrollBars, false);
        s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
        s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
        s->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
        s->setAttribute(QWebEngineSettings::HyperlinkAuditingEnabled, false);
        s->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, true);
        s->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    }
    return profile;
}

MovieSchemeHandler* movieScheme()
{
    // The profile hands its handler out as const, but opening and closing sites changes it. The
    // downcast holds because movieProfile installs nothing but a MovieSchemeHandler under this
    // scheme.
    return static_cast<MovieSchemeHandler*>(const_cast<QWebEngineUrlSchemeHandler*>(
        movieProfile()->urlSchemeHandler(MovieSchemeHandler::Scheme)));
}

// Runs in every document from its first instant: fscommand() queues calls until the transport to the
// player is there, then forwards them in order, tagged with the load they belong to. The calls go
// straight out as web-channel method calls, without waiting for the channel's own start-up exchange,
// so a command costs one message. fetch() of the movie's own files goes through XMLHttpRequest, because
// the engine's fetch refuses schemes of ours.
QString bridgeScript(quint64 generation, int method)
{
    // The capital words GENERATION, METHOD and SCHEME are placeholders filled in below. The guard
    // on the first line keeps a second copy of the script from replacing a bridge that already has
    // queued calls. The connect step retries every millisecond until the transport exists, and the
    // flush after it sends what was queued.
    static const char body[] = R"JS(
(function () {
  if (window.fscommand && window.fscommand.__lumPlayer) return;
  var queue = [];
  var transport = null;
  var nextId = 1;
  function text(v) { return v === undefined || v === null ? "" : String(v); }
  function flush() {
    while (transport && queue.length) {
      var c = queue.shift();
      transport.send(JSON.stringify({ type: 6, object: "lumPlayer", method: METHOD, args: [GENERATION, c[0], c[1]],
                                      id: nextId++ }));
    }
  }
  var fscommand = function (command, args) {
    queue.push([text(command), text(args)]);
    flush();
  };
  fscommand.__lumPlayer = true;
  window.fscommand = fscommand;
  (function connect() {
    if (typeof qt === "undefined" || !qt.webChannelTransport) { setTimeout(connect, 1); return; }
    transport = qt.webChannelTransport;
    if (!transport.onmessage) transport.onmessage = function () {};
    flush();
  })();
  var nativeFetch = window.fetch;
  if (nativeFetch) {
    window.fetch = function (input, init) {
      var raw = (typeof input === "string" || input instanceof URL) ? String(input) : input.url;
      var url;
      try { url = new URL(raw, document.baseURI); } catch (e) { return nativeFetch.apply(window, arguments); }
      if (url.protocol !== "SCHEME:") return nativeFetch.apply(window, arguments);
      return new Promise(function (resolve, reject) {
        var x = new XMLHttpRequest();
        x.open("GET", url.href);
        x.responseType = "arraybuffer";
        x.onload = function () { resolve(new Response(x.response, { status: 200, statusText: "OK" })); };
        x.onerror = function () { reject(new TypeError("Failed to fetch " + url.href)); };
        x.send();
      });
    };
  }
})();
)JS";
    QString js = QString::fromUtf8(body);
    // The replacement is case-sensitive, so the lower-case key "method:" survives. For generation
    // 3 the arguments start with a bare 3, which JavaScript reads as a number.
    js.replace(QStringLiteral("GENERATION"), QString::number(generation));
    js.replace(QStringLiteral("METHOD"), QString::number(method));
    js.replace(QStringLiteral("SCHEME"), QString::fromLatin1(MovieSchemeHandler::Scheme));
    return js;
}

// Decides from the bytes alone, before any site is opened, whether the view shows a movie or is
// cleared.
bool looksLikeMovieDocument(const QByteArray& bytes)
{
    if (bytes.trimmed().isEmpty())
        return false;
    // A compiled movie of the old player, or any binary file, is no document we can play.
    if (bytes.startsWith("FWS") || bytes.startsWith("CWS") || bytes.startsWith("ZWS"))
        return false;
    // A zero byte among the first 4096 marks a binary file. Text in UTF-16 is turned away as well,
    // since its plain letters carry zero bytes.
    return !bytes.left(4096).contains('\0');
}

QString xmlText(const QString& s)
{
    // Apostrophes stay as they are in the answer. An ampersand in the page's own text has been
    // escaped by then, so the replacement cannot hit an entity that the page wrote literally.
    QString out = s.toHtmlEscaped(); // & < > "
    return out.replace(QLatin1String("&#39;"), QLatin1String("'"));
}

} // namespace

class MoviePage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    // A link or script that tries to lead the view to another scheme is refused here, and the
    // current movie stays in place.
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override
    {
        return isLocalScheme(url.scheme());
    }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int line,
                                  const QString& source) override
    {
        qCDebug(lcMovie).noquote() << source << line << message;
    }
};

// The object the page reaches through the web channel.
class MovieBridge : public QObject
{
    Q_OBJECT
public:
    explicit MovieBridge(MoviePlayer* player) : QObject(player), m_player(player) {}
    // JavaScript numbers arrive as doubles, hence the parameter type; whole numbers are exact up
    // to 2 to the power of 53. The signature is also spelled out as text in installBridgeScript,
    // and the two must change together.
    Q_INVOKABLE void fscommand(double generation, const QString& command, const QString& args)
    {
        m_player->deliverCommand(static_cast<quint64>(generation), command, args);
    }

private:
    MoviePlayer* m_player;
};

MoviePlayer::MoviePlayer(QWidget* parent) : QWidget(parent)
{
    m_view = new QWebEngineView(this);
    // The page is a child of the view, so deleting the view in the destructor deletes the page
    // too.
    m_page = new MoviePage(movieProfile(), m_view);
    m_view->setPage(m_page);
    m_channel = new QWebChannel(this);
    m_bridge = new MovieBridge(this);
    // The bridge script addresses its messages to this object name; both places must use the same
    // one.
    m_channel->registerObject(QStringLiteral("lumPlayer"), m_bridge);
    m_page->setWebChannel(m_channel);
    connect(m_page, &QWebEnginePage::loadFinished, this, &MoviePlayer::onPageLoadFinished);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    // Focus given to the player goes on to the web view, so keys reach the movie.
    setFocusProxy(m_view);
    installNoNetworkScript();
    installBridgeScript();
}

MoviePlayer::~MoviePlayer()
{
    // The site is given back first, while m_site still names it; the shared handler outlives this
    // player and would otherwise keep the document in memory.
    closeSite();
    // The page goes before the channel and the bridge it talks to.
    delete m_view;
}

QString MoviePlayer::Movie() const
{
    return m_movie;
}

QWebEngineView* MoviePlayer::view() const
{
    return m_view;
}

void MoviePlayer::setMovie(const QString& path)
{
    // The path is kept even when the file turns out to be missing or unplayable, so Movie()
    // reports what was asked for, not what is showing.
    m_movie = path;
    const QFileInfo info(path);
    QFile file(path);
    if (path.isEmpty() || !info.isFile() || !file.open(QIODevice::ReadOnly)) {
        qCDebug(lcMovie) << "no movie at" << path;
        clearView();
        return;
    }
    const QByteArray bytes = file.readAll();
    if (!looksLikeMovieDocument(bytes)) {
        qCDebug(lcMovie) << "not a playable movie:" << path;
        clearView();
        return;
    }
    // The bytes checked above are the ones that get played; the document is not read from disk a
    // second time.
    startLoad(bytes, info.absolutePath(), info.fileName());
}

void MoviePlayer::setMovieData(const QByteArray& html, const QString& baseFolder)
{
    // A movie from memory has no path, so Movie() returns an empty string while it plays.
    m_movie.clear();
    if (!looksLikeMovieDocument(html)) {
        clearView();
        return;
    }
    // The name only becomes the last part of the document's URL; no such file has to exist in the
    // folder.
    startLoad(html, QFileInfo(baseFolder).absoluteFilePath(), QStringLiteral("movie.html"));
}

void MoviePlayer::startLoad(const QByteArray& bytes, const QString& baseFolder, const QString& name)
{
    // The order matters: the new number must be in the injected script before load() creates the
    // document. Otherwise the new page would stamp its commands with the old number and
    // deliverCommand would drop them.
    ++m_generation;
    installBridgeScript();
    closeSite();
    m_site = movieScheme()->OpenSite(baseFolder, bytes, name);
    if (m_site.isEmpty()) {
        qCDebug(lcMovie) << "no folder for the movie at" << baseFolder;
        // clearView raises the generation again, so a failed start moves it from 4 to 6, for
        // example. The gap does no harm, because generations are only compared for equality.
        clearView();
        return;
    }
    // These flags are set before load() because onPageLoadFinished ignores results while
    // m_hasMovie is false.
    m_hasMovie = true;
    m_loading = true;
    m_loadedOk = false;
    m_page->load(m_site);
}

void MoviePlayer::closeSite()
{
    if (!m_site.isEmpty() && movieProfile())
        movieScheme()->CloseSite(m_site);
    // An empty URL marks the site as closed, so a second call does nothing.
    m_site.clear();
}

void MoviePlayer::clearView()
{
    // Commands still on their way from the old page carry the previous number and are dropped.
    ++m_generation;
    installBridgeScript();
    closeSite();
    m_hasMovie = false;
    m_loading = false;
    m_loadedOk = false;
    m_page->setHtml(QString(), QUrl(QStringLiteral("about:blank")));
    // onPageLoadFinished ignores the blank page, so the failure is announced here. It is queued to
    // reach listeners after the caller has returned, and it is discarded if the player is
    // destroyed first.
    QMetaObject::invokeMethod(
        this, [this] { emit loadFinished(false); }, Qt::QueuedConnection);
}

void MoviePlayer::installNoNetworkScript()
{
    // The main world only: a movie's scripts run nowhere else, and a script placed in another world
    // would make the engine build that world's context for every document (about a millisecond each).
    QWebEngineScript script;
    script.setName(QString::fromLatin1(kNoNetworkScriptName));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    // A frame has a window of its own, so removing the objects from the top window alone would
    // leave them available in frames.
    script.setRunsOnSubFrames(true);
    script.setSourceCode(QString::fromLatin1(kNoNetworkScript));
    m_page->scripts().insert(script);
}

void MoviePlayer::installBridgeScript()
{
    QWebEngineScriptCollection& scripts = m_page->scripts();
    // Without the removal, the older script would run first in the next document and its guard
    // would turn the newer one away. The page would then send an outdated generation and its
    // commands would be lost.
    for (const QWebEngineScript& old : scripts.find(QString::fromLatin1(kBridgeScriptName)))
        scripts.remove(old);
    QWebEngineScript script;
    script.setName(QString::fromLatin1(kBridgeScriptName));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    // The channel calls methods by their index in the meta object. It is looked up once, by the
    // normalized signature, and is the same for every player.
    static const int method =
        MovieBridge::staticMetaObject.indexOfMethod("fscommand(double,QString,QString)");
    script.setSourceCode(bridgeScript(m_generation, method));
    scripts.insert(script);
}

void MoviePlayer::deliverCommand(quint64 generation, const QString& command, const QString& args)
{
    // With the current generation at 5, a command stamped 4 comes from a movie that was replaced
    // while the message was under way.
    if (generation != m_generation || !m_hasMovie)
        return;
    emit FSCommand(command, args);
}

void MoviePlayer::onPageLoadFinished(bool ok)
{
    // Loads that were cut short by a newer one, and the blank page of a missing movie, are no news.
    if (!m_hasMovie || m_page->isLoading())
        return;
    m_loading = false;
    m_loadedOk = ok;
    emit loadFinished(ok);
}

// Runs a nested event loop, so other events are handled during the wait, including ones that start
// another load or delete this player.
bool MoviePlayer::waitForLoaded(int timeoutMs)
{
    // With no load under way the last result is returned at once, and false when there is no
    // movie.
    if (!m_loading)
        return m_hasMovie && m_loadedOk;
    QPointer<MoviePlayer> self(this);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(this, &MoviePlayer::loadFinished, &loop, &QEventLoop::quit);
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    loop.exec();
    // The loop also ends when the player is destroyed; from then on no member may be read.
    if (!self)
        return false;
    // After a timeout m_loading is still true, so the result is false, although the load itself
    // goes on.
    return !m_loading && m_hasMovie && m_loadedOk;
}

QVariant MoviePlayer::evaluateJavaScript(const QString& js, int timeoutMs)
{
    // Shared between this call and the script's callback, because the callback may come after the
    // wait has timed out and the stack frame is gone.
    struct Pending
    {
        QVariant value;
        bool done = false;
        QEventLoop* loop = nullptr;
    };
    auto pending = std::make_shared<Pending>();
    m_page->runJavaScript(js, QWebEngineScript::MainWorld, [pending](const QVariant& value) {
        pending->value = value;
        pending->done = true;
        if (pending->loop)
            pending->loop->quit();
    });
    if (!pending->done) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
        pending->loop = &loop;
        timer.start(timeoutMs);
        loop.exec();
        // A late callback must not reach the loop, which is destroyed at the end of this block.
        // Nothing after the wait touches a member, so the player may have been deleted meanwhile.
        pending->loop = nullptr;
    }
    return pending->done ? pending->value : QVariant();
}

// Parses the request into a name and a JSON list, runs the function in the page and wraps its
// answer as XML. A call of F with the string a and the number 2 is passed on as ["F",["a",2]].
QString MoviePlayer::CallFunction(const QString& request)
{
    QString name;
    QJsonArray args;
    QXmlStreamReader xml(request);
    bool inArguments = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView tag = xml.name();
        if (tag == QLatin1String("invoke")) {
            name = xml.attributes().value(QLatin1String("name")).toString();
        } else if (tag == QLatin1String("arguments")) {
            inArguments = true;
        } else if (!inArguments) {
            continue;
        } else if (tag == QLatin1String("string")) {
            const QString text = xml.readElementText();
            // A picture the host names by its path (the background preview) may lie outside the movie's
            // folder: the host's call lets the movie read that one file.
            if (!m_site.isEmpty() && QDir::isAbsolutePath(text) && QFileInfo(text).isFile())
                movieScheme()->GrantFile(m_site, text);
            args.append(text);
        } else if (tag == QLatin1String("number")) {
            args.append(xml.readElementText().toDouble());
        } else if (tag == QLatin1String("true") || tag == QLatin1String("false")) {
            args.append(tag == QLatin1String("true"));
        } else if (tag == QLatin1String("null") || tag == QLatin1String("undefined")) {
            // JSON has no undefined, so the page receives null for both.
            args.append(QJsonValue::Null);
        } else {
            // The raised error ends the loop, and the whole request is then rejected without
            // calling the page.
            xml.raiseError(QStringLiteral("unsupported argument"));
        }
    }
    if (xml.hasError() || name.isEmpty()) {
        qCDebug(lcMovie) << "malformed request" << request << xml.errorString();
        return QString();
    }

    QPointer<MoviePlayer> self(this);
    if (m_loading)
        waitForLoaded();
    if (!self || !m_hasMovie)
        return QString();

    // JSON quotes and escapes the name and arguments, so they enter the script as data, whatever
    // characters they contain.
    const QByteArray call = QJsonDocument(QJsonArray{name, args}).toJson(QJsonDocument::Compact);
    const QString js = QStringLiteral(R"JS((function (call) {
  var f = window[call[0]];
  if (typeof f !== "function") return null;
  var r;
  try { r = f.apply(window, call[1]); } catch (e) { return null; }
  if (r === undefined) return { t: "undefined" };
  if (r === null) return { t: "null" };
  if (typeof r === "boolean") return { t: r ? "true" : "false" };
  if (typeof r === "number") return { t: "number", v: String(r) };
  return { t: "string", v: String(r) };
})(%1))JS")
                           .arg(QString::fromUtf8(call));
    // A missing function or one that throws gives null, which becomes an empty map and so an empty
    // kind. A function that returns nothing still gives the kind "undefined", so the host can tell
    // the two apart.
    const QVariantMap answer = evaluateJavaScript(js).toMap();
    const QString kind = answer.value(QStringLiteral("t")).toString();
    const QString value = answer.value(QStringLiteral("v")).toString();
    if (kind == QLatin1String("string"))
        return QStringLiteral("<string>%1</string>").arg(xmlText(value));
    // The page has already turned the number into text, so its JavaScript spelling is passed on
    // unchanged.
    if (kind == QLatin1String("number"))
        return QStringLiteral("<number>%1</number>").arg(value);
    if (kind.isEmpty())
        return QString();
    // What remains is true, false, null or undefined, each written as an empty element of that
    // name.
    return QStringLiteral("<%1/>").arg(kind);
}

// Walks the path from the window object: "Bg._visible" reads Bg, then its _visible, and a boolean
// there comes back as "true" or "false". Objects, functions and broken paths give an empty string.
QString MoviePlayer::GetVariable(const QString& path)
{
    if (path.isEmpty())
        return QString();
    QPointer<MoviePlayer> self(this);
    if (m_loading)
        waitForLoaded();
    if (!self || !m_hasMovie)
        return QString();
    // A JSON document holds an array or an object, not a bare string, so the path travels in a
    // one-element array and the script takes element 0.
    const QByteArray arg = QJsonDocument(QJsonArray{path}).toJson(QJsonDocument::Compact);
    const QString js = QStringLiteral(R"JS((function (path) {
  var o = window;
  var parts = path.split(".");
  for (var i = 0; i < parts.length; i++) {
    if (o === null || o === undefined) return null;
    o = o[parts[i]];
  }
  if (o === null || o === undefined || typeof o === "function" || typeof o === "object") return null;
  if (typeof o === "boolean") return o ? "true" : "false";
  return String(o);
})(%1[0]))JS")
                           .arg(QString::fromUtf8(arg));
    const QVariant value = evaluateJavaScript(js);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

#include "movieplayer.moc"
