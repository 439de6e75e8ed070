// The board's drawing (MatchScreen_DrawBoard): the passes over the twenty elements in table order,
// each one layer of the kinds it serves with its set-up (resident list, render mode, texture)
// written once by the first element it draws, textures reloaded only for the per-image pieces
// (picture halves, shutter blocks, portrait strips); the window fills and eight-piece frames, the
// opponent rows (pictures, highlight pulse, defeat marks, shutters and their labels), the title
// rows, the progress panels, the record box and prompt backs, the banners and the portrait
// backdrop. The party and status panels are in match_panels.cpp, texts and pointers in
// match_texts.cpp.
#include <cmath>

#include "fragments/menu_library/dialog_draw.h"
#include "fragments/match_screen/match_draw_util.h"
#include "fragments/match_screen/match_screen.h"
#include "game_link.h"
#include "graphics/texture.h"
#include "graphics/sprite.h"
#include "models/portraits.h"
#include "host/dl/dl.h"

using namespace MatchDraw;

namespace {

// Phase of the opponent highlight pulse. It goes up by one in each highlight pass that finds an
// opponent row to serve, and is read modulo 30. MatchScreen_PulseCounter hands out a reference to
// it, so code elsewhere can set the phase.
int32_t g_pulse;

// Distance between the left edges of neighbouring opponent entries. The labels are clipped to 128
// pixels per entry, which leaves 6 pixels between columns.
constexpr int32_t kColumn = 134;
// Distance between progress cells. Their frames are 126 pixels wide, so 9 pixels stay free between
// two of them.
constexpr int32_t kSlotColumn = 135;
// Rows of the shutter image loaded at a time. The byte offset in LoadShutterBlock and the split in
// MatchScreen_DrawOpponentShutters both depend on this value and have to change with it.
constexpr int32_t kShutterBlockRows = 62;

int32_t SpriteWidth(int32_t file, int32_t image) {
    return Sprite_GetWidth(Sprite_Get(file, image));
}

// ---- Set-ups ----

void SetUp(uint32_t list, uint32_t mode, int32_t file, int32_t image) {
    CallList(list);
    // Mode 0 leaves the current render mode alone, and a negative file likewise skips the texture
    // load below.
    if (mode != 0) {
        RenderMode(mode);
    }
    if (file >= 0) {
        LoadTexture(file, image);
    }
}

// ---- Fills and frames (every kind) ----

void MatchScreen_DrawElementFill(BoardElement* e, bool first) {
    if (first) {
        SetUp(kListQ, kOpaque, 82, 1);
    }
    const int32_t w = e->width, h = e->height;
    // The fill is inset by 5 pixels on each side, so a width or height of 10 or less leaves
    // nothing to draw. The set-up has to stay above this return: the pass counts the element as
    // drawn either way, and later elements rely on the state it set.
    if (w <= 10 || h <= 10) {
        return;
    }
    PaletteColours(e);
    // Horizontally the whole texture is stretched over the inset width; vertically 1024 advances
    // one texel per pixel.
    Gfx_TexRect(OriginX(e) + 5, OriginY(e) + 5, w - 10, h - 10, 0, 0, StretchStep(SpriteWidth(82, 1), w - 10), 1024,
                0);
}

// Takes the element's full rectangle, so the frame also covers the 5-pixel margin left by the
// fill.
void MatchScreen_DrawElementFrame(BoardElement* e, bool first) {
    if (first) {
        SetUp(kListQ, kOpaque, 81, 1);
    }
    PaletteColours(e);
    DrawFrame(Sprite_Get(81, 1), OriginX(e), OriginY(e), e->width, e->height);
}

// ---- Title rows ----

void MatchScreen_DrawSpriteRow(BoardElement* e, bool first) {
    if (first) {
        CallList(kListQ);
    }
    PaletteColours(e);
    const TitleRowData& d = e->title_row;
    // Four is the size of the local sprite array. A negative count runs neither loop and draws
    // nothing.
    const int32_t n = d.count < 4 ? d.count : 4;
    SpriteImage* sprites[4] = {};
    int32_t sum = 0;
    for (int32_t i = 0; i < n; i++) {
        sprites[i] = Sprite_Get(d.sprites[i].file, d.sprites[i].frame);
        sum += Sprite_GetWidth(sprites[i]);
    }
    // The total width has to be known before the first sprite is placed, hence the two loops. With
    // an element width of 300 and sprites of 100 and 60, the sum is 160 and the row starts 70
    // pixels in.
    int32_t x = OriginX(e) + (e->width - sum) / 2;
    for (int32_t i = 0; i < n; i++) {
        if (sprites[i] == nullptr) {
            // A missing sprite is skipped without moving x, so the next one takes its place.
            continue;
        }
        Sprite_Draw(x, OriginY(e) + 9, sprites[i], 0, 0);
        x += Sprite_GetWidth(sprites[i]);
    }
}

// ---- Opponent rows ----

int32_t EntryX(const BoardElement* e, int32_t i) {
    // The first entry starts 11 pixels inside the element and entry 2 at 11 + 268 = 279. Pictures,
    // shutters and labels share this origin and so stay aligned.
    return OriginX(e) + 11 + kColumn * i;
}

// Clamps the stored count to 0 to 4, so the loops over a row never index past entry 3 whatever the
// data holds.
int32_t EntryCount(const BoardElement* e) {
    const int32_t n = e->row.entry_count;
    return n < 0 ? 0 : (n > 4 ? 4 : n);
}

void MatchScreen_DrawOpponentPictures(BoardElement* e) {
    for (int32_t i = 0; i < EntryCount(e); i++) {
        const OpponentEntry& en = e->row.entries[i];
        // A shutter value of 255 is fully closed and 0 fully open. The picture is left out once
        // the shutter is at 255, and so are the highlight and the defeat mark.
        if (en.shutter <= 254 && en.picture != nullptr) {
            MatchScreen_DrawTrainerPicture(EntryX(e, i), OriginY(e) + 9, en.picture, en.later);
        }
    }
}

void MatchScreen_DrawOpponentHighlight(BoardElement* e, bool first) {
    if (first) {
        CallList(kListP);
        LoadTexture(83, 1);
        // One pulse lasts 30 steps: alpha climbs over the first ten and falls over the other
        // twenty. Step 5 gives floor(127.5) = 127, step 10 gives the peak of 255, step 20 gives
        // 255 - 2550 / 20 = 128 and step 29 gives 13.
        const int32_t m = g_pulse % 30;
        const int32_t alpha = m < 10 ? int32_t(std::floor(m * 25.5)) : 255 - (m * 255 - 2550) / 20;
        Env(Rgba(0, 255, 255, alpha));
        // Counted inside the set-up, so the speed does not depend on how many rows are drawn. It
        // also advances when the checks below reject the highlight.
        g_pulse++;
    }
    const OpponentRowData& d = e->row;
    const int32_t i = d.current_entry;
    // The index is checked against the clamped count before it is used, because a current entry
    // outside the row has to draw nothing rather than read past the entries.
    if (d.before_board == 0 || i < 0 || i >= EntryCount(e) || d.entries[i].shutter > 254) {
        return;
    }
    // The frame lies 4 pixels outside the entry's 128 by 128 area on every side: 7 against 11
    // horizontally, 5 against 9 vertically, and 128 + 8 = 136.
    DrawFrame(Sprite_Get(83, 1), OriginX(e) + 7 + kColumn * i, OriginY(e) + 5, 136, 136);
}

// Sets both colours for each mark, so it does not depend on what the previous element in the pass
// left behind. The display list and render mode come from MatchScreen_PassMarks.
void DrawMark(int32_t x, int32_t y, SpriteImage* mark) {
    Sync();
    Env(0xFFFFFFFF);
    Prim(Rgba(0x32, 0, 0, 255));
    Sprite_DrawFlags(x, y, mark, 0, kSpriteMirrorCopy, 0);
}

void MatchScreen_DrawDefeatMarks(BoardElement* e) {
    for (int32_t i = 0; i < EntryCount(e); i++) {
        const OpponentEntry& en = e->row.entries[i];
        if (en.defeated != 0 && en.shutter <= 254) {
            DrawMark(OriginX(e) + 27 + kColumn * i, OriginY(e) + 27, Sprite_Get(88, 1));
        }
    }
}

void LoadShutterBlock(int32_t block) {
    SpriteImage* s = Sprite_Get(81, 2);
    if (s == nullptr) {
        return;
    }
    const auto* pixels = static_cast<const uint8_t*>(Sprite_GetPixels(s));
    // The second block starts 62 rows down. At 4 bits per texel that is 62 * width / 2, or 31 *
    // width bytes. For a width of 128 one block takes 3968 bytes, which fits the 4 KB texture
    // memory, while two blocks together would not.
    Gfx_LoadTextureBlock(pixels + (block != 0 ? 31 * s->width : 0), s->format, s->size, s->width, kShutterBlockRows,
                         1, 0, 2, 2, 0, 0, 0, 0);
}

void MatchScreen_DrawOpponentShutters(BoardElement* e, bool first, int32_t block) {
    if (first) {
        // List and render mode are set for block 0 alone. The block 1 pass draws with the state
        // and colours left by it, so the two have to run back to back in this order.
        if (block == 0) {
            CallList(kListQ);
            RenderMode(kOpaque);
        }
        LoadShutterBlock(block);
    }
    if (block == 0) {
        PaletteColours(e);
    }
    const SpriteImage* s = Sprite_Get(81, 2);
    const int32_t width = Sprite_GetWidth(s), height = Sprite_GetHeight(s);
    for (int32_t i = 0; i < EntryCount(e); i++) {
        const int32_t u = e->row.entries[i].shutter;
        // Scales the shutter value 0 to 255 to visible rows, then splits them so that the lower
        // block fills up first. With a 124-row image and value 191, v is 92, h1 is 62 and h0 is
        // 30: the upper block shows its last 30 rows at the top and the lower block follows 30
        // pixels down.
        const int32_t v = u * height / 255;
        const int32_t h1 = v < kShutterBlockRows ? v : kShutterBlockRows;
        const int32_t h0 = v - h1;
        if (block == 0 && h0 > 0) {
            // The texture starts at the first visible row, so the image slides down from the top
            // edge instead of being squashed. The shift by 5 turns rows into the 1/32 texel units
            // of the rectangle command.
            Gfx_TexRect(EntryX(e, i), OriginY(e) + 9, width, h0, 0, (kShutterBlockRows - h0) << 5, 1024, 1024, 0);
        } else if (block == 1 && h1 > 0) {
            Gfx_TexRect(EntryX(e, i), OriginY(e) + 9 + h0, width, h1, 0, (kShutterBlockRows - h1) << 5, 1024, 1024, 0);
        }
    }
}

void MatchScreen_DrawShutterLabels(BoardElement* e, bool first) {
    if (first) {
        CallList(kListQ);
    }
    PaletteColours(e);
    const int32_t k = Sprite_GetHeight(Sprite_Get(81, 2));
    for (int32_t i = 0; i < EntryCount(e); i++) {
        const OpponentEntry& en = e->row.entries[i];
        const int32_t u = en.shutter;
        if (u <= 0) {
            continue;
        }
        // A closed shutter no longer moves, so its label may use the whole screen. While it moves,
        // drawing is clipped to the entry's 128 by 128 area, which keeps a label that is still
        // above the edge from showing outside it.
        if (u >= 255) {
            FullScreenScissor();
        } else {
            Gfx_SetScissor(&gGfxWritePos, int16_t(EntryX(e, i)), int16_t(OriginY(e) + 9), 128, 128);
        }
        SpriteImage* labels[2] = {en.label_a, en.label_b};
        // Limited to the two labels gathered above; a negative count draws none.
        const int32_t n = en.label_count < 0 ? 0 : (en.label_count > 2 ? 2 : en.label_count);
        int32_t sum = 0;
        for (int32_t j = 0; j < n; j++) {
            sum += Sprite_GetWidth(labels[j]);
        }
        int32_t x = EntryX(e, i) + (128 - sum) / 2;
        // The label travels with the shutter. At 255 the two k terms cancel and it rests 103
        // pixels below the row's top; with k = 124 and value 128 it is at 62 - 124 + 103 = 41.
        const int32_t y = OriginY(e) + u * k / 255 - k + 103;
        for (int32_t j = 0; j < n; j++) {
            if (labels[j] != nullptr) {
                Sprite_Draw(x, y, labels[j], 0, 0);
                x += Sprite_GetWidth(labels[j]);
            }
        }
    }
    // Undoes the clipping of the last entry, which would otherwise cut off everything drawn after
    // this element.
    FullScreenScissor();
}

// ---- Progress panels ----

int32_t SlotX(const BoardElement* e, int32_t i) {
    // Unlike EntryX this adds no margin, so each caller adds its own offset within the cell.
    return OriginX(e) + kSlotColumn * i;
}

void MatchScreen_DrawProgressSlots(BoardElement* e, bool first) {
    if (first) {
        SetUp(kListQ, kTextureEdge, 84, 0);
    }
    PaletteColours(e);
    const SpriteImage* s = Sprite_Get(84, 0);
    const int32_t w = Sprite_GetWidth(s), h = Sprite_GetHeight(s);
    for (int32_t i = 0; i < 4; i++) {
        const int32_t x = SlotX(e, i) + 27, y = OriginY(e) + 36;
        Gfx_TexRect(x, y, w, h, 0, 0, 1024, 1024, 0);
        // Mirrors the same texture to form the right half. Sampling starts at the last texel, and
        // 0xFC00 read as a signed 16-bit step is -1024, one texel backwards per pixel.
        Gfx_TexRect(x + w, y, w, h, (w - 1) << 5, 0, 0xFC00, 1024, 0);
    }
}

void MatchScreen_DrawProgressIcons(BoardElement* e, bool first) {
    if (first) {
        CallList(kListP);
    }
    const MatchMedal& medal = MatchScreen_Board()->medal;
    const int32_t side = Side(e);
    // Only the upper end is limited, to the four cells per side; a negative value skips the loop.
    const int32_t filled = e->progress.filled < 4 ? e->progress.filled : 4;
    for (int32_t i = 0; i < filled; i++) {
        // The icon table holds four entries per side, so side 1, cell 2 reads entry 6.
        SpriteImage* icon = Sprite_Get(86, gMatchProgressIcons[4 * side + i]);
        Sync();
        const bool current = i == e->progress.current;
        // The medal's state decides how the current cell's icon appears. In state 5 it is blended
        // with the inverse of the medal's alpha, so a medal alpha of 55 gives the icon 200; in
        // state 6 it is drawn like the others; in any other state, 0 included, it is left out.
        if (medal.state == 5) {
            if (current) {
                RenderMode(kTranslucent);
                Env(Rgba(255, 255, 255, 255 - (medal.alpha & 0xFF)));
            } else {
                RenderMode(kTextureEdge);
            }
        } else if (medal.state == 6) {
            RenderMode(kTextureEdge);
        } else if (current) {
            continue;
        }
        Sprite_Draw(SlotX(e, i) + 35, OriginY(e) + 36, icon, 0, 0);
    }
}

void MatchScreen_DrawProgressCellFrames(BoardElement* e) {
    PaletteColours(e);
    for (int32_t i = 0; i < 4; i++) {
        MatchScreen_DrawBoxFrame(SlotX(e, i) + 12, OriginY(e) + 147, 126, 42);
    }
}

void MatchScreen_DrawProgressBars(BoardElement* e, bool first) {
    if (first) {
        SetUp(kListQ, kOpaque, 82, 1);
    }
    const int32_t side = Side(e);
    // All bars are 120 pixels wide, so one step serves the whole panel.
    const int32_t step = StretchStep(SpriteWidth(82, 1), 120);
    for (int32_t i = 0; i < 4; i++) {
        Sync();
        Env(Rgba(gMatchBarColours, 255));
        // The first three bytes of the table are the environment colour shared by all bars.
        // Primitive colours start at byte 4, three bytes per cell and twelve per side: side 1,
        // cell 2 starts at 4 + 12 + 6 = 22.
        Prim(Rgba(&gMatchBarColours[4 + 12 * side + 3 * i], 255));
        // The bar sits 3 pixels inside the cell frame on every side (15 and 150 against 12 and
        // 147, 120 by 36 against 126 by 42). Change both together.
        Gfx_TexRect(SlotX(e, i) + 15, OriginY(e) + 150, 120, 36, 0, 0, step, 1024, 0);
    }
}

// ---- Record box and suspend prompt ----

void DrawBacks(BoardElement* e, bool first) {
    if (first) {
        CallList(kListR);
    }
    if (e->kind == kBoardRecordBox) {
        MatchScreen_DrawRecordBacks(e);
    } else {
        MatchScreen_DrawPromptBacks(e);
    }
}

void MatchScreen_DrawRecordFrames(BoardElement* e) {
    PaletteColours(e);
    MatchScreen_DrawBoxFrame(OriginX(e) + 21, OriginY(e) + 45, 261, 57);
    MatchScreen_DrawBoxFrame(OriginX(e) + 21, OriginY(e) + 116, 261, 57);
}

void MatchScreen_DrawPromptFrames(BoardElement* e) {
    PaletteColours(e);
    MatchScreen_DrawBoxFrame(OriginX(e) + 54, OriginY(e) + 36, 300, 97);
    MatchScreen_DrawBoxFrame(OriginX(e) + 54, OriginY(e) + 172, 300, 82);
}

// ---- Banners ----

void DrawBanner(int32_t ramp, int32_t alpha, const uint8_t* env_target, const uint8_t* prim_target, MatchSprite sprite,
                int32_t x, int32_t y) {
    uint8_t env[3], prim[3];
    // The ramp controls the blend towards the two target colours. The opacity goes separately into
    // the environment colour, while the primitive colour stays at alpha 255.
    MatchScreen_BlendColours(env, prim, env_target, prim_target, ramp);
    CallList(kListQ);
    Sync();
    Env(Rgba(env, alpha));
    Prim(Rgba(prim, 255));
    Sprite_Draw(x, y, Sprite_Get(sprite.file, sprite.frame), 1, 0);
}

// ---- The passes ----

// Runs a pass over the elements (table order, states other than 0): `draw` answers whether it
// serves the element's kind and draws it, with `first` set for the first one drawn.
template <typename Draw>
void Pass(MatchBoard* b, Draw draw) {
    // Stays true across elements that draw refuses and never returns to true once one is accepted.
    // A draw that answers true must therefore have done its set-up, even if the element turned out
    // to have nothing to show; otherwise the rest of the pass runs on the previous pass's state.
    bool first = true;
    for (BoardElement& e : b->elements) {
        if (e.kind != 0 && e.state != 0 && draw(&e, first)) {
            first = false;
        }
    }
}

bool Is(const BoardElement* e, BoardKind kind) {
    return e->kind == kind;
}

}  // namespace

namespace MatchDraw {

void CallList(uint32_t address) {
    // 0xDE is the display list call of the F3DEX2 microcode; with the other bits clear it returns
    // to the calling list afterwards. The address is resolved to a host pointer first, which is
    // why the second word is passed as 64 bits.
    Emit(0xDE000000, uint64_t(reinterpret_cast<uintptr_t>(dl_resolve_display_list(address))));
}

// Blends both colours from the element's kind, its fade and flag bit 0x8, then sets them with full
// alpha. It is called per element rather than in the set-up, since these values can differ between
// elements of one pass.
void PaletteColours(const BoardElement* e) {
    uint8_t env[3], prim[3];
    MatchScreen_BlendFrameColours(e->kind, env, prim, e->fade, (e->flags & 0x8) != 0);
    Sync();
    Env(Rgba(env, 255));
    Sync();
    Prim(Rgba(prim, 255));
}

bool LoadTexture(int32_t file, int32_t image) {
    return Sprite_LoadTexture(Sprite_Get(file, image)) != 0;
}

int32_t StretchStep(int32_t texels, int32_t pixels) {
    // Gives the texture step in 1/1024 texel per pixel, rounded to nearest: 32 texels over 120
    // pixels give 273. An empty target returns 0 and avoids the division by zero.
    return pixels > 0 ? int32_t(std::lround(1024.0 * texels / pixels)) : 0;
}

void DrawFrame(const SpriteImage* sprite, int32_t x, int32_t y, int32_t w, int32_t h) {
    FrontEndDraw::DrawFramePieces(sprite, x, y, w, h);
}

void FullScreenScissor() {
    const GfxImage* image = Gfx_GetColorImage();
    // Uses the size of the current colour image, and 640 by 480 when there is none.
    const int32_t w = image != nullptr ? image->width : 640, h = image != nullptr ? image->height : 480;
    Gfx_SetScissor(&gGfxWritePos, 0, 0, int16_t(w), int16_t(h));
}

int16_t PanelOffset(uint32_t address, int32_t side) {
    // The address serves as a key into three tables of 16-bit offsets, and a nonzero side selects
    // the entry after it. Four bytes into the first range with side 1 is byte 6, which is entry 3.
    // An address outside the three ranges gives 0.
    const uint32_t at = address + 2 * uint32_t(side != 0 ? 1 : 0);
    if (at >= 0x826156C0 && at < 0x826156F0) {
        return gMatchPanelOffsets[(at - 0x826156C0) / 2];
    }
    if (at >= 0x82615708 && at < 0x82615720) {
        return gMatchMarkOffsets[(at - 0x82615708) / 2];
    }
    if (at >= 0x82615730 && at < 0x82615744) {
        return gMatchNameOffsets[(at - 0x82615730) / 2];
    }
    return 0;
}

}  // namespace MatchDraw

int32_t& MatchScreen_PulseCounter() {
    return g_pulse;
}

// Sets neither texture nor colours. MatchScreen_PassCellFrames loads the frame image once for all
// cells, and the frame functions here set the palette colours before calling.
void MatchScreen_DrawBoxFrame(int32_t x, int32_t y, int32_t width, int32_t height) {
    DrawFrame(Sprite_Get(81, 0), x, y, width, height);
}

void MatchScreen_DrawTrainerPicture(int32_t x, int32_t y, void* picture, int32_t tint) {
    auto* image = static_cast<SpriteImage*>(picture);
    if (image == nullptr) {
        return;
    }
    Sync();
    // A nonzero tint picks the first colour of the table and zero the one at byte 4.
    Env(Rgba(&gMatchPictureTints[tint != 0 ? 0 : 4], 255));
    const auto* pixels = static_cast<const uint8_t*>(Sprite_GetPixels(image));
    // Bytes in 32 rows of 16-bit texels. A 64-texel-wide picture needs 4096 bytes per half,
    // exactly the size of texture memory, so the halves are loaded and drawn in turn.
    const uint32_t half = 32u * image->width * 2u;
    for (int32_t part = 0; part < 2; part++) {
        Gfx_LoadTextureBlock(pixels + part * half, image->format, image->size, image->width, 32, 1, 0, 2, 2, 0, 0, 0,
                             0);
        // The step of 512 is half a texel per pixel, so the picture is drawn at double size and
        // each 32-row half covers 64 pixels.
        Gfx_TexRect(x, y + 64 * part, 2 * image->width, 64, 0, 0, 512, 512, 0);
    }
}

void MatchScreen_DrawSidePicture(BoardElement* e, bool first, void* picture) {
    if (first) {
        CallList(kListP);
        RenderMode(kOpaque);
    }
    // Checked after the set-up, because the pass treats the panel as drawn even without a picture.
    if (picture != nullptr) {
        const int32_t side = Side(e);
        MatchScreen_DrawTrainerPicture(OriginX(e) + PanelOffset(0x826156C0, side), OriginY(e) + PanelOffset(0x826156C4, side),
                                       picture, 1);
    }
}

void MatchScreen_DrawImageStrips(int32_t x, int32_t y, const void* pixels, int32_t width, int32_t height,
                                 int32_t strip_rows) {
    // A strip height of zero or less would keep the loop below from ever advancing.
    if (pixels == nullptr || strip_rows <= 0) {
        return;
    }
    const auto* p = static_cast<const uint8_t*>(pixels);
    for (int32_t row = 0; row < height; row += strip_rows) {
        // The last strip takes what is left: a height of 50 in strips of 16 gives 16, 16, 16 and 2
        // rows.
        const int32_t rows = height - row < strip_rows ? height - row : strip_rows;
        // Format 0 with size 2 is 16-bit RGBA. The rows must be packed without padding, as the
        // source offset is row * width * 2 bytes.
        Gfx_LoadTextureTile(p + size_t(row) * size_t(width) * 2, 0, 2, width, rows, 0, 0, width, rows - 1, 0, 2, 2, 0,
                            0, 0, 0);
        Gfx_TexRect(x, y + row, width, rows, 0, 0, 1024, 1024, 0);
    }
}

// Covers exactly the rectangles that MatchScreen_DrawRecordFrames outlines, so the numbers in both
// have to match.
void MatchScreen_DrawRecordBacks(BoardElement* e) {
    Gfx_DrawPrimRect(OriginX(e) + 21, OriginY(e) + 45, 261, 57, 0, 0, 0);
    Gfx_DrawPrimRect(OriginX(e) + 21, OriginY(e) + 116, 261, 57, 0, 0, 0);
}

// These rectangles lie 4 pixels inside the frames of MatchScreen_DrawPromptFrames on every side,
// for example 58 against 54 and 292 against 300.
void MatchScreen_DrawPromptBacks(BoardElement* e) {
    Gfx_DrawPrimRect(OriginX(e) + 58, OriginY(e) + 40, 292, 89, 0, 0, 0);
    Gfx_DrawPrimRect(OriginX(e) + 58, OriginY(e) + 176, 292, 74, 0, 0, 0);
}

// The target table is used in groups of four bytes: environment and primitive colour for this
// banner at 0 and 4, for the tie banner at 8 and 12.
void MatchScreen_DrawBattleBanner(const MatchBoard* b) {
    DrawBanner(b->banner_ramp, b->banner_alpha, &gMatchBannerTargets[0], &gMatchBannerTargets[4], MatchSprite{83, 3},
               321, 208);
}

void MatchScreen_DrawTieBanner(const MatchBoard* b) {
    DrawBanner(b->tie_ramp, b->tie_alpha, &gMatchBannerTargets[8], &gMatchBannerTargets[12], MatchSprite{95, 0}, 321,
               212);
}

void MatchScreen_DrawPortraitBackdrop(int32_t slot) {
    SpriteImage* backdrop = Sprite_Get(104, 0);
    const MatchScreenContext* c = MatchScreen_Board()->context;
    const auto* set = c != nullptr ? static_cast<const PortraitSet*>(c->portraits) : nullptr;
    // The slot decides only whether anything is drawn. The rectangle below always starts at the
    // top left of the current colour image and takes the size shared by the whole set.
    if (backdrop == nullptr || set == nullptr || slot < 0 || slot >= set->count) {
        return;
    }
    const int32_t w = set->width, h = set->height;
    CallList(kListQ);
    RenderMode(kOpaque);
    Sync();
    Env(0x9B9BFFFF);
    Sync();
    Prim(0x000000FF);
    Sprite_LoadTexture(backdrop);
    // A flipped texture rectangle, in which the two texture axes are exchanged. Corners are 12-bit
    // values in quarter pixels, so a width of 48 is written as 47 * 4 = 188.
    Emit(0xE5000000 | uint32_t(((w - 1) << 2) & 0xFFF) << 12 | uint32_t(((h - 1) << 2) & 0xFFF), 0);
    Emit(0xE1000000, 0);
    // Because of the flip, the backdrop's width is stretched over the height of the portrait; the
    // other axis advances one texel per pixel.
    Emit(0xF1000000, uint32_t(uint16_t(StretchStep(backdrop->width, h))) << 16 | 1024);
}

// ---- Passes ----

void MatchScreen_PassFills(MatchBoard* b) {
    Pass(b, [](BoardElement* e, bool first) {
        MatchScreen_DrawElementFill(e, first);
        return true;
    });
}

void MatchScreen_PassFrames(MatchBoard* b) {
    Pass(b, [](BoardElement* e, bool first) {
        MatchScreen_DrawElementFrame(e, first);
        return true;
    });
}

void MatchScreen_PassSpriteRows(MatchBoard* b) {
    Pass(b, [](BoardElement* e, bool first) {
        if (!Is(e, kBoardModeTitle) && !Is(e, kBoardRoundTitle)) {
            return false;
        }
        MatchScreen_DrawSpriteRow(e, first);
        return true;
    });
}

void MatchScreen_PassProgressSlots(MatchBoard* b) {
    Pass(b, [](BoardElement* e, bool first) {
        if (!Is(e, kBoardProgressPanel)) {
            return false;
        }
        MatchScreen_DrawProgressSlots(e, first);
        return true;
    });
}

void MatchScreen_PassPictures(MatchBoard* b) {
    Pass(b, [](BoardElement* e, bool first) {
        // Either this branch or the side picture may come first in the table, so both have to make
        // the same set-up: the same list and opaque mode.
        if (Is(e, kBoardOpponentRow)) {
            if (first) {
                CallList(kListP);
                RenderMode(kOpaque);
            }
            MatchScreen_DrawOpponentPictures(e);
            return true;
        }
        if (Is(e, kBoardPartyPanel) || Is(e, kBoardStatusPanel)) {
            MatchScreen_DrawSidePicture(e, first, e->panel.picture);
            return true;
        }
        return false;
    });
}

void MatchScreen_PassPortraits(MatchBoard* b) {
    Pass(b, [](BoardElement* e, bool first) {
        if (Is(e, kBoardStatusPanel)) {
            MatchScreen_DrawStatusPortraits(e, first);
            return true;
        }
        if (Is(e, kBoardPartyPanel)) {
            MatchScreen_DrawTeamPortraits(e, first);
            return true;
        }
        return false;
    });
}

void MatchScreen_PassProgressIcons(MatchBoard* b) {
    Pass(b, [](BoardElement* e, bool first) {
        if (!Is(e, kBoardProgressPanel)) {
            return false;
        }
        MatchScreen_DrawProgressIcons(e, first);
        return true;
    });
}

void MatchScreen_PassBacks(MatchBoard* b) {
    Pass(b, [](BoardElement* e, bool first) {
        if (!Is(e, kBoardSuspendPrompt) && !Is(e, kBoardRecordBox)) {
            return false;
        }
        DrawBacks(e, first);
        return true;
    });
}

void MatchScreen_PassCellFrames(MatchBoard* b) {
    Pass(b, [](BoardElement* e, bool first) {
        // Filters the kinds before the set-up, so an element that is not served cannot trigger it.
        // A kind added here also needs a case in the second switch, or it falls into the default
        // and gets the prompt frames.
        switch (e->kind) {
            case kBoardPartyPanel:
            case kBoardStatusPanel:
            case kBoardProgressPanel:
            case kBoardRecordBox:
            case kBoardSuspendPrompt: break;
            default: return false;
        }
        if (first) {
            SetUp(kListQ, kOpaque, 81, 0);
        }
        switch (e->kind) {
            // Passes false because the shared set-up has already been done above; the same holds
            // for the status panels and for the faint marks in MatchScreen_PassMarks.
            case kBoardPartyPanel: MatchScreen_DrawTeamCellFrames(e, false); break;
            case kBoardStatusPanel: MatchScreen_DrawStatusCellFrames(e, false); break;
            case kBoardProgressPanel: MatchScreen_DrawProgressCellFrames(e); break;
            case kBoardRecordBox: MatchScreen_DrawRecordFrames(e); break;
            default: MatchScreen_DrawPromptFrames(e); break;
        }
        return true;
    });
}

void MatchScreen_PassProgressBars(MatchBoard* b) {
    Pass(b, [](BoardElement* e, bool first) {
        if (!Is(e, kBoardProgressPanel)) {
            return false;
        }
        MatchScreen_DrawProgressBars(e, first);
        return true;
    });
}

void MatchScreen_PassHpBars(MatchBoard* b) {
    Pass(b, [](BoardElement* e, bool first) {
        if (!Is(e, kBoardStatusPanel)) {
            return false;
        }
        MatchScreen_DrawHpBars(e, first);
        return true;
    });
}

void MatchScreen_PassHighlight(MatchBoard* b) {
    Pass(b, [](BoardElement* e, bool first) {
        if (!Is(e, kBoardOpponentRow)) {
            return false;
        }
        MatchScreen_DrawOpponentHighlight(e, first);
        return true;
    });
}

void MatchScreen_PassMarks(MatchBoard* b) {
    Pass(b, [](BoardElement* e, bool first) {
        if (!Is(e, kBoardStatusPanel) && !Is(e, kBoardOpponentRow)) {
            return false;
        }
        if (first) {
            CallList(kListQ);
            RenderMode(kTextureEdge);
        }
        if (Is(e, kBoardStatusPanel)) {
            MatchScreen_DrawFaintMarks(e, false);
        } else {
            MatchScreen_DrawDefeatMarks(e);
        }
        return true;
    });
}

void MatchScreen_PassShutters(MatchBoard* b) {
    // The outer loop runs over the blocks, not the rows, so each half of the shutter image is
    // loaded once however many entries use it.
    for (int32_t block = 0; block < 2; block++) {
        Pass(b, [block](BoardElement* e, bool first) {
            if (!Is(e, kBoardOpponentRow)) {
                return false;
            }
            MatchScreen_DrawOpponentShutters(e, first, block);
            return true;
        });
    }
}

void MatchScreen_PassCovers(MatchBoard* b) {
    Pass(b, [](BoardElement* e, bool first) {
        if (Is(e, kBoardStatusPanel)) {
            MatchScreen_DrawStatusCovers(e, first);
            return true;
        }
        if (Is(e, kBoardPartyPanel)) {
            MatchScreen_DrawTeamCovers(e, first);
            return true;
        }
        return false;
    });
}

void MatchScreen_PassLabels(MatchBoard* b) {
    Pass(b, [](BoardElement* e, bool first) {
        if (!Is(e, kBoardOpponentRow)) {
            return false;
        }
        MatchScreen_DrawShutterLabels(e, first);
        return true;
    });
}

void MatchScreen_PassBadges(MatchBoard* b) {
    Pass(b, [](BoardElement* e, bool first) {
        if (!Is(e, kBoardStatusPanel)) {
            return false;
        }
        MatchScreen_DrawResultBadge(e, first);
        return true;
    });
}

void MatchScreen_PassSparkles(MatchBoard* b) {
    Pass(b, [](BoardElement* e, bool first) {
        if (!Is(e, kBoardStatusPanel)) {
            return false;
        }
        MatchScreen_DrawSparkles(e, first);
        return true;
    });
}

int32_t MatchScreen_DrawBoard() {
    MatchBoard* b = MatchScreen_Board();
    // Leaves before the band is opened, so the open and close calls stay paired.
    if ((b->flags & kBoardOn) == 0) {
        return 0;
    }
    MatchScreen_OpenBand();
    // Later passes paint over earlier ones, so this order is the layering. Fills lie under frames,
    // bars go over their cell frames, and the shutters come after pictures, highlight and defeat
    // marks so that they can cover them, with their labels on top.
    MatchScreen_PassFills(b);
    MatchScreen_PassFrames(b);
    MatchScreen_PassSpriteRows(b);
    MatchScreen_PassProgressSlots(b);
    MatchScreen_PassPictures(b);
    MatchScreen_PassPortraits(b);
    MatchScreen_PassProgressIcons(b);
    MatchScreen_PassBacks(b);
    MatchScreen_PassCellFrames(b);
    MatchScreen_PassProgressBars(b);
    MatchScreen_PassHpBars(b);
    MatchScreen_PassHighlight(b);
    MatchScreen_PassMarks(b);
    MatchScreen_PassShutters(b);
    MatchScreen_PassCovers(b);
    MatchScreen_PassLabels(b);
    MatchScreen_PassBadges(b);
    MatchScreen_PassPointers(b);
    MatchScreen_PassTexts(b);
    MatchScreen_PassSparkles(b);
    // The same medal state steers the current icon in MatchScreen_DrawProgressIcons, which was
    // drawn earlier in the frame and so lies beneath the medal.
    if (b->medal.state != 0) {
        MatchScreen_DrawMedal(&b->medal);
    }
    // Both banners are drawn on every call, without a check of their alpha, and lie above the
    // whole board.
    MatchScreen_DrawBattleBanner(b);
    MatchScreen_DrawTieBanner(b);
    MatchScreen_CloseBand();
    return 1;
}
