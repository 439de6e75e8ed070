// The context's creatures: defaults, the cartridge searches, the choice per player and game, the
// slots' revalidation and the write-back. The five routines the mini-game mode calls by console
// address are in mg_context_entries.cpp.
#include "fragments/minigame_library/mg_context.h"

#include <cstdio>
#include <cstring>

#include "data/creature.h"
#include "data/creature_list.h"
#include "data/model_table.h"
#include "fragments/cart_save/cart_save.h"
#include "game_link.h"
#include "gbcart/gbcart.h"
#include "graphics/vectors.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/overlay_variables.h"
#include "pending/pending.h"

namespace {

constexpr uint16_t kButtonCUp = 0x0008;
constexpr uint16_t kButtonCLeft = 0x0002;
constexpr uint16_t kButtonCRight = 0x0001;
constexpr int32_t kMaxBoxes = 14;
constexpr size_t kFriendshipByte = offsetof(CreatureRecord, friendship);

// The library's one save dialog, the ports whose entries this write has written, and the games
// whose missing first candidate was reported since the last reset.
CartSaveDialog g_dialog;
OVERLAY_VARIABLE("fragment64", g_dialog);
uint8_t g_written;
OVERLAY_VARIABLE("fragment64", g_written);
uint16_t g_reported;
OVERLAY_VARIABLE("fragment64", g_reported);

// Only species 25 has a condition; a creature of another species qualifies at once.
bool Qualifies(const CreatureRecord& r) {
    return r.species != 25 || (r.flags & kCreatureFlagVariant) != 0 || r.friendship >= 250;
}

// The candidate kind i of game g, or -1.
int32_t Candidate(int32_t game, int32_t i) {
    // The table holds three candidates per game in a row, so candidate 1 of game 2 is at index 7.
    const int32_t c = gMgGameCandidates[game * 3 + i];
    return c >= 0 && c < kMgKinds ? c : -1;
}

// Records equal but for the friendship byte.
bool SameCreature(const CreatureRecord& a, const CreatureRecord& b) {
    const auto* x = reinterpret_cast<const uint8_t*>(&a);
    const auto* y = reinterpret_cast<const uint8_t*>(&b);
    // Compares the raw bytes on both sides of the friendship byte. An entry whose friendship alone
    // changed in play still matches its cartridge record; a change to another byte does not.
    return std::memcmp(x, y, kFriendshipByte) == 0 &&
           std::memcmp(x + kFriendshipByte + 1, y + kFriendshipByte + 1, sizeof a - kFriendshipByte - 1) == 0;
}

// Searches one list of the port's cartridge (party: element 0; a box: its number).
int32_t FindInCartList(int32_t port, int32_t kind, int32_t element, MgCreatureEntry* entry, int32_t species) {
    const int32_t capacity = GbCart_GetListCapacity(kind);
    auto* records = static_cast<CreatureRecord*>(Heap_Alloc(uint32_t(capacity) * sizeof(CreatureRecord), 0));
    // No memory for the buffer counts as not found, as does a list that does not open, so
    // MgCreatureEntry_Fill can end with a default.
    if (records == nullptr) {
        return 0;
    }
    int32_t found = 0;
    if (CreatureList* list = CreatureList_Open(kind, port, element, kCreatureListRead)) {
        const int32_t n = CreatureList_Read(records, capacity, list);
        found = MgCreatureEntry_FindInList(entry, kind == kGbCartPartyList ? kMgPartyList : element, records, n,
                                           species);
        CreatureList_Close(list);
    }
    Heap_Free(records);
    return found;
}

uint16_t HeldButtons(int32_t port) {
    return Input_Held(port);
}

}  // namespace

void MgCtx_CopyTrainer(MgContext* c, int32_t port) {
    MgPortSlot& slot = c->slots[port];
    uint16_t id = 0;
    char name[12];
    GbCart_CopyTrainerIdAndName(port, &id, name);
    // The block is 2 bytes of id, 12 of name and 2 zeros, so a name that fills its 12 bytes is
    // still ended by byte 14.
    std::memcpy(slot.trainer, &id, 2);
    std::memcpy(slot.trainer + 2, name, 12);
    slot.trainer[14] = 0;
    slot.trainer[15] = 0;
}

int32_t MgCtx_KindSpecies(int32_t kind) {
    return kind >= 0 && kind < kMgKinds ? gMgKindSpecies[kind] : 0;
}

// A list_index of 0 is what marks a default. The box is left as it was, so it means something only
// while list_index is not 0.
void MgCreatureEntry_SetDefault(MgCreatureEntry* entry, int32_t kind) {
    CreatureRecord& r = entry->creature;
    entry->list_index = 0;
    r.species = uint8_t(MgCtx_KindSpecies(kind));
    // The species' name as the nickname, cut to the field (the name comes from the cartridge).
    const char* name = Text_GetSpeciesName(r.species);
    // Clearing the field and copying at most one byte less than its size keeps the nickname
    // terminated.
    std::memset(r.nickname, 0, sizeof r.nickname);
    if (name != nullptr) {
        std::strncpy(r.nickname, name, sizeof r.nickname - 1);
    }
    if (r.species == 25) {
        r.flags |= kCreatureFlagVariant;
    }
}

int32_t MgCreatureEntry_FindInList(MgCreatureEntry* entry, int32_t box, const CreatureRecord* records,
                                   int32_t count, int32_t species) {
    for (int32_t i = 0; i < count; i++) {
        const CreatureRecord& r = records[i];
        if ((r.flags & kCreatureFlagEgg) != 0 || r.species != species) {
            continue;
        }
        if (!Qualifies(r)) {
            // Ends this list only. A first species 25 with friendship 200 and no variant flag
            // hides a second one with 255 in the same box, but MgCreatureEntry_FindInBoxes still
            // goes on to the next box.
            return 0;
        }
        entry->creature = r;
        // Places are stored from 1, because 0 stands for a default; MgCreatureEntry_WriteBack
        // takes the 1 off again.
        entry->list_index = uint8_t(i + 1);
        entry->box = uint8_t(box);
        return 1;
    }
    return 0;
}

int32_t MgCreatureEntry_FindInParty(int32_t port, MgCreatureEntry* entry, int32_t species) {
    return FindInCartList(port, kGbCartPartyList, 0, entry, species);
}

int32_t MgCreatureEntry_FindInBoxes(int32_t port, MgCreatureEntry* entry, int32_t species) {
    int32_t boxes = GbCart_GetListGroupCount(port, kGbCartBoxList);
    boxes = boxes < kMaxBoxes ? boxes : kMaxBoxes;
    for (int32_t b = 0; b < boxes; b++) {
        if (FindInCartList(port, kGbCartBoxList, b, entry, species) != 0) {
            return 1;
        }
    }
    return 0;
}

void MgCreatureEntry_Fill(MgCreatureEntry* entry, int32_t port, int32_t kind) {
    const int32_t species = MgCtx_KindSpecies(kind);
    // The party goes first, and the boxes are read only when it gives nothing.
    if (MgCreatureEntry_FindInParty(port, entry, species) == 0 && MgCreatureEntry_FindInBoxes(port, entry, species) == 0) {
        MgCreatureEntry_SetDefault(entry, kind);
    }
}

// Entries are overwritten in place, so pointers already stored in game_entry stay valid and show
// the defaults from then on. kMgCartLoaded is not cleared, so MgCtx_LoadCreatures still passes
// over a slot that was loaded.
void MgCtx_ResetSlot(MgContext* c, int32_t port) {
    MgPortSlot& slot = c->slots[port];
    slot.flags &= ~kMgCartInUse;
    MgCtx_CopyTrainer(c, port);
    for (int32_t k = 0; k < kMgKinds; k++) {
        MgCreatureEntry_SetDefault(&slot.entries[k], k);
    }
}

// Returns 0 only when the slot has just been reset; a slot without its cartridge in use has
// nothing to check and gives 1.
int32_t MgCtx_RevalidateSlot(MgContext* c, int32_t port) {
    if ((c->slots[port].flags & kMgCartInUse) == 0) {
        return 1;
    }
    if (GbCart_RevalidateSlot(port) != 0) {
        return 1;
    }
    MgCtx_ResetSlot(c, port);
    return 0;
}

void MgCtx_PollCartridges() {
    for (int i = 0; i < 16; i++) {
        GbCart_PollRemoval();
    }
}

void MgCtx_ChooseGameCreatures(MgContext* c, int32_t mask) {
    for (int32_t p = 0; p < 4; p++) {
        const bool human = (mask & (1 << p)) != 0;
        for (int32_t g = 0; g < kMgGames; g++) {
            MgCreatureEntry* e[3] = {};
            for (int32_t i = 0; i < 3; i++) {
                const int32_t kind = Candidate(g, i);
                if (kind >= 0) {
                    // Players outside the mask share the context's defaults, so several of them
                    // can point at the same entry.
                    e[i] = human ? &c->slots[p].entries[kind] : &c->defaults[kind];
                }
            }
            int32_t choice = -1;
            const uint16_t held = human ? HeldButtons(p) : 0;
            // A held button goes before the cartridge order. With several held, up beats left and
            // left beats right.
            if ((held & kButtonCUp) != 0) {
                choice = 2;
            } else if ((held & kButtonCLeft) != 0) {
                choice = 0;
            } else if ((held & kButtonCRight) != 0) {
                choice = 1;
            } else {
                for (int32_t i = 0; i < 3; i++) {
                    if (e[i] == nullptr || e[i]->list_index == 0) {
                        continue;
                    }
                    // The lowest box wins, then the lowest place: box 2 place 5 beats box 3 place
                    // 1, and box 2 place 4 beats both. The bytes are compared as signed, so a box
                    // value with its top bit set sorts before box 0.
                    if (choice < 0 || int8_t(e[i]->box) < int8_t(e[choice]->box) ||
                        (e[i]->box == e[choice]->box && int8_t(e[i]->list_index) < int8_t(e[choice]->list_index))) {
                        choice = i;
                    }
                }
                if (choice < 0) {
                    // Reached when no candidate came from a cartridge, which includes players
                    // outside the mask. The draw is scaled to a fraction and split at a half, so
                    // 2147483648 gives 0.5 and picks candidate 1. Candidate 2 is not drawn.
                    choice = double(Rand_Next()) * (1.0 / 4294967296.0) >= 0.5 ? 1 : 0;
                }
            }
            // This also overrules a held button: a missing candidate, or a default the table does
            // not allow, falls back to the first. A cartridge creature needs no permission from
            // the table.
            if (e[choice] == nullptr || (gMgDefaultAllowed[g * 3 + choice] == 0 && e[choice]->list_index == 0)) {
                choice = 0;
            }
            MgCreatureEntry* chosen = e[choice];
            if (e[0] == nullptr && (g_reported & (1u << g)) == 0) {
                g_reported = uint16_t(g_reported | 1u << g);
                std::fprintf(stderr, "[minigame] game %d has no candidate\n", int(g));
            }
            if (chosen == nullptr) {
                // No first candidate: the first that exists, else the first default serves.
                chosen = e[1] != nullptr ? e[1] : e[2] != nullptr ? e[2] : &c->defaults[0];
            }
            // Stores a pointer into the context, not a copy, so a later change to the entry shows
            // here too.
            c->game_entry[p][g] = chosen;
        }
    }
}

void MgCtx_ReloadSlot(MgContext* c, int32_t port) {
    if (port < 0 || port > 3) {
        return;
    }
    // Has to come first: it restores the saved watch and rechecks the slots, so a slot whose
    // cartridge is gone has lost kMgCartInUse before the test below. It relies on saved_watch from
    // an earlier suspend.
    MgCtx_ResumeCartWatch(c);
    if ((c->slots[port].flags & kMgCartInUse) != 0 && GbCart_LoadMainAndBoxes(port) != kGbCartLoaded) {
        MgCtx_ResetSlot(c, port);
    }
    for (int32_t p = 0; p < 4; p++) {
        GbCart_ClearSlotInUse(p);
    }
    // Suspends the watch again and keeps its mask for the next resume.
    c->saved_watch = GbCart_SetRemovalPollMask(0);
}

int32_t MgCreatureEntry_WriteBack(int32_t port, const MgCreatureEntry* entry) {
    const bool party = entry->box == kMgPartyList;
    CreatureList* list = CreatureList_Open(party ? kGbCartPartyList : kGbCartBoxList, port, party ? 0 : entry->box, 2);
    if (list == nullptr) {
        return 0;
    }
    const int32_t at = entry->list_index - 1;
    CreatureRecord stored{};
    int32_t written = -1;
    // The read moves the list past the record, so a second seek goes back to the same place before
    // the write. Since the records must match but for friendship, that is the only byte a write
    // can change.
    if (CreatureList_Seek(list, at) != 0 && CreatureList_Read(&stored, 1, list) == 1 &&
        SameCreature(stored, entry->creature) && CreatureList_Seek(list, at) != 0) {
        // A write that fails gives 0, the same as a list that did not open; MgCtx_WriteBackSlot
        // reports only the negative result.
        written = CreatureList_Write(&entry->creature, 1, list) == 1 ? 1 : 0;
    }
    CreatureList_Close(list);
    return written;
}

int32_t MgCtx_WriteBackSlot(MgContext* c, int32_t port) {
    if (port < 0 || port > 3 || (c->slots[port].flags & kMgCartInUse) == 0) {
        return 1;
    }
    // The port's bit stops later calls from writing the entries again while the dialog runs. It is
    // cleared when the dialog finishes, so the next write starts afresh.
    if ((g_written & (1u << port)) == 0) {
        g_written = uint8_t(g_written | 1u << port);
        for (int32_t k = 0; k < kMgKinds; k++) {
            const MgCreatureEntry& e = c->slots[port].entries[k];
            if (e.list_index != 0 && MgCreatureEntry_WriteBack(port, &e) < 0) {
                std::fprintf(stderr, "[minigame] port %d entry %d moved\n", int(port), int(k));
            }
        }
    }
    if (CartSave_Update(&g_dialog, port) == 0) {
        return 0;
    }
    g_written = uint8_t(g_written & ~(1u << port));
    return 1;
}

void MgCartSave_Open() {
    // Drops the bits of writes that did not finish, so their entries are written again.
    g_written = 0;
    CartSave_Init(&g_dialog);
    CartSave_HideError(&g_dialog);
}

void MgCartSave_Draw() {
    CartSave_Draw(&g_dialog);
}

int32_t MgCartSave_GetResult() {
    return g_dialog.result;
}

// The library's records as the load leaves them (the reset runs right after the mode loads it).
void MgCtx_ForgetWrites() {
    g_written = 0;
    g_reported = 0;
    g_dialog = {};
    // Set after the clear, which would overwrite it.
    g_dialog.result = -1;
}
