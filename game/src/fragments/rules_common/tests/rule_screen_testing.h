// What the rule screens' booted tests share: the image with the rule screens' area, the caller's
// screen (its screen context, display lists and text printer, as the options screen or a cup
// screen makes them), the screens run from their cartridge ranges, and the event effects heard.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "pending_fakes.h"
#include "testing/ScreenHarness.h"

namespace RuleScreenTesting {

class RuleScreenTest : public Testing::ScreenTest {
  protected:
    void SetUp() override {
        Testing::ScreenTest::SetUp();
        Reset();
        cart = Testing::ScreenCart({"rule-screens", "graphics-tables"});
    }
    void TearDown() override {
        Reset();
        Testing::ScreenTest::TearDown();
    }
    static void Reset() {
        KernelTesting::TheFakes().on_sound_effect = nullptr;
        KernelTesting::TheFakes().keyboard_types = false;
        KernelTesting::TheFakes().keyboard_text.clear();
    }
    SynthCart::Cart cart;
};

// On the game thread: the screen a caller of the rule screens has open while it runs them.
struct CallerScreen {
    ScreenContext* screen = nullptr;
    TextPrinter* printer = nullptr;
    const DisplayListBuffer* lists = nullptr;
    void Open() {
        Heap_PushRegion(HeapTag("OPTN"));
        Gfx_AllocDisplayLists(0x10000, 0);
        screen = Screen_Create(1, 0, 2, 0, 2, 1);
        Archive_OpenCommon(3);
        printer = Text_CreatePrinter(28, 0);
        Screen_Open(screen);
        lists = Gfx_GetDisplayListBuffer();
    }
    void Close() {
        Screen_Close();
        Text_FreePrinter();
        Gfx_FreeDisplayLists();
        Heap_PopRegion(HeapTag("OPTN"));
    }
    // Whether the screen, its display lists and its printer are still the caller's.
    bool Unchanged() const {
        return Screen_GetCurrent() == screen && Text_GetPrinter() == printer && Gfx_GetDisplayListBuffer() == lists;
    }
};

inline uint32_t RunViewer(uint32_t context, const RulesRecord* rules) {
    return Frag_RunImage(kLinkRange_fragment83, context, uint64_t(reinterpret_cast<uintptr_t>(rules)));
}

inline uint32_t RunEditor() {
    return Frag_RunImage(kLinkRange_fragment82, 0, 0);
}

// The event effects played while the body runs, in order.
inline std::vector<SoundEvent> EffectsDuring(const std::function<void()>& body) {
    const size_t mark = Testing::RecordMark();
    body();
    return KernelTesting::RecordedEffects(mark);
}

inline bool Contains(const std::vector<SoundEvent>& v, SoundEvent x) {
    return std::find(v.begin(), v.end(), x) != v.end();
}

}  // namespace RuleScreenTesting
