// The castle's halls: progress fields, the entries' selectable and shown rule, the set-up of a
// hall (background, tree, entries and their teams and portraits, cursor, music, callbacks,
// balloon), the record and save of a first-seen event, and the loop's row queries.
//
// `Castle_Begin` (team archive 11, the round's progress record), the selectable and shown rule,
// `Castle_SetupHall` (background, tree, entries with their teams and portraits, cursor placement,
// music, node callbacks, balloon 0, panel, ceremony trees), the event record and its save (a failed
// bank write keeps the bit with one line), and the loop's row queries. A hall listing more than ten
// entries uses ten (one line); stored cursors outside the hall take the default place; team entries
// count only whole trainer records, at most eight, and heading or name bytes outside their message
// files give none.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/save.h"
#include "data/save_records.h"
#include "data/session.h"
#include "fragments/balloons/balloons.h"
#include "fragments/gym_leader_castle/castle_halls.h"
#include "graphics/text.h"
#include "graphics/ui.h"
#include "kernel/archive.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/rom.h"
#include "graphics/sprite.h"
#include "pending/pending.h"
#include "sound/driver.h"
#include "sound/game_sound.h"
#include "fragments/gym_leader_castle/castle_hooks.h"

// Keeps the state of the open hall in gCastle and works out from saved progress what the player
// may see and choose there. Castle_Begin has to run first, since it clears that state, opens the
// team archive and unpacks the progress bits that later calls read. Castle_SetupHall then builds
// the tree, fills the entry states against it, places the cursor from those states and hooks up
// the node callbacks. The cursor, view and next view live in gCastleScreen, and its argument
// carries the stored cursors from one hall to the next. Lookups outside the open hall answer with
// a neutral value such as null, 0 or -1.
CastleHallState gCastle;

namespace {

// Joins two bytes with the high one first, so 0x01 0x40 reads as 0x0140 whatever the host's byte
// order.
uint16_t Be16At(const uint8_t* p) {
    return uint16_t(p[0] << 8 | p[1]);
}

// Only bit 0 of second_round counts, and a missing argument means round 0, so the result can serve
// directly as a record index of 0 or 1.
int32_t Round() {
    return gCastleScreen.argument != nullptr && (gCastleScreen.argument->second_round & 1) != 0 ? 1 : 0;
}

// Without an argument this gives -1, the same value that stands for no last room in the argument
// itself.
int32_t MarkerRoom() {
    return gCastleScreen.argument != nullptr ? gCastleScreen.argument->last_room : -1;
}

// Halls are numbered from 1 while the table starts at 0. Any other number gives null, which
// Entries and Castle_HallCount turn into an empty hall.
const CastleHall* HallRecord(int32_t hall) {
    return hall >= 1 && hall <= 3 ? &gCastleHalls[hall - 1] : nullptr;
}

const CastleEntry* Entries(const CastleHall* h) {
    return h != nullptr ? h->entries : nullptr;
}

uint16_t ProgressOf(int32_t hall) {
    switch (hall) {
        case 1: return gCastle.hall1_bits;
        case 2: return gCastle.hall2_bits;
        case 3: return gCastle.hall3_bits;
        default: return 0;
    }
}

// Unpacks the raw record into the fields the rules use. Byte 12 holds the event bits;
// Castle_RecordEvent writes the same byte back, so the two must agree on it.
void ReadProgressFields() {
    const CastleProgress& p = gCastle.progress;
    gCastle.hall1_bits = CastleProgress_Hall1(p);
    gCastle.hall3_bits = CastleProgress_Hall3(p);
    gCastle.hall2_bits = CastleProgress_Hall2(p);
    gCastle.event_bits = p.bytes[12];
}

// A trainer record of a team: its first byte, or none past the whole records.
const uint8_t* Trainer(const uint8_t* team, uint32_t size, int32_t j) {
    // An empty team makes the leader queries ask for index -1, so the negative check matters as
    // much as the upper one.
    if (j < 0 || j >= Castle_TeamTrainerCount(team, size)) {
        return nullptr;
    }
    return team + 4 + size_t(j) * kCastleTrainerBytes;
}

// A message entry that exists, else none (0xFFFF).
uint16_t EntryIn(int32_t file, int32_t entry) {
    // The callers pass a stored byte minus 1, so a byte of 0 arrives here as -1 and means no
    // message.
    if (entry < 0 || Msg_Get(file, entry) == nullptr) {
        return 0xFFFF;
    }
    return uint16_t(entry);
}

// Finds a trainer's picture through a text: byte 3 picks the message file (5 gives file 81), and
// the tags in its entry 0 supply the two numbers that locate the sprite. Null comes back when the
// file does not load or either number is not found.
SpriteImage* Portrait(const uint8_t* trainer) {
    const int32_t file = 76 + trainer[3];
    Heap_PushRegion(HeapTag("tmsg"));
    // Both start at -1 so that a failed load, a missing entry and a text without tags all end in
    // the same null return below.
    int32_t first = -1, second = -1;
    if (Msg_LoadFile(file) != 0) {
        if (const char* text = Msg_Get(file, 0)) {
            Text_ScanTags(&first, &second, text);
        }
        Msg_UnloadFile(file);
    }
    Heap_PopRegion(HeapTag("tmsg"));
    if (first < 0 || second < 0) {
        return nullptr;
    }
    // The sprite is read after the temporary region is popped, so that region covers just the
    // text. The two numbers are plain integers by now and do not depend on the unloaded file.
    return static_cast<SpriteImage*>(Sprite_ReadFromRom(nullptr, first, second));
}

UiNode* BuildTree(void* script) {
    if (script == nullptr) {
        return nullptr;
    }
    Archive_PreloadUiScriptAssets(script, nullptr);
    // The size of the tree is not known beforehand, so the arena asks for the heap's whole free
    // size and is trimmed once the tree is built. Assets are preloaded before this point, while
    // that space is still unclaimed.
    HeapArena* arena = Heap_CreateArena(uint32_t(Heap_GetFreeSize()), 0);
    UiNode* tree = Ui_BuildTree(arena, uint64_t(reinterpret_cast<uintptr_t>(script)));
    Heap_TrimArena(arena);
    return tree;
}

uint64_t Callback(void (*f)(int32_t, UiNode*)) {
    return uint64_t(reinterpret_cast<uintptr_t>(f));
}

// Picks the furthest selectable entry from 8 down to 1, else entry 0. With entries 1, 2 and 4 open
// it gives 4. Entry 9 is not a default even when open, and an empty hall skips the loop and gives
// 0.
int32_t DefaultHall1Cursor(const CastleEntryState* states, int32_t count) {
    for (int32_t i = std::min(8, count - 1); i >= 1; i--) {
        if (states[i].selectable != 0) {
            return i;
        }
    }
    return 0;
}

// The cursor stored for a hall: -1 the default, -2 the cursor room's entry; a value outside the
// hall's entries takes the default too.
int32_t StoredCursor(int32_t stored, int32_t fallback, const CastleEntry* entries, int32_t count) {
    if (stored == -2) {
        const int32_t room = gCastleScreen.argument != nullptr ? gCastleScreen.argument->room : -1;
        return Castle_FindEntryByRoom(entries, count, room);
    }
    if (stored < 0 || stored >= count) {
        return fallback;
    }
    return stored;
}

// Chooses the starting cursor and also updates the stored cursors of the argument. It reads the
// selectable flags and the entry count in gCastle, so both must already describe this hall.
int32_t PlaceCursor(int32_t hall, int32_t returning, const CastleEntry* entries, int32_t count) {
    CastleArgument* a = gCastleScreen.argument;
    CastleArgument none{};
    none.cursor_view1 = none.cursor_view2 = none.cursor_view3 = -1;
    none.last_room = -1;
    if (a == nullptr) {
        a = &none;
    }
    int32_t cursor = 0;
    if (hall == 3) {
        // Entry 5 is the default here if the hall is long enough to have it. Resetting the hall 2
        // cursor makes the next visit there start from entry 0 before its own adjustment.
        cursor = StoredCursor(a->cursor_view3, count > 5 ? 5 : 0, entries, count);
        a->cursor_view2 = 0;
    } else if (hall == 2) {
        cursor = StoredCursor(a->cursor_view2, 0, entries, count);
        // Applies both to a stored 0 and to the default 0, so a player whose last room is 14
        // starts on entry 3 if the hall has it.
        if (cursor == 0 && a->last_room == 14 && count > 3) {
            cursor = 3;
        }
        // Going back to hall 1 puts its cursor beside its last doorway.
        const CastleHall* h1 = HallRecord(1);
        const int32_t n1 = Castle_HallCount(h1);
        for (int32_t i = n1 - 1; i >= 0; i--) {
            if (h1->entries[i].doorway != -1) {
                // With the last doorway at entry 9, hall 1 will open on entry 8; a doorway at
                // entry 0 has nothing before it and keeps 0.
                a->cursor_view1 = int16_t(i > 0 ? i - 1 : 0);
                break;
            }
        }
    } else if (hall == 1) {
        const int32_t stored = a->cursor_view1;
        // A stored -1 or a value past the end takes the furthest open entry, while -2 goes on to
        // the room lookup. The -2 test is there because the room lookup must still win whatever
        // the count is.
        cursor = stored == -1 || (stored >= count && stored != -2)
                     ? DefaultHall1Cursor(gCastle.entries, count)
                     : StoredCursor(stored, 0, entries, count);
        if (returning == 0) {
            const int32_t target = CastleHooks_GlcCupMode() ? CastleHooks_GlcCupTargetRoom(a->last_room) : -1;
            if (target != -1) {
                const int32_t at = Castle_FindEntryByRoom(entries, count, target);
                // The room lookup answers 0 for a room it cannot find, so this check decides
                // whether entry 0 or the found entry may really be chosen; otherwise the cursor
                // keeps its earlier value.
                if (Castle_SelectableOrNone(at) >= 0) {
                    cursor = at;
                }
            } else if (a->last_room != -1) {
                // The count test comes first so that entries past the hall are not read; an entry
                // that does not exist counts as closed.
                const bool next_closed = cursor + 2 >= count || gCastle.entries[cursor + 2].selectable == 0;
                if ((cursor <= 7 && next_closed) || (cursor > 7 && (gCastle.hall2_bits & 1) == 0)) {
                    // The position is the index plus 1, so the cursor lands one entry after the
                    // last room: a last room at entry 3 puts it on 4. An unknown room gives 0.
                    cursor = Castle_FindEntryPosition(entries, count, a->last_room);
                }
            }
        }
        // The step past the last room can run off the end: in a hall of ten, a last room at entry
        // 9 gives 10, which wraps to 0 here.
        if (cursor >= count) {
            cursor = 0;
        }
        a->cursor_view1 = int16_t(cursor);
    }
    return cursor;
}

}  // namespace

// The record stores hall 1 in bytes 0-1, hall 3 in bytes 2-3 and hall 2 in bytes 4-5, so the halls
// are not in numeric order.
uint16_t CastleProgress_Hall1(const CastleProgress& p) {
    return Be16At(p.bytes);
}
uint16_t CastleProgress_Hall3(const CastleProgress& p) {
    return Be16At(p.bytes + 2);
}
uint16_t CastleProgress_Hall2(const CastleProgress& p) {
    return Be16At(p.bytes + 4);
}

// The one place that limits a hall's length. The state array has kCastleMaxEntries slots, so loops
// over a hall should take their bound from here or from gCastle.entry_count, which is set from it.
int32_t Castle_HallCount(const CastleHall* h) {
    if (h == nullptr || h->entries == nullptr || h->count <= 0) {
        return 0;
    }
    if (h->count > kCastleMaxEntries) {
        static bool said = false;
        if (!said) {
            said = true;
            std::fprintf(stderr, "[castle] a hall lists %d entries; the first %d are used\n", h->count,
                         kCastleMaxEntries);
        }
        return kCastleMaxEntries;
    }
    return h->count;
}

// Takes the smallest of the stated count, the limit of 8 and what the block can hold. A block of
// 460 bytes that claims 5 trainers gives 3, since (460 - 4) / 152 is 3. The size check also keeps
// the unsigned subtraction from wrapping.
int32_t Castle_TeamTrainerCount(const uint8_t* team, uint32_t size) {
    if (team == nullptr || size < 4) {
        return 0;
    }
    const int32_t whole = int32_t((size - 4) / kCastleTrainerBytes);
    return std::min({int32_t(team[0]), kCastleMaxTrainers, whole});
}

// The leader is the last counted record, so on a block cut short the last whole trainer takes that
// role.
uint16_t Castle_GetLeaderHeading(const uint8_t* team, uint32_t size) {
    const uint8_t* leader = Trainer(team, size, Castle_TeamTrainerCount(team, size) - 1);
    return leader != nullptr ? EntryIn(41, leader[0] - 1) : 0xFFFF;
}

uint16_t Castle_GetLeaderName(const uint8_t* team, uint32_t size) {
    const uint8_t* leader = Trainer(team, size, Castle_TeamTrainerCount(team, size) - 1);
    return leader != nullptr ? EntryIn(42, leader[1] - 1) : 0xFFFF;
}

void Castle_Begin() {
    CastleArgument* argument = gCastleScreen.argument;
    gCastle = CastleHallState{};
    // The index alone is loaded here; teams are fetched per entry in Castle_InitEntries, which
    // leaves them empty if this handle is null.
    gCastle.teams = Archive_Open(RomTable_GetOffset(11), 0, kArchiveIndexOnly, 1);
    gCastle.debug_cursor = 0;
    gCastle.debug_choice = -1;
    gCastleScreen.result = -1;
    gCastleScreen.next_view = -1;
    gCastleScreen.argument = argument;
    Settings_GetPlayerRecord(gCastle.progress.bytes, Round());
    ReadProgressFields();
    // The Cup mode replaces the unpacked fields after they are read, so this must follow
    // ReadProgressFields. The raw bytes in gCastle.progress keep the player's own record.
    if (CastleHooks_GlcCupMode()) {
        CastleHooks_GlcProgressFields(Round(), &gCastle.hall1_bits, &gCastle.hall3_bits, &gCastle.hall2_bits,
                                &gCastle.event_bits);
    }
}

// Writes both flags and returns the selectable one. The two can differ: in halls 2 and 3 an entry
// may be shown but closed, and in hall 3 also open but not shown. An unknown hall gives 0 for
// both.
int32_t Castle_GetEntryFlags(int16_t* selectable, int16_t* shown, int32_t hall, uint16_t progress, int32_t,
                             int32_t i, int32_t room) {
    int32_t sel = 0, show = 0;
    if (hall == 1) {
        // Entry 0 is open from the start and entry i depends on bit i - 1, so progress 0x0005
        // opens entries 0, 1 and 3.
        sel = show = i == 0 || (i >= 1 && i <= 16 && (progress >> (i - 1) & 1) != 0);
    } else if (hall == 2) {
        // Once the last room is 14 the whole hall opens; before that, room 14 is visible but
        // cannot be chosen.
        sel = i == 0 || MarkerRoom() == 14;
        show = sel || room == 14;
    } else if (hall == 3) {
        // Room 24 needs all eight low bits, so 0x7F keeps it closed and 0xFF opens it. Here bit i
        // belongs to entry i itself, without the shift by one of hall 1.
        sel = room != 24 || (progress & 0xFF) == 0xFF;
        show = i >= 0 && i < 16 && (progress >> i & 1) != 0;
    }
    // Comes last so that a hidden room overrides whatever the hall rules decided.
    if (CastleHooks_GlcCupMode() && CastleHooks_GlcRoomHidden(hall, room) != 0) {
        sel = show = 0;
    }
    *selectable = int16_t(sel);
    *shown = int16_t(show);
    return sel;
}

// Fills the state of each entry from its record, the tree and the team archive. The tree must
// exist already, because the tint nodes are looked up in it.
void Castle_InitEntries(int32_t hall, uint16_t progress, UiNode* tree, const CastleEntry* entries, int32_t count) {
    static bool patched = false;
    if (CastleHooks_GlcCupMode() && !patched) {
        // The flag is static, so the halls are patched once per run of the program, on the first
        // set-up in Cup mode.
        patched = true;
        CastleHooks_GlcPatchHalls();
    }
    // Clears all ten slots, not just the hall's own, so a shorter hall keeps no team or portrait
    // pointers from a longer one.
    for (int32_t i = 0; i < kCastleMaxEntries; i++) {
        gCastle.entries[i] = CastleEntryState{};
    }
    for (int32_t i = 0; i < count && i < kCastleMaxEntries; i++) {
        const CastleEntry& e = entries[i];
        CastleEntryState& s = gCastle.entries[i];
        Castle_GetEntryFlags(&s.selectable, &s.shown, hall, progress, 0, i, e.room);
        s.node_b = e.node_b_tag != 0 ? Ui_FindNode(tree, e.node_b_tag) : nullptr;
        if (gCastle.teams != nullptr) {
            const int32_t n = Session_ModeToTable(0x300, e.room, Round());
            s.team = CastleHooks_GlcTeamRow(gCastle.teams, n, &s.team_size);
            // The team is a block of its own (the archive loads each entry afresh, the Cup mode
            // serves its own rows), so the extra trainer rewrites it in place, as the match screen
            // rewrites its table: the hall shows the team the match then plays. Its record of a
            // whole trainer is written over row 0, so a shorter team is not handed over.
            if (s.team != nullptr && s.team_size >= 4 + kCastleTrainerBytes) {
                CastleHooks_ExtraTrainerTestTable(const_cast<uint8_t*>(s.team), n);
            }
        }
        // Counted after the possible rewrite above, so the portraits match the team as it now
        // stands.
        const int32_t trainers = Castle_TeamTrainerCount(s.team, s.team_size);
        for (int32_t j = 0; j < trainers; j++) {
            s.portraits[j] = Portrait(Trainer(s.team, s.team_size, j));
        }
    }
}

// Recomputes the two flags from the current progress bits and leaves teams, portraits and nodes
// alone. Before a hall is set up the entry count is 0, so the null hall pointer is not touched.
void Castle_RefreshEntries() {
    const int32_t hall = gCastleScreen.view;
    for (int32_t i = 0; i < gCastle.entry_count; i++) {
        CastleEntryState& s = gCastle.entries[i];
        Castle_GetEntryFlags(&s.selectable, &s.shown, hall, ProgressOf(hall), 0, i, gCastle.hall->entries[i].room);
    }
}

// Marks one of four events as seen and saves it at once. Event 768 with bits 0x01 gives 0x05;
// other event numbers change nothing, and a repeated event causes no second write.
void Castle_RecordEvent(const CastleCeremony* c) {
    int32_t bit = -1;
    switch (c->event) {
        case 256: bit = 0; break;
        case 257: bit = 1; break;
        case 768: bit = 2; break;
        case 769: bit = 3; break;
        default: return;
    }
    if ((gCastle.event_bits >> bit & 1) != 0) {
        return;  // seen and saved before
    }
    gCastle.event_bits = uint8_t(gCastle.event_bits | 1 << bit);
    // The Cup mode keeps its flags in its own store, so the player's record and the save bank stay
    // untouched.
    if (CastleHooks_GlcCupMode()) {
        CastleHooks_GlcStoreFlagByte(Round(), gCastle.event_bits);
        return;
    }
    // The order matters: the byte goes into the record, the record into the settings, then the
    // checksum is renewed, and the bank is written last so that it holds data and checksum that
    // agree.
    gCastle.progress.bytes[12] = gCastle.event_bits;
    Settings_SetPlayerRecord(gCastle.progress.bytes, Round());
    Save_UpdateBlockChecksum(20, 0);
    const int32_t written = Save_WriteBank(3);
    if (written != 0 && written != 1) {  // a failed write (255, -1 as the bank layer answers it)
        std::fprintf(stderr, "[castle] the save of event %u failed; the event stays seen for this visit\n",
                     unsigned(c->event));
    }
}

// Gives the index itself, with 0 for an unknown room, so a caller cannot tell a miss from a match
// at entry 0. Castle_FindEntryPosition does keep the two apart.
int32_t Castle_FindEntryByRoom(const CastleEntry* entries, int32_t count, int32_t room) {
    const int32_t at = Castle_FindEntryPosition(entries, count, room);
    return at > 0 ? at - 1 : 0;
}

// Counts from 1 so that 0 can mean not found; the first match wins if a room is listed twice.
int32_t Castle_FindEntryPosition(const CastleEntry* entries, int32_t count, int32_t room) {
    for (int32_t i = 0; entries != nullptr && i < count; i++) {
        if (entries[i].room == room) {
            return i + 1;
        }
    }
    return 0;
}

// Negative values pass through unchanged, so a caller's own marker such as -2 survives. The bound
// is gCastle.entry_count, which must be set before this is used.
int32_t Castle_SelectableOrNone(int32_t index) {
    if (index < 0) {
        return index;
    }
    return index < gCastle.entry_count && gCastle.entries[index].selectable != 0 ? index : -1;
}

// Answers 1 in hall 1, when there is a last room, if the way onward is still closed. Up to cursor
// 8 that means the next entry; beyond it, bit 0 of hall 2's progress. The entries passed in must
// be those of the open hall, since the bound comes from gCastle.
int32_t Castle_ShouldWaitOnEnter(int32_t hall, int32_t cursor, int32_t marker_room, const CastleEntryState* entries,
                                 uint16_t hall2_bits) {
    if (hall != 1 || marker_room == -1) {
        return 0;
    }
    if (cursor > 8) {
        return (hall2_bits & 1) == 0 ? 1 : 0;
    }
    const int32_t next = cursor + 1;
    return next >= gCastle.entry_count || entries[next].selectable == 0 ? 1 : 0;
}

const CastleEntry* Castle_Entry(int32_t index) {
    return gCastle.hall != nullptr && index >= 0 && index < gCastle.entry_count ? &gCastle.hall->entries[index]
                                                                                 : nullptr;
}

CastleEntryState* Castle_EntryState(int32_t index) {
    return index >= 0 && index < gCastle.entry_count ? &gCastle.entries[index] : nullptr;
}

// Opens a hall from 1 to 3. An unknown number still changes the view and clears the tint node,
// then stops before anything is loaded. A nonzero returning leaves the current music alone and
// shows the balloon at once.
void Castle_SetupHall(int32_t hall, int32_t returning) {
    static const int16_t kBackgrounds[3] = {26, 27, 13}, kScripts[3] = {203, 209, 212}, kTitles[3] = {13, 14, 15};
    const CastleHall* h = HallRecord(hall);
    gCastleScreen.view = int16_t(hall);
    gCastle.tint_node = nullptr;
    gCastle.blink = 0;
    if (h == nullptr) {
        return;
    }
    const int32_t k = hall - 1;
    gCastle.background = Archive_GetRomt8File(kBackgrounds[k]);
    const uint16_t progress = ProgressOf(hall);
    int32_t music = 62;
    if (hall == 2) {
        music = 102;
    } else if (hall == 3) {
        // In hall 1 the music changes to 69 once event bit 0 is set. Outside the Cup mode this
        // lasts until progress bit 6 is set, the bit that opens entry 7; in Cup mode the hook
        // decides instead.
        music = 71;
    } else if (CastleHooks_GlcCupMode() ? (gCastle.event_bits & 1) != 0 && CastleHooks_GlcHall1Music(Round()) != 0
                                  : (gCastle.event_bits & 1) != 0 && (gCastle.hall1_bits & 0x40) == 0) {
        music = 69;
    }
    // Hall 1 takes bit 1 of hall 2's progress, hall 3 sets the flag and hall 2 clears it.
    gCastle.hall_flag = int16_t(hall == 1 ? (gCastle.hall2_bits >> 1 & 1) : hall == 3 ? 1 : 0);
    Sound_PlayEventEffect(int32_t(h->sound));
    gCastle.tree = BuildTree(Archive_GetRomt3File(kScripts[k]));
    const int32_t count = Castle_HallCount(h);
    // The hall and its count are set before the cursor is placed, because the selectable check in
    // PlaceCursor is bounded by this count.
    gCastle.hall = h;
    gCastle.entry_count = int16_t(count);
    Castle_InitEntries(hall, progress, gCastle.tree, Entries(h), count);
    const int32_t cursor = count > 0 ? PlaceCursor(hall, returning, h->entries, count) : 0;
    gCastleScreen.cursor = int16_t(cursor);
    gCastleScreen.rules_hint = true;
    gCastleScreen.clock_stop = false;
    gCastleScreen.next_view = -1;
    Sprite_LoadFile(uint16_t(h->shown_icon_file));
    // Looked up after the cursor is final, since a pending event is judged for the entry under it.
    const CastleEntry* at = Castle_Entry(cursor);
    if (hall != 1 && at != nullptr &&
        Castle_GetPendingEvent(hall, cursor, at, gCastle.event_bits, 1) != 0) {
        // The event's ceremony starts its own music.
    } else if (returning == 0) {
        Music_Play(music);
    }
    UiNode* tree = gCastle.tree;
    // Nodes found by fixed tags in each hall's tree. The value travels with the callback, which
    // lets c_bt and kant share one function and still be told apart by 0 and 1.
    const struct {
        uint32_t tag;
        void (*callback)(int32_t, UiNode*);
        uint64_t value;
    } nodes[] = {{HeapTag("r_bt"), Castle_ButtonsNodeCallback, 0},  {HeapTag("rule"), Castle_ButtonsNodeCallback, 0},
                 {HeapTag("bg_c"), Castle_TintNodeCallback, 0},     {HeapTag("yaji"), Castle_PulseNodeCallback, 0},
                 {HeapTag("mdol"), Castle_PulseTextCallback, 0},    {HeapTag("c_bt"), Castle_HallFlagNodeCallback, 0},
                 {HeapTag("kant"), Castle_HallFlagNodeCallback, 1}};
    for (const auto& n : nodes) {
        Ui_SetNodeCallback(Ui_FindNode(tree, n.tag), Callback(n.callback), n.value);
    }
    // A tag of 0 means the entry has no such node, so the lookup is skipped.
    const auto attach = [tree](uint32_t tag, void (*callback)(int32_t, UiNode*), int32_t value) {
        if (tag != 0) {
            Ui_SetNodeCallback(Ui_FindNode(tree, tag), Callback(callback), uint64_t(value));
        }
    };
    for (int32_t i = 0; i < count; i++) {
        const CastleEntry& e = h->entries[i];
        attach(e.icon_tag, Castle_IconNodeCallback, i);
        attach(e.marker_tag, Castle_MarkerNodeCallback, i);
        attach(e.door_tags[0], Castle_DoorNodeCallback, i);
        // Adding 256 marks the second door while the low byte still holds the entry: entry 3
        // registers 3 and 259.
        attach(e.door_tags[1], Castle_DoorNodeCallback, i + 256);
    }
    Balloon_Init();
    const int32_t title = kTitles[k];
    Balloon_Setup(0, 0, 48, 16, Msg_Get(49, title), gCastleBalloonColours, gCastleBalloonColours + 3,
                  Round() == 1 ? 1 : 0);
    if (returning != 0) {
        Balloon_ShowNow(0);
    }
    Castle_SetupPanel();
    Castle_BuildCeremonyTrees();
}

// Outside the hall this gives 0, unlike the next three queries, which give -1.
int32_t Castle_RowValue(int32_t row) {
    const CastleEntry* e = Castle_Entry(row);
    return e != nullptr ? e->result : 0;
}
int32_t Castle_RowNextView(int32_t row) {
    const CastleEntry* e = Castle_Entry(row);
    return e != nullptr ? e->doorway : -1;
}
int32_t Castle_RowConfirmEntry(int32_t row) {
    const CastleEntry* e = Castle_Entry(row);
    return e != nullptr ? e->team_heading : -1;
}
int32_t Castle_RowSlot(int32_t row) {
    const CastleEntry* e = Castle_Entry(row);
    return e != nullptr ? e->room : -1;
}
// Uses the same count as the portraits, so a row without a team reports 0 and the number cannot
// exceed the portrait slots.
int32_t Castle_RowPartyCount(int32_t row) {
    const CastleEntryState* s = Castle_EntryState(row);
    return s != nullptr ? Castle_TeamTrainerCount(s->team, s->team_size) : 0;
}
int32_t Castle_AsksConfirmation() {
    return gCastle.hall != nullptr && gCastle.hall->detail_always != 0 ? 1 : 0;
}
