// The events of a turn that are not moves: closing events, field and condition events with their
// cue effects and stage sounds, stage events, the row-271 reaction and the presentation's closing.
// Handlers of the action rows, main game thread.
//
// The closing events are 92-105, with the species shot over preset 39; a field or condition event
// has its cue at frame 2 and its end at 71; the stage events are 48-54.
#pragma once

#include "fragments/battle/effects/scene/battle_fx_scene.h"

void BattleFx_StartClosingEvent(BattleFxFighter* fighter);
// The fighter's species shot over the first 16 bytes of camera preset 39 (species 1-255 only).
void BattleFx_LoadSpeciesShot(BattleFxFighter* fighter);

void BattleFx_BeginFieldEvent(BattleFxFighter* fighter);
void BattleFx_RequestFieldEventParts(BattleFxFighter* fighter);
void BattleFx_StartFieldEvent(BattleFxFighter* fighter);
void BattleFx_StepFieldEvent(BattleFxFighter* fighter);

void BattleFx_BeginStageEvent(BattleFxFighter* fighter);
void BattleFx_RequestStageEventParts(BattleFxFighter* fighter);
void BattleFx_StartStageEvent(BattleFxFighter* fighter);
void BattleFx_StepStageEvent(BattleFxFighter* fighter);

void BattleFx_BeginRow271(BattleFxFighter* fighter);
void BattleFx_StepRow271(BattleFxFighter* fighter);

void BattleFx_EndPresentationEvent(BattleFxFighter* fighter);
