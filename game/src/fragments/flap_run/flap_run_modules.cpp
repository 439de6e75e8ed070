// The flap run's module routines that its flow calls: the flight and human control, the computer
// players, the course and enemies, items and scoring, the start and finish flights, the HUD and
// rings, and the tuning block. None is built yet: they do nothing, so no flyer, course or goal
// appears and the scroll speed never reaches 0.
#include "fragments/flap_run/flap_run.h"

void FlapRun_AssignBehaviourLevel1() {}
void FlapRun_AssignBehaviourLevel2() {}
void FlapRun_AssignBehaviourLevel3() {}
void FlapRun_RunCourseScript() {}
void FlapRun_SpawnPlayers() {}
void FlapRun_PlacePlayersAtStart() {}
void FlapRun_SpawnIntroFlyers() {}
void FlapRun_SpawnPieces() {}
void FlapRun_BuildBlockList() {}
void FlapRun_FinishRound() {}
void FlapRun_InitRings() {}
void FlapRun_DrawHud() {}
void FlapRun_AddTuningRows() {}
