// The standalone game program of an exported game folder (typing01 to typing05, one per game).
#include "core/gametitles.h"
#include "player/gamesequence.h"
#include "player/movieplayer.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#ifndef LUM_GAME
#error "LUM_GAME (1 to 5) names the game this program plays"
#endif

// Shows one fixed-size window holding a movie player and plays a game through it until the
// sequence reports that it has finished. The movie document comes from a Qt resource, while the
// sequence is given the program's own folder with a trailing slash. The sequence starts before the
// event loop does, and its finished signal ends that loop.
int main(int argc, char* argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("typing0%1").arg(LUM_GAME));

    QByteArray gameMovie;
    QFile resource(QStringLiteral(":/movie/game.html"));
    if (resource.open(QIODevice::ReadOnly))
        gameMovie = resource.readAll();

    QWidget window;
    window.setWindowTitle(GameTitleOf(LUM_GAME));
    window.setFixedSize(1024, 768);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* player = new MoviePlayer(&window);
    player->setObjectName(QStringLiteral("swf"));
    layout->addWidget(player);

    QString folder = QCoreApplication::applicationDirPath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    GameSequence sequence(player, folder, gameMovie);
    // Queued, so that a finish reported from within start(), before exec() runs, still ends the
    // program.
    QObject::connect(&sequence, &GameSequence::finished, &app, &QApplication::quit, Qt::QueuedConnection);

    if (QScreen* screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    window.activateWindow();
    sequence.start();
    return app.exec();
}
