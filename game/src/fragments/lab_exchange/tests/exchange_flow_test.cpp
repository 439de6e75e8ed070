// The exchange's whole flow on the lab harness with the cartridge layer's fakes (ports 0 and 1):
// the welcome, the cartridge choice, both box views with their trade rules, the trade question,
// the swap with its friendship rule, and the save choice: quitting, saving (lists, marks and mail
// into both cartridges, the part writers in order), a write that fails until the cartridge is back
// (only the open steps again), and giving up after one cartridge was written (both put back).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "data/creature.h"
#include "fragments/lab_creature_info/creature_info.h"
#include "fragments/lab_exchange/exchange.h"
#include "fragments/lab_exchange/exchange_box_view.h"
#include "fragments/lab_exchange/exchange_share.h"
#include "fragments/lab_growth/evolve.h"
#include "fragments/lab_growth/evolve_screen.h"
#include "fragments/lab_library/lab_library.h"
#include "gbcart/gbcart.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/mode.h"
#include "kernel_testing.h"
#include "pending/pending.h"
#include "pending_fakes.h"
#include "testing/ScreenHarness.h"

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000, kDown = 0x0400, kRight = 0x0100, kL = 0x0020, kR = 0x0010;
constexpr uint32_t kFlag8 = 1u << 8, kFlag9 = 1u << 9;
constexpr int32_t kParty = 0x20, kBox = 0x21, kMail = 0x25;

CreatureRecord Creature(uint8_t species, uint8_t item = 0, uint8_t flags = 0) {
    CreatureRecord r{};
    r.species = species;
    r.held_item = item;
    r.moves[0] = 33;
    r.level = 10;
    r.hp = 20;
    r.max_hp = 20;
    r.friendship = 5;
    r.flags = flags;
    r.dv = 0x1234;
    std::snprintf(r.nickname, sizeof r.nickname, "N%d", species);
    return r;
}

std::vector<uint8_t> Bytes(const CreatureRecord& r) {
    const auto* p = reinterpret_cast<const uint8_t*>(&r);
    return std::vector<uint8_t>(p, p + sizeof r);
}

CreatureRecord Record(const std::vector<uint8_t>& bytes) {
    CreatureRecord r{};
    std::memcpy(&r, bytes.data(), std::min(bytes.size(), sizeof r));
    return r;
}

class ExchangeFlow : public Testing::LabTest {
protected:
    void SetUp() override {
        Testing::LabTest::SetUp();
        cart = Testing::ScreenCart({"graphics-tables", "species-tables", "lab-growth", "lab-exchange", "lab-info"});
        LoadCart(cart);
        Heap_CreateScratchPool();
        KernelTesting::Recorder::Get().Clear();
        LabUi_ResetPanels();
        gEvolveMsgBox = nullptr;
        gEvolveScreen = nullptr;
        Input_SetRepeatSource(0);
        ASSERT_TRUE(RunOnGame([] {
            Archive_OpenCommon(kAssetMessages);
            for (int32_t file : {52, 38, 13, 14, 7}) {
                Msg_LoadFile(file);
            }
        }));
    }
    void TearDown() override {
        gEvolveMsgBox = nullptr;
        gExchangePicker = nullptr;
        // A test may end with a box view and its information pages open, which the exchange only
        // closes before it leaves: they went with this test's heap, and the next test's box view
        // would otherwise take the old pages for its own (fragment37 keeps a record it finds).
        gExchangeBoxView = nullptr;
        gCreatureInfo = nullptr;
        gCreatureInfoShown = nullptr;
        Testing::LabTest::TearDown();
    }
    static KernelTesting::FakeCartridges& Cart() {
        return KernelTesting::TheFakes().cart;
    }
    // A cartridge of the kind in the port with the party given; boxes 1-14 empty unless filled.
    static void Insert(int port, int kind, const std::vector<CreatureRecord>& party) {
        auto& c = Cart();
        c.load_error[port] = 0;
        c.kind[port] = kind;
        c.first_gen[port] = kind <= 4;
        c.flags[port] = kFlag8 | kFlag9;
        c.trainer_id[port] = uint16_t(100 + port);
        c.boxes[port] = kind <= 4 ? 12 : 14;
        auto& list = c.List(kParty, port, 0);
        list.clear();
        for (const CreatureRecord& r : party) {
            list.push_back(Bytes(r));
        }
    }
    static std::vector<CreatureRecord> Party(int port) {
        std::vector<CreatureRecord> out;
        for (const auto& e : Cart().List(kParty, port, 0)) {
            out.push_back(Record(e));
        }
        return out;
    }
    // One frame of the screen loop without its drawing: the machine, the widgets, a step.
    int Frame(uint16_t pressed = 0) {
        InputPad& pad = Testing::PadRecord(0);
        pad.pressed = pressed;
        pad.repeat = pressed;
        Exchange_UpdateScene();
        LabUi_UpdatePanels();
        const int r = Exchange_Step();
        pad.pressed = 0;
        pad.repeat = 0;
        return r;
    }
    bool Until(const std::function<bool()>& done, int frames = 600) {
        for (int i = 0; i < frames && !done(); i++) {
            if (Frame() == 0) {
                break;
            }
        }
        return done();
    }
    // The exchange as the entry leaves it before the loop, at the welcome.
    void Start(int own = 0) {
        Mode_SetSelectedPort(own);
        std::memset(gExchangeSides, 0, sizeof gExchangeSides);
        gExchangeLoadedPartner = -1;
        gExchangeCurrentSide = 0;
        gExchangeSaveState = 0;
        gLabShared.screenHasFocus = 1;
        gLabShared.screenVisible = 1;
        Exchange_InitScene();
        Exchange_InitPicker();
        gExchangeDispatchState = 1;
    }
    // From the welcome to side 0's box view with port 1 as the partner.
    void ToFirstBoxView() {
        Start();
        Frame(kA);
        ASSERT_EQ(gExchangeDispatchState, 2u);
        ASSERT_TRUE(Until([] { return gLabPanels[1].state == kLabPanelOpen; }));
        Frame(kA);  // the first candidate: port 1
        ASSERT_TRUE(Until([] { return gLabPanels[3].state == kLabPanelOpen; }));
        Frame(kA);  // yes
        ASSERT_TRUE(Until([] { return Exchange_BoxViewIsOpen() && BoxViewTakesInput(); }));
        ASSERT_EQ(gExchangeCurrentSide, 0);
    }
    static bool BoxViewTakesInput() {
        for (const LabPanel& p : gLabPanels) {
            if (p.onUpdate == Exchange_BoxViewUpdate) {
                return p.state == kLabPanelOpen && p.frameOn == 0 && gEvolveMsgBox == nullptr;
            }
        }
        return false;
    }
    // A on the box view's cell under the cursor, then yes on the information pages.
    void Choose() {
        ASSERT_TRUE(Until(BoxViewTakesInput));
        Frame(kA);
        ASSERT_TRUE(Until([] {
            return gCreatureInfo != nullptr && gCreatureInfo->page != nullptr &&
                   gCreatureInfo->page->state == kLabPanelOpen && gCreatureInfo->inputDelay != 0;
        }));
        Frame(kA);
    }
    // From the welcome through both choices to the trade question.
    void ToTradeQuestion() {
        ToFirstBoxView();
        Choose();
        ASSERT_TRUE(Until([] { return Exchange_BoxViewIsOpen() && gExchangeCurrentSide == 1; }))
            << gExchangeDispatchState << " req " << gExchangeMachineRequest << " chosen " << int(gExchangeSides[0].chosen)
            << " info " << (gCreatureInfo != nullptr) << " focus " << gLabShared.screenHasFocus << " scene "
            << gExchangeScene.state << " pic " << gExchangePictures[0].state;
        Choose();
        ASSERT_TRUE(Until([] { return gExchangeSaveState == 1 && gLabPanels[2].state == kLabPanelOpen; }));
        ASSERT_EQ(gExchangeDispatchState, 5u);
    }
    // Yes to the trade, then the save choice with its menu open; the evolution check of each arrival
    // (no evolution: a message) is answered with A.
    void ToSaveChoice() {
        ToTradeQuestion();
        Frame(kA);
        for (int i = 0; i < 3000 && !(gExchangeSaveState == 1 && gLabPanels[2].state == kLabPanelOpen); i++) {
            const bool evolving = gExchangeMachineRequest == 12 && gLabShared.screenHasFocus == 0 && i % 8 == 0;
            Frame(evolving ? kA : 0);
        }
        ASSERT_TRUE(gExchangeSaveState == 1 && gLabPanels[2].state == kLabPanelOpen)
            << gExchangeDispatchState << " req " << gExchangeMachineRequest << " scene " << gExchangeScene.state;
        ASSERT_EQ(gExchangeDispatchState, 6u);
    }
    void Pick(int choice) {
        for (int i = 0; i < choice; i++) {
            Frame(kDown);
        }
        Frame(kA);
    }

    KernelTesting::SmallHeap heap;
    SynthCart::Cart cart;
};

TEST_F(ExchangeFlow, BOnTheWelcomeAndAChoiceWithoutPartnerLeave) {
    Insert(0, 5, {Creature(1)});
    Start();
    size_t mark = Testing::RecordMark();
    Frame(kB);
    EXPECT_EQ(gExchangeDispatchState, 7u);
    EXPECT_EQ(Testing::SoundsSince(mark), std::vector<SoundEvent>{kSoundEventBack});

    Start();
    Frame(kA);
    ASSERT_TRUE(Until([] { return gLabPanels[1].state == kLabPanelOpen; }));
    Frame(kB);  // the picker closes without a partner
    ASSERT_TRUE(Until([] { return gExchangeDispatchState != 2; }));
    EXPECT_EQ(gExchangeDispatchState, 7u);
    EXPECT_TRUE(Testing::Recorded("GbCart_Write").empty());
}

TEST_F(ExchangeFlow, CancellingThePartnersBoxViewAndDecliningGoBackToTheChoice) {
    Insert(0, 5, {Creature(1), Creature(4)});
    Insert(1, 5, {Creature(7), Creature(10)});
    ToFirstBoxView();
    Choose();
    ASSERT_TRUE(Until([] { return Exchange_BoxViewIsOpen() && gExchangeCurrentSide == 1 && BoxViewTakesInput(); }));
    Frame(kB);
    ASSERT_TRUE(Until([] { return gExchangeDispatchState == 2; }));
    EXPECT_EQ(gExchangeMachineRequest, 8u);
    EXPECT_EQ(gExchangeCurrentSide, 0);

    ToTradeQuestion();
    Frame(kDown);
    Frame(kA);  // no
    ASSERT_TRUE(Until([] { return gExchangeDispatchState == 2; }, 2000));
    EXPECT_EQ(gExchangeMachineRequest, 11u);
    EXPECT_EQ(Party(0)[0].species, 1);
    EXPECT_TRUE(Testing::Recorded("GbCart_Write").empty());
}

TEST_F(ExchangeFlow, QuittingWithoutSavingWritesNothing) {
    Insert(0, 5, {Creature(1), Creature(4)});
    Insert(1, 5, {Creature(7), Creature(10)});
    ToSaveChoice();
    // In memory the two creatures changed places; the cartridges still hold their own.
    EXPECT_EQ(Exchange_GetChosenRecord(0)->species, 7);
    EXPECT_EQ(Exchange_GetChosenRecord(1)->species, 1);
    Pick(2);
    ASSERT_TRUE(Until([] { return gExchangeDispatchState == 7; }));
    EXPECT_TRUE(Testing::Recorded("GbCart_Write").empty());
    EXPECT_TRUE(Testing::Recorded("GbCart_KeepSaveCopy").empty());
    EXPECT_EQ(Party(0)[0].species, 1);
    EXPECT_EQ(Party(1)[0].species, 7);
    EXPECT_EQ(Testing::Recorded("GbCart_ClearSlotInUse 1").size(), 1u);
}

TEST_F(ExchangeFlow, SavingWritesBothCartridgesAndContinuesWithTheSameOwnCartridge) {
    // Port 1's creature holds mail (item 0x9E); both are second-generation editions.
    Insert(0, 5, {Creature(1), Creature(4)});
    Insert(1, 6, {Creature(7, 0x9E), Creature(10)});
    std::vector<uint8_t> letter(118, 0);
    letter[0] = 0x55;
    Cart().List(kMail, 1, 0) = {letter};
    ToSaveChoice();
    KernelTesting::Recorder::Get().Clear();
    Pick(1);  // save and continue
    ASSERT_TRUE(Until([] { return gExchangeDispatchState == 2; }));
    EXPECT_EQ(Party(0)[0].species, 7);
    EXPECT_EQ(Party(0)[0].friendship, 70);
    EXPECT_EQ(Party(1)[0].species, 1);
    EXPECT_EQ(Party(0)[1].species, 4);  // the rest of the list as it was
    // The letter went with its creature; port 0 had none to give back.
    ASSERT_FALSE(Cart().List(kMail, 0, 0).empty());
    EXPECT_EQ(Cart().List(kMail, 0, 0)[0][0], 0x55);
    EXPECT_EQ(Cart().List(kMail, 1, 0)[0][0], 0);
    const std::vector<std::string> writes = Testing::Recorded("GbCart_Write");
    EXPECT_EQ(writes, (std::vector<std::string>{"GbCart_WriteChecksum 0", "GbCart_WriteChecksum 1",
                                                "GbCart_WriteBoxes 0", "GbCart_WriteExtraBlock 0",
                                                "GbCart_WriteMainBlock 0", "GbCart_WriteBoxes 1",
                                                "GbCart_WriteExtraBlock 1", "GbCart_WriteMainBlock 1"}));
    EXPECT_EQ(Testing::Recorded("GbCart_MarkSpecies"),
              (std::vector<std::string>{"GbCart_MarkSpecies 0 7 4660 3", "GbCart_MarkSpecies 1 1 4660 3"}));
    EXPECT_EQ(Testing::Recorded("GbCart_RequireSameCart").size(), 2u);
    EXPECT_EQ(Exchange_GetPort(0), 0);
}

TEST_F(ExchangeFlow, FirstGenerationOnBothSidesWritesNoMailAndAReceivedEggMarksNothing) {
    Insert(0, 2, {Creature(1, 0x9E), Creature(4)});
    Insert(1, 3, {Creature(7, 0, kCreatureFlagEgg), Creature(10)});
    ToSaveChoice();
    KernelTesting::Recorder::Get().Clear();
    Pick(0);
    ASSERT_TRUE(Until([] { return gExchangeDispatchState == 7; }));
    EXPECT_TRUE(Cart().List(kMail, 0, 0).empty());
    EXPECT_TRUE(Cart().List(kMail, 1, 0).empty());
    // Only port 1's arrival (a creature, not an egg) is marked.
    EXPECT_EQ(Testing::Recorded("GbCart_MarkSpecies"), (std::vector<std::string>{"GbCart_MarkSpecies 1 1 4660 3"}));
    EXPECT_EQ(Party(0)[0].flags & kCreatureFlagEgg, kCreatureFlagEgg);
    EXPECT_EQ(Party(0)[0].friendship, 5);  // an egg keeps its cycles
}

TEST_F(ExchangeFlow, AFailedWriteWaitsForTheCartridgeAndFinishesOnlyTheOpenSteps) {
    Insert(0, 5, {Creature(1), Creature(4)});
    Insert(1, 5, {Creature(7), Creature(10)});
    ToSaveChoice();
    KernelTesting::Recorder::Get().Clear();
    auto& fakes = KernelTesting::TheFakes();
    fakes.Script("GbCart_WriteBoxes", {1, 0});  // port 1's boxes fail once
    fakes.Script("GbCart_PollReinsert", {kGbCartReinsertOut, kGbCartReinsertOut, kGbCartReinsertBack});
    Pick(0);
    ASSERT_TRUE(Until([] { return gExchangeDispatchState == 7; }));
    EXPECT_EQ(Testing::Recorded("GbCart_Write"),
              (std::vector<std::string>{"GbCart_WriteChecksum 0", "GbCart_WriteChecksum 1", "GbCart_WriteBoxes 0",
                                        "GbCart_WriteExtraBlock 0", "GbCart_WriteMainBlock 0", "GbCart_WriteBoxes 1",
                                        "GbCart_WriteBoxes 1", "GbCart_WriteExtraBlock 1",
                                        "GbCart_WriteMainBlock 1"}));
    EXPECT_EQ(Testing::Recorded("GbCart_MarkSpecies").size(), 2u);  // the lists went in once
    EXPECT_EQ(Party(1)[0].species, 1);
}

TEST_F(ExchangeFlow, GivingUpAfterOneCartridgeWasWrittenPutsBothBack) {
    Insert(0, 5, {Creature(1), Creature(4)});
    Insert(1, 5, {Creature(7), Creature(10)});
    ToSaveChoice();
    KernelTesting::Recorder::Get().Clear();
    auto& fakes = KernelTesting::TheFakes();
    fakes.Script("GbCart_WriteBoxes", {1, 0});  // port 0 written, port 1 pulled
    fakes.Script("GbCart_PollReinsert", {kGbCartReinsertOut, kGbCartReinsertOut, kGbCartReinsertOut,
                                         kGbCartReinsertOut});
    Pick(0);
    ASSERT_TRUE(Until([] { return Exchange_ConfirmStatus() == 1; }));
    // Written in the fakes' lists: port 0 now holds port 1's creature.
    EXPECT_EQ(Party(0)[0].species, 7);
    Frame(kB);
    ASSERT_TRUE(Until([] { return gExchangeDispatchState == 7; }));
    EXPECT_EQ(Testing::Recorded("GbCart_KeepSaveCopy"),
              (std::vector<std::string>{"GbCart_KeepSaveCopy 0", "GbCart_KeepSaveCopy 1"}));
    EXPECT_EQ(Testing::Recorded("GbCart_RestoreSaveCopy"),
              (std::vector<std::string>{"GbCart_RestoreSaveCopy 0", "GbCart_RestoreSaveCopy 1"}));
    EXPECT_EQ(Party(0)[0].species, 1);
    EXPECT_EQ(Party(1)[0].species, 7);
    EXPECT_EQ(gExchangeContinue, 0u);
}

TEST_F(ExchangeFlow, ArrivalFriendship) {
    const struct {
        uint8_t flags;
        int kind;
        uint8_t friendship;
    } cases[] = {
        {0, 5, 70},
        {kCreatureFlagEgg, 5, 5},                          // an egg keeps its cycles
        {kCreatureFlagVariant, 5, 5},                      // the variant to a second-generation edition
        {kCreatureFlagVariant, 4, 5},
        {kCreatureFlagVariant, 2, 70},                     // to kinds 1-3 it gets 70
        {kCreatureFlagVariant | kCreatureFlagEgg, 3, 70},  // a received variant egg too
        {kCreatureFlagVariant | kCreatureFlagEgg, 7, 5},
    };
    for (const auto& c : cases) {
        Insert(0, c.kind, {});
        Insert(1, 5, {});
        std::memset(gExchangeSides, 0, sizeof gExchangeSides);
        gExchangeSides[0].port = 0;
        gExchangeSides[1].port = 1;
        gExchangeSides[1].lists[0].records[0] = Creature(25, 0, c.flags);
        Exchange_SwapChosen();
        EXPECT_EQ(gExchangeSides[0].lists[0].records[0].friendship, c.friendship)
            << int(c.flags) << " to kind " << c.kind;
    }
}

TEST_F(ExchangeFlow, DamagedRecordsAndPartiesLeftWithoutAUsableCreature) {
    const struct {
        uint8_t species;
        uint8_t moves[4];
        bool damaged;
    } records[] = {
        {1, {33, 0, 0, 0}, false}, {252, {33, 0, 0, 0}, true}, {1, {0, 0, 0, 0}, true},
        {1, {165, 0, 0, 0}, true}, {1, {33, 253, 0, 0}, true}, {1, {33, 0, 165, 0}, false},
        {1, {33, 251, 0, 0}, false},
    };
    for (const auto& c : records) {
        CreatureRecord r = Creature(c.species);
        std::memcpy(r.moves, c.moves, 4);
        EXPECT_EQ(Exchange_IsRecordDamaged(r), c.damaged) << int(c.moves[0]) << " " << int(c.moves[1]);
    }
    std::memset(gExchangeSides, 0, sizeof gExchangeSides);
    ExchangeSide& a = gExchangeSides[0];
    ExchangeSide& b = gExchangeSides[1];
    a.lists[0].count = 2;
    a.lists[0].records[0] = Creature(1);
    a.lists[0].records[1] = Creature(4, 0, kCreatureFlagEgg);
    b.lists[0].count = 1;
    b.lists[0].records[0] = Creature(7, 0, kCreatureFlagEgg);
    // Side 0 gives its only usable creature for an egg.
    EXPECT_TRUE(Exchange_WouldLeaveNoUsable());
    a.lists[0].records[1].flags = 0;
    a.lists[0].records[1].hp = 0;  // fainted
    EXPECT_TRUE(Exchange_WouldLeaveNoUsable());
    a.lists[0].records[1].hp = 3;
    b.lists[0].records[0].flags = 0;
    EXPECT_FALSE(Exchange_WouldLeaveNoUsable());
    a.chosenList = 1;
    b.chosenList = 2;  // both in boxes
    b.lists[0].records[0].flags = kCreatureFlagEgg;
    EXPECT_FALSE(Exchange_WouldLeaveNoUsable());
}

TEST_F(ExchangeFlow, TheBoxViewsTabsAndRefusals) {
    // Port 0: party only (L and R sound 5). Port 1: boxes 2 and 5 hold creatures.
    Insert(0, 5, {Creature(1, 0x9E), Creature(4)});
    Insert(1, 5, {Creature(7), Creature(10)});
    Cart().List(kBox, 1, 1) = {Bytes(Creature(13))};
    Cart().List(kBox, 1, 4) = {Bytes(Creature(16)), Bytes(Creature(19))};
    ToFirstBoxView();
    EXPECT_EQ(Exchange_BoxViewTabCount(), 0);
    size_t mark = Testing::RecordMark();
    Frame(kR);
    Frame(kL);
    EXPECT_EQ(Testing::SoundsSince(mark), (std::vector<SoundEvent>{kSoundEventRefused, kSoundEventRefused}));
    mark = Testing::RecordMark();
    Frame(kRight);
    Frame(kRight);
    Frame(kA);  // cell 2 is empty
    EXPECT_EQ(Testing::SoundsSince(mark),
              (std::vector<SoundEvent>{kSoundEventCursor, kSoundEventCursor, kSoundEventRefused}));
    Frame(kB);
    ASSERT_TRUE(Until([] { return gExchangeDispatchState == 3 || gExchangeDispatchState == 2; }));
    ASSERT_TRUE(Until([] { return gExchangeDispatchState == 2; }));

    // Side 0 offers the creature with mail: the partner may only give a party creature.
    ASSERT_TRUE(Until([] { return gLabPanels[1].state == kLabPanelOpen; }));
    Frame(kA);
    ASSERT_TRUE(Until([] { return gLabPanels[3].state == kLabPanelOpen; }));
    Frame(kA);
    Choose();
    ASSERT_TRUE(Until([] {
        return Exchange_BoxViewIsOpen() && gExchangeCurrentSide == 1 && gEvolveMsgBox != nullptr &&
               gEvolveMsgBox->panel->state == kLabPanelOpen;
    }));
    EXPECT_STREQ(gEvolveMsgBox->text, Msg_Get(52, 26));
    EXPECT_EQ(Exchange_BoxViewTabCount(), 2);
    EXPECT_FALSE(Exchange_BoxViewCanSwitchTabs());
    Frame(kA);  // the message closes
    ASSERT_TRUE(Until(BoxViewTakesInput));
    mark = Testing::RecordMark();
    Frame(kR);
    EXPECT_EQ(Testing::SoundsSince(mark), std::vector<SoundEvent>{kSoundEventRefused});
    EXPECT_EQ(Exchange_BoxViewCurrentList(), 0);
}

// The partner's box view refuses with a message and stays: a damaged record (52/29), mail from a
// box while side 0's creature lies in a box of a same-generation trade (52/27), and a choice that
// leaves side 0's party with an egg only (52/28); a usable choice opens the information pages.
TEST_F(ExchangeFlow, ThePartnersRefusals) {
    const struct {
        CreatureRecord offered;   // side 0's chosen creature
        uint8_t offeredList;      // 0 the party, 1 box 1
        CreatureRecord partner;   // side 1's party creature under the cursor
        int message;              // -1: the information pages open
    } cases[] = {
        {Creature(1), 0, [] { CreatureRecord r = Creature(7); r.moves[1] = 165; r.moves[0] = 0; return r; }(), 29},
        {Creature(1), 1, Creature(7, 0x9E), 27},
        {Creature(1), 0, Creature(7, 0, kCreatureFlagEgg), 28},
        {Creature(1), 0, Creature(7), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        Insert(0, 5, {});
        Insert(1, 5, {c.partner, Creature(10)});
        LabUi_ResetPanels();
        gEvolveMsgBox = nullptr;
        Start();
        ExchangeSide& own = gExchangeSides[0];
        own.port = 0;
        own.chosen = 1;
        own.chosenList = c.offeredList;
        own.chosenSlot = 0;
        own.lists[0].count = 1;
        own.lists[0].records[0] = c.offeredList == 0 ? c.offered : Creature(4);
        own.lists[c.offeredList].records[0] = c.offered;
        gExchangeCrossGen = 0;
        gExchangeDispatchState = 4;
        gExchangeCurrentSide = 1;
        Exchange_OpenBoxView(1, 1);
        ASSERT_TRUE(Until(BoxViewTakesInput));
        const size_t mark = Testing::RecordMark();
        Frame(kA);
        if (c.message < 0) {
            EXPECT_EQ(Testing::SoundsSince(mark), std::vector<SoundEvent>{kSoundEventEntryChosen});
            EXPECT_EQ(gEvolveMsgBox, nullptr);
        } else {
            ASSERT_NE(gEvolveMsgBox, nullptr);
            EXPECT_STREQ(gEvolveMsgBox->text, Msg_Get(52, c.message));
        }
        EXPECT_TRUE(Exchange_BoxViewIsOpen());
        EXPECT_EQ(gExchangeSides[1].chosen, 0);
        // Closed again for the next case.
        Frame(kB);
        Until([] { return !Exchange_BoxViewIsOpen() && gCreatureInfo == nullptr; }, 120);
        for (int i = 0; i < 60 && Exchange_BoxViewIsOpen(); i++) {
            Frame(i % 10 == 0 ? kB : 0);
        }
    }
}

// Across generations the second-generation side is told what the first-generation cartridge
// cannot take (52/25); the first-generation side is not.
TEST_F(ExchangeFlow, ACrossGenerationTradeWarnsTheSecondGenerationSide) {
    for (const int kind : {5, 2}) {
        SCOPED_TRACE(kind);
        Insert(0, kind, {Creature(1)});
        Insert(1, kind == 5 ? 2 : 5, {Creature(7)});
        LabUi_ResetPanels();
        gEvolveMsgBox = nullptr;
        Start();
        gExchangeSides[1].port = 1;
        gExchangeCrossGen = 1;
        gExchangeDispatchState = 4;
        Exchange_OpenBoxView(0, 0);
        Until([] { return gEvolveMsgBox != nullptr || BoxViewTakesInput(); });
        if (kind == 5) {
            ASSERT_NE(gEvolveMsgBox, nullptr);
            EXPECT_STREQ(gEvolveMsgBox->text, Msg_Get(52, 25));
        } else {
            EXPECT_EQ(gEvolveMsgBox, nullptr);
        }
        EXPECT_EQ(gLabShared.screenVisible, 0u);  // the view covers the machine
        for (int i = 0; i < 80 && Exchange_BoxViewIsOpen(); i++) {
            Frame(i % 10 == 0 ? kB : 0);
        }
    }
}

TEST_F(ExchangeFlow, TheTabAfterTheLastWrapsToTheParty) {
    Insert(0, 5, {Creature(1)});
    Insert(1, 5, {Creature(7)});
    Cart().List(kBox, 0, 2) = {Bytes(Creature(13))};
    ToFirstBoxView();
    ASSERT_EQ(Exchange_BoxViewTabCount(), 1);
    Frame(kR);
    ASSERT_TRUE(Until([] { return Exchange_BoxViewCurrentList() == 3; }));
    ASSERT_TRUE(Until(BoxViewTakesInput));
    Frame(0);
    Frame(kR);
    ASSERT_TRUE(Until([] { return Exchange_BoxViewCurrentList() == 0; }));
}

}  // namespace
