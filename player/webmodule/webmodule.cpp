// The web module: the movie player and the help window for a program that loads the web engine only when
// it first needs it.
#include "host/webmodule.h"
#include "player/frmhelp.h"
#include "player/modswfrightclick.h"
#include "player/movieplayer.h"

namespace QtWebEngineCore {
// Creates the OpenGL context the engine shares with the windows. A program linking the engine gets it
// when its application object is made; loaded later, the engine needs it made before its first view.
Q_DECL_IMPORT void initialize();
} // namespace QtWebEngineCore

namespace {

class WebMovieView : public MoviePlayer, public MovieView
{
public:
    explicit WebMovieView(QWidget* parent) : MoviePlayer(parent)
    {
        connect(this, &MoviePlayer::FSCommand, this, [this](const QString& command, const QString& args) {
            if (m_handler)
                m_handler(command, args);
        });
    }
    QWidget* widget() override { return this; }
    void setMovie(const QString& path) override { MoviePlayer::setMovie(path); }
    QString CallFunction(const QString& request) override { return MoviePlayer::CallFunction(request); }
    QString GetVariable(const QString& path) override { return MoviePlayer::GetVariable(path); }
    void setCommandHandler(std::function<void(const QString&, const QString&)> handler) override
    {
        m_handler = std::move(handler);
    }

private:
    std::function<void(const QString&, const QString&)> m_handler;
};

MovieView* CreateMovieView(QWidget* parent)
{
    return new WebMovieView(parent);
}

Result ShowHelp(QWidget* owner, const QString& pagePath)
{
    return frmHelp::ShowPage(owner, pagePath);
}

} // namespace

extern "C" Q_DECL_EXPORT const WebModuleApi* lum_web_module()
{
    static const WebModuleApi api = [] {
        QtWebEngineCore::initialize();
        return WebModuleApi{kWebModuleVersion, &CreateMovieView, &HookFlashWindows, &UnhookFlashWindows,
                            &ShowHelp};
    }();
    return &api;
}
