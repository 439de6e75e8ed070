// The layers of the party panel (before the battle: up to 12 portraits under covers that roll
// away) and of the status panel (after it: portraits, HP bars draining to what was left, faint
// marks, the result badge and the flawless win's sparkles), drawn in the board's passes.
#include "data/creature.h"
#include "fragments/match_screen/match_draw_util.h"
#include "fragments/match_screen/match_screen.h"
#include "game_link.h"
#include "graphics/texture.h"
#include "graphics/sprite.h"
#include "models/portraits.h"

using namespace MatchDraw;

namespace {

// 116 is itself a multiple of 4, so a full bar passes the rounding in MatchScreen_HpBarLength
// unchanged.
constexpr int32_t kHpBarLength = 116;

struct Cell {
    int32_t x;
    int32_t y;
};

bool Large(const BoardElement* e) {
    return e->panel.large != 0;
}

// Clamps the stored count to 0..limit. The party panel passes 12 and the status panel 6, the sizes
// of the cover and HP arrays, so the drawing loops cannot index past them.
int32_t Count(const BoardElement* e, int32_t limit) {
    const int32_t n = e->panel.portrait_count;
    return n < 0 ? 0 : (n > limit ? limit : n);
}

// The party panel's cell i: its portrait's place (x from the lifted table at `x_table`).
Cell TeamCell(const BoardElement* e, int32_t i, uint32_t x_table_small, uint32_t x_table_large) {
    const int32_t side = Side(e);
    if (!Large(e)) {
        // Small layout: three columns, row by row. Cell 4 is column 1, row 1, so it lies 135 right
        // of the first cell and 16 + 91 = 107 below the origin.
        return {OriginX(e) + PanelOffset(x_table_small, side) + 135 * (i % 3), OriginY(e) + 16 + 91 * (i / 3)};
    }
    // Large layout: blocks of six, each two columns wide and three rows high, the second block to
    // the right of the first. Cell 5 gives column 1, row 2; cell 7 gives column 1 | 2 = 3, row 0.
    const int32_t column = (i & 1) | ((i / 6) << 1), row = (i % 6) >> 1;
    return {OriginX(e) + PanelOffset(x_table_large, side) + 102 * column, OriginY(e) + 13 + 62 * row};
}

// The status panel's member i (x from the lifted table pair), y as its portraits lie.
Cell StatusCell(const BoardElement* e, int32_t i, uint32_t x_table_small, uint32_t x_table_large) {
    const int32_t side = Side(e);
    const int32_t column = i % 3, row = i / 3;
    if (!Large(e)) {
        // The small layout has a single row, so y ignores `row` and the places are distinct for
        // three members only. The large one stacks two rows 91 apart.
        return {OriginX(e) + PanelOffset(x_table_small, side) + 135 * column, OriginY(e) + 17};
    }
    return {OriginX(e) + PanelOffset(x_table_large, side) + 135 * column, OriginY(e) + 16 + 91 * row};
}

void* PortraitImage(const BoardElement* e, int32_t i) {
    const MatchBoard* b = MatchScreen_Board();
    if (b->context == nullptr || b->context->portraits == nullptr) {
        return nullptr;
    }
    // Two steps lead to the image: the panel's first slot plus i picks a board slot, and
    // shared_slot turns that into a slot of the portrait set, so several cells can show one image.
    // An index out of range at either step gives null.
    const int32_t at = e->panel.first_slot + i;
    if (at < 0 || at >= kBoardPortraitSlots) {
        return nullptr;
    }
    auto* set = static_cast<PortraitSet*>(b->context->portraits);
    const int32_t slot = b->shared_slot[at];
    return slot >= 0 && slot < set->count ? Portrait_GetImage(set, slot) : nullptr;
}

void PortraitSetUp(bool first) {
    if (first) {
        CallList(kListP);
        RenderMode(kOpaque);
    }
}

// A cover rolled down to u of its height over the cell at (x, y), clipped to the cell while it
// moves, less its right-most 10 columns.
void DrawCover(int32_t x, int32_t y, int32_t u, SpriteImage* cover) {
    if (u <= 0 || cover == nullptr) {
        return;
    }
    const int32_t ch = Sprite_GetHeight(cover);
    // A closed cover lies exactly on its cell and needs no clipping. The full-screen scissor also
    // replaces the one a moving cover before it may have set.
    if (u >= 255) {
        FullScreenScissor();
    } else {
        Gfx_SetScissor(&gGfxWritePos, int16_t(x), int16_t(y), int16_t(Sprite_GetWidth(cover)), int16_t(ch));
    }
    // The sprite starts one height above the cell and slides down. With a cover 80 high, u = 51
    // gives y - 80 + 16, so its lowest 16 rows show inside the cell; u = 255 gives y.
    Sprite_DrawClipped(x, y - ch + u * ch / 255, 10, 0, cover, 0, 0);
}

void CoverSetUp(BoardElement* e, bool first) {
    if (first) {
        CallList(kListQ);
        RenderMode(kOpaque);
    }
    // The colours depend on the element, so they are set for each one, while the list and render
    // mode carry over from the first.
    PaletteColours(e);
}

}  // namespace

SpriteImage* MatchScreen_GetCoverSprite(int32_t large) {
    return Sprite_Get(109, large != 0 ? 1 : 0);
}

// ---- The party panel ----

void MatchScreen_DrawTeamPortraits(BoardElement* e, bool first) {
    PortraitSetUp(first);
    const bool large = Large(e);
    for (int32_t i = 0; i < Count(e, 12); i++) {
        // Uses the same threshold at which DrawCover counts a cover as closed: a portrait wholly
        // behind its cover is not drawn.
        if (e->panel.cover[i] > 254) {
            continue;
        }
        const Cell c = TeamCell(e, i, 0x826156C8, 0x826156CC);
        // The strips need not divide the height: 49 rows in strips of 20 are drawn as 20, 20 and
        // 9.
        MatchScreen_DrawImageStrips(c.x, c.y, PortraitImage(e, i), large ? 89 : 118, large ? 49 : 78, large ? 20 : 16);
    }
}

void MatchScreen_DrawTeamCellFrames(BoardElement* e, bool) {
    PaletteColours(e);
    const int32_t side = Side(e);
    for (int32_t i = 0; i < Count(e, 12); i++) {
        if (!Large(e)) {
            // The frame starts 4 rows above the portrait (12 against 16) and, at 86 rows, ends 4
            // below its 78. A change to TeamCell's steps must be made here too, since the grid is
            // computed separately.
            MatchScreen_DrawBoxFrame(OriginX(e) + PanelOffset(0x826156D8, side) + 135 * (i % 3),
                                     OriginY(e) + 12 + 91 * (i / 3), 125, 86);
        } else {
            // Walks the grid row by row, unlike TeamCell's blocks of six. With twelve portraits
            // both orders cover the same 4 by 3 places.
            MatchScreen_DrawBoxFrame(OriginX(e) + PanelOffset(0x826156DC, side) + 102 * (i % 4),
                                     OriginY(e) + 10 + 62 * (i / 4), 97, 57);
        }
    }
}

void MatchScreen_DrawTeamCovers(BoardElement* e, bool first) {
    CoverSetUp(e, first);
    // Frame 1 serves both the small party cells and the large status cells, whose portraits are
    // 118 by 78. Frame 2 is for the 89 by 49 portraits of a large party panel.
    SpriteImage* cover = Sprite_Get(109, Large(e) ? 2 : 1);
    for (int32_t i = 0; i < Count(e, 12); i++) {
        const Cell c = TeamCell(e, i, 0x82615710, 0x82615714);
        DrawCover(c.x, c.y, e->panel.cover[i], cover);
    }
    // The last cover may have left the scissor on its own cell, which would cut off whatever is
    // drawn next.
    FullScreenScissor();
}

// ---- The status panel ----

void MatchScreen_DrawStatusPortraits(BoardElement* e, bool first) {
    PortraitSetUp(first);
    const bool large = Large(e);
    for (int32_t i = 0; i < Count(e, 6); i++) {
        if (e->panel.cover[i] > 254) {
            continue;
        }
        const Cell c = StatusCell(e, i, 0x826156D0, 0x826156D4);
        MatchScreen_DrawImageStrips(c.x, c.y, PortraitImage(e, i), 118, large ? 78 : 144, 16);
    }
}

void MatchScreen_DrawStatusCellFrames(BoardElement* e, bool) {
    PaletteColours(e);
    const int32_t side = Side(e);
    for (int32_t i = 0; i < Count(e, 6); i++) {
        const int32_t column = i % 3, row = i / 3;
        if (!Large(e)) {
            const int32_t x = OriginX(e) + PanelOffset(0x826156E0, side) + 135 * column;
            MatchScreen_DrawBoxFrame(x, OriginY(e) + 13, 126, 152);
            // The small layout has a second, flat frame under the portrait for the HP bar, which
            // MatchScreen_DrawHpBars puts at y 176, 4 rows inside it.
            MatchScreen_DrawBoxFrame(x, OriginY(e) + 172, 126, 16);
        } else {
            MatchScreen_DrawBoxFrame(OriginX(e) + PanelOffset(0x826156E4, side) + 135 * column,
                                     OriginY(e) + 12 + 91 * row, 125, 86);
        }
    }
}

int32_t MatchScreen_HpBarLength(uint16_t shown, uint16_t start, uint16_t end) {
    // Besides giving an empty bar, the test on `start` keeps the division below from dividing by
    // zero.
    if (shown == 0 || start == 0) {
        return 0;
    }
    int32_t length = shown * kHpBarLength / start;
    // At rest, at the start or end value, the length is cut to a multiple of 4; in between it
    // moves pixel by pixel. 55 of 120 HP gives 53, shown as 52 once 55 is the end value. 3 of 120
    // gives 2 and then 0, so a very low bar vanishes when it stops.
    if (shown == start || shown == end) {
        length -= length % 4;
    }
    return length;
}

void MatchScreen_DrawHpBars(BoardElement* e, bool first) {
    SpriteImage* bar = Sprite_Get(82, 0);
    if (first) {
        CallList(kListP);
        RenderMode(kOpaque);
        if (bar != nullptr) {
            // Loaded for the first element only; the panels after it in the pass draw with the
            // same texture.
            Gfx_LoadTextureBlock(Sprite_GetPixels(bar), bar->format, bar->size, bar->width, bar->height, 1, 0, 0, 0, 3,
                                 3, 0, 0);
        }
    }
    const PanelData& d = e->panel;
    const bool large = Large(e);
    for (int32_t i = 0; i < Count(e, 6); i++) {
        const uint16_t g = d.shown_hp[i], f = d.start_hp[i];
        if (g == 0) {
            continue;
        }
        const int32_t length = MatchScreen_HpBarLength(g, f, d.end_hp[i]);
        const int32_t hp_class = Creature_GetHpBarColor(g, f);
        // A class outside 0-2 keeps the colour set before it. Each class has four bytes in the
        // table, so class 2 starts at byte 8.
        if (hp_class >= 0 && hp_class <= 2) {
            Sync();
            Env(Rgba(&gMatchHpBarColours[4 * hp_class], 255));
        }
        const Cell c = StatusCell(e, i, 0x826156E8, 0x826156EC);
        // Only x comes from the cell. In the large layout the bar lies over the portrait, 63 rows
        // below its top (79 against 16).
        const int32_t y = large ? OriginY(e) + 79 + 91 * (i / 3) : OriginY(e) + 176;
        Gfx_TexRect(c.x, y, length, Sprite_GetHeight(bar), 0, 0, 1024, 1024, 0);
    }
}

void MatchScreen_DrawFaintMarks(BoardElement* e, bool) {
    const PanelData& d = e->panel;
    const bool large = Large(e);
    SpriteImage* mark = Sprite_Get(88, large ? 0 : 1);
    for (int32_t i = 0; i < Count(e, 6); i++) {
        // The same cover test as for the portraits, so a mark does not appear over a portrait that
        // was left out.
        if (d.fainted[i] == 0 || d.cover[i] > 254) {
            continue;
        }
        const Cell c = StatusCell(e, i, 0x82615708, 0x8261570C);
        Sync();
        Env(0xFFFFFFFF);
        Prim(Rgba(0x32, 0, 0, 255));
        Sprite_DrawFlags(c.x, large ? OriginY(e) + 18 + 91 * (i / 3) : OriginY(e) + 44, mark, 0, kSpriteMirrorCopy, 0);
    }
}

void MatchScreen_DrawStatusCovers(BoardElement* e, bool first) {
    CoverSetUp(e, first);
    SpriteImage* cover = MatchScreen_GetCoverSprite(Large(e) ? 1 : 0);
    for (int32_t i = 0; i < Count(e, 6); i++) {
        const Cell c = StatusCell(e, i, 0x82615718, 0x8261571C);
        DrawCover(c.x, c.y, e->panel.cover[i], cover);
    }
    FullScreenScissor();
}

void MatchScreen_DrawResultBadge(BoardElement* e, bool first) {
    if (first) {
        // Stands before the early return because later elements of the pass get `first` as false
        // and rely on this list having been called.
        CallList(kListQ);
    }
    Sync();
    const PanelData& d = e->panel;
    if (d.winner_side == -1) {
        return;
    }
    const int32_t side = Side(e);
    const bool winner = d.winner_side == side;
    // Each badge has eight bytes of colours, the environment at 0 and the primitive at 4; the
    // loser's begin at byte 8. Only the environment colour carries the fading alpha.
    const uint8_t* colours = &gMatchBadgeColours[winner ? 0 : 8];
    Env(Rgba(colours, d.badge_alpha & 0xFF));
    Prim(Rgba(colours + 4, 255));
    Sprite_Draw(OriginX(e) + PanelOffset(0x82615730, side), OriginY(e) + (Large(e) ? 31 : 17),
                Sprite_Get(97, winner ? 0 : 1), 0, 0);
}

void MatchScreen_DrawSparkles(BoardElement* e, bool first) {
    if (first) {
        CallList(kListQ);
    }
    const PanelData& d = e->panel;
    if (d.burst_state == 0 || d.burst_state == 3 || d.flawless_mark == 0 || d.star_alpha <= 0) {
        return;
    }
    uint8_t env[3], prim[3];
    MatchScreen_BlendAltColours(env, prim, d.sparkle);
    SpriteImage* sparkle = Sprite_Get(103, 0);
    // Positions are offsets from the panel's origin, so the sparkles follow the panel when it
    // moves. One pair of blended colours serves them all.
    auto draw = [&](int32_t alpha, int32_t x, int32_t y) {
        Sync();
        Env(Rgba(env, alpha));
        Prim(Rgba(prim, 255));
        Sprite_Draw(OriginX(e) + x, OriginY(e) + y, sparkle, 1, 0);
    };
    for (const StarParticle& p : d.particles) {
        if (p.active != 0) {
            // The particle's `size` is used as its alpha: a particle changes in strength, not in
            // scale.
            draw(p.size & 0xFF, p.x, p.y);
        }
    }
    // One more sparkle at a fixed place, drawn last and so over the particles, with its own alpha.
    draw(d.star_alpha & 0xFF, 74, 144);
}
