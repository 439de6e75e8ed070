// The entry select's participants: who is present (map value -1 or above), the next and previous
// present participant, the at-most-one-human test, the start state by source (a box source empties
// the slots), the members stored from the party views (held items dropped under rules without them,
// the default name and id 0 without a trainer name) and the result by state.
#include <cstdio>
#include <cstring>

#include "data/session.h"
#include "fragments/entry_select/entry_select.h"
#include "fragments/rules_common/rules_common.h"
#include "kernel/assets.h"

bool EntrySelect_IsPresent(const EntrySetup* setup, int32_t participant) {
    return participant >= 0 && participant <= 3 && setup->map[participant] >= -1;
}

int32_t EntrySelect_FirstPresent(const EntrySetup* setup) {
    return EntrySelect_NextPresent(setup, -1);
}

int32_t EntrySelect_NextPresent(const EntrySetup* setup, int32_t a) {
    for (int32_t p = a + 1; p <= 3; p++) {
        if (EntrySelect_IsPresent(setup, p)) {
            return p;
        }
    }
    return -1;
}

int32_t EntrySelect_PreviousPresent(const EntrySetup* setup, int32_t a) {
    for (int32_t p = a - 1; p >= 0; p--) {
        if (EntrySelect_IsPresent(setup, p)) {
            return p;
        }
    }
    return -1;
}

bool EntrySelect_AtMostOneHuman(const EntrySetup* setup) {
    int32_t humans = 0;
    for (int8_t m : setup->map) {
        humans += m >= 0 && m <= 3;
    }
    return humans <= 1;
}

int32_t EntrySelect_StartState(EntrySetup* setup, int32_t participant) {
    const int32_t source = setup->ports[participant];
    if (source < 4 || source == 6) {
        return kEntryStateTeamBuilding;
    }
    if (source == kEntrySourceBox) {
        std::memset(setup->parties[participant], 0, sizeof(setup->parties[participant]));
        return kEntryStateBoxTeam;
    }
    return kEntryStateSourceMenu;
}

int32_t EntrySelect_AfterParticipant(EntrySetup* setup, int32_t* participant) {
    const int32_t next = EntrySelect_NextPresent(setup, *participant);
    if (next < 0) {
        return kEntryStateFinished;
    }
    *participant = next;
    return EntrySelect_StartState(setup, next);
}

void EntrySelect_StoreMembers(EntrySetup* setup, int32_t a, const EntryMember* members, const char* trainer_name,
                              uint16_t trainer_id) {
    const bool items = setup->rules != nullptr && RulesFlags_HeldItemsAllowed(setup->rules);
    for (int32_t i = 0; i < 6; i++) {
        EntryMember& slot = setup->parties[a][i];
        std::memcpy(&slot, &members[i], sizeof(CreatureRecord) + 4);
        if (!items) {
            slot.creature.held_item = 0;
        }
    }
    char* name = setup->names[a];
    std::memset(name, 0, sizeof(setup->names[a]));
    if (trainer_name != nullptr && trainer_name[0] != '\0') {
        std::strncpy(name, trainer_name, sizeof(setup->names[a]) - 1);
        setup->entry_words[a] = trainer_id;
    } else {
        const char* fallback = Msg_Get(15, 98 + setup->map[a]);
        std::snprintf(name, sizeof(setup->names[a]), "%s", fallback != nullptr ? fallback : "");
        setup->entry_words[a] = 0;
    }
}

int32_t EntrySelect_Result(int32_t state) {
    return state == kEntryStateBack ? -1 : state == kEntryStateFinished ? 1 : 0;
}
