// The lab hub on the booted kernel over the cartridge fakes, at 60 and 50 Hz: the starting cursor
// by the previous step and the offered gifts, the greeting, the answers and refusals with their
// help lines, and the cursor's moves between the main row and the gifts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/save.h"
#include "data/save_records.h"
#include "fragments/lab_hub/lab_hub.h"
#include "gbcart/gbcart.h"
#include "kernel/input.h"
#include "kernel/mode.h"
#include "kernel/video.h"
#include "lab_fakes.h"
#include "pending_fakes.h"
#include "testing/ScreenHarness.h"

namespace {

using KernelTesting::TheFakes;

// Each name is one bit of the pad record's pressed and held words. Frame and Step write the same
// mask to both.
constexpr uint16_t kA = 0x8000, kB = 0x4000;
constexpr uint16_t kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;
// Cartridge flags as the tests use them. A card with bits 8 and 20 gets every choice in the main
// row. Without bit 8 the PC is refused with code 1, without bit 20 with code 5. Bit 13 goes with
// an item gift, and Enter sets it only when there is one.
constexpr uint32_t kFlag8 = 1u << 8, kFlag13 = 1u << 13, kFlag20 = 1u << 20;

// What the player is offered. Item 0 means no item gift, and {} means no gift at all. The item
// reaches the hub through the cartridge fake, the two creatures through the settings' pair bytes,
// so a creature offer does not depend on the port.
struct Offer {
    uint8_t item = 0;
    bool creatureA = false, creatureB = false;
};

// The parameter is the frame rate, 60 or 50. Expected frame counts are the same numbers at both
// rates, so a counter scaled by the rate would fail one of the two runs.
class LabHub : public Testing::LabTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        Testing::LabTest::SetUp();
        cart = Testing::ScreenCart({});
        LoadCart(cart);
        KernelTesting::ResetLabFakes();
    }
    // A second-generation card in the given port, suitable for the lab, with the offers set; then
    // the hub's set-up with the previous step, its windows opened.
    static LabHubState* Enter(int32_t previous, const Offer& offer, int32_t port = 0, uint32_t flags = kFlag8 | kFlag20) {
        // LabHub_Setup takes nothing but the previous step. The card, the selected port, the bank
        // and the pair bytes must therefore be in place before it is called; an offer changed
        // afterwards is not what the set-up saw.
        auto& c = TheFakes().cart;
        c.kind[port] = 5;
        c.load_error[port] = 0;
        // The flag and the item byte are set together so that they agree: item 42 gives bit 13 and
        // a 42 in the block, item 0 gives neither.
        c.flags[port] = flags | (offer.item != 0 ? kFlag13 : 0);
        c.extra_block[port][1508] = offer.item;
        c.trainer_id[port] = 12345;
        std::snprintf(c.trainer_name[port], sizeof c.trainer_name[port], "PELA");
        Mode_SetSelectedPort(port);
        Save_OpenBank(3);
        Settings_SetPairByte(0, offer.creatureA ? 1 : 0);
        Settings_SetPairByte(1, offer.creatureB ? 1 : 0);
        LabHub_Setup(previous);
        LabHubState* s = gLabHubState;
        // If the set-up left no state, no frame is run and the null goes back to the caller, which
        // has to check it before touching the hub.
        if (s != nullptr) {
            // Six updates without a button open the windows, after which the zoom reads 0. They do
            // not use up a greeting, which waits for A however many idle frames pass.
            for (int i = 0; i < 6; i++) {
                Frame(0);
            }
        }
        return s;
    }
    // Runs the hub alone, without the dialogs' panels; tests that open a gift dialog use Step
    // instead. The pad keeps its value until the next call, so a separate Frame(0) is what
    // releases a button.
    static void Frame(uint16_t pressed) {
        Testing::PadRecord(0).pressed = pressed;
        Testing::PadRecord(0).held = pressed;
        LabHub_Update();
    }
    // Returns what was played after the mark, in order. Take the mark right before the input under
    // test, or earlier sounds end up in the comparison.
    static std::vector<SoundEvent> Sounds(size_t mark) { return Testing::SoundsSince(mark); }
    static size_t Mark() { return Testing::RecordMark(); }
    SynthCart::Cart cart;
};

INSTANTIATE_TEST_SUITE_P(Rates, LabHub, ::testing::Values(60, 50),
                         [](const auto& info) { return std::to_string(info.param) + "Hz"; });

// The previous step picks the cursor's place. Only coming in by step 8 with a gift on offer moves
// it up to row 0 and starts the greeting. A creature wins over an item there: {42} alone starts on
// column 2, {42, true} on column 3.
TEST_P(LabHub, TheCursorStartsByThePreviousStepAndTheOffers) {
    struct Case {
        int32_t previous;
        Offer offer;
        uint16_t col, row;
        // The new marks follow the greeting and not the offer alone: the last row offers both
        // gifts after step 0 and expects all three of these to be false.
        bool itemNew, creatureNew, greeting;
        int32_t help;  // during the greeting, or on the cursor
    };
    const Case cases[] = {
        {1, {}, 2, 2, false, false, false, 8},  // the book with fewer than 100 species owned
        {5, {}, 0, 2, false, false, false, 2},
        {6, {}, 1, 2, false, false, false, 3},
        {0, {}, 3, 2, false, false, false, 5},
        {8, {}, 3, 2, false, false, false, 5},
        {8, {42}, 2, 0, true, false, true, 10},
        {8, {42, true}, 3, 0, true, true, true, 14},
        {8, {0, true, true}, 3, 0, false, true, true, 12},
        {0, {42, true}, 3, 2, false, false, false, 5},  // gifts offered, no greeting after the PC
    };
    const int rate = GetParam();
    ASSERT_TRUE(RunOnGame([&] {
        // Set on the game's side and before Enter, so that the set-up and its opening frames
        // already run at the tested rate.
        Video_SetFrameRateForTests(rate);
        for (const Case& c : cases) {
            LabHubState* s = Enter(c.previous, c.offer);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->col, c.col) << c.previous << " " << int(c.offer.item);
            EXPECT_EQ(s->row, c.row) << c.previous << " " << int(c.offer.item);
            EXPECT_EQ(s->itemNew != 0, c.itemNew) << c.previous;
            EXPECT_EQ(s->creatureNew != 0, c.creatureNew) << c.previous;
            EXPECT_EQ(s->greeting != 0, c.greeting) << c.previous;
            EXPECT_EQ(LabHub_HelpMessage(), c.help) << c.previous << " " << int(c.offer.item);
            EXPECT_EQ(gLabShared.trainerId, 12345);
            EXPECT_STREQ(gLabShared.trainerName, "PELA");
            EXPECT_EQ(s->zoom, 0);
            EXPECT_EQ(s->rectB.w, 553);
        }
    }));
}

// The greeting field is -1 while it waits, 6 once A is pressed, and then falls by one per update
// until 0. Until then the hub takes no choice. The help line goes with it: 10 during the greeting
// for a lone item gift, 11 afterwards.
TEST_P(LabHub, TheGreetingWaitsForThePlayerThenSixFrames) {
    ASSERT_TRUE(RunOnGame([&] {
        Video_SetFrameRateForTests(GetParam());
        LabHubState* s = Enter(8, {42});
        ASSERT_NE(s, nullptr);
        Frame(kB);  // B does not end the greeting, nor leave
        EXPECT_EQ(s->greeting, -1);
        // Step 7 is the value while the hub stays open; the refusals below leave it at 7 as well.
        EXPECT_EQ(gLabShared.nextStep, 7u);
        const size_t mark = Mark();
        Frame(kA);
        EXPECT_EQ(s->greeting, 6);
        EXPECT_EQ(Sounds(mark), std::vector<SoundEvent>{kSoundEventPanelOpen});
        // A is down on each of the six frames on purpose: if one of them were taken as a choice on
        // the gift under the cursor, the sound and state would change before the countdown is
        // over.
        for (int i = 0; i < 6; i++) {
            Frame(kA);
        }
        EXPECT_EQ(s->greeting, 0);
        EXPECT_EQ(gLabShared.nextStep, 7u);
        EXPECT_EQ(LabHub_HelpMessage(), 11);  // the item gift, still new
    }));
}

TEST_P(LabHub, AnswersAndRefusals) {
    struct Case {
        uint16_t col, row;
        Offer offer;
        uint32_t flags;
        // Enter always makes port 0 usable, and a value above 1 adds port 2. The first two cases
        // differ only in this: the exchange opens with two cartridges and is refused with one.
        int usable;  // usable cartridges
        uint32_t next;
        SoundEvent sound;
        uint32_t refusal;
        int32_t help;
    };
    const Case cases[] = {
        {0, 2, {}, kFlag8 | kFlag20, 2, 5, kSoundEventLabOpenExchange, 0, 2},
        {0, 2, {}, kFlag8 | kFlag20, 1, 7, kSoundEventRefused, 2, 29},
        {1, 2, {}, kFlag8 | kFlag20, 1, 6, kSoundEventLabChangeCarts, 0, 3},
        {2, 2, {}, kFlag8 | kFlag20, 1, 1, kSoundEventLabOpenBook, 0, 8},
        {3, 2, {}, kFlag8 | kFlag20, 1, 0, kSoundEventLabOpenPc, 0, 5},
        {3, 2, {}, kFlag20, 1, 7, kSoundEventRefused, 1, 28},          // the place is not suitable
        {1, 2, {}, kFlag20, 1, 6, kSoundEventLabChangeCarts, 0, 3},          // the cartridge change is always allowed
        {3, 2, {}, kFlag8, 1, 7, kSoundEventRefused, 5, 32},           // PC and gifts not allowed
        {2, 2, {}, kFlag8, 1, 1, kSoundEventLabOpenBook, 0, 8},           // the book is
        {2, 0, {42}, kFlag8 | kFlag20, 1, 7, kSoundEventRefused, 3, 30},       // no place takes the item
        {3, 0, {0, true}, kFlag8 | kFlag20, 1, 7, kSoundEventRefused, 4, 31},  // the creature gift
    };
    ASSERT_TRUE(RunOnGame([&] {
        Video_SetFrameRateForTests(GetParam());
        // No place takes the item, no box the creature.
        auto& lab = KernelTesting::TheLabFakes();
        std::fill(std::begin(lab.item_capacities), std::end(lab.item_capacities), uint8_t(0));
        // A box is written as count and capacity, so 6 of 6 is a full party.
        lab.party = {6, 6};
        for (const Case& c : cases) {
            // Clears the whole cartridge fake for each case. Otherwise port 2, made usable by the
            // first case, would still be usable in the second and the exchange would not be
            // refused.
            TheFakes().cart = {};
            if (c.usable > 1) {
                TheFakes().cart.load_error[2] = 0;
            }
            LabHubState* s = Enter(0, c.offer, 0, c.flags);
            ASSERT_NE(s, nullptr);
            // The cursor is written straight into the state, so that a fault in the cursor's moves
            // cannot make these cases fail. Enter with step 0 gives no greeting, so the very next
            // A counts.
            s->col = c.col;
            s->row = c.row;
            const size_t mark = Mark();
            Frame(kA);
            EXPECT_EQ(gLabShared.nextStep, c.next) << c.col << " " << c.row << " " << c.flags;
            EXPECT_EQ(Sounds(mark), std::vector<SoundEvent>{c.sound}) << c.col << " " << c.row << " " << c.flags;
            EXPECT_EQ(s->refusal, c.refusal) << c.col << " " << c.row;
            EXPECT_EQ(LabHub_HelpMessage(), c.help) << c.col << " " << c.row;
        }
        // B leaves.
        LabHubState* s = Enter(0, {});
        ASSERT_NE(s, nullptr);
        const size_t mark = Mark();
        // Outside the greeting B leaves at once, with step 8 and the back sound; during the
        // greeting the same button is ignored.
        Frame(kB);
        EXPECT_EQ(gLabShared.nextStep, 8u);
        EXPECT_EQ(Sounds(mark), std::vector<SoundEvent>{kSoundEventBack});
    }));
}

// From the PC at (3, 2), Right wraps to column 0 and Left wraps back to 3. Row 1 is a stop of its
// own between the main row and the gifts, so it takes two Ups to get from row 2 to row 0, and two
// Downs to return.
TEST_P(LabHub, TheCursorMovesBetweenTheMainRowAndTheGifts) {
    ASSERT_TRUE(RunOnGame([&] {
        Video_SetFrameRateForTests(GetParam());
        LabHubState* s = Enter(0, {42, true, true});
        ASSERT_NE(s, nullptr);
        Input_SetRepeatSource(0);
        struct Move {
            uint16_t dpad;
            uint16_t col, row;
        };
        const Move moves[] = {
            {kRight, 0, 2}, {kLeft, 3, 2}, {kUp, 3, 1}, {kUp, 3, 0}, {kLeft, 2, 0},
            {kRight, 3, 0}, {kDown, 3, 1}, {kDown, 3, 2}, {kLeft, 2, 2},
        };
        for (const Move& m : moves) {
            Frame(m.dpad);
            // The release makes the next direction a fresh press. The list has Up twice and Down
            // twice in a row, and each must move the cursor by exactly one row.
            Frame(0);
            EXPECT_EQ(s->col, m.col) << m.dpad;
            EXPECT_EQ(s->row, m.row) << m.dpad;
        }
        // A refusal's text goes with the next move.
        s->refusal = 2;
        Frame(kRight);
        EXPECT_EQ(s->refusal, 0u);
    }));
}

// ---- The gift dialogs

constexpr uint16_t kNoKey = 0;

// One hub frame with its panels: the pad, the hub, the dialogs.
void Step(uint16_t pressed) {
    Testing::PadRecord(0).pressed = pressed;
    Testing::PadRecord(0).held = pressed;
    // The hub goes before the panels, so whatever it does with this press is already there when
    // the panels update in the same step.
    LabHub_Update();
    LabUi_UpdatePanels();
}

// Frames until no panel moves (a dialog opened or closed).
void Settle() {
    // Tests before it steps, so with nothing moving it runs no frame. The limit of 20 keeps a
    // panel that never comes to rest from hanging the run; reaching it is not reported here, and
    // shows up in the checks that follow.
    for (int i = 0; i < 20 && LabUi_CountMovingPanels() != 0; i++) {
        Step(kNoKey);
    }
}

// The text is the call's name followed by its arguments. Calls add up until the recorder is
// cleared, so a test that wants an exact number clears it first.
int Count(const std::string& call) {
    return KernelTesting::Recorder::Get().Count(call);
}

class LabHubGifts : public LabHub {
protected:
    // The hub with the offers, the cursor on (col, row), A pressed and the dialog opened.
    LabHubState* OpenOn(const Offer& offer, uint16_t col, uint16_t row) {
        // Step 0 is chosen because it never greets, even with gifts on offer, so the single A
        // below goes straight to the gift.
        LabHubState* s = Enter(0, offer);
        if (s == nullptr) {
            return nullptr;
        }
        s->col = col;
        s->row = row;
        Input_SetRepeatSource(0);
        Step(kA);
        // A refused gift opens no dialog; the caller tells the two apart by the gift pointer and
        // by the state's refusal.
        Settle();
        return s;
    }
    // From the choice of a place: A, the confirmation, the saving frame; the first write is next.
    static void ConfirmAndSave() {
        // Three steps exactly. The write follows on the next step, so a test can still set its
        // marks and counters between the saving frame and the write.
        Step(kA);
        Step(kA);
        Step(kNoKey);
    }
    // Only good for comparing before and after: an unchanged sum means that the flash was neither
    // written nor erased in between.
    int BankWrites() const { return flash->file_writes + flash->erases; }
};

INSTANTIATE_TEST_SUITE_P(Rates, LabHubGifts, ::testing::Values(60, 50),
                         [](const auto& info) { return std::to_string(info.param) + "Hz"; });

// The cursor starts on the first place with a capacity above 0: {0, 50, 250} gives place 1. With
// no such place the dialog does not open at all, and the hub shows refusal 3.
TEST_P(LabHubGifts, TheItemDialogStartsOnTheFirstPlaceThatTakesTheItem) {
    struct Case {
        uint8_t capacities[3];
        int16_t cursor;  // -1: refused
    };
    const Case cases[] = {
        {{20, 50, 250}, 0},
        {{0, 50, 250}, 1},
        {{0, 0, 250}, 2},
        {{0, 0, 0}, -1},
    };
    ASSERT_TRUE(RunOnGame([&] {
        Video_SetFrameRateForTests(GetParam());
        for (const Case& c : cases) {
            KernelTesting::ResetLabFakes();
            std::copy(std::begin(c.capacities), std::end(c.capacities), KernelTesting::TheLabFakes().item_capacities);
            // Taken before the hub is entered, so the sound of the opening A is the first one
            // after it, and the only one when the gift is refused.
            const size_t mark = Mark();
            LabHubState* s = OpenOn({42}, 2, 0);
            ASSERT_NE(s, nullptr);
            if (c.cursor < 0) {
                EXPECT_EQ(gLabItemGift, nullptr);
                EXPECT_EQ(s->refusal, 3u);
                EXPECT_EQ(Sounds(mark), std::vector<SoundEvent>{kSoundEventRefused});
                continue;
            }
            ASSERT_NE(gLabItemGift, nullptr);
            EXPECT_EQ(gLabItemGift->menu.cursor, c.cursor);
            EXPECT_EQ(gLabShared.screenHasFocus, 0u);
            EXPECT_EQ(gLabShared.screenVisible, 0u);  // the panel has opened
            EXPECT_EQ(Sounds(mark).front(), kSoundEventLabGiftOpen);
            // B ends the dialog: the hub has its focus back, the gift stays.
            Step(kB);
            EXPECT_EQ(gLabShared.screenVisible, 1u);
            Settle();
            EXPECT_EQ(gLabItemGift, nullptr);
            EXPECT_EQ(gLabShared.screenHasFocus, 1u);
            EXPECT_EQ(s->itemGift, 42);
        }
    }));
}

// Runs the whole path for each of the three places. The creature offered alongside shows that
// storing the item takes only the item out of the offer.
TEST_P(LabHubGifts, AnItemGiftIsStoredOnceInItsPlaceAndLeavesTheOffer) {
    ASSERT_TRUE(RunOnGame([&] {
        Video_SetFrameRateForTests(GetParam());
        for (int16_t place = 0; place < 3; place++) {
            KernelTesting::ResetLabFakes();
            KernelTesting::Recorder::Get().Clear();
            LabHubState* s = OpenOn({42, true}, 2, 0);
            ASSERT_NE(s, nullptr);
            ASSERT_NE(gLabItemGift, nullptr);
            // The dialog opens on place 0 with the fakes' own capacities, so place 2 needs two
            // Downs. Each is followed by a release to count as its own press.
            for (int16_t i = 0; i < place; i++) {
                Step(kDown);
                Step(kNoKey);
            }
            EXPECT_EQ(gLabItemGift->menu.cursor, place);
            const int banks = BankWrites();
            const size_t mark = Mark();
            ConfirmAndSave();
            EXPECT_EQ(gLabItemGift->phase, 2);
            Step(kNoKey);  // the write
            // One idle step after the saving frame gives the write, the saved sound and the start
            // of the closing. A write that succeeds at the first try adds no waiting.
            EXPECT_EQ(Sounds(mark), (std::vector<SoundEvent>{kSoundEventGiftPlaced, kSoundEventCartWrite,
                                                             kSoundEventSaved, kSoundEventLabPanelClose}))
                << place;
            Settle();
            auto& lab = KernelTesting::TheLabFakes();
            EXPECT_EQ(lab.item_counts[place], 1) << place;
            EXPECT_EQ(lab.item_entries[place][0][0], 42);
            EXPECT_EQ(lab.item_entries[place][0][1], 1);
            // The handout is cleared and the blocks are written once each. GbCart_EndAccess stays
            // at 0 on this path; it is the failed write further down that brings it to 1.
            EXPECT_EQ(Count("GbCart_SetGiftHandout 0 0"), 1);
            EXPECT_EQ(Count("GbCart_WriteAllBlocks 0"), 1);
            EXPECT_EQ(Count("GbCart_ReloadSlot 0"), 1);
            EXPECT_EQ(Count("GbCart_EndAccess 0"), 0);
            EXPECT_EQ(BankWrites() > banks, place == 2) << place;  // the game's own store is in bank 3
            // The offer is gone, the cursor on the PC, the creature still offered.
            EXPECT_EQ(s->itemGift, 0);
            EXPECT_EQ(s->giftA, 83);
            EXPECT_EQ(s->col, 3);
            EXPECT_EQ(s->row, 2);
            EXPECT_EQ(gLabItemGift, nullptr);
            EXPECT_EQ(gLabShared.screenHasFocus, 1u);
            EXPECT_EQ(gLabNotice.mode, 255);
        }
    }));
}

TEST_P(LabHubGifts, AFailedWriteFollowsTheCartridgeAndRetriesThreeUpdatesAfterItIsBack) {
    ASSERT_TRUE(RunOnGame([&] {
        Video_SetFrameRateForTests(GetParam());
        KernelTesting::Recorder::Get().Clear();
        // Answers are used up call by call: the first write fails, the second succeeds.
        TheFakes().answers["GbCart_WriteAllBlocks"] = {0, 1};
        // The poll after the failure, then: out, another cartridge, out, the same one back.
        TheFakes().answers["GbCart_PollReinsert"] = {kGbCartReinsertIdle, kGbCartReinsertOut, kGbCartReinsertAnother,
                                                     kGbCartReinsertOut, kGbCartReinsertBack};
        LabHubState* s = OpenOn({42}, 2, 0);
        ASSERT_NE(s, nullptr);
        Step(kDown);
        Step(kDown);  // the game's store
        Step(kNoKey);
        ASSERT_EQ(gLabItemGift->menu.cursor, 2);
        ConfirmAndSave();
        const int banks = BankWrites();
        std::vector<int> modes;
        size_t mark = Mark();
        // The failed write and the first poll share the first of these steps, hence mode 2 with
        // one refusal sound. The next polls give 1 for out, 3 for another cartridge and 1 for out
        // again, and the wait goes on silently.
        for (int i = 0; i < 4; i++) {
            Step(kNoKey);
            modes.push_back(gLabNotice.mode);
            EXPECT_EQ(gLabNotice.number, 0);
        }
        EXPECT_EQ(modes, (std::vector<int>{2, 1, 3, 1}));
        EXPECT_EQ(Sounds(mark), std::vector<SoundEvent>{kSoundEventRefused});
        // The order matters: the cartridge must accept the cleared handout before the game's store
        // gains the item. Stored first, the item would exist twice if the player then gave up.
        EXPECT_EQ(BankWrites(), banks);  // nothing in bank 3 before the cartridge took it
        EXPECT_EQ(KernelTesting::TheLabFakes().item_counts[2], 0);
        modes.clear();
        mark = Mark();
        for (int i = 0; i < 4; i++) {
            Step(kNoKey);
            modes.push_back(gLabNotice.mode);
        }
        // Back: mode 0 for three updates (effect 330 on the second), the retry on the third.
        EXPECT_EQ(modes, (std::vector<int>{0, 0, 0, 255}));
        EXPECT_EQ(Sounds(mark),
                  (std::vector<SoundEvent>{kSoundEventCartWrite, kSoundEventSaved, kSoundEventLabPanelClose}));
        EXPECT_EQ(Count("GbCart_WriteAllBlocks 0"), 2);
        EXPECT_EQ(Count("GbCart_EndAccess 0"), 1);
        // The retry repeats the write and not the steps before it, so two writes go with one
        // handout change and one added item.
        EXPECT_EQ(Count("GbCart_SetGiftHandout 0 0"), 1);
        EXPECT_EQ(KernelTesting::TheLabFakes().item_counts[2], 1);
        EXPECT_EQ(KernelTesting::TheLabFakes().item_entries[2][0][1], 1);  // added once
        EXPECT_GT(BankWrites(), banks);
        EXPECT_EQ(s->itemGift, 0);
    }));
}

// Giving up must undo what was prepared. Both gifts are still offered, the flash is untouched, and
// the slot is reloaded once although there was no second write.
TEST_P(LabHubGifts, BAfterAFailedWriteGivesTheGiftUpAndKeepsItOffered) {
    ASSERT_TRUE(RunOnGame([&] {
        Video_SetFrameRateForTests(GetParam());
        // An item and a creature, each sent and given up.
        for (uint16_t col : {2, 3}) {
            KernelTesting::ResetLabFakes();
            KernelTesting::Recorder::Get().Clear();
            TheFakes().answers["GbCart_WriteAllBlocks"] = {0};
            TheFakes().answers["GbCart_PollReinsert"] = {kGbCartReinsertOut};
            LabHubState* s = OpenOn({42, true}, col, 0);
            ASSERT_NE(s, nullptr);
            if (col == 2) {
                // Moves to the game's own store, the place where an item kept by mistake would
                // show up in bank 3 and in item_counts[2], both checked below.
                Step(kDown);
                Step(kDown);
                Step(kNoKey);
            }
            ConfirmAndSave();  // the creature: A on the party places it
            if (col == 3) {
                Step(kNoKey);
            }
            Step(kNoKey);
            ASSERT_EQ(gLabNotice.mode, 1) << col;
            const int banks = BankWrites();
            const size_t mark = Mark();
            Step(kB);
            EXPECT_EQ(Sounds(mark).front(), kSoundEventBack);
            EXPECT_EQ(gLabNotice.mode, 255);
            Settle();
            EXPECT_EQ(Count("GbCart_ReloadSlot 0"), 1) << col;
            EXPECT_EQ(Count("GbCart_WriteAllBlocks 0"), 1);
            EXPECT_EQ(BankWrites(), banks);
            EXPECT_EQ(gLabShared.screenHasFocus, 1u);
            EXPECT_EQ(s->itemGift, 42);
            EXPECT_EQ(s->giftA, 83);
            EXPECT_EQ(Settings_GetPairByte(0), 1);
            EXPECT_EQ(KernelTesting::TheLabFakes().item_counts[2], 0);
            if (col == 3) {
                // The creature left the party list again.
                EXPECT_EQ(s->boxRecords[0].count, 0);
            }
        }
    }));
}

// Destinations are 0 for the party, 1 for the cartridge's boxes and 2 for the game's boxes; the
// first one with room is taken. Each box column's cursor also starts on its first box with room:
// {20, 20}, {4, 20} gives 1.
TEST_P(LabHubGifts, TheCreatureDialogStartsOnTheFirstDestinationThatTakesIt) {
    using Box = KernelTesting::LabFakes::Box;
    struct Case {
        bool firstGen;
        Box party;
        std::vector<Box> cartBoxes, gameBoxes;
        int16_t dest;  // -1 refused
        int16_t cartCursor, gameCursor;
    };
    const Case cases[] = {
        {false, {3, 6}, {{20, 20}, {4, 20}}, {{20, 20}, {20, 20}, {0, 20}}, 0, 1, 2},
        {false, {6, 6}, {{4, 20}}, {{0, 20}}, 1, 0, 0},
        {false, {6, 6}, {{20, 20}}, {{0, 20}}, 2, 0, 0},
        {true, {0, 6}, {{0, 20}}, {{20, 20}, {1, 20}}, 2, 0, 1},  // first generation: the game's boxes only
        {false, {6, 6}, {{20, 20}}, {{20, 20}}, -1, 0, 0},
    };
    ASSERT_TRUE(RunOnGame([&] {
        Video_SetFrameRateForTests(GetParam());
        for (const Case& c : cases) {
            KernelTesting::ResetLabFakes();
            auto& lab = KernelTesting::TheLabFakes();
            lab.party = c.party;
            lab.cart_boxes = c.cartBoxes;
            lab.game_boxes = c.gameBoxes;
            // OpenOn is not used here, because the number of boxes and the cartridge kind have to
            // be changed between the set-up and the A that opens the dialog.
            LabHubState* s = Enter(0, {0, true});
            ASSERT_NE(s, nullptr);
            TheFakes().cart.boxes[0] = int32_t(c.cartBoxes.size());
            if (c.firstGen) {
                gLabShared.cartKind = 1;
            }
            s->col = 3;
            s->row = 0;
            Step(kA);
            Settle();
            if (c.dest < 0) {
                EXPECT_EQ(gLabCreatureGift, nullptr);
                EXPECT_EQ(s->refusal, 4u);
                EXPECT_EQ(LabUi_CountOpenPanels(), 0);
                continue;
            }
            ASSERT_NE(gLabCreatureGift, nullptr);
            EXPECT_EQ(gLabCreatureGift->dest, c.dest);
            EXPECT_EQ(gLabCreatureGift->boxes.columnA.cursor, c.cartCursor);
            EXPECT_EQ(gLabCreatureGift->boxes.columnB.cursor, c.gameCursor);
            EXPECT_EQ(LabUi_CountOpenPanels(), 2);
            // The destination cursor never lands on a disabled one.
            for (int i = 0; i < 3; i++) {
                // Three Downs over three destinations are enough to go all the way round, so a
                // full one would be met if the cursor did not skip it.
                Step(kDown);
                Step(kNoKey);
                EXPECT_EQ(gLabCreatureGift->destFull[gLabCreatureGift->dest], 0);
            }
            Step(kB);
            Settle();
            EXPECT_EQ(gLabCreatureGift, nullptr);
            EXPECT_EQ(LabUi_CountOpenPanels(), 0);
        }
    }));
}

TEST_P(LabHubGifts, ACreatureForTheGamesBoxesIsMadeStoredAndNeverTouchesTheCartridge) {
    ASSERT_TRUE(RunOnGame([&] {
        Video_SetFrameRateForTests(GetParam());
        KernelTesting::Recorder::Get().Clear();
        auto& lab = KernelTesting::TheLabFakes();
        // With the party full, the dialog opens on destination 2, as asserted below. Only the
        // second of the two game boxes has room, 5 of 20.
        lab.party = {6, 6};
        lab.game_boxes = {{20, 20}, {5, 20}};
        LabHubState* s = OpenOn({0, true, true}, 3, 0);
        ASSERT_NE(s, nullptr);
        ASSERT_NE(gLabCreatureGift, nullptr);
        ASSERT_EQ(gLabCreatureGift->dest, 2);
        const int banks = BankWrites();
        size_t mark = Mark();
        Step(kA);  // to the boxes
        EXPECT_EQ(gLabCreatureGift->destActive, 0u);
        Step(kA);  // the box under the cursor: the first with room
        EXPECT_EQ(gLabCreatureGift->confirmPending, 1u);
        // The creature joins the list as soon as the box is chosen, 5 becoming 6, before the
        // player has confirmed anything. That is why giving up has to take it out again.
        EXPECT_EQ(s->boxRecords[2].count, 6);
        Step(kA);
        Step(kNoKey);
        Step(kNoKey);
        // The cartridge write sound is played here too, although the count below shows no write to
        // the cartridge. The closing sound comes twice because this dialog has two panels.
        EXPECT_EQ(Sounds(mark),
                  (std::vector<SoundEvent>{kSoundEventConfirm, kSoundEventGiftPlaced, kSoundEventCartWrite,
                                           kSoundEventSaved, kSoundEventLabPanelClose, kSoundEventLabPanelClose}));
        // The whole list is written, the five already there and then the new one, so the gift is
        // the last entry.
        ASSERT_EQ(lab.written_species.size(), 6u);
        EXPECT_EQ(lab.written_species.back(), 83);
        CreatureRecord made{};  // the entry keeps it as bytes at no particular alignment
        std::memcpy(&made, lab.records[2].entries[5]->creature, sizeof made);
        const CreatureRecord* c = &made;
        EXPECT_EQ(c->species, 83);
        EXPECT_EQ(c->held_item, 174);
        EXPECT_EQ(c->level, 5);
        EXPECT_EQ(c->trainer_id, 2000);
        EXPECT_EQ(c->friendship, 70);
        EXPECT_EQ(c->caught[1], 127);
        EXPECT_EQ(c->hp, c->max_hp);
        EXPECT_EQ(Count("GbCart_WriteAllBlocks 0"), 0);
        EXPECT_EQ(Settings_GetPairByte(0), 0);
        EXPECT_EQ(Settings_GetPairByte(1), 1);
        EXPECT_GT(BankWrites(), banks);
        Settle();
        // The second creature takes the first one's place.
        EXPECT_EQ(s->giftA, 207);
        EXPECT_EQ(s->giftB, 0);
        EXPECT_EQ(s->col, 3);
        EXPECT_EQ(s->row, 2);
        EXPECT_EQ(gLabCreatureGift, nullptr);
    }));
}

TEST_P(LabHubGifts, ACreatureForTheCartridgeLeavesTheOfferOnlyOnceTheCartridgeTookIt) {
    ASSERT_TRUE(RunOnGame([&] {
        Video_SetFrameRateForTests(GetParam());
        KernelTesting::Recorder::Get().Clear();
        TheFakes().answers["GbCart_WriteAllBlocks"] = {0, 1};
        TheFakes().answers["GbCart_PollReinsert"] = {kGbCartReinsertIdle, kGbCartReinsertBack};
        auto& lab = KernelTesting::TheLabFakes();
        lab.party = {2, 6};
        LabHubState* s = OpenOn({0, false, true}, 3, 0);
        ASSERT_NE(s, nullptr);
        ASSERT_NE(gLabCreatureGift, nullptr);
        // The only creature offered sits in giftA but belongs to pair byte 1. giftIndex keeps that
        // number, so that the right byte is cleared at the end.
        EXPECT_EQ(gLabCreatureGift->giftIndex, 1);
        Step(kA);  // the party
        Step(kA);
        Step(kNoKey);
        Step(kNoKey);  // the failed write
        EXPECT_EQ(gLabNotice.mode, 2);
        // The failed write leaves the pair byte at 1; it turns 0 only after the retry below has
        // succeeded. Cleared earlier, the gift would be lost if the player gave up now.
        EXPECT_EQ(Settings_GetPairByte(1), 1);
        EXPECT_EQ(s->giftA, 207);
        // The cartridge is reported back on the first of these steps, and the last of them makes
        // the retry.
        for (int i = 0; i < 4; i++) {
            Step(kNoKey);
        }
        EXPECT_EQ(Count("GbCart_WriteAllBlocks 0"), 2);
        EXPECT_EQ(Count("GbCart_ReloadSlot 0"), 1);
        EXPECT_EQ(Settings_GetPairByte(1), 0);
        // Two party members and the gift, written in a single pass. Had the retry built the list
        // again, this would hold more than three entries.
        EXPECT_EQ(lab.written_species, (std::vector<uint8_t>{0, 0, 207}));  // made and written once
        CreatureRecord made{};  // the entry keeps it as bytes at no particular alignment
        std::memcpy(&made, lab.records[0].entries[2]->creature, sizeof made);
        const CreatureRecord* c = &made;
        EXPECT_EQ(c->held_item, 150);
        EXPECT_EQ(s->giftA, 0);
    }));
}

}  // namespace
