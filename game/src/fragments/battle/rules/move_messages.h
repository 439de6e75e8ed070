// What move execution writes into the turn records besides its numbers: poses chosen by status,
// the miss and failure presentations, the critical, effectiveness, survival and decoy messages,
// the name variables and the trainer-speech pairs of a status change. Battle thread only.
#pragma once

#include <cstdint>

// Of a side's member in play: asleep (sleep counter nonzero) picks `asleep`, else frozen picks
// `frozen`, else `other`.
int32_t Battle_StatusEvent(int32_t side, int32_t asleep, int32_t frozen, int32_t other);

void Battle_SetIdlePose(int32_t side);
void Battle_TargetReaction(int32_t side, int32_t move);
void Battle_MissPresentation(int32_t side, int32_t move);
void Battle_SetBondFaintPose(int32_t side);
void Battle_PostCriticalMessage(int32_t side);
void Battle_PostEffectivenessMessage(int32_t side);
void Battle_PostSurvivalMessage(int32_t side);
void Battle_PostDecoyHitMessage(int32_t side);
void Battle_PostDecoyBrokeMessage(int32_t side);
void Battle_SetHitMotion();
void Battle_SetHurtPose(int32_t side);
void Battle_SetDownPose(int32_t side);
void Battle_SetPoseByKind(int32_t side, int32_t a, int32_t b);
void Battle_SetHitReaction(int32_t side);
void Battle_SetNameVariables(int32_t side);
void Battle_FailOnTargetMissed(int32_t side, int32_t target, int32_t check_shield);
void Battle_FailOnTargetFailed(int32_t side, int32_t target, int32_t check_shield);
void Battle_FailOnTarget(int32_t side);
void Battle_FailOnSelf(int32_t side);
void Battle_FailOnTargetShielded(int32_t side);

// The academy's remark on the move in use against the defender (failing 1: the move had no effect
// at all), queued for the side the hook names.
void Battle_QueueAcademyRemark(int32_t failing);
// Speech pair k: triggers 6 (attacker) and 5 (defender) armed, then the attacker's line for
// trigger 6 with value k or, when it placed none, the defender's for trigger 5; into the previous
// record when `prev` is set.
void Battle_SpeechPair(int32_t k, bool prev);
// The move's animation step: motion 1 when it failed, the attacker's pose (move 173 by status),
// the move argument, the record remembered as slot 0; closes the record.
void Battle_ShowMoveUse();
