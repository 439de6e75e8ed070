// The attacker sequences that differ from the ordinary attack: the rise of move 19, the sink of
// move 91 and the emerge after it, the battle situations 22 to 25, the model change and the plain
// attack of move 1. Handlers of the action rows, main game thread.
#pragma once

#include <cstdint>

#include "fragments/battle/effects/scene/battle_fx_scene.h"

void BattleFx_PrepareRise(BattleFxFighter* fighter);
void BattleFx_LoadRiseRow(BattleFxFighter* fighter);
void BattleFx_StartRise(BattleFxFighter* fighter);
void BattleFx_StepRise(BattleFxFighter* fighter);

void BattleFx_PrepareSink(BattleFxFighter* fighter);
void BattleFx_PrepareSinkQuiet(BattleFxFighter* fighter);
void BattleFx_LoadSinkRow(BattleFxFighter* fighter);
void BattleFx_StartSink(BattleFxFighter* fighter);
void BattleFx_StepSink(BattleFxFighter* fighter);
void BattleFx_SinkBelowGround(BattleFxFighter* fighter);
void BattleFx_SinkEndWhenDone(BattleFxFighter* fighter);
void BattleFx_PrepareEmerge(BattleFxFighter* fighter);
void BattleFx_LoadEmergeRow(BattleFxFighter* fighter);
void BattleFx_StartEmerge(BattleFxFighter* fighter);
void BattleFx_StepEmerge(BattleFxFighter* fighter);
void BattleFx_EmergeEnd(BattleFxFighter* fighter);

// The species row a situation event plays (255 for 22, 257, 259, 260 for 23-25) and the row of the
// per-move camera table its preset comes from (252-255).
int32_t BattleFx_SituationRow(int32_t event);
int32_t BattleFx_SituationCameraRow(int32_t event);
void BattleFx_LoadSituationRow(BattleFxFighter* fighter);
void BattleFx_StartSituation(BattleFxFighter* fighter);
void BattleFx_StepSituation(BattleFxFighter* fighter);
void BattleFx_StepSituationContact(BattleFxFighter* fighter);

void BattleFx_PrepareModelChange(BattleFxFighter* fighter);
void BattleFx_InstallChangedModel(BattleFxFighter* fighter);
void BattleFx_LoadChangeRow(BattleFxFighter* fighter);
void BattleFx_StepModelChange(BattleFxFighter* fighter);
void BattleFx_StartModelChangeMotion(BattleFxFighter* fighter);
void BattleFx_StepModelChangeMotion(BattleFxFighter* fighter);

void BattleFx_PreparePlainAttack(BattleFxFighter* fighter);
void BattleFx_LoadPlainRow(BattleFxFighter* fighter);
void BattleFx_StartPlainAttack(BattleFxFighter* fighter);
void BattleFx_StepPlainAttackQuiet(BattleFxFighter* fighter);
void BattleFx_StepPlainAttack(BattleFxFighter* fighter);
