#pragma once
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

class MoviePlayer;

// The run of an exported game folder: its opening movie (data/opening.swf) until it sends END, the game
// movie until it sends QUIT, then its ending movie (data/ending.swf) until END or QUIT. A movie that is
// missing or cannot be played is skipped, so a damaged folder still reaches the game.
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
    void start();
    Stage stage() const { return m_stage; }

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
    Stage m_stage = Idle;
};
