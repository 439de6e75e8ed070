// The menu library's party panels (PartyPanel: the colour stepped, the cursor on the 3 x 2 grid of
// cells 154 x 65 apart from (12, 9) and its glide of 4 sixtieths, the controller, a flash per cell
// counting up by 8 a sixtieth, the name, six MemberEntrys and the trainer id): setting, moving and
// gliding the cursor, setting and emptying members, a registered team loaded into a panel
// (MenuLib_LoadBoxTeam, with pictures, name and id), and the pieces the team selection screen draws
// panels and box lists with: the panel, the cell prompt (message 15/37 + cursor, its colour pulsing
// with the prompt's phase, which drawing it advances), cursor corners, item icons and the in-team
// mark, the box header, tabs, indicator and scroll bar. The item-class, label and type colours have
// no row in the map: the icons take one hue per class, and the box header's titles are plain labels
// until their message entries are known.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "data/save.h"
#include "data/session.h"
#include "data/save_records.h"
#include "fragments/menu_library/menu_commands.h"
#include "fragments/menu_library/menu_library.h"
#include "game_link.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "kernel/assets.h"
#include "graphics/sprite.h"
#include "sound/game_sound.h"

namespace {

// Keeps one party panel's state in a PartyPanel and draws it from that state. Input moves the
// target cell in cursor at once while shown_cursor keeps the cell being left; the stepping calls
// then advance glide and the flash counters by elapsed time, and the drawing calls turn those
// values into positions and colours. Both cell drawing and cursor drawing take their geometry from
// MenuLib_GetCellRect, so they agree. A species of 0 marks an empty cell throughout. Drawing a
// panel does not change it, so a caller must step it each frame for the glide and flashes to
// finish.
constexpr int32_t kCellWidth = 140;
constexpr int32_t kCellHeight = 57;
constexpr int32_t kCellStepX = 154;
constexpr int32_t kCellStepY = 65;
constexpr float kFlashStep = 8.0f;
constexpr int32_t kPromptMessages = 15;
constexpr int32_t kPromptEntry = 37;

// Packs three colour bytes and an opacity into one word, red in the top byte and alpha in the
// lowest. Opacity is clamped after scaling, so 0.5 gives 127 and anything above 1 gives 255. Each
// byte is widened to unsigned first, because shifting a promoted int left by 24 could reach the
// sign bit.
uint32_t Rgba(const uint8_t* c, float alpha) {
    const int32_t a = std::clamp(int32_t(alpha * 255.0f), 0, 255);
    return uint32_t(c[0]) << 24 | uint32_t(c[1]) << 16 | uint32_t(c[2]) << 8 | uint32_t(a);
}

// The components are cut to a byte, not clamped: callers must keep them within 0 to 255, as 256
// would become 0.
uint32_t Rgba(int32_t r, int32_t g, int32_t b, float alpha) {
    const uint8_t c[3] = {uint8_t(r), uint8_t(g), uint8_t(b)};
    return Rgba(c, alpha);
}

// A class's chip colour: the library's data gives none, so one hue per class.
const uint8_t* ClassColour(int32_t item_class) {
    static const uint8_t colours[6][3] = {{160, 160, 160}, {90, 170, 250}, {250, 120, 90},
                                          {120, 210, 120}, {240, 200, 80},  {210, 120, 230}};
    // The clamp keeps the index inside the table: a negative class takes the first colour and one
    // above 5 the last.
    return colours[std::clamp(item_class, 0, 5)];
}

}  // namespace

int32_t MenuLib_GetPartyCursor(const PartyPanel* p) {
    return p->cursor;
}

// Jumps without a glide: setting both cursor fields alike is what the other methods read as at
// rest. Numbers wrap in both directions; -1 leaves a remainder of -1, and adding 6 gives cell 5.
void MenuLib_SetPartyCursor(PartyPanel* p, int32_t n) {
    n %= 6;
    if (n < 0) {
        n += 6;
    }
    p->cursor = uint8_t(n);
    p->shown_cursor = uint8_t(n);
    p->glide = 0.0f;
}

// Starts a glide by making the old target the cell being left. Asking for the present target
// changes nothing, so a glide under way is not restarted. A new target during a glide starts again
// from the former target cell, not from the position between cells.
void MenuLib_GlidePartyCursor(PartyPanel* p, int32_t n) {
    n = ((n % 6) + 6) % 6;
    if (n == p->cursor) {
        return;
    }
    p->shown_cursor = p->cursor;
    p->cursor = uint8_t(n);
    p->glide = 0.0f;
}

bool MenuLib_IsPartyCursorGliding(const PartyPanel* p) {
    return p->shown_cursor != p->cursor;
}

bool MenuLib_IsPartyFull(const PartyPanel* p) {
    return MenuLib_CountPartyEntries(p->members) == 6;
}

// Only the species is zeroed, which is enough for the cells to count as empty here; the other
// member data stays in place.
void MenuLib_ClearPartySpecies(PartyPanel* p) {
    for (MemberEntry& m : p->members) {
        m.creature.species = 0;
    }
}

void MenuLib_ClearParty(PartyPanel* p) {
    MenuLib_ClearPartySpecies(p);
    p->trainer_id = 0;
    p->name[0] = 0;
}

// The colour pointer is stored, not copied, so its three bytes must stay valid as long as the
// panel is drawn; null is allowed and draws a white frame. Members, name and trainer id are left
// as they were.
void MenuLib_ResetPartyPanel(PartyPanel* p, int32_t controller, uint8_t* colour) {
    MenuLib_SetPartyCursor(p, 0);
    p->port = uint8_t(controller);
    p->colour = colour;
    std::memset(p->flashes, 0, sizeof p->flashes);
}

void MenuLib_SetPartyEntry(PartyPanel* p, const MemberEntry* entry, int32_t n, int32_t sound) {
    if (n < 0 || n > 5) {
        return;
    }
    MemberEntry& cell = p->members[n];
    // Species and origin together decide whether the cell already holds this member; if so the
    // copy is skipped. That also covers an entry pointing at the cell itself, where memcpy would
    // get overlapping memory.
    const bool same = cell.creature.species == entry->creature.species &&
                      std::memcmp(cell.origin, entry->origin, sizeof cell.origin) == 0;
    if (!same) {
        std::memcpy(static_cast<void*>(&cell), entry, sizeof cell);
    }
    // Any value but 0 means a running flash, so 1 starts it at its brightest. It starts even when
    // the member was the same.
    p->flashes[n] = 1;
    (void)sound;
}

void MenuLib_EmptyListEntry(PartyPanel* p, int32_t n, int32_t sound) {
    if (n < 0 || n > 5) {
        return;
    }
    p->members[n].creature.species = 0;
    std::memset(p->members[n].origin, 0, sizeof p->members[n].origin);
    p->flashes[n] = 1;
    if (sound != 0) {
        Sound_PlayEventEffect(kSoundEventCardFlash);
    }
}

// Handles one direction a call, tested in the order up, down, right, left. The cursor stops at the
// edges: from cell 4, up gives 1, while right from cell 2 stays. The first pressed direction
// decides alone, so up with right on the top row does not move sideways. The result is false, with
// no sound, when the cell stays the same.
bool MenuLib_MovePartyCursor(PartyPanel* p, uint16_t buttons) {
    const int32_t c = p->cursor;
    int32_t to = c;
    if ((buttons & 0x0800) != 0) {
        to = c >= 3 ? c - 3 : c;
    } else if ((buttons & 0x0400) != 0) {
        to = c < 3 ? c + 3 : c;
    } else if ((buttons & 0x0100) != 0) {
        to = c % 3 != 2 ? c + 1 : c;
    } else if ((buttons & 0x0200) != 0) {
        to = c % 3 != 0 ? c - 1 : c;
    }
    if (to == c) {
        return false;
    }
    Sound_PlayEventEffect(kSoundEventCursor);
    MenuLib_GlidePartyCursor(p, to);
    return true;
}

// Call once a frame: glide adds up elapsed sixtieths, and reaching the limit makes the shown cell
// equal the target, which ends the glide. At rest the counter is held at 0, so the next glide
// starts from its beginning.
void MenuLib_StepPartyCursor(PartyPanel* p) {
    if (p->shown_cursor == p->cursor) {
        p->glide = 0.0f;
        return;
    }
    p->glide += MenuLib_GetTime60();
    if (p->glide >= kPartyCursorGlide) {
        p->glide = 0.0f;
        p->shown_cursor = p->cursor;
    }
}

// Cells are numbered by rows of three. For a panel at (0, 0), cell 4 is column 1, row 1, so it
// starts at (12 + 154, 9 + 65) = (166, 74). The last cell ends at (460, 131), inside the 473 x 143
// panel.
ScreenRect MenuLib_GetCellRect(int32_t x, int32_t y, int32_t n) {
    return ScreenRect{int16_t(x + 12 + kCellStepX * (n % 3)), int16_t(y + 9 + kCellStepY * (n / 3)), kCellWidth,
                      kCellHeight};
}

ScreenRect MenuLib_GetGridCellPos(const PartyPanel* p, int32_t x, int32_t y) {
    const ScreenRect to = MenuLib_GetCellRect(x, y, p->cursor);
    if (p->shown_cursor == p->cursor) {
        return to;
    }
    const ScreenRect from = MenuLib_GetCellRect(x, y, p->shown_cursor);
    ScreenRect r;
    // With 2 of the 4 sixtieths gone the curve is given 0.5. The fraction stays below 1 because
    // MenuLib_StepPartyCursor ends the glide when the limit is reached.
    MenuLib_LerpRect(&r, &from, &to, MenuLib_Ease2(p->glide / kPartyCursorGlide));
    return r;
}

void MenuLib_StepEntryFlashes(PartyPanel* p) {
    const float t = MenuLib_GetTime60();
    for (uint8_t& f : p->flashes) {
        if (f == 0) {
            continue;
        }
        const float next = float(f) + kFlashStep * t;
        // Passing 255 ends the flash at 0 instead of wrapping the byte into a new one. In steps of
        // one sixtieth a flash goes from 1 to 249 in 31 steps, and the 32nd gives 257 and stops
        // it.
        f = next > 255.0f ? 0 : uint8_t(next);
    }
}

bool MenuLib_AnyEntryFlashes(const PartyPanel* p) {
    for (uint8_t f : p->flashes) {
        if (f != 0) {
            return true;
        }
    }
    return false;
}

// Fills the panel from a saved team and returns what MenuLib_LoadBoxTeamInto gave. For a box or
// slot out of range, a failed read or an unused slot it returns -1 and leaves the panel without
// members, name or id.
int32_t MenuLib_LoadBoxTeam(PartyPanel* p, int32_t box, int32_t n) {
    EntryMember team[6];
    char name[12] = {};
    const int32_t flag = MenuLib_LoadBoxTeamInto(team, name, box, n);
    uint8_t slot[kSaveTeamSlotSize] = {};
    const int32_t previous = box >= 0 && box < int32_t(kSaveTeamBoxes) ? Box_SelectCurrent(box) : -1;
    // The order of the tests matters: the slot is read only once the box is selected and n is
    // known to be in range, and its flags are looked at only after the read succeeded.
    const bool read = previous >= 0 && n >= 0 && n < int32_t(kSaveSlotsPerTeamBox) && Box_ReadSlot(slot, n) != 0 &&
                      (slot[0] & kSaveFlagUsed) != 0;
    // The selected box is shared state, so it is put back here, ahead of the failure return below.
    if (previous >= 0) {
        Box_SelectCurrent(previous);
    }
    MenuLib_ClearParty(p);
    if (!read) {
        return -1;
    }
    for (int32_t k = 0; k < 6; k++) {
        MemberEntry& m = p->members[k];
        std::memset(m.origin, 0, sizeof m.origin);
        m.creature = team[k].creature;
        if (m.creature.species != 0) {
            // The picture is made from the panel's own copy of the creature, so the assignment has
            // to come first.
            Picture_LoadForCreature(m.picture, m.creature.species, &m.creature);
        }
    }
    std::snprintf(p->name, sizeof p->name, "%s", name);
    p->trainer_id = int16_t(Save_Read16(slot + kSaveHeaderValue));
    return flag;
}

// Drawing.

float MenuLib_GetPulsePhase() {
    const int32_t period = gMenuPromptPeriod;
    // Turns the counter into an angle, one full turn a period: a quarter of the period gives about
    // 1.57, where the sine peaks. A period of 0 or less gives 0 and avoids the division.
    return period > 0 ? 6.2831855f * float(gMenuPromptPhase) / float(period) : 0.0f;
}


void MenuLib_DrawCreaturePicture(int32_t x, int32_t y, const void* pixels, float alpha) {
    if (pixels == nullptr) {
        return;
    }
    MenuCommands::BeginTextures();
    MenuCommands::RenderMode(MenuCommands::kRenderPieces);
    // At two bytes a texel, 40 x 40 takes 3200 bytes, so the picture fits the 4 KB texture memory
    // in one load and needs no strips.
    Gfx_LoadTextureBlock(pixels, 0, 2, 40, 40, 0, 0, 2, 2, 0, 0, 0, 0);
    MenuCommands::Combine(MenuCommands::kCombineTinted);
    MenuCommands::Prim(MenuCommands::Rgba(255, 255, 255, MenuCommands::AlphaByte(alpha)));
    MenuLib_DrawTexRectClipped(float(x), float(y), 40.0f, 40.0f, 0, 0, 1.0f, 1.0f);
    MenuCommands::EndTextures();
}

// Each corner is an L of two bars, 12 x 3 and 3 x 12, which overlap in a 3 x 3 square. The colour
// is opaque, so the overlap does not show.
void MenuLib_DrawCursorCorners(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* colour) {
    const uint32_t c = Rgba(colour, 1.0f);
    constexpr int32_t k = 12;
    constexpr int32_t t = 3;
    const int32_t corners[4][2] = {{x, y}, {x + w - k, y}, {x, y + h - t}, {x + w - k, y + h - t}};
    for (const auto& at : corners) {
        MenuLib_DrawGradientQuad(at[0], at[1], k, t, 0, c, c);
    }
    const int32_t sides[4][2] = {{x, y}, {x + w - t, y}, {x, y + h - k}, {x + w - t, y + h - k}};
    for (const auto& at : sides) {
        MenuLib_DrawGradientQuad(at[0], at[1], t, k, 0, c, c);
    }
}

void MenuLib_DrawItemIcon(int32_t x, int32_t y, int32_t item, int32_t bright, float alpha) {
    if (item <= 0) {
        return;
    }
    const uint8_t* c = ClassColour(MenuLib_GetItemClass(item));
    // A dimmed icon keeps its hue at 45 per cent: a component of 250 becomes 112.
    const float shade = bright != 0 ? 1.0f : 0.45f;
    const uint8_t s[3] = {uint8_t(float(c[0]) * shade), uint8_t(float(c[1]) * shade), uint8_t(float(c[2]) * shade)};
    MenuLib_DrawGradientQuad(x, y, 14, 14, 0, Rgba(s, alpha), Rgba(s, alpha * 0.7f));
}

void MenuLib_DrawItemMark(int32_t x, int32_t y, float alpha) {
    MenuLib_DrawGradientQuad(x, y, 18, 18, 0, Rgba(255, 220, 60, alpha), Rgba(230, 150, 30, alpha));
}

void MenuLib_DrawCellPrompt(int32_t x, int32_t y, int32_t cursor) {
    // The pulse runs from 0 to 1 and is taken before the phase advances. At 0 the text is yellow
    // (255, 255, 0), at 1 grey (150, 150, 150). The phase is global, so drawing two prompts in a
    // frame advances it twice.
    const float s = 0.5f + 0.5f * std::sin(MenuLib_GetPulsePhase());
    const int32_t period = gMenuPromptPeriod;
    gMenuPromptPhase = int32_t(float(gMenuPromptPhase) + MenuLib_GetTime60());
    if (period > 0 && gMenuPromptPhase >= period) {
        gMenuPromptPhase %= period;
    }
    const char* text = Msg_Get(kPromptMessages, kPromptEntry + cursor);
    Text_Begin();
    Text_SetFont(8, 0);
    Text_SetColor(int32_t(255.0f - 105.0f * s), int32_t(255.0f - 105.0f * s), int32_t(150.0f * s), 255);
    Text_DrawAlignedFormat(x, y - 10, 1, "%s", text != nullptr ? text : "");
    Text_End();
}

void MenuLib_DrawEmptyPartyPanel(int32_t x, int32_t y, float alpha) {
    const uint8_t frame[3] = {60, 70, 110};
    MenuLib_DrawGradientQuad(x, y, 473, 143, 0, Rgba(frame, alpha * 0.85f), Rgba(frame, alpha * 0.6f));
}

void MenuLib_DrawPartyPanel(int32_t x, int32_t y, const PartyPanel* p, const PartyPanelLook& look) {
    // The frame and cells are translucent, so without restoring the background first each redraw
    // would blend over the last one and grow denser.
    if (look.background != nullptr) {
        MenuLib_DrawBackgroundRect(static_cast<const uint16_t*>(look.background), x, y, 473, 143);
    }
    const uint8_t white[3] = {255, 255, 255};
    const uint8_t* frame = p->colour != nullptr ? p->colour : white;
    MenuLib_DrawGradientQuad(x, y, 473, 143, 0, Rgba(frame, look.alpha * 0.9f), Rgba(frame, look.alpha * 0.5f));
    const uint8_t cell_top[3] = {30, 34, 60};
    const uint8_t cell_bottom[3] = {16, 18, 36};
    for (int32_t n = 0; n < 6; n++) {
        const ScreenRect r = MenuLib_GetCellRect(x, y, n);
        const MemberEntry& m = p->members[n];
        // A fresh flash is almost 1 and fades as the counter rises. It pulls only the cell's top
        // colour towards white: at counter 129 the fraction is about 0.49, and red goes from 30 to
        // 141.
        const float flash = p->flashes[n] != 0 ? 1.0f - float(p->flashes[n]) / 255.0f : 0.0f;
        const uint8_t top[3] = {uint8_t(cell_top[0] + (255 - cell_top[0]) * flash),
                                uint8_t(cell_top[1] + (255 - cell_top[1]) * flash),
                                uint8_t(cell_top[2] + (255 - cell_top[2]) * flash)};
        MenuLib_DrawGradientQuad(r.x, r.y, r.width, r.height, 0, Rgba(top, look.alpha), Rgba(cell_bottom, look.alpha));
        if (m.creature.species != 0) {
            MenuLib_DrawCreaturePicture(r.x + 8, r.y + 8, m.picture, look.alpha);
            MenuLib_DrawItemIcon(r.x + 36, r.y + 36, m.creature.held_item, 1, look.alpha);
        } else if (look.registration >= 0 && look.placeholder != nullptr) {
            MenuLib_DrawCreaturePicture(r.x + 8, r.y + 8, look.placeholder, look.alpha);
        }
    }
    Text_Begin();
    Text_SetFont(8, 0);
    // A second pass over the cells lets all text share one Text_Begin and Text_End pair, after the
    // quads and pictures it lies on.
    for (int32_t n = 0; n < 6; n++) {
        const MemberEntry& m = p->members[n];
        if (m.creature.species == 0) {
            continue;
        }
        const ScreenRect r = MenuLib_GetCellRect(x, y, n);
        Text_SetColor(255, 255, 255, int32_t(255.0f * look.alpha));
        char name[sizeof m.creature.nickname + 1];
        std::memcpy(name, m.creature.nickname, sizeof m.creature.nickname);
        // The copy is one byte longer than the field and ended here, because a name that fills its
        // array has no terminator of its own.
        name[sizeof m.creature.nickname] = 0;
        Text_DrawFormat(r.x + 54, r.y + 8, "%s", name);
        Text_DrawFormat(r.x + 54, r.y + 30, "%d", m.creature.level);
    }
    Text_SetColor(255, 255, 255, int32_t(255.0f * look.alpha));
    if (look.registration >= 0) {
        Text_DrawFormat(x + 12, y - 22, "No.%d", look.registration + 1);
    } else {
        char name[sizeof p->name + 1];
        std::memcpy(name, p->name, sizeof p->name);
        name[sizeof p->name] = 0;
        Text_DrawFormat(x + 12, y - 22, "%s", name);
    }
    Text_End();
    // Drawn last so that it lies over the cells. The frame reaches 2 pixels beyond the cell on
    // every side, and follows the glide.
    if (look.cursor != 0) {
        const ScreenRect c = MenuLib_GetGridCellPos(p, x, y);
        const uint8_t yellow[3] = {255, 230, 40};
        MenuLib_DrawCursorCorners(c.x - 2, c.y - 2, c.width + 4, c.height + 4, look.reviewing != 0 ? white : yellow);
    }
}

void MenuLib_DrawBoxHeader(int32_t x, int32_t y, int32_t box, int32_t slot, int32_t sort_mode) {
    Text_Begin();
    Text_SetFont(8, 0);
    Text_SetColor(255, 255, 255, 255);
    if (box == 15) {
        Text_DrawFormat(x, y, "%s", "RENTAL");
    } else if (box == 0) {
        Text_DrawFormat(x, y, "PARTY %d", slot + 1);
    } else {
        Text_DrawFormat(x, y, "BOX %d", box);
    }
    static const char* const kSorts[5] = {"", "BOX ORDER", "No. ORDER", "TYPE ORDER", "NAME ORDER"};
    // The clamp keeps the index in the table; mode 0 or below prints no order.
    Text_DrawAlignedFormat(x + 620, y, 2, "%s", kSorts[std::clamp(sort_mode, 0, 4)]);
    Text_End();
}

void MenuLib_DrawBoxTabs(int32_t x, int32_t y, int32_t width, uint32_t mask, float shown) {
    const float step = float(width) / 16.0f;
    for (int32_t b = 0; b < 16; b++) {
        const bool lit = (mask & (1u << b)) != 0;
        const uint32_t top = lit ? Rgba(120, 160, 255, 1.0f) : Rgba(70, 70, 90, 0.8f);
        const uint32_t bottom = lit ? Rgba(60, 90, 200, 1.0f) : Rgba(40, 40, 60, 0.8f);
        // The step stays a float until each tab is placed, so rounding does not add up across the
        // 16 tabs. With a width of 600 the step is 37.5: tab 1 starts at x + 38 and is 35 wide.
        MenuLib_DrawGradientQuad(x + int32_t(step * float(b)) + 1, y + 4, int32_t(step) - 2, 15, 0, top, bottom);
    }
    const ScreenRect r = MenuLib_GetIndicatorRect(x, y, width, shown);
    MenuLib_DrawGradientQuad(r.x, r.y, r.width, r.height, 0, Rgba(255, 230, 40, 1.0f), Rgba(255, 160, 20, 1.0f));
}

// The tab number may be fractional, which lets the bar slide between tabs: at width 640 and 2.5 it
// starts at x + 101. Its top, y + 19, is where the tabs end (4 + 15), so a change to their height
// must be made here too.
ScreenRect MenuLib_GetIndicatorRect(int32_t x, int32_t y, int32_t width, float shown) {
    const float step = float(width) / 16.0f;
    return ScreenRect{int16_t(x + int32_t(step * shown) + 1), int16_t(y + 19), int16_t(int32_t(step) - 2), 4};
}

void MenuLib_DrawScrollBar(int32_t x, int32_t y, int32_t w, int32_t h, float position, float visible) {
    MenuLib_DrawGradientQuad(x, y, w, h, 0, Rgba(20, 20, 40, 0.8f), Rgba(20, 20, 40, 0.8f));
    // The lower limits keep the thumb visible for long lists. With h = 104 and a quarter visible
    // the thumb is 25 high; at position 0.5 it moves half of the remaining 75, cut to 37, and
    // starts at y + 39. The position is clamped, so it stops at the ends of the track.
    const float f = std::clamp(visible, 0.05f, 1.0f);
    const int32_t thumb = std::max(8, int32_t(float(h - 4) * f));
    const int32_t at = y + 2 + int32_t(float(h - 4 - thumb) * std::clamp(position, 0.0f, 1.0f));
    MenuLib_DrawGradientQuad(x + 2, at, w - 4, thumb, 0, Rgba(200, 210, 255, 1.0f), Rgba(120, 140, 220, 1.0f));
}
