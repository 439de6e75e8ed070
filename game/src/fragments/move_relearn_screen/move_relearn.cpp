// The move relearn screen: the members and their cartridges, the list of learnable moves and the
// choice handlers.
//
// The members and their cartridges (a cartridge gone from its Transfer Pak ends the call before the
// screen, member 255), the list of learnable moves (the first 14 counted in learnset order, each
// once with the level of its first counted entry, none of the member's own, sorted by level;
// edition bits 1, 2, 4, 8 by kind), the hidden machines by generation and the choice handlers with
// their sounds and results.
#include "fragments/move_relearn_screen/move_relearn.h"

#include <cstring>
#include <utility>

#include "data/species.h"
#include "kernel/assets.h"
#include "graphics/sprite.h"
#include "gbcart/gbcart.h"
#include "pending/pending.h"
#include "sound/game_sound.h"

MoveRelearnScreen gMoveRelearn;

namespace {

// These are the state numbers the widget table is built on, so they cannot be renumbered here
// alone.
enum : uint8_t {
    kLeave = 0,
    kParty = 1,
    kNoMove = 2,
    kCartForbids = 3,
    kNotFromCart = 4,
    kMoveList = 5,
    kSlots = 6,
    kCannotForget = 7,
    kReplace = 8,
    kAdd = 9,
    kQuit = 10,
};

// Writes the requested state only; the page's displayed state is not touched here.
void Go(MoveRelearnScreen* s, uint8_t state, int32_t sound) {
    s->page.requested_state = state;
    Sound_PlayEventEffect(sound);
}

// Goes through member_map, so a member that is not from a cartridge gives 255, just as a cursor
// outside 1-6 does.
uint8_t ChosenMember(const MoveRelearnScreen* s) {
    const int32_t i = s->member_cursor - 1;
    return i >= 0 && i < 6 ? s->member_map[i] : kRelearnNothing;
}

// Gives 0 both for a cursor outside 1-14 and for one past the last listed move.
uint8_t ListedMove(const MoveRelearnScreen* s) {
    const int32_t i = s->list_cursor - 1;
    return i >= 0 && i < kRelearnListSize ? s->list[i] : 0;
}

}  // namespace

bool MoveRelearn_CopyMembers(MoveRelearnScreen* s, RelearnRequest* request) {
    for (int32_t i = 0; i < 6; i++) {
        s->member_map[i] = kRelearnNothing;
    }
    // Copying stops at the first empty slot, so a member after a gap is not taken. Later entries
    // of the screen's members are not written and must already hold species 0.
    for (int32_t i = 0; i < 6 && request->members[i].record[0] != 0; i++) {
        const RelearnMemberSlot& m = request->members[i];
        std::memcpy(&s->members[i], m.record, sizeof(CreatureRecord));
        if (m.source >= 1 && m.source <= 4) {
            const int32_t slot = m.source - 1;
            // Leaving here keeps the members copied so far and the slots already marked in use.
            if (GbCart_GetPakState(slot) != 0) {
                return false;
            }
            GbCart_MarkSlotInUse(slot);
            // The screen has one kind and one flag, so with several cartridge members the last one
            // sets both.
            s->kind = GbCart_GetKind(slot);
            s->cart_flag = GbCart_TestSlotFlag18(slot) ? 1 : 0;
            s->member_map[i] = uint8_t(i);
        }
    }
    return true;
}

int32_t MoveRelearn_EditionBit(int32_t kind) {
    switch (kind) {
        case 1:
        case 2:
        case 3: return 1;
        case 4: return 2;
        case 5:
        case 6: return 4;
        case 7: return 8;
        default: return 0;
    }
}

// Example for kind 4 (bit 2) at level 20, with entries (level, move, mask) (15, 33, 2), (7, 45,
// 2), (5, 33, 1), (30, 60, 2): move 33 gets key 15, since its level 5 entry lacks the bit, 45 gets
// 7, the second 33 is a duplicate and 60 is above the level. Sorting gives 45, 33 and the count 2.
int32_t MoveRelearn_ListMoves(const uint8_t* learnset, uint32_t entries, int32_t species, int32_t kind,
                              int32_t level, const uint8_t own[4], uint8_t out[kRelearnListSize]) {
    // Cleared before the checks, so refused input also leaves an empty list.
    std::memset(out, 0, kRelearnListSize);
    const int32_t bit = MoveRelearn_EditionBit(kind);
    if (learnset == nullptr || bit == 0 || species < 1 || species > 251 || level < 1 || level > 100) {
        return 0;
    }
    // The level of the first entry of the move at or below the level in the edition; 0 for none.
    auto learned_at = [&](int32_t move) {
        // The scan starts at the first entry each time, so a repeated move gets the same key
        // wherever it is met.
        for (uint32_t e = 0; e < entries && learnset[3 * e + 1] != 0; e++) {
            const uint8_t* p = learnset + 3 * e;
            if (p[1] == move && p[0] <= level && (p[2] & bit) != 0) {
                return int32_t(p[0]);
            }
        }
        return 0;
    };
    uint8_t keys[kRelearnListSize] = {};
    int32_t n = 0;
    // The limit applies before sorting: once 14 moves are listed, a later one is dropped even if
    // its level is lower.
    for (uint32_t e = 0; e < entries && n < kRelearnListSize; e++) {
        const int32_t move = learnset[3 * e + 1];
        if (move == 0) {
            break;
        }
        const int32_t key = move <= 251 ? learned_at(move) : 0;
        // Empty slots in own hold 0 and cannot match, because move 0 has already ended the loop.
        if (key == 0 || move == own[0] || move == own[1] || move == own[2] || move == own[3]) {
            continue;
        }
        bool listed = false;
        for (int32_t i = 0; i < n; i++) {
            listed |= out[i] == move;
        }
        if (!listed) {
            out[n] = uint8_t(move);
            keys[n] = uint8_t(key);
            n++;
        }
    }
    // For each position in turn, every later entry with a lower key is swapped into it.
    for (int32_t i = 0; i < n; i++) {
        // This exchange does not keep the order of equal levels: keys 5, 5, 3 for moves a, b, c
        // end as c, b, a. A stable sort would list them differently.
        for (int32_t j = i + 1; j < n; j++) {
            if (keys[j] < keys[i]) {
                std::swap(keys[i], keys[j]);
                std::swap(out[i], out[j]);
            }
        }
    }
    return n;
}

const CreatureRecord* MoveRelearn_Highlighted(const MoveRelearnScreen* s) {
    const int32_t i = s->member_cursor - 1;
    return i >= 0 && i < 6 && s->members[i].species != 0 ? &s->members[i] : nullptr;
}

void MoveRelearn_BuildList(MoveRelearnScreen* s) {
    const CreatureRecord* c = MoveRelearn_Highlighted(s);
    // Recorded before the empty check, so an empty slot also counts as built for this cursor.
    s->built_member = s->member_cursor;
    if (c == nullptr) {
        // Only the list is cleared; the name, picture and slot flag stay those of the member built
        // before. OnMember refuses an empty slot, so they are not used for a choice.
        std::memset(s->list, 0, sizeof s->list);
        return;
    }
    uint32_t entries = 0;
    const uint8_t* learnset = Species_GetLearnset(c->species, &entries);
    MoveRelearn_ListMoves(learnset, entries, c->species, s->kind, c->level, c->moves, s->list);
    // The message variable keeps the pointer: the name lives as long as the screen's messages.
    static char name[sizeof c->nickname + 1];
    // A nickname may fill its whole field without a terminator, hence the extra byte. The buffer
    // is shared, so the next build overwrites the name.
    std::memcpy(name, c->nickname, sizeof c->nickname);
    name[sizeof c->nickname] = 0;
    Msg_SetStringVar(25, name);
    Picture_LoadForCreature(s->picture, c->species, c);
    s->all_slots_used = c->moves[0] != 0 && c->moves[1] != 0 && c->moves[2] != 0 && c->moves[3] != 0 ? 1 : 0;
}

// Machine numbers depend on the generation, so the kind picks the lookup. A kind outside 1-7 has
// no hidden machines, and OnSlot then lets any known move be replaced.
bool MoveRelearn_IsHiddenMachine(int32_t kind, int32_t move) {
    if (kind >= 1 && kind <= 4) {
        return MachineGen1_FromMove(move) > 50;
    }
    if (kind >= 5 && kind <= 7) {
        return Machine_FromMove(move) > 50;
    }
    return false;
}

void MoveRelearn_OnMember(MoveRelearnScreen* s, int32_t result) {
    if (result < 0) {
        Go(s, kQuit, kSoundEventBack);
        return;
    }
    if (result == 0) {
        return;
    }
    const int32_t i = result - 1;
    // The index is checked before the arrays are read. The later tests use the list and flag held
    // by the screen, so the list must have been built for the member chosen.
    if (i >= 6 || s->members[i].species == 0) {
        Sound_PlayEventEffect(kSoundEventRefused);
    } else if (s->member_map[i] == kRelearnNothing) {
        Go(s, kNotFromCart, kSoundEventRefused);
    } else if (s->cart_flag != 0) {
        Go(s, kCartForbids, kSoundEventRefused);
    } else if (s->list[0] != 0) {
        Go(s, kMoveList, kSoundEventEntryChosen);
    } else {
        Go(s, kNoMove, kSoundEventRefused);
    }
}

void MoveRelearn_OnMove(MoveRelearnScreen* s, int32_t result) {
    if (result < 0) {
        Go(s, kParty, kSoundEventBack);
        return;
    }
    if (result == 0) {
        return;
    }
    // The range test comes first: a result of 15 is refused without reading past the 14 entries.
    if (result > kRelearnListSize || s->list[result - 1] == 0) {
        Sound_PlayEventEffect(kSoundEventRefused);
        return;
    }
    // With a free slot nothing has to be forgotten, so the slot choice is skipped.
    Go(s, s->all_slots_used != 0 ? kSlots : kAdd, kSoundEventEntryChosen);
}

void MoveRelearn_OnSlot(MoveRelearnScreen* s, int32_t result) {
    if (result < 0) {
        Go(s, kMoveList, kSoundEventBack);
        return;
    }
    const CreatureRecord* c = MoveRelearn_Highlighted(s);
    if (result == 0 || c == nullptr) {
        return;
    }
    // A result above 4 is treated like an empty slot: the refusal sounds and the state stays.
    const int32_t move = result <= 4 ? c->moves[result - 1] : 0;
    if (move == 0) {
        Sound_PlayEventEffect(kSoundEventRefused);
    } else if (MoveRelearn_IsHiddenMachine(s->kind, move)) {
        Go(s, kCannotForget, kSoundEventRefused);
    } else {
        Go(s, kReplace, kSoundEventConfirm);
    }
}

void MoveRelearn_OnReplace(MoveRelearnScreen* s, int32_t result) {
    if (result == 1) {
        Go(s, kLeave, kSoundEventSaved);
        // The request is filled only on yes. With member cursor 2, slot cursor 3 and list cursor 5
        // it gets member 1, slot 2 and the move in list[4].
        s->request->member = ChosenMember(s);
        s->request->slot = uint8_t(s->slot_cursor - 1);
        s->request->move = ListedMove(s);
    } else if (result != 0) {
        Go(s, kSlots, kSoundEventBack);
    }
}

void MoveRelearn_OnAdd(MoveRelearnScreen* s, int32_t result) {
    if (result == 1) {
        Go(s, kLeave, kSoundEventSaved);
        s->request->member = ChosenMember(s);
        // No slot cursor is read here, since the slot choice was never shown; 255 stands for an
        // empty slot.
        s->request->slot = kRelearnNothing;
        s->request->move = ListedMove(s);
    } else if (result != 0) {
        Go(s, kMoveList, kSoundEventBack);
    }
}

// Leaving this way writes nothing to the request, so its result fields keep the values they had.
void MoveRelearn_OnQuit(MoveRelearnScreen* s, int32_t result) {
    if (result == 1) {
        Go(s, kLeave, kSoundEventLeaveUnsaved);
    } else if (result != 0) {
        Go(s, kParty, kSoundEventBack);
    }
}

void MoveRelearn_OnMessage(MoveRelearnScreen* s, int32_t result) {
    // Confirming and cancelling both close the message, with the same sound.
    if (result != 0) {
        Go(s, kParty, kSoundEventBack);
    }
}

void MoveRelearn_OnForgetRefused(MoveRelearnScreen* s, int32_t result) {
    if (result != 0) {
        // Returns to the slots rather than the party, so the chosen member and move still stand.
        Go(s, kSlots, kSoundEventBack);
    }
}
