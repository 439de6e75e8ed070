// The lab harness as the PC screens' tests set it up: the synthetic species tables and the lab's
// growth and PC areas, a second-generation cartridge in port 0, fresh panels, scratch heap and
// fakes of the other PC share, and frames of the panels with buttons newly pressed.
#pragma once

#include <cstring>

#include "fragments/lab_growth/evolve.h"
#include "fragments/lab_pc/model/pc_model.h"
#include "fragments/lab_library/lab_library.h"
#include "graphics/utilities.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel_testing.h"
#include "pc_builders.h"
#include "pc_share_fakes.h"
#include "testing/ScreenHarness.h"

namespace PcTesting {

class DialogTest : public Testing::LabTest {
protected:
    void SetUp() override {
        Testing::LabTest::SetUp();
        cart = Testing::ScreenCart({"species-tables", "lab-growth", "lab-pc"});
        LoadCart(cart);
        Heap_CreateScratchPool();
        ResetShareFakes();
        KernelTesting::Recorder::Get().Clear();
        gLabShared.cartKind = 5;
        gLabShared.port = 0;
        gPcFollowUp = 0;
        gPcScreenStatus = 0;
        gPcUnlocked = 1;
        std::memset(gBoxListMailSlots, 0, sizeof gBoxListMailSlots);
        gEvolveMsgBox = nullptr;
        LabUi_ResetPanels();
        Input_SetRepeatSource(Input_PlayerPad[0]);
    }
    void TearDown() override {
        gEvolveMsgBox = nullptr;
        Testing::LabTest::TearDown();
    }
    // One frame with the buttons newly pressed (and held): the panels, then the screen's frame.
    void Press(uint16_t buttons) {
        Input_PlayerPad[0]->pressed = buttons;
        Input_PlayerPad[0]->held = buttons;
        LabUi_UpdatePanels();
        ScreenFrame();
        Input_PlayerPad[0]->pressed = 0;
        Input_PlayerPad[0]->held = 0;
    }
    void Frames(int n) {
        for (int i = 0; i < n; i++) {
            Press(0);
        }
    }
    virtual void ScreenFrame() {}

    KernelTesting::SmallHeap heap;
    SynthCart::Cart cart;
    Sources src;
};

}  // namespace PcTesting
