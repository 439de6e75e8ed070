// The fixture of the move and event handler tests: a zeroed scene without a boot, both cameras on
// empty programs, two fighters (models 1 and 2) on synthetic species records, the parts request
// idle, the HP shown 50 on both sides, the recorder cleared.
//
// The staging's and the turn events' tests run on it too, reading the action rows and camera
// programs they mark back by number.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fragments/battle/cameras/battle_cam.h"
#include "fragments/battle/effects/actions/battle_fx_actions.h"
#include "fragments/battle/effects/fighters/battle_fx_poses.h"
#include "fragments/battle/effects/scene/battle_fx_scene.h"
#include "battle_records/battle_records.h"
#include "fragments/battle/state/turn_records.h"
#include "game_link.h"
#include "kernel_testing.h"
#include "program/battlefx_film_tables.h"
#include "testing/BattleFxHarness.h"

// Action rows whose slot 0 names the row (ActionOf reads it back), and camera programs whose
// seven handlers spell the program's number in two test handlers (LoadedProgram reads it back).
namespace BattleFxHandlerMarks {
template <int N>
void Mark(BattleFxFighter*) {}
template <int... N>
struct Rows {
    static inline FxActionRow rows[sizeof...(N)] = {{Mark<N>}...};
    static inline FighterSlot marks[sizeof...(N)] = {Mark<N>...};
};
using Marked = Rows<0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27,
                    28, 29, 30, 31, 32, 33, 34>;
}  // namespace BattleFxHandlerMarks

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
        gBattleFxActions = FxActionTable{};
        std::memset(BattleCamProgramTable, 0, sizeof BattleCamProgramTable);
        std::memset(BattleCamMoveTable, 0, sizeof BattleCamMoveTable);
        gBattle.card[0].hp = gBattle.card[1].hp = 0;
    }
    BattleFxFighter& F(int side) { return gBattleScene.fighters[side]; }
    // Marked action rows and camera programs (see BattleFxHandlerMarks).
    static void MarkActionsAndPrograms() {
        for (int r = 0; r < kFxActionCount; r++) {
            for (int i = 1; i < kFxActionSlots; i++) BattleFxHandlerMarks::Marked::rows[r][i] = BattleFx_IdleSlot;
        }
        gBattleFxActions = FxActionTable{BattleFxHandlerMarks::Marked::rows, kFxActionCount};
        const int programs = int(sizeof BattleCamProgramTable / kCamProgramRowSize);
        for (int n = 0; n < programs; n++) {
            for (int i = 0; i < kCamSlots; i++) {
                BattleFxTables::PutBe32(&BattleCamProgramTable[n * kCamProgramRowSize + 4 * i],
                                        ((n >> i) & 1) != 0 ? Testing::kCamTestB : Testing::kCamTestA);
            }
        }
    }
    // The marked action row in the fighter's slot 0 (-1 for another routine).
    int ActionOf(int side) {
        for (int r = 0; r < kFxActionCount; r++) {
            if (F(side).slots[0] == BattleFxHandlerMarks::Marked::marks[r]) return r;
        }
        return -1;
    }
    // The marked program a control's slots hold (-1 when they hold other handlers).
    static int LoadedProgram(const BattleCameraControl* c) {
        int n = 0;
        for (int i = 0; i < kCamSlots; i++) {
            if (c->slots[i].handler != BattleCamTest_A && c->slots[i].handler != BattleCamTest_B) return -1;
            n |= (c->slots[i].handler == BattleCamTest_B ? 1 : 0) << i;
        }
        return n;
    }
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
