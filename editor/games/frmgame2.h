#pragma once
#include "games/frmquestiongame.h"

// The editor window of game 2, "單字練習區": single characters and their input codes.
class frmGame2 : public frmQuestionGame
{
    Q_OBJECT
public:
    frmGame2();
};
