// The HUD's element table: lookup by (type, side, sub), the commands, the layout and colour resets
// and the layout block's accessor.
#include <algorithm>

#include "fragments/battle/hud/battle_hud_elements.h"
#include "fragments/battle/hud/battle_hud_internal.h"
#include "battle_records/battle_records.h"

using namespace BattleHudData;

namespace {

// Finds HUD elements in the shared table and edits them through numbered commands. A caller names
// an element by type, side and sub; the lookup gives a pointer into the table, and the command
// switch changes that record in place or hands it to the layout, colour, animation or nudge
// helper. Positions and colours come from one byte block, where a read outside the checked range
// gives 0. Some layouts also depend on the battle's teams and on the measured prompt positions, so
// those must be set before a layout reset.
int16_t L(uint32_t table, int32_t index = 0) { return int16_t(BattleHud_Layout(table, index)); }

// The first element whose bytes match; types with one element match on the type alone.
BattleHudElement* Find(uint8_t type, uint8_t side, uint8_t sub) {
    // The two groups are disjoint. Type 26 and types above 29 belong to neither, so looking them
    // up gives null even if the table holds such an element.
    const bool bySide = type <= 15 || type == 19 || type == 20 || type == 22 || type == 28;
    const bool single = type == 16 || type == 17 || type == 18 || type == 21 || (type >= 23 && type <= 29 && type != 26 && type != 28);
    if (!bySide && !single) return nullptr;
    for (BattleHudElement& e : gBattleHudElements) {
        if (e.type != type) continue;
        if (bySide && e.side != side) continue;
        // Only type 11 compares sub. For the other types it is plain data, and whatever the caller
        // passes for it is ignored.
        if (type == 11 && e.sub != sub) continue;
        return &e;
    }
    return nullptr;
}

void SetColour(BattleHudElement* e, int32_t offset) {
    e->r = BattleHud_Style(offset);
    e->g = BattleHud_Style(offset + 1);
    e->b = BattleHud_Style(offset + 2);
    e->a = 255;
}

// Sets the command as the running animation and derives its length from what is left of the
// previous one, so old has to be read before the counter is overwritten.
void StartAnimation(BattleHudElement* e, int32_t command, int32_t argument) {
    const int32_t old = e->counter;
    const int32_t type = e->type;
    e->anim = uint8_t(command);
    int32_t counter;
    if (type <= 9 || type == 18 || type == 19) {
        // Subtracting the old counter lets a reversed movement run only as long as the part
        // already done. With N0 at 8, argument 0 and 3 frames left, the new counter is 5.
        counter = uint8_t(argument + Raw(kN0) - old);
    } else if (type <= 17 || type == 20) {
        const int32_t cap = command == 10 ? Raw(kN2) : Raw(kN1);
        // The cast comes before the cap, so a negative difference turns into a large byte and is
        // cut to the cap. With N2 at 6, argument 0 and old at 9, the result is -2, then 254, then
        // the cap.
        counter = std::min<int32_t>(uint8_t(argument + Raw(kN2) - old + 1), cap);
    } else if (type == 23) {
        counter = argument + Raw(kLetterboxFrames);
    } else if (type == 24) {
        counter = 32;
    } else {
        counter = argument + Raw(kN0);
    }
    e->counter = uint8_t(counter);
    // Commands 10 and 13 leave the element visible when the animation ends; 11 and 12 mark it to
    // be hidden then.
    if (command == 10 || command == 13) e->flags &= uint8_t(~kHudFlagHideAtEnd);
    else e->flags |= kHudFlagHideAtEnd;
}

// Shifts one step, mirrored by side: direction 1 adds for side 0 and subtracts for the other.
// Types 0 to 3 and 16 to 18 move in x, 4 to 8 in y, the rest stay. The opposite direction undoes a
// step as long as the side has not changed in between.
void Nudge(BattleHudElement* e, int32_t direction) {
    const int32_t sign = (e->side == 0 ? 1 : -1) * direction;
    if (e->type <= 3 || (e->type >= 16 && e->type <= 18)) e->x = int16_t(e->x + sign * Raw(kSlideX));
    else if (e->type >= 4 && e->type <= 8) e->y = int16_t(e->y + sign * Raw(kSlideY));
}

}  // namespace

namespace BattleHudData {

BattleTeamFields* Team(int32_t side) { return gBattle.team[side & 1]; }
int32_t TeamMode(int32_t side) { return Team(side) != nullptr ? Team(side)->controllerCount : 0; }
int32_t TeamMembers(int32_t side) { return Team(side) != nullptr ? Team(side)->broughtCount : 0; }
BattleCard* Card(int32_t side) { return &gBattle.card[side & 1]; }
BattleFighter* Active(int32_t side) { return gBattle.fighter[side & 1]; }
int32_t ColourClass(int32_t side, int32_t sub) { return BattleInput_GetByte(side, sub); }

}  // namespace BattleHudData

int32_t BattleHud_Layout(uint32_t table, int32_t index) {
    // The 64-bit sum keeps a table address below the base negative instead of wrapping, so the
    // check catches it. Table 0x84186BB0 with index 1 gives 16 + 2 = 18, which reads bytes 18 and
    // 19; bytes FF F6 come out as -10.
    const int64_t at = int64_t(table) - kLayoutBase + 2 * int64_t(index);
    if (at < 0 || at + 1 >= int64_t(sizeof(gBattleHudLayout))) return 0;
    return int16_t(uint16_t(gBattleHudLayout[at] << 8 | gBattleHudLayout[at + 1]));
}

uint8_t BattleHud_Style(int32_t offset) {
    if (offset < 0 || uint32_t(offset) >= kStyleSize) return 0;
    // The style block starts 864 bytes into the array (0x84186F00 - 0x84186BA0), and only the 288
    // bytes from there can be reached.
    return gBattleHudLayout[kStyleBase - kLayoutBase + uint32_t(offset)];
}

int32_t BattleHud_FrameCount(int32_t offset) { return std::max<int32_t>(BattleHud_Style(offset), 1); }

// Narrows the arguments to bytes before comparing, so -1 is looked up as 255 and finds nothing as
// a type.
BattleHudElement* BattleHud_FindElement(int32_t type, int32_t side, int32_t sub) {
    return Find(uint8_t(type), uint8_t(side), uint8_t(sub));
}

void BattleHud_ApplyToElement(int32_t type, int32_t side, int32_t sub, int32_t command, int32_t argument) {
    BattleHudElement* e = BattleHud_FindElement(type, side, sub);
    if (e != nullptr) BattleHud_ApplyCommand(e, command, argument);
}

// Needs a non-null element; BattleHud_ApplyToElement does that check for callers that only know
// the key. Command numbers outside 1 to 17 do nothing.
void BattleHud_ApplyCommand(BattleHudElement* e, int32_t command, int32_t argument) {
    switch (command) {
        case 1: BattleHud_ResetLayout(e, argument); break;
        case 2:
            // x, w and h are the entries the layout reset uses for type 1. Only y differs: it
            // takes the first y entry of type 0, whichever side the element is on.
            if (e->type == 1) {
                e->x = L(0x84186BAC, e->side & 1);
                e->y = L(0x84186BB0);
                e->w = L(0x84186BB4);
                e->h = L(0x84186BC8);
            } else if (e->type == 16 || e->type == 17) {
                BattleHud_ResetLayout(e, 0);
            }
            break;
        case 3: BattleHud_ResetColor(e, argument); break;
        case 4: e->flags |= uint8_t(argument); break;
        case 5: e->flags &= uint8_t(~argument); break;
        // Side is part of the lookup key, so after this command the element is found under its new
        // side. Position and colour stay as they were until commands 1 and 3 are applied.
        case 6: e->side = uint8_t(argument); break;
        case 7: e->value = uint32_t(argument); break;
        case 8: e->sub = uint8_t(argument); break;
        case 9:
            e->counter = 0;
            e->anim = 0;
            break;
        case 10: case 11: case 12: case 13: StartAnimation(e, command, argument); break;
        case 14: Nudge(e, 1); break;
        case 15: Nudge(e, -1); break;
        case 16:
            e->anim = 16;
            // The argument is capped at 7, so 9 starts the counter at 7 and 4 starts it at 4.
            e->counter = uint8_t(std::min(argument, 7));
            break;
        case 17:
            e->anim = 17;
            e->counter = BattleHud_Style(kBlinkFrames);
            break;
        default: break;
    }
}

// Copies the element's place from the layout block, choosing by the low bit of its side. Types
// without a case, such as 23, 24 and 29, keep what they have. The variant matters only to type 8
// on side 0.
void BattleHud_ResetLayout(BattleHudElement* e, int32_t variant) {
    const int32_t s = e->side & 1;
    auto rect = [e](int32_t x, int32_t y, int32_t w, int32_t h) {
        e->x = int16_t(x);
        e->y = int16_t(y);
        e->w = int16_t(w);
        e->h = int16_t(h);
    };
    auto place = [e](int32_t x, int32_t y) {
        e->x = int16_t(x);
        e->y = int16_t(y);
    };
    auto points = [e](int32_t x2, int32_t y2, int32_t p22, int32_t p24) {
        e->x2 = int16_t(x2);
        e->y2 = int16_t(y2);
        e->p22 = int16_t(p22);
        e->p24 = int16_t(p24);
    };
    constexpr uint32_t kTabs = 0x84186C00;
    switch (e->type) {
        case 0: rect(L(0x84186BAC, s), L(0x84186BB0, s), L(0x84186BB4), L(0x84186BB8)); break;
        case 1: rect(L(0x84186BAC, s), L(0x84186BC4, s), L(0x84186BB4), L(0x84186BC8)); break;
        case 2: rect(L(0x84186BA0, s), L(0x84186BA4, s), L(0x84186BA8), L(0x84186BA8)); break;
        case 3: place(L(0x84186BF4, s), L(0x84186BF8, s)); break;
        // Types 4 to 8 share the six x entries of kTabs. Types 4, 5 and 6 take the pairs 0-1, 2-3
        // and 4-5, type 7 takes 0 or 3, and type 8 takes 2 or 5, with 0 for side 0 when a variant
        // is given.
        case 4: place(L(kTabs, s), L(0x84186C0C, s)); break;
        case 5: place(L(kTabs, 2 + s), L(0x84186C0C, s)); break;
        case 6: place(L(kTabs, 4 + s), L(0x84186C0C, s)); break;
        case 7: place(L(kTabs, 3 * s), L(0x84186C0C, s)); break;
        case 8: place(s != 0 ? L(kTabs, 5) : L(kTabs, variant != 0 ? 0 : 2), L(0x84186C0C, s)); break;
        case 9:
            place(L(0x84186C2C, s), L(0x84186C30, s));
            points(L(0x84186C34, 0), L(0x84186C3C, 0), L(0x84186C34, 1), L(0x84186C3C, 1));
            e->p26 = L(0x84186C34, 2);
            e->p28 = L(0x84186C3C, 2);
            e->p30 = L(0x84186C34, 3);
            e->p32 = L(0x84186C3C, 3);
            break;
        case 10: rect(L(0x84186C8C, s), L(0x84186C90, s), L(0x84186C94), L(0x84186C98)); break;
        case 11: {
            // Rows run 0 and 1 for side 0, then 2 and 3 for side 1. When side 1 has a single
            // controller, its sub 0 uses row 3 instead of 2.
            const int32_t row = s == 1 && e->sub == 0 && TeamMode(1) == 1 ? 3 : 2 * s + e->sub;
            rect(L(0x84186CD4, s), L(0x84186CD8, row), L(0x84186CE4), L(0x84186CE8));
            e->x2 = e->x;
            e->y2 = e->y;
            break;
        }
        case 12:
            rect(L(0x84186CD4, s), L(0x84186CE0, s), L(0x84186CE4), L(0x84186CEC));
            e->x2 = e->x;
            e->y2 = e->y;
            break;
        case 13: rect(L(0x84186D3C, s), L(0x84186D40, s), L(0x84186D44), L(0x84186D48)); break;
        case 14: case 15: {
            rect(L(0x84186DD8, s), L(0x84186DDC, s), L(0x84186DE0), L(0x84186DE4));
            const int32_t gap = L(0x84186DEC), line = L(0x84186DF8);
            // Reads the positions BattleHud_PlacePromptOptions stored, so that call has to come
            // first; if they are measured again, this reset must be repeated.
            points(gBattleHudPromptX[0] - gap, line, gBattleHudPromptX[1] - gap, line);
            break;
        }
        case 16: case 17: rect(L(0x84186E00), L(0x84186E04), L(0x84186E08), L(0x84186E0C)); break;
        case 18: rect(L(0x84186E1C, s), L(0x84186E20), L(0x84186E24), L(0x84186E28)); break;
        case 19:
            rect(L(0x84186E2C, s), L(0x84186E30, s), L(0x84186E34), L(0x84186E38));
            points(L(0x84186E3C), L(0x84186E40, s), L(0x84186E44), L(0x84186E48, s));
            break;
        case 20:
            if (TeamMode(s) == 1) {
                // The team is read at the moment of the reset, so a later change in controllers or
                // member count needs another reset. With no team bound the mode is 0 and the other
                // branch applies.
                const int32_t y = TeamMembers(s) > 3 ? L(0x84186E54, s) : L(0x84186E50, s);
                rect(L(0x84186E4C, s), y, L(0x84186E60), L(0x84186E38));
                points(L(0x84186E6C), L(0x84186E70, s), L(0x84186E74), L(0x84186E78, s));
            } else {
                rect(L(0x84186E58, s), L(0x84186E5C, s), L(0x84186E64), L(0x84186E68));
                points(L(0x84186E7C), L(0x84186E80), L(0x84186E84), L(0x84186E88));
            }
            break;
        case 21: rect(L(0x84186EA4), L(0x84186EA8), L(0x84186EAC), L(0x84186EB0)); break;
        case 22: rect(L(0x84186E8C, s), L(0x84186E90, s), L(0x84186E94), L(0x84186E98)); break;
        case 25: place(L(0x84186ED8), L(0x84186EDC)); break;
        case 26: place(L(0x84186EE0), L(0x84186EE4)); break;
        case 27: place(L(0x84186EE8), L(0x84186EEC)); break;
        case 28: rect(L(0x84186EF0, s), L(0x84186EF4, s), L(0x84186EF8), L(0x84186EFC)); break;
        default: break;
    }
}

// Picks three consecutive style bytes by type. For the panel types the colour class selects the
// row: class 2 reads bytes 86 to 88. Types without a case keep their colour and alpha.
void BattleHud_ResetColor(BattleHudElement* e, int32_t argument) {
    const int32_t k = ColourClass(e->side, e->sub);
    switch (e->type) {
        case 0: SetColour(e, 68 + 3 * k); break;
        case 1: case 2: case 9: case 10: case 11: case 12: case 13: case 14: case 15: case 28:
            SetColour(e, kPanelColours + 3 * k);
            break;
        case 4: SetColour(e, 104); break;
        case 5: SetColour(e, 108); break;
        case 6: SetColour(e, 120); break;
        case 7: case 8: SetColour(e, 116); break;
        // Here sub itself is the colour row, not the class looked up for side and sub.
        case 16: case 17: SetColour(e, kPanelColours + 3 * e->sub); break;
        case 18: case 19: case 20: case 21: case 25: case 26: SetColour(e, kFlashColour); break;
        case 22: SetColour(e, 212 + 3 * argument); break;
        default: break;
    }
}

// Reads exactly three bytes and makes the element opaque. The colour lasts until the next colour
// reset overwrites it.
void BattleHud_SetElementColor(BattleHudElement* e, const uint8_t* rgb) {
    e->r = rgb[0];
    e->g = rgb[1];
    e->b = rgb[2];
    e->a = 255;
}

// A result of 0 can mean a stored 0 or no such element.
uint32_t BattleHud_GetElementValue(int32_t type, int32_t side, int32_t sub) {
    const BattleHudElement* e = BattleHud_FindElement(type, side, sub);
    return e != nullptr ? e->value : 0;
}

// True if at least one bit of the mask is set. A missing element gives false, so a false hidden
// test does not prove that the element exists.
bool BattleHud_TestElementFlag(int32_t type, int32_t side, int32_t sub, int32_t mask) {
    const BattleHudElement* e = BattleHud_FindElement(type, side, sub);
    return e != nullptr && (e->flags & uint8_t(mask)) != 0;
}

uint8_t BattleHud_GetDetailSub(int32_t side) {
    const BattleHudElement* e = BattleHud_FindElement(13, side, 0);
    return e != nullptr ? e->sub : 0;
}

int32_t BattleHud_ReturnZero(int32_t) { return 0; }
