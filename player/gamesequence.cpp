/*
 * Steps one player through the stages Opening, Playing, Ending and Done. start() enters the first;
 * after that the player's FSCommand and loadFinished signals pick the next, and enter() alone
 * changes m_stage and loads the movie for it. A command counts only in a stage that expects it, so
 * a late END during the game does nothing.
 */
#include "player/gamesequence.h"

#include "player/modswfrightclick.h"
#include "player/movieplayer.h"

#include <QFileInfo>

GameSequence::GameSequence(MoviePlayer* player, const QString& folder, const QByteArray& gameMovie,
                           QObject* parent)
    : QObject(parent), m_player(player), m_folder(folder), m_gameMovie(gameMovie)
{
    if (!m_folder.endsWith(QLatin1Char('/')))
        m_folder += QLatin1Char('/');
    connect(player, &MoviePlayer::FSCommand, this, &GameSequence::onCommand);
    connect(player, &MoviePlayer::loadFinished, this, &GameSequence::onLoadFinished);
}

void GameSequence::start()
{
    enter(Opening);
}

void GameSequence::enter(Stage stage)
{
    if (!m_player)
        return;
    // Missing movies are settled before the stage is announced: without data/opening.swf, start()
    // leads straight to stageChanged(Playing), and Opening is never reported.
    const QString opening = m_folder + QStringLiteral("data/opening.swf");
    const QString ending = m_folder + QStringLiteral("data/ending.swf");
    // Game 5 has no opening or ending movie: those stages fall through.
    if (stage == Opening && !QFileInfo(opening).isFile())
        stage = Playing;
    if (stage == Ending && !QFileInfo(ending).isFile())
        stage = Done;

    // Set before the movie is handed over, so a signal the player raises during that call is
    // judged by the new stage.
    m_stage = stage;
    emit stageChanged(stage);
    switch (stage) {
    case Opening:
        m_player->setMovie(opening);
        break;
    case Playing:
        m_player->setMovieData(m_gameMovie, m_folder);
        break;
    case Ending:
        m_player->setMovie(ending);
        break;
    case Done:
        emit finished();
        return;
    case Idle:
        return;
    }
    if (QWidget* host = m_player->window())
        HookFlashWindows(host, 0, -1);
}

void GameSequence::onCommand(const QString& command, const QString&)
{
    const bool end = command.compare(QLatin1String("END"), Qt::CaseInsensitive) == 0;
    const bool quit = command.compare(QLatin1String("QUIT"), Qt::CaseInsensitive) == 0;
    if (m_stage == Opening && end)
        enter(Playing);
    else if (m_stage == Playing && quit)
        enter(Ending);
    else if (m_stage == Ending && (end || quit))
        enter(Done);
}

void GameSequence::onLoadFinished(bool ok)
{
    if (ok) {
        // The movie takes the keyboard, so the learner's typing reaches the game at once.
        if (m_player)
            m_player->setFocus();
        return;
    }
    // A game movie that fails to load changes no stage; only the movies before and after it are
    // skipped.
    if (m_stage == Opening)
        enter(Playing);
    else if (m_stage == Ending)
        enter(Done);
}
