// The fixture of the move and event handler tests: a zeroed scene without a boot, both cameras on
// empty programs, two fighters (models 1 and 2) on synthetic species records, the parts request
// idle, the HP shown 50 on both sides, the recorder cleared.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fragments/battle/battle_cam.h"
#include "fragments/battle/battle_fx_poses.h"
#include "fragments/battle/battle_fx_scene.h"
#include "fragments/battle/battle_records.h"
#include "fragments/battle/turn_records.h"
#include "game_link.h"
#include "kernel_testing.h"
#include "testing/BattleFxHarness.h"

class BattleFxHandlerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Testing::ResetFxScene();
        gBattleScene.mainView = &main_;
        gBattleScene.secondView = &second_;
        main_.node.flags |= 0x10;
        std::memset(BattleCamProgramTable, 0, sizeof BattleCamProgramTable);
        std::memset(BattleCamMoveTable, 0, sizeof BattleCamMoveTable);
        BattleCam_Run(0, &main_, &second_);
        std::memset(records_, 0, sizeof records_);
        for (int side = 0; side < 2; side++) {
            BattleFxFighter& f = gBattleScene.fighters[side];
            f.model.model = int16_t(side + 1);
            f.shownModel = int16_t(side + 1);
            f.motionType = 255;
            f.speciesRecord = records_[side];
            BattleFx_ResetFighterPlacement(&f);
            f.model.scale = Vec3f{1, 1, 1};
            gTurnRing.playing.card[side].hp = 50;
            gBattle.card[side].hp = 50;
        }
        gBattleFxParts = ModelPartsRequest{};
        KernelTesting::Recorder::Get().Clear();
    }
    void TearDown() override {
        gBattleCamMain = gBattleCamSecond = nullptr;
        std::memset(BattleCamProgramTable, 0, sizeof BattleCamProgramTable);
        std::memset(BattleCamMoveTable, 0, sizeof BattleCamMoveTable);
        gBattle.card[0].hp = gBattle.card[1].hp = 0;
    }
    BattleFxFighter& F(int side) { return gBattleScene.fighters[side]; }
    // Row `row` of side `side`'s species record.
    uint8_t* Row(int side, int row) { return records_[side] + row * kSpeciesRecordRowSize; }
    // The recorded calls that start with `prefix`.
    static int Count(const std::string& prefix) {
        int n = 0;
        for (const std::string& e : KernelTesting::Recorder::Get().Entries()) n += e.rfind(prefix, 0) == 0;
        return n;
    }
    KernelTesting::SmallHeap heap_{1u << 20};
    CameraNode main_{}, second_{};
    uint8_t records_[2][kSpeciesRecordSize];
};
