// The exchange's partner picker and link scene on the lab harness with the cartridge layer's
// fakes: the objects of the own port 2 with ports 0 and 3, the ports' statuses and the refusals
// with message file 52's entries 9-12, yes and no with the partner's in-use bit, a lone cartridge
// and one pulled; the scene's states through a whole trade (the evolution screens unable to open,
// so the trade goes on), and the moves no edition knows arriving as 252.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fragments/lab_exchange/exchange.h"
#include "fragments/lab_exchange/exchange_share.h"
#include "fragments/lab_growth/evolve.h"
#include "fragments/lab_growth/evolve_screen.h"
#include "fragments/lab_library/lab_library.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/mode.h"
#include "kernel_testing.h"
#include "pending_fakes.h"
#include "testing/ScreenHarness.h"

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;
constexpr uint32_t kFlag8 = 1u << 8, kFlag9 = 1u << 9;

class Exchange : public Testing::LabTest {
protected:
    void SetUp() override {
        Testing::LabTest::SetUp();
        cart = Testing::ScreenCart({"graphics-tables", "species-tables", "lab-growth", "lab-exchange"});
        LoadCart(cart);
        Heap_CreateScratchPool();
        KernelTesting::Recorder::Get().Clear();
        LabUi_ResetPanels();
        gEvolveMsgBox = nullptr;
        gEvolveScreen = nullptr;
        gLabShared.screenHasFocus = 1;
        Input_SetRepeatSource(0);
        ASSERT_TRUE(RunOnGame([] {
            Archive_OpenCommon(kAssetMessages);
            Msg_LoadFile(52);
        }));
    }
    void TearDown() override {
        gEvolveMsgBox = nullptr;
        gExchangePicker = nullptr;
        Testing::LabTest::TearDown();
    }
    // A cartridge in the port: load error 0 and both map flags by default.
    static void Insert(int port, int error = 0, uint32_t flags = kFlag8 | kFlag9) {
        auto& c = KernelTesting::TheFakes().cart;
        c.load_error[port] = error;
        c.kind[port] = 5;
        c.flags[port] = flags;
        c.trainer_id[port] = uint16_t(100 + port);
    }
    void Press(uint16_t buttons) {
        Testing::PadRecord(0).pressed = buttons;
        LabUi_UpdatePanels();
        Testing::PadRecord(0).pressed = 0;
    }
    void Frames(int n) {
        for (int i = 0; i < n; i++) {
            Press(0);
        }
    }
    // Opens the picker for the own port and lets its frames open.
    void OpenPicker(int own) {
        Mode_SetSelectedPort(own);
        Exchange_InitPicker();
        ASSERT_NE(Exchange_OpenPicker(), nullptr);
        Frames(20);
        ASSERT_EQ(gLabPanels[1].state, kLabPanelOpen);
        KernelTesting::Recorder::Get().Clear();
    }

    KernelTesting::SmallHeap heap;
    SynthCart::Cart cart;
};

TEST_F(Exchange, OwnPortTwoWithPortsZeroAndThree) {
    Insert(0);
    Insert(2);
    Insert(3);
    OpenPicker(2);
    EXPECT_EQ(gExchangeObjectCount, 3);
    EXPECT_EQ(gExchangeCartObjects[0].port, 2);
    EXPECT_EQ(gExchangeCartObjects[1].port, 0);
    EXPECT_EQ(gExchangeCartObjects[2].port, 3);
    EXPECT_EQ(gExchangeCartObjects[3].port, -1);
    EXPECT_EQ(gExchangeCartObjects[1].state, 3);  // flown in, idle
    EXPECT_EQ(gLabShared.screenHasFocus, 0u);
    EXPECT_EQ(gLabShared.screenVisible, 0u);
    Press(kRight);
    EXPECT_EQ(gExchangeCursor, 1);
    const size_t mark = Testing::RecordMark();
    Press(kRight);  // position 2 has no cartridge
    EXPECT_EQ(gExchangeCursor, 1);
    EXPECT_TRUE(Testing::SoundsSince(mark).empty());
    Press(kLeft);
    EXPECT_EQ(gExchangeCursor, 0);
}

TEST_F(Exchange, PortStatusesAndTheirRefusals) {
    const struct {
        int error;
        uint32_t flags;
        int status;
    } kCases[] = {{0, kFlag8 | kFlag9, 0}, {0, kFlag9, 3}, {0, kFlag8, 4}, {0, 0, 4},
                  {2, 0, 1},               {3, 0, 2},     {5, 0, 2},      {1, 0, -1}, {4, 0, -1}};
    for (const auto& c : kCases) {
        Insert(1, c.error, c.flags);
        Exchange_ReadPortRecords();
        EXPECT_EQ(Exchange_ClassifyPort(1), c.status) << c.error << " " << c.flags;
    }
    // A present cartridge that cannot trade: its message box, the cursor stays, nothing chosen.
    for (const auto& c : kCases) {
        if (c.status < 1) {
            continue;
        }
        SCOPED_TRACE(c.status);
        LabUi_ResetPanels();
        gEvolveMsgBox = nullptr;
        Insert(0);
        Insert(1, c.error, c.flags);
        OpenPicker(0);
        Press(kA);
        ASSERT_NE(gEvolveMsgBox, nullptr);
        EXPECT_EQ(std::string(gEvolveMsgBox->entry), Msg_Get(52, 8 + c.status));
        EXPECT_EQ(gExchangePicker->focus, 0u);
        EXPECT_EQ(gExchangePickerState, kExchangePickerChoosing);
        EXPECT_FALSE(KernelTesting::TheFakes().cart.in_use[1]);
        Exchange_PickerClosed();
    }
}

TEST_F(Exchange, YesKeepsThePartnerAndNoReleasesIt) {
    Insert(0);
    Insert(1);
    OpenPicker(0);
    Press(kA);
    EXPECT_EQ(gExchangePickerState, kExchangePickerChosen);
    EXPECT_TRUE(KernelTesting::TheFakes().cart.in_use[1]);
    Frames(10);
    EXPECT_EQ(gExchangePartnerPort, 1);
    EXPECT_EQ(gExchangePickerState, kExchangePickerConfirm);
    Frames(10);
    ASSERT_EQ(gLabPanels[3].state, kLabPanelOpen);
    // No: the cartridge fades, then the candidates fly in again and the in-use bit goes.
    Press(kDown);
    Press(kA);
    EXPECT_EQ(gExchangeChoice, 1);
    EXPECT_EQ(gExchangeCartObjects[1].state, 5);
    Frames(20);
    EXPECT_EQ(gExchangePartnerPort, 255);
    EXPECT_FALSE(KernelTesting::TheFakes().cart.in_use[1]);
    EXPECT_EQ(gExchangePickerState, kExchangePickerChoosing);
    Frames(20);
    // Yes: the picker closes with the partner kept.
    Press(kA);
    Frames(20);
    ASSERT_EQ(gLabPanels[3].state, kLabPanelOpen);
    Press(kA);
    Frames(20);
    EXPECT_EQ(gExchangePickerState, kExchangePickerClosed);
    EXPECT_EQ(Exchange_GetPort(1), 1);
    EXPECT_TRUE(KernelTesting::TheFakes().cart.in_use[1]);
    EXPECT_EQ(gLabShared.screenHasFocus, 1u);
    EXPECT_EQ(gExchangePicker, nullptr);
}

TEST_F(Exchange, ALoneCartridgeHasNoPartnerAndAPulledOneLeaves) {
    Insert(0);
    Insert(3);
    OpenPicker(0);
    KernelTesting::TheFakes().cart.load_error[3] = 1;  // pulled
    Frames(1);
    EXPECT_EQ(gExchangeCartObjects[1].port, -1);
    EXPECT_EQ(gExchangeCartObjects[1].visible, 0);
    size_t mark = Testing::RecordMark();
    Press(kA);
    EXPECT_EQ(Testing::SoundsSince(mark), (std::vector<SoundEvent>{kSoundEventRefused}));
    mark = Testing::RecordMark();
    Press(kB);
    EXPECT_EQ(Testing::SoundsSince(mark).front(), kSoundEventBack);
    Frames(20);
    EXPECT_EQ(Exchange_GetPort(1), -1);
    EXPECT_EQ(gLabShared.screenHasFocus, 1u);
}

// A whole trade: the states the dispatcher and the scene pass through, each once, in order.
TEST_F(Exchange, TheSceneThroughAWholeTrade) {
    Exchange_InitScene();
    CreatureRecord* arriving = Exchange_GetSideCreature(0);
    *arriving = CreatureRecord{};
    arriving->species = 4;
    arriving->moves[0] = 165;
    arriving->moves[1] = 10;
    arriving->moves[2] = 254;
    *Exchange_GetSideCreature(1) = *arriving;
    // The evolution screens find no room: their callbacks run on the next update.
    std::vector<void*> taken;
    while (void* p = Heap_AllocScratch(256)) {
        taken.push_back(p);
    }
    std::vector<uint32_t> states;
    auto frame = [&] {
        Exchange_UpdateScene();
        if (states.empty() || states.back() != gExchangeScene.state) {
            states.push_back(gExchangeScene.state);
        }
    };
    auto until = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 400 && !done(); i++) {
            frame();
        }
        return done();
    };
    Exchange_SetSceneState(1);
    states.push_back(1);
    ASSERT_TRUE(until([] { return Exchange_QueryScene(1); }));
    Exchange_SetSceneState(19);  // side 0 offers its creature
    ASSERT_TRUE(until([] { return Exchange_QueryScene(2); }));
    Exchange_SetSceneState(20);
    ASSERT_TRUE(until([] { return Exchange_QueryScene(6); }));
    EXPECT_EQ(gExchangePictures[0].state, 4u);  // parked by the cable
    Exchange_SetSceneState(21);  // yes: both leave upward, the copies travel
    ASSERT_TRUE(until([] { return Exchange_QueryScene(8); }))
        << gExchangePictures[0].state << " " << gExchangePictures[1].state << " " << gExchangeTravel[0].state << " "
        << gExchangeTravel[1].state << " x " << gExchangeTravel[0].x << " " << gExchangeTravel[1].x << " trail "
        << gExchangeTravel[0].trailCount << " S " << gExchangeScene.state << " y " << gExchangePictures[0].y;
    EXPECT_EQ(gExchangeTravel[0].state, 0u);
    Exchange_SetSceneState(12);
    ASSERT_TRUE(until([] { return Exchange_QueryScene(3); }));
    EXPECT_EQ(states, (std::vector<uint32_t>{1, 2, 3, 6, 7, 9, 10, 12, 13, 14, 15, 16, 17, 0}));
    EXPECT_EQ(gExchangeScene.flags, 0);
    EXPECT_EQ(gLabShared.screenHasFocus, 1u);
    const uint8_t expected[4] = {252, 10, 252, 0};
    for (int slot = 0; slot < 4; slot++) {
        EXPECT_EQ(arriving->moves[slot], expected[slot]) << slot;
    }
    EXPECT_EQ(gExchangeSides[1].speciesBefore, 4);
    for (void* p : taken) {
        Heap_FreeScratch(p);
    }
}

}  // namespace
