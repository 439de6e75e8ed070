// The academy library's counted heap regions, patch-node list and redraw control, and the
// background repaint under the patch nodes.
//
// The counted heap regions (a push records the heap's free size; a push beyond
// `kAcademyRegionDepth` is refused with one "[academy]" line, a pop without a push pops nothing),
// the patch-node list (nodes tagged WP00-WP99) and the redraw control: once a screen marks itself
// still on consecutive frames the full background is drawn twice (one per frame buffer) and then
// only the background under the patch nodes is repainted (`AcademyLib_DrawBackgroundPatch`, the 320
// x 240 tiled picture at twice its size, clipped to the screen).
#include <algorithm>
#include <cstdio>

#include "fragments/academy_shared_library/academy_commands.h"
#include "fragments/academy_shared_library/academy_library.h"
#include "graphics/screen.h"
#include "graphics/texture.h"
#include "kernel/heap.h"

using namespace AcademyCommands;

namespace {

struct Regions {
    int32_t counter = 1;
};
Regions g_regions;

struct Patches {
    UiNode* nodes[kAcademyPatchLimit] = {};
    int32_t count = 0;
};
Patches g_patches;

struct Redraw {
    int16_t still = 0;
    int16_t still_count = 2;
    int16_t patch_decision = 0;
    int16_t forced = 0;
};
Redraw g_redraw;

constexpr uint32_t PatchTag(int32_t i) {
    return uint32_t('W') << 24 | uint32_t('P') << 16 | uint32_t('0' + i / 10) << 8 | uint32_t('0' + i % 10);
}

}  // namespace

void AcademyLib_ResetRegionStack() {
    g_regions = {};
}

int32_t AcademyLib_PushRegion(uint32_t tag) {
    if (g_regions.counter > kAcademyRegionDepth) {
        std::fprintf(stderr, "[academy] region %c%c%c%c refused: %d regions are open\n", char(tag >> 24),
                     char(tag >> 16), char(tag >> 8), char(tag), g_regions.counter - 1);
        return g_regions.counter;
    }
    Heap_PushRegion(tag);
    return ++g_regions.counter;
}

void AcademyLib_PopRegion(uint32_t tag) {
    if (g_regions.counter <= 1) {
        return;
    }
    Screen_WaitGfxReady();
    Heap_PopRegion(tag);
    g_regions.counter--;
}

int32_t AcademyLib_GetRegionCount() {
    return g_regions.counter;
}

void AcademyLib_ClearPatchNodes() {
    g_patches = {};
}

void AcademyLib_CollectPatchNodes(UiNode* tree) {
    if (tree == nullptr || g_patches.count >= kAcademyPatchLimit) {
        return;
    }
    for (int32_t i = 0; i < 100; i++) {
        UiNode* node = Ui_FindNode(tree, PatchTag(i));
        if (node != nullptr && g_patches.count < kAcademyPatchLimit) {
            g_patches.nodes[g_patches.count++] = node;
            node->flags |= kUiDraws;
        }
    }
}

int32_t AcademyLib_GetPatchCount() {
    return g_patches.count;
}

UiNode* AcademyLib_GetPatchNode(int32_t i) {
    return i >= 0 && i < g_patches.count ? g_patches.nodes[i] : nullptr;
}

void AcademyLib_DrawPatches(const void* picture) {
    if (picture == nullptr || g_patches.count < 1 || g_patches.count > 99) {
        return;
    }
    for (int32_t i = 0; i < g_patches.count; i++) {
        const UiNode* n = g_patches.nodes[i];
        if ((n->flags & kUiDraws) != 0) {
            AcademyLib_DrawBackgroundPatch(picture, n->x, n->y, n->width, n->height);
        }
    }
}

void AcademyLib_DrawBackgroundPatch(const void* picture, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (picture == nullptr) {
        return;
    }
    if (x < 0) {
        width += x;
        x = 0;
    }
    if (y < 0) {
        height += y;
        y = 0;
    }
    const int32_t right = std::min(x + width, 640);
    const int32_t bottom = std::min(y + height, 480);
    if (right <= x || bottom <= y) {
        return;
    }
    Sync();
    CycleOne();
    NoPerspective();
    RenderMode(0x0F0A4000);
    Scissor(x, y, right, bottom);
    Combine(0xFCFFFFFF, 0xFFFCF87C);
    Sync();
    const auto* tiles = static_cast<const uint8_t*>(picture);
    for (int32_t top = y; top < bottom;) {
        const int32_t band_end = std::min((top / 32 + 1) * 32, bottom);
        for (int32_t left = x; left < right;) {
            const int32_t run_end = std::min((left / 32 + 1) * 32, right);
            const uint8_t* tile = tiles + (top / 32) * 10240 + (left / 32) * 512;
            Gfx_LoadTextureBlock(tile, 0, 2, 16, 16, 0, 0, 2, 2, 0, 0, 0, 0);
            // Half a texel per pixel; the start is half the position inside the 32-pixel block.
            TexRectQ(left * 4, top * 4, run_end * 4, band_end * 4, (left % 32) * 16, (top % 32) * 16, 512, 512);
            left = run_end;
        }
        top = band_end;
    }
    Scissor(0, 0, 640, 480);
}

void AcademyLib_MarkScreenStill() {
    g_redraw.still = 1;
}

void AcademyLib_MarkScreenMoving() {
    g_redraw.still = 0;
}

void AcademyLib_ForceFullRedraw(int32_t frames) {
    g_redraw.forced = int16_t(frames);
}

void AcademyLib_RestartStillCount() {
    g_redraw.still_count = 2;
}

int32_t AcademyLib_NeedsFullRedraw() {
    g_redraw.patch_decision = 0;
    int32_t answer;
    if (g_redraw.still == 1) {
        if (g_redraw.still_count <= 0) {
            g_redraw.patch_decision = -1;
            answer = 0;
        } else {
            g_redraw.still_count--;
            answer = 1;
        }
    } else {
        g_redraw.still_count = 2;
        answer = 1;
    }
    if (g_redraw.forced > 0) {
        g_redraw.forced--;
        answer = 1;
    }
    return answer;
}

int32_t AcademyLib_WasFullRedraw() {
    return g_redraw.patch_decision == -1 ? 0 : 1;
}
