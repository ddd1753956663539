#pragma once
#include "core/result.h"
#include "document/gamedocument.h"
#include "document/questionslot.h"

#include <QList>
#include <QString>
#include <functional>

// The writers of an exported game folder, one per kind of game, on the window's plain data. Each builds
// the folder step by step and stops at the first step that fails, leaving what it made so far; the
// result names what failed.

// The export's progress bar: called first with position 0 and the maximum (the bar is then shown),
// then with every new position.
using ExportProgress = std::function<void(int position, int maximum)>;

// Where a writer takes its files from. Folder values end in "/".
struct ExportSources
{
    // The game's ready-made files: program, movies, game 1's pictures.
    QString GameDataPath;
    // The project's content folder: recordings, bgm.mp3, game 5's background.
    QString GameFolder;
    // The project's music; the game has music when this file exists.
    QString BgmPath;
    // Written on every question of games 1 to 4.
    int TimeLimit = 0;
    // Whose codes the answers of games 2 and 3 are: the game's data file and README name it.
    InputScheme Scheme = InputScheme::Cangjie;
};

// The standalone game program of a game: "typing02", with ".exe" on Windows.
QString GameProgramName(int game);

// Whether a slot of games 2 to 4 is written: a text, and in games 2 and 3 codes besides commas.
bool SlotQualifies(int game, const QuestionSlot& slot);

// The README.txt of an exported folder: how to start the game, play it in a browser and upload its
// learning-platform package (named package), in Chinese and English.
// The codes asked for are the scheme's (games 2 and 3).
QString ExportReadme(int game, const QString& package, InputScheme scheme = InputScheme::Cangjie);

// Game 1: the selected part pictures (flags in the ascending order of the template's pictures).
Result ExportParts(const ExportSources& sources, const QList<bool>& partSelected, const QString& folder,
                         const ExportProgress& progress);

// Games 2 to 4: the qualifying questionSlots with their recordings.
Result ExportSlots(int game, const ExportSources& sources, const QList<QuestionSlot>& questionSlots,
                         const QString& folder, const ExportProgress& progress);

// Game 5: the passage over the project's background picture (Bg.png before Bg.jpg).
Result ExportPassage(const ExportSources& sources, const QString& passage, const QString& folder,
                           const ExportProgress& progress);

// The writer of the document's game on its content, its folders, its music and its TimeLimit.
Result Export(const GameDocument& document, const QString& folder, const ExportProgress& progress);
