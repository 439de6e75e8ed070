// The cartridge creature editor's edit modes: the list, the decimal and hexadecimal numbers and
// the text keyboard, and the storing of a confirmed value into the current creature.
#include <algorithm>
#include <cstring>

#include "data/handheld_text.h"
#include "data/model_table.h"
#include "data/rules.h"
#include "data/species.h"
#include "fragments/debug_tools/creature_editor/creature_editor.h"
#include "fragments/debug_tools/team_editor/field_editors.h"
#include "graphics/text.h"
#include "graphics/window.h"
#include "pending/pending.h"
#include "sound/game_sound.h"

namespace {

// Handles the windows that open over the form to pick a list entry, enter a number or type a name.
// Starting an edit chooses a mode from the field's kind and fills the one shared edit state; a
// frame function then runs that mode's input and drawing until it reports 1 for confirm or 2 for
// cancel. Confirming stores the value in the current creature, the trainer id or the list
// selection, while cancelling leaves them alone. The cursor and second members change meaning with
// the mode, so each preparation step resets the edit state first.
constexpr uint16_t kA = 0x8000, kB = 0x4000, kStart = 0x1000;
constexpr uint16_t kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;
constexpr uint16_t kCUp = 0x0008, kCDown = 0x0004, kCLeft = 0x0002, kCRight = 0x0001;
// Serves both as the number of visible rows and as the step for left and right.
constexpr int32_t kListRows = 10;

// True for LOAD and for kinds 3 to 8: species, item and the four moves.
bool IsList(int32_t kind) {
    return kind == kVxLoad || (kind >= kVxSpecies && kind <= kVxMove4);
}
// Kind 16 is missing here because it is entered in hexadecimal and has its own branch in
// StartEdit.
bool IsDecimal(int32_t kind) {
    return kind == kVxTrainerId || kind == kVxFriendship || kind == kVxLevel ||
           (kind >= kVxHp && kind <= kVxSpecialDefence) || kind == kVxCartTrainerId;
}

// Index 0 to 5 matches kinds 25 to 30, and the caller must keep to that range. The result points
// into the record, so ApplyEdit can store through it.
uint16_t* Stat(CreatureRecord& r, int32_t i) {
    uint16_t* stats[6] = {&r.max_hp, &r.attack, &r.defence, &r.speed, &r.special_attack, &r.special_defence};
    return stats[i];
}

// Supplies the starting value for the digit window. A kind without a number gives 0.
uint32_t NumberOf(int32_t kind) {
    const VxEditorState& s = gVxEditor;
    CreatureRecord& r = *VxEditor_Current();
    switch (kind) {
        case kVxTrainerId: return r.trainer_id;
        case kVxDv: return r.dv;
        case kVxFriendship: return r.friendship;
        case kVxLevel: return r.level;
        case kVxHp: return r.hp;
        case kVxCartTrainerId: return s.cart_trainer_id;
        default: return kind >= kVxMaxHp && kind <= kVxSpecialDefence ? *Stat(r, kind - kVxMaxHp) : 0;
    }
}

// Adds 10 pixels above and below the content. The side margins come from left and extra: 10 and 20
// leave 10 pixels on each side.
void Window(const VxEdit& e, int32_t left, int32_t extra) {
    static const uint8_t kTop[3] = {0, 40, 80}, kBottom[3] = {0, 0, 160};
    Window_DrawGradient(e.x - left, e.y - 10, e.width + extra, e.height + 20, kTop, kBottom);
}

// Splits the current value into digits, lowest first. With width 3 and base 10, the value 25
// becomes 5, 2, 0 and second becomes 2. Digits beyond the field's width are dropped.
void PrepareNumber(const VxField& f, uint32_t base) {
    VxEdit& e = gVxEditor.edit;
    // Eight is the size of the digits array.
    const int32_t digits = std::clamp<int32_t>(f.width, 1, 8);
    e = {};
    e.x = f.x;
    e.y = f.y;
    e.width = digits * 20;
    e.height = 20;
    e.second = digits - 1;
    e.cursor = 0;  // the last digit
    uint32_t v = NumberOf(f.kind);
    for (int32_t k = 0; k < digits; k++) {
        e.digits[k] = int8_t(v % base);
        v /= base;
    }
}

// The decimal and hexadecimal modes share their digit window.
void VxEditor_PrepareDecimal(const VxField& f) {
    PrepareNumber(f, 10);
}

void VxEditor_PrepareHex(const VxField& f) {
    PrepareNumber(f, 16);
}

void VxEditor_PrepareList(const VxField& f) {
    VxEditorState& s = gVxEditor;
    VxEdit& e = s.edit;
    const CreatureRecord& r = *VxEditor_Current();
    e = {};
    e.x = f.x;
    e.y = f.y;
    e.width = f.width * 20;
    e.height = 200;
    e.rows = kListRows;
    if (f.kind == kVxLoad) {
        e.entries = kVxBoxes;
        e.cursor = s.list;
        e.second = 0;
        return;
    }
    if (f.kind == kVxSpecies) {
        e.entries = 253;
        e.cursor = SpeciesOrder_PositionOf(r.species);
    } else if (f.kind == kVxItem) {
        e.entries = 255;
        e.cursor = ItemOrder_PositionOf(r.held_item);
    } else {
        e.entries = 251;
        e.cursor = MoveOrder_PositionOf(r.moves[f.kind - kVxMove1]);
    }
    // The position is brought inside the list before the top row is derived from it.
    e.cursor = std::clamp(e.cursor, 0, e.entries - 1);
    // Opens with the current entry in the sixth row where there is room above it: cursor 100 gives
    // top entry 95, while cursor 3 gives top entry 0.
    e.second = std::clamp(e.cursor - 5, 0, std::max(e.entries - kListRows + 1, 0));
}

void VxEditor_PrepareText(const VxField& f) {
    VxEdit& e = gVxEditor.edit;
    const CreatureRecord& r = *VxEditor_Current();
    e = {};
    e.x = 230;
    e.y = 150;
    e.width = 180;
    e.height = 170;
    // Leaves at least one of the 12 text bytes for the terminator, whatever width the field has.
    e.capacity = std::clamp<int32_t>(f.width, 1, int32_t(sizeof e.text) - 1);
    // Copies 12 bytes whichever name is chosen, so both name arrays in the record must be at least
    // that long.
    std::memcpy(e.text, f.kind == kVxNickname ? r.nickname : r.trainer_name, sizeof e.text);
    e.text[e.capacity] = 0;
    e.text[sizeof e.text - 1] = 0;
}

void VxEditor_DrawList(const VxField& f) {
    const VxEditorState& s = gVxEditor;
    const VxEdit& e = s.edit;
    const CreatureRecord& r = *VxEditor_Current();
    const bool first_gen = GbCart_IsFirstGen(s.slot);
    Window(e, 10, 20);
    Text_Begin();
    Text_SetFont(0x04, 0);
    for (int32_t i = 0; i < e.rows && e.second + i < e.entries; i++) {
        const int32_t entry = e.second + i, y = e.y + 20 * i;
        // Set again for each row, since the previous row may have changed the colour.
        Text_SetColor(255, 255, 255, 255);
        if (f.kind == kVxLoad) {
            Text_DrawAligned(e.x, y, 0, entry == 0 ? "PARTY" : s.lists[entry].name);
            continue;
        }
        // Position 0 stands for no species, item or move.
        if (entry == 0) {
            Text_DrawAligned(e.x + 80, y, 0, "----");
            continue;
        }
        if (f.kind == kVxSpecies) {
            const int32_t species = SpeciesOrder_AtPosition(entry);
            // First-generation games have species 1 to 151 and moves 1 to 165. Later ones are
            // greyed here but can still be picked; ApplyEdit is what refuses them.
            if (species > 151 && first_gen) {
                Text_SetColor(100, 100, 100, 255);
            }
            const char* name = Text_GetSpeciesName(species);
            Text_DrawAlignedFormat(e.x + 80, y, 2, "%d", species);
            Text_DrawAligned(e.x + 80, y, 0, name != nullptr ? name : "");
        } else if (f.kind == kVxItem) {
            const int32_t item = ItemOrder_AtPosition(entry);
            const char* name = Item_GetName(item);
            Text_DrawAlignedFormat(e.x + 80, y, 2, "%d", item);
            Text_DrawAligned(e.x + 80, y, 0, name != nullptr ? name : "");
        } else {
            const int32_t m = MoveOrder_AtPosition(entry);
            if (m > 165 && first_gen) {
                Text_SetColor(100, 100, 100, 255);
            } else if (Species_CanLearnMoveAny(r.species, m, r.level)) {
                Text_SetColor(255, 255, 255, 255);
            } else if (Species_CanLearnMoveAny(r.species, m, 100)) {
                Text_SetColor(255, 255, 100, 255);
            } else {
                Text_SetColor(255, 100, 100, 255);
            }
            Text_DrawAlignedFormat(e.x + 80, y, 2, "%d", m);
            Text_DrawAligned(e.x + 80, y, 0, Move_GetName(m));
        }
    }
    Text_End();
    // The bar follows the cursor's row in the window, not its place in the list: cursor 7 with top
    // entry 2 is row 5, 100 pixels down.
    const int32_t y = e.y + 20 * (e.cursor - e.second);
    FieldEditor_Bar(e.x, y + 16, e.x + e.width, y + 18);
}

void DrawNumber(bool hex) {
    const VxEdit& e = gVxEditor.edit;
    Window(e, 10, 20);
    Text_Begin();
    Text_SetFont(0x04, 0);
    Text_SetColor(255, 255, 255, 255);
    const char* glyphs = "0123456789ABCDEF";
    // Digits are stored lowest first, so the loop runs backwards to put the highest on the left.
    for (int32_t k = e.second; k >= 0; k--) {
        // The limit keeps the lookup within the glyphs of the base, 9 for decimal and 15 for
        // hexadecimal.
        const char t[2] = {glyphs[std::min<int32_t>(e.digits[k], hex ? 15 : 9)], 0};
        Text_DrawAligned(e.x + 20 * (e.second - k), e.y, 0, t);
    }
    Text_End();
    // Cursor 0 is the rightmost digit: in a three-digit field its bar starts 40 pixels from the
    // left edge.
    const int32_t x = e.x + 20 * (e.second - e.cursor);
    FieldEditor_Bar(x, e.y + 18, x + 20, e.y + 20);
}

void VxEditor_DrawDecimal() {
    DrawNumber(false);
}

void VxEditor_DrawHex() {
    DrawNumber(true);
}

void VxEditor_DrawKeyboard() {
    const VxEdit& e = gVxEditor.edit;
    Window(e, 40, 30);
    Text_Begin();
    Text_SetColor(255, 255, 255, 255);
    Text_SetFont(0x08, 0);
    for (int32_t i = 0; e.text[i] != 0; i++) {
        const char t[2] = {e.text[i], 0};
        Text_DrawAligned(e.x + 11 * i, e.y, 0, t);
    }
    Text_SetFont(0x04, 0);
    for (int32_t r = 0; r < 7; r++) {
        for (int32_t c = 0; c < 15; c++) {
            const char t[2] = {char(kVxKeyboard[r * 15 + c]), 0};
            // Keys are 12 pixels apart with 5 more after every fifth column, so column 7 lies at
            // 84 + 5 - 30 = 59 from the window's x. The cast matters because 0xA5 would be
            // negative where char is signed and would never equal the confirm key.
            Text_DrawAligned(e.x + 12 * c + 5 * (c / 5) - 30, e.y + 20 * r + 30, 0,
                             uint8_t(t[0]) == kVxConfirmKey ? "END" : t);
        }
    }
    Text_End();
    FieldEditor_Bar(e.x + 11 * e.text_cursor, e.y + 20, e.x + 11 * e.text_cursor + 11, e.y + 22);
    // Repeats the key position formula from the loop above; the two must change together or the
    // bar leaves its key.
    const int32_t kx = e.x + 12 * e.cursor + 5 * (e.cursor / 5) - 30;
    FieldEditor_Bar(kx, e.y + 20 * e.second + 46, kx + 8, e.y + 20 * e.second + 48);
}

}  // namespace

// TextInput finds a key at row * 15 + column, so the row length is fixed. The confirm key must
// stay in the last cell, row 6 and column 14, because Start jumps there.
const uint8_t kVxKeyboard[7 * 15] = {
    'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O',
    'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z', ' ', '.', ',', '-',
    'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o',
    'p', 'q', 'r', 's', 't', 'u', 'v', 'w', 'x', 'y', 'z', '\'', '!', '?', '/',
    '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '(', ')', ':', '&', '+',
    0xC4, 0xD6, 0xDC, 0xE4, 0xF6, 0xFC, 0xDF, 0xC9, 0xE8, 0xE9, 0xEA, 0xE0, 0xE7, 0xF1, 0xEF,
    0xC0, 0xC8, 0xCC, 0xD2, 0xD9, 0xE2, 0xEE, 0xF4, 0xFB, 0xEB, 0xCA, 0xD1, ' ', ' ', kVxConfirmKey,
};

// Only EXIT returns 0. SAVE acts at once and stays on the form; the other handled kinds prepare
// their window before the mode is set. A kind that fits no branch leaves the form as it is.
int32_t VxEditor_StartEdit() {
    VxEditorState& s = gVxEditor;
    const VxField& f = s.fields[s.field];
    if (f.kind == kVxExit) {
        return 0;
    }
    if (f.kind == kVxSave) {
        VxEditor_SaveBox(s.list);
    } else if (IsList(f.kind)) {
        VxEditor_PrepareList(f);
        s.mode = 4;
    } else if (IsDecimal(f.kind)) {
        VxEditor_PrepareDecimal(f);
        s.mode = 1;
    } else if (f.kind == kVxDv) {
        VxEditor_PrepareHex(f);
        s.mode = 2;
    } else if (f.kind == kVxNickname || f.kind == kVxTrainerName) {
        VxEditor_PrepareText(f);
        s.mode = 3;
    }
    return 1;
}

int32_t VxEditor_ListInput(uint16_t pressed, uint16_t dpad) {
    VxEdit& e = gVxEditor.edit;
    if (dpad & (kUp | kDown | kLeft | kRight)) {
        Sound_PlayEventEffect(kSoundEventCursor);
        // Up and down one entry, left and right a page of ten.
        const int32_t step = (dpad & kUp) ? -1 : (dpad & kDown) ? 1 : (dpad & kLeft) ? -kListRows : kListRows;
        // The cursor stops at both ends of the list instead of wrapping.
        e.cursor = std::clamp(e.cursor + step, 0, e.entries - 1);
        // Scrolls just enough to keep the cursor visible: with top 2 and 10 rows, moving to entry
        // 12 makes the top 3.
        if (e.cursor < e.second) {
            e.second = e.cursor;
        } else if (e.cursor >= e.second + e.rows) {
            e.second = e.cursor - e.rows + 1;
        }
        e.second = std::clamp(e.second, 0, std::max(e.entries - kListRows + 1, 0));
    }
    // Buttons are read after the d-pad, so a move and A in the same frame confirm the entry moved
    // to. A wins over B.
    if (pressed & kA) {
        return 1;
    }
    return (pressed & kB) ? 2 : 0;
}

int32_t VxEditor_NumberInput(uint16_t pressed, uint16_t dpad, uint32_t base) {
    VxEdit& e = gVxEditor.edit;
    if (dpad & (kUp | kDown | kLeft | kRight)) {
        Sound_PlayEventEffect(kSoundEventCursor);
        int8_t& digit = e.digits[e.cursor];
        if (dpad & kRight) {
            // Right lowers the cursor because digit 0 is the last one on screen.
            e.cursor = std::max(e.cursor - 1, 0);
        } else if (dpad & kLeft) {
            e.cursor = std::min(e.cursor + 1, e.second);
        } else if (dpad & kDown) {
            // Each digit wraps on its own without carry or borrow: in decimal, 0 goes down to 9
            // and 9 goes up to 0.
            digit = int8_t(digit == 0 ? int32_t(base) - 1 : digit - 1);
        } else {
            digit = int8_t(digit >= int32_t(base) - 1 ? 0 : digit + 1);
        }
    }
    if (pressed & kA) {
        // Rebuilds the value from the highest digit: 0, 2, 5 gives 0, then 2, then 25. Eight
        // digits at most fit in 32 bits in either base.
        uint32_t v = 0;
        for (int32_t k = e.second; k >= 0; k--) {
            v = v * base + uint32_t(e.digits[k]);
        }
        e.number = v;
        return 1;
    }
    return (pressed & kB) ? 2 : 0;
}

// The d-pad moves over the keyboard and wraps at its edges, while the C buttons work on the text.
// Only the confirm key returns 1; A on other keys types a character.
int32_t VxEditor_TextInput(uint16_t pressed, uint16_t dpad) {
    VxEdit& e = gVxEditor.edit;
    if (dpad & (kUp | kDown | kLeft | kRight)) {
        Sound_PlayEventEffect(kSoundEventCursor);
        if (dpad & kRight) {
            e.cursor = e.cursor >= 14 ? 0 : e.cursor + 1;
        } else if (dpad & kLeft) {
            e.cursor = e.cursor <= 0 ? 14 : e.cursor - 1;
        } else if (dpad & kDown) {
            e.second = e.second >= 6 ? 0 : e.second + 1;
        } else {
            e.second = e.second <= 0 ? 6 : e.second - 1;
        }
    }
    // The highest position the text cursor can reach. With capacity 11 it is 10, so at most 10
    // characters can be typed before the terminator.
    const int32_t last = e.capacity - 1;
    if (pressed & kA) {
        Sound_PlayEventEffect(kSoundEventConfirm);
        const uint8_t c = kVxKeyboard[e.second * 15 + e.cursor];
        if (c == kVxConfirmKey) {
            return 1;
        }
        if (e.text_cursor < last) {
            // Shifts from the right end so that no character is overwritten before it has moved.
            // Inserting X at position 1 of ABC gives AXBC; in a full text the last character drops
            // off.
            for (int32_t i = last - 1; i > e.text_cursor; i--) {
                e.text[i] = e.text[i - 1];
            }
            e.text[e.text_cursor++] = char(c);
            e.text[last] = 0;
        }
    } else if (pressed & kB) {
        return 2;
    } else if (pressed & kStart) {
        e.cursor = 14;
        e.second = 6;
    } else if (pressed & kCUp) {
        std::memset(e.text, 0, sizeof e.text);
        e.text_cursor = 0;
    } else if (pressed & kCDown) {
        // Moves left without deleting, unlike C-left below.
        e.text_cursor = std::max(e.text_cursor - 1, 0);
    } else if (pressed & kCLeft) {
        if (e.text_cursor > 0) {
            e.text_cursor--;
            // Deletes the character before the cursor: ABC with the cursor at 2 becomes AC with
            // the cursor at 1. The ranges overlap, hence memmove, and the length stops at the end
            // of the array.
            std::memmove(e.text + e.text_cursor, e.text + e.text_cursor + 1, sizeof e.text - size_t(e.text_cursor) - 1);
            e.text[sizeof e.text - 1] = 0;
        }
    } else if (pressed & kCRight) {
        if (e.text_cursor < last) {
            e.text_cursor++;
        }
    }
    return 0;
}

// Expects ModeFrame to have limited the cursor or number to the field's range, since the casts
// below would cut off larger values. Derived values are recomputed here so the record stays
// consistent.
void VxEditor_ApplyEdit() {
    VxEditorState& s = gVxEditor;
    const VxField& f = s.fields[s.field];
    VxEdit& e = s.edit;
    CreatureRecord& r = *VxEditor_Current();
    const bool first_gen = GbCart_IsFirstGen(s.slot);
    const uint32_t number = e.number;
    switch (f.kind) {
        case kVxLoad: VxEditor_SelectBox(e.cursor); break;
        case kVxSpecies: {
            const int32_t species = SpeciesOrder_AtPosition(e.cursor);
            // A refused species leaves the record untouched, though the window still closes.
            if (species > 251 || (species >= 152 && first_gen)) {
                break;
            }
            r.species = uint8_t(species);
            // Order matters: the stats are calculated after species and experience are set, and HP
            // is filled from the new maximum.
            r.experience = Creature_ExpForLevel(species, r.level);
            Creature_CalcStats(&r);
            r.hp = r.max_hp;
            // Choosing a species replaces any nickname with the species name. Clearing first and
            // copying one byte less keeps it terminated.
            std::memset(r.nickname, 0, sizeof r.nickname);
            std::strncpy(r.nickname, Species_GetName(species), sizeof r.nickname - 1);
            break;
        }
        case kVxItem: r.held_item = uint8_t(ItemOrder_AtPosition(e.cursor)); break;
        case 5:
        case 6:
        case 7:
        case kVxMove4: {
            const int32_t m = MoveOrder_AtPosition(e.cursor);
            if (m > 165 && first_gen) {
                break;
            }
            r.moves[f.kind - kVxMove1] = uint8_t(m);
            // PP belongs to the slot's move, so it is set to the new move's base value at the same
            // time.
            r.pp[f.kind - kVxMove1] = uint8_t(Move_GetBasePp(m));
            break;
        }
        case kVxTrainerId: r.trainer_id = uint16_t(number); break;
        case kVxDv:
            r.dv = uint16_t(number);
            Creature_CalcStats(&r);
            r.hp = r.max_hp;
            break;
        case kVxFriendship: r.friendship = uint8_t(number); break;
        case kVxLevel:
            r.level = uint8_t(number);
            r.experience = Creature_ExpForLevel(r.species, r.level);
            Creature_CalcStats(&r);
            r.hp = r.max_hp;
            break;
        // Limited by the creature's own maximum as well as by the field's range.
        case kVxHp: r.hp = uint16_t(std::min<uint32_t>(number, r.max_hp)); break;
        case kVxNickname:
            // Confirming an empty text brings back the species name, so the nickname isn't left
            // blank.
            if (e.text[0] != 0) {
                std::memcpy(r.nickname, e.text, sizeof r.nickname);
            } else {
                std::memset(r.nickname, 0, sizeof r.nickname);
                std::strncpy(r.nickname, Species_GetName(r.species), sizeof r.nickname - 1);
            }
            break;
        case kVxTrainerName:
            std::memcpy(r.trainer_name, e.text, sizeof r.trainer_name);
            // The record holds the trainer name in two forms; the handheld one is encoded from the
            // name just copied, so it must come second.
            Text_EncodeHandheldName(r.trainer_handheld, r.trainer_name);
            break;
        case kVxCartTrainerId: s.cart_trainer_id = uint16_t(number); break;
        default:
            if (f.kind >= kVxMaxHp && f.kind <= kVxSpecialDefence) {
                const int32_t i = f.kind - kVxMaxHp;
                // The typed stat is not stored directly. It is turned into stat experience, and
                // the stat is calculated back from that, so the result can differ from the number
                // entered.
                const uint16_t exp = Creature_StatExpForStat(i, r.species, uint16_t(number), r.level, r.dv);
                // Special attack and special defence, i of 4 and 5, share the last experience
                // slot.
                r.stat_exp[i < 4 ? i : 4] = exp;
                *Stat(r, i) = Creature_CalcStat(i, r.species, exp, r.level, r.dv);
            }
            break;
    }
}

void VxEditor_ModeFrame(uint16_t pressed, uint16_t dpad) {
    VxEditorState& s = gVxEditor;
    // The selected row can't change while a window is open, because FieldInput runs only in mode
    // 0. This is therefore still the field the edit began on.
    const VxField& f = s.fields[s.field];
    VxEdit& e = s.edit;
    int32_t result = 0;
    switch (s.mode) {
        case 4:
            result = VxEditor_ListInput(pressed, dpad);
            VxEditor_DrawList(f);
            if (result == 1) {
                // Applied only on confirm, before ApplyEdit reads the cursor.
                e.cursor = std::max<int32_t>(f.min, std::min<int32_t>(e.cursor, f.max));
            }
            break;
        case 1:
        case 2:
            result = VxEditor_NumberInput(pressed, dpad, s.mode == 2 ? 16 : 10);
            if (s.mode == 2) {
                VxEditor_DrawHex();
            } else {
                VxEditor_DrawDecimal();
            }
            if (result == 1) {
                // Typing 999 for Level, whose maximum is 100 in the host table, stores 100; 99999
                // for ID becomes 65535, which fits its 16 bits.
                e.number = std::max<uint32_t>(f.min, std::min<uint32_t>(e.number, f.max));
            }
            break;
        case 3: result = VxEditor_TextInput(pressed, dpad); VxEditor_DrawKeyboard(); break;
        // An unknown mode falls back to the form without drawing or storing anything.
        default: s.mode = 0; return;
    }
    if (result == 1) {
        // TextInput has already played the confirm sound for its key, so mode 3 is left out to
        // avoid playing it twice.
        if (s.mode != 3) {
            Sound_PlayEventEffect(kSoundEventConfirm);
        }
        VxEditor_ApplyEdit();
        s.mode = 0;
    } else if (result == 2) {
        Sound_PlayEventEffect(kSoundEventBack);
        s.mode = 0;
    }
}
