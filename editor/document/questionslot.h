#pragma once
#include <QString>

// One question of games 2 to 4: the question text and, in games 2 and 3, the accepted input codes
// separated by commas as the question row shows them.
struct QuestionSlot
{
    QString Text;
    QString Ans;
};
