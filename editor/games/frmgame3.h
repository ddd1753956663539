#pragma once
#include "games/frmquestiongame.h"

// The editor window of game 3, "詞組訓練營": phrases and their input codes.
class frmGame3 : public frmQuestionGame
{
    Q_OBJECT
public:
    frmGame3();
};
