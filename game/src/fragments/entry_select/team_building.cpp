// The entry select's team-building states: the box list and the team panel opened on the
// participant's source, stepped and drawn every frame with the choice window, and the team the
// panel hands back.
#include <cstring>

#include "data/save_records.h"
#include "data/session.h"
#include "fragments/entry_select/entry_select.h"
#include "fragments/menu_library/menu_library.h"
#include "pending/pending.h"

namespace {

// Runs the box list and the team panel side by side: TeamBuilding_Open sets both up for the
// participant's source, TeamBuilding_Result steps them once per call, and TeamBuilding_Draw paints
// them from the same rectangle list. The panel alone decides when the step is over. The chosen
// members are copied into this one static array, so the next call of EntrySelect_ChosenMembers
// overwrites what an earlier one returned.
EntryMember gChosen[6];

}  // namespace

void TeamBuilding_Open(EntrySelectContext* c, int32_t source, int32_t last_present, int32_t registering) {
    EntrySetup* setup = c->setup;
    const int32_t p = c->participant;
    const int32_t slot = source >= 0 && source <= 3 ? source : kBoxListOnlyRentals;
    BoxList_Init(&c->box_list, c, setup->rules, EntrySelect_GetCurrentPad(c), slot, c->rentals);
    const bool bit = c->third_edition != 0 && slot <= 3;
    if (p >= 0 && p <= 3 && registering == 0) {
        // The bit follows the latest choice: participant 2 turns a mask of 1 into 5 with a
        // cartridge and the third_edition flag, and back into 1 otherwise. Registering leaves the
        // mask alone.
        setup->entry_mask = uint8_t(bit ? setup->entry_mask | (1u << p) : setup->entry_mask & ~(1u << p));
    }
    // A registration starts without a team, so the participant's own party is not handed to the
    // panel.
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

// Advances the windows as well as asking for the answer, so it belongs once in a frame. The result
// is written only when it returns true.
bool TeamBuilding_Result(EntrySelectContext* c, int32_t* result) {
    BoxList_Update(&c->box_list, c->rects);
    TeamPanel_Update(&c->team_panel, c->rects);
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
}

void EntrySelect_OpenPartyViews(EntrySelectContext* c, int32_t source, int32_t last_present, int32_t box_mode) {
    TeamBuilding_Open(c, source, last_present, box_mode);
}

bool EntrySelect_PartyViewsResult(EntrySelectContext* c, int32_t* result) {
    return TeamBuilding_Result(c, result);
}

// Members keep their positions: an empty one leaves a zeroed entry, and later ones do not move up.
// The name points into the panel's own party, so it lasts only as long as that does, and it is
// null when empty.
const EntryMember* EntrySelect_ChosenMembers(EntrySelectContext* c, const char** name, uint16_t* id) {
    const PartyPanel& party = c->team_panel.party;
    for (int32_t k = 0; k < 6; k++) {
        std::memset(&gChosen[k], 0, sizeof gChosen[k]);
        if (party.members[k].creature.species != 0) {
            gChosen[k].creature = party.members[k].creature;
            // The length is that of origin, so unused must be at least as large.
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
