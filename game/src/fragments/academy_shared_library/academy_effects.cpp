// The library's larger node effects: the scaled sprite (a sprite node drawn at any scale about its
// centre, in blocks of rows that fit texture memory) with the pulses that drive it, the bars and
// boxes that join two nodes, and the window that grows open around its content.
//
// Scaled sprites (drawn in blocks of 4,096 bytes of rows whatever the pixel size: 4-bit and 32-bit
// sprites included), their pulses, bars between two nodes and the window that grows open
// (`AcademyLib_AttachGrowBox`).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "fragments/academy_shared_library/academy_commands.h"
#include "fragments/academy_shared_library/academy_library.h"
#include "graphics/sprite.h"
#include "graphics/texture.h"
#include "graphics/vectors.h"

using namespace AcademyCommands;

namespace {

uint64_t Callback(void (*f)(int32_t, UiNode*)) {
    return uint64_t(reinterpret_cast<uintptr_t>(f));
}

// The node keeps nothing but the record's address, given when the callback was set, so a record
// must stay in place for as long as its node can still be called. Callers test for null.
template <typename T>
T* Record(const UiNode* node) {
    return reinterpret_cast<T*>(uintptr_t(node->value));
}

// Sizes 0 to 3 stand for 4, 8, 16 and 32 bits a pixel. Two 4-bit pixels share a byte, so an odd
// width rounds up: 33 pixels take 17 bytes.
int32_t RowBytes(int32_t pixel_size, int32_t width) {
    switch (pixel_size) {
        case 0: return (width + 1) / 2;
        case 1: return width;
        case 2: return width * 2;
        default: return width * 4;
    }
}

// One block of rows of the sprite drawn over its part of the rectangle (quarter pixels), cut at
// the screen's left and top edges with the texture start advanced to match.
void DrawBlock(const AcademyScaledSprite* r, const uint8_t* rows, int32_t count, int32_t left, int32_t top,
               int32_t right, int32_t bottom, int32_t dsdx, int32_t dtdy) {
    Gfx_LoadTextureBlock(rows, r->format, r->pixel_size, r->width, count, 0, 0, 2, 2, 0, 0, 0, 0);
    // Texture starts count 1/32 texel. A mirrored axis starts at the far end and steps backwards;
    // a plain one starts half a texel early.
    int32_t s = r->mirror_x != 0 ? r->width * 32 : -16;
    int32_t t = r->mirror_y != 0 ? count * 32 : -16;
    const int32_t ds = r->mirror_x != 0 ? -dsdx : dsdx;
    const int32_t dt = r->mirror_y != 0 ? -dtdy : dtdy;
    if (left < 0) {
        // The cut is in quarter pixels and the step in 1/1024 texel per pixel, so dividing by 4
        // and shifting by 5 gives 1/32 texels. With left = -40 and a step of 1024, s advances 320,
        // which is 10 texels for the 10 pixels lost. The product is 64-bit because a tiny scale
        // makes the step very large.
        s += int32_t(int64_t(-left) * ds / 4 >> 5);
        left = 0;
    }
    if (top < 0) {
        t += int32_t(int64_t(-top) * dt / 4 >> 5);
        top = 0;
    }
    // Tested after the cuts, so a block wholly beyond the left or top edge ends here, as does one
    // turned inside out by a negative scale.
    if (right <= left || bottom <= top) {
        return;
    }
    TexRectQ(left, top, right, bottom, s, t, ds, dt);
}

void DrawScaled(AcademyScaledSprite* r) {
    // A zero scale would divide by zero in the texture steps below. A sprite that was not found
    // leaves the pixels null.
    if (r->scale_x == 0.0f || r->scale_y == 0.0f || r->pixels == nullptr || r->rows_per_block <= 0) {
        return;
    }
    // Taken before the first command, so a recorded list also carries its own render mode and
    // colour.
    Gfx* start = gGfxWritePos;
    int16_t origin[2] = {};
    Ui_GetDrawOrigin(origin);
    AcademyLib_ResetRenderMode();
    Env(r->colour);
    // Edges are in quarter pixels, so half the drawn width is width * scale * 2. Centre 100, width
    // 32 and scale 1.5 give left 400 - 96 = 304 and right 304 + 192 = 496, or pixels 76 to 124.
    const int32_t left = int32_t((r->centre_x + float(origin[0])) * 4.0f - float(r->width) * r->scale_x * 2.0f);
    const float top = (r->centre_y + float(origin[1])) * 4.0f - float(r->height) * r->scale_y * 2.0f;
    const int32_t right = left + int32_t(float(r->width) * r->scale_x * 4.0f);
    const int32_t dsdx = int32_t(1024.0f / r->scale_x), dtdy = int32_t(1024.0f / r->scale_y);
    const auto* pixels = static_cast<const uint8_t*>(r->pixels);
    const int32_t row_bytes = RowBytes(r->pixel_size, r->width);
    int32_t row = 0;
    const int32_t blocks = r->full_blocks + (r->rest_rows > 0 ? 1 : 0);
    for (int32_t b = 0; b < blocks; b++) {
        const int32_t count = b < r->full_blocks ? r->rows_per_block : r->rest_rows;
        // Both edges come from the unrounded top and the row number, so one block's bottom equals
        // the next one's top. At scale 1.3, blocks of 32 rows from 0 end at 166, 332 and 499;
        // adding up rounded heights would drift to 498 and leave seams.
        const int32_t y0 = int32_t(top + float(row) * r->scale_y * 4.0f);
        const int32_t y1 = int32_t(top + float(row + count) * r->scale_y * 4.0f);
        DrawBlock(r, pixels + size_t(row) * size_t(row_bytes), count, left, y0, right, y1, dsdx, dtdy);
        row += count;
    }
    AcademyLib_ResetRenderMode();
    if (r->recording != 0) {
        // The commands just written move to the list's tail and end there; the frame's list goes
        // back to where they began.
        const size_t n = size_t(gGfxWritePos - start);
        // One command more than was written, for the end command that stops the recorded list.
        auto* tail = static_cast<Gfx*>(Gfx_AllocListTail(uint32_t((n + 1) * sizeof(Gfx))));
        if (tail != nullptr) {
            std::memcpy(tail, start, n * sizeof(Gfx));
            tail[n].w0 = 0xDF000000;
            tail[n].w1 = 0;
        }
        // When the allocation fails the list becomes null and AcademyLib_DrawScaledSpriteList
        // skips it. The frame's list is rewound all the same, so the sprite is missing for that
        // frame.
        r->list = tail;
        gGfxWritePos = start;
    }
}

// Runs on the set-up event and overwrites colour, scale and centre, so values a screen puts in the
// record before then are lost. Without a sprite the sizes stay zero from Attach and nothing is
// drawn.
void SetUp(AcademyScaledSprite* r, UiNode* node) {
    r->sprite = Sprite_Get(r->file, r->number);
    if (r->sprite != nullptr) {
        r->pixels = Sprite_GetPixels(r->sprite);
        r->width = int16_t(Sprite_GetWidth(r->sprite));
        r->height = int16_t(Sprite_GetHeight(r->sprite));
        r->format = int16_t(Sprite_GetFormat(r->sprite));
        r->pixel_size = int16_t(Sprite_GetPixelSize(r->sprite));
    }
    // Needs the width and pixel size read above. A 32-bit sprite of 40 x 50 has 160-byte rows: 25
    // fit, lowered to 24, giving 2 full blocks and 2 rest rows.
    r->rows_per_block = int16_t(AcademyLib_RowsPerBlock(r->pixel_size, r->width));
    r->full_blocks = int16_t(r->rows_per_block > 0 ? r->height / r->rows_per_block : 0);
    r->rest_rows = int16_t(r->rows_per_block > 0 ? r->height % r->rows_per_block : 0);
    r->mirror_x = int16_t(node->image_flags & 1);
    r->mirror_y = int16_t(node->image_flags >> 1 & 1);
    r->colour = 0xFFFFFFFF;
    // Home is the centre at scale 1. The arrow pulses work from it rather than from the current
    // centre, so their shifts do not add up over the frames.
    r->centre_x = r->home_x = float(node->x) + float(r->width) / 2.0f;
    r->centre_y = r->home_y = float(node->y) + float(r->height) / 2.0f;
    r->scale_x = r->scale_y = 1.0f;
    // The node stops drawing itself; DrawScaled does not look at this flag.
    node->flags &= uint8_t(~kUiDraws);
}

// Answers the record even when the tag is not found. It is then all zero with no callback set, so
// pulsing it does no harm and shows nothing.
AcademyScaledSprite* Attach(UiNode* tree, uint32_t tag, AcademyScaledSprite* r, int16_t recording) {
    *r = {};
    UiNode* node = AcademyLib_FindNode(tree, tag);
    if (node == nullptr) {
        return r;
    }
    const UiImageNode* image = ACADEMY_IMAGE(node);
    r->file = image->file;
    r->number = image->number;
    r->recording = recording;
    Ui_SetNodeCallback(node, Callback(AcademyLib_ScaledSpriteCallback), uint64_t(reinterpret_cast<uintptr_t>(r)));
    return r;
}

// The centre follows the edge that stays: +1 keeps the bottom (right), -1 the top (left).
void PulseArrow(AcademyScaledSprite* r, float s, bool vertical, float keep) {
    // The two axes move against each other: with s from -1 to 1, one runs from 0.7 to 1.3 while
    // the other runs from 1.3 to 0.7.
    r->scale_x = 1.0f - 0.3f * s;
    r->scale_y = 1.0f + 0.3f * s;
    if (vertical) {
        // Moves the centre by half the change in height. With home 50, height 20, s = 1 and keep =
        // 1, the scale is 1.3 and the centre 47, so the bottom is 47 + 13 = 60, just where it lies
        // at scale 1.
        r->centre_y = r->home_y + keep * (1.0f - r->scale_y) * float(r->height) / 2.0f;
    } else {
        r->centre_x = r->home_x + keep * (1.0f - r->scale_x) * float(r->width) / 2.0f;
    }
}

void SettleVertical(AcademyScaledSprite* r, float keep) {
    // Must come before the centre is worked out, which uses the new scale. Once the scale reaches
    // 1 the centre is back at home.
    AcademyLib_EaseScaleToOne(r);
    r->centre_y = r->home_y + keep * (1.0f - r->scale_y) * float(r->height) / 2.0f;
}

}  // namespace

int32_t AcademyLib_RowsPerBlock(int32_t pixel_size, int32_t width) {
    const int32_t row_bytes = RowBytes(pixel_size, width);
    // A zero width, as when no sprite was found, answers 0; SetUp then avoids dividing by it and
    // DrawScaled draws nothing.
    if (row_bytes <= 0) {
        return 0;
    }
    // Rows of 48 bytes give 85, lowered to 84. A row longer than 4,096 bytes gives 0 here and is
    // raised to 1 at the end.
    int32_t rows = 4096 / row_bytes;
    if (rows > 1 && rows % 2 != 0) {
        rows--;
    }
    return std::max(rows, 1);
}

void AcademyLib_ScaledSpriteCallback(int32_t event, UiNode* node) {
    auto* r = Record<AcademyScaledSprite>(node);
    if (r == nullptr) {
        return;
    }
    if (event == 0) {
        SetUp(r, node);
    } else {
        DrawScaled(r);
    }
}

AcademyScaledSprite* AcademyLib_AttachScaledSprite(UiNode* tree, uint32_t tag, AcademyScaledSprite* record) {
    return Attach(tree, tag, record, 0);
}

// Each draw event stores the commands in the record instead of leaving them in the frame's list,
// so the sprite shows where AcademyLib_DrawScaledSpriteList is called. This lets a screen choose
// its place in the drawing order.
AcademyScaledSprite* AcademyLib_AttachScaledSpriteList(UiNode* tree, uint32_t tag, AcademyScaledSprite* record) {
    return Attach(tree, tag, record, 1);
}

void AcademyLib_DrawScaledSpriteList(AcademyScaledSprite* record) {
    if (record->recording != 0 && record->list != nullptr) {
        // Calls the recorded list and returns, so the node's draw event must have recorded it
        // first.
        Emit(0xDE000000, Pointer(record->list));
    }
}

// Home is left alone, so the next arrow pulse places the centre from there again. A null node
// resets the scale without moving the centre.
void AcademyLib_ResetScale(AcademyScaledSprite* record, UiNode* node) {
    record->scale_x = record->scale_y = 1.0f;
    if (node != nullptr) {
        record->centre_x = float(node->x) + float(node->width) / 2.0f;
        record->centre_y = float(node->y) + float(node->height) / 2.0f;
    }
}

float AcademyLib_PulseSine(int32_t frame) {
    // One cycle takes 16 frames, each a sixteenth of the 16-bit angle: frame 4 gives 0x4000, a
    // quarter turn and the peak. The mask also keeps negative frames in range.
    return Math_Sin(uint16_t((frame & 15) << 12));
}

void AcademyLib_PulseUniform(AcademyScaledSprite* r, int32_t frame) {
    const float s = AcademyLib_PulseSine(frame);
    // Swings between 0.8 and 1.2 with the centre untouched, so the sprite grows evenly on all
    // sides.
    r->scale_x = r->scale_y = 1.0f + 0.2f * s;
}

void AcademyLib_PulseArrowUp(AcademyScaledSprite* r, int32_t frame) {
    // The bottom edge stays and the top moves; the sprite is tallest at frame 4 of the cycle.
    PulseArrow(r, AcademyLib_PulseSine(frame), true, 1.0f);
}

void AcademyLib_PulseArrowDown(AcademyScaledSprite* r, int32_t frame) {
    PulseArrow(r, AcademyLib_PulseSine(frame), true, -1.0f);
}

void AcademyLib_PulseArrowLeft(AcademyScaledSprite* r, int32_t frame) {
    // The right edge stays. The width follows scale_x, which falls as the sine rises, so the
    // sprite is narrowest at frame 4.
    PulseArrow(r, AcademyLib_PulseSine(frame), false, 1.0f);
}

void AcademyLib_PulseArrowRight(AcademyScaledSprite* r, int32_t frame) {
    PulseArrow(r, AcademyLib_PulseSine(frame), false, -1.0f);
}

// While inactive the frame is ignored and the scale returns by 0.05 a call, so a pulse stopped at
// its peak fades out instead of jumping. The bottom edge stays held in both cases.
void AcademyLib_PulseArrowUpOrSettle(AcademyScaledSprite* r, int32_t frame, int32_t active) {
    if (active != 0) {
        AcademyLib_PulseArrowUp(r, frame);
    } else {
        SettleVertical(r, 1.0f);
    }
}

void AcademyLib_PulseArrowDownOrSettle(AcademyScaledSprite* r, int32_t frame, int32_t active) {
    if (active != 0) {
        AcademyLib_PulseArrowDown(r, frame);
    } else {
        SettleVertical(r, -1.0f);
    }
}

void AcademyLib_EaseScaleToOne(AcademyScaledSprite* r) {
    const auto ease = [](float v) {
        // Clamped so a step cannot pass 1 and swing about it: 0.97 goes to 1, and 1 stays 1.
        return v < 1.0f ? std::min(1.0f, v + 0.05f) : std::max(1.0f, v - 0.05f);
    };
    r->scale_x = ease(r->scale_x);
    r->scale_y = ease(r->scale_y);
}

// ---- Bars between two nodes ----

namespace {

// Both nodes share one record: the first node's callback writes its sprite and position there, and
// the second's reads them to draw. The first must therefore be called before the second, at set-up
// and in every frame. If either tag is missing, neither node gets a callback.
void Join(UiNode* tree, uint32_t first, uint32_t second, AcademyBar* r, void (*fill)(int32_t, UiNode*)) {
    *r = {};
    r->first = AcademyLib_FindNode(tree, first);
    r->second = AcademyLib_FindNode(tree, second);
    if (r->first == nullptr || r->second == nullptr) {
        return;
    }
    Ui_SetNodeCallback(r->first, Callback(AcademyLib_BarCapCallback), uint64_t(reinterpret_cast<uintptr_t>(r)));
    Ui_SetNodeCallback(r->second, Callback(fill), uint64_t(reinterpret_cast<uintptr_t>(r)));
}

SpriteImage* NodeSprite(UiNode* node) {
    const UiImageNode* image = ACADEMY_IMAGE(node);
    return Sprite_Get(image->file, image->number);
}

void Position(int16_t out[2], const UiNode* node) {
    int16_t origin[2] = {};
    Ui_GetDrawOrigin(origin);
    out[0] = int16_t(origin[0] + node->x);
    out[1] = int16_t(origin[1] + node->y);
}

void FillSetUp(AcademyBar* r) {
    r->second_sprite = NodeSprite(r->second);
    SpriteImage* s = r->second_sprite;
    // Reads the sprite kept by AcademyLib_BarCapCallback; if that set-up has not run yet, the
    // width becomes 0 and the bar starts at the first node's left edge.
    r->first_width = int16_t(r->first_sprite != nullptr ? Sprite_GetWidth(r->first_sprite) : 0);
    r->second_width = int16_t(s != nullptr ? Sprite_GetWidth(s) : 0);
    r->second_height = int16_t(s != nullptr ? Sprite_GetHeight(s) : 0);
}

// The second node's callback: the set-up (answers null) or, on drawing, its position kept and the
// record answered.
AcademyBar* FillStep(int32_t event, UiNode* node) {
    auto* r = Record<AcademyBar>(node);
    if (r == nullptr) {
        return nullptr;
    }
    if (event == 0) {
        FillSetUp(r);
        return nullptr;
    }
    // Read again at each drawing, so the bar follows nodes that move.
    Position(r->second_position, node);
    return r;
}

// The whole sprite loaded (clamped) and drawn over (x0, y0)-(x1, y1) from texture column s, with
// the horizontal step given and one texel per pixel vertically.
void DrawBar(SpriteImage* sprite, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t s, int32_t dsdx) {
    // Also covers nodes that touch or overlap, where no gap is left to fill.
    if (sprite == nullptr || x1 <= x0 || y1 <= y0) {
        return;
    }
    AcademyLib_ResetRenderMode();
    Gfx_LoadTextureBlock(Sprite_GetPixels(sprite), Sprite_GetFormat(sprite), Sprite_GetPixelSize(sprite),
                         Sprite_GetWidth(sprite), Sprite_GetHeight(sprite), 0, 0, 2, 2, 0, 0, 0, 0);
    TexRectQ(x0 * 4, y0 * 4, x1 * 4, y1 * 4, s, 0, dsdx, 1024);
}

}  // namespace

// Draws nothing itself; it keeps what the second node's callback needs.
void AcademyLib_BarCapCallback(int32_t event, UiNode* node) {
    auto* r = Record<AcademyBar>(node);
    if (r == nullptr) {
        return;
    }
    if (event == 0) {
        r->first_sprite = NodeSprite(node);
    } else {
        Position(r->first_position, node);
    }
}

void AcademyLib_BarFillCallback(int32_t event, UiNode* node) {
    AcademyBar* r = FillStep(event, node);
    // The bar goes with its second node: hidden with it, and dropped once that node's top reaches
    // the top of the screen.
    if (r == nullptr || (node->flags & kUiDraws) == 0 || r->second_position[1] <= 0) {
        return;
    }
    // Texel column 4 with a step of 0 is repeated across the gap. A first sprite at x 40, 16 wide,
    // and a second node at x 200 give a bar from 56 to 200.
    DrawBar(r->second_sprite, r->first_position[0] + r->first_width, r->first_position[1], r->second_position[0],
            r->second_position[1] + r->second_height, 4 * 32, 0);
}

void AcademyLib_LeftBarFillCallback(int32_t event, UiNode* node) {
    AcademyBar* r = FillStep(event, node);
    if (r == nullptr || r->first_sprite == nullptr || r->first_position[1] >= 480) {
        return;
    }
    const int32_t h = Sprite_GetHeight(r->first_sprite);
    // Takes column 2 of the first sprite and sits one pixel higher at both ends: nodes level at y
    // 100 with a height of 16 give rows 99 to 115.
    DrawBar(r->first_sprite, r->first_position[0] + r->first_width, r->first_position[1] - 1, r->second_position[0],
            r->second_position[1] + h - 1, 2 * 32, 0);
}

void AcademyLib_BoxFillCallback(int32_t event, UiNode* node) {
    AcademyBar* r = FillStep(event, node);
    if (r == nullptr) {
        return;
    }
    // Runs from the first node's top left corner to the second's right edge and stops at the
    // second's top. The step of 1024 keeps the sprite at its own size, and the clamped load
    // repeats its last column beyond that.
    DrawBar(r->first_sprite, r->first_position[0], r->first_position[1], r->second_position[0] + r->second_width,
            r->second_position[1], 0, 1024);
}

void AcademyLib_JoinNodesWithBar(UiNode* tree, uint32_t first, uint32_t second, AcademyBar* record) {
    Join(tree, first, second, record, AcademyLib_BarFillCallback);
}

void AcademyLib_JoinNodesWithBox(UiNode* tree, uint32_t first, uint32_t second, AcademyBar* record) {
    Join(tree, first, second, record, AcademyLib_BoxFillCallback);
}

void AcademyLib_JoinNodesWithLeftBar(UiNode* tree, uint32_t first, uint32_t second, AcademyBar* record) {
    Join(tree, first, second, record, AcademyLib_LeftBarFillCallback);
}

// ---- The window that grows open ----

namespace {

void SetWindowSize(UiNode* node, int32_t width, int32_t height) {
    node->width = int16_t(width);
    node->height = int16_t(height);
    UiPanelNode* panel = ACADEMY_PANEL(node);
    // The fill is 8 smaller each way than the window: 90 x 14 holds a fill of 82 x 6.
    panel->fill_width = int16_t(width - 8);
    panel->fill_height = int16_t(height - 8);
}

}  // namespace

void AcademyLib_GrowBoxCallback(int32_t event, UiNode* node) {
    auto* r = Record<AcademyGrowBox>(node);
    if (r == nullptr) {
        return;
    }
    if (event == 0) {
        r->x = node->x;
        r->y = node->y;
        // The node's laid-out size is the size to grow to, so it must be read before SetWindowSize
        // shrinks the node below.
        r->target_width = node->width;
        r->target_height = node->height;
        r->finished = 0;
        if (r->content != nullptr) {
            r->content->flags &= uint8_t(~kUiDraws);
        }
        // Half of the 90 x 14 starting size is taken from the middle: x 100 and width 300 start at
        // 205.
        node->x = int16_t(r->x + r->target_width / 2 - 45);
        node->y = int16_t(r->y + r->target_height / 2 - 7);
        SetWindowSize(node, 90, 14);
        return;
    }
    if (r->finished != 0) {
        return;
    }
    // Tested before growing, so the content appears one call after the window reaches full size. A
    // 300 x 100 window is full width after 3 calls and full height after 7; the 8th shows the
    // content.
    const bool wide = node->width >= r->target_width, high = node->height >= r->target_height;
    if (wide && high) {
        r->finished = 1;
        if (r->content != nullptr) {
            r->content->flags |= kUiDraws;
        }
        return;
    }
    int32_t width = node->width, height = node->height;
    if (!wide) {
        width += 90;
        if (width >= r->target_width) {
            width = r->target_width;
        }
        // Centred again from the stored place, not from the node's last one, so halving odd
        // numbers does not make the window creep.
        node->x = int16_t(r->x + (r->target_width - width) / 2);
    }
    if (!high) {
        height += 14;
        if (height >= r->target_height) {
            height = r->target_height;
        }
        node->y = int16_t(r->y + (r->target_height - height) / 2);
    }
    SetWindowSize(node, width, height);
}

void AcademyLib_AttachGrowBox(AcademyGrowBox* record, UiNode* tree, uint32_t window, uint32_t content) {
    *record = {};
    // Found before the callback can run, because set-up hides the content. A missing content node
    // is allowed, and the window then grows by itself.
    record->content = AcademyLib_FindNode(tree, content);
    Ui_SetNodeCallback(AcademyLib_FindNode(tree, window), Callback(AcademyLib_GrowBoxCallback),
                       uint64_t(reinterpret_cast<uintptr_t>(record)));
}
