// The program with the match screen in place of the game's main thread (the rest is the real
// kernel on the engine set-up): the cartridge's file table and the fixed message files read as
// the main loop does, the model loader's thread started, then the screen after a won cup battle run
// from its cartridge range again and again (argument 2, a record of side 1's three standing members
// against three fainted ones); with MATCH_DEMO_RUN=before the screen before that battle
// (argument 1).
#include <cstdlib>
#include <cstring>

#include "data/session.h"
#include "game_link.h"
#include "kernel/assets.h"
#include "kernel/boot.h"
#include "kernel/fragment.h"
#include "kernel/input.h"
#include "kernel/rom.h"
#include "models/model_loader.h"

namespace {

MatchRecord CupWin() {
    MatchRecord r{};
    r.participants[0] = 0;
    r.participants[1] = -1;
    r.participants[2] = r.participants[3] = -2;
    r.opponent_table = 0;
    r.mode = 0x000;
    r.room = 1;
    r.level_choice = -1;
    r.battle_result = 0;
    std::memset(r.battle_bytes, 0xFF, sizeof r.battle_bytes);
    const uint8_t order[6] = {0x00, 0x10, 0x01, 0x11, 0x02, 0x12};
    std::memcpy(r.battle_bytes, order, sizeof order);
    r.last_battle_byte = 0xFF;
    std::memset(r.picture_files, 0xFF, sizeof r.picture_files);
    std::memset(r.picture_images, 0xFF, sizeof r.picture_images);
    r.match_count = 3;
    for (int i = 0; i < 3; i++) {
        CreatureRecord& mine = r.parties[0][i];
        mine.species = uint8_t(1 + i);
        mine.level = 20;
        mine.max_hp = 60;
        mine.hp = uint16_t(60 - 25 * i);
        CreatureRecord& theirs = r.parties[1][i];
        theirs.species = uint8_t(3 - i);
        theirs.level = 20;
        theirs.max_hp = 50;
        theirs.hp = 0;
    }
    return r;
}

void RunMatch(void*) {
    RomTable_Load();
    Msg_LoadFixedFiles();
    Input_Init();
    ModelLoader_StartThread();
    const char* run = std::getenv("MATCH_DEMO_RUN");
    const uint32_t argument = run != nullptr && std::strcmp(run, "before") == 0 ? 1 : 2;
    for (;;) {
        static MatchRecord record;
        record = CupWin();
        Frag_RunImage(kLinkRange_fragment20, argument, uint64_t(reinterpret_cast<uintptr_t>(&record)));
    }
}

const bool g_installed = [] {
    Boot_SetMainEntryForTests(RunMatch);
    return true;
}();

}  // namespace
