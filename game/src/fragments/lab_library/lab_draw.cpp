// The lab library's drawing primitives and small utilities: pulses, colour tables, digits, rules,
// fills, cursor marks, arrows, images in strips, the backdrop, the creature checks, the random
// numbers and the pointer sort.
//
// Value pulses, the colour tables, digits and fractions, rules, fills (`LabUi_FillSolid`: one
// colour through the fill cycle), cursor marks, the cartridge icon, arrows, images drawn in strips
// that fit texture memory, the pulsing backdrop mirrored into four quadrants (also as a model
// view's background routine, `LabUi_DrawBackdropForScreen`), the first-generation creature checks,
// `LabUi_RandomBelow` (from the cross-check generator, index 8, when `PORT_XCHECK_RNG` is set) and
// the pointer sort (a three-way quicksort with the caller's comparison).
#include <algorithm>
#include <cstring>

#include "fragments/lab_library/lab_commands.h"
#include "fragments/lab_library/lab_library.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "graphics/window.h"
#include "kernel/input.h"
#include "kernel/mode.h"
#include "kernel/video.h"
#include "libultra/gu.h"
#include "models/model_views.h"
#include "pending/pending.h"
#include "port/runtime/clock.h"
#include "sound/game_sound.h"

using namespace LabCommands;

// Appends drawing commands to the graphics list as its routines run, so the order of calls is the
// order of drawing, and state such as the cycle, environment colour and loaded texture carries
// from one call to the next. The backdrop works from two shared globals: `LabUi_LoadBackdrop` and
// `LabUi_InitBackdropPulse` fill them, then `LabUi_DrawBackdrop` takes its tint from the pulse and
// mirrors the image. Strip drawing first asks the row-count helpers how much of an image fits
// texture memory, then loads and draws piece by piece. Text colour is cached between calls to
// avoid resending it. The creature checks, random numbers and pointer sort draw nothing.
SpriteImage* gLabBackdropImage;
// Advanced by undimmed backdrop draws only; a dimmed draw reads the value last computed.
LabPulse gLabBackdropPulse;

namespace {

// The remembered text colour.
uint8_t g_textColour[3];

// Cycle-type values as they sit in the RDP's other-mode word. The rectangle helpers also take
// them, because the cycle decides whether right and bottom edges are included. `kCycleFill` is
// only passed as that hint here; the fill cycle itself comes from the list at `kFillSetupList`.
constexpr uint32_t kCycle1 = 0;
constexpr uint32_t kCycle2 = 0x100000;
constexpr uint32_t kCycleFill = 0x300000;

uint8_t* CopyColour(uint8_t* out, const uint8_t* colour) {
    std::memcpy(out, colour, 3);
    return out;
}

// Pieces come in pairs that share one texture; `LabUi_DrawArrow` mirrors the odd piece of each
// pair.
SpriteImage* ArrowTexture(int32_t piece) {
    switch (piece) {
        case 0:
        case 1:
            return gLabShared.arrowVertical;
        case 2:
        case 3:
            return gLabShared.arrowHorizontal;
        default:
            return gLabShared.arrowSmall;
    }
}

}  // namespace

// ---- Pulses and colours ----

int16_t LabUi_InitPulse(LabPulse* pulse, int16_t tick, int16_t low, int16_t high, uint8_t delay, uint8_t rise,
                        uint8_t hold, uint8_t fall) {
    pulse->tick = tick;
    pulse->low = low;
    pulse->high = high;
    pulse->delay = delay;
    pulse->rise = rise;
    pulse->hold = hold;
    pulse->fall = fall;
    // Steps once straight away, so the result belongs to the given tick and the stored tick has
    // already moved on.
    return LabUi_StepPulse(pulse);
}

// Returns the value for the current tick, then advances it. The phases are delay (low), rise, hold
// (high) and fall, and the tick wraps to 0 after their summed length. With low 255, high 150, rise
// 40, fall 40 and no delay or hold, tick 8 gives 255 - 21 = 234, tick 48 gives 150 + 21 = 171, and
// tick 79 is the last before the wrap.
int16_t LabUi_StepPulse(LabPulse* pulse) {
    const int32_t t = pulse->tick;
    const int32_t d = pulse->delay;
    const int32_t e1 = d + pulse->rise;
    const int32_t e2 = e1 + pulse->hold;
    // A rise of 0 makes e1 equal d, so each tick is taken by this test or by the hold or fall
    // branches and the division by rise is not reached.
    if (t <= d) {
        pulse->value = pulse->low;
    } else if (t < e1) {
        pulse->value = int16_t(pulse->low + LabUi_Round(float(t - d) * float(pulse->high - pulse->low) /
                                                        float(pulse->rise)));
    } else if (t <= e2) {
        pulse->value = pulse->high;
    } else {
        pulse->value = int16_t(pulse->high + LabUi_Round(float(t - e2) * float(pulse->low - pulse->high) /
                                                         float(pulse->fall)));
    }
    const int32_t next = t + 1;
    pulse->tick = int16_t(next >= e2 + pulse->fall ? 0 : next);
    return pulse->value;
}

// Moves the phase only; `value` keeps its old contents until the next `LabUi_StepPulse`.
void LabUi_SetPulseTick(LabPulse* pulse, int16_t tick) {
    pulse->tick = tick;
}

// Weight 0 gives the first colour of `gLabBlendColours` and 255 the second. The weight is not
// clamped, so it has to stay within 0 to 255 for the result to lie between the two.
uint8_t* LabUi_BlendColor(uint8_t* out, int16_t weight) {
    for (int i = 0; i < 3; i++) {
        const float a = gLabBlendColours[i];
        const float b = gLabBlendColours[3 + i];
        out[i] = uint8_t(LabUi_Round((float(weight) * b + float(255 - weight) * a) / 255.0f));
    }
    return out;
}

uint8_t* LabUi_GetTypeColor(uint8_t* out, uint8_t type) {
    for (int i = 0; i < 18; i++) {
        if (gLabTypeIds[i] == type) {
            return CopyColour(out, &gLabTypeColours[i * 3]);
        }
    }
    // No id matched: row 18, the nineteenth colour, is the fallback, so the colour table needs one
    // row more than the id table.
    return CopyColour(out, &gLabTypeColours[18 * 3]);
}

uint8_t* LabUi_GetCartKindColor(uint8_t* out, uint8_t kind) {
    // Kinds 1 to 6 use rows 0 to 5; 0 and anything above 6 share row 6.
    const int index = kind >= 1 && kind <= 6 ? kind - 1 : 6;
    return CopyColour(out, &gLabCartKindColours[index * 3]);
}

// Records a colour without sending it. Use it when the text colour has been set by other means,
// since `LabUi_ApplyTextColor` trusts this record and would otherwise skip a needed change or send
// a redundant one.
void LabUi_SetTextColorCache(const uint8_t* colour) {
    CopyColour(g_textColour, colour);
}

void LabUi_ApplyTextColor(const uint8_t* colour) {
    if (std::memcmp(g_textColour, colour, 3) != 0) {
        Text_SetColor(colour[0], colour[1], colour[2], 255);
        CopyColour(g_textColour, colour);
    }
}

// The caller keeps `remembered`, which must describe the combiner now in force: a match returns
// without emitting anything. Mode 0 picks one combiner, and every other value picks the second.
void LabUi_SetTwoToneCombine(uint32_t* remembered, uint32_t mode) {
    if (*remembered == mode) {
        return;
    }
    // The pipe has to be idle before the combiner changes, or primitives still being drawn could
    // pick up the new setting.
    Sync();
    if (mode == 0) {
        Emit(0xFC129A25, 0xFF37FFFF);
    } else {
        Emit(0xFC509AA1, 0x3335FEFF);
    }
    *remembered = mode;
}

// ---- Numbers ----

void LabUi_SplitDigits(uint8_t* out, uint16_t value, bool zeroPad) {
    // Digits are stored from the ones upwards: 205 gives out[0] = 5, out[1] = 0, out[2] = 2, and
    // the inner zero is kept. Values above 999 do not carry further; 1234 leaves 12 in out[2].
    if (value >= 100) {
        out[2] = uint8_t(value / 100);
        const uint16_t r = value % 100;
        out[1] = uint8_t(r / 10);
        out[0] = uint8_t(r % 10);
        return;
    }
    // 255 marks a leading position as blank, so a value of 7 becomes 7, 255, 255 without padding
    // and 7, 0, 0 with it.
    out[2] = zeroPad ? 0 : 255;
    if (value >= 10) {
        out[1] = uint8_t(value / 10);
        out[0] = uint8_t(value % 10);
    } else {
        out[1] = zeroPad ? 0 : 255;
        out[0] = uint8_t(value);
    }
}

// Expects the glyph strip to be loaded already. With both gaps 0 the five 8-pixel columns start at
// x, x + 8, x + 16, x + 24 and x + 32; `gapA` widens the space between a number's digits and
// `gapB` the space on either side of the separator.
void LabUi_DrawFraction(int32_t x, int32_t y, int32_t gapA, int32_t gapB, int32_t a, int32_t b) {
    // Glyphs lie side by side, 8 pixels apart. Texture coordinates count 32 per texel, so glyph k
    // starts at k * 256, and a step of 1024 is one texel per pixel.
    auto glyph = [y](int32_t gx, int32_t k) { Gfx_TexRect(gx, y, 8, 14, k * 256, 0, 1024, 1024, kCycle1); };
    auto number = [&glyph](int32_t v, int32_t tensX, int32_t onesX) {
        // Only the last two digits are shown from 100 up, with the tens digit drawn even when it
        // is zero: 105 shows as 05. Below 10 the tens column stays empty and the ones digit keeps
        // its place.
        if (v >= 100) {
            v %= 100;
            glyph(tensX, v / 10);
        } else if (v >= 10) {
            glyph(tensX, v / 10);
        }
        glyph(onesX, v % 10);
    };
    number(a, x, x + gapA + 8);
    // Glyph 10, straight after the digits 0 to 9, is the separator.
    glyph(x + gapA + gapB + 16, 10);
    number(b, x + gapA + 2 * gapB + 24, x + 2 * gapA + 2 * gapB + 32);
}

// ---- Rules, fills and marks ----

void LabUi_DrawRule(int32_t x, int32_t y, int32_t width) {
    // Draws a black line with a white one beneath. It does not set the fill cycle, so the caller
    // must have done so; in that cycle the right edge is included, hence `width - 1`. The second
    // sync lets the black line finish before the fill colour changes.
    Sync();
    FillColour(0x00010001);
    FillRect(x, y, x + width - 1, y);
    Sync();
    FillColour(0xFFFFFFFF);
    FillRect(x, y + 1, x + width - 1, y + 1);
}

void LabUi_FillRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t cycle) {
    GfxRect rect;
    Rect_SetCorners(&rect, int16_t(x), int16_t(y), int16_t(x + width - 1), int16_t(y + height - 1));
    if (Gfx_ClipRect(&rect) == 0) {
        return;
    }
    // One- and two-cycle rectangles leave out their right and bottom edges, while fill and copy
    // include them. For x 10 and width 20 the inclusive corner is 29: the fill cycle sends 29 and
    // one-cycle sends 30, and both cover 20 pixels.
    const int32_t plus = cycle == kCycle1 || cycle == kCycle2 ? 1 : 0;
    FillRect(rect.left, rect.top, rect.right + plus, rect.bottom + plus);
}

void LabUi_FillSolid(uint8_t r, uint8_t g, uint8_t b, int32_t x, int32_t y, int32_t width, int32_t height) {
    CallList(kFillSetupList);
    // Packs the colour as 5-5-5-1 with the alpha bit set, then doubles it because the fill
    // register holds two 16-bit pixels. (255, 128, 0) becomes 0xFC01, sent as 0xFC01FC01.
    const uint32_t c = uint32_t(r >> 3) << 11 | uint32_t(g >> 3) << 6 | uint32_t(b >> 3) << 1 | 1;
    FillColour(c << 16 | c);
    LabUi_FillRect(x, y, width, height, kCycleFill);
}

void LabUi_DrawCursorFrame(bool active, int32_t x, int32_t y, int32_t width, int32_t height, int32_t marginX,
                           int32_t marginY) {
    // The margin is added on both sides, so the size grows by twice as much as the corner moves: x
    // 20, width 50 and margin 3 give x 17, width 56.
    x -= marginX;
    y -= marginY;
    width += 2 * marginX;
    height += 2 * marginY;
    if (active) {
        Window_DrawCursorCorners(x, y, width, height);
    } else {
        Window_DrawCornerMarks(x, y, width, height, 150, 150, 90, 0);
    }
}

void LabUi_DrawCartIcon(uint8_t kind, int32_t x, int32_t y, int32_t align, uint32_t mode) {
    static const uint8_t kSprites[6] = {5, 4, 1, 7, 3, 6};
    // The table maps kinds 1 to 6 to their sprites; sprite 2 stands for any other kind.
    const int32_t sprite = kind >= 1 && kind <= 6 ? kSprites[kind - 1] : 2;
    SpriteImage* image = Sprite_Get(56, sprite);
    if (image != nullptr) {
        Sprite_Draw(x, y, image, align, mode);
    }
}

// Loads no texture itself: the arrow textures must already be in place, with the last argument of
// the draw call (0, 1 or 2) matching the pair. The texture's size is read only for the drawn
// dimensions and the mirrored start.
void LabUi_DrawArrow(int32_t x, int32_t y, int32_t piece) {
    if (piece < 0 || piece > 5) {
        return;
    }
    const SpriteImage* image = ArrowTexture(piece);
    if (image == nullptr) {
        return;
    }
    const int32_t w = image->width;
    const int32_t h = image->height;
    switch (piece) {
        case 0:
            Gfx_TexRectTile(x, y, w, h, 0, 0, 1024, 1024, kCycle1, 0);
            break;
        case 1:
            // Mirrors by starting on the last row and stepping backwards, -1024 being minus one
            // texel per pixel. The sideways pieces do the same from column 13 (416 / 32) for a
            // width of 14, and column 9 (288 / 32) for a width of 10.
            Gfx_TexRectTile(x, y, w, h, 0, (h - 1) * 32, 1024, -1024, kCycle1, 0);
            break;
        case 2:
            Gfx_TexRectTile(x, y, 14, h, 0, 0, 1024, 1024, kCycle1, 1);
            break;
        case 3:
            Gfx_TexRectTile(x, y, 14, h, 416, 0, -1024, 1024, kCycle1, 1);
            break;
        case 4:
            Gfx_TexRectTile(x, y, 10, h, 0, 0, 1024, 1024, kCycle1, 2);
            break;
        default:
            Gfx_TexRectTile(x, y, 10, h, 288, 0, -1024, 1024, kCycle1, 2);
            break;
    }
}

void LabUi_DrawScrollArrows(bool prevLit, int32_t leftX, int32_t leftY, int32_t upX, int32_t upY, bool nextLit,
                            int32_t downX, int32_t downY, int32_t rightX, int32_t rightY) {
    const uint32_t lit = Rgba(220, 220, 220, 255);
    const uint32_t dark = Rgba(100, 100, 100, 255);
    const uint32_t yellow = Rgba(255, 255, 0, 255);
    // At step 0 the lit up and down arrows turn yellow; the left and right ones stay grey-white.
    const bool pc = gLabStep == 0;
    const struct {
        uint32_t colour;
        int32_t x, y, piece;
    } arrows[] = {
        {prevLit ? lit : dark, leftX, leftY, 2},
        {prevLit ? (pc ? yellow : lit) : dark, upX, upY, 0},
        {nextLit ? (pc ? yellow : lit) : dark, downX, downY, 1},
        {nextLit ? lit : dark, rightX, rightY, 3},
    };
    for (const auto& a : arrows) {
        Sync();
        // The colour goes in as the environment colour, so the combiner in force must use it for
        // the tint to show.
        Env(a.colour);
        LabUi_DrawArrow(a.x, a.y, a.piece);
    }
}

// ---- Images in strips ----

namespace {

// Width in 16-bit units per row, or -1 when the width does not fill whole units.
int32_t RowUnits(int32_t pixelSize, int32_t width) {
    // A row has to fill whole 64-bit words, as a block load runs rows together without padding: at
    // 16 bits a pixel, width 32 gives 32 units and width 30 gives -1.
    switch (pixelSize) {
        case 0:
            return width % 16 == 0 ? width / 4 : -1;
        case 1:
            return width % 8 == 0 ? width / 2 : -1;
        case 2:
            return width % 4 == 0 ? width : -1;
        case 3:
            return width % 2 == 0 ? width * 2 : -1;
        default:
            return -1;
    }
}

// The tile loads' row width in 16-bit units: whole 64-bit words.
int32_t TileUnits(int32_t pixelSize, int32_t width) {
    // Rounds up where `RowUnits` refuses: an 8-bit row of 30 pixels takes 16 units, or 32 bytes.
    switch (pixelSize) {
        case 0:
            return (width + 15) / 16 * 4;
        case 1:
            return (width + 7) / 8 * 4;
        case 2:
            return (width + 3) / 4 * 4;
        case 3:
            return (2 * width + 2) / 4 * 4;
        default:
            return 0;
    }
}

}  // namespace

// Gives how many rows one block load can hold, or 0 when the image has to go through tile loads
// instead. Texture memory is 2048 units of 16 bits.
int32_t LabUi_GetBlockLoadRows(int32_t pixelSize, int32_t width, bool tmemOrdered) {
    const int32_t u = RowUnits(pixelSize, width);
    if (u <= 0) {
        return 0;
    }
    // Rows already arranged for texture memory need no line counter during the load, so capacity
    // is the only limit.
    if (tmemOrdered) {
        return 2048 / u;
    }
    if (u % 4 != 0) {
        return 0;
    }
    const int32_t w = u / 4;
    if (w > 228) {
        return 0;
    }
    const int32_t fill = 2048 / u;
    const int32_t dxt = (2048 + w - 1) / w;
    int32_t n = 0;
    while (n < fill) {
        // Row n's words must all fall into line n.
        bool fits = true;
        for (int32_t j = 0; j < w && fits; j++) {
            fits = int64_t(n * w + j) * dxt / 2048 == n;
        }
        if (!fits) {
            break;
        }
        n++;
    }
    return n;
}

int32_t LabUi_GetTileLoadRows(int32_t pixelSize, int32_t width) {
    const int32_t units = TileUnits(pixelSize, width);
    // A row too wide for texture memory gives 0, which makes `LabUi_DrawImageStrips` draw nothing.
    return units > 0 ? 2048 / units : 0;
}

void LabUi_DrawImageStrips(int32_t x, int32_t y, int32_t width, int32_t height, const void* pixels, int32_t format,
                           int32_t pixelSize, bool tmemOrdered) {
    if (pixelSize < 0 || pixelSize > 3 || height <= 0 || width <= 0) {
        return;
    }
    const int32_t g = LabUi_GetBlockLoadRows(pixelSize, width, tmemOrdered);
    const bool tile = g == 0;
    // Images arranged for texture memory have the words of odd rows swapped. Each strip is loaded
    // from the first line again, so it must begin on an even image row; the count is therefore
    // rounded down to even, and a limit of one row draws nothing.
    int32_t rowsPerStrip = tile ? LabUi_GetTileLoadRows(pixelSize, width) : (tmemOrdered ? g & ~1 : g);
    if (rowsPerStrip <= 0) {
        return;
    }
    const uint32_t cycle = format == 0 && pixelSize == 2 ? kCycleCopy : kCycle1;
    // The rectangles' corners are those of the cycle they are drawn in: the copy cycle is set for
    // them (no list the screens call before their pictures sets it) and one cycle put back after.
    if (cycle == kCycleCopy) {
        Sync();
        Emit(0xE3000A01, kCycleCopy);
    }
    // Bytes of a row: half, one, two or four bytes a pixel.
    const int32_t rowBytes = pixelSize == 0 ? width / 2 : width << (pixelSize - 1);
    const auto* p = static_cast<const uint8_t*>(pixels);
    for (int32_t done = 0; done < height;) {
        // The last strip may be shorter: 100 rows at 32 a strip are drawn as 32, 32, 32 and 4.
        const int32_t rows = std::min(rowsPerStrip, height - done);
        if (tile) {
            Gfx_LoadTextureTile(p, format, pixelSize, width, rows, 0, 0, width - 1, rows - 1, 0, 2, 2, 0, 0, 0, 0);
        } else {
            Gfx_LoadTextureBlock(p, format, pixelSize, width, rows, tmemOrdered ? 1 : 0, 0, 2, 2, 0, 0, 0, 0);
        }
        Gfx_TexRect(x, y, width, rows, 0, 0, 1024, 1024, cycle);
        p += rowBytes * rows;
        y += rows;
        done += rows;
    }
    if (cycle == kCycleCopy) {
        Sync();
        Emit(0xE3000A01, 0);
    }
}

// ---- The backdrop ----

void LabUi_DrawTiledPicture(const void* image, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (image == nullptr) {
        return;
    }
    CallList(kSpriteSetupList);
    const auto* tiles = static_cast<const uint8_t*>(image);
    for (int32_t i = 0; i < 300; i++) {
        const int32_t tx = (i % 20) * 32, ty = (i / 20) * 32;
        // Skips tiles wholly outside the rectangle. A tile that overlaps it is drawn in full, so
        // output can reach up to 31 pixels past the edges.
        if (tx + 32 <= x || ty + 32 <= y || tx >= x + w || ty >= y + h) {
            continue;
        }
        Emit(0xFD100000, uint64_t(reinterpret_cast<uintptr_t>(tiles + i * 512)));
        Emit(0xF5100000, 0x07080200);
        Emit(0xE6000000, 0);
        // Loads 256 texels (last index 0xFF) through tile 7. The line step 0x200 is 2048 / 4, as a
        // 16-texel row is four 64-bit words.
        Emit(0xF3000000, 0x070FF200);
        Emit(0xE7000000, 0);
        Emit(0xF5100800, 0x00080200);
        Emit(0xF2000000, 0x0003C03C);
        // A step of 512 is half a texel per pixel, which doubles the tile's size.
        Gfx_TexRect(tx, ty, 32, 32, 0, 0, 512, 512, 0);
    }
}

void LabUi_LoadBackdrop(uint16_t file) {
    Sprite_LoadFile(file);
    // Takes sprite 0 of the file; when it is null, `LabUi_DrawBackdrop` sets its colours but
    // leaves the image out.
    gLabBackdropImage = Sprite_Get(file, 0);
}

void LabUi_InitBackdropPulse() {
    // Scales 40 ticks at 60 frames a second to the actual rate, so the pulse takes the same time
    // at any rate. Low is 255 and high 150, so it starts at its brightest, dips and returns.
    const uint8_t r = uint8_t(LabUi_Round(float(Video_GetFrameRate()) * 40.0f / 60.0f));
    LabUi_InitPulse(&gLabBackdropPulse, 0, 255, 150, 0, r, 0, r);
}

// An undimmed call moves the pulse on by one tick, so calling it twice in a frame doubles the
// speed. A dimmed call only reads the value, which freezes the pulse and uses half alpha.
void LabUi_SetBackdropColor(bool dim) {
    CallList(0x88006030);
    RenderMode(dim ? kRenderDim : kRenderFills);
    if (dim) {
        Env(Rgba(150, gLabBackdropPulse.value & 0xFF, 255, 0x80));
    } else {
        Env(Rgba(150, LabUi_StepPulse(&gLabBackdropPulse) & 0xFF, 255, 0xFF));
    }
}

void LabUi_DrawBackdrop(bool dim, int32_t width, int32_t height) {
    LabUi_SetBackdropColor(dim);
    const int32_t hw = width / 2;
    const int32_t hh = height / 2;
    if (gLabBackdropImage != nullptr && hw > 0 && hh > 0) {
        Sprite_LoadTexture(gLabBackdropImage);
        const int32_t iw = gLabBackdropImage->width;
        const int32_t ih = gLabBackdropImage->height;
        // Stretches the whole image over one quadrant: 80 texels across 160 pixels give a step of
        // 512.
        const int32_t dsdx = LabUi_Round(float(iw) * 1024.0f / float(hw));
        const int32_t dtdy = LabUi_Round(float(ih) * 1024.0f / float(hh));
        // Coordinates are shifted by half a texel (16 of 32). The mirrored quadrants start half a
        // texel inside the far edge, at iw * 32 - 16, and step backwards, so the image edges meet
        // at the centre lines.
        Gfx_TexRect(0, 0, hw, hh, -16, -16, dsdx, dtdy, kCycle1);
        Gfx_TexRect(hw, 0, hw, hh, iw * 32 - 16, -16, -dsdx, dtdy, kCycle1);
        Gfx_TexRect(0, hh, hw, hh, -16, ih * 32 - 16, dsdx, -dtdy, kCycle1);
        Gfx_TexRect(hw, hh, hw, hh, iw * 32 - 16, ih * 32 - 16, -dsdx, -dtdy, kCycle1);
    }
    // Halving drops the odd pixel: at width 321 the quadrants cover columns 0 to 319, and column
    // 320 is painted black here.
    if ((width & 1) != 0 || (height & 1) != 0) {
        CallList(kFillSetupList);
        FillColour(0x00010001);
        if ((width & 1) != 0) {
            FillRect(width - 1, 0, width - 1, height - 1);
        }
        if ((height & 1) != 0) {
            FillRect(0, height - 1, width - 1, height - 1);
        }
    }
}

void LabUi_DrawBackdropForScreen(ModelView* view) {
    // Runs undimmed, so each view drawn this way also advances the shared pulse.
    LabUi_DrawBackdrop(false, view->width, view->height);
}

// ---- Fades ----

void LabUi_FadeFrames(bool in, float factor, LabCallback frame) {
    // Frames to run: at 60 frames a second a factor of 1 gives 30. The call does not return until
    // the callback has run that many times, and a count of 0 starts the fade without running it.
    const int32_t n = int32_t(float(Video_GetFrameRate()) * factor * 0.5f);
    if (in) {
        Screen_FadeIn(n);
    } else {
        Sound_StopMusic(2 * n);
        Screen_FadeOut(n);
    }
    for (int32_t i = 0; i < n; i++) {
        // Pads are read before each callback so input stays current during the fade.
        Input_ReadPads();
        frame();
    }
}

// ---- The wall clock's hands ----

void LabUi_DrawClockHand(float degrees, int32_t hand, const float (&pivot)[2], const GfxVertex* quad) {
    const GfxImage* image = Gfx_GetColorImage();
    // The list stores pointers to the viewport, matrices and vertices and is processed later, so
    // they have to live in list memory, not on the stack.
    auto* viewport = static_cast<GfxViewport*>(Gfx_AllocListTail(sizeof(GfxViewport)));
    auto* projection = static_cast<Mtx*>(Gfx_AllocListTail(sizeof(Mtx)));
    auto* model = static_cast<Mtx*>(Gfx_AllocListTail(sizeof(Mtx)));
    auto* vertices = static_cast<GfxVertex*>(Gfx_AllocListTail(4 * sizeof(GfxVertex)));
    SpriteImage* texture = Sprite_Get(449, hand + 1);
    if (image == nullptr || viewport == nullptr || projection == nullptr || model == nullptr || vertices == nullptr) {
        return;
    }
    Gfx_InitViewport(viewport, image->width, image->height);
    Emit(0xDC080008, uint64_t(reinterpret_cast<uintptr_t>(viewport)));
    // Puts the origin at the screen centre with y upwards, so `pivot` is an offset from the centre
    // in a 640 by 480 space.
    guOrtho(projection, -320.0f, 320.0f, -240.0f, 240.0f, -2.0f, 2.0f, 1.0f);
    float m[4][4];
    guRotateF(m, degrees, 0.0f, 0.0f, 1.0f);
    // The translation is written into the last row after the rotation, so the hand first turns
    // about its own origin and is then moved to the pivot.
    m[3][0] = pivot[0];
    m[3][1] = pivot[1];
    m[3][2] = 0.0f;
    guMtxF2L(m, model);
    Sync();
    Emit(0xE3000A01, 0);  // 1-cycle
    Emit(0xE200001C, 0x00504240);
    if (hand == 2) {
        Emit(0xFCFFFFFF, 0xFFFCF279);
    } else {
        Emit(0xFC30FE61, 0x55FEF379);
        Emit(0xFA000000, 0xFFFFFFFF);
        Emit(0xFB000000, 0x0F1780FF);
    }
    Emit(0xD9FFFFFF, 0x00200004);  // shading and smooth shading on
    Emit(0xD9F9FFFA, 0);           // lighting and depth buffering off
    Emit(0xD7000002, 0xFFFFFFFF);  // texture on at full scale
    Emit(0xE3001001, 0x00080000);  // texture perspective on
    Emit(0xDB0E0000, 0xFFFF);      // perspective normalisation
    if (texture != nullptr) {
        Sprite_LoadTexture(texture);
    }
    // Both matrices replace the current ones without a push, so the matrix stack does not grow.
    // The viewport and projection stay changed after the call.
    Emit(0xDA380007, uint64_t(reinterpret_cast<uintptr_t>(projection)));
    Emit(0xDA380003, uint64_t(reinterpret_cast<uintptr_t>(model)));
    // Copies the quad, so the caller may change or release its own array as soon as this returns.
    std::memcpy(vertices, quad, sizeof(GfxVertex) * 4);
    Emit(0x01004008, uint64_t(reinterpret_cast<uintptr_t>(vertices)));
    Emit(0x06000406, 0x00000602);  // (0, 2, 3) and (0, 3, 1)
}

void LabUi_MakeHandQuad(const SpriteImage* image, GfxVertex* quad) {
    const int16_t w = image != nullptr ? int16_t(image->width) : 0;
    const int16_t h = image != nullptr ? int16_t(image->height) : 0;
    // The right edge takes what the left half leaves over, so odd widths keep their full size: 7
    // gives -3 to 4. A null image gives a quad of zero size.
    const int16_t left = int16_t(-w / 2), right = int16_t(w - w / 2);
    // Vertices 0 and 1 the far edge (the image's row 0), 2 and 3 the edge on the pivot: on the
    // screen the order of the window gradients' corners, so the triangles face the same way.
    const int16_t xs[4] = {left, right, left, right}, ys[4] = {h, h, 0, 0};
    const int16_t ss[4] = {0, int16_t(w * 32), 0, int16_t(w * 32)}, ts[4] = {0, 0, int16_t(h * 32), int16_t(h * 32)};
    for (int32_t i = 0; i < 4; i++) {
        quad[i] = GfxVertex{xs[i], ys[i], 0, 0, ss[i], ts[i], 255, 255, 255, 255};
    }
}

// ---- Creature checks, random numbers, the sort ----

bool LabUi_HasLateMove(const void* creature) {
    const auto* c = static_cast<const uint8_t*>(creature);
    // Bytes 2 to 5 are the four move slots. The scan ends at the first empty one, so a move behind
    // a gap is not looked at; ids from 166 up do not exist in the first generation.
    for (int i = 2; i <= 5 && c[i] != 0; i++) {
        if (c[i] >= 166) {
            return true;
        }
    }
    return false;
}

// Needs a readable record of at least 31 bytes: species 1 to 151, bit 0 of byte 30 clear, and no
// move that `LabUi_HasLateMove` reports.
bool LabUi_FitsFirstGen(const void* creature) {
    const auto* c = static_cast<const uint8_t*>(creature);
    return c[0] >= 1 && c[0] <= 151 && (c[30] & 1) == 0 && !LabUi_HasLateMove(creature);
}

uint32_t LabUi_RandomBelow(uint32_t n) {
    // Returns before either generator is used, which avoids a remainder by zero and leaves their
    // sequences where they were.
    if (n == 0) {
        return 0;
    }
    if (xcheck_rng_enabled()) {
        return xcheck_random_range(8, n);
    }
    return ((guRandom() + clock_get_count()) / 10) % n;
}

// The two runs must not overlap; a count of 0 does nothing.
void LabUi_SwapPointerRuns(void** a, void** b, uint32_t count) {
    for (uint32_t i = 0; i < count; i++) {
        std::swap(a[i], b[i]);
    }
}

// Returns the position of the middle item, not the item, and moves nothing. For items ordered 3,
// 1, 2 it returns c.
void** LabUi_MedianOfThree(void** a, void** b, void** c, LabCompare compare) {
    return compare(*a, *b) < 0 ? (compare(*b, *c) < 0 ? b : (compare(*a, *c) < 0 ? c : a))
                               : (compare(*b, *c) > 0 ? b : (compare(*a, *c) < 0 ? a : c));
}

// Sorts in place; equal items may change their relative order. The comparison receives the stored
// pointers themselves, unlike `qsort`, which passes the addresses of the elements, and it must
// give a consistent ordering.
void LabUi_SortPointers(void** items, uint32_t count, LabCompare compare) {
    void** a = items;
    uint32_t n = count;
    for (;;) {
        // Insertion sort finishes short ranges; counts of 0 and 1 fall through its loop untouched.
        if (n < 7) {
            for (void** pm = a + 1; pm < a + n; pm++) {
                for (void** pl = pm; pl > a && compare(pl[-1], pl[0]) > 0; pl--) {
                    std::swap(pl[-1], pl[0]);
                }
            }
            return;
        }
        void** pm = a + n / 2;
        if (n > 7) {
            void** pl = a;
            void** pn = a + n - 1;
            // Above 40 items, nine samples in three groups make a poor pivot on partly ordered
            // input less likely. For 8 to 40 items three samples are used, and for 7 the middle
            // item alone.
            if (n > 40) {
                const uint32_t d = n / 8;
                pl = LabUi_MedianOfThree(pl, pl + d, pl + 2 * d, compare);
                pm = LabUi_MedianOfThree(pm - d, pm, pm + d, compare);
                pn = LabUi_MedianOfThree(pn - 2 * d, pn - d, pn, compare);
            }
            pm = LabUi_MedianOfThree(pl, pm, pn, compare);
        }
        // The pivot is held by value, because the swaps below may move it out of its slot.
        void* const pivot = *pm;
        void** pa = a;
        void** pb = a;
        void** pc = a + n - 1;
        void** pd = pc;
        // During the scan, items equal to the pivot gather at both ends: [a, pa) equal, [pa, pb)
        // smaller, [pb, pc] not yet seen, (pc, pd] larger, (pd, end) equal. Any change to the
        // loops must keep these five ranges.
        for (;;) {
            int r;
            while (pb <= pc && (r = compare(*pb, pivot)) <= 0) {
                if (r == 0) {
                    std::swap(*pa, *pb);
                    pa++;
                }
                pb++;
            }
            while (pb <= pc && (r = compare(*pc, pivot)) >= 0) {
                if (r == 0) {
                    std::swap(*pc, *pd);
                    pd--;
                }
                pc--;
            }
            if (pb > pc) {
                break;
            }
            std::swap(*pb, *pc);
            pb++;
            pc--;
        }
        void** const end = a + n;
        // Moves the equal items from the ends to the middle. Swapping the shorter of the two
        // neighbouring runs is enough, since order within a run does not matter yet: with 2 equal
        // and 5 smaller items, 2 swaps do it.
        uint32_t r = uint32_t(std::min(pa - a, pb - pa));
        LabUi_SwapPointerRuns(a, pb - r, r);
        r = uint32_t(std::min(pd - pc, end - pd - 1));
        LabUi_SwapPointerRuns(pb, end - r, r);
        const uint32_t below = uint32_t(pb - pa);
        const uint32_t above = uint32_t(pd - pc);
        if (below > 1) {
            // The smaller items are sorted by recursion and the larger ones by going round the
            // outer loop again; the equal ones between them are already in place.
            LabUi_SortPointers(a, below, compare);
        }
        if (above <= 1) {
            return;
        }
        a = end - above;
        n = above;
    }
}
