/*
 * Composes overlay images from the rules' command bytes and runs whole battles on them. HitScript
 * builds a script, Image places scripts, command table and data lists at their console addresses,
 * and SetMove ties a move to an effect and so to a script. RunWholeBattle fills the one shared
 * setup record from a WholeBattle, runs the overlay's entry on it and copies the result back.
 */
#include "battle_rules_overlay.h"

#include <algorithm>
#include <cstring>

#include "battle_kernel_harness.h"
#include "battle_test_overlay.h"
#include "cart_builders.h"
#include "battle_records/battle_records.h"
#include "fragments/battle/rules/damage.h"
#include "fragments/battle/rules/move_messages.h"
#include "fragments/battle/state/move_state.h"
#include "hud_table.h"
#include "fragments/battle/state/turn_records.h"
#include "game_link.h"
#include "kernel/fragment.h"
#include "pending_fakes.h"

using namespace KernelTesting;

void BattleTest_CalcDamage() { Battle_CalcDamage(); }

// Publishes a hit as two records: the first carries the move and its motion, the second the
// defender's hurt pose, HP loss and messages. It reports damageDealt without working it out, so a
// script runs kApplyDamage before it.
void BattleTest_ShowHit() {
    const BattleMoveState& state = gBattleMove;
    TurnRec_SetEvent(state.attacker, 0);
    TurnRec_SetMoveArg(state.moveId);
    Battle_SetHitMotion();
    TurnRec_Remember(0);
    TurnRec_Next();
    Battle_SetHurtPose(state.defender);
    TurnRec_AddHpChange(state.defender, -1, float(-state.damageDealt), 2);
    Battle_PostCriticalMessage(state.attacker);
    Battle_PostEffectivenessMessage(state.attacker);
    Battle_PostSurvivalMessage(state.defender);
    TurnRec_Next();
}

namespace RulesOverlay {

namespace {

// The console addresses the command table gives the command bytes.
constexpr std::pair<uint8_t, uint32_t> kHandlers[] = {
    {kAnnounce, 0x841278E4}, {kDeductPp, 0x84127B00}, {kCritical, 0x84127C88}, {kStats, 0x84127DB8},
    {kFormula, 0x84101020}, {kTypeMods, 0x841280D8}, {kSpread, 0x84128204}, {kShowEffect, 0x84128B30},
    {kCheckHit, 0x841284A4}, {kFailure, 0x84128664}, {kApplyDamage, 0x84128954}, {kShowHit, 0x84101030},
    {kDefenderFainted, 0x84128B4C}, {kUserFaints, 0x84129A80}, {kPoisonTarget, 0x84128D48},
    {kHexOrFortify, 0x8412DE98}, {kPassSwitch, 0x84101040}, {kTurnEnd, 0x84101050},
};

}  // namespace

// Extra steps go in at two points: before_damage follows the failure step but precedes the HP
// loss, and after sits between the hit's record and the kDefenderFainted step. With {kUserFaints}
// as the one extra, ten opening bytes, that step and four fixed ones make 15 bytes.
std::vector<uint8_t> HitScript(std::initializer_list<uint8_t> before_damage, std::initializer_list<uint8_t> after) {
    std::vector<uint8_t> s = {kAnnounce, kDeductPp, kCritical, kStats, kFormula, kTypeMods, kSpread, kShowEffect,
                              kCheckHit, kFailure};
    s.reserve(s.size() + before_damage.size() + after.size() + 4);  // and the two pairs of steps below
    s.insert(s.end(), before_damage);
    s.insert(s.end(), {kApplyDamage, kShowHit});
    s.insert(s.end(), after);
    s.insert(s.end(), {kDefenderFainted, 255});
    return s;
}

std::vector<uint8_t> Image(std::initializer_list<std::pair<uint8_t, std::vector<uint8_t>>> scripts) {
    constexpr uint32_t kOverlayLink = kBattleOverlayLink;
    std::vector<uint8_t> image = FragmentImage(kOverlayLink, kBattleOverlayRomEnd - kBattleOverlayRom);
    auto put32 = [&](uint32_t address, uint32_t value) {
        uint32_t at = address - kOverlayLink;
        // The high byte goes first, as the big-endian console stores it: 0x84102000 becomes 84 10
        // 20 00.
        for (int i = 0; i < 4; i++) image[at + i] = uint8_t(value >> (24 - 8 * i));
    };
    auto put = [&](uint32_t address, const std::vector<uint8_t>& bytes) {
        std::memcpy(image.data() + (address - kOverlayLink), bytes.data(), bytes.size());
    };
    uint32_t at = 0x84102000;
    for (const auto& [effect, script] : scripts) {
        put32(0x84185C3C + 4 * effect, at);
        put(at, script);
        // Scripts start 0x40 bytes apart, at 0x84102000, 0x84102040 and so on, so each must fit in
        // 64 bytes with its closing 255, or the next would overwrite its tail.
        at += 0x40;
    }
    for (const auto& [command, address] : kHandlers) put32(0x84185EB0 + 4 * command, address);
    image[0x8418545C - kOverlayLink] = 255;                      // no priorities
    put(0x84185400, {255});                                        // no condition factors
    put(0x84185410, {25, 100, 28, 100, 33, 100, 40, 100, 50, 100, 66, 100, 1, 1, 15, 10, 2, 1, 25, 10, 3, 1,
                     35, 10, 4, 1});
    put(0x8418542C, {33, 100, 36, 100, 43, 100, 50, 100, 60, 100, 75, 100, 1, 1, 133, 100, 166, 100, 2, 1,
                     233, 100, 133, 50, 3, 1});
    put(0x8418547C, {255});
    put(0x8418549C, {1, 255});  // the HP item is used up
    for (uint32_t list : {0x841854B4u, 0x841854D4u, 0x841854DCu, 0x841854E8u}) put(list, {255});
    HudTesting::PutSlots(image, kOverlayLink);
    return image;
}

void SetMove(uint8_t move, uint8_t effect, uint8_t power) {
    // Move numbers start at 1 and records are six bytes long, so move 33 starts at byte 192; move
    // 0 would land before the table.
    uint8_t* r = gMoveRecords + (move - 1) * 6;
    r[0] = effect;
    r[1] = power;
    r[2] = 0;
    r[3] = 255;
    r[4] = 30;
    r[5] = effect == 2 ? 255 : 0;
}

// Allocated once and never freed, so each battle sees the same address; the contents last only
// until the next Fill.
BattleSetupFields* SharedSetup() {
    static auto* setup = new BattleSetupFields;
    return setup;
}

// Rebuilds the setup and the battle's replay from nothing, so a replay copied in beforehand is
// lost. Changes that must survive go in through RunWholeBattle's after_fill, which runs between
// this and the battle.
void Fill(WholeBattle& battle) {
    BattleSetupFields* setup = SharedSetup();
    std::memset(setup, 0, sizeof(BattleSetupFields));
    std::memset(&battle.replay, 0, sizeof battle.replay);  // unscripted turns: both use move slot 0
    battle.replay.seed = 1234;
    for (size_t i = 0; i < battle.commands.size(); i++) battle.replay.commands[i] = battle.commands[i];
    battle.replay.turnCount = 100;
    setup->replayRecord = &battle.replay;
    setup->replayMode = battle.replay_mode;
    for (int side = 0; side < 2; side++) {
        BattleTeamFields& team = setup->teams[side];
        team.controllerCount = battle.controllers[side];
        team.memberCount = team.broughtCount = team.ableCount = uint8_t(battle.teams[side].size());
        // Capped at the team's size; two members with a first group of 1 leave the second member
        // to the other group.
        team.firstGroupSize = std::min<uint8_t>(battle.first_group[side], team.broughtCount);
        team.firstPort = uint8_t(side);
        team.secondPort = uint8_t(side + 2);
        team.trainerSpeech = uint8_t(side);
        for (size_t m = 0; m < battle.teams[side].size(); m++) {
            const Member& want = battle.teams[side][m];
            CreatureRecord& member = team.members[m];
            member.species = uint8_t(30 + side);
            member.moves[0] = want.move;
            member.pp[0] = 20;
            if (battle.second_move != 0) {
                member.moves[1] = battle.second_move;
                member.pp[1] = 20;
            }
            member.hp = want.hp;
            member.max_hp = 100;
            member.attack = want.attack;
            member.defence = member.special_attack = member.special_defence = 50;
            member.speed = want.speed;
            member.level = 50;
        }
    }
}

void RunWholeBattle(WholeBattle& battle, void (*after_fill)(BattleSetupFields*)) {
    Fill(battle);
    if (after_fill != nullptr) after_fill(SharedSetup());
    battle.result = Frag_RunImage(kLinkRange_fragment79, 5, reinterpret_cast<uint64_t>(SharedSetup()));
    std::memcpy(battle.after.get(), SharedSetup(), sizeof(BattleSetupFields));
    // The caller's callback may hold a reference to this battle, so it must not outlive the run.
    TheFakes().battle_play_slot = nullptr;
}

}  // namespace RulesOverlay
