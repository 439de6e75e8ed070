// fragment9: the registered-team editor's set-up, box load and write, input and page.
#include "fragments/debug_tools/team_editor/team_editor.h"

#include <algorithm>
#include <cstring>

#include "data/rules.h"
#include "data/save.h"
#include "data/save_entries.h"
#include "data/save_format/save_format.h"
#include "data/save_records.h"
#include "data/session.h"
#include "data/species.h"
#include "fragments/debug_tools/frame/tool_frame.h"
#include "fragments/debug_tools/frame/tool_text.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "graphics/window.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "sound/game_sound.h"

// Runs an editor page for the registered teams of one save box at a time, with its state in
// gRegTeamEditor. RegTeamEditor_Run sets up the frame and messages, RegTeamEditor_Open picks the
// field table and loads box 0, and the loop then steps and draws until mode is 2. Mode 0 moves
// over the fields and mode 1 feeds the open field editor, whose confirmed value
// RegTeamEditor_Store puts into the record. A field's op number decides how it is opened, stored
// and drawn, so those places must agree on it. Edits stay in memory until WRITE packs the teams
// and saves them.
RegTeamEditor gRegTeamEditor;

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000;
constexpr uint16_t kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;
constexpr uint16_t kCUp = 0x0008, kCDown = 0x0004;
constexpr uint16_t kDpad = kUp | kDown | kLeft | kRight;
constexpr int32_t kTeamBlock = 16;
// The first member begins 16 bytes into a slot; member m is at 16 + m * kCreatureStoredSize, both
// when loading and when writing.
constexpr uint32_t kSlotMembers = 16;

const char* Message(int32_t file, int32_t entry) {
    const char* text = Msg_Get(file, entry);
    // Callers print or copy the result directly, so a missing text becomes an empty one.
    return text != nullptr ? text : "";
}

const char* DefaultTeamName() {
    return Message(42, 86);
}

// A text into a 12-byte name: at most 11 bytes, never half a two-byte character.
void CopyName(char (&out)[12], const char* text) {
    // A NameKeyboard serves here as a zeroed work buffer that applies the 11-byte limit. A null
    // text gives an empty name, and the 12 bytes copied lie well inside its 33.
    NameKeyboard k;
    NameKeyboard_Open(&k, text, 11, false);
    std::memcpy(out, k.text, sizeof out);
    out[11] = 0;
}

RegTeam& Team() {
    // The index is not checked here. RegTeamEditor_Step brings team and member back into range
    // after the input has changed them.
    return gRegTeamEditor.teams[gRegTeamEditor.team];
}
CreatureRecord& Member() {
    return Team().members[gRegTeamEditor.member];
}

uint16_t* Stat(CreatureRecord& r, int32_t i) {
    // The order is that of ops 28 to 33, and i is also the stat number given to Creature_CalcStat,
    // so a change here must be made in those places too.
    uint16_t* stats[6] = {&r.max_hp, &r.attack, &r.defence, &r.speed, &r.special_attack, &r.special_defence};
    return stats[i];
}
int32_t StatExpWord(int32_t stat) {
    // Both special stats share word 4 of stat_exp: stats 4 and 5 give 4, the others their own
    // number.
    return stat < 4 ? stat : 4;
}

void Refit(CreatureRecord& r) {
    Creature_CalcStats(&r);
    // HP is filled after the calculation because max_hp is one of its results. Changes of species,
    // DV and level come through here.
    r.hp = r.max_hp;
}

bool ListOp(int32_t op) {
    // These ops choose from a list: box, member, species, held item and the four moves. An op in
    // none of the three groups, such as 14 (EXP), is shown but cannot be opened.
    return op == 1 || op == 4 || (op >= 7 && op <= 12);
}
bool TextOp(int32_t op) {
    return op == 6 || op == 34;
}
bool NumberOp(int32_t op) {
    return op == 3 || op == 5 || op == 13 || (op >= 20 && op <= 33) || op == 35 || op == 37;
}

int32_t NumberOf(int32_t op) {
    RegTeamEditor& s = gRegTeamEditor;
    const CreatureRecord& r = Member();
    if (op == 3) {
        // Teams count from 1 on the page and from 0 in the array; RegTeamEditor_Store takes the 1
        // off again.
        return s.team + 1;
    }
    if (op == 5) {
        return Team().value;
    }
    if (op == 13) {
        return r.trainer_id;
    }
    if (op == 20) {
        return r.dv;
    }
    if (op >= 21 && op <= 24) {
        // The top two bits of a PP byte hold its raises, so 0xC5 gives 3; the low six hold the
        // points.
        return r.pp[op - 21] >> 6;
    }
    if (op == 25) {
        return r.level;
    }
    if (op == 26) {
        return r.virus;
    }
    if (op == 27) {
        return r.hp;
    }
    if (op >= 28 && op <= 33) {
        return *Stat(const_cast<CreatureRecord&>(r), op - 28);
    }
    if (op == 35) {
        return r.friendship;
    }
    return r.stat_exp[0];  // op 37
}

const char* Label(const RegEditField& f, char (&out)[19]) {
    std::memcpy(out, f.label, sizeof f.label);
    // The end at byte 18 bounds the text even when the label's own bytes hold no zero.
    out[18] = 0;
    return out;
}

bool TableGiven() {
    const auto* bytes = reinterpret_cast<const uint8_t*>(gRegEditFields);
    // One non-zero byte is enough to count the table as filled in; otherwise RegTeamEditor_Open
    // falls back to kRegEditFieldsHost.
    return std::any_of(bytes, bytes + sizeof gRegEditFields, [](uint8_t b) { return b != 0; });
}

void ListEditor_Draw(const RegFieldEditor* e, int32_t op) {
    static const uint8_t kTop[3] = {0, 0, 60}, kBottom[3] = {0, 0, 160};
    const RegTeamEditor& s = gRegTeamEditor;
    Window_DrawGradient(e->x - 10, e->y - 10, e->width + 20, e->height + 20, kTop, kBottom);
    Text_Begin();
    Text_SetFont(0x04, 0);
    const RegFieldList& l = e->list;
    for (int32_t i = 0; i < l.rows; i++) {
        // Rows show positions from top on, and op decides what a position means: a member, a box,
        // or a place in the move, species or item order.
        const int32_t p = l.top + i, y = e->y + 20 * i;
        Text_SetColor(255, 255, 255, 255);
        if (op == 4) {
            Text_DrawAligned(e->x, y, 0, s.teams[s.team].members[std::min(p, kRegMembers - 1)].nickname);
            continue;
        }
        if (op == 1) {
            Text_DrawAligned(e->x, y, 0, s.box_names[std::min(p, kRegTeamBoxes - 1)]);
            continue;
        }
        // Boxes and members were handled above, so position 0 is a real entry for them; for
        // species, items and moves it is the empty choice.
        if (p == 0) {
            Text_DrawAligned(e->x + 80, y, 0, "None");
            continue;
        }
        if (op >= 9 && op <= 12) {
            const int32_t m = MoveOrder_AtPosition(p);
            ToolText_MoveColour(s.teams[s.team].members[s.member], m);
            Text_DrawAlignedFormat(e->x + 80, y, 2, "%3d:", m);
            Text_DrawAligned(e->x + 80, y, 0, Move_GetName(m));
        } else if (op == 7) {
            const int32_t species = SpeciesOrder_AtPosition(p);
            Text_DrawAlignedFormat(e->x + 80, y, 2, "%3d:", species);
            Text_DrawAligned(e->x + 80, y, 0, Species_GetName(species));
        } else {
            const int32_t item = ItemOrder_AtPosition(p);
            Text_DrawAlignedFormat(e->x + 80, y, 2, "%3d:", item);
            // Item 0 is not looked up, and an item without a name shows just its number.
            const char* name = item != 0 ? Item_GetName(item) : nullptr;
            Text_DrawAligned(e->x + 80, y, 0, name != nullptr ? name : "");
        }
    }
    // Move rows change the text colour, so white is set again before the text ends.
    Text_SetColor(255, 255, 255, 255);
    Text_End();
    // The bar's row is counted from the top of the window: cursor 25 with top 20 is the sixth row,
    // at y + 100.
    const int32_t y = e->y + 20 * (l.cursor - l.top);
    FieldEditor_Bar(e->x, y + 16, e->x + e->width, y + 18);
}

}  // namespace

// Buttons along the top (B goes to EXIT, index 2), the team's fields in the left column and the
// member's in the right one.
const RegEditField kRegEditFieldsHost[kRegFields] = {
    {1, 3, 250, 60, {0, 0}, 8, 15, 3, 2, 1, "BOX"},
    {2, 0, 350, 60, {0, 0}, 0, 15, 3, 0, 2, "WRITE"},
    {0, 0, 450, 60, {0, 0}, 0, 29, 16, 1, 0, "EXIT"},
    {3, 0, 200, 100, {0, 0}, 2, 0, 4, 16, 16, "TEAM"},
    {5, 0, 200, 122, {0, 0}, 5, 3, 5, 17, 17, "VALUE"},
    {6, 2, 200, 144, {0, 0}, 11, 4, 6, 18, 18, "TEAM NAME"},
    {4, 3, 200, 166, {0, 0}, 8, 5, 7, 19, 19, "MEMBER"},
    {7, 3, 200, 188, {0, 0}, 9, 6, 8, 20, 20, "VNTA"},
    {8, 3, 200, 210, {0, 0}, 12, 7, 9, 21, 21, "Item"},
    {9, 3, 200, 232, {0, 0}, 11, 8, 10, 22, 22, "Move1"},
    {10, 3, 200, 254, {0, 0}, 11, 9, 11, 23, 23, "Move2"},
    {11, 3, 200, 276, {0, 0}, 11, 10, 12, 24, 24, "Move3"},
    {12, 3, 200, 298, {0, 0}, 11, 11, 13, 25, 25, "Move4"},
    {13, 0, 200, 320, {0, 0}, 5, 12, 14, 26, 26, "ID"},
    {14, 0, 200, 342, {0, 0}, 7, 13, 15, 27, 27, "EXP"},
    {34, 2, 200, 364, {0, 0}, 11, 14, 0, 28, 28, "Name"},
    {25, 0, 470, 100, {0, 0}, 3, 2, 17, 3, 3, "Level"},
    {27, 0, 470, 122, {0, 0}, 3, 16, 18, 4, 4, "HP"},
    {28, 0, 470, 144, {0, 0}, 3, 17, 19, 5, 5, "MaxHP"},
    {29, 0, 470, 166, {0, 0}, 3, 18, 20, 6, 6, "Attack"},
    {30, 0, 470, 188, {0, 0}, 3, 19, 21, 7, 7, "Defense"},
    {31, 0, 470, 210, {0, 0}, 3, 20, 22, 8, 8, "Quick"},
    {32, 0, 470, 232, {0, 0}, 3, 21, 23, 9, 9, "Sp.Atk"},
    {33, 0, 470, 254, {0, 0}, 3, 22, 24, 10, 10, "Sp.Def"},
    {20, 1, 470, 276, {0, 0}, 4, 23, 25, 11, 11, "RANDOM"},
    {35, 0, 470, 298, {0, 0}, 3, 24, 26, 12, 12, "Friend"},
    {26, 0, 470, 320, {0, 0}, 3, 25, 27, 13, 13, "Virus"},
    {21, 0, 470, 342, {0, 0}, 1, 26, 28, 14, 14, "PP1"},
    {22, 0, 470, 364, {0, 0}, 1, 27, 29, 15, 15, "PP2"},
    {37, 0, 470, 386, {0, 0}, 5, 28, 2, 15, 15, "STEXP"},
};

bool RegFieldEditor_Open(RegFieldEditor* e, const RegEditField* field) {
    const int32_t op = field->op;
    const CreatureRecord& r = Member();
    *e = {};
    // The op's group and the descriptor's editor number must agree. If they do not, the answer is
    // false and browsing goes on, with the editor already cleared.
    if (ListOp(op) && field->editor == 3) {
        // Box and member lists keep last 5 and cursor 0, so they open on the first entry; the
        // others open on the record's present value.
        int32_t rows = 10, last = 5, cursor = 0;
        if (op == 1 || op == 4) {
            rows = 6;
        } else if (op == 7) {
            last = 253;
            cursor = SpeciesOrder_PositionOf(r.species);
        } else if (op == 8) {
            last = 255;
            cursor = ItemOrder_PositionOf(r.held_item);
        } else {
            last = 251;
            cursor = MoveOrder_PositionOf(r.moves[op - 9]);
        }
        ListEditor_Open(e, field->x, field->y, field->width, rows, last, cursor);
        return true;
    }
    if (TextOp(op) && field->editor == 2) {
        // The keyboard has a fixed place because it is much larger than a field; lists and digits
        // open at the field itself.
        e->x = 230;
        e->y = 150;
        e->width = 300;
        e->height = 210;
        e->kind = 2;
        // A name holds at most 11 bytes, whatever the descriptor says.
        NameKeyboard_Open(&e->keyboard, op == 6 ? Team().name : r.nickname, std::min<int32_t>(field->width, 11), false);
        return true;
    }
    if (NumberOp(op) && field->editor <= 1) {
        // The field's width is the digit count, so a value with more digits opens with just its
        // lower ones.
        DigitEditor_Open(e, field->x, field->y, field->width, field->editor == 1 ? 16 : 10, NumberOf(op));
        return true;
    }
    return false;
}

void RegTeamEditor_Store(const RegEditField* field) {
    RegTeamEditor& s = gRegTeamEditor;
    const RegFieldEditor& e = s.editor;
    const int32_t op = field->op;
    // r is the member selected before the switch; a case that changes the team or member does not
    // move it.
    CreatureRecord& r = Member();
    // Both results are read here, though just one belongs to the op. The other is zero, since
    // RegFieldEditor_Open cleared the editor.
    const int32_t position = e.list.cursor;
    const auto number = uint32_t(e.digits.value);
    switch (op) {
        case 1:
            // Choosing a box loads it at once and replaces the teams in memory, so edits not yet
            // written are lost.
            s.box = std::min(position, kRegTeamBoxes - 1);
            RegTeamEditor_LoadBox();
            break;
        // Typing 0 gives -1 here, which RegTeamEditor_Step turns into the last team before the
        // page is drawn.
        case 3: s.team = int32_t(number) - 1; break;
        case 4: s.member = std::min(position, kRegMembers - 1); break;
        // The value is 16 bits wide, less than five digits can hold: 70000 is stored as 4464.
        case 5: Team().value = uint16_t(number); break;
        // An empty entry does not leave the team nameless; it takes the default name. Op 34 does
        // the same with the species name.
        case 6: CopyName(Team().name, e.keyboard.text[0] != 0 ? e.keyboard.text : DefaultTeamName()); break;
        case 7: {
            const int32_t species = SpeciesOrder_AtPosition(position);
            // The new species is set before Refit, which calculates from the record. The level is
            // kept, experience is matched to it, and the nickname is replaced by the species name.
            r.species = uint8_t(species);
            r.experience = Creature_ExpForLevel(species, r.level);
            Refit(r);
            CopyName(r.nickname, Species_GetName(species));
            break;
        }
        case 8: r.held_item = uint8_t(ItemOrder_AtPosition(position)); break;
        case 9:
        case 10:
        case 11:
        case 12: {
            const int32_t m = MoveOrder_AtPosition(position);
            r.moves[op - 9] = uint8_t(m);
            // A new move starts with its base PP; the mask leaves the two raise bits at 0.
            r.pp[op - 9] = uint8_t(Move_GetBasePp(m) & 0x3F);
            break;
        }
        case 13: r.trainer_id = uint16_t(number); break;
        case 20:
            r.dv = uint16_t(number);
            Refit(r);
            break;
        case 21:
        case 22:
        case 23:
        case 24: {
            // Raises run from 0 to 3 and sit in the top two bits, so 3 becomes 0xC0. The points
            // are then set to the move's maximum with that many raises.
            const auto raises = uint8_t((number & 3) << 6);
            r.pp[op - 21] = uint8_t(raises | (Move_CalcMaxPp(r.moves[op - 21], raises) & 0x3F));
            break;
        }
        case 25:
            r.level = uint8_t(number);
            r.experience = Creature_ExpForLevel(r.species, r.level);
            Refit(r);
            break;
        case 26: r.virus = uint8_t(number); break;
        // Current HP is capped at max_hp, so 999 on a member with 150 stores 150.
        case 27: r.hp = uint16_t(std::min<uint32_t>(number, r.max_hp)); break;
        case 28:
        case 29:
        case 30:
        case 31:
        case 32:
        case 33: {
            const int32_t i = op - 28;
            // The typed stat is turned into stat experience first. The stat is then calculated
            // back from that, not copied from the input, so the two fields agree.
            const uint16_t exp = Creature_StatExpForStat(i, r.species, uint16_t(number), r.level, r.dv);
            r.stat_exp[StatExpWord(i)] = exp;
            *Stat(r, i) = Creature_CalcStat(i, r.species, exp, r.level, r.dv);
            break;
        }
        case 34: CopyName(r.nickname, e.keyboard.text[0] != 0 ? e.keyboard.text : Species_GetName(r.species)); break;
        case 35: r.friendship = uint8_t(number); break;
        case 37:
            for (int32_t w : {0, 1, 2, 4}) {
                r.stat_exp[w] = uint16_t(number);
            }
            Creature_CalcStats(&r);
            break;
        default: break;
    }
}

void RegTeamEditor_LoadBox() {
    RegTeamEditor& s = gRegTeamEditor;
    // Box_ReadSlot takes a team number but no box, so the box has to be selected before the loop.
    Box_SelectCurrent(s.box);
    for (int32_t i = 0; i < kRegTeams; i++) {
        RegTeam& t = s.teams[i];
        t = {};
        uint8_t slot[kSaveTeamSlotSize] = {};
        Box_ReadSlot(slot, i);
        t.value = uint16_t(Save_GetBlockValue(kTeamBlock, i));
        char name[64] = {};
        Save_GetBlockName(kTeamBlock, i, name);
        // The name is read into a larger buffer and then limited to the 12 bytes a RegTeam keeps.
        CopyName(t.name, name);
        for (int32_t m = 0; m < kRegMembers; m++) {
            Creature_FromStoredWithStats(&t.members[m], reinterpret_cast<const CreatureStored*>(
                                                            slot + kSlotMembers + uint32_t(m) * kCreatureStoredSize));
        }
    }
}

void RegTeamEditor_WriteBox() {
    RegTeamEditor& s = gRegTeamEditor;
    Box_SelectCurrent(s.box);
    // w counts the teams written, not those looked at, so skipped teams leave no gap: if just
    // teams 1 and 3 hold members, they go to slots 0 and 1.
    int32_t w = 0;
    for (const RegTeam& t : s.teams) {
        uint8_t slot[kSaveTeamSlotSize] = {};
        int32_t count = 0;
        for (const CreatureRecord& r : t.members) {
            // Members without a species are left out and the later ones move up; the unused end of
            // the slot stays zero.
            if (r.species != 0) {
                Creature_ToStored(&r, reinterpret_cast<CreatureStored*>(slot + kSlotMembers +
                                                                         uint32_t(count) * kCreatureStoredSize));
                count++;
            }
        }
        // A team without members is dropped. Where the box's rules ask for full teams, so is one
        // with fewer than kRegMembers, and it is gone from the list after the reload.
        if (count == 0 || (count < kRegMembers && s.full_teams[s.box] == 1)) {
            continue;
        }
        Box_WriteSlot(slot, w);
        Save_SetBlockHeader(kTeamBlock, w, 0, t.name[0] != 0 ? t.name : DefaultTeamName(), t.value);
        // The checksum is updated last, after the slot and its header have changed.
        Save_UpdateBlockChecksum(kTeamBlock, w);
        w++;
    }
    // The slots behind the last written team are zeroed, or old teams would remain there after the
    // packing.
    for (; w < kRegTeams; w++) {
        const uint8_t zero[kSaveTeamSlotSize] = {};
        Box_WriteSlot(zero, w);
        Save_UpdateBlockChecksum(kTeamBlock, w);
    }
    Save_WriteAllBanks();
    // Reading the box back shows the packed order. The old team and member numbers may now mean
    // something else, so both return to 0.
    RegTeamEditor_LoadBox();
    s.team = 0;
    s.member = 0;
}

void RegTeamEditor_Open() {
    RegTeamEditor& s = gRegTeamEditor;
    // The table pointer is saved over the clearing, so a table set before the call is kept. A null
    // one is replaced by gRegEditFields if that is filled, or else by the host table.
    const RegEditField* fields = s.fields;
    s = {};
    s.fields = fields != nullptr ? fields : TableGiven() ? gRegEditFields : kRegEditFieldsHost;
    for (int32_t n = 0; n < kRegTeamBoxes; n++) {
        const uint16_t mode = Session_DebugModeWord(n);
        const RulesRecord* rules = Rules_GetPreset(Session_ModeToRulesIndex(mode, mode & 0xFF, 0));
        // A box without a rules record keeps this empty name, and its full_teams stays 0, so
        // incomplete teams can be written there.
        s.box_names[n] = "";
        if (rules != nullptr) {
            // The two bytes form a signed message number, high byte first; a negative one, such as
            // 0xFFFF for -1, means no name.
            const auto entry = int16_t(rules->extra[0] << 8 | rules->extra[1]);
            s.box_names[n] = entry >= 0 ? Message(15, entry) : "";
            // The top flag bit set means incomplete teams are allowed, so full_teams is 1 when it
            // is clear.
            s.full_teams[n] = (rules->flags & 0x80000000u) == 0 ? 1 : 0;
        }
    }
    // Both banks are opened before the box calls below, which work on the save data.
    Save_OpenBank(0);
    Save_OpenBank(1);
    Box_SelectCurrent(0);
    Box_CompactSlots();
    RegTeamEditor_LoadBox();
}

void RegTeamEditor_HandleBrowse(uint16_t repeated) {
    RegTeamEditor& s = gRegTeamEditor;
    const RegEditField& f = s.fields[s.field];
    if (repeated & kA) {
        Sound_PlayEventEffect(kSoundEventConfirm);
        // The opening is tried first; BOX opens a list this way, while ops 0 and 2 belong to no
        // editor, get false and reach the branches below.
        if (f.op <= kRegLastOp && RegFieldEditor_Open(&s.editor, &f)) {
            s.mode = 1;
        } else if (f.op == 0) {
            s.mode = 2;
        } else if (f.op == 2) {
            RegTeamEditor_WriteBox();
        }
    } else if (repeated & kB) {
        Sound_PlayEventEffect(kSoundEventBack);
        // Index 2 is EXIT in the host table, so B selects it and A must follow to leave.
        s.field = 2;
    } else if ((repeated & kDpad) != 0 && ((repeated & kDpad) & ((repeated & kDpad) - 1)) == 0) {
        Sound_PlayEventEffect(kSoundEventCursor);
        const uint16_t d = repeated & kDpad;
        // The four neighbours come from the field's descriptor, so the way round the page is set
        // in the table, not by the coordinates.
        const int32_t next = d == kUp ? f.up : d == kDown ? f.down : d == kLeft ? f.left : f.right;
        // A neighbour past the table keeps the selection.
        if (next < kRegFields) {
            s.field = next;
        }
    } else if (repeated & kCUp) {
        Sound_PlayEventEffect(kSoundEventCursor);
        // The member may become -1 here, or kRegMembers below; RegTeamEditor_Step wraps it in the
        // same frame.
        s.member--;
    } else if (repeated & kCDown) {
        Sound_PlayEventEffect(kSoundEventCursor);
        s.member++;
    }
}

void RegTeamEditor_HandleEdit(uint16_t repeated, uint16_t held) {
    RegTeamEditor& s = gRegTeamEditor;
    RegFieldEditor& e = s.editor;
    int32_t result = 0;
    // RegFieldEditor_Open set the kind, and the base or keyboard given here must match what it
    // opened. Kind 3, the list, takes the default.
    switch (e.kind) {
        case 0: result = DigitEditor_HandleInput(&e, 10, repeated); break;
        case 1: result = DigitEditor_HandleInput(&e, 16, repeated); break;
        case 2: result = NameKeyboard_HandleInput(&e.keyboard, kRegTeamKeyboard, repeated, held); break;
        default: result = ListEditor_HandleInput(&e, repeated); break;
    }
    if (result == 1) {
        // The selection cannot move while an editor is open, so s.field is still the field it was
        // opened for. A cancel skips this and leaves the record as it was.
        RegTeamEditor_Store(&s.fields[s.field]);
    }
    if (result != 0) {
        s.mode = 0;
    }
}

void RegTeamEditor_Step(uint16_t repeated, uint16_t held) {
    RegTeamEditor& s = gRegTeamEditor;
    // One mode runs per frame: the A that opens an editor is not passed on to it, so it cannot
    // confirm at once.
    if (s.mode == 0) {
        RegTeamEditor_HandleBrowse(repeated);
    } else if (s.mode == 1) {
        RegTeamEditor_HandleEdit(repeated, held);
    }
    // Wraps both ways, -1 to the last and one past the end to 0. It has to come before drawing,
    // which uses the two numbers as indexes.
    s.team = s.team < 0 ? kRegTeams - 1 : s.team >= kRegTeams ? 0 : s.team;
    s.member = s.member < 0 ? kRegMembers - 1 : s.member >= kRegMembers ? 0 : s.member;
}

void RegTeamEditor_DrawField(int32_t field) {
    const RegTeamEditor& s = gRegTeamEditor;
    const RegEditField& f = s.fields[field];
    const bool selected = field == s.field;
    ToolText_RowColour(selected);
    char label[19];
    Label(f, label);
    const int32_t op = f.op, x = f.x, y = f.y;
    // Ops 0 to 2 are the buttons BOX, WRITE and EXIT, which have a label but no value.
    if (op <= 2) {
        Text_DrawAligned(x, y, 0, label);
        return;
    }
    if (op > kRegLastOp) {
        return;
    }
    Text_DrawAlignedFormat(x, y, 2, "%s:", label);
    const RegTeam& t = s.teams[s.team];
    const CreatureRecord& r = t.members[s.member];
    switch (op) {
        case 3: Text_DrawFormat(x, y, "%2d", s.team + 1); break;
        case 4: Text_DrawFormat(x, y, "%d:%s", s.member + 1, r.nickname); break;
        case 5: Text_DrawFormat(x, y, "%05d", t.value); break;
        case 6: Text_DrawFormat(x, y, "%s", t.name); break;
        case 7:
            // An empty place in the team shows its label with no species name; items and moves
            // treat 0 the same way.
            if (r.species != 0) {
                Text_DrawFormat(x, y, "%s%s", Species_GetName(r.species), ToolText_VirusMark(r));
            }
            break;
        case 8:
            if (r.held_item != 0) {
                const char* name = Item_GetName(r.held_item);
                Text_DrawFormat(x, y, "%s", name != nullptr ? name : "");
            }
            break;
        case 9:
        case 10:
        case 11:
        case 12: {
            const int32_t m = r.moves[op - 9];
            if (m != 0) {
                ToolText_MoveColour(r, m);
                Text_DrawFormat(x, y, "%s", Move_GetName(m));
            }
            break;
        }
        case 13: Text_DrawFormat(x, y, "%05d", r.trainer_id); break;
        case 14: Text_DrawFormat(x, y, "%u", unsigned(r.experience)); break;
        case 15:
        case 16:
        case 17:
        case 18:
        // Ops 15 to 19 show the five stat experience words one by one; they belong to no editor
        // group, so they cannot be changed through their own fields.
        case 19: Text_DrawFormat(x, y, "%5d", r.stat_exp[op - 15]); break;
        case 20: Text_DrawFormat(x, y, "%04X", r.dv); break;
        case 21:
        case 22:
        case 23:
        // Shows the raises and then the points: 0xC5 prints as 3(5).
        case 24: Text_DrawFormat(x, y, "%d(%d)", r.pp[op - 21] >> 6, r.pp[op - 21] & 0x3F); break;
        case 25: Text_DrawFormat(x, y, "%03d", r.level); break;
        case 26: Text_DrawFormat(x, y, "%d", r.virus); break;
        case 27: Text_DrawFormat(x, y, "%03d", r.hp); break;
        case 28:
        case 29:
        case 30:
        case 31:
        case 32:
        // The cast is needed because Stat takes a changeable record; the value is just read here.
        case 33: Text_DrawFormat(x, y, "%03d", *Stat(const_cast<CreatureRecord&>(r), op - 28)); break;
        case 34: Text_DrawFormat(x, y, "%s", r.nickname); break;
        case 35: Text_DrawFormat(x, y, "%03d", r.friendship); break;
        case 37: Text_DrawFormat(x, y, "%05d", r.stat_exp[0]); break;
        default: break;
    }
    // A move's colour may have replaced the row's, so the row's colour is set again.
    ToolText_RowColour(selected);
}

void RegTeamEditor_DrawPage() {
    const RegTeamEditor& s = gRegTeamEditor;
    Screen_BeginDraw();
    Gfx_ClearScreen(&gGfxWritePos, 137);
    Text_Begin();
    Text_SetFont(16, 0);
    Text_SetColor(255, 255, 255, 255);
    Text_DrawAligned(320, 30, 1, "Registered Vintari Editor");
    Text_SetFont(8, 0);
    for (int32_t i = 0; i < kRegFields; i++) {
        RegTeamEditor_DrawField(i);
    }
    Text_SetColor(255, 255, 255, 255);
    Text_DrawAligned(100, 70, 1, s.box_names[s.box] != nullptr ? s.box_names[s.box] : "");
    // The page's text is ended before an editor is drawn, because the editors begin and end their
    // own; drawn last, they lie over the page.
    Text_End();
    if (s.mode == 1) {
        const RegFieldEditor& e = s.editor;
        switch (e.kind) {
            case 0: DigitEditor_DrawDecimal(&e); break;
            case 1: DigitEditor_DrawHex(&e); break;
            case 2: NameKeyboard_Draw(&e, kRegTeamKeyboard); break;
            default: ListEditor_Draw(&e, s.fields[s.field].op); break;
        }
    }
    Screen_PresentFrame();
}

void RegTeamEditor_Loop() {
    // The mode is tested at the top, so the frame in which EXIT is chosen is still drawn.
    while (gRegTeamEditor.mode != 2) {
        Input_ReadPads();
        RegTeamEditor_Step(ToolFrame_Repeated(), ToolFrame_Held());
        RegTeamEditor_DrawPage();
    }
}

uint32_t RegTeamEditor_Run(uint64_t, uint64_t) {
    ToolFrame frame;
    frame.tag = HeapTag("RVXE");
    frame.common = 263;
    frame.font_bits = 30;
    ToolFrame_Begin(frame);
    Input_SetRepeatTiming(15, 2);
    // The message files come before RegTeamEditor_Open, which takes the box names from file 15
    // and, for empty names, later steps use file 42.
    for (int32_t file : {6, 8, 65, 15, 42}) {
        Msg_LoadFile(file);
    }
    // The state outlives a run, so the pointer is cleared to make RegTeamEditor_Open choose the
    // table afresh.
    gRegTeamEditor.fields = nullptr;
    RegTeamEditor_Open();
    ToolFrame_Open(frame, 16);
    RegTeamEditor_Loop();
    ToolFrame_End(frame);
    // The pad repeat goes back to the game's 10/2 frames.
    Input_ResetRepeatTiming();
    return 0;
}
