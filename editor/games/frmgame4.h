#pragma once
#include "games/frmquestiongame.h"

// The editor window of game 4, "句子試煉場": sentences, typed through the input method.
class frmGame4 : public frmQuestionGame
{
    Q_OBJECT
public:
    frmGame4();
};
