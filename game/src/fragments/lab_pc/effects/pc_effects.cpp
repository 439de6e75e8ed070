// The PC screens' exchange effects' common steps: the fade, the highlight and its bars, the
// moving things' alpha and the effect's subject.
#include "fragments/lab_pc/effects/pc_effects.h"

#include <cstring>

#include "fragments/lab_library/lab_library.h"
#include "graphics/display_list.h"
#include "graphics/text.h"
#include "kernel/heap.h"

namespace {

// The highlight's colours at full strength lie in the overlay's data; this stands for them.
constexpr uint8_t kHighlight[3] = {255, 230, 140};

uint8_t g_highlight[3];

}  // namespace

void PcFx_GetFade(int16_t* half, int16_t* fade) {
    const int32_t h = gLabSwapFx.frameTotal / 2;
    *half = int16_t(h);
    if (h == 0) {
        *fade = 0;
        return;
    }
    int32_t f = LabUi_Round(float(gLabSwapFx.framesLeft - h) * 255.0f / float(h));
    *fade = int16_t(f > 255 ? 255 : f < -255 ? -255 : f);
}


uint8_t PcFx_MovingAlpha() {
    int16_t half = 0, fade = 0;
    PcFx_GetFade(&half, &fade);
    return uint8_t(fade > 0 ? fade : -fade);
}


bool PcFx_AtMiddle() {
    return gLabSwapFx.framesLeft == gLabSwapFx.frameTotal / 2;
}


void PcFx_DrawBar(int32_t x, int32_t y, int32_t w, int32_t h) {
    LabUi_FillSolid(g_highlight[0], g_highlight[1], g_highlight[2], x, y, w, h);
}


void PcFx_SetHighlightColor() {
    int16_t half = 0, fade = 0;
    PcFx_GetFade(&half, &fade);
    const int32_t strength = 255 - (fade > 0 ? fade : -fade);
    for (int i = 0; i < 3; i++) {
        g_highlight[i] = uint8_t(kHighlight[i] * strength / 255);
    }
}


void PcFx_SetFadeAlpha(uint8_t alpha) {
    Text_SetColor(255, 255, 255, alpha);
    Gfx_Append(&gGfxWritePos, 0xE200001C, alpha == 255 ? 0x0F0A7008u : 0x00504240u);
}


void* PcFx_AllocSubject(uint32_t size) {
    void* s = Heap_AllocScratch(size);
    if (s == nullptr) {
        gLabShared.screenHasFocus = 1;
        return nullptr;
    }
    std::memset(s, 0, size);
    return s;
}
