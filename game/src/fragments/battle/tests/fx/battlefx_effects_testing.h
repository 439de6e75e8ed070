// The effect tests' fixture: two fighters, a small heap, the effect system set up, and effect data
// that the tests place as console bytes in the overlay's image on a fake cartridge (one 256-byte
// block per record or script, each a lifted block of its own), with host builders for the records
// a test hands over directly.
//
// The harness's map (tests/support/testing/battlefx_map/) makes each block from 0x84150000 a lifted
// block of its own; the test coded effects log their calls. These tests run under the label
// battlefx.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "fragments/battle/base/overlay_variables.h"
#include "fragments/battle/effects/machine/battle_fx_effects.h"
#include "fragments/battle/state/turn_records.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "kernel_testing.h"
#include "libultra/gu.h"
#include "models/scene_draw.h"
#include "host/address/lift.h"
#include "host/address/link_tables.h"

namespace FxTesting {

constexpr uint32_t kOverlayLink = 0x84100000;
constexpr uint32_t kOverlayRom = 0x36F890;
constexpr uint32_t kDataStart = 0x84150000;  // 256 blocks of 0x100 bytes

// Test coded effects: what their start, update and draw routines saw.
struct CodedLog {
    std::vector<std::pair<int32_t, int32_t>> starts;  // (n, argument)
    std::vector<int32_t> updates;                      // the effect number of each update
    std::vector<int32_t> draws;
    int32_t finishAfter = -1;  // updates return 1 from this many calls on
    std::function<void()> onUpdate;
};
inline CodedLog& Log() {
    static CodedLog log;
    return log;
}
template <int N>
void CodedStart(int32_t n, int32_t argument) {
    Log().starts.push_back({n, argument});
}
template <int N>
int32_t CodedUpdate() {
    Log().updates.push_back(N);
    if (Log().onUpdate) Log().onUpdate();
    return Log().finishAfter >= 0 && int32_t(Log().updates.size()) >= Log().finishAfter ? 1 : 0;
}
template <int N>
void CodedDraw() {
    Log().draws.push_back(N);
    Gfx_Append(&gGfxWritePos, 0x00520000u | uint32_t(N), 0);  // a marker command
}

template <int... N>
void InstallCoded(std::integer_sequence<int, N...>) {
    ((gFxCodedStart.routines[N] = reinterpret_cast<LinkFunction>(&CodedStart<N>),
      gFxCodedUpdateTable.routines[N] = reinterpret_cast<LinkFunction>(&CodedUpdate<N>),
      gFxCodedDrawTable.routines[N] = reinterpret_cast<LinkFunction>(&CodedDraw<N>)),
     ...);
}

class EffectsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Each test starts from the overlay's variables as a fresh load leaves them, as every battle
        // does: the effects' pools (chains, fans, trails...) hold nothing of the test before.
        Battle_ResetOverlayVariables();
        for (int i = 0; i < 5120; i++) SineTable[i] = float(std::sin(2.0 * M_PI * i / 4096.0));
        for (int i = 0; i < 1032; i++) {
            ArctanTable[i] = uint16_t(std::lround(std::atan(double(i) / 1024.0) / (2.0 * M_PI) * 65536.0));
        }
        TurnRec_Reset();
        std::memset(&gBattleScene, 0, sizeof(gBattleScene));
        gBattleScene.record = &gTurnRing.playing;
        for (int side = 0; side < 2; side++) {
            BattleFxFighter& f = gBattleScene.fighters[side];
            f.speciesRecord = species_[side].data();
            f.anchors = &gBattleScene.anchorRecords[side];
            f.model.rotation.y = int16_t(side == 0 ? 0x4000 : 0xC000);
            f.model.position = Vec3f{side == 0 ? -150.0f : 150.0f, 0.0f, 0.0f};
            f.scalePercent = 100;
            f.focusY = 40.0f;
        }
        gBattleScene.effectFighter = gBattleScene.user = &gBattleScene.fighters[0];
        gBattleScene.target = &gBattleScene.fighters[1];
        std::memset(BattleFxScriptTable, 0, sizeof(BattleFxScriptTable));
        std::memset(BattleFxEffectTable, 0, sizeof(BattleFxEffectTable));
        std::memset(BattleFxIndirectionFirst, 0, sizeof(BattleFxIndirectionFirst));
        std::memset(BattleFxIndirectionSecond, 0, sizeof(BattleFxIndirectionSecond));
        std::memset(BattleFxEffectListTable, 0, sizeof(BattleFxEffectListTable));
        std::memset(BattleFxPartListTable, 0, sizeof(BattleFxPartListTable));
        std::memset(BattleFxDrawLists, 0, sizeof(BattleFxDrawLists));
        for (float& f : BattleFxScaleFactors) f = 1.0f;
        Log() = CodedLog{};
        InstallCoded(std::make_integer_sequence<int, kFxCodedEffects>{});
        gu_random_set_seed(0x1234567u);
        gFxScript = FxScriptState{};
        BattleFx_InitEffects();
        gFxMatrices = FxMatrixArea{matrices_.data(), 0};
        gSceneCurrentCamera = nullptr;
    }
    void TearDown() override {
        // The pool and the spawners lie in this test's heap.
        gBattleObjects.objects = nullptr;
        gFxSpawners = nullptr;
        gFxMatrices = FxMatrixArea{};
        gGfxWritePos = nullptr;
        gFxViewCamera = nullptr;
        gSceneCurrentCamera = nullptr;
    }

    BattleFxFighter& F(int side) { return gBattleScene.fighters[side]; }
    BattleTurnRecord& R() { return gTurnRing.playing; }

    // ---- Console bytes in the overlay's image.

    // The next free block's console address.
    uint32_t Block() {
        const uint32_t at = kDataStart + 0x100 * next_block_++;
        EXPECT_LT(next_block_, 256);
        return at;
    }
    uint8_t* At(uint32_t address) { return &cart_.bytes[kOverlayRom + (address - kOverlayLink)]; }
    void Put16(uint32_t address, uint16_t v) { At(address)[0] = uint8_t(v >> 8), At(address)[1] = uint8_t(v); }
    void Put32(uint32_t address, uint32_t v) { cart_.Put32(kOverlayRom + (address - kOverlayLink), v); }
    // Bytes in a block of their own; the block's address.
    uint32_t Place(const std::vector<uint8_t>& bytes) {
        const uint32_t at = Block();
        EXPECT_LE(bytes.size(), 0x100u);
        std::memcpy(At(at), bytes.data(), bytes.size());
        return at;
    }
    // Big-endian 16-bit words in a block of their own.
    uint32_t Words(const std::vector<uint16_t>& words) {
        std::vector<uint8_t> bytes;
        for (uint16_t w : words) bytes.push_back(uint8_t(w >> 8)), bytes.push_back(uint8_t(w));
        return Place(bytes);
    }
    // The cartridge loaded and the tables installed: what was placed can be lifted.
    void Load() {
        cart_.Load();
        link_install(&game_link);
        lift_reset_for_tests();
    }

    // ---- Scripts.

    struct Script {
        std::vector<uint8_t> bytes;
        Script& Op(uint8_t op) {
            bytes.insert(bytes.end(), {op, 0, 0, 0});
            return *this;
        }
        Script& Def(uint8_t op, uint32_t address) {
            Op(op);
            for (int i = 0; i < 4; i++) bytes.push_back(uint8_t(address >> (24 - 8 * i)));
            return *this;
        }
        Script& Call(uint32_t routine, uint32_t a, uint32_t b) {
            Def(12, routine);
            for (uint32_t v : {a, b}) {
                for (int i = 0; i < 4; i++) bytes.push_back(uint8_t(v >> (24 - 8 * i)));
            }
            return *this;
        }
    };
    // A script in its block as script id `id`.
    uint32_t SetScript(int32_t id, const Script& script) {
        const uint32_t at = Place(script.bytes);
        BattleFxScriptTable[id] = at;
        return at;
    }
    // A 24-byte spawner definition (its records' addresses may be 0).
    uint32_t PlaceDef(uint8_t delay, uint8_t interval, int8_t limit, uint8_t count, uint32_t flags1 = 0,
                      uint32_t flags2 = 0, uint32_t appearance = 0, uint32_t motion = 0, uint32_t look = 0) {
        const uint32_t at = Block();
        At(at)[0] = delay, At(at)[1] = interval, At(at)[2] = uint8_t(limit), At(at)[3] = count;
        Put32(at + 4, flags1);
        Put32(at + 8, flags2);
        Put32(at + 12, appearance);
        Put32(at + 16, motion);
        Put32(at + 20, look);
        return at;
    }

    // ---- Host records.

    // A particle of the pool with a host definition of kind 0, 1 or 7.
    EffectSpawner HostSpawner(const SpawnerDef* def, uint8_t kind, uint16_t context = 0) {
        EffectSpawner s{};
        s.definition = def;
        s.kind = kind;
        s.context = context;
        s.inUse = 1;
        s.limit = 1;
        return s;
    }
    // The particles in use, in pool order.
    std::vector<EffectParticle*> Live() {
        std::vector<EffectParticle*> out;
        for (int32_t i = 0; i < kBattleObjCount; i++) {
            if (gBattleObjects.objects[i].inUse != 0) out.push_back(&gBattleObjects.objects[i]);
        }
        return out;
    }
    static void Attach(BattleFxFighter& f, int16_t id, Vec3f at) {
        f.model.attach[f.model.attach_count++] = AttachPoint{id, at};
    }

    KernelTesting::SmallHeap heap_{4u << 20};
    KernelTesting::FakeCart cart_;
    std::vector<Mtx> matrices_ = std::vector<Mtx>(368);
    std::vector<uint8_t> species_[2] = {std::vector<uint8_t>(kSpeciesRecordSize),
                                        std::vector<uint8_t>(kSpeciesRecordSize)};
    int next_block_ = 0;
};

}  // namespace FxTesting
