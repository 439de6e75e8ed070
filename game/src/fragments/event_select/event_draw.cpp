// fragment24: each frame's drawing. The background bands (whole, or only under the redraw
// regions of a still frame), the help balloons, the visible panels with their frames and
// contents by type, the pulsing cursor, the ready mark and the invalid text.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/creature.h"
#include "fragments/balloons/balloons.h"
#include "fragments/event_select/event_select.h"
#include "fragments/menu_library/menu_commands.h"
#include "fragments/menu_library/menu_library.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "graphics/vectors.h"
#include "graphics/window.h"
#include "kernel/assets.h"
#include "graphics/sprite.h"
#include "host/address/image_bytes.h"

namespace {

using namespace MenuCommands;

// Turns the event select machine's current state into one frame of draw commands, with
// EventSelect_Draw as the way in. Region 0 decides first between a whole background and patches of
// it. Each visible panel then goes through the same steps in array order: background under its
// region, frame, contents by type. The text helpers share one message buffer and the message
// variables, so a variable is set, its message composed and the text drawn before the next message
// is asked for. Drawing also changes state: it advances animation phases, icon frames, region
// counters and fade alphas, so their speed follows the number of draws.
constexpr int32_t kMessageFile = 27;
constexpr int32_t kFont4 = 4, kFont8 = 8, kFont16 = 16;
constexpr int32_t kLeft = 0, kCentre = 1, kRight = 2;

// Rounds down to a power of two's exponent: 32 gives 5, 48 also gives 5, and 1 or less gives 0.
// DrawBandPart passes it beside the texture's width and height when it loads a band.
int32_t Log2(int32_t v) {
    int32_t n = 0;
    while ((1 << (n + 1)) <= v) {
        n++;
    }
    return n;
}

// The sprite's texture with tint and alpha from the primitive colour.
bool BeginTinted(SpriteImage* image, int32_t r, int32_t g, int32_t b, int32_t a) {
    // On false no texture state has been opened, so the caller must not call EndTextures. On true
    // it is open and the caller draws and then closes it, as DrawSprite does.
    if (image == nullptr) {
        return false;
    }
    BeginTextures();
    Combine(kCombineTinted);
    Prim(Rgba(r, g, b, a));
    return true;
}

void DrawSprite(int32_t file, int32_t entry, int32_t x, int32_t y, int32_t r, int32_t g, int32_t b, int32_t a,
                int32_t alignment = 0, uint16_t flags = 0) {
    SpriteImage* image = Sprite_Get(file, entry);
    if (BeginTinted(image, r, g, b, a)) {
        Sprite_DrawFlags(x, y, image, alignment, flags, 0);
        EndTextures();
    }
}

void Font(int32_t font) {
    Text_SetFont(font, 0);
}

void DrawText(int32_t x, int32_t y, int32_t alignment, const char* text, int32_t r, int32_t g, int32_t b,
              int32_t a = 255) {
    // Null is an accepted input here. Callers pass Message's result straight in, so a missing
    // entry or an out-of-range cell draws nothing.
    if (text == nullptr) {
        return;
    }
    Text_SetColor(r, g, b, a);
    Text_DrawAligned(x, y, alignment, text);
}

// Message file 27's entry with its variables expanded (null when missing).
const char* Message(int32_t entry) {
    // One buffer serves all calls, so each successful call overwrites the text of the one before.
    // Draw or measure a result before asking for another message; two results can't be held at
    // once.
    static char buffer[256];
    if (entry < 0) {
        return nullptr;
    }
    return Msg_FormatInto(buffer, sizeof buffer, kMessageFile, entry);
}

// Rounds to nearest with halves away from zero, so 127.5 becomes 128.
int32_t RoundAlpha(float v) {
    return int32_t(std::lround(v));
}

// A full turn is 65536 phase steps, so a uint16_t phase that overflows carries on smoothly: 16384
// gives 1, 49152 gives -1.
float SinOf(uint16_t phase) {
    return std::sin(float(phase) * 6.28318530718f / 65536.0f);
}

// Band k of the background (sprite 338 entry k) over the rectangle, its texture repeated across.
void DrawBandPart(int32_t band, int32_t band_top, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    SpriteImage* image = Sprite_Get(338, band);
    if (image == nullptr || x1 <= x0 || y1 <= y0 || image->width == 0 || image->height == 0) {
        return;
    }
    Gfx_LoadTextureBlock(Sprite_GetPixels(image), image->format, image->size, image->width, image->height, 0, 0, 0, 0,
                         Log2(image->width), Log2(image->height), 0, 0);
    // Texture coordinates come from the screen position, 32 units to a texel, and 1024 steps one
    // texel per pixel. A patch therefore shows the same texels as a full draw and leaves no seam:
    // y0 = 199 in the strip starting at 192 begins at 7 * 32 = 224.
    Gfx_TexRect(x0, y0, x1 - x0, y1 - y0, x0 * 32, (y0 - band_top) * 32, 1024, 1024, 0);
}

// The background under a screen rectangle (exclusive corner): the fifteen 32-row strips of the
// four bands it touches.
void DrawBackground(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    // Clipping comes before the strip arithmetic, because a negative y0 would give a wrong or
    // negative strip and band number. A rectangle wholly off the screen ends up empty and returns
    // before any state is opened.
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, 640);
    y1 = std::min(y1, 480);
    if (x1 <= x0 || y1 <= y0) {
        return;
    }
    BeginTextures();
    RenderMode(kRenderFills);
    Combine(kCombineTinted);
    Prim(Rgba(200, 190, 160, 255));
    // Bands repeat every four strips. Rows 199 to 240 touch strip 6 (band 2, rows 199 to 223) and
    // strip 7 (band 3, rows 224 to 239); the max and min trim the first and last strip to the
    // rectangle.
    for (int32_t strip = y0 / 32; strip < 15 && strip * 32 < y1; strip++) {
        const int32_t top = strip * 32;
        DrawBandPart(strip % 4, top, x0, std::max(y0, top), x1, std::min(y1, top + 32));
    }
    EndTextures();
}

// A 1-pixel line or a filled rectangle.
void Fill(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g, int32_t b, int32_t a = 255) {
    if (w > 0 && h > 0) {
        Gfx_DrawPrimRectAlpha(x, y, w, h, r, g, b, a);
    }
}

void DrawCategory(EventSelectMachine* m, const EventPanel* p, int32_t x, int32_t y) {
    const int32_t c = p->index;
    // At least 1, since the count is used as a divisor below, both to pick the frame and to
    // advance it.
    const int32_t frames = std::max<int32_t>(gEventIconFrameCount, 1);
    // Zero stands for no frame list, which is also the result for an index outside 0 to 4; the
    // icon then stays at sprite entry 0.
    const uint32_t list = c >= 0 && c < 5 ? gEventIconFrameLists[c] : 0;
    int32_t entry = 0;
    if (list != 0) {
        if (const uint8_t* bytes = lift_get_image_bytes(list + 2u * uint32_t(p->icon_frame % frames), 2)) {
            // Each list entry is a signed 16-bit number stored high byte first, so it is put
            // together from bytes instead of being read as a host integer. Bytes 1 and 2 give 258.
            entry = int16_t(bytes[0] << 8 | bytes[1]);
        }
    }
    DrawSprite(79, entry, x + 6, y + 14, 255, 255, 255, 255);
    auto* panel = const_cast<EventPanel*>(p);
    // Only the category under the cursor animates, and not while a view is pending. The increment
    // stands last in the condition, so a panel that loses the cursor keeps its count. Every third
    // counted draw moves on one frame, which shows from the next draw, as the icon is already
    // drawn.
    if (c == m->grid_cursor && (m->flags & kEventViewPending) == 0 && ++panel->icon_counter >= 3) {
        panel->icon_counter = 0;
        panel->icon_frame = int16_t((panel->icon_frame + 1) % frames);
    }
    Text_Begin();
    Font(kFont4);
    DrawText(x + 68, y + 6, kCentre, Message(gEventTitles[std::clamp(c, 0, 5)]), 255, 255, 255);
    Font(kFont8);
    // Each category owns a pair of entries, so category 2 reads entries 4 and 5. A negative entry
    // means no line; when only the second exists, it moves up to the first one's place at y + 77.
    const int32_t first = gEventSubLines[2 * std::clamp(c, 0, 4)], second = gEventSubLines[2 * std::clamp(c, 0, 4) + 1];
    if (first >= 0) {
        DrawText(x + 68, y + 77, kCentre, Message(first), 255, 255, 255);
    }
    if (second >= 0) {
        DrawText(x + 68, first >= 0 ? y + 100 : y + 77, kCentre, Message(second), 255, 255, 255);
    }
    Text_End();
}

void DrawMessageBox(EventSelectMachine* m, const EventPanel* p, int32_t x, int32_t y) {
    Text_Begin();
    Font(kFont8);
    Text_SetLineSpacing(25);
    auto text = [](int32_t cell) { return cell >= 0 && cell < 6 ? Message(gEventMessageTexts[cell]) : nullptr; };
    // The old and new texts cross-fade in the same place with alphas that add up to 255: at
    // fade_alpha 100 the shown text has 155 and the wanted one 100. The first must be drawn before
    // the second is composed, since both use Message's buffer.
    DrawText(x + 15, y + 9, kLeft, text(p->shown), 255, 255, 255, 255 - p->fade_alpha);
    if (p->fading != 0) {
        DrawText(x + 15, y + 9, kLeft, text(p->wanted), 255, 255, 255, p->fade_alpha);
    }
    if ((m->flags & kEventRulesHint) != 0) {
        Font(kFont4);
        DrawText(x + 471, y + 59, kRight, Message(22), 255, 255, 255);
    }
    Text_End();
}

void DrawSettings(EventSelectMachine* m, int32_t x, int32_t y) {
    const EventRecord* e = m->event;
    const bool on = e != nullptr && e->settings_flag != 0;
    for (int32_t j = 0; j < 3; j++) {
        // Row 0 is the on/off flag itself and keeps its normal colour. Rows 1 and 2 hold the
        // numbers that go with it and turn grey while it is off or there is no event record.
        const bool grey = j > 0 && !on;
        SpriteImage* frame = Sprite_Get(342, 0);
        if (BeginTinted(frame, grey ? 100 : 50, 100, grey ? 100 : 255, 255)) {
            Window_DrawNinePatch(x + 292, y + 11 + 36 * j, 120, 32, frame);
            EndTextures();
        }
    }
    const int32_t row = m->row_cursor;
    if (e != nullptr && (row == 1 || row == 2) && m->row_enabled[row]) {
        // The offset swings between -2 and 2 pixels and is applied with opposite signs, so the two
        // arrows move apart and together.
        const int32_t d = int32_t(std::lround(2.0f * SinOf(m->arrow_phase)));
        // An arrow shows only where the value can still go that way: row 1 runs from 5 to 90, row
        // 2 from 10 to 90. At 90 just the left arrow remains, and at row 1's 5 just the right one.
        const int32_t value = row == 1 ? e->first_number : e->second_number, low = row == 1 ? 5 : 10;
        if (value > low) {
            DrawSprite(246, 0, x + 274 - d, y + 14 + 36 * row, 255, 150, 50, 255);
        }
        if (value < 90) {
            DrawSprite(246, 0, x + 414 + d, y + 14 + 36 * row, 255, 150, 50, 255, 0, kSpriteFlipX);
        }
    }
    // Advances on each draw, with or without arrows; 4096 of 65536 makes a cycle of 16 draws.
    m->arrow_phase = uint16_t(m->arrow_phase + 4096);
    Text_Begin();
    Font(kFont16);
    for (int32_t j = 0; j < 4; j++) {
        const bool cursor = j == row, enabled = m->row_enabled[j];
        // The cursor's yellow wins over the enabled state, so a disabled row under the cursor is
        // yellow, not grey.
        const int32_t r = cursor ? 255 : enabled ? 255 : 100, g = cursor ? 255 : enabled ? 255 : 100,
                      b = cursor ? 0 : enabled ? 255 : 100;
        // The label has to be drawn before the value is composed below, as both texts live in
        // Message's one buffer.
        DrawText(x + 50, y + 15 + 36 * j, kLeft, Message(gEventRowLabels[j]), r, g, b);
        const char* value = nullptr;
        if (e != nullptr && j == 0) {
            value = Message(gEventFlagWords[on ? 1 : 0]);
        } else if (e != nullptr && j == 1) {
            Msg_SetNumberVar(2, e->first_number);
            // The wording depends on whether the number is a multiple of ten: 50 takes entry 32,
            // 55 takes entry 31. The number variable must be set first, because Message expands it
            // at once.
            value = Message(e->first_number % 10 == 0 ? 32 : 31);
        } else if (e != nullptr && j == 2) {
            Msg_SetNumberVar(2, e->second_number);
            value = Message(33);
        }
        // The fourth row is a label without a value.
        if (j < 3) {
            DrawText(x + 351, y + 15 + 36 * j, kCentre, value, r, g, b);
        }
    }
    Text_End();
}

void DrawPicture(const uint16_t* pixels, int32_t x, int32_t y, int32_t alpha) {
    BeginTextures();
    Combine(kCombineTinted);
    Prim(Rgba(255, 255, 255, alpha));
    Picture_Draw(x, y, const_cast<uint16_t*>(pixels), 0, 0);
    EndTextures();
}

}  // namespace

void EventSelect_DrawPanelFrame(EventSelectMachine*, const EventPanel* p) {
    // Besides skipping an empty panel, this keeps the width from being a zero divisor in the step
    // below.
    if (p->width <= 0) {
        return;
    }
    const EventPoint at = EventSelect_PanelCorner(p);
    const int32_t x = at.x, y = at.y, w = p->width, h = p->height;
    const uint8_t* colour = p->colour;
    // An all-zero colour means that the panel has none of its own, so pure black can't be asked
    // for. The bright default needs both the selectable and the available flag; either one alone
    // gives the dim one.
    if (colour[0] == 0 && colour[1] == 0 && colour[2] == 0) {
        const bool lit = (p->flags & (kEventPanelSelectable | kEventPanelAvailable)) == (kEventPanelSelectable | kEventPanelAvailable);
        colour = lit ? gEventFlagColour : gEventDimFlagColour;
    }
    SpriteImage* body = Sprite_Get(65, 0);
    if (BeginTinted(body, colour[0], colour[1], colour[2], 255) && body->width > 0 && body->height > 0 &&
        Sprite_LoadTexture(body) != 0) {
        // The body texture is stretched across the panel but repeated down it. A 32-texel body on
        // a 128-pixel panel steps 256, a quarter texel per pixel, while rows go one to one and the
        // last tile is cut to the height left. The height check above also keeps this loop from
        // running forever.
        const int32_t step = 1024 * body->width / w;
        for (int32_t row = 0; row < h; row += body->height) {
            Gfx_TexRect(x, y + row, w, std::min<int32_t>(body->height, h - row), 0, 0, step, 1024, 0);
        }
        EndTextures();
    }
    SpriteImage* border = Sprite_Get(66, 0);
    if (BeginTinted(border, 255, 255, 255, 255) && Sprite_LoadTexture(border) != 0) {
        constexpr int32_t kPiece = 8 * 32;  // one piece's rows in the texture's 10.5 units
        // The border is built from four 8-row pieces: corners are drawn one to one, and edges
        // repeat a single column or row of a piece by using a step of 0. The right and bottom
        // parts start 4 pixels inside the panel and are 8 wide, so the border sticks out 4 pixels
        // there. EventSelect_Draw's regions must cover that overhang.
        Gfx_TexRect(x, y, 8, 8, 0, 0, 1024, 1024, 0);
        Gfx_TexRect(x + 8, y, w - 12, 8, 0, kPiece, 0, 1024, 0);
        Gfx_TexRect(x + w - 4, y, 8, 8, 0, kPiece, 1024, 1024, 0);
        Gfx_TexRect(x, y + 8, 8, h - 12, 0, 2 * kPiece, 1024, 0, 0);
        Gfx_TexRect(x, y + h - 4, 8, 8, 0, 2 * kPiece, 1024, 1024, 0);
        Gfx_TexRect(x + 8, y + h - 4, w - 12, 8, 0, 3 * kPiece, 0, 1024, 0);
        Gfx_TexRect(x + w - 4, y + h - 4, 8, 8, 0, 3 * kPiece, 1024, 1024, 0);
        Gfx_TexRect(x + w - 4, y + 8, 8, h - 12, 0, 3 * kPiece, 1024, 0, 0);
        EndTextures();
    }
}

void EventSelect_DrawPlayerPanel(EventSelectMachine* m, const EventPanel* p) {
    const EventPoint at = EventSelect_PanelCorner(p);
    const int32_t x = at.x, y = at.y;
    const int32_t player = std::clamp<int32_t>(p->index, 0, 1);
    const EventPlayerView& v = m->views[player];
    // With the grid cursor on category 3 the player's placeholder party replaces the real one, and
    // pictures are off even if they are loaded.
    const bool placeholders = m->grid_cursor == 3;
    const CreatureRecord* party = placeholders ? v.placeholders : v.party;
    const bool pictures = !placeholders && v.pictures != nullptr;
    // Covers 0 to 255 and is shared by all the marks on this panel, so a marked slot's picture and
    // name blink in step. Phase 0 gives 127.5, rounded to 128.
    const int32_t blink = RoundAlpha(255.0f * (0.5f + 0.5f * SinOf(m->fast_phase)));
    const float s = 0.5f + 0.5f * SinOf(m->slow_phase);
    // The phases belong to the machine, not the panel, so each player panel drawn moves them on.
    // The fast one takes 64 panel draws for a cycle, the slow one 256.
    m->fast_phase = uint16_t(m->fast_phase + 1024);
    m->slow_phase = uint16_t(m->slow_phase + 256);
    for (int32_t k = 0; k < 3; k++) {
        Fill(x + 125 + 128 * k, y + 7, 1, 88, 0, 0, 0);
        Fill(x + 126 + 128 * k, y + 7, 1, 88, 255, 255, 255);
    }
    Fill(x + 127, y + 50, 377, 1, 0, 0, 0);
    Fill(x + 127, y + 51, 377, 1, 255, 255, 255);
    DrawSprite(261, 0, x + 25, y + 14, 255, 255, 80, 255);
    const int32_t number = gEventPlayerNumbers[player];
    DrawSprite(262, number, x + 41, y + 14, 0, 0, 0, 120);
    DrawSprite(262, number, x + 38, y + 10, 255, 255, 255, 255);
    const int32_t count = std::clamp<int32_t>(p->count, 0, 6);
    for (int32_t i = 0; i < count && party != nullptr; i++) {
        // Six slots fill a grid of three columns and two rows, 128 by 48 pixels apart: slot 4 is
        // column 1, row 1, so its picture lies at x + 259, y + 55.
        const int32_t c = i % 3, r = i / 3;
        const uint16_t marks = p->marks[i];
        const int32_t alpha = (marks & (kEventMarkNotAllowed | kEventMarkSameSpecies)) != 0 ? blink : 255;
        if (pictures) {
            DrawPicture(v.pictures[i], x + 131 + 128 * c, y + 7 + 48 * r, alpha);
        } else {
            DrawSprite(80, 0, x + 131 + 128 * c, y + 7 + 48 * r, 255, 255, 255, alpha);
        }
        // Bit 0 of the flags suppresses the item mark here and the level and gender below. Without
        // pictures the held item isn't looked at: the mark is drawn anyway, in the usable colour.
        // With pictures, an item the species can't use shows grey instead of orange.
        if ((party[i].flags & 1) == 0 && (!pictures || party[i].held_item != 0)) {
            const bool usable = !pictures || MenuLib_IsItemUsableBySpecies(party[i].held_item, party[i].species);
            const int32_t item_alpha = (marks & kEventMarkSameItem) != 0 ? blink : 255;
            if (usable) {
                DrawSprite(154, 0, x + 232 + 128 * c, y + 29 + 48 * r, 255, 170, 0, item_alpha);
            } else {
                DrawSprite(154, 0, x + 232 + 128 * c, y + 29 + 48 * r, 130, 130, 130, item_alpha);
            }
        }
    }
    Text_Begin();
    Msg_SetStringVar(21, v.name != nullptr ? v.name : "");
    Font(kFont8);
    DrawText(x + 64, y + 53, kCentre, Message(40), 255, 255, 255);
    static char id[8];  // the variable keeps the pointer
    std::snprintf(id, sizeof id, "%05d", int32_t(p->trainer_id));
    Msg_SetStringVar(22, id);
    Font(kFont4);
    DrawText(x + 64, y + 77, kCentre, Message(41), 255, 255, 255);
    // The slots are walked a second time for their text, so that it all falls inside one
    // Text_Begin and Text_End pair while the sprites above open and close their own texture state.
    for (int32_t i = 0; i < count && party != nullptr; i++) {
        const int32_t c = i % 3, r = i / 3;
        const uint16_t marks = p->marks[i];
        const bool dim = (marks & (kEventMarkNotAllowed | kEventMarkSameSpecies)) != 0;
        char nickname[13];
        EventSelect_CopyName(nickname, party[i].nickname);
        const uint8_t* normal = gEventTextColour;
        const uint8_t* dimmed = gEventDimTextColour;
        if (dim) {
            DrawText(x + 172 + 128 * c, y + 9 + 48 * r, kLeft, nickname, dimmed[0], dimmed[1], dimmed[2], blink);
        } else {
            DrawText(x + 172 + 128 * c, y + 9 + 48 * r, kLeft, nickname, normal[0], normal[1], normal[2]);
        }
        if ((party[i].flags & 1) != 0) {
            continue;
        }
        Msg_SetNumberVar(3, party[i].level);
        // A level mark dims and blinks this line only; the name follows the not-allowed and
        // same-species marks instead.
        if ((marks & kEventMarkLevel) != 0) {
            DrawText(x + 172 + 128 * c, y + 29 + 48 * r, kLeft, Message(42), dimmed[0], dimmed[1], dimmed[2], blink);
        } else {
            DrawText(x + 172 + 128 * c, y + 29 + 48 * r, kLeft, Message(42), normal[0], normal[1], normal[2]);
        }
        if (pictures) {
            const int32_t gender = Species_GetGenderFromDv(party[i].species, party[i].dv);
            // Any other result draws no gender sign.
            if (gender == 1 || gender == 2) {
                DrawText(x + 155 + 128 * c, y + 29 + 48 * r, kLeft, Message(gender == 1 ? 43 : 44), normal[0],
                         normal[1], normal[2], dim ? blink : 255);
            }
        }
    }
    Text_End();
    // Drawn last so that it tints the finished party area, and only if the chosen category has
    // rules to take the limit from. The tint's alpha runs from 50 to 150 and the text's from 50 to
    // 255; at s = 0.5 they are 100 and 153.
    if (p->level_sum_mark != 0) {
        const RulesRecord* rules = EventSelect_GetCategoryRules(m->grid_cursor, m->custom_cursor);
        if (rules != nullptr) {
            Fill(x + 125, y + 3, 383, 96, 255, 0, 50, RoundAlpha(100.0f * s) + 50);
            Msg_SetNumberVar(3, rules->level_sum_limit);
            Text_Begin();
            Font(kFont16);
            Text_SetLineSpacing(32);
            DrawText(x + 316, y + 23, kCentre, Message(56), 255, 255, 0, RoundAlpha(205.0f * s) + 50);
            Text_End();
        }
    }
}

void EventSelect_Draw(EventSelectMachine* m) {
    if ((m->flags & kEventActive) == 0 || m->region_count == 0) {
        return;
    }
    // Region 0's answer sets the mode for the whole call. In a full frame the background is laid
    // once here; otherwise each item drawn later has to restore the background beneath itself.
    const bool full = EventSelect_ClipToRegion(&m->regions[0]);
    if (full) {
        DrawBackground(0, 0, 640, 480);
    } else {
        for (int32_t slot = 0; slot < 2; slot++) {
            const int32_t width = Balloon_GetWidth(slot);
            if (width <= 0) {
                continue;
            }
            int16_t at[2] = {};
            Balloon_GetPosition(slot, at);
            // A mirrored balloon extends to the left of its position: at 300 with width 120 it
            // covers 180 to 300. The patch must be laid before Balloon_DrawAll, or it would cover
            // the balloon.
            const int32_t left = Balloon_IsMirrored(slot) != 0 ? at[0] - width : at[0];
            DrawBackground(left, at[1] - 10, left + width, at[1] + 18);
        }
    }
    MenuLib_SetFullScreenScissor();
    Balloon_DrawAll();
    // Array order is drawing order, so a later panel lies over an earlier one. Panels skipped here
    // leave their regions untouched too.
    for (EventPanel& p : m->panels) {
        if (p.type == kEventPanelNone || p.motion == kEventPanelHidden) {
            continue;
        }
        if (p.type == kEventPanelButton && !m->button_enabled[std::clamp<int32_t>(p.index, 0, 2)]) {
            continue;
        }
        // A panel without a region is still drawn, just without background work of its own.
        EventRegion* region = EventSelect_FindRegion(m, p.tag);
        const EventPoint at = EventSelect_PanelCorner(&p);
        if (region != nullptr) {
            if (full) {
                region->counter = 1;
            } else {
                // Bounds follow the panel's current corner and include the border's overhang. They
                // are inclusive, hence the + 1 when passed to DrawBackground: a panel at x = 100,
                // 200 wide, gives 98 to 305 and an exclusive edge of 306.
                region->left = int16_t(at.x - 2);
                region->right = int16_t(at.x + p.width + 5);
                region->top = int16_t(at.y - 2);
                region->bottom = int16_t(at.y + p.height + 5);
                region->counter = -1;
            }
            if (EventSelect_ClipToRegion(region)) {
                DrawBackground(region->left, region->top, region->right + 1, region->bottom + 1);
            }
        }
        EventSelect_DrawPanelFrame(m, &p);
        const int32_t x = at.x, y = at.y;
        switch (p.type) {
            case kEventPanelCategory: DrawCategory(m, &p, x, y); break;
            case kEventPanelSettingsButton:
                Text_Begin();
                Font(kFont8);
                // The first negative label ends the list, so fewer than four lines are possible
                // but gaps are not.
                for (int32_t k = 0; k < 4 && gEventButtonLabels[k] >= 0; k++) {
                    DrawText(x + 49, y + 9 + 24 * k, kCentre, Message(gEventButtonLabels[k]), 255, 255, 255);
                }
                Text_End();
                break;
            case kEventPanelMessage: DrawMessageBox(m, &p, x, y); break;
            case kEventPanelSettingsTitle:
                Text_Begin();
                Font(kFont16);
                DrawText(x + 227, y + 9, kCentre, Message(23), 255, 255, 255);
                Text_End();
                break;
            case kEventPanelSettings: DrawSettings(m, x, y); break;
            case kEventPanelLevelList:
                Text_Begin();
                Font(kFont8);
                for (int32_t i = 0; i < 4; i++) {
                    const bool cursor = i == m->level_cursor;
                    DrawText(x + 9, y + 11 + 26 * i, kLeft, Message(34 + i), 255, 255, cursor ? 0 : 255);
                }
                Text_End();
                break;
            case kEventPanelCustomList:
                for (int32_t i = 0; i < 7; i++) {
                    Fill(x + 9, y + 33 + 26 * i, p.width - 22, 1, 100, 100, 100);
                }
                Text_Begin();
                Font(kFont8);
                for (int32_t i = 0; i < kEventCustomMax; i++) {
                    // All name slots are drawn whatever the count; the count only keeps an empty
                    // list from showing a highlighted row.
                    const bool cursor = m->custom_count > 0 && i == m->custom_cursor;
                    DrawText(x + 9, y + 11 + 26 * i, kLeft, m->custom_names[i], 255, 255, cursor ? 0 : 255);
                }
                Text_End();
                break;
            case kEventPanelPlayer: EventSelect_DrawPlayerPanel(m, &p); break;
            case kEventPanelButton:
                Text_Begin();
                Font(kFont16);
                DrawText(x + 78, y + 13, kCentre, Message(45 + p.index), 255, 255, 255);
                Text_End();
                break;
            case kEventPanelError: {
                for (int32_t k = 0; k < 2; k++) {
                    const int32_t dy = 68 * k;
                    DrawSprite(261, 0, x + 8, y + 32 + dy, 255, 255, 80, 255);
                    DrawSprite(262, gEventPlayerNumbers[k], x + 24, y + 32 + dy, 0, 0, 0, 120);
                    DrawSprite(262, gEventPlayerNumbers[k], x + 21, y + 28 + dy, 255, 255, 255, 255);
                    // Any nonzero code marks the player, but only codes 1 to 5 have a reason text
                    // below.
                    if (p.error_codes[k] != 0) {
                        DrawSprite(71, 0, x + 13, y + 12 + dy, 255, 0, 50, 140);
                    }
                }
                // Maps a code to its message entry, and the order is not sequential: code 3 gives
                // entry 54. Slot 0 is a filler, since code 0 means no error and isn't looked up.
                static constexpr int32_t kReasons[6] = {-1, 51, 50, 54, 52, 53};
                Text_Begin();
                Font(kFont16);
                Text_SetLineSpacing(30);
                for (int32_t k = 0; k < 2; k++) {
                    const int32_t code = p.error_codes[k];
                    if (code >= 1 && code <= 5) {
                        DrawText(x + 106, y + 12 + 68 * k, kLeft, Message(kReasons[code]), 255, 255, 255);
                    }
                }
                Text_End();
                break;
            }
            default: break;
        }
    }
    // The panel loop may leave the clip at the last panel's region, while the cursor and the marks
    // below can lie anywhere on the screen.
    MenuLib_SetFullScreenScissor();
    const EventPanel* cursor = nullptr;
    // Only states 2 and 6 show a cursor. In state 2, grid position 5 is the settings button and
    // not a category. A panel that isn't found leaves the pointer null and no cursor is drawn.
    if (m->state == 6) {
        cursor = EventSelect_FindPanel(m, kEventPanelButton, m->button_cursor);
    } else if (m->state == 2) {
        cursor = m->grid_cursor == 5 ? EventSelect_FindPanel(m, kEventPanelSettingsButton, 0)
                                     : EventSelect_FindPanel(m, kEventPanelCategory, m->grid_cursor);
    }
    if (cursor != nullptr) {
        const EventPoint at = EventSelect_PanelCorner(cursor);
        Window_DrawCursorCorners(at.x, at.y, cursor->width, cursor->height);
    }
    // Moves 25 per draw and stops at the ends: from 0 it passes 225 and 250 and reaches 255 on the
    // eleventh draw, and 10 falls to 0. As the alpha, not the flag, decides the drawing below, a
    // mark goes on fading out after its flag clears.
    auto ramp = [](int16_t alpha, bool up) {
        return int16_t(up ? (alpha >= 230 ? 255 : alpha + 25) : std::max(alpha - 25, 0));
    };
    m->ready_alpha = ramp(m->ready_alpha, (m->flags & kEventReady) != 0);
    m->invalid_alpha = ramp(m->invalid_alpha, (m->flags & kEventInvalid) != 0);
    if (m->ready_alpha > 0) {
        SpriteImage* mark = Sprite_Get(333, 0);
        // In a still frame the last frame's mark is still on the screen, and blending a
        // translucent one over it would build up. The patch matches the centred sprite: a width of
        // 101 covers 278 to 379.
        if (mark != nullptr && !full) {
            DrawBackground(328 - mark->width / 2, 199, 328 - mark->width / 2 + mark->width, 199 + mark->height);
        }
        DrawSprite(333, 0, 328, 199, 255, 255, 50, m->ready_alpha, 1);
    }
    if (m->invalid_alpha > 0) {
        const char* text = Message(55);
        // Measured so that the patch and the text share the same left edge: width 100 covers 270
        // to 370. A missing message gives width 0, for which both calls do nothing.
        const int32_t width = text != nullptr ? Text_MeasureString(kFont16, 0, text) : 0;
        if (!full) {
            DrawBackground(320 - width / 2, 202, 320 - width / 2 + width, 226);
        }
        Text_Begin();
        Font(kFont16);
        DrawText(320 - width / 2, 202, kLeft, text, 255, 255, 255, m->invalid_alpha);
        Text_End();
    }
}
