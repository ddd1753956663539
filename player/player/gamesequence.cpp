/*
 * Steps one player through the stages Opening, Playing, Ending and Done, and keeps a key held
 * across a change of movie from acting in the next one. The player's FSCommand and loadFinished
 * signals choose the stage, and enter() carries out the change. The event filter notes in
 * m_keysOfThisMovie which keys are down; enter() moves them to m_heldKeys, and the filter swallows
 * their events until they are pressed afresh.
 */
#include "player/gamesequence.h"

#include "player/modswfrightclick.h"
#include "player/movieplayer.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>

GameSequence::GameSequence(MoviePlayer* player, const QString& folder, const QByteArray& gameMovie,
                           QObject* parent)
    : QObject(parent), m_player(player), m_folder(folder), m_gameMovie(gameMovie)
{
    if (!m_folder.endsWith(QLatin1Char('/')))
        m_folder += QLatin1Char('/');
    connect(player, &MoviePlayer::FSCommand, this, &GameSequence::onCommand);
    connect(player, &MoviePlayer::loadFinished, this, &GameSequence::onLoadFinished);
}

// To be called before the stage concerned is entered, since enter() reads these when it picks the
// movie. A file in the folder goes before its built-in movie.
void GameSequence::setBuiltInMovies(const QByteArray& opening, const QByteArray& ending)
{
    m_builtInOpening = opening;
    m_builtInEnding = ending;
}

void GameSequence::start()
{
    qApp->installEventFilter(this);
    enter(Opening);
}

bool GameSequence::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Keys of other windows, such as a message box, pass untouched and are not recorded.
    if (!m_player || !widget || widget->window() != m_player->window())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const int code = key->key();
    const auto held = m_heldKeys.find(code);
    // The stored value is 0 while the key counts as down, otherwise the time of its last release.
    // That is why a release is stored as at least 1.
    if (held != m_heldKeys.end()) {
        // Held over from the movie before: its repeats and release belong to that movie. The window
        // system does not always flag a repeat as such: a release and a press at once are one too.
        constexpr quint64 kRepeatGapMs = 50;
        if (type == QEvent::KeyRelease) {
            *held = qMax<quint64>(key->timestamp(), 1);
            return true;
        }
        // After a release at 1000, a press at 1030 is within the 50 ms and is swallowed as a
        // repeat, and the value returns to 0. After a further release at 1400, a press at 1600 is
        // past 1450 and reaches the movie.
        if (key->isAutoRepeat() || *held == 0 || key->timestamp() <= *held + kRepeatGapMs) {
            *held = 0;
            return true;
        }
        m_heldKeys.erase(held); // pressed afresh: a press of this movie
    }
    if (type == QEvent::KeyPress && !key->isAutoRepeat())
        m_keysOfThisMovie.insert(code);
    else if (type == QEvent::KeyRelease && !key->isAutoRepeat())
        m_keysOfThisMovie.remove(code);
    return false;
}

void GameSequence::enter(Stage stage)
{
    if (!m_player)
        return;
    const QString data = m_folder + QStringLiteral("data/");
    const QString opening = data + QStringLiteral("opening.swf");
    const QString ending = data + QStringLiteral("ending.swf");
    const bool hasOpening = QFileInfo(opening).isFile();
    const bool hasEnding = QFileInfo(ending).isFile();
    // A folder without them (an exported game 5) plays the built-in ones, or goes straight on.
    if (stage == Opening && !hasOpening && m_builtInOpening.isEmpty())
        stage = Playing;
    if (stage == Ending && !hasEnding && m_builtInEnding.isEmpty())
        stage = Done;

    // These keys went down in the movie now ending and have not come up, so they start at 0. Keys
    // held over from a still earlier movie keep their entries.
    for (const int code : std::as_const(m_keysOfThisMovie))
        m_heldKeys.insert(code, 0);
    m_keysOfThisMovie.clear();
    // Set before the movie is handed over, so a signal raised during that call is judged by the
    // new stage.
    m_stage = stage;
    emit stageChanged(stage);
    switch (stage) {
    case Opening:
        // The built-in movie gets data/ as its folder, the place where the file it stands in for
        // would lie.
        if (hasOpening)
            m_player->setMovie(opening);
        else
            m_player->setMovieData(m_builtInOpening, data);
        break;
    case Playing:
        m_player->setMovieData(m_gameMovie, m_folder);
        break;
    case Ending:
        if (hasEnding)
            m_player->setMovie(ending);
        else
            m_player->setMovieData(m_builtInEnding, data);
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

void GameSequence::onCommand(const QString& command, const QString& args)
{
    const bool end = command.compare(QLatin1String("END"), Qt::CaseInsensitive) == 0;
    const bool quit = command.compare(QLatin1String("QUIT"), Qt::CaseInsensitive) == 0;
    // QUIT with the argument ERROR ends a game without its ending movie. QUIT during the opening
    // goes to Done and skips the game as well.
    const bool failed = args.compare(QLatin1String("ERROR"), Qt::CaseInsensitive) == 0;
    if (m_stage == Opening && end)
        enter(Playing);
    else if (m_stage == Opening && quit)
        enter(Done);
    else if (m_stage == Playing && quit)
        enter(failed ? Done : Ending);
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
    // A game movie that fails to load changes no stage here.
    if (m_stage == Opening)
        enter(Playing);
    else if (m_stage == Ending)
        enter(Done);
}
