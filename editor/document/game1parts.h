#pragma once
// Game 1's content, without widgets: the installed stroke-shape parts and the selection file data.txt.
#include <QList>
#include <QString>

// The parts folder below the game's data folder GameDataPath ("…/data/game1/").
QString PartsFolderOf(const QString& gameDataPath);
// The number of parts: the files of the folder whose names end in "jpg", in any letter case.
int CountParts(const QString& partsFolder);
// The file name of part n (1-based) in plain character-code order of the names; empty when none.
QString PartName(const QString& partsFolder, int n);
// The key a part stands for: StrokePartKey of its file name.
QString PartKey(const QString& partName);
// The caption of a part's check box: five blanks, the key, five blanks.
QString PartCaption(const QString& partName);

// data.txt: "1" for a chosen part, "0" for another, in part order, no separator.
QString SelectionText(const QList<bool>& selected);
// The flags for count parts from a saved text: part k is chosen exactly when character k is "1";
// parts beyond the text are not chosen, characters beyond count are ignored.
QList<bool> SelectionFromText(const QString& text, int count);

// Pages for a number of items: 0 without items, else (items - 1) / pageSize + 1.
int PageCountOf(int items, int pageSize);
