// fragment72: the icon batch, the icons' grid and their downsampling.
#include "fragments/debug_tools/pose_editor/pose_editor.h"

#include "kernel/dma.h"
#include "kernel/rom.h"

// Moves the icon batch on by one step per call, with the IconBatch kept by the caller in between.
// Each icon passes steps 0, 1 and 2; step 2 shrinks the render with Icon_Downsample, writes it to
// the cartridge and goes back to 0, or ends at 3. The caller must ask for b.species itself, since
// only the number changes here.
IconBatch PoseEditor_StartIcons(int32_t kind) {
    IconBatch b{};
    b.kind = kind;
    b.step = 0;
    b.index = -1;
    b.species = kind == 2 ? 235 : 1;
    b.count = kind == 2 ? 9 : 279;
    return b;
}

bool PoseEditor_StepIcons(IconBatch& b, bool rendered, const uint16_t* image, uint16_t* icon) {
    switch (b.step) {
        case 0:
            b.step = 1;
            b.ready = 0;
            return false;
        case 1:
            // A call without a finished image keeps the count, so the two need not follow each
            // other directly.
            if (rendered && ++b.ready >= 2) {
                b.step = 2;
            }
            return false;
        case 2: {
            if (b.index + 1 >= b.count || image == nullptr || icon == nullptr) {
                b.step = 3;
                return true;
            }
            b.index++;
            Icon_Downsample(image, icon);
            const uint32_t start = RomTable_GetOffset(kIconArchive);
            // An offset of 0 skips the write, but the batch still goes on.
            if (start != 0) {
                const uint32_t at = start + uint32_t(b.index) * kIconBytes;
                Dma_WriteCart(icon, at, at + kIconBytes);
            }
            if (b.index + 1 < b.count) {
                b.step = 0;
                if (b.kind != 2) {
                    b.species++;
                }
                return false;
            }
            b.step = 3;
            return true;
        }
        default: return true;
    }
}

// Index 170 is column 10 of row 10: x is 400 and y is 400 - 400 = 0 from the corner.
void PoseEditor_IconPosition(int32_t index, int32_t grid_x, int32_t grid_y, int32_t* x, int32_t* y) {
    *x = (index % 16) * 40 + grid_x;
    *y = (index / 16) * 40 + grid_y - (index / 160) * 400;
}

void Icon_Downsample(const uint16_t* image, uint16_t* icon) {
    for (int32_t iy = 0; iy < 40; iy++) {
        for (int32_t ix = 0; ix < 40; ix++) {
            uint32_t r = 0, g = 0, b = 0, opaque = 0;
            for (int32_t dy = 0; dy < 4; dy++) {
                for (int32_t dx = 0; dx < 4; dx++) {
                    const uint16_t p = image[(iy * 4 + dy) * 160 + ix * 4 + dx];
                    r += p >> 11 & 31;
                    g += p >> 6 & 31;
                    b += p >> 1 & 31;
                    opaque += p & 1;
                }
            }
            // Sixteen values of at most 31 sum to 496, and 496 / 16 = 31 still fits the field's 5
            // bits.
            icon[iy * 40 + ix] = uint16_t((r / 16) << 11 | (g / 16) << 6 | (b / 16) << 1 | (opaque >= 5 ? 1 : 0));
        }
    }
}
