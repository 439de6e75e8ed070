// The entry select's views over its components, one per group of states: the source chooser (for a
// participant's team, and for the slot a team to register comes from), the registration menu, the
// registered-team list (to take a team, to look at them, to delete them), and the team building
// (the box list and the team panel opened on the participant's source, with the held-item chooser);
// each stepped with the choice window and the rectangle lists once a frame, drawn, its answer (the
// chosen members) handed to the states, the place it ends on handed to the next window. The card
// and the chooser are the screen's own.
#include <cstring>

#include "data/save_records.h"
#include "data/session.h"
#include "fragments/entry_select/entry_select.h"
#include "fragments/menu_library/menu_library.h"
#include "gbcart/gbcart.h"
#include "pending/pending.h"

namespace {

bool Last(const EntrySelectContext* c) {
    return EntrySelect_NextPresent(c->setup, c->participant) < 0;
}

void StartSource(EntrySelectContext* c, int32_t initial, int32_t first_time, int32_t registering) {
    const int32_t p = c->participant;
    const int32_t controller = p >= 0 && p <= 3 ? c->setup->map[p] : 0;
    SourcePicker_Start(&c->source, TeamSelect_GetCurrentPad(c), initial, controller, p < 0 ? 0 : p, first_time,
                       &c->place, MenuLib_GetStyleEntry(7), registering, TeamSelect_CountBoxTeams(c));
}

bool SourceResult(EntrySelectContext* c, int32_t* result) {
    SourcePicker_Update(&c->source, c->rects);
    c->place = SourcePicker_Place(&c->source);
    const int32_t r = SourcePicker_GetResult(&c->source);
    if (r == -2) {
        return false;
    }
    *result = r;
    return true;
}

}  // namespace

void EntrySelect_OpenSourceMenu(EntrySelectContext* c, int32_t participant, int32_t box_present, int32_t not_kind_14,
                                int32_t first_visit) {
    SourcePicker_Open(&c->source, box_present, not_kind_14, c->colour, c->background);
    const int32_t source = participant >= 0 && participant <= 3 ? c->setup->ports[participant] : kEntrySourceNone;
    StartSource(c, source == kEntrySourceNone ? -1 : source, first_visit, 0);
}

bool EntrySelect_SourceMenuResult(EntrySelectContext* c, int32_t* result) {
    return SourceResult(c, result);
}

void EntrySelect_OpenCartMenu(EntrySelectContext* c) {
    const bool rentals = c->setup->rules == nullptr || c->setup->rules->kind != 14;
    SourcePicker_Open(&c->source, int8_t(c->setup->unused) >= 0, rentals, c->colour, c->background);
    StartSource(c, -1, 0, 1);
}

bool EntrySelect_CartMenuResult(EntrySelectContext* c, int32_t* result) {
    return SourceResult(c, result);
}

void EntrySelect_DrawSourceMenu(EntrySelectContext* c) {
    SourcePicker_Draw(&c->source, c->rects);
}

void EntrySelect_OpenStorageDialog(EntrySelectContext* c) {
    RegMenu_Init(&c->reg_menu, c, TeamSelect_GetCurrentPad(c));
    RegMenu_Open(&c->reg_menu, &c->place);
}

bool EntrySelect_StorageDialogResult(EntrySelectContext* c, int32_t* result) {
    RegMenu_Update(&c->reg_menu, c->rects);
    EntrySelect_ChoiceUpdate(&c->choice, c->rects);
    c->place = RegMenu_Place(&c->reg_menu);
    const int32_t r = RegMenu_GetResult(&c->reg_menu);
    if (r == 0) {
        return false;
    }
    *result = r;
    return true;
}

void EntrySelect_DrawStorageDialog(EntrySelectContext* c) {
    RegMenu_Draw(&c->reg_menu, c->rects);
}

void EntrySelect_OpenBoxTeamList(EntrySelectContext* c, int32_t start) {
    TeamList_Open(&c->team_list, c, TeamSelect_GetCurrentPad(c), start);
    TeamList_Start(&c->team_list, &c->place, 0, Last(c));
}

bool EntrySelect_BoxTeamListResult(EntrySelectContext* c, int32_t* result) {
    TeamList_Update(&c->team_list, c->rects);
    EntrySelect_ChoiceUpdate(&c->choice, c->rects);
    CreatureCard_Update(&c->card, c->rects);
    c->place = TeamList_Place(&c->team_list);
    const int32_t r = TeamList_GetResult(&c->team_list);
    if (r == 0) {
        return false;
    }
    *result = r;
    return true;
}

void EntrySelect_OpenBoxList(EntrySelectContext* c, int32_t mode) {
    TeamList_Open(&c->team_list, c, TeamSelect_GetCurrentPad(c), 0);
    TeamList_Start(&c->team_list, &c->place, mode, 0);
}

bool EntrySelect_BoxListResult(EntrySelectContext* c, int32_t* result) {
    return EntrySelect_BoxTeamListResult(c, result);
}

void EntrySelect_DrawBoxLists(EntrySelectContext* c) {
    TeamList_Draw(&c->team_list, c->rects);
    CreatureCard_Draw(&c->card, c->rects);
}

// The card for the box list, the team panel and the team list: it opens on the screen's current
// controller and closes into the cell it grew from.
void CreatureCard_Open(EntrySelectContext* c, int32_t mode, const MemberEntry* entry, const uint32_t* blocked,
                       const ScreenRect* from, int32_t sound) {
    CreatureCard_OpenOn(&c->card, TeamSelect_GetCurrentPad(c), const_cast<MemberEntry*>(entry), mode, blocked, from,
                        from, sound);
}

int32_t CreatureCard_GetResult(EntrySelectContext* c, int32_t* item) {
    return CreatureCard_Answer(&c->card, item);
}

void CreatureCard_Close(EntrySelectContext* c) {
    CreatureCard_CloseCard(&c->card);
}

bool CreatureCard_InMoveDetail(EntrySelectContext* c) {
    return c->card.state >= kCardDetailOpening;
}

// Team building.

namespace {

EntryMember gChosen[6];

}  // namespace

void TeamBuilding_Open(EntrySelectContext* c, int32_t source, int32_t last_present, int32_t registering) {
    EntrySetup* setup = c->setup;
    const int32_t p = c->participant;
    const int32_t slot = source >= 0 && source <= 3 ? source : kBoxListOnlyRentals;
    // The items the source offers: the standard ones, and a cartridge's own.
    uint32_t items[kMenuItemSetWords] = {};
    MenuLib_AddStandardItems(items, true);
    if (slot <= 3) {
        MenuLib_AddCartItems(items, slot, true);
    }
    ItemPicker_Init(&c->item_picker, 155, 225, TeamSelect_GetCurrentPad(c), items);
    BoxList_Init(&c->box_list, c, setup->rules, TeamSelect_GetCurrentPad(c), slot, c->rentals);
    const bool bit = c->third_edition != 0 && slot <= 3;
    if (p >= 0 && p <= 3 && registering == 0) {
        setup->entry_mask = uint8_t(bit ? setup->entry_mask | (1u << p) : setup->entry_mask & ~(1u << p));
    }
    const EntryMember* team = registering == 0 && p >= 0 && p <= 3 ? setup->parties[p] : nullptr;
    // The cartridge's player name (within its 12 bytes) and trainer id; none for the rentals.
    char name[13] = {};
    uint16_t id = 0;
    if (slot <= 3) {
        GbCart_CopyTrainerIdAndName(slot, &id, name);
        name[12] = 0;
    }
    TeamPanel_Init(&c->team_panel, c, name, id, team, c->colour);
    BoxList_Open(&c->box_list, 0, last_present, MenuLib_GetStyleEntry(3));
    TeamPanel_Open(&c->team_panel, registering != 0 ? Box_FindFreeSlot() : -1, last_present, last_present);
}

bool TeamBuilding_Result(EntrySelectContext* c, int32_t* result) {
    BoxList_Update(&c->box_list, c->rects);
    TeamPanel_Update(&c->team_panel, c->rects);
    CreatureCard_Update(&c->card, c->rects);
    ItemPicker_Update(&c->item_picker, c->rects);
    EntrySelect_ChoiceUpdate(&c->choice, c->rects);
    c->place = BoxList_Place(&c->box_list);
    const int32_t r = TeamPanel_GetResult(&c->team_panel);
    if (r == 0) {
        return false;
    }
    *result = r;
    return true;
}

void TeamBuilding_Draw(EntrySelectContext* c) {
    BoxList_Draw(&c->box_list, c->rects);
    TeamPanel_Draw(&c->team_panel, c->rects);
    CreatureCard_Draw(&c->card, c->rects);
    ItemPicker_Draw(&c->item_picker, c->rects);
}

// The team panel's held-item assignment on the screen's chooser: it stays open from member to
// member.
void ItemPicker_Open(EntrySelectContext* c, int32_t item, const uint32_t* blocked) {
    ItemPicker_Open(&c->item_picker, item, blocked, 1);
}

int32_t ItemPicker_GetResult(EntrySelectContext* c) {
    return ItemPicker_GetResult(&c->item_picker);
}

void ItemPicker_Close(EntrySelectContext* c) {
    ItemPicker_Close(&c->item_picker);
}

void EntrySelect_OpenPartyViews(EntrySelectContext* c, int32_t source, int32_t last_present, int32_t box_mode) {
    TeamBuilding_Open(c, source, last_present, box_mode);
}

bool EntrySelect_PartyViewsResult(EntrySelectContext* c, int32_t* result) {
    return TeamBuilding_Result(c, result);
}

const EntryMember* EntrySelect_ChosenMembers(EntrySelectContext* c, const char** name, uint16_t* id) {
    const PartyPanel& party = c->team_panel.party;
    for (int32_t k = 0; k < 6; k++) {
        std::memset(&gChosen[k], 0, sizeof gChosen[k]);
        if (party.members[k].creature.species != 0) {
            gChosen[k].creature = party.members[k].creature;
            std::memcpy(gChosen[k].unused, party.members[k].origin, sizeof party.members[k].origin);
        }
    }
    *name = party.name[0] != 0 ? party.name : nullptr;
    *id = uint16_t(party.trainer_id);
    return gChosen;
}

void EntrySelect_DrawPartyViews(EntrySelectContext* c) {
    TeamBuilding_Draw(c);
}

// The held-item chooser the party views opened is closed; the box list and the team panel close
// themselves before the states leave the team building.
void EntrySelect_CloseViews(EntrySelectContext* c) {
    ItemPicker_Close(&c->item_picker);
}
