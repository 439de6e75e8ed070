// The fighters' model switches on the booted kernel: species animation records from an archive
// and the per-species records of the battle data block read from a fake cartridge.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fragments/battle/effects/fighters/battle_fx_fighters.h"
#include "fragments/battle/effects/scene/battle_fx_scene.h"
#include "fragments/battle/state/turn_records.h"
#include "game_link.h"
#include "kernel/archive.h"
#include "kernel_testing.h"
#include "host/address/link_tables.h"

namespace {

using KernelTesting::BootAndRun;
using KernelTesting::FakeCart;

// Builds a cartridge image and a 256-entry species archive in memory, boots the kernel over them,
// and checks what a switch of a fighter's model loads, mirrors, keeps and clears. SetUp writes
// values derived from the species number, so a loaded field tells which species and word it came
// from. A test may still alter archive entries before it calls Run, which zeroes the battle scene,
// points it at the archive and two record buffers, and then runs the body. Bodies collect failures
// in static lists that the test examines after the kernel run.
constexpr uint32_t kArchiveBase = 0x300000;
constexpr uint32_t kCartSize = 0x4B0000;

void PutFloat(FakeCart& cart, size_t at, float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    cart.Put32(at, v);
}
// High byte first: 75 is stored as 00 4B, so a camera pitch that reads back as 75 on a
// little-endian host has been swapped.
void Put16(FakeCart& cart, size_t at, uint16_t v) {
    cart.bytes[at] = uint8_t(v >> 8);
    cart.bytes[at + 1] = uint8_t(v);
}

class BattleFxModelsTest : public KernelTesting::KernelTest {
  protected:
    void SetUp() override {
        KernelTest::SetUp();
        link_install(&game_link);
        // One zeroed block holds the header and its 256 entries. Run passes a pointer into it to
        // the scene, so it must not be resized while a body runs.
        archive_.assign(sizeof(RomArchive) + 256 * sizeof(RomArchiveEntry), 0);
        Archive()->base = kArchiveBase;
        Archive()->count = 256;
        // Species n's record: 5,600 bytes at n * 0x2000 whose bytes are n + row.
        for (int n = 1; n < 256; n++) {
            // Offsets count from kArchiveBase. Starts lie 0x1000 apart and a record takes 5,600
            // (0x15E0) bytes, so species 51's range begins inside the bytes written for 50; the
            // four species filled below are far enough apart not to overlap.
            Archive()->entries[n].offset = uint32_t(n) * 0x1000;
            Archive()->entries[n].size = kSpeciesRecordSize;
        }
        for (int n : {25, 50, 60, 252}) {
            // A row is 20 bytes, so 5,600 bytes hold rows 0 to 279. The sum wraps at 256: row 251
            // of species 25 holds 276 - 256 = 20.
            for (int i = 0; i < kSpeciesRecordSize; i++) cart_.bytes[kArchiveBase + n * 0x1000 + i] = uint8_t(n + i / 20);
            // Per-species records.
            const size_t entry = size_t(n - 1);
            for (int g = 0; g < 80; g++) cart_.bytes[kBattleDataBlock + kAnchorRecordOffset + entry * 80 + g] = uint8_t(n);
            PutFloat(cart_, kBattleDataBlock + kCloseUpCameraOffset + entry * 32, float(n));
            Put16(cart_, kBattleDataBlock + kCloseUpCameraOffset + entry * 32 + 16, uint16_t(n * 3));
            // Word w of species n is n * 100 + w, so species 25's words run from 2500 to 2511 and
            // a placement field shows which word it was read from.
            for (int w = 0; w < 12; w++) PutFloat(cart_, kBattleDataBlock + kPlacementOffset + entry * 48 + 4 * w, float(n * 100 + w));
            const size_t icon = kBattleDataBlock + kIconCameraOffset + entry * 32;
            Put16(cart_, icon + 2, 0x1000);
            PutFloat(cart_, icon + 4, 300.0f);
            PutFloat(cart_, icon + 8, float(n));
            PutFloat(cart_, icon + 12, 5.0f);
            Put16(cart_, icon + 16, uint16_t(n));
            Put16(cart_, icon + 18, 0x200);
        }
        // Species 60's icon camera names species 4's entry as its alternate; species 50's a bad one.
        Put16(cart_, kBattleDataBlock + kIconCameraOffset + 59 * 32 + 18, 5);
        PutFloat(cart_, kBattleDataBlock + kIconCameraOffset + 3 * 32 + 8, 44.0f);
        Put16(cart_, kBattleDataBlock + kIconCameraOffset + 49 * 32 + 18, 1);
        cart_.Load();
    }
    RomArchive* Archive() { return reinterpret_cast<RomArchive*>(archive_.data()); }

    // Runs the body on the booted kernel with a fresh scene.
    void Run(std::function<void()> body) {
        // The lambda given to BootAndRun captures nothing, so the body, the archive and the flag
        // reach it through statics; each call sets them afresh.
        static std::function<void()> work;
        static RomArchive* archive;
        static bool ran;
        ran = false;
        work = std::move(body);
        archive = Archive();
        ASSERT_TRUE(BootAndRun([] {
            TurnRec_Reset();
            // The wipe comes first because it would also clear the pointers set below.
            std::memset(static_cast<void*>(&gBattleScene), 0, sizeof(gBattleScene));
            gBattleScene.record = &gTurnRing.playing;
            gBattleScene.speciesArchive = archive;
            // These buffers keep their bytes from one run to the next, so a test that depends on
            // their old content must fill them itself.
            static uint8_t buffers[2][kSpeciesRecordSize];
            gBattleScene.speciesRecords[0] = buffers[0];
            gBattleScene.speciesRecords[1] = buffers[1];
            work();
            // Reached only when the body has returned, so a run that stops early is caught even if
            // its failure list is empty.
            ran = true;
        }));
        EXPECT_TRUE(ran);
    }

    FakeCart cart_{kCartSize};
    std::vector<uint8_t> archive_;
};

TEST_F(BattleFxModelsTest, ASwitchLoadsTheRecordsOnceAndPlacesTheFighter) {
    static std::vector<std::string> failures;
    failures.clear();
    Run([] {
        BattleFxFighter& f = gBattleScene.fighters[1];
        f.wantedModel = 25;
        // Nonzero beforehand, so that the clearing checked below is visible.
        f.actionFlags = 0x1F;
        f.trackFlag = 1;
        BattleFx_SwitchModel(&f);
        auto check = [](bool ok, const char* what) {
            if (!ok) failures.push_back(what);
        };
        check(f.shownModel == 25 && f.model.model == 25, "shown model");
        check(f.speciesRecord == gBattleScene.speciesRecords[1], "species record");
        check(f.speciesRecord[251 * 20] == uint8_t(25 + 251), "row 251");
        check(f.anchors->groups[3][2] == 25, "anchor record");
        check(f.closeUpCamera->x == 25.0f && f.closeUpCamera->pitch == 75, "close-up camera swapped");
        check(f.bodyHeight == 2501 && f.homeHeight == 2502 && f.viewHeight == 2503, "placement words 1-3");
        // Word 5 feeds two fields: focusY and focusHeight both read 2505.
        check(f.focusX == 2504 && f.focusY == 2505 && f.focusZ == 2506 && f.focusHeight == 2505, "focus words");
        check(f.frameRadius == 2507 && f.frameShare == 2508, "frame words");
        check(f.model.position.x == 150 && f.model.position.y == 2502, "placed");
        // The cartridge holds +25 and +0x1000; side 1 gets both with the sign turned.
        check(f.iconCamera->targetX == -25.0f && f.iconCamera->yaw == -0x1000, "side 1 mirrored");
        check(f.actionFlags == 0 && f.trackFlag == 0, "flags cleared");
        // A second update with the same wanted model reads nothing.
        f.speciesRecord[0] = 0xAB;
        f.anchors->groups[0][0] = 0xCD;
        BattleFx_SwitchModel(&f);
        // A reload would have put 25 back in both places.
        check(f.speciesRecord[0] == 0xAB && f.anchors->groups[0][0] == 0xCD, "second update loads nothing");
    });
    EXPECT_TRUE(failures.empty()) << testing::PrintToString(failures);
}

TEST_F(BattleFxModelsTest, TheDecoyKeepsTheIconRecordAndHiddenFiftyAndFiftyOneStay) {
    static std::vector<std::string> failures;
    failures.clear();
    Run([] {
        auto check = [](bool ok, const char* what) {
            if (!ok) failures.push_back(what);
        };
        BattleTurnRecord& r = gTurnRing.playing;
        BattleFxFighter& f = gBattleScene.fighters[0];
        f.wantedModel = 25;
        BattleFx_UpdateBothModels();
        // Both the pointer and a copy of the content are kept: a reload in place would leave the
        // pointer equal but change targetX from 25 to 252.
        FxIconCamera* icon = f.iconCamera;
        const FxIconCamera before = *icon;
        r.card[0].flags = 1;  // the decoy
        BattleFx_UpdateBothModels();
        check(f.shownModel == kDecoyModel, "decoy shown");
        check(f.iconCamera == icon && std::memcmp(icon, &before, sizeof before) == 0, "icon record kept");
        check(f.speciesRecord[0] == uint8_t(252), "decoy's species record");
        r.card[0].flags = 0;
        BattleFx_LeaveDecoy(&f);
        check(f.shownModel == 25, "left the decoy");
        for (int species : {50, 51}) {
            f.wantedModel = int16_t(species);
            // The round before ends on the decoy, so the species must be shown again before the
            // hidden case means anything.
            r.card[0].flags = 0;
            BattleFx_UpdateBothModels();
            r.card[0].flags = 1 | 4;  // decoy while hidden
            BattleFx_UpdateBothModels();
            check(f.shownModel == species, "hidden 50/51 stays");
            // Dropping only the hidden bit lets the pending decoy through.
            r.card[0].flags = 1;
            BattleFx_UpdateBothModels();
            check(f.shownModel == kDecoyModel, "shown 50/51 takes the decoy");
        }
    });
    EXPECT_TRUE(failures.empty()) << testing::PrintToString(failures);
}

TEST_F(BattleFxModelsTest, RecordBoundsAndTheIconAlternate) {
    static std::vector<std::string> failures;
    static std::string err;
    failures.clear();
    RomArchive* a = Archive();
    // The entry now claims 6,000 bytes, 400 more than the scene's buffer holds.
    a->entries[25].size = kSpeciesRecordSize + 400;  // cut to 5,600
    a->entries[60].size = 100;                       // the rest zeroed
    Run([] {
        auto check = [](bool ok, const char* what) {
            if (!ok) failures.push_back(what);
        };
        testing::internal::CaptureStderr();
        BattleFxFighter& f = gBattleScene.fighters[1];
        // A filler that differs from the expected last byte, 25 + 279 = 304, which wraps to 48.
        std::memset(gBattleScene.speciesRecords[1], 0xEE, kSpeciesRecordSize);
        f.wantedModel = 25;
        BattleFx_SwitchModel(&f);
        check(f.speciesRecord[kSpeciesRecordSize - 1] == uint8_t(25 + 279), "cut entry fills the buffer");
        f.wantedModel = 60;
        BattleFx_SwitchModel(&f);
        // Byte 99 ends row 4, the last of the 100 bytes. Byte 100 held a value of species 25 from
        // the load before, so a zero there shows that the rest is cleared and not just left.
        check(f.speciesRecord[99] == uint8_t(60 + 4) && f.speciesRecord[100] == 0 &&
                  f.speciesRecord[kSpeciesRecordSize - 1] == 0, "short entry zero-filled");
        // Species 60's alternate word 5: species 4's record, not mirrored.
        check(f.iconCamera->targetX == 44.0f, "alternate record");
        f.wantedModel = 50;
        BattleFx_SwitchModel(&f);
        // On side 1 the sign tells the two paths apart: the alternate above came through as +44,
        // while the fighter's own record arrives as -50.
        check(f.iconCamera->targetX == -50.0f, "alternate below 2 keeps the mirrored record");
        f.speciesRecord[5] = 0x77;
        // Just below the range, just above it, and well above; each model differs from the one
        // before, and each is expected to log one line.
        for (int model : {0, 256, 300}) {
            f.wantedModel = int16_t(model);
            BattleFx_SwitchModel(&f);
        }
        check(f.speciesRecord[5] == 0x77, "models outside 1-255 read nothing");
        err = testing::internal::GetCapturedStderr();
    });
    EXPECT_TRUE(failures.empty()) << testing::PrintToString(failures);
    // Counts matches in the captured log, which is static so that the kernel body can fill it.
    auto count = [](const std::string& needle) {
        size_t n = 0;
        for (size_t at = err.find(needle); at != std::string::npos; at = err.find(needle, at + 1)) n++;
        return n;
    };
    EXPECT_EQ(count("[battlefx] species record 25"), 1u) << err;
    EXPECT_EQ(count("alternate 1 kept mirrored"), 1u) << err;
    EXPECT_EQ(count("[battlefx] no species record"), 3u) << err;
}

}  // namespace
