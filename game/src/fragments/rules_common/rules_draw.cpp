// The rule screens' shared drawing: fills, stretched sprites, frames, the species grid.
#include "fragments/rules_common/rules_draw.h"

#include <algorithm>

#include "data/species.h"
#include "host/dl/dl.h"
#include "graphics/display_list.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "graphics/window.h"
#include "graphics/sprite.h"

namespace {

// Builds the rule screens' display-list commands at gGfxWritePos, from single fills and sprites up
// to the whole species grid. Each helper first calls a set-up list from the caller's
// RulesDrawLists, and the sprite helpers finish with kSpriteEndList, so calls of different kinds
// can follow one another. SpeciesGrid_Draw layers cells, lines, pictures and names in that order,
// reading the rows through the grid's ring. SpeciesGrid_DrawScrollBar places its mark from the
// same grid's eased position.
constexpr uint32_t kSpriteEndList = 0x80094F50;
constexpr int32_t kCellLeft = 26;
constexpr int32_t kCellTop = 41;
constexpr int32_t kCellPitch = 83;
constexpr int32_t kCellWidth = 81;
constexpr int32_t kCellHeight = 59;
constexpr float kGridBottom = 2257.0f;

void Emit(uint32_t w0, uint64_t w1) {
    Gfx_Append(&gGfxWritePos, w0, w1);
}

// Red goes in the top byte: yellow {255, 255, 0, 255} gives 0xFFFF00FF.
uint32_t Word(RulesColour c) {
    return uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | c.a;
}

}  // namespace

RulesColour RulesColour_From(const uint8_t* bytes) {
    return RulesColour{bytes[0], bytes[1], bytes[2], bytes[3]};
}

void RulesDraw_CallList(uint32_t address) {
    // 0xDE is the display-list call command. Its operand is a resolved host pointer, which is why
    // the second word has 64 bits.
    Emit(0xDE000000, uint64_t(reinterpret_cast<uintptr_t>(dl_resolve_display_list(address))));
}

void RulesDraw_Scissor(int32_t x, int32_t y, int32_t width, int32_t height) {
    const int32_t x0 = std::clamp(x, 0, 640), y0 = std::clamp(y, 0, 480);
    // The far edges come from the unclamped x and y, so a part off the screen is cut away, not
    // shifted: x = -10 with width 50 gives 0 to 40.
    const int32_t x1 = std::clamp(x + std::max(width, 0), 0, 640), y1 = std::clamp(y + std::max(height, 0), 0, 480);
    Gfx_SetScissor(&gGfxWritePos, int16_t(x0), int16_t(y0), int16_t(x1 - x0), int16_t(y1 - y0));
}

void RulesDraw_Fill(const RulesDrawLists& lists, int32_t x0, int32_t y0, int32_t x1, int32_t y1, RulesColour c) {
    if (x1 <= x0 || y1 <= y0) {
        return;
    }
    RulesDraw_CallList(lists.fill);
    Gfx_DrawPrimRectAlpha(x0, y0, x1 - x0, y1 - y0, c.r, c.g, c.b, c.a);
}

void RulesDraw_Stretch(const RulesDrawLists& lists, SpriteImage* image, int32_t x, int32_t y, int32_t width,
                       int32_t height, RulesColour c) {
    // The size test also keeps the divisions below from dividing by zero.
    if (image == nullptr || width <= 0 || height <= 0) {
        return;
    }
    RulesDraw_CallList(lists.sprite);
    Emit(0xFA000000, Word(c));
    if (Sprite_LoadTexture(image) != 0) {
        // The steps are texels per pixel with 1024 as one: an image 16 wide stretched over 32
        // pixels steps by 512, half a texel.
        Gfx_TexRect(x, y, width, height, 0, 0, image->width * 1024 / width, image->height * 1024 / height, 0);
    }
    // Called even when the texture did not load, so the sprite set-up is closed either way.
    RulesDraw_CallList(kSpriteEndList);
}

void RulesDraw_Frame(const RulesDrawLists& lists, SpriteImage* image, int32_t x, int32_t y, int32_t width,
                     int32_t height, RulesColour c) {
    // Two pieces must fit side by side in both directions, or the corners would overlap. The
    // scroll bar's frame, 19 wide, therefore needs an image at most 9 wide.
    if (image == nullptr || width < 2 * image->width || height < 2 * image->height) {
        return;
    }
    RulesDraw_CallList(lists.sprite);
    Emit(0xFA000000, Word(c));
    Window_DrawNinePatch(x, y, width, height, image);
    RulesDraw_CallList(kSpriteEndList);
}

void RulesDraw_Sprite(const RulesDrawLists& lists, SpriteImage* image, int32_t x, int32_t y, RulesColour c) {
    if (image == nullptr) {
        return;
    }
    RulesDraw_CallList(lists.sprite);
    Emit(0xFA000000, Word(c));
    Sprite_Draw(x, y, image, 0, 0);
    RulesDraw_CallList(kSpriteEndList);
}

bool SpeciesGrid_LoadCreaturePicture(int32_t species, uint8_t* buffer, void*) {
    return Picture_LoadForCreature(buffer, species, nullptr) != nullptr;
}

void SpeciesGrid_Draw(SpeciesGrid* grid, const RulesDrawLists& lists, const SpeciesGridColours& colours, int32_t x,
                      int32_t y) {
    const int32_t left = x + kCellLeft, top = y + kCellTop;
    // For a grid at (45, 50) this is 497 by 304 pixels from (71, 91); rows shifted by offset are
    // cut at these edges.
    RulesDraw_Scissor(left, top, std::min(x + 523, 639) - left, std::min(y + 345, 479) - top);
    const int32_t offset = grid->offset;
    for (int32_t i = 0; i < kGridSlots; i++) {
        // ring_top is the slot shown first and the index wraps: with six slots and ring_top 4, the
        // order is 4, 5, 0, 1, 2, 3.
        const SpeciesGridRow& row = grid->rows[(grid->ring_top + i) % kGridSlots];
        for (int32_t j = 0; j < kGridColumns; j++) {
            // A cell without a species takes the other colour even if its allowed bit is set.
            const bool allowed = (row.allowed >> j & 1) != 0 && row.species[j] != 0;
            const int32_t cx = left + kCellPitch * j, cy = top + offset + kGridRowHeight * i;
            RulesDraw_Fill(lists, cx, cy, cx + kCellWidth, cy + kCellHeight, allowed ? colours.allowed : colours.other);
        }
    }
    for (int32_t k = 0; k < 5; k++) {
        const int32_t ly = y + offset + 101 + kGridRowHeight * k;
        RulesDraw_Fill(lists, left, ly, left + 497, ly + 1, colours.lines);
        // Cells are 81 wide on a pitch of 83, leaving two pixels between them. The first line, at
        // x + 108, is the second pixel of the gap after x + 106.
        const int32_t lx = x + 108 + kCellPitch * k;
        RulesDraw_Fill(lists, lx, y + offset + kCellTop, lx + 1, y + offset + kCellTop + 364, colours.lines);
    }
    // Loaded before the picture pass, so a row that has just scrolled in can show its pictures in
    // this frame.
    SpeciesGrid_LoadPictures(grid, SpeciesGrid_LoadCreaturePicture, nullptr);
    RulesDraw_CallList(lists.picture);
    for (int32_t i = 0; i < kGridSlots; i++) {
        SpeciesGridRow& row = grid->rows[(grid->ring_top + i) % kGridSlots];
        if (row.present == 0) {
            continue;
        }
        for (int32_t j = 0; j < kGridColumns; j++) {
            // Skips a buffer that does not hold this cell's species, so a creature is not shown
            // under another's name.
            if (row.species16[j] != 0 && row.loaded[j] == row.species16[j]) {
                Picture_Draw(x + 47 + kCellPitch * j, y + 43 + offset + kGridRowHeight * i, row.pictures[j], 0, 0);
            }
        }
    }
    Text_Begin();
    Text_SetFont(4, 0);
    Text_SetColor(255, 255, 255, 255);
    for (int32_t i = 0; i < kGridSlots; i++) {
        const SpeciesGridRow& row = grid->rows[(grid->ring_top + i) % kGridSlots];
        for (int32_t j = 0; j < kGridColumns; j++) {
            if (row.species[j] == 0) {
                continue;
            }
            const char* name = Species_GetName(row.species[j]);
            // x + 67 is the middle of the first cell, which spans x + 26 to x + 106.
            Text_DrawAligned(x + 67 + kCellPitch * j, y + 83 + offset + kGridRowHeight * i, 1, name != nullptr ? name : "");
        }
    }
    Text_End();
}

void SpeciesGrid_DrawScrollBar(const SpeciesGrid* grid, const RulesDrawLists& lists, int32_t x, int32_t y,
                               int32_t h) {
    // A window 345 high gives a bar of 295; below 70 nothing is drawn, which also keeps height -
    // 20 from going negative.
    const int32_t height = h - 50;
    if (height < 20) {
        return;
    }
    const int32_t bx = x + 7, by = y + kCellTop;
    const RulesColour white{255, 255, 255, 255};
    // The track sits 3 pixels inside the frame on each side, and the frame is drawn over it.
    RulesDraw_Stretch(lists, Sprite_Get(258, 0), bx + 3, by + 3, 13, height - 6, white);
    RulesDraw_Frame(lists, Sprite_Get(257, 5), bx, by, 19, height, white);
    const float f = std::min(float(grid->eased) / kGridBottom, 1.0f);
    // The mark is two sprites 10 pixels apart, and 20 pixels are held back for it. With a height
    // of 295 it travels 275: eased 0 puts it at by, and 2257 or more at by + 275.
    const int32_t mark = by + int32_t(f * float(height - 20));
    const RulesColour yellow{255, 255, 0, 255};
    RulesDraw_Sprite(lists, Sprite_Get(257, 1), bx + 3, mark, yellow);
    RulesDraw_Sprite(lists, Sprite_Get(257, 2), bx + 3, mark + 10, yellow);
}
