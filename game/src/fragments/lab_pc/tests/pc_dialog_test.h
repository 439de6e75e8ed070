// The lab harness as the PC screens' tests set it up: the synthetic species tables and the lab's
// growth and PC areas with the test font, a second-generation cartridge in port 0, fresh panels,
// scratch heap, the PC's hooks as the entry fills them with fakes of the other PC share's
// hand-overs in the share's hook table, frames of the panels with buttons
// newly pressed, and on request a text printer whose glyphs a test finds among the commands.
#pragma once

#include <cstring>
#include <functional>
#include <vector>

#include "fragments/lab_growth/evolve.h"
#include "fragments/lab_pc/base/pc_screens.h"
#include "fragments/lab_pc/base/pc_widgets.h"
#include "fragments/lab_pc/entry/pc_entry.h"
#include "fragments/lab_pc/model/pc_model.h"
#include "fragments/lab_library/lab_library.h"
#include "graphics/display_list.h"
#include "graphics/text.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/mode.h"
#include "kernel_testing.h"
#include "pc_builders.h"
#include "pc_pad.h"
#include "pc_share_fakes.h"
#include "synth_cart/Formats.h"
#include "pending_fakes.h"
#include "testing/ScreenHarness.h"

namespace PcTesting {

constexpr uint16_t kTestGlyphs = 8;

class DialogTest : public Testing::LabTest {
protected:
    void SetUp() override {
        Testing::LabTest::SetUp();
        cart = Testing::ScreenCart({"species-tables", "lab-growth", "lab-pc"});
        Testing::UseTestFont(cart, kTestGlyphs);
        // The cursors' corner brackets (sprite file 27), white.
        cart.SetArchiveFile(1, 27, SynthCart::SpriteFile({SynthCart::Texels16(64, 16, [](int, int) {
                                return SynthCart::Rgba5551(255, 255, 255);
                            })}));
        LoadCart(cart);
        Heap_CreateScratchPool();
        Pc_InstallHooks();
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
        Input_SetRepeatSource(0);
    }
    void TearDown() override {
        gEvolveMsgBox = nullptr;
        // The lists a test installed (Sources) or loaded into its pool, the widget records of a
        // screen it left open and an effect still running (its subject in this test's heap) go
        // with the test.
        Pc_ForgetLists();
        Pc_FreeWidgetRecords();
        LabUi_StartSwapFx(0, nullptr, nullptr, nullptr);
        if (Text_GetPrinter() != nullptr) {
            Text_FreePrinter();
        }
        KernelTesting::TheFakes().rom_font_offset = nullptr;
        // The PC's run an entry made (its model loader and view in this test's heap, served by the
        // loader thread of this test's boot) goes with the test: a later menu entry would ask that
        // loader for its model and wait for ever.
        gPcRun = PcRun{};
        gLabModelLoader = nullptr;
        Testing::LabTest::TearDown();
    }
    // A text printer with fonts 4, 8 and 16 of the test font (every printable character a glyph
    // of its cell), so that the texts a screen draws leave their glyphs' rectangles; `also` runs in
    // the same start of the game thread (a later RunOnGame starts the heap afresh, printer and all).
    void StartPrinter(const std::function<void()>& also = nullptr) {
        ASSERT_TRUE(RunOnGame([also] {
            if (also) {
                also();
            }
            Text_LoadCharMaps();
            Text_CreatePrinter(28, 0);
        }));
    }
    // Commands into the buffer from its start on, drawn into the full screen (its clip set).
    static void BeginCommands(std::vector<Gfx>& buffer) {
        static uint16_t pixels[4];
        static GfxImage screen{0, 2, 640, 480, pixels, nullptr};
        gGfxWritePos = buffer.data();
        Gfx_SetColorImage(&gGfxWritePos, &screen);
    }
    // The texture rectangles among commands (a text's glyphs, a cursor's corners): their left and
    // top edges in whole pixels.
    struct Corner {
        int x, y;
    };
    static std::vector<Corner> TexRects(const std::vector<Gfx>& commands) {
        std::vector<Corner> out;
        for (const Gfx& g : commands) {
            if ((uint32_t(g.w0) >> 24) == 0xE4) {
                out.push_back({int(g.w1 >> 14 & 0x3FF), int(g.w1 >> 2 & 0x3FF)});
            }
        }
        return out;
    }
    // How many of them begin inside the rectangle.
    static int TexRectsIn(const std::vector<Gfx>& commands, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (const Corner& c : TexRects(commands)) {
            n += c.x >= x0 && c.x < x1 && c.y >= y0 && c.y < y1;
        }
        return n;
    }
    // One frame with the buttons newly pressed (and held): the panels, then the screen's frame.
    void Press(uint16_t buttons) {
        PcTesting::SetPadButtons(buttons);
        LabUi_UpdatePanels();
        ScreenFrame();
        PcTesting::SetPadButtons(0);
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
