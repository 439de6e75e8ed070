// The attacker's handlers of a move: prepare (end what runs, ask for the move's effect parts),
// start (wait for the parts, take the move's row of the species animation record, point the
// camera, start the body animation) and step (count frames; at the contact frame the effect, the
// sound, the body motion and the shake, and the contact bit of the played turn record). With them
// the steps every move and event handler shares. Main game thread.
//
// The shared steps: wait for the parts, done, finish the action, the wanted model, the colour
// sound, a camera program with a preset. The overlay's lists these read are data rows
// (BattleFxLateContactMoves, BattleFxContactFlagMoves, BattleFxMove110Species,
// BattleFxMove122Species, BattleFxMove205Species). Tests: tests/fx/battlefx_attack_test.cpp plays
// moves through the action runner on synthetic rows.
#pragma once

#include <cstdint>

#include "fragments/battle/effects/scene/battle_fx_scene.h"

// Shared steps of the handlers.
// Polls the effect parts (reported to the load trace) and installs them once ready: true then.
bool BattleFx_WaitForParts();
// The handler writes the idle handler into its own slot.
void BattleFx_Done(BattleFxFighter* fighter);
// actionFlags bits 0 and 1 cleared, the effect look cleared, actionFrame 0, turn delay 0, done.
void BattleFx_FinishAction(BattleFxFighter* fighter);
// Asks the fighter's loader for its wanted model with the side's variant and colour choice (the
// wanted model first taken from the side's species of the played record when `fromRecord`).
void BattleFx_LoadWantedModel(BattleFxFighter* fighter, bool fromRecord);
bool BattleFx_WantedModelLoaded(BattleFxFighter* fighter);
// The side's colour choice (1 when it shows its alternate colours).
int32_t BattleFx_ColourChoice(BattleFxFighter* fighter);
// Stage sound 60, or 61 when the side shows its alternate colours.
void BattleFx_ColourSound(BattleFxFighter* fighter);
// The main view: preset n, program p with this fighter as subject of all seven slots.
void BattleFx_CameraProgram(BattleFxFighter* fighter, int32_t program, int32_t preset);
// The bit of the played record's flags byte that tells the battle side the hit has landed.
void BattleFx_MarkContact();
// The visual-actor trace of the fighter (side 1 or 2).
void BattleFx_TraceVisualActor(BattleFxFighter* fighter);
// A fighter showing the decoy model takes its own again.
void BattleFx_DecoyBack(BattleFxFighter* fighter);
// Row m - 1 of move m (-1 for move 0).
inline int32_t BattleFx_MoveRow(int32_t move) { return move - 1; }

// Row loading: rows 0-279 of the species animation record; any other row loads nothing (the
// motion fields keep their values) with one "[battlefx]" line. Answers whether it loaded.
bool BattleFx_LoadRow(BattleFxFighter* fighter, int32_t row);
void BattleFx_LoadMoveRow(BattleFxFighter* fighter);
// The motion type a move's row brings (255 none).
int32_t BattleFx_MoveMotionType(int32_t move, int32_t species);

void BattleFx_PrepareMove(BattleFxFighter* fighter);
void BattleFx_StartMove(BattleFxFighter* fighter);
void BattleFx_StepMove(BattleFxFighter* fighter);
void BattleFx_StepAttack(BattleFxFighter* fighter);
void BattleFx_StepAttack156(BattleFxFighter* fighter);
void BattleFx_StartMoveEffectAndSound(BattleFxFighter* fighter);
void BattleFx_PlayShownMoveSound(BattleFxFighter* fighter);
