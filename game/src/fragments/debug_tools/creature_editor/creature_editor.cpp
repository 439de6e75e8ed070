// fragment77: the cartridge creature editor's form, its reads and writes of the cartridge, and
// its clock.
#include "fragments/debug_tools/creature_editor/creature_editor.h"

#include <algorithm>
#include <cstring>

#include "data/creature_list.h"
#include "data/model_table.h"
#include "data/species.h"
#include "fragments/debug_tools/frame/tool_frame.h"
#include "fragments/debug_tools/frame/tool_text.h"
#include "gbcart/gbcart.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "pending/pending.h"
#include "sound/game_sound.h"

// Runs a form that edits one cartridge creature at a time, with its whole state in one global.
// Setup loads the save data, the clock, the party and the box names. Each pass of the loop then
// reads the pads, advances the clock, draws the form and hands the buttons either to the form or
// to the open edit window. Edits change only the list buffers in memory, and the save function is
// what carries them to the cartridge. The loop ends when the form's input handler returns 0.
VxEditorState gVxEditor;

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000;
constexpr uint16_t kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;
constexpr uint16_t kCUp = 0x0008, kCDown = 0x0004;
constexpr int32_t kPartyList = 0x20, kBoxList = 0x21;

const char* const kWeekdays[7] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};

// A single nonzero byte anywhere in gVxFields counts as a table being present. Setup uses the host
// table only when every byte is zero.
bool TableGiven() {
    const auto* b = reinterpret_cast<const uint8_t*>(gVxFields);
    return std::any_of(b, b + sizeof gVxFields, [](uint8_t x) { return x != 0; });
}

// Limits reads and indices per list. Every list has room for 20 records, but the party uses just
// the first 6.
int32_t Capacity(int32_t list) {
    return list == 0 ? kVxPartySize : kVxBoxSize;
}

}  // namespace

// Each row holds kind, x, y, min, max, width, then the up, down, left and right neighbours.
// Neighbours are row positions in this table, not kinds: GBID has kind 33 but is row 3, so VNTA's
// up neighbour is 3. Inserting or moving a row means renumbering the neighbours of the others.
const VxField kVxFieldsHost[kVxFieldCount] = {
    {0, 390, 70, 0, 0, 0, 13, 3, 2, 1, "EXIT", {}},
    {1, 190, 70, 0, 10, 8, 13, 3, 0, 2, "LOAD", {}},
    {2, 290, 70, 0, 0, 0, 13, 3, 1, 0, "SAVE", {}},
    {33, 210, 98, 0, 65535, 5, 1, 4, 3, 3, "GBID", {}},
    {3, 180, 120, 0, 253, 9, 3, 5, 4, 4, "VNTA", {}},
    {4, 180, 142, 0, 255, 12, 4, 6, 14, 14, "Item", {}},
    {5, 180, 164, 0, 251, 11, 5, 7, 15, 15, "Move1", {}},
    {6, 180, 186, 0, 251, 11, 6, 8, 16, 16, "Move2", {}},
    {7, 180, 208, 0, 251, 11, 7, 9, 17, 17, "Move3", {}},
    {8, 180, 230, 0, 251, 11, 8, 10, 18, 18, "Move4", {}},
    {9, 180, 252, 0, 65535, 5, 9, 11, 19, 19, "ID", {}},
    {31, 180, 274, 0, 0, 11, 10, 12, 20, 20, "Name", {}},
    {32, 180, 296, 0, 0, 11, 11, 13, 21, 21, "Parent", {}},
    {21, 180, 318, 0, 255, 3, 12, 1, 22, 22, "Friend", {}},
    {22, 430, 142, 0, 100, 3, 0, 15, 5, 5, "Level", {}},
    {24, 430, 164, 0, 999, 3, 14, 16, 6, 6, "HP", {}},
    {25, 430, 186, 0, 999, 3, 15, 17, 7, 6, "MaxHP", {}},
    {26, 430, 208, 0, 999, 3, 16, 18, 8, 7, "Attack", {}},
    {27, 430, 230, 0, 999, 3, 17, 19, 9, 8, "Defense", {}},
    {28, 430, 252, 0, 999, 3, 18, 20, 10, 10, "Quick", {}},
    {29, 430, 274, 0, 999, 3, 19, 21, 11, 11, "Sp.Atk", {}},
    {30, 430, 296, 0, 999, 3, 20, 22, 12, 12, "Sp.Def", {}},
    {16, 430, 318, 0, 65535, 4, 21, 0, 13, 13, "RANDOM", {}},
};

// The index is clamped to the list's capacity, not to its count, so an empty list still yields
// record 0 and callers never get null.
CreatureRecord* VxEditor_Current() {
    VxEditorState& s = gVxEditor;
    return &s.lists[s.list].records[std::clamp(s.index, 0, Capacity(s.list) - 1)];
}

// List 0 is the party and list n is cartridge box n - 1. The read goes into that list's own
// buffer, so selecting a list again replaces edits there that were not saved.
void VxEditor_SelectBox(int32_t list) {
    VxEditorState& s = gVxEditor;
    list = std::clamp(list, 0, kVxBoxes);
    VxList& buffer = s.lists[list];
    CreatureList* handle = list == 0 ? CreatureList_Open(kPartyList, s.slot, 0, kCreatureListRead)
                                     : CreatureList_Open(kBoxList, s.slot, list - 1, kCreatureListRead);
    // A list that can't be opened counts as zero creatures; the records already in the buffer are
    // then left as they were.
    const int32_t read = handle != nullptr ? CreatureList_Read(buffer.records, Capacity(list), handle) : 0;
    CreatureList_Close(handle);
    // The clamp turns a negative result into 0 and keeps the count within the buffer before it is
    // narrowed to a byte.
    buffer.count = uint8_t(std::clamp(read, 0, Capacity(list)));
    s.count = buffer.count;
    s.list = list;
    // The new list may be shorter than the old one, so the selection starts again at its first
    // creature.
    s.index = 0;
}

void VxEditor_SaveBox(int32_t list) {
    VxEditorState& s = gVxEditor;
    GbCart_SetTrainerId(s.slot, s.cart_trainer_id);
    const VxList& buffer = s.lists[list];
    CreatureList* handle = list == 0 ? CreatureList_Open(kPartyList, s.slot, 0, kCreatureListWrite)
                                     : CreatureList_Open(kBoxList, s.slot, list - 1, kCreatureListWrite);
    // An empty list skips the record write, but the block or box write below still takes place.
    if (handle != nullptr && buffer.count > 0) {
        CreatureList_Write(buffer.records, buffer.count, handle);
    }
    CreatureList_Close(handle);
    // The records go through the list handle, which is closed first; only then is the storage that
    // holds them written out.
    if (list == 0) {
        GbCart_WriteMainBlock(s.slot);
    } else {
        GbCart_WriteBoxes(s.slot);
    }
}

void VxEditor_Setup(int32_t slot) {
    VxEditorState& s = gVxEditor;
    // The reset below clears the whole state, so a table chosen by the caller is held here and put
    // back. With none chosen, gVxFields is preferred over the host table.
    const VxField* fields = s.fields;
    s = {};
    s.fields = fields != nullptr ? fields : TableGiven() ? gVxFields : kVxFieldsHost;
    s.slot = slot;
    // Row 1 is LOAD in the host table.
    s.field = 1;
    // This comes before the reads of the clock, the party, the box names and the trainer id that
    // follow.
    GbCart_LoadMainExtraAndBoxes(slot);
    uint16_t day = 0;
    GbCart_ReadGameClock(slot, &day, &s.hours, &s.minutes, &s.seconds);
    s.day = uint8_t(day);
    VxEditor_SelectBox(0);
    for (int32_t b = 0; b < kVxBoxes; b++) {
        char name[32] = {};
        GbCart_GetBoxName(slot, b, name);
        // Copies at most 19 of the 20 bytes. The last one is still zero from the reset above, so
        // the name is always terminated.
        std::memcpy(s.lists[b + 1].name, name, sizeof s.lists[b + 1].name - 1);
    }
    s.cart_trainer_id = uint16_t(GbCart_GetTrainerId(slot));
}

bool VxEditor_ShowsClock() {
    return !GbCart_IsFirstGen(gVxEditor.slot);
}

// Counts calls, not real time: 30 calls make one second, and the loop calls it once per pass. Each
// unit carries into the next only when it wraps, so 23:59:59 becomes 00:00:00 and the day goes up
// by one. Only the displayed copy advances; the cartridge clock is not written.
void VxEditor_TickClock() {
    VxEditorState& s = gVxEditor;
    if (++s.frames < 30) {
        return;
    }
    s.frames = 0;
    if (++s.seconds < 60) {
        return;
    }
    s.seconds = 0;
    if (++s.minutes < 60) {
        return;
    }
    s.minutes = 0;
    if (++s.hours < 24) {
        return;
    }
    s.hours = 0;
    s.day++;
}

// One action is handled per call, in the order A, B, d-pad, C buttons. For diagonals, right wins
// over left, left over down and down over up.
int32_t VxEditor_FieldInput(uint16_t pressed, uint16_t dpad) {
    VxEditorState& s = gVxEditor;
    if (pressed & kA) {
        Sound_PlayEventEffect(2);
        return VxEditor_StartEdit();
    }
    if (pressed & kB) {
        Sound_PlayEventEffect(3);
        // B doesn't leave the editor. It moves the selection to row 0, EXIT in the host table,
        // where A then ends it.
        s.field = 0;
        return 1;
    }
    const VxField& f = s.fields[s.field];
    if (dpad & (kUp | kDown | kLeft | kRight)) {
        Sound_PlayEventEffect(1);
        const int32_t next = (dpad & kRight) ? f.right : (dpad & kLeft) ? f.left : (dpad & kDown) ? f.down : f.up;
        // A neighbour past the table keeps the selection.
        if (next < kVxFieldCount) {
            s.field = next;
        }
        return 1;
    }
    if (pressed & kCUp) {
        Sound_PlayEventEffect(1);
        // Steps through the loaded creatures and wraps: with 6 of them, up from index 0 gives 5
        // and down from 5 gives 0. With a count of 0 the index stays 0.
        s.index = s.index > 0 ? s.index - 1 : std::max(s.count - 1, 0);
    } else if (pressed & kCDown) {
        Sound_PlayEventEffect(1);
        s.index = s.index < s.count - 1 ? s.index + 1 : 0;
    }
    return 1;
}

void VxEditor_DrawField(int32_t field, bool selected) {
    const VxEditorState& s = gVxEditor;
    const VxField& f = s.fields[field];
    const CreatureRecord& r = *VxEditor_Current();
    ToolText_RowColour(selected);
    char label[19];
    std::memcpy(label, f.label, sizeof f.label);
    label[18] = 0;
    // EXIT, LOAD and SAVE have kinds 0 to 2 and no value, so the label is all they show.
    if (f.kind <= kVxSave) {
        Text_DrawAligned(f.x, f.y, 0, label);
        return;
    }
    // Label and value share the same x: the label is aligned to end there with a space, and the
    // value starts there.
    Text_DrawAlignedFormat(f.x, f.y, 2, "%s ", label);
    switch (f.kind) {
        case kVxSpecies:
            if (r.species != 0) {
                const char* name = Text_GetSpeciesName(r.species);
                Text_DrawFormat(f.x, f.y, "%s%s", name != nullptr ? name : "", ToolText_VirusMark(r));
            }
            break;
        case kVxItem:
            if (r.held_item != 0) {
                const char* name = Item_GetName(r.held_item);
                Text_DrawFormat(f.x, f.y, "%s", name != nullptr ? name : "");
            }
            break;
        case 5:
        case 6:
        case 7:
        case 8: {
            // Kinds 5 to 8 map to move slots 0 to 3, so kind 7 shows moves[2]. Slot value 0 means
            // no move and leaves the row blank.
            const int32_t m = r.moves[f.kind - kVxMove1];
            if (m != 0) {
                ToolText_MoveColour(r, m);
                Text_DrawFormat(f.x, f.y, "%s", Move_GetName(m));
                // The move's own colour was set for its name, so the row colour is restored.
                ToolText_RowColour(selected);
            }
            break;
        }
        case kVxTrainerId: Text_DrawFormat(f.x, f.y, "%05d", r.trainer_id); break;
        case kVxDv: Text_DrawFormat(f.x, f.y, "%04X", r.dv); break;
        case kVxFriendship: Text_DrawFormat(f.x, f.y, "%d", r.friendship); break;
        case kVxLevel: Text_DrawFormat(f.x, f.y, "%d", r.level); break;
        case kVxHp: Text_DrawFormat(f.x, f.y, "%d", r.hp); break;
        case 25:
        case 26:
        case 27:
        case 28:
        case 29:
        case 30: {
            // The order must follow kinds 25 to 30, as the kind minus 25 is the index: kind 28
            // shows stats[3], the speed.
            const uint16_t stats[6] = {r.max_hp, r.attack, r.defence, r.speed, r.special_attack, r.special_defence};
            Text_DrawFormat(f.x, f.y, "%d", stats[f.kind - kVxMaxHp]);
            break;
        }
        case kVxNickname: Text_DrawFormat(f.x, f.y, "%.11s", r.nickname); break;
        case kVxTrainerName: Text_DrawFormat(f.x, f.y, "%.11s", r.trainer_name); break;
        case kVxCartTrainerId: Text_DrawFormat(f.x, f.y, "%05d", s.cart_trainer_id); break;
        default: break;
    }
}

void VxEditor_DrawScreen() {
    const VxEditorState& s = gVxEditor;
    Screen_BeginDraw();
    Gfx_ClearScreen(&gGfxWritePos, 0x0089);
    Text_Begin();
    Text_SetFont(0x10, 0);
    Text_SetColor(255, 255, 255, 255);
    Text_DrawAligned(320, 30, 1, "Cartridge Vintari Editor");
    Text_SetFont(0x08, 0);
    if (s.list == 0) {
        Text_DrawFormat(100, 400, "PARTY %d", s.index + 1);
    } else {
        Text_DrawFormat(100, 400, "%.19s %d", s.lists[s.list].name, s.index + 1);
    }
    Text_DrawFormat(100, 375, "KIND %d", GbCart_GetKind(s.slot));
    if (VxEditor_ShowsClock()) {
        // Day 0 is Sunday, so day 9 shows as TUE (9 % 7 = 2). Frames run from 0 to 29 and are
        // doubled, giving a last pair from 00 to 58.
        Text_DrawFormat(100, 350, "%s %02d:%02d:%02d:%02d", kWeekdays[s.day % 7], s.hours, s.minutes, s.seconds,
                        s.frames * 2);
    }
    for (int32_t i = 0; i < kVxFieldCount; i++) {
        VxEditor_DrawField(i, i == s.field);
    }
    Text_End();
}

void VxEditor_Run() {
    VxEditorState& s = gVxEditor;
    for (;;) {
        Input_ReadPads();
        VxEditor_TickClock();
        // The form is drawn before the input is handled, so an edit window drawn afterwards lies
        // on top of it, and a change to the form shows on the next pass.
        VxEditor_DrawScreen();
        if (s.mode == 0) {
            if (VxEditor_FieldInput(ToolFrame_Pressed(), Input_GetRepeatedDpad()) == 0) {
                // Drawing has already begun for this pass, so the frame is presented before
                // leaving too.
                Screen_PresentFrame();
                return;
            }
        } else {
            VxEditor_ModeFrame(ToolFrame_Pressed(), Input_GetRepeatedDpad());
        }
        Screen_PresentFrame();
    }
}

uint32_t fragment77(uint64_t, uint64_t) {
    // Bit 0 stands for port 0, the only slot this editor uses.
    if ((GbCart_GetUsableMask() & 1) == 0) {
        return 0;
    }
    ToolFrame frame;
    frame.tag = HeapTag("VXED");
    frame.font_bits = 0x1E;
    ToolFrame_Begin(frame);
    for (int32_t file : {6, 8, 65}) {
        Msg_LoadFile(file);
    }
    // Drops any table left from an earlier run, so that Setup makes its choice afresh.
    gVxEditor.fields = nullptr;
    VxEditor_Setup(0);
    // The slot stays marked for as long as the loop runs; the mark is cleared before the tool
    // frame is ended.
    GbCart_MarkSlotInUse(0);
    ToolFrame_Open(frame, 16);
    VxEditor_Run();
    GbCart_ClearSlotInUse(0);
    ToolFrame_End(frame);
    return 0;
}
