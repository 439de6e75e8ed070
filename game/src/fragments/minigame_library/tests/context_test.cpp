// The context's creatures on the fake cartridges: the searches of the party and the boxes with
// the kind-25 rule, the choice per player and game (C buttons, the cartridge's order, the random
// draw of two defaults, the default-allowed fallback and a game without a first candidate), the
// load and reset of the slots, the revalidation, and the write-back that writes once and never
// over a creature that moved.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "fragments/minigame_library/mg_context.h"
#include "game_link.h"
#include "gbcart/gbcart.h"
#include "graphics/vectors.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel_testing.h"
#include "pending_fakes.h"
#include "synth_cart/Areas.h"
#include "testing/MiniGameHarness.h"

namespace {

using KernelTesting::TheFakes;
using Testing::CartCreature;

constexpr uint16_t kCUp = 0x0008, kCLeft = 0x0002, kCRight = 0x0001;

class MgContextTest : public Testing::MiniGameRulesTest {
protected:
    void SetUp() override {
        Testing::MiniGameRulesTest::SetUp();
        Heap_CreateScratchPool();  // the list handles come from it
        TheFakes().cart = {};
        for (int k = 0; k < 18; k++) {
            gMgKindSpecies[k] = SynthCart::kSynthKindSpecies[k];
        }
        for (int g = 0; g < 12; g++) {
            for (int i = 0; i < 3; i++) {
                gMgGameCandidates[3 * g + i] = int8_t((g + 6 * i) % 18);
                gMgDefaultAllowed[3 * g + i] = 1;
            }
        }
        Testing::BuildMgContext(&c_);
        MgCtx_Reset(&c_);
    }
    // Loads port 0's cartridge as the hub's creature-load phase does.
    void LoadPort0() {
        TheFakes().cart.load_error[0] = kGbCartLoaded;
        MgCtx_LoadCreatures(&c_, 1, 1);
    }
    const MgCreatureEntry& Entry(int port, int kind) const { return c_.slots[port].entries[kind]; }

    KernelTesting::SmallHeap heap_;
    MgContext c_{};
};

// Kind 4's species is 25: a cartridge creature of it qualifies with friendship 250 or flag bit 1;
// the party search stops at the first creature of the species, qualifying or not, and the boxes
// are searched next.
TEST_F(MgContextTest, TheKind25RuleAndThePartySearchStoppingAtItsFirstMatch) {
    struct Case {
        uint8_t friendship, flags;
        int list_index, box;
    } cases[] = {
        {249, 0, 2, 0},      // not qualified: the later party one is not looked at, box 0 serves
        {250, 0, 1, 255},    // qualified: party position 1
        {249, 0x02, 1, 255}, // bit 1: qualified
        {255, 0x01, 3, 255}, // an egg is skipped: the next of the species in the party serves
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.friendship) * 16 + k.flags);
        SetUp();
        Testing::PutCartParty(0, {CartCreature(25, k.friendship, k.flags), CartCreature(7), CartCreature(25, 255)});
        Testing::PutCartBox(0, 0, {CartCreature(3), CartCreature(25, 251)});
        LoadPort0();
        EXPECT_EQ(Entry(0, 4).list_index, k.list_index);
        EXPECT_EQ(Entry(0, 4).box, k.box);
        EXPECT_EQ(Entry(0, 4).creature.species, 25);
    }
}

// Default creatures: the kind's species, the species' own name, and kind 25's bit 1 so that it
// always qualifies; a kind the cartridge lacks is a default.
TEST_F(MgContextTest, DefaultsAndAKindTheCartridgeLacks) {
    Testing::PutCartParty(0, {CartCreature(2)});
    LoadPort0();
    EXPECT_EQ(Entry(0, 1).list_index, 1);
    EXPECT_EQ(Entry(0, 2).list_index, 0);
    EXPECT_EQ(Entry(0, 2).creature.species, 3);
    EXPECT_EQ(c_.defaults[4].creature.species, 25);
    EXPECT_EQ(c_.defaults[4].creature.flags & 0x02, 0x02);
    EXPECT_EQ(c_.slots[0].flags, kMgCartInUse | kMgCartLoaded);
}

// The boxes searched are the cartridge's, 12 or 14, never more than 14.
TEST_F(MgContextTest, TwelveAndFourteenBoxes) {
    for (int boxes : {12, 14, 16}) {
        SCOPED_TRACE(boxes);
        SetUp();
        Testing::PutCartBox(0, 12, {CartCreature(9)});
        Testing::PutCartBox(0, 13, {CartCreature(10)});
        Testing::PutCartBox(0, 15, {CartCreature(11)});
        TheFakes().cart.boxes[0] = boxes;
        LoadPort0();
        EXPECT_EQ(Entry(0, 8).list_index, boxes >= 14 ? 1 : 0);
        EXPECT_EQ(Entry(0, 9).list_index, boxes >= 14 ? 1 : 0);
        EXPECT_EQ(Entry(0, 9).box, boxes >= 14 ? 13 : 0);
        EXPECT_EQ(Entry(0, 10).list_index, 0) << "box 15 is never read";
    }
}

// A human's C buttons choose the candidate (C-up over C-left over C-right); without them the
// cartridge's first creature in order (party before boxes, lower places first) serves.
TEST_F(MgContextTest, CButtonsAndTheCartridgesOrder) {
    // Game 0's candidates are kinds 0, 6 and 12: species 1, 7 and 13.
    Testing::PutCartParty(0, {CartCreature(13), CartCreature(7)});
    Testing::PutCartBox(0, 0, {CartCreature(1)});
    LoadPort0();
    EXPECT_EQ(c_.game_entry[0][0], &c_.slots[0].entries[12]) << "party position 1 first";
    struct Case {
        uint16_t held;
        int kind;
    } cases[] = {{kCLeft | kCUp, 12}, {kCLeft, 0}, {kCRight, 6}, {uint16_t(kCRight | kCLeft), 0}};
    for (const Case& k : cases) {
        pads_[0].held = k.held;
        MgCtx_ChooseCreatures(&c_, 1);
        EXPECT_EQ(c_.game_entry[0][0], &c_.slots[0].entries[k.kind]) << k.held;
    }
}

// Two defaults: the draw picks candidate 1 at 0.5 or above, else candidate 0 (a computer player
// uses the context's defaults); a default whose allowed byte is 0 falls back to candidate 0.
TEST_F(MgContextTest, TheRandomDrawAndTheDefaultAllowedFallback) {
    gMgDefaultAllowed[3 * 5 + 1] = 0;
    Rand_SetSeed(1234);
    Testing::GameLcg lcg{1234};
    MgCtx_ChooseCreatures(&c_, 0);
    for (int p = 0; p < 4; p++) {
        for (int g = 0; g < 12; g++) {
            const int drawn = lcg.NextUnit() >= 0.5 ? 1 : 0;
            const int choice = g == 5 && drawn == 1 ? 0 : drawn;
            EXPECT_EQ(c_.game_entry[p][g], &c_.defaults[(g + 6 * choice) % 18]) << p << " " << g;
        }
    }
}

// A game whose first candidate is missing takes its first existing one, else the first default,
// with one line per game until the next reset; a candidate outside the kinds counts as missing.
TEST_F(MgContextTest, AGameWithoutAFirstCandidate) {
    gMgGameCandidates[3 * 2] = -1;
    gMgGameCandidates[3 * 3] = -1;
    gMgGameCandidates[3 * 3 + 1] = 40;
    gMgGameCandidates[3 * 3 + 2] = -1;
    testing::internal::CaptureStderr();
    MgCtx_ChooseCreatures(&c_, 0);
    MgCtx_ChooseCreatures(&c_, 0);
    const std::string once = testing::internal::GetCapturedStderr();
    EXPECT_EQ(once, "[minigame] game 2 has no candidate\n[minigame] game 3 has no candidate\n");
    for (int p = 0; p < 4; p++) {
        EXPECT_EQ(c_.game_entry[p][2], &c_.defaults[8]);
        EXPECT_EQ(c_.game_entry[p][3], &c_.defaults[0]);
    }
    testing::internal::CaptureStderr();
    MgCtx_Reset(&c_);
    MgCtx_ChooseCreatures(&c_, 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr().size(), once.size()) << "again after the reset";
}

// The reset takes the usable mask and the trainer blocks; demo play (mask 15, load 0) gives every
// port defaults; a port loaded once is not loaded again in the same run of the mode.
TEST_F(MgContextTest, ResetDemoAndTheLoadedFlag) {
    TheFakes().Script("GbCart_GetUsableMask", {0b0101});
    TheFakes().cart.trainer_id[2] = 0x1234;
    std::memcpy(TheFakes().cart.trainer_name[2], "IVO\0\0\0\0\0\0\0\0\x7F", 12);
    MgCtx_Reset(&c_);
    EXPECT_EQ(c_.slots[0].flags, kMgCartInUse);
    EXPECT_EQ(c_.slots[1].flags, 0u);
    uint16_t id;
    std::memcpy(&id, c_.slots[2].trainer, 2);
    EXPECT_EQ(id, 0x1234);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(c_.slots[2].trainer + 2)), "IVO");
    EXPECT_EQ(c_.slots[2].trainer[13], 0x7F);
    EXPECT_EQ(c_.slots[2].trainer[14] | c_.slots[2].trainer[15], 0);

    Testing::PutCartParty(0, {CartCreature(1)});
    MgCtx_LoadCreatures(&c_, 15, 0);
    for (int p = 0; p < 4; p++) {
        EXPECT_EQ(c_.slots[p].flags & kMgCartInUse, 0u);
        EXPECT_EQ(Entry(p, 0).list_index, 0);
    }
    LoadPort0();
    EXPECT_EQ(Entry(0, 0).list_index, 1);
    TheFakes().cart.List(0x20, 0, 0).clear();
    MgCtx_LoadCreatures(&c_, 1, 1);
    EXPECT_EQ(Entry(0, 0).list_index, 1) << "loaded once: kept";
}

// The mode's start resets the context, not the ports' entries: a game reached straight from it
// (the boot scene's mini-game) gives a human his port's entry as the program started it, species 0,
// while a computer player takes the default; once the hub's creature load has run (no cartridge),
// the human takes his kind's default creature too.
TEST_F(MgContextTest, AHumansEntryHoldsACreatureOnceTheHubHasLoadedThem) {
    auto fresh = std::make_unique<MgContext>();
    MgCtx_Reset(fresh.get());
    MgCtx_ChooseCreatures(fresh.get(), 1);
    const MgCreatureEntry* human = fresh->game_entry[0][7];
    ASSERT_GE(human, &fresh->slots[0].entries[0]);
    ASSERT_LT(human, &fresh->slots[0].entries[18]);
    EXPECT_EQ(human->creature.species, 0);
    EXPECT_NE(fresh->game_entry[1][7]->creature.species, 0) << "a computer player's default";
    MgCtx_LoadCreatures(fresh.get(), 1, 1);
    human = fresh->game_entry[0][7];
    const auto kind = int32_t(human - &fresh->slots[0].entries[0]);
    EXPECT_EQ(human->list_index, 0);
    EXPECT_NE(human->creature.species, 0);
    EXPECT_EQ(human->creature.species, MgCtx_KindSpecies(kind));
}

// Resuming the watch polls the slots four rounds and reverts a port whose cartridge changed;
// suspending saves the poll mask and clears the slots' in-use bits.
TEST_F(MgContextTest, TheCartridgeWatch) {
    Testing::PutCartParty(0, {CartCreature(1)});
    LoadPort0();
    TheFakes().cart.removal_poll_mask = 0x0F;
    MgCtx_SuspendCartWatch(&c_);
    EXPECT_EQ(c_.saved_watch, 0x0F);
    EXPECT_EQ(TheFakes().cart.removal_poll_mask, 0);
    TheFakes().cart.load_error[0] = kGbCartNoCartridge;  // taken out
    MgCtx_ResumeCartWatch(&c_);
    EXPECT_EQ(TheFakes().cart.removal_poll_mask, 0x0F);
    EXPECT_EQ(TheFakes().cart.removal_polls, 16);
    EXPECT_EQ(c_.slots[0].flags, kMgCartLoaded);
    EXPECT_EQ(Entry(0, 0).list_index, 0);
}

// The write-back writes each cartridge entry once and then only steps the dialog; an entry whose
// list place no longer holds its creature (friendship aside) is not written. The slot is done only
// once the dialog's write took: a failed one keeps it busy, the dialog not idle (the hub reads no
// pads), until the cartridge is back and written.
TEST_F(MgContextTest, TheWriteBackWritesOnceAndNeverOverAMovedCreature) {
    Testing::PutCartParty(0, {CartCreature(1), CartCreature(7)});
    LoadPort0();
    c_.slots[0].entries[0].creature.friendship = 90;
    c_.slots[0].entries[6].creature.friendship = 91;
    auto& party = TheFakes().cart.List(0x20, 0, 0);
    std::swap(party[0], party[1]);  // rearranged on another machine
    MgCartSave_Open();
    EXPECT_EQ(MgCartSave_GetResult(), -1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(MgCtx_WriteBackSlot(&c_, 0), 0);
    EXPECT_EQ(MgCtx_WriteBackSlot(&c_, 0), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "[minigame] port 0 entry 0 moved\n[minigame] port 0 entry 6 moved\n");
    CreatureRecord stored;
    std::memcpy(&stored, party[0].data(), sizeof stored);
    EXPECT_EQ(stored.species, 7);
    EXPECT_EQ(stored.friendship, 70) << "not overwritten";

    std::swap(party[0], party[1]);
    MgCartSave_Open();
    TheFakes().Script("GbCart_WriteAllBlocks", {0, 1});
    TheFakes().Script("GbCart_PollReinsert", {kGbCartReinsertOut, kGbCartReinsertBack});
    KernelTesting::Recorder::Get().Clear();
    testing::internal::CaptureStderr();
    EXPECT_EQ(MgCtx_WriteBackSlot(&c_, 0), 0);
    std::memcpy(&stored, party[0].data(), sizeof stored);
    EXPECT_EQ(stored.friendship, 90) << "written";
    party[0][offsetof(CreatureRecord, friendship)] = 70;
    std::vector<int32_t> answers, states;
    for (int i = 0; i < 4; i++) {
        answers.push_back(MgCtx_WriteBackSlot(&c_, 0));
        states.push_back(MgCartSave_GetResult());
    }
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(answers, (std::vector<int32_t>{0, 0, 0, 1})) << "the failed write, waiting, the cartridge back, written";
    EXPECT_NE(states[0], -1);
    EXPECT_NE(states[1], -1);
    EXPECT_EQ(states[3], -1);
    EXPECT_EQ(KernelTesting::Recorder::Get().Count("GbCart_WriteAllBlocks 0"), 2);
    EXPECT_EQ(party[0][offsetof(CreatureRecord, friendship)], 70) << "written once, then the dialog stepped";
    EXPECT_EQ(MgCtx_WriteBackSlot(&c_, 1), 1) << "no cartridge: done at once";
}

}  // namespace
