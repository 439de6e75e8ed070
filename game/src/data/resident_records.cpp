// The data layer's host records that the link tables name at console addresses (the mini-game
// context, the quiz request, the Shift JIS buffer), on their own: a program that links the tables
// without the code that uses them gets only these.
#include "data/minigame.h"
#include "data/rules.h"

MgContext gMgContext;
QuizRequest gQuizRequest;
char gShiftJisBuffer[kShiftJisBufferSize];
