#pragma once
#include "core/result.h"

#include <QString>
#include <functional>

class QWidget;

// A movie player for a program that does not link the web engine (the editor). Loading the engine costs
// a start far longer than the program's own, so its libraries come with the first window that shows a
// movie: the web module is loaded then, once, and hands out players and the help window.

// A player inside a window; it belongs to its widget, which belongs to the window.
class MovieView
{
public:
    virtual ~MovieView() = default;
    virtual QWidget* widget() = 0;
    // As MoviePlayer's: the movie file, the external-interface call and a global of the page.
    virtual void setMovie(const QString& path) = 0;
    virtual QString CallFunction(const QString& request) = 0;
    virtual QString GetVariable(const QString& path) = 0;
    // The page's fscommand() calls (command, arguments).
    virtual void setCommandHandler(std::function<void(const QString&, const QString&)> handler) = 0;

protected:
    MovieView() = default;
    MovieView(const MovieView&) = delete;
    MovieView& operator=(const MovieView&) = delete;
};

// The functions the module gives; its one entry point `lum_web_module` returns this table.
struct WebModuleApi
{
    int version;
    MovieView* (*createMovieView)(QWidget* parent);
    void (*hookFlashWindows)(QWidget* host, int first, int last);
    void (*unhookFlashWindows)(int first, int last);
    Result (*showHelpPage)(QWidget* owner, const QString& pagePath);
};

inline constexpr int kWebModuleVersion = 1;
inline constexpr char kWebModuleEntry[] = "lum_web_module";
// The module's file name; it lies beside the program that loads it.
inline constexpr char kWebModuleFile[] = "lumwebplayer.so";

// The module in folder, loaded the first time it is asked for; nullptr with the reason when it cannot be.
const WebModuleApi* LoadWebModule(const QString& folder, QString* reason = nullptr);
// Whether the module has been loaded (a window showing a movie will then open at once).
bool WebModuleLoaded();

// Shows the help page over owner through the module; a missing page is a failure that names the file
// before anything is loaded.
Result ShowHelpPageLoaded(QWidget* owner, const QString& pagePath, const QString& moduleFolder);
