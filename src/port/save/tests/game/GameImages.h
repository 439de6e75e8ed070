#pragma once

// Flash images made by the game's own save code over the save harness's fake flash, for the save
// model's tests and benchmark (save_model_game_tests links game; the harness is
// Testing::SaveHarness).

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "data/creature.h"
#include "data/save.h"
#include "data/save_entries.h"
#include "data/save_records.h"
#include "game_link.h"
#include "kernel/heap.h"
#include "port/address/link_tables.h"
#include "port/save/SaveValue.h"
#include "testing/SaveTesting.h"

namespace SaveModelTesting {

using brevast_save::Bytes;
using Testing::SaveHarness;
using Testing::TestCodes;

inline constexpr uint32_t kRegion = HeapTag("SMDL");

inline CreatureRecord Member(uint8_t species, const char* nickname) {
    CreatureRecord r{};
    r.species = species;
    r.experience = 1000u * species;
    r.moves[0] = uint8_t(species + 1);
    r.dv = 0x1234;
    std::strcpy(r.nickname, nickname);
    const std::vector<uint8_t> trainer = TestCodes("IVO");
    std::memcpy(r.trainer_handheld, trainer.data(), trainer.size());
    return r;
}

// A blank flash reset and written by the game, then filled through its accessors, sealed and
// written again; `after` may damage the flash image afterwards.
inline Bytes GameImage(const std::function<void(Bytes&)>& after = nullptr) {
    link_install(&game_link);
    SaveHarness save;
    Heap_PushRegion(kRegion);
    Save_OpenAllBanks();
    Save_WriteAllBanks();
    for (int32_t box = 0; box < int32_t(kSaveTeamBoxes); box++) {
        Box_SelectCurrent(box);
        for (int32_t slot : {0, 3}) {
            uint8_t bytes[kSaveTeamSlotSize] = {};
            bytes[0] = kSaveFlagUsed;
            bytes[1] = 2;
            Save_Write16(bytes + kSaveHeaderValue, uint16_t(100 + box));
            const std::vector<uint8_t> name = TestCodes("TEAM" + std::to_string(box));
            std::memcpy(bytes + kSaveHeaderName, name.data(), name.size());
            for (int k = 0; k < 2; k++) {
                const CreatureRecord r = Member(uint8_t(10 * box + slot + k + 1), "TUFT");
                Creature_ToStored(&r, reinterpret_cast<CreatureStored*>(bytes + kSaveTeamSlotMembers + 60 * k));
            }
            bytes[kSaveTeamSlotValueByte] = uint8_t(slot);
            Box_WriteSlot(bytes, slot);
            Save_UpdateBlockChecksum(16, slot);
        }
    }
    Box_SelectCurrent(0);
    Box_SetName(2, "FAVES");
    Save_UpdateBlockChecksum(17, 2);
    // Creature-list writes into box 5, items, mail and a custom rule set through the entry layer.
    Save_SetBlockHeader(17, 5, 0, "BOXED", 9);
    for (int k = 0; k < 2; k++) {
        const CreatureRecord boxed = Member(uint8_t(77 + k), "RIVET");
        Save_WriteBlockEntry(17, 5, k, &boxed);
    }
    Save_UpdateBlockChecksum(17, 5);
    const uint8_t pairs[2][2] = {{4, 10}, {9, 1}};
    for (int k = 0; k < 2; k++) {
        Save_WriteBlockEntry(18, 0, k, pairs[k]);
    }
    Save_UpdateBlockChecksum(18, 0);
    MailRecord mail{};
    std::strcpy(mail.message, "HELLO");
    std::strcpy(mail.author, "IVO");
    mail.author_id = 1234;
    mail.species = 25;
    Save_WriteBlockEntry(22, 0, 0, &mail);
    Save_UpdateBlockChecksum(22, 0);
    RulesRecord rules{};
    std::memcpy(&rules, "CUP", 4);
    Save_WriteBlockEntry(24, 0, 0, &rules);
    Save_UpdateBlockChecksum(24, 0);
    uint8_t options[kSaveOptionsSize] = {};
    Settings_GetOptions(options);
    options[kSaveOptionsOutput] = 1;
    options[kSaveOptionsFlags] = 1;
    Settings_SetOptions(options);
    Settings_SetFlag(5);
    Save_UpdateBlockChecksum(20, 0);
    uint8_t header[kSavePartyHeaderSize] = {0x01, 0x02, 0x03};
    std::memcpy(header + 10, "TAV", 4);
    const CreatureRecord party[3] = {Member(25, "TIMBEL"), Member(4, "MOTE"), Member(7, "BOBBIN")};
    Save_StoreSuspendedParty(header, party, 3);
    Save_UpdateBlockChecksum(21, 0);
    Save_SealAllBanks();
    Save_WriteAllBanks();
    Heap_PopRegion(kRegion);
    Bytes image = save.flash.image;
    if (after) {
        after(image);
    }
    return image;
}

}  // namespace SaveModelTesting
