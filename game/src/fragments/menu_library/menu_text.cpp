// The menu library's composite elements: the move information window with its number formats, the
// side labels with a player letter, the pulsing prompt, the count bubble, the popup text in its
// gradient box (which grows about the text block's middle), the 9- and 16-cell bars with their
// colour rule, digits and cursor, the scroll fractions and arrows, and the pointer that bobs at one
// speed at any frame rate (24 sixtieths a period at 50 and 60 Hz).
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/species.h"
#include "fragments/menu_library/menu_commands.h"
#include "fragments/menu_library/menu_library.h"
#include "game_link.h"
#include "graphics/text.h"
#include "graphics/window.h"
#include "kernel/assets.h"
#include "graphics/sprite.h"

using namespace MenuCommands;

namespace {

// Left edges of the positions on the nine-cell bar, relative to its x: the cap at 0 is 60 wide,
// cells 1 to 9 are 28 apart, and the second cap starts at 312 and ends at 372. The thirteenth
// entry gives MenuLib_GetCellX an end to interpolate towards from index 11.
constexpr int16_t kCellX[13] = {0, 60, 88, 116, 144, 172, 200, 228, 256, 284, 312, 372, 432};
constexpr int32_t kFontSmall = 4;
constexpr int32_t kFontLarge = 8;
// The popup box's gradient, top and bottom.
constexpr uint32_t kPopupTop = 0x303890FF;
constexpr uint32_t kPopupBottom = 0x101840FF;

// The remembered state of the digits' inverted colours.
int32_t g_cell_lit = 0;

// Leaves the environment colour black for the whole row, so DrawCell has only the primitive colour
// to change between pieces.
void BeginCells() {
    BeginTextures();
    RenderMode(kRenderPieces);
    Combine(kCombineCells);
    Env(Rgba(0, 0, 0, 255));
}

// The colour goes in before the sprite because it is drawing state that the sprite takes; `role`
// picks the picture and `n` only the colour rule.
void DrawCell(int32_t role, int32_t x, int32_t y, int32_t n, uint16_t flags, int32_t count) {
    MenuLib_SetCellColor(n, flags, count);
    Sprite_Draw(x, y, MenuLib_GetCachedSprite(role), 0, 0);
}

// Ends the cell stage: draws the two end icons, then loads the digit texture once for every Digit
// call that follows. No other texture may be loaded until the digits are done.
void BeginDigits(int32_t left_x, int32_t right_x, int32_t y) {
    Sync();
    Env(Rgba(0, 0, 0, 255));
    Prim(Rgba(255, 255, 255, 255));
    Sprite_Draw(left_x, y + 5, MenuLib_GetCachedSprite(kMenuSpriteCellLeftIcon), 0, 0);
    Sprite_Draw(right_x, y + 5, MenuLib_GetCachedSprite(kMenuSpriteCellRightIcon), 0, 0);
    LoadTexture(kMenuSpriteDigits);
    // Must agree with the black environment and white primitive set above.
    // MenuLib_SetCellHighlight skips a state it believes is current, so a stale value here would
    // leave digits in the wrong colours.
    g_cell_lit = 1;
}

// Bit `cell` of the flags decides the colours, not the digit drawn, so both digits of a two-digit
// number pass the same cell and the second causes no colour change.
void Digit(int32_t x, int32_t y, int32_t digit, int32_t cell, uint16_t flags) {
    MenuLib_SetCellHighlight((flags >> cell) & 1, 0);
    MenuLib_EmitDigitRect(x, y, digit);
}

}  // namespace

// True from a width of 272 up: 272 gives about 0.099, while 271 gives about 0.103 and fails.
bool MenuLib_MoveWindowShowsText(int32_t width) {
    return 1.0f - float(width) / 302.0f <= 0.1f;
}

// Only the low byte of each value counts, and powers 0 and 1 both print as dashes. Accuracy is a
// share of 255 shown as a percentage: 255 prints 100, and 229 (89.8) prints 90. `size` must hold
// for both buffers.
void MenuLib_FormatMoveNumbers(int32_t power, int32_t accuracy, char* power_text, char* accuracy_text, size_t size) {
    power &= 0xFF;
    if (power > 1) {
        std::snprintf(power_text, size, "%3d", power);
    } else {
        std::snprintf(power_text, size, "---");
    }
    std::snprintf(accuracy_text, size, "%3.0f", double(accuracy & 0xFF) * 100.0 / 255.0);
}

// The frame and fill appear at any size from 16 x 16, but the text waits until the width passes
// MenuLib_MoveWindowShowsText and there is a move to describe.
void MenuLib_DrawMoveInfoWindow(int32_t X, int32_t Y, int32_t W, int32_t H, int32_t move) {
    if (W < 16 || H < 16) {
        return;
    }
    MenuLib_DrawWindowFrame(X, Y, W, H);
    MenuLib_FillRectShaded(X + 8, Y + 8, W - 19, H - 19, 0.0f, gMenuWindowFill);
    if (move == 0 || !MenuLib_MoveWindowShowsText(W)) {
        return;
    }
    // Keeps the scissor sizes within a signed 16-bit value. Anything below 1 or above 32767
    // becomes 0 instead of wrapping in the casts below.
    auto size = [](int32_t v) { return v >= 1 && v <= 32767 ? v : 0; };
    Gfx_SetScissor(&gGfxWritePos, int16_t(X + 8), int16_t(Y + 8), int16_t(size(W - 19)), int16_t(size(H - 19)));
    Text_Begin();
    Text_SetFont(kFontLarge, 0);
    MenuLib_SetTextTypeColor(Move_GetType(move));
    Text_DrawFormat(X + 14, Y + 14, "%s", Move_GetName(move));
    Text_SetFont(kFontSmall, 0);
    const char* type_label = Msg_Get(13, 1);
    const char* colon = Msg_Get(13, 22);
    // The type's name follows its label, so the label is measured first. The name is drawn while
    // the type's colour is still set; the label and the remaining lines come after the switch to
    // white.
    const int32_t label_width = Text_MeasureFormat(kFontSmall, 0, "%s%s", type_label, colon);
    Text_DrawFormat(X + label_width + 164, Y + 18, "%s", Type_GetName(Move_GetType(move)));
    Text_SetColor(255, 255, 255, 255);
    Text_DrawFormat(X + 164, Y + 18, "%s%s", type_label, colon);
    char power[16];
    char accuracy[16];
    MenuLib_FormatMoveNumbers(Move_GetPower(move), Move_GetAccuracy(move), power, accuracy, sizeof power);
    Text_DrawFormat(X + 14, Y + 38, "%s%s%s", Msg_Get(13, 15), colon, power);
    Text_DrawFormat(X + 149, Y + 38, "%s%s%s", Msg_Get(13, 16), colon, accuracy);
    Text_SetLineSpacing(20);
    // The descriptions are indexed from 0, so move 1 reads entry 0. Move 0 has already returned
    // above and cannot ask for entry -1.
    Text_DrawFormat(X + 14, Y + 62, "%s", Msg_Get(7, move - 1));
    Text_End();
    MenuLib_SetFullScreenScissor();
}

// Joins the side's own text with a formatted letter part. The current side takes entry 25, any
// other side its number plus 10. Letters 1 to 4 map to entries 90, 87, 88 and 89, and any other
// letter gives an empty string.
void MenuLib_FormatSideLabel(char* text, size_t size, int32_t letter, int32_t side, int32_t current) {
    static constexpr int16_t kLetterEntries[4] = {90, 87, 88, 89};
    const char* a = Msg_Get(15, side == current ? 25 : side + 10);
    // The variable is set before the format call below, which would otherwise work with whatever
    // string an earlier caller left in it.
    Msg_SetStringVar(20, letter >= 1 && letter <= 4 ? Msg_Get(15, kLetterEntries[letter - 1]) : "");
    char b[128];
    if (Msg_FormatInto(b, sizeof b, 15, 91) == nullptr) {
        // A failed format leaves an empty second part, so the label still shows its first part.
        b[0] = 0;
    }
    std::snprintf(text, size, "%s%s", a != nullptr ? a : "", b);
}

void MenuLib_DrawSideLabel(int32_t x, int32_t y, int32_t with_mark, int32_t letter, int32_t side, int32_t current) {
    char text[256];
    MenuLib_FormatSideLabel(text, sizeof text, letter, side, current);
    const int32_t w = Text_MeasureFormat(kFontSmall, 1, "%s", text);
    // Centres the text on x, or the text and a 16-pixel allowance for the mark together: a
    // 100-pixel label moves 58 left with the mark and 50 without. The mark then starts where the
    // text ends.
    x -= with_mark != 0 ? (w + 16) / 2 : w / 2;
    if (with_mark != 0) {
        BeginTextures();
        Env(Rgba(255, 255, 0, 255));
        Sprite_Draw(x + w, y, Sprite_Get(47, 1), 0, 0);
        EndTextures();
    }
    Text_Begin();
    Text_SetFont(kFontSmall, 1);
    RenderMode(kRenderPieces);
    Text_DrawAlignedFormat(x, y, 0, "%s", text);
    Text_End();
}

// Draws with the present phase and then advances it. The phase is a shared global, so two prompts
// drawn in one frame would advance it twice.
void MenuLib_DrawPulsingPrompt(int32_t x, int32_t y, int32_t n) {
    const int32_t period = gMenuPromptPeriod;
    // Maps the sine to 0 to 1. A period of 0 would divide by zero, so it holds the middle colour
    // instead.
    const float s = period != 0 ? 0.5f + 0.5f * std::sin(6.2831855f * float(gMenuPromptPhase) / float(period)) : 0.5f;
    gMenuPromptPhase = int32_t(float(gMenuPromptPhase) + MenuLib_GetTime60());
    // Subtracting the period keeps the overshoot: with a period of 60, a phase of 61 goes on from
    // 1.
    if (period > 0 && gMenuPromptPhase >= period) {
        gMenuPromptPhase -= period;
    }
    Text_Begin();
    Text_SetFont(kFontLarge, 1);
    // Runs from yellow (255, 255, 0) at s = 0 to grey (150, 150, 150) at s = 1; phase 0 gives s =
    // 0.5, which is (202, 202, 75).
    Text_SetColor(int32_t(255.0f - 105.0f * s), int32_t(255.0f - 105.0f * s), int32_t(150.0f * s), 255);
    Text_DrawAlignedFormat(x, y - 10, 1, "%s", Msg_Get(15, n + 37));
    Text_End();
}

// The bubble goes down before the number so that the number lies on top, and both take the same
// alpha so they fade together.
void MenuLib_DrawCountBubble(int32_t x, int32_t y, int32_t n, float alpha) {
    BeginTextures();
    Env(Rgba(255, 255, 255, AlphaByte(alpha)));
    Sprite_Draw(x + 17, y - 19, Sprite_Get(283, 0), 0, 0);
    EndTextures();
    Text_Begin();
    Text_SetFont(kFontLarge, 252);
    Text_SetColor(255, 255, 255, AlphaByte(alpha));
    Text_DrawFormat(x - 6, y - 17, "%d", n);
    Text_End();
}

void MenuLib_DrawPopupText(int32_t x, int32_t y, int32_t font, int32_t spacing, int32_t line_spacing, int32_t pad_x,
                           int32_t pad_y, float scale, const char* text) {
    const int32_t w = Text_MeasureFormat(font, spacing, "%s", text) + 2 * pad_x;
    // The height comes from the line count, not from measured glyphs: two lines at a spacing of 20
    // with 8 of padding make 56.
    const int32_t h = line_spacing * Text_CountLines(text) + 2 * pad_y;
    // The box grows about the middle of the text block (y to y + h), so that at full size it holds
    // the text with its padding.
    MenuLib_DrawGradientQuad(int32_t(float(x) - scale * float(w / 2)), int32_t(float(y + h / 2) - scale * float(h / 2)),
                             int32_t(scale * float(w)), int32_t(scale * float(h)), 0, kPopupTop, kPopupBottom);
    // The text is not scaled with the box. It is left out up to a scale of 0.1 and drawn at its
    // full size above that.
    if (scale > 0.1f) {
        Text_Begin();
        Text_SetFont(font, spacing);
        Text_SetLineSpacing(line_spacing);
        Text_DrawAlignedFormat(x, y + pad_y, 1, "%s", text);
        Text_End();
    }
}

// Picks the colour row. Cell 0 has a lit row of its own (3), cells below `count` use their own
// flag bit (row 0), and cells from `count` on share bit 10 (row 2); everything else is row 1. With
// flags 0x0405 and count 5, cell 0 gives 3, cell 2 gives 0, cell 3 gives 1 and cell 7 gives 2.
// With a count above 10, bit 10 is also cell 10's own flag.
int32_t MenuLib_GetCellRow(int32_t n, uint16_t flags, int32_t count) {
    if (n == 0) {
        return (flags & 0x0001) != 0 ? 3 : 1;
    }
    if (n < count) {
        return n < 16 && ((flags >> n) & 1) != 0 ? 0 : 1;
    }
    return (flags & 0x0400) != 0 ? 2 : 1;
}

// Points into the shared table, four bytes to a row; the two setters below read the first three
// and use a fixed alpha of 255.
const uint8_t* MenuLib_GetCellColor(int32_t n, uint16_t flags, int32_t count) {
    return &gMenuCellColours[4 * MenuLib_GetCellRow(n, flags, count)];
}

uint32_t MenuLib_GetCellWord(int32_t n, uint16_t flags, int32_t count) {
    return gMenuCellWords[MenuLib_GetCellRow(n, flags, count)];
}

void MenuLib_SetCellColor(int32_t n, uint16_t flags, int32_t count) {
    const uint8_t* c = MenuLib_GetCellColor(n, flags, count);
    Prim(Rgba(c[0], c[1], c[2], 255));
}

// The environment counterpart of MenuLib_SetCellColor, with a sync first so that drawing already
// queued finishes under the old colour.
void MenuLib_SetCellEnvColor(int32_t n, uint16_t flags, int32_t count) {
    const uint8_t* c = MenuLib_GetCellColor(n, flags, count);
    Sync();
    Env(Rgba(c[0], c[1], c[2], 255));
}

// Swaps black and white between environment and primitive, emitting nothing when the remembered
// state already matches. Pass `force` when other code may have changed the colours since, because
// the remembered state cannot show that.
void MenuLib_SetCellHighlight(int32_t lit, int32_t force) {
    if (lit == g_cell_lit && force == 0) {
        return;
    }
    g_cell_lit = lit;
    Sync();
    Env(lit != 0 ? Rgba(0, 0, 0, 255) : Rgba(255, 255, 255, 255));
    Prim(lit != 0 ? Rgba(255, 255, 255, 255) : Rgba(0, 0, 0, 255));
}

// The digits lie side by side in one texture, 8 texels apart. Coordinates count 32 to a texel, so
// digit 3 starts at 768, and a step of 1024 is one texel per pixel.
void MenuLib_EmitDigitRect(int32_t x, int32_t y, int32_t digit) {
    RawTexRect(0xE4000000, x, y, x + 8, y + 14, digit * 8 * 32, 0, 1024, 1024);
}

// The caps are cells 0 and 10, and the digits sit on cells 1 to 9. All cells are drawn before any
// digit, since each stage needs its own texture and colours.
void MenuLib_DrawCellBar9(int32_t x, int32_t y, uint16_t flags, int32_t count) {
    BeginCells();
    DrawCell(kMenuSpriteCellCap, x, y, 0, flags, count);
    for (int32_t i = 0; i < 9; i++) {
        DrawCell(kMenuSpriteCell, x + 60 + 28 * i, y, i + 1, flags, count);
    }
    DrawCell(kMenuSpriteCellCap, x + 312, y, 10, flags, count);
    BeginDigits(x + 3, x + 315, y);
    for (int32_t i = 0; i < 9; i++) {
        Digit(x + 70 + 28 * i, y + 6, i + 1, i + 1, flags);
    }
    EndTextures();
}

void MenuLib_DrawCellBar16(int32_t x, int32_t y, uint16_t flags, int32_t count) {
    BeginCells();
    for (int32_t n = 0; n < 16; n++) {
        DrawCell(kMenuSpriteCell, x + 28 * n, y, n, flags, count);
    }
    // Cells 0 and 15 carry icons instead of numbers; 406 is the last cell's left edge, 420, less
    // the same 14 as on the left.
    BeginDigits(x - 14, x + 406, y);
    for (int32_t n = 1; n <= 14; n++) {
        if (n <= 9) {
            Digit(x + 28 * n + 10, y + 6, n, n, flags);
        } else {
            // Numbers from 10 to 14 are a 1 and the remainder, 9 pixels apart and starting 5
            // pixels further left than a single digit, to stay centred in the cell.
            Digit(x + 28 * n + 5, y + 6, 1, n, flags);
            Digit(x + 28 * n + 14, y + 6, n - 10, n, flags);
        }
    }
    EndTextures();
}

// `p` may lie between two cells, which lets a cursor slide. On the uneven bar it interpolates the
// edges: 1.5 gives 60 + 14 = 74, and 10.5 gives 312 + 30 = 342. The clamp keeps both table reads
// inside kCellX.
float MenuLib_GetCellX(float p, int32_t uniform) {
    if (uniform != 0) {
        return p * 28.0f;
    }
    const int32_t i = std::clamp(int32_t(p), 0, 11);
    return float(kCellX[i]) + (p - float(int32_t(p))) * float(kCellX[i + 1] - kCellX[i]);
}

void MenuLib_GetCellCursorRect(ScreenRect* out, int32_t x0, int32_t y0, float p, int32_t uniform) {
    // Position 10 is the right cap, the last place the cursor can stand on the uneven bar.
    if (uniform == 0 && p > 10.0f) {
        p = 10.0f;
    }
    // The frame reaches 7 pixels left of the cell and 10 past its end. Cell 1 at x0 = 0 starts at
    // 53 and ends at 98, a width of 45; a cap gets a wider frame because its end comes from the
    // next table entry.
    const int32_t left = int32_t(MenuLib_GetCellX(p, uniform) + float(x0) - 7.0f);
    const float end = uniform != 0 ? (p + 1.0f) * 28.0f : MenuLib_GetCellX(p + 1.0f, 0);
    *out = {int16_t(left), int16_t(y0 - 8), int16_t(int32_t(float(x0) + end + 10.0f) - left), 43};
}

void MenuLib_DrawCellCursorFrame(int32_t x0, int32_t y0, float p, int32_t uniform) {
    ScreenRect r;
    MenuLib_GetCellCursorRect(&r, x0, y0, p, uniform);
    MenuLib_DrawWindowFrame(r.x, r.y, r.width, r.height);
}

void MenuLib_DrawCellCursorArrow(int32_t x0, int32_t y0, float p, int32_t uniform) {
    ScreenRect r;
    MenuLib_GetCellCursorRect(&r, x0, y0, p, uniform);
    BeginTextures();
    LoadTexture(kMenuSpriteCursorArrow);
    RenderMode(kRenderPieces);
    // Centres the 8-pixel arrow on the cursor rectangle. Its bottom, y0 + 35, meets the
    // rectangle's bottom, y0 - 8 + 43.
    MenuLib_DrawTexRectClipped(float(r.x + r.width / 2 - 4), float(y0 + 29), 8.0f, 6.0f, 0, 0, 1.0f, 1.0f);
    EndTextures();
}

// Position 0 gives 0 and the last position gives 1: position 2 of 5 is 0.5. With one entry or
// none, both marks go off and the division by `count - 1` is avoided.
float MenuLib_GetScrollFraction(int32_t position, int32_t count, int32_t* more_above, int32_t* more_below) {
    if (count > 1) {
        *more_above = position != 0 ? 1 : 0;
        *more_below = count != position + 1 ? 1 : 0;
        return float(position) / float(count - 1);
    }
    *more_above = 0;
    *more_below = 0;
    return 0.0f;
}

void MenuLib_DrawScrollArrowA(int32_t x, int32_t y) {
    BeginTextures();
    RenderMode(kRenderPieces);
    Sprite_Draw(x, y, MenuLib_GetCachedSprite(kMenuSpriteScrollMarkA), 0, 0);
    EndTextures();
}

void MenuLib_DrawScrollArrowB(int32_t x, int32_t y) {
    BeginTextures();
    RenderMode(kRenderPieces);
    Sprite_Draw(x, y, MenuLib_GetCachedSprite(kMenuSpriteScrollMarkB), 0, 0);
    EndTextures();
}

float MenuLib_DrawBobbingPointer(int32_t x, int32_t y, float* phase) {
    *phase = MenuLib_FloatRemainder(*phase + MenuLib_GetTime60(), 24.0f);
    // A triangle wave: the offset climbs from 0 to 6 pixels over the first 12 units and falls back
    // over the next 12, so phase 18 gives 3. The caller owns the phase and must keep it between
    // frames.
    const float offset = (*phase < 12.0f ? *phase : 24.0f - *phase) * 0.5f;
    Window_DrawPointerAt(int32_t(float(x) + offset), y);
    return offset;
}
