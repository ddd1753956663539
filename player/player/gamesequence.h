#pragma once
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

class MoviePlayer;

// The run of an exported game folder: its opening movie (data/opening.swf) until it sends END, the game
// movie until it sends QUIT, then its ending movie (data/ending.swf) until END or QUIT. QUIT from the
// opening, or QUIT "ERROR" from a game that could not start, leaves at once. A folder without its own
// opening or ending plays the built-in one when there is one; a movie that is missing or cannot be played
// is skipped, so a damaged folder still reaches the game. A key held down when a movie hands over does
// not reach the next movie: its repeats and its release are kept back until it is pressed afresh.
class GameSequence : public QObject
{
    Q_OBJECT
public:
    enum Stage
    {
        Idle,
        Opening,
        Playing,
        Ending,
        Done
    };
    Q_ENUM(Stage)

    // folder ends in "/"; gameMovie is the compiled-in game, played with folder as its base.
    GameSequence(MoviePlayer* player, const QString& folder, const QByteArray& gameMovie,
                 QObject* parent = nullptr);
    // Movies played when the folder has no data/opening.swf or data/ending.swf (empty: none).
    void setBuiltInMovies(const QByteArray& opening, const QByteArray& ending);
    void start();
    Stage stage() const { return m_stage; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void stageChanged(GameSequence::Stage stage);
    void finished();

private:
    void enter(Stage stage);
    void onCommand(const QString& command, const QString& args);
    void onLoadFinished(bool ok);

    QPointer<MoviePlayer> m_player;
    QString m_folder;
    QByteArray m_gameMovie;
    QByteArray m_builtInOpening;
    QByteArray m_builtInEnding;
    Stage m_stage = Idle;
    // Keys pressed while an earlier movie played: 0 while held, else the time of their last release (a
    // press right after it is the key repeating, not a new press).
    QHash<int, quint64> m_heldKeys;
    QSet<int> m_keysOfThisMovie;
};
