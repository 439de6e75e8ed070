// The six lists of the mobile-link screens, the player's party, own card side and team, and the
// writer of the player's own card and team into a cartridge's empty mobile buffers.
//
// The list operations, reading and storing (a cartridge list of no usable cartridge, slot 7, reads
// empty and writes nothing: header bit 19, since the two slot bits would make it slot 3), the team
// repair, the player's party, own card side and team, and `mobile_write_player_data`: the player's
// card and team into buffers that no file filled.
#include <algorithm>
#include <cstring>

#include "data/creature_list.h"
#include "data/handheld_text.h"
#include "data/save_records.h"
#include "fragments/mobile_link/mobile_link.h"
#include "game_link.h"
#include "gbcart/gbcart.h"
#include "graphics/sprite.h"
#include "kernel/assets.h"

namespace {

// Each list has two numbers. Open picks the kind (0x26 to 0x28) together with a slot when the
// header names a cartridge, and the type (24, 25, 27) when the header names the console. A list is
// set up by an Init call, filled by Read, edited in memory and put back by Store. The kind, type
// and record type have to match in all of these. kPartyKind has no type beside it because the
// party is read from a cartridge alone.
constexpr int32_t kRulesKind = 0x26;
constexpr int32_t kCardKind = 0x27;
constexpr int32_t kTeamKind = 0x28;
constexpr int32_t kPartyKind = 0x20;
constexpr int32_t kRulesType = 24;
constexpr int32_t kCardType = 25;
constexpr int32_t kTeamType = 27;
// A cartridge list of no usable cartridge (slot 7): the header's two slot bits cannot say so.
constexpr uint32_t kNoCartridge = 1u << 19;
constexpr uint8_t kPictureFile = 64;
constexpr uint8_t kEmptyName = 0x50;

// Packs the capacity from bit 0, the console flag in bit 16, the slot in bits 17 and 18 and
// kNoCartridge in bit 19, with the count left at 0 in bits 8 to 15. Capacity 3 on slot 2 gives
// 0x40003. Slot 7 with capacity 3 gives 0xE0003, where the slot bits alone would read as slot 3.
uint32_t Header(int32_t capacity, int32_t console, int32_t slot) {
    uint32_t h = uint32_t(capacity) | (console != 0 ? 0x10000u : 0) | uint32_t(slot & 3) << 17;
    return console == 0 && uint32_t(slot) > 3 ? h | kNoCartridge : h;
}

template <typename List>
void SetCount(List* list, int32_t count) {
    // The count has only bits 8 to 15, so it must stay within 0 to 255. A larger or negative value
    // would run into the console and slot bits.
    list->header = (list->header & ~0xFF00u) | uint32_t(count) << 8;
}

template <typename List, typename Entry>
bool Full(const List* list) {
    return MobileList_Count(list->header) >= MobileList_Capacity(list->header);
}

template <typename List, typename Entry>
void Append(List* list, const Entry* entry) {
    const int32_t n = MobileList_Count(list->header);
    // A full list drops the entry without telling the caller, so a screen that must know asks the
    // matching Is...ListFull first.
    if (n < MobileList_Capacity(list->header)) {
        list->entries[n] = *entry;
        SetCount(list, n + 1);
    }
}

template <typename List, typename Entry>
void Replace(List* list, const Entry* entry, int32_t index) {
    if (index >= 0 && index < MobileList_Count(list->header)) {
        list->entries[index] = *entry;
    }
}

template <typename List>
void Remove(List* list, int32_t index) {
    const int32_t n = MobileList_Count(list->header);
    if (index >= 0 && index < n) {
        // The ranges overlap, which std::copy allows because the target starts before the source.
        // With three entries and index 0, entries 1 and 2 move to 0 and 1 and the count becomes 2.
        // Entry 2 keeps its old bytes behind the count, and the rules list clears these
        // afterwards.
        std::copy(list->entries + index + 1, list->entries + n, list->entries + index);
        SetCount(list, n - 1);
    }
}

template <typename List>
void Swap(List* list, int32_t a, int32_t b) {
    const int32_t n = MobileList_Count(list->header);
    if (a >= 0 && b >= 0 && a < n && b < n) {
        std::swap(list->entries[a], list->entries[b]);
    }
}

// The list's source: the console's block type, or the cartridge's kind on the header's slot;
// null for a cartridge list of no cartridge.
CreatureList* Open(uint32_t header, int32_t type, int32_t kind, uint8_t mode) {
    if (MobileList_IsConsole(header)) {
        return CreatureList_Open(type, 0, 0, mode);
    }
    return (header & kNoCartridge) != 0 ? nullptr : CreatureList_Open(kind, MobileList_Slot(header), 0, mode);
}

template <typename List>
void Read(List* list, int32_t type, int32_t kind) {
    CreatureList* source = Open(list->header, type, kind, kCreatureListRead);
    // The header and entries stay as they were when nothing opens, so a list reads as empty here
    // only if its count was 0 before the call.
    if (source == nullptr) {
        return;
    }
    const int32_t n = CreatureList_Read(list->entries, MobileList_Capacity(list->header), source);
    // A negative result becomes 0 and a large one stops at the capacity, so the count neither
    // spoils the header nor points past the entries.
    SetCount(list, std::clamp(n, 0, MobileList_Capacity(list->header)));
    CreatureList_Close(source);
}

template <typename List>
bool Store(List* list, int32_t type, int32_t kind) {
    // A list of no cartridge counts as stored, since there is nowhere to write. This is tested
    // before Open, whose null would otherwise be reported as a failure.
    if (!MobileList_IsConsole(list->header) && (list->header & kNoCartridge) != 0) {
        return true;
    }
    CreatureList* source = Open(list->header, type, kind, kCreatureListWrite);
    if (source == nullptr) {
        return false;
    }
    const int32_t n = MobileList_Count(list->header);
    // An empty list is still opened for writing and closed, but the writer is not called. Written
    // and n are then both 0, which counts as success.
    const int32_t written = n > 0 ? CreatureList_Write(list->entries, n, source) : 0;
    CreatureList_Close(source);
    return written == n;
}

// The cartridge's party as the screens use it: every creature healed, eggs and species outside
// 1-251 skipped, at most six; the places after the last kept one species 0.
int32_t ReadParty(int32_t slot, CreatureRecord* party) {
    // Cleared ahead of the checks, so the early returns also leave a party that reads as empty.
    std::memset(party, 0, 6 * sizeof(CreatureRecord));
    int32_t kept = 0;
    if (slot < 0 || slot > 3 || GbCart_GetLoadError(slot) != 0) {
        return 0;
    }
    CreatureList* list = CreatureList_Open(kPartyKind, slot, 0, kCreatureListRead);
    if (list == nullptr) {
        return 0;
    }
    CreatureRecord c;
    // Counts creatures read, not creatures kept, so skipped ones use up the six tries. If the
    // second of six is an egg, five are kept and they close up to places 0 to 4.
    for (int32_t taken = 0; taken < 6 && CreatureList_Read(&c, 1, list) == 1; taken++) {
        Creature_HealFully(&c);
        if ((c.flags & kCreatureFlagEgg) != 0 || c.species < 1 || c.species > 251) {
            continue;
        }
        party[kept++] = c;
    }
    CreatureList_Close(list);
    return kept;
}

// The leading creatures of a party, up to the first species 0.
int32_t Leading(const CreatureRecord* party) {
    // Finds the count again from the records alone. This works because ReadParty leaves no gaps
    // and zeroes what follows the last kept creature.
    int32_t n = 0;
    while (n < 6 && party[n].species != 0) {
        n++;
    }
    return n;
}

// The trainer's name from the cartridge, cut to a field of `size` bytes with its end.
void CopyName(int32_t slot, char* field, size_t size) {
    char name[15] = {};
    GbCart_CopyTrainerName(slot, name);
    // Forces an end inside the local buffer, so strlen below stops within 15 bytes.
    name[14] = 0;
    std::memset(field, 0, size);
    // The size must be at least 1. The field is already zero and at most size - 1 bytes are
    // copied, so it ends in a zero: a field of 8 bytes keeps the first 7 characters of a longer
    // name.
    std::memcpy(field, name, std::min(std::strlen(name), size - 1));
}

void PackCreatures(TeamPairHalf* side, const CreatureRecord* party, int32_t count) {
    for (int32_t i = 0; i < 6; i++) {
        if (i < count) {
            Creature_ToStored(&party[i], &side->creatures[i]);
        } else {
            // An unused place is not all zeros: byte 36 of the stored record is set to kEmptyName
            // after the clearing, so the order of these two lines matters.
            std::memset(&side->creatures[i], 0, sizeof side->creatures[i]);
            reinterpret_cast<uint8_t*>(&side->creatures[i])[36] = kEmptyName;
        }
    }
}

}  // namespace

void MobileLink_InitRulesList(MobileRulesList* list, int32_t console, int32_t slot) {
    std::memset(list, 0, sizeof *list);
    // The capacity depends on the source: 8 rule sets on the console, 5 on a cartridge. Read and
    // Append trust this number as their limit, so it must not exceed the entries array.
    list->header = Header(console != 0 ? 8 : 5, console, slot);
}
void MobileLink_InitCardList(MobileCardList* list, int32_t console, int32_t slot) {
    std::memset(list, 0, sizeof *list);
    list->header = Header(console != 0 ? 6 : 3, console, slot);
}
void MobileLink_InitTeamList(MobileTeamList* list, int32_t console, int32_t slot) {
    std::memset(list, 0, sizeof *list);
    // A cartridge holds a single team, so its list is full after one Append, while the console
    // list takes 8.
    list->header = Header(console != 0 ? 8 : 1, console, slot);
}

void MobileLink_ReadRulesList(MobileRulesList* list) {
    Read(list, kRulesType, kRulesKind);
}
void MobileLink_ReadCardList(MobileCardList* list) {
    Read(list, kCardType, kCardKind);
}
void MobileLink_ReadTeamList(MobileTeamList* list) {
    // The count drops to 0 first, so a source that does not open leaves an empty list even when
    // this one was filled before, and the repair loop has nothing to visit.
    SetCount(list, 0);
    Read(list, kTeamType, kTeamKind);
    for (int32_t i = 0; i < MobileList_Count(list->header); i++) {
        MobileLink_RepairTeam(&list->entries[i]);
    }
}

// Returns false when the source does not open or takes fewer entries than the count. Only counted
// entries go to the writer; clearing the tail concerns the copy in memory.
bool MobileLink_StoreRulesList(MobileRulesList* list) {
    MobileLink_ClearRulesTail(list);
    return Store(list, kRulesType, kRulesKind);
}
bool MobileLink_StoreCardList(MobileCardList* list) {
    return Store(list, kCardType, kCardKind);
}
bool MobileLink_StoreTeamList(MobileTeamList* list) {
    return Store(list, kTeamType, kTeamKind);
}

bool MobileLink_IsRulesListFull(const MobileRulesList* list) {
    return Full<MobileRulesList, RulesRecord>(list);
}
bool MobileLink_IsCardListFull(const MobileCardList* list) {
    return Full<MobileCardList, MobileBattleCard>(list);
}
bool MobileLink_IsTeamListFull(const MobileTeamList* list) {
    return Full<MobileTeamList, MobileTeam>(list);
}

void MobileLink_AppendRules(MobileRulesList* list, const RulesRecord* rules) {
    Append(list, rules);
    MobileLink_ClearRulesTail(list);
}
void MobileLink_AppendCard(MobileCardList* list, const MobileBattleCard* card) {
    Append(list, card);
}
void MobileLink_AppendTeam(MobileTeamList* list, const MobileTeam* team) {
    Append(list, team);
}
void MobileLink_ReplaceRules(MobileRulesList* list, const RulesRecord* rules, int32_t index) {
    Replace(list, rules, index);
    MobileLink_ClearRulesTail(list);
}
void MobileLink_ReplaceCard(MobileCardList* list, const MobileBattleCard* card, int32_t index) {
    Replace(list, card, index);
}
void MobileLink_ReplaceTeam(MobileTeamList* list, const MobileTeam* team, int32_t index) {
    Replace(list, team, index);
}
void MobileLink_RemoveRules(MobileRulesList* list, int32_t index) {
    Remove(list, index);
    MobileLink_ClearRulesTail(list);
}
void MobileLink_RemoveCard(MobileCardList* list, int32_t index) {
    Remove(list, index);
}
void MobileLink_RemoveTeam(MobileTeamList* list, int32_t index) {
    Remove(list, index);
}
void MobileLink_SwapRules(MobileRulesList* list, int32_t a, int32_t b) {
    Swap(list, a, b);
    MobileLink_ClearRulesTail(list);
}
void MobileLink_SwapCards(MobileCardList* list, int32_t a, int32_t b) {
    Swap(list, a, b);
}
void MobileLink_SwapTeams(MobileTeamList* list, int32_t a, int32_t b) {
    Swap(list, a, b);
}

// Zeroes the places from the count up to the capacity, and at most up to place 8. A cartridge list
// with 2 of 5 entries has places 2, 3 and 4 cleared. It runs after each change to the rules list,
// so a removed rule set does not linger behind the count.
void MobileLink_ClearRulesTail(MobileRulesList* list) {
    const int32_t capacity = std::min(MobileList_Capacity(list->header), 8);
    for (int32_t i = MobileList_Count(list->header); i < capacity; i++) {
        std::memset(&list->entries[i], 0, sizeof list->entries[i]);
    }
}

// Stricter than the filter in ReadParty, because a creature of level 0 is refused as well.
bool MobileLink_IsCreatureUsable(const CreatureRecord* c) {
    return (c->flags & kCreatureFlagEgg) == 0 && c->species >= 1 && c->species <= 251 && c->level != 0;
}

void MobileLink_RepairTeam(MobileTeam* team) {
    int32_t kept = 0;
    for (int32_t i = 0; i < 6; i++) {
        if (MobileLink_IsCreatureUsable(&team->members[i])) {
            // Closes the gaps in place and keeps the order. kept never passes i, so no member is
            // overwritten before it has been looked at. If places 0, 2 and 5 are usable, they end
            // up in 0, 1 and 2.
            team->members[kept++] = team->members[i];
        }
    }
    for (int32_t i = kept; i < 6; i++) {
        // Only the species is cleared; the other fields keep their old bytes. That is enough for
        // readers that stop at the first species 0.
        team->members[i].species = 0;
    }
}

void MobileLink_LoadOwnParty(MobileLinkState* s) {
    const int32_t slot = s->sel.slot;
    // Slot 7 is refused inside ReadParty, which leaves the party empty, so no pictures are loaded.
    const int32_t kept = ReadParty(slot, s->party);
    if (kept > 0 && s->load_party_pictures != 0) {
        for (int32_t i = 0; i < kept; i++) {
            // Pictures follow the closed-up party, so picture i belongs to party[i] and not to the
            // creature's place on the cartridge.
            Picture_LoadForCreature(s->party_pictures[i], s->party[i].species, &s->party[i]);
        }
    }
    s->trainer_id = 0;
    std::memset(s->trainer_name, 0, sizeof s->trainer_name);
    if (slot <= 3) {
        char name[12] = {};
        GbCart_CopyTrainerIdAndName(slot, &s->trainer_id, name);
        // Copies all 12 bytes of the zeroed buffer, so trainer_name must have at least that much
        // room.
        std::memcpy(s->trainer_name, name, sizeof name);
    }
}

// Needs the party already loaded by MobileLink_LoadOwnParty, since the creatures come from the
// state and not from the cartridge. Without a cartridge the id is 0 and the name is a fixed text.
void MobileLink_BuildOwnCardSide(TeamPairHalf* side, MobileLinkState* s) {
    const int32_t slot = s->sel.slot;
    char name[15] = {};
    if (slot > 3) {
        side->entry_word = 0;
        std::memcpy(name, gMobileLinkNoCartName, sizeof gMobileLinkNoCartName);
        name[sizeof gMobileLinkNoCartName - 1] = 0;
    } else {
        // The id is cut to its low 16 bits, the width of this field.
        side->entry_word = uint16_t(GbCart_GetTrainerId(slot));
        CopyName(slot, name, sizeof name);
    }
    Text_EncodeHandheldField(side->name, name, sizeof side->name);
    PackCreatures(side, s->party, Leading(s->party));
    side->value0 = kPictureFile;
    side->value1 = 1;
    const char* shown = Msg_Get(41, 41);
    std::memset(side->second_name, 0, sizeof side->second_name);
    // When there is no message, the second name stays all zero. Otherwise the copy stops one byte
    // short, so the zero at the end survives.
    if (shown != nullptr) {
        std::strncpy(reinterpret_cast<char*>(side->second_name), shown, sizeof side->second_name - 1);
    }
}

void MobileLink_BuildOwnTeam(MobileTeam* team, MobileLinkState* s) {
    // Takes all six places, the empty ones included, so the party's species 0 marks carry over to
    // the team.
    std::memcpy(team->members, s->party, sizeof team->members);
    std::memset(team->name, 0, sizeof team->name);
    if (s->sel.slot <= 3) {
        team->trainer_id = uint16_t(GbCart_GetTrainerId(s->sel.slot));
        CopyName(s->sel.slot, team->name, sizeof team->name);
    } else {
        team->trainer_id = 0;
        team->name[0] = char(gMobileLinkNoCartTeamName);
    }
}

MobileCardList* MobileLink_CardListOf(MobileLinkState* s, int32_t source) {
    // Source 1 is the cartridge and any other value means the console. MobileLink_TeamListOf
    // follows the same rule.
    return source == 1 ? &s->lists.cart_cards : &s->lists.console_cards;
}
MobileTeamList* MobileLink_TeamListOf(MobileLinkState* s, int32_t source) {
    return source == 1 ? &s->lists.cart_team : &s->lists.console_teams;
}

void MobileLink_LoadLists(MobileLinkState* s) {
    const int32_t slot = s->sel.slot;
    // The cartridge's buffers are loaded, and filled with the player's data where needed, before
    // any list is opened, so the reads below see that data. Slot 7 skips this step, and its three
    // cartridge lists then read empty.
    if (slot <= 3) {
        GbCart_LoadMainExtraAndBoxes(slot);
        GbCart_LoadMobileDataBuffer(slot);
        GbCart_LoadMobileTeamBuffer(slot);
        mobile_write_player_data(slot);
    }
    MobileLists& l = s->lists;
    // Init has to come before Read, which takes both the capacity and the source from the header.
    // Console lists pass slot 0, as Open does not look at it for them.
    MobileLink_InitRulesList(&l.cart_rules, 0, slot);
    MobileLink_InitRulesList(&l.console_rules, 1, 0);
    MobileLink_InitCardList(&l.cart_cards, 0, slot);
    MobileLink_InitCardList(&l.console_cards, 1, 0);
    MobileLink_InitTeamList(&l.cart_team, 0, slot);
    MobileLink_InitTeamList(&l.console_teams, 1, 0);
    MobileLink_ReadRulesList(&l.cart_rules);
    MobileLink_ReadRulesList(&l.console_rules);
    MobileLink_ReadCardList(&l.cart_cards);
    MobileLink_ReadCardList(&l.console_cards);
    MobileLink_ReadTeamList(&l.cart_team);
    MobileLink_ReadTeamList(&l.console_teams);
    // A full copy of the lists as loaded, taken after the teams were repaired, so the repair
    // itself makes no difference between the two.
    s->reference = l;
    MobileLink_LoadOwnParty(s);
}

// Needs a slot from 0 to 3. Unlike MobileLink_BuildOwnCardSide, it uses the trainer's name twice:
// encoded in name, and as copied from the cartridge in second_name.
void mobile_build_player_side(TeamPairHalf* side, int32_t slot, const CreatureRecord* party, int32_t count) {
    side->entry_word = uint16_t(GbCart_GetTrainerId(slot));
    char name[15] = {};
    CopyName(slot, name, sizeof name);
    Text_EncodeHandheldField(side->name, name, sizeof side->name);
    PackCreatures(side, party, std::clamp(count, 0, 6));
    side->value0 = kPictureFile;
    side->value1 = 1;
    std::memset(side->second_name, 0, sizeof side->second_name);
    std::strncpy(reinterpret_cast<char*>(side->second_name), name, sizeof side->second_name - 1);
}

void mobile_write_player_data(int32_t slot) {
    // The range test stands before the calls that take the slot, so they are not reached with a
    // slot outside 0 to 3. A cartridge that does not need the data is left alone.
    if (!enh_mobile_brevast_enabled() || slot < 0 || slot > 3 || GbCart_GetLoadError(slot) != 0 ||
        !GbCart_MobileNeedsPlayerData(slot)) {
        return;
    }
    CreatureRecord party[6];
    const int32_t kept = ReadParty(slot, party);
    // With no creature kept, neither card nor team is written.
    if (kept == 0) {
        return;
    }
    MobileBattleCard card;
    std::memset(&card, 0, sizeof card);
    // Both halves of the card get the same player side.
    for (TeamPairHalf& side : card.halves) {
        mobile_build_player_side(&side, slot, party, kept);
    }
    // If the preset is not found, the rules stay zero from the clearing above.
    if (const RulesRecord* preset = Rules_GetPreset(5)) {
        card.rules = *preset;
    }
    card.mode = 32;
    card.room = 0;
    GbCart_WriteListEntry(kCardKind, slot, 0, 0, &card);
    MobileTeam team;
    std::memset(&team, 0, sizeof team);
    CopyName(slot, team.name, sizeof team.name);
    team.trainer_id = uint16_t(GbCart_GetTrainerId(slot));
    for (int32_t i = 0; i < kept; i++) {
        // The team holds the party in reverse order, unlike the card: with three kept, places 0, 1
        // and 2 take party 2, 1 and 0. The places after them stay species 0.
        team.members[i] = party[kept - 1 - i];
    }
    GbCart_WriteListEntry(kTeamKind, slot, 0, 0, &team);
}
