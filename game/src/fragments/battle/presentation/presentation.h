// The battle's presentation loop on the main game thread: it starts the battle thread, then once
// a frame reads the pads, keeps the clocks, drives the presentation phase (commands, playback,
// ending), plays the published turn records one after the other (the HP bars, status changes,
// messages and trainer speech it animates itself; the rest goes to the scene and the HUD),
// releases the battle thread when it has caught up, draws, and watches the ways out of a battle.
//
// The 3D scene is effects/frame/battle_fx_frame.h, the HUD hud/battle_hud_elements.h with its
// sequences in hud/battle_hud.h.
#pragma once

#include <cstdint>

struct BattleTurnRecord;

// The loop; returns once the ending has faded out, after destroying the battle thread.
void BattleFx_RunBattleLoop();
// One frame of the loop after the pad read (tests drive frames through it).
void BattleFx_RunFrame();
void BattleFx_StepPhase();
void BattleFx_UpdateTimers();
// Plays the next published record, or, when every one was played, releases the battle thread
// ("MVED") or, once the battle is decided, starts the ending.
void BattleFx_ReleaseBattleThread();
void BattleFx_AdvanceByPhase();
void BattleFx_TryAdvance();
bool BattleFx_CanAdvance();
bool BattleFx_IsHpIdle();
bool BattleFx_IsSpeechIdle();
// True for the events that restart the idle animations (33, 35, 36, 41, 42, 43, 45, 46, 47).
bool BattleFx_CheckIdleReset(const BattleTurnRecord* record);
void BattleFx_PlayIdleStep();
void BattleFx_UpdateHpBars();
void BattleFx_UpdateTexts();
void BattleFx_ClearStartFlags();
void BattleFx_StepWithoutScene();
void BattleFx_ShowSpeech();
void BattleFx_HideSpeech();
void BattleFx_ShowMessageBox();
void BattleFx_HideMessageBox();
BattleTurnRecord* BattleFx_GetMessageArea();
BattleTurnRecord* BattleFx_GetSpeechArea();
void BattleFx_ReactToMessages(const BattleTurnRecord* record);
void BattleFx_ReactToMessage(int32_t side, int32_t message);

// The outcome by the members left and their average HP share (0 side 0, 1 side 1, 2 a draw),
// written into the setup. A maximum HP of 0 counts as 1.
uint8_t Battle_DecideByHp();
