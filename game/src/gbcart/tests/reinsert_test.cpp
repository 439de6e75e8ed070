// The cartridge taken out and a write that cannot take, on real files: a write checks before each
// file it replaces that the cartridge is still the one it read, so a cartridge taken out during
// a write gets no new save or companion file where it was; after a failed write the re-insert poll
// says the cartridge is back only once something changed since (a save that may not be replaced,
// such as one made immutable, is not written again and again); and a cartridge in use taken out
// while its write waits is found by the poll, as the removal watch finds it. A save that is a link
// stays one.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "gbcart/gbcart.h"
#include "gbcart/gbcart_hooks.h"
#include "port/save/AtomicSave.h"
#include "synth_cart/GbCards.h"
#include "testing/ImmutableFile.h"
#include "vev/platform/Platform.h"

#include "gbcart_fixture.h"

namespace {

// What a port's card hook does at each call beyond naming the card: the test's hand on the
// cartridge at the moment the layer looks for it.
inline std::function<void(int)> g_at_look;
inline int g_looks = 0;

class ReinsertTest : public GbCartTest {
protected:
    void SetUp() override {
        GbCartTest::SetUp();
        GbCartHooks hooks;
        hooks.card = [](int32_t port, GbCartCard* out) {
            if (port < 0 || port > 3 || !g_present[size_t(port)]) {
                return false;
            }
            if (g_at_look) {
                g_at_look(++g_looks);
            }
            *out = g_cards[size_t(port)];
            return true;
        };
        GbCartHooks_Set(hooks);
    }
    void TearDown() override {
        g_at_look = nullptr;
        g_looks = 0;
        GbCart_SetFatalHandler(nullptr);
        GbCartTest::TearDown();
    }
    // The dialog's steps after a failed write: each polls, and writes again when the poll says the
    // cartridge is back. How many writes were tried.
    int Step(int32_t port, int steps) {
        int writes = 0;
        for (int i = 0; i < steps; i++) {
            if (GbCart_PollReinsert(port) == kGbCartReinsertBack) {
                writes++;
                if (GbCart_WriteAllBlocks(port) == 1) {
                    written_++;
                }
            }
        }
        return writes;
    }
    int written_ = 0;
};

// A save the system will not let be replaced while its folder has room and access (immutable
// here; a mount point, or on Windows a file another program holds open, the same way): the write
// fails once, and the dialog stepped 600 times writes no more; once the save's flags change the
// poll says the cartridge is back, and the write takes.
TEST_F(ReinsertTest, AWriteThatCannotTakeIsNotTriedAgainUntilSomethingChanged) {
    GbSaveSpec spec;
    const SynthCart::GbCardFiles files = Insert(0, spec, "fixed");
    GbCart_LoadMainExtraAndBoxes(0);
    const Bytes before = ReadFile(files.save);
    GbCart_SetTrainerId(0, 4242);
    Testing::ImmutableFile save(files.save);
    if (const std::string why = save.Set(); !why.empty()) {
        GTEST_SKIP() << "no immutable file here: " << why;
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(GbCart_WriteAllBlocks(0), 0);
    EXPECT_EQ(Step(0, 600), 0);
    EXPECT_EQ(ReadFile(files.save), before);

    save.Lift();
    EXPECT_EQ(Step(0, 600), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(written_, 1) << err;
    GbCart_ReloadSlot(0);
    EXPECT_EQ(GbCart_GetTrainerId(0), 4242);
    for (const fs::directory_entry& e : fs::directory_iterator(dir.Path())) {
        EXPECT_EQ(e.path().filename().string().rfind(".norvane-", 0), std::string::npos) << e.path();
    }
}

// The player takes the cartridge (its save and companion file) out during a write of both, at the
// look before the companion file is replaced by the record of the write, or at the one before the
// save is replaced: nothing is written where the cartridge was, and the files taken out hold the
// save as it was and a companion file the next load settles to the one of that save. Put back,
// the poll says so and the write takes.
TEST_F(ReinsertTest, ACartridgeTakenOutDuringAWriteGetsNothingWrittenInItsPlace) {
    for (const int look : {1, 2}) {
        SCOPED_TRACE(look == 1 ? "before the companion file" : "before the save");
        GbSaveSpec spec;
        const SynthCart::GbCardFiles files = Insert(0, spec, "out" + std::to_string(look));
        const std::string companion = files.save + ".norvane";
        GbCart_LoadMainExtraAndBoxes(0);
        GbCart_SetGiftHandout(0, 3);
        ASSERT_EQ(GbCart_WriteExtraBlock(0), 1);  // a companion file to take out with the save
        ASSERT_TRUE(fs::exists(companion));
        const Bytes save_before = ReadFile(files.save);
        const Bytes companion_before = ReadFile(companion);
        GbCart_SetTrainerId(0, 1111);
        GbCart_SetGiftHandout(0, 7);
        g_looks = 0;
        g_at_look = [&](int n) {
            if (n == look) {
                fs::rename(files.save, files.save + ".away");
                fs::rename(companion, companion + ".away");
            }
        };
        testing::internal::CaptureStderr();
        EXPECT_EQ(GbCart_WriteAllBlocks(0), 0);
        g_at_look = nullptr;
        EXPECT_GE(g_looks, look) << "the write looked for the cartridge before each file";
        EXPECT_FALSE(fs::exists(files.save)) << "no new save where the cartridge was";
        EXPECT_FALSE(fs::exists(companion)) << "no new companion file where the cartridge was";
        EXPECT_EQ(ReadFile(files.save + ".away"), save_before);
        EXPECT_EQ(GbCart_PollReinsert(0), kGbCartReinsertOut);
        EXPECT_EQ(GbCart_PollReinsert(0), kGbCartReinsertOut);

        if (look == 1) {
            EXPECT_EQ(ReadFile(companion + ".away"), companion_before);
        }

        std::error_code ec;  // (nothing to put back where the write never looked)
        fs::rename(files.save + ".away", files.save, ec);
        fs::rename(companion + ".away", companion, ec);
        EXPECT_EQ(Step(0, 2), 1);
        GbCart_ReloadSlot(0);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(written_, look) << err;
        EXPECT_EQ(GbCart_GetTrainerId(0), 1111);
        EXPECT_EQ(GbCart_GetGiftHandout(0), 7);
    }
}

// A save the player keeps as a link stays a link through a failed write, the cartridge put back
// and the write that takes: the file the link names is written.
TEST_F(ReinsertTest, ASaveThatIsALinkStaysALink) {
    GbSaveSpec spec;
    const SynthCart::GbCardFiles files = Insert(0, spec, "linked");
    fs::create_directories(dir.Path() / "real");
    const fs::path real = dir.Path() / "real" / "linked.sav";
    fs::rename(files.save, real);
    fs::create_symlink(real, files.save);
    GbCart_InitAllSlots();
    GbCart_LoadMainExtraAndBoxes(0);
    GbCart_SetTrainerId(0, 3333);
    testing::internal::CaptureStderr();
    Vev::Platform::SimulateFullDisk(0);
    EXPECT_EQ(GbCart_WriteAllBlocks(0), 0);
    EXPECT_EQ(GbCart_PollReinsert(0), kGbCartReinsertOut);
    fs::rename(files.save, files.save + ".away");  // the link taken out
    EXPECT_EQ(GbCart_PollReinsert(0), kGbCartReinsertOut);
    Vev::Platform::SimulateFullDisk(-1);
    fs::rename(files.save + ".away", files.save);
    EXPECT_EQ(Step(0, 2), 1);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(written_, 1);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(files.save)));
    GbCart_ReloadSlot(0);
    EXPECT_EQ(GbCart_GetTrainerId(0), 3333);
    EXPECT_EQ(ReadFile(real.string()), ReadFile(files.save));
}

// A cartridge in use whose write waits (a screen that reads no pads meanwhile) and that is taken
// out: the poll finds it as the removal watch does, at its third look without it, and the fatal
// cartridge screen runs; one not in use waits to be put back.
TEST_F(ReinsertTest, ACartridgeInUseTakenOutWhileItsWriteWaitsIsFound) {
    static std::vector<std::pair<int32_t, int32_t>> fatal;
    fatal.clear();
    GbCart_SetFatalHandler([](int32_t port, int32_t code) { fatal.push_back({port, code}); });
    for (const bool in_use : {true, false}) {
        SCOPED_TRACE(in_use ? "in use" : "not in use");
        fatal.clear();
        GbSaveSpec spec;
        const SynthCart::GbCardFiles files = Insert(1, spec, in_use ? "used" : "idle");
        if (in_use) {
            GbCart_MarkSlotInUse(1);
        }
        GbCart_LoadMainExtraAndBoxes(1);
        GbCart_SetTrainerId(1, 2222);
        testing::internal::CaptureStderr();
        Vev::Platform::SimulateFullDisk(0);
        EXPECT_EQ(GbCart_WriteAllBlocks(1), 0);
        EXPECT_EQ(GbCart_PollReinsert(1), kGbCartReinsertOut);
        fs::rename(files.save, files.save + ".away");
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(GbCart_PollReinsert(1), kGbCartReinsertOut);
        }
        Vev::Platform::SimulateFullDisk(-1);
        const std::string err = testing::internal::GetCapturedStderr();
        if (in_use) {
            EXPECT_EQ(fatal, (std::vector<std::pair<int32_t, int32_t>>{{1, kGbCartFatalRemoved}}));
            EXPECT_NE(err.find("[gbcart] port 2: the cartridge in use was taken out\n"), std::string::npos) << err;
        } else {
            EXPECT_TRUE(fatal.empty());
            fs::rename(files.save + ".away", files.save);
            EXPECT_EQ(GbCart_PollReinsert(1), kGbCartReinsertBack);
        }
        GbCart_ClearSlotInUse(1);
    }
}

}  // namespace
