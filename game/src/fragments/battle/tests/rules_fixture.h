// The rules tests' fixture: two bound teams of one member each (side 0 attacks), a synthetic
// overlay image at the overlay's link address holding the rules' tables, synthetic moves, items,
// species and type chart, every entry of the battle message file present (its text is the
// entry's number) and the random list set by the test.
//
// The cheats the rules call are the recording fakes of
// tests/support/game_testing/pending_fakes.cpp.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <deque>
#include <vector>

#include "battle_records/battle_records.h"
#include "fragments/battle/base/overlay_variables.h"
#include "fragments/battle/state/move_state.h"
#include "fragments/battle/state/turn_records.h"
#include "game_link.h"
#include "kernel_testing.h"
#include "pending_fakes.h"

class RulesTest : public ::testing::Test {
  protected:
    static constexpr uint32_t kLink = 0x84100000;
    void SetUp() override {
        link_install(&game_link);
        // As a battle starts: the overlay's variables as a fresh load leaves them and the bindings
        // cleared (a demo battle before leaves every move a sure hit).
        Battle_ResetOverlayVariables();
        std::memset(&gBattle, 0, sizeof gBattle);
        std::memset(gMoveRecords, 0, sizeof gMoveRecords);
        std::memset(gItemRecords, 0, sizeof gItemRecords);
        std::memset(gItemEffectValues, 0xFF, sizeof gItemEffectValues);
        std::memset(gTypeChart, 0xFF, sizeof gTypeChart);
        image_.assign(0x88000, 0);
        // Stage multipliers of stages 1-13 (stage 7 neutral).
        Put(0x84185410, {25, 100, 28, 100, 33, 100, 40, 100, 50, 100, 66, 100, 1, 1, 15, 10, 2, 1, 25, 10, 3, 1,
                         35, 10, 4, 1});
        Put(0x8418542C, {33, 100, 36, 100, 43, 100, 50, 100, 60, 100, 75, 100, 1, 1, 133, 100, 166, 100, 2, 1,
                         233, 100, 133, 50, 3, 1});
        Put(0x84185448, {1, 200, 4, 150, 9, 100, 16, 80, 32, 40, 48, 20});
        Put(0x8418547C, {2, 75, 255});
        Put(0x84185484, {17, 32, 64, 85, 128});
        Put(0x8418549C, {1, 10, 11, 12, 13, 14, 15, 16, 255});
        Put(0x84185400, {1, 10, 15, 2, 20, 5, 3, 9, 0, 255});
        for (uint32_t list : {0x841854B4u, 0x841854D4u, 0x841854DCu, 0x841854E8u}) Put(list, {255});
        Battle_SetOverlayImageForTests(image_.data(), uint32_t(image_.size()));
        KernelTesting::TheFakes().message_override = [this](int32_t file, int32_t entry) -> const char* {
            if (file != 16) return nullptr;
            texts_.push_back(std::to_string(entry));
            return texts_.back().c_str();
        };
        setup_ = std::make_unique<BattleSetupFields>();
        std::memset(setup_.get(), 0, sizeof(BattleSetupFields));
        std::memset(setup_->faintLog, 0xFF, sizeof setup_->faintLog);
        for (BattleTeamFields& team : setup_->teams) {
            team.memberCount = team.broughtCount = team.ableCount = team.firstGroupSize = 1;
            CreatureRecord& member = team.members[0];
            member.species = 4;
            member.level = 50;
            member.hp = member.max_hp = 200;
            std::strcpy(member.nickname, "MON");
            BattleFighter& fighter = team.fighter;
            fighter.species = 4;
            std::memset(fighter.statStages, 7, sizeof fighter.statStages);
            for (int i = 0; i < 5; i++) fighter.baseStats[i] = fighter.stats[i] = 100;
        }
        Battle_Bind(setup_.get());
        std::memset(&gBattleMove, 0, sizeof gBattleMove);
        gBattleMove.attacker = 0;
        gBattleMove.defender = 1;
        gBattleMove.effectiveness = 10;
        gBattleMove.effectivenessShown = 10;
        TurnRec_Reset();
        TurnRec_SetFullWait(nullptr);
        Random({});
    }
    void TearDown() override {
        Battle_SetOverlayImageForTests(nullptr, 0);
        KernelTesting::TheFakes().message_override = nullptr;
        KernelTesting::TheFakes().answers.clear();
    }
    void Put(uint32_t address, std::initializer_list<uint8_t> bytes) {
        std::memcpy(image_.data() + (address - kLink), bytes.begin(), bytes.size());
    }
    // The next draws of the random list (the rest 0).
    void Random(std::initializer_list<uint8_t> bytes) {
        std::memset(gBattleRandomBytes, 0, sizeof gBattleRandomBytes);
        if (bytes.size() != 0) std::memcpy(gBattleRandomBytes, bytes.begin(), bytes.size());
        gBattleMove.randomIndex = 0;
    }
    void SetMove(int move, int effect, int power, int type, int accuracy = 255) {
        uint8_t* r = gMoveRecords + (move - 1) * 6;
        r[0] = uint8_t(effect);
        r[1] = uint8_t(power);
        r[2] = uint8_t(type);
        r[3] = uint8_t(accuracy);
        r[4] = 10;
    }
    void SetItem(int item, int effect, int param) {
        gItemRecords[(item - 1) * 3] = uint8_t(effect);
        gItemRecords[(item - 1) * 3 + 1] = uint8_t(param);
    }
    // Loads a move for side 0 against side 1 as the move driver does.
    void Use(int move) {
        gBattleMove.attackerItem = Member(0).held_item;
        gBattleMove.defenderItem = Member(1).held_item;
        Battle_LoadMove(move);
    }
    BattleTeamFields& Team(int side) { return setup_->teams[side]; }
    CreatureRecord& Member(int side) { return setup_->teams[side].members[setup_->teams[side].activeIndex]; }
    BattleFighter& Fighter(int side) { return setup_->teams[side].fighter; }
    // The message entries of the published records and the current one, in order.
    std::vector<int> Messages() {
        std::vector<int> out;
        for (int i = 0; i <= gTurnRing.writeIndex; i++) {
            const BattleTurnRecord& r = gTurnRing.records[i];
            for (int m = 0; m < r.messageCount; m++) out.push_back(r.messageIds[m]);
        }
        return out;
    }
    std::vector<int> Events(int side) {
        std::vector<int> out;
        for (int i = 0; i <= gTurnRing.writeIndex; i++) {
            const BattleTurnRecord& r = gTurnRing.records[i];
            if (r.pending != 0 && r.actor == side) out.push_back(r.event);
        }
        return out;
    }
    std::vector<uint8_t> image_;
    std::deque<std::string> texts_;
    std::unique_ptr<BattleSetupFields> setup_;
};
