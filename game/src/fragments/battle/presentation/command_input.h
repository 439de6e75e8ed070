// Command input on the main thread while the battle thread waits for both sides' commands: the
// per-frame dispatcher (replay record, demo plan, time-out, computer trainer or the players' pads),
// the menu state machine with its buttons, the refusals and the automatic choosers. A command is
// settled when it is in the side's team `command` and the side's menu state is above 10.
#pragma once

#include <cstdint>

// Pad buttons.
constexpr uint16_t kPadA = 0x8000;
constexpr uint16_t kPadB = 0x4000;
constexpr uint16_t kPadStart = 0x1000;
constexpr uint16_t kPadUp = 0x0800;
constexpr uint16_t kPadDown = 0x0400;
constexpr uint16_t kPadLeft = 0x0200;
constexpr uint16_t kPadRight = 0x0100;
constexpr uint16_t kPadL = 0x0020;
constexpr uint16_t kPadR = 0x0010;
constexpr uint16_t kPadCUp = 0x0008;
constexpr uint16_t kPadCDown = 0x0004;
constexpr uint16_t kPadCLeft = 0x0002;
constexpr uint16_t kPadCRight = 0x0001;

// Refusal reasons.
constexpr int32_t kRefuseNoPp = 0;
constexpr int32_t kRefuseDisabled = 1;
constexpr int32_t kRefuseNoHp = 2;
constexpr int32_t kRefuseHeld = 4;
constexpr int32_t kRefuseInBattle = 5;
constexpr int32_t kRefuseSameGroup = 6;

void BattleInput_Update();
void BattleInput_Confirm(int32_t side, int32_t command);
void BattleInput_Refuse(int32_t side, int32_t reason);
void BattleInput_AfterRefusal(int32_t side);
void BattleInput_ChooseMove(int32_t side, int32_t slot);
void BattleInput_ChooseMember(int32_t side, int32_t member);
void BattleInput_OpenMenu(int32_t side, int32_t state);
void BattleInput_BackToMain(int32_t side);
void BattleInput_OpenGiveUp(int32_t side);
void BattleInput_CloseGiveUp(int32_t side);
void BattleInput_Cancel(int32_t side);
void BattleInput_ConfirmFirstMove(int32_t side);
void BattleInput_ConfirmFallbackMove(int32_t side);
void BattleInput_ConfirmFirstMember(int32_t side);

void BattleInput_HumanStep(int32_t side);
void BattleInput_MainMenuStep(int32_t side);
void BattleInput_MoveMenuStep(int32_t side);
void BattleInput_PartyMenuStep(int32_t side);
// One player, three members brought and six.
void BattleInput_PartyMenuStep3(int32_t side);
void BattleInput_PartyMenuStep6(int32_t side);
// Two players sharing the side.
void BattleInput_PartyMenuStepShared(int32_t side);
void BattleInput_GiveUpStep(int32_t side);
void BattleInput_AnyButton(int32_t side);
void BattleInput_CancelStep(int32_t side);
void BattleInput_ComputerStep(int32_t side);
void BattleInput_ReplayStep(int32_t side);
void BattleInput_DemoStep(int32_t side);
void BattleInput_AutoStep(int32_t side);
