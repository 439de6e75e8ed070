/*
 * Moves creatures, boxes and letters within the PC's working copy and keeps three things in step:
 * the order of the group arrays, each entry's own box and position, and the mail records. A letter
 * is found through its holder's box and position, or through the slot number in reserved31, so
 * letters are dealt with before those fields change. Inserting a letter copies it and then deletes
 * the source, which also frees a game mail slot. Touched groups are flagged as modified and
 * touched mail lists as changed.
 */
#include "fragments/lab_pc/model/pc_moves.h"

#include <cstring>
#include <utility>

#include "data/species.h"
#include "fragments/lab_pc/model/pc_model.h"

namespace {

constexpr uint8_t kMovedFriendship = 70;

// A missing box or source gives -1, which equals no source kind, so such a creature falls into the
// default branches below.
int32_t SourceOf(const PcSourceBox* group) {
    return group != nullptr && group->group != nullptr ? group->group->kind : -1;
}

bool Console(const PcSourceBox* group) {
    return SourceOf(group) == kPcGroupStoredBoxes;
}

bool HoldsMail(const PcListEntry* e) {
    return Item_IsMail(e->record.held_item);
}

void MarkMail(int32_t list) {
    gPcMailLists[list].changed = 1;
}

// A creature moved between a game box and the cartridge comes with the friendship of a new one.
void FriendshipRule(PcListEntry* e, const PcSourceBox* from, const PcSourceBox* to) {
    // The value is set only when exactly one of the two sides is a game box; a move between the
    // party and a cartridge box leaves it alone. Eggs keep theirs.
    if (Console(from) != Console(to) && (e->record.flags & kCreatureFlagEgg) == 0) {
        e->record.friendship = kMovedFriendship;
    }
}

// The list a record lies in (0 when none), and its index there.
int32_t ListOf(const MailRecord* record, int32_t* index) {
    for (int32_t list = 0; list < 4; list++) {
        const PcMailList& m = gPcMailLists[list];
        // Lists 0 and 2 are indexed by place and may be used past their count, so the whole
        // capacity is searched. The two mailboxes are packed, and only the counted records belong
        // to them.
        const int32_t span = list == kPcPartyMail || list == kPcSlotMail ? m.capacity : m.count;
        if (m.records != nullptr && record >= m.records && record < m.records + span) {
            *index = int32_t(record - m.records);
            return list;
        }
    }
    *index = -1;
    // Index -1 is what tells a miss from a hit, since the value returned for a miss is also the
    // number of the party list.
    return kPcPartyMail;
}

}  // namespace

void Pc_SwapBytes(uint8_t* a, uint8_t* b) {
    std::swap(*a, *b);
}

void Pc_SwapPointers(void** a, void** b) {
    std::swap(*a, *b);
}

void Pc_SwapMailRecords(MailRecord* a, MailRecord* b) {
    // Two creatures in cartridge boxes share the one spare record, so both pointers can be the
    // same.
    if (a != b) {
        std::swap(*a, *b);
    }
}

// Party letters go by position, game box letters by reserved31, which counts from 1, so 7 means
// record 6 and 0 means no slot. Everything else gets the spare record, which is null if its
// allocation failed. The answer is valid only while the creature's box, position and slot number
// still describe its old place.
MailRecord* Pc_FindMailOfCreature(const PcListEntry* e) {
    switch (SourceOf(e->box)) {
        case kPcGroupParty: {
            PcMailList& m = gPcMailLists[kPcPartyMail];
            return m.records != nullptr && e->position < m.capacity ? &m.records[e->position] : gPcSpareMail;
        }
        case kPcGroupStoredBoxes: {
            PcMailList& m = gPcMailLists[kPcSlotMail];
            const int32_t slot = e->record.reserved31;
            return m.records != nullptr && slot >= 1 && slot <= m.capacity ? &m.records[slot - 1] : gPcSpareMail;
        }
        default: return gPcSpareMail;
    }
}

void Pc_DeleteMail(MailRecord* record) {
    if (record == nullptr) {
        return;
    }
    // The spare record belongs to no list, so it is emptied without marking one as changed.
    if (record == gPcSpareMail) {
        std::memset(record, 0, sizeof *record);
        return;
    }
    int32_t index = 0;
    const int32_t list = ListOf(record, &index);
    PcMailList& m = gPcMailLists[list];
    if (index < 0) {
        return;
    }
    if (list == kPcPartyMail || list == kPcSlotMail) {
        // Neighbouring records belong to other holders, so the record is emptied in place and the
        // count stays. For a game box letter the live slot table is released too, which makes the
        // slot free for the next search.
        std::memset(record, 0, sizeof *record);
        if (list == kPcSlotMail && index < kPcMailSlots) {
            gBoxListMailSlots[index] = 0;
        }
    } else {
        // A mailbox closes the gap: with 5 letters, deleting index 1 moves letters 2-4 down one,
        // the count becomes 4, and record 4 is zeroed.
        std::memmove(&m.records[index], &m.records[index + 1], size_t(m.count - index - 1) * sizeof(MailRecord));
        m.count--;
        std::memset(&m.records[m.count], 0, sizeof(MailRecord));
    }
    MarkMail(list);
}

// This is a move, not a copy: the source is deleted at the end, despite the const parameter. A
// source outside all lists, such as a local copy, is simply not found by the delete and stays as
// it is.
void Pc_InsertMail(const MailRecord* record, int32_t list, int32_t index) {
    PcMailList& m = gPcMailLists[list];
    if (m.records == nullptr || index < 0 || index >= m.capacity) {
        return;
    }
    // The letter is copied first because the source may lie in the same list and be overwritten
    // when the records shift.
    const MailRecord letter = *record;
    MailRecord* source = const_cast<MailRecord*>(record);
    MarkMail(list);
    if (list == kPcPartyMail || list == kPcSlotMail) {
        m.records[index] = letter;
        // A letter at a place past the list's count makes the places before it part of the list.
        if (index >= m.count) {
            m.count = uint8_t(index + 1);
        }
        if (list == kPcSlotMail && index < kPcMailSlots) {
            gBoxListMailSlots[index] = 1;
            gPcMailUsedNotice = 1;
        }
        // A letter put onto its own record must skip the delete below, which would erase it.
        if (source == &m.records[index]) {
            return;
        }
    } else {
        if (m.count >= m.capacity || index > m.count) {
            return;
        }
        std::memmove(&m.records[index + 1], &m.records[index], size_t(m.count - index) * sizeof(MailRecord));
        m.count++;
        m.records[index] = letter;
        // The source moved back one place with the records after the index.
        if (source >= &m.records[index] && source < &m.records[m.count]) {
            // Without this step the delete would hit the wrong letter. Moving letter 3 to index 1
            // shifts the original to 4; the source pointer follows it there, and deleting 4 closes
            // the gap again.
            source = source == &m.records[index] ? &m.records[index + 1] : source + 1;
        }
    }
    Pc_DeleteMail(source);
}

void Pc_AppendMailToList(MailRecord* record, int32_t list) {
    PcMailList& m = gPcMailLists[list];
    // A full list leaves the letter with its old holder. The letter goes in at the count and no
    // slot is claimed, which suits the packed mailboxes rather than the lists indexed by place.
    if (m.records == nullptr || m.count >= m.capacity) {
        return;
    }
    m.records[m.count++] = *record;
    MarkMail(list);
    Pc_DeleteMail(record);
}

// The place is searched by pointer and not taken from the entry's position, because an insert into
// another group has already overwritten that. The removed entry keeps its box pointer, so the
// caller decides what becomes of it.
void Pc_RemoveCreatureFromList(PcListEntry* e, bool delete_mail) {
    PcSourceBox* group = e->box;
    if (group == nullptr || group->count == 0) {
        return;
    }
    // The letter must go before the party records shift, while the position still points to it.
    if (delete_mail && HoldsMail(e)) {
        Pc_DeleteMail(Pc_FindMailOfCreature(e));
    }
    group->count--;
    group->modified = 1;
    int32_t at = -1;
    // The count is already one lower, so the last entry is not visited; not finding the creature
    // means it was the last one.
    for (int32_t k = 0; k < group->count; k++) {
        if (group->entries[k] == e) {
            at = k;
            break;
        }
    }
    if (SourceOf(group) == kPcGroupParty) {
        PcMailList& m = gPcMailLists[kPcPartyMail];
        if (m.records != nullptr) {
            // Party letters close up along with the creatures. With 6 records and place 1 removed,
            // records 2-5 move to 1-4 and record 5 is zeroed; the mail count stays 6.
            const int32_t from = at < 0 ? group->count : at;
            for (int32_t k = from; k + 1 < m.count; k++) {
                m.records[k] = m.records[k + 1];
            }
            const int32_t last = at < 0 ? from : m.count - 1;
            if (last >= 0 && last < m.capacity) {
                std::memset(&m.records[last], 0, sizeof(MailRecord));
            }
            MarkMail(kPcPartyMail);
        }
    }
    if (at < 0) {
        group->entries[group->count] = nullptr;
        return;
    }
    for (int32_t k = at; k < group->count; k++) {
        group->entries[k] = group->entries[k + 1];
        group->entries[k]->position = uint8_t(k);
    }
    group->entries[group->count] = nullptr;
}

void Pc_RemoveCreature(PcListEntry* e) {
    Pc_RemoveCreatureFromList(e, true);
}

// Call it while the creature still has its old box and position, as the letter is looked up
// through them. The target group and position say where the letter has to go.
void Pc_RehomeMail(PcListEntry* e, PcSourceBox* group, int32_t position) {
    MailRecord* record = Pc_FindMailOfCreature(e);
    if (record == nullptr) {
        return;
    }
    if (record == gPcSpareMail) {
        record->item = e->record.held_item;
    }
    if (Console(group)) {
        // Between two game boxes the slot number travels in the creature's record, so the letter
        // need not move.
        if (Console(e->box)) {
            return;
        }
        const int32_t slot = Pc_FirstFreeMailSlot() + 1;
        // With all 30 slots taken the number is 31 and nothing is moved, so a slot must be free
        // before a mail holder enters a game box.
        if (slot > kPcMailSlots) {
            return;
        }
        e->record.reserved31 = uint8_t(slot);
        Pc_InsertMail(record, kPcSlotMail, slot - 1);
        return;
    }
    // The slot number has no meaning outside the game boxes. It can be cleared here because the
    // letter was already found through it.
    e->record.reserved31 = 0;
    if (SourceOf(group) == kPcGroupParty) {
        Pc_InsertMail(record, kPcPartyMail, position);
    } else if (record != gPcSpareMail && gPcSpareMail != nullptr) {
        *gPcSpareMail = *record;
        // Going to a cartridge box, the letter lives on only in the single spare record, where the
        // next one replaces it; the delete frees its old place or slot.
        Pc_DeleteMail(record);
    }
}

namespace {

// Party letters from the place on move up one place; the place's record is emptied.
void OpenPartyMailPlace(int32_t position) {
    PcMailList& m = gPcMailLists[kPcPartyMail];
    if (m.records == nullptr || position >= m.capacity) {
        return;
    }
    // Runs from the end so that no record is overwritten before it is copied. With the place at 2,
    // record 4 goes to 5, 3 to 4 and 2 to 3; a letter in the last record drops out.
    for (int32_t k = m.capacity - 1; k > position; k--) {
        m.records[k] = m.records[k - 1];
    }
    std::memset(&m.records[position], 0, sizeof(MailRecord));
    // When the place is at or past the count, nothing counted has moved, and a later insert raises
    // the count itself.
    if (m.count > position && m.count < m.capacity) {
        m.count++;
    }
    MarkMail(kPcPartyMail);
}

// The entry into the group's array at the place; the later entries move back one place.
void PutEntry(PcListEntry* e, PcSourceBox* group, int32_t position) {
    // The array needs one free cell at its end, which the caller provides by a capacity check or
    // by removing the entry first. Putting an entry at 1 in a group of 3 moves 2 to 3 and 1 to 2.
    for (int32_t k = group->count; k > position; k--) {
        group->entries[k] = group->entries[k - 1];
        group->entries[k]->position = uint8_t(k);
    }
    group->entries[position] = e;
    group->count++;
    group->modified = 1;
    e->position = uint8_t(position);
}

}  // namespace

// Position may equal the group's count, which appends. A full target group, a bad position or a
// missing box leaves everything unchanged.
void Pc_InsertCreature(PcListEntry* e, PcSourceBox* group, int32_t position) {
    PcSourceBox* old = e->box;
    if (group == nullptr || old == nullptr || position < 0 || position > group->count) {
        return;
    }
    const bool party = SourceOf(group) == kPcGroupParty;
    if (old == group) {
        // A new place in the same group: out, then in; a party letter goes to the new place (a
        // boxed creature's letter stays with its slot or the spare record).
        const bool mail = party && HoldsMail(e);
        MailRecord letter{};
        if (mail) {
            // The removal below deletes the letter and shifts the others, so a copy is held
            // outside the lists until the new place is open.
            letter = *Pc_FindMailOfCreature(e);
        }
        Pc_RemoveCreatureFromList(e, mail);
        // The removal shortened the group: in a group of 5, position 5 passes the check above but
        // becomes 4, the new end.
        position = position < group->count ? position : group->count;
        if (party) {
            OpenPartyMailPlace(position);
        }
        if (mail) {
            Pc_InsertMail(&letter, kPcPartyMail, position);
        }
        PutEntry(e, group, position);
        return;
    }
    if (group->count >= group->capacity) {
        return;
    }
    FriendshipRule(e, old, group);
    if (party) {
        // The letters of the later party members shift first; otherwise the arriving letter would
        // overwrite that of the creature now at this place.
        OpenPartyMailPlace(position);
    }
    if (HoldsMail(e)) {
        // Must come before the entry is placed, because placing it changes the position by which a
        // party letter is found.
        Pc_RehomeMail(e, group, position);
    }
    PutEntry(e, group, position);
    // The box pointer still names the old group here, and the removal works on that group; setting
    // it earlier would take the creature out of the group it just joined. The letter has already
    // moved, so it is not deleted.
    Pc_RemoveCreatureFromList(e, false);
    e->box = group;
    e->position = uint8_t(position);
}

// Runs before the creatures trade box and position, since each letter is sent to the place its
// holder is about to take.
void Pc_ExchangeMailOnSwap(PcListEntry* a, PcListEntry* b) {
    const bool ma = HoldsMail(a);
    const bool mb = HoldsMail(b);
    if (ma != mb) {
        PcListEntry* holder = ma ? a : b;
        PcListEntry* other = ma ? b : a;
        Pc_RehomeMail(holder, other->box, other->position);
        return;
    }
    // Two mail holders in game boxes carry their slot numbers with them, so their records stay
    // where they are.
    if (!ma || (Console(a->box) && Console(b->box))) {
        return;
    }
    MailRecord* ra = Pc_FindMailOfCreature(a);
    MailRecord* rb = Pc_FindMailOfCreature(b);
    Pc_SwapMailRecords(ra, rb);
    int32_t index = 0;
    MarkMail(ListOf(ra, &index));
    MarkMail(ListOf(rb, &index));
    // A letter that moves between a game box and the cartridge keeps its slot with the place.
    if (Console(a->box) != Console(b->box)) {
        // With a boxed creature in slot 7 and a party creature at 0, the party creature's letter
        // now lies in slot 7, so it takes the 7 and the other gets 0.
        Pc_SwapBytes(&a->record.reserved31, &b->record.reserved31);
    }
}

void Pc_SwapCreatures(PcListEntry* a, PcListEntry* b) {
    PcSourceBox* ga = a->box;
    PcSourceBox* gb = b->box;
    if (Console(ga) != Console(gb)) {
        FriendshipRule(a, ga, gb);
        FriendshipRule(b, gb, ga);
    }
    ga->modified = 1;
    gb->modified = 1;
    // The letters are looked up through the old boxes and positions, so this has to precede the
    // assignments below.
    Pc_ExchangeMailOnSwap(a, b);
    const uint8_t pa = a->position;
    const uint8_t pb = b->position;
    ga->entries[pa] = b;
    gb->entries[pb] = a;
    a->position = pb;
    b->position = pa;
    a->box = gb;
    b->box = ga;
}

// The creatures stay where they are and only the letter changes holder; the held items themselves
// are not touched here.
void Pc_TransferMail(PcListEntry* from, PcListEntry* to) {
    MailRecord* record = Pc_FindMailOfCreature(from);
    if (record == gPcSpareMail) {
        record->item = from->record.held_item;
    }
    if (Console(to->box)) {
        if (Console(from->box)) {
            // Between two game boxes handing over the slot number is enough; the record and the
            // slot table stay as they are.
            to->record.reserved31 = from->record.reserved31;
        } else {
            const int32_t slot = Pc_FirstFreeMailSlot() + 1;
            if (slot <= kPcMailSlots) {
                to->record.reserved31 = uint8_t(slot);
                Pc_InsertMail(record, kPcSlotMail, slot - 1);
            }
        }
    } else if (SourceOf(to->box) == kPcGroupParty) {
        Pc_InsertMail(record, kPcPartyMail, to->position);
    } else if (record != gPcSpareMail && gPcSpareMail != nullptr) {
        *gPcSpareMail = *record;
        Pc_DeleteMail(record);
    }
    from->record.reserved31 = 0;
}

void Pc_SwapCreatureMail(PcListEntry* a, PcListEntry* b) {
    const bool ma = HoldsMail(a);
    const bool mb = HoldsMail(b);
    if (!ma && !mb) {
        return;
    }
    if (ma != mb) {
        Pc_TransferMail(ma ? a : b, ma ? b : a);
        return;
    }
    MailRecord* ra = Pc_FindMailOfCreature(a);
    MailRecord* rb = Pc_FindMailOfCreature(b);
    // Swapping the contents leaves both places and slot numbers valid, as neither creature moves.
    Pc_SwapMailRecords(ra, rb);
    int32_t index = 0;
    MarkMail(ListOf(ra, &index));
    MarkMail(ListOf(rb, &index));
}

// Whole boxes trade places by pointer, so the entries inside keep valid box pointers and
// positions.
void Pc_SwapBoxes(PcSourceBox* a, PcSourceBox* b) {
    a->modified = 1;
    b->modified = 1;
    auto place = [](PcSourceBox* g) -> int32_t {
        PcSourceGroup* s = g->group;
        for (int32_t i = 0; s != nullptr && i < s->box_count; i++) {
            if (s->boxes[i] == g) {
                return i;
            }
        }
        // Marks a box that has no source or is not listed in it; the pointer cells are then left
        // alone, though index and source are still swapped.
        return 255;
    };
    const int32_t pa = place(a);
    const int32_t pb = place(b);
    std::swap(a->index, b->index);
    std::swap(a->group, b->group);
    if (pa != 255 && pb != 255) {
        // The sources were swapped just above, so b's source is now a's old one, and its cell pa
        // still holds a. After the swap that cell holds b and the other holds a.
        std::swap(b->group->boxes[pa], a->group->boxes[pb]);
    }
}
