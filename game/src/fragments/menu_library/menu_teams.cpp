// The menu library's box-team loader: a registered team of a team box read into a participant's six
// member slots and name, as the team selection screen takes it (MenuLib_LoadBoxTeamInto, answering
// the team's flag byte; a box or team outside the box, an unused slot or a closed bank loads
// nothing and answers 0), and MenuLib_DeleteBoxTeam (the later teams move forward, the last slot
// empties, one sealed write of the box's bank). Also the party panels' MemberEntry, their count and
// the lowest sum of three members' levels (600 with fewer than three), and the participants'
// colours.
#include <algorithm>
#include <cstring>

#include "data/handheld_text.h"
#include "data/save.h"
#include "data/save_format/save_format.h"
#include "data/save_records.h"
#include "data/session.h"
#include "fragments/menu_library/menu_library.h"

const uint8_t* MenuLib_GetPlayerColour(int32_t n) {
    static constexpr uint8_t kColours[5][3] = {{140, 140, 255}, {60, 210, 90}, {255, 100, 70}, {255, 240, 0},
                                               {255, 255, 255}};
    return kColours[n >= 0 && n < 4 ? n : 4];
}

int32_t MenuLib_CountPartyEntries(const MemberEntry* entries) {
    int32_t n = 0;
    while (n < 6 && entries[n].creature.species != 0) {
        n++;
    }
    return n;
}

int32_t MenuLib_GetLowestTrioLevelSum(const MemberEntry* entries) {
    const int32_t n = MenuLib_CountPartyEntries(entries);
    int32_t lowest = 600;
    for (int32_t i = 0; i < n; i++) {
        for (int32_t j = i + 1; j < n; j++) {
            for (int32_t k = j + 1; k < n; k++) {
                const int32_t sum = entries[i].creature.level + entries[j].creature.level + entries[k].creature.level;
                lowest = sum < lowest ? sum : lowest;
            }
        }
    }
    return lowest;
}

int32_t MenuLib_DeleteBoxTeam(int32_t box, int32_t n) {
    if (box < 0 || box >= int32_t(kSaveTeamBoxes) || n < 0 || n >= int32_t(kSaveSlotsPerTeamBox)) {
        return 0;
    }
    const int32_t previous = Box_SelectCurrent(box);
    uint8_t slot[kSaveTeamSlotSize];
    int32_t done = 1;
    for (int32_t s = n; s + 1 < int32_t(kSaveSlotsPerTeamBox) && done != 0; s++) {
        done = Box_ReadSlot(slot, s + 1) != 0 && Box_WriteSlot(slot, s) != 0 ? 1 : 0;
    }
    std::memset(slot, 0, sizeof slot);
    done = done != 0 && Box_WriteSlot(slot, int32_t(kSaveSlotsPerTeamBox) - 1) != 0 ? 1 : 0;
    Box_SelectCurrent(previous);
    if (done == 0) {
        return 0;
    }
    const int32_t bank = Save_GetBlockBank(16, box);
    Save_SealBank(bank);
    return Save_WriteBank(bank) == 1 ? 1 : 0;
}

int32_t MenuLib_LoadBoxTeamInto(EntryMember* team, char* name, int32_t box, int32_t n) {
    if (box < 0 || box >= int32_t(kSaveTeamBoxes) || n < 0 || n >= int32_t(kSaveSlotsPerTeamBox)) {
        return 0;
    }
    uint8_t slot[kSaveTeamSlotSize];
    const int32_t previous = Box_SelectCurrent(box);
    const int32_t read = Box_ReadSlot(slot, n);
    Box_SelectCurrent(previous);
    // A slot that holds no team (or a bank that is not open) lies outside the box's teams.
    if (read == 0 || (slot[0] & kSaveFlagUsed) == 0) {
        return 0;
    }
    const int32_t count = slot[kSaveTeamSlotCount] < 6 ? slot[kSaveTeamSlotCount] : 6;
    for (int32_t k = 0; k < 6; k++) {
        std::memset(&team[k], 0, sizeof team[k]);
        if (k < count) {
            Creature_FromStoredWithStats(&team[k].creature, reinterpret_cast<const CreatureStored*>(
                                                                slot + kSaveTeamSlotMembers + uint32_t(k) * kCreatureStoredSize));
        }
    }
    char text[kSaveHeaderNameSize + 1];
    Text_DecodeHandheldField(text, slot + kSaveHeaderName, kSaveHeaderNameSize);
    std::memset(name, 0, 12);
    std::memcpy(name, text, std::min(std::strlen(text), size_t(11)));
    return slot[kSaveTeamSlotValueByte];
}
