// The debug battle: one entry of the Battle Debug list (or Move Debug's fixed one) played through
// the game's own battle flow (party entry, the screen before the battle, the order select, the
// battle, the screen after it), with the debug flags set for its whole length. Game main thread.
#include <cstdio>
#include <cstring>

#include "data/session.h"
#include "enhancements/battle/battle_cheats.h"
#include "enhancements/debug_menus/debug_battle.h"
#include "enhancements/debug_menus/debug_menus.h"
#include "enhancements/castle/glc_cup.h"
#include "enhancements/castle/glc_extra.h"
#include "game_link.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/sched.h"
#include "host/enhancements/EnhancementSettings.h"
#include "sound/driver.h"
#include "sound/game_sound.h"

namespace {

constexpr uint16_t kCastle = 0x300, kPairs = 0x400, kRival = 0x600, kDivisions = 2;
constexpr int32_t kExtraTable = 126;  // "~": the extra trainer's own table

uint64_t Arg(const void* p) {
    return reinterpret_cast<uint64_t>(p);
}

// Images 18 and 11 are loaded before 14 runs. dbg_battle_run goes on to the battle on a result of
// 1 and to its clean-up on any other.
uint32_t PartyEntry(EntrySetup* setup) {
    Frag_LoadImage(kLinkRange_fragment18);
    Frag_LoadImage(kLinkRange_fragment11);
    return Frag_RunImage(kLinkRange_fragment14, 0, Arg(setup));
}
uint32_t MatchScreen(int32_t when, MatchRecord* record) {
    return Frag_RunImage(kLinkRange_fragment20, uint64_t(when), Arg(record));
}
uint32_t OrderSelect(BattleParams* params) {
    Frag_LoadImage(kLinkRange_fragment80);
    Frag_LoadImage(kLinkRange_fragment11);
    return Frag_RunImage(kLinkRange_fragment12, 0, Arg(params));
}
void Battle(int32_t stage, BattleSetup* teams) {
    Frag_LoadImage(kLinkRange_fragment27);
    Frag_RunImage(kLinkRange_fragment79, uint64_t(int64_t(stage)), Arg(teams));
}

// The participants of each kind of session (castle, 0x0400, 0x0600, the rest): no table of them
// is known, so every row reads as zeros.
constexpr int8_t kParticipantPresets[4][4] = {};

int32_t PresetOf(uint16_t mode) {
    return mode == kCastle ? 0 : mode == kPairs ? 1 : mode == kRival ? 2 : 3;
}

// The battle parameters, a frame apart until the session has them (none without a session).
BattleParams* ReadyParams() {
    // There is no limit on the frames waited: the loop ends when the parameters exist or the
    // session is gone, and RunPass takes null as the end of the run.
    for (;;) {
        if (BattleParams* p = Session_BuildBattleParams()) return p;
        if (Session_GetCurrent() == nullptr) return nullptr;
        GfxTask_WaitFrames(1);
    }
}

// 1: the session of the entry.
void CreateSession(const DbgBattleEntry& e, int32_t round, int32_t* music_scene, int32_t* music_base) {
    Session_CreateForMode(0);
    if (e.mode == kPairs) {
        // The academy's link record: the battle's rank and opponent.
        if (SessionPartyRef* link = Session_AttachPartyRef(nullptr)) {
            // The list's rooms 25 to 27 become ranks 0 to 2.
            link->rank = uint8_t(e.room - 25);
            link->opponent = e.row;
        }
        Session_SetMatchCount(1);
    }
    func_8006B7D8(0);
    const int8_t* p = kParticipantPresets[PresetOf(e.mode)];
    Session_SetParticipants(p[0], p[1], p[2], p[3]);
    Session_SetMode(e.mode);
    func_8006AC28(0);
    if (round != 0) {
        Session_SetFlags(kSessionSecondRound);
    } else {
        Session_ClearFlags(kSessionSecondRound);
    }
    Session_SetRoom(e.room);
    Session_SetRulesIndex(Session_ModeToRulesIndex(e.mode, e.room, round));
    Session_SetOpponentTable(e.mode, e.room, round);
    // Castle rooms 5 to 24 are passed as 1 to 20. Other modes keep the caller's starting values,
    // which BattleMusic does not read for them.
    if (e.mode == kCastle) func_80067930(e.room - 4, music_scene, music_base);
    if (e.extra == 255) {
        Session_SetMatch(e.row);
    } else if (SessionRecord* s = Session_GetCurrent()) {
        // This has to follow Session_SetOpponentTable, which would otherwise replace 126 with the
        // room's table. dbg_battle_table answers 126 with a table of one trainer, hence match 0.
        s->opponent_table = kExtraTable;
        Session_SetMatch(0);
    }
}

// 4's battle music: its scene and index.
void BattleMusic(const DbgBattleEntry& e, int32_t music_scene, int32_t music_base, int32_t* scene, int32_t* index) {
    // A castle room's index counts up from its base: match 2 with a base of 4 gives 6, and a base
    // of -1 counts as 1, giving 3. The extra trainers share the castle's mode, so they are tested
    // before the plain castle case.
    const int32_t match = Session_GetMatch();
    if (e.mode == kCastle && e.extra == 0) {
        *scene = 17, *index = 10;
    } else if (e.mode == kCastle && e.extra == 1) {
        *scene = 18, *index = 0;
    } else if (e.mode == kCastle) {
        *scene = music_scene, *index = match + (music_base == -1 ? 1 : music_base);
    } else if (e.mode == kPairs) {
        *scene = 18, *index = 0;
    } else {
        *scene = Session_RulesToSceneArg(Session_GetRulesIndex()), *index = match + 1;
    }
}

// What ended a pass of the battle loop.
enum class Pass { kEnd, kPartyEntry, kAgain };

// 4 and 5: one pass of the battle loop.
Pass RunPass(const DbgBattleEntry& e, int32_t music_scene, int32_t music_base) {
    // These two modes have no party entry in dbg_battle_run. Their match screen is followed by
    // Session_ApplyMatchChoices instead of a copy of the record's match, and leaving the order
    // select ends the run because there is no party screen to go back to.
    const bool choices = e.mode == kDivisions || e.mode == kPairs;
    Sound_SetScene(9, 0, 0);
    if (MatchRecord* record = Session_BuildMatchRecord()) {
        dbg_battle_screens.match_screen(1, record);
        if (choices) {
            Session_ApplyMatchChoices();
        } else {
            Session_SetMatch(record->match_index);
            Session_SetMatchCount(record->match_count);
        }
    }
    // Worked out after the match screen, since the steps above may have moved the session to
    // another match.
    const int32_t stage = e.extra != 255 ? enh_extra_trainer_stage(e.extra)
                                         : Session_ModeToStage(e.mode, e.room, Session_GetMatch());
    Session_SetStage(stage);
    BattleParams* params = ReadyParams();
    if (params == nullptr) return Pass::kEnd;
    if (dbg_battle_screens.order_select(params) != 1) return choices ? Pass::kEnd : Pass::kPartyEntry;
    Sound_SetStageMusicIndex(stage);
    int32_t scene = 0, index = 0;
    BattleMusic(e, music_scene, music_base, &scene, &index);
    Sound_SetScene(8, scene, index);
    Music_Play(90);
    enh_extra_stage_note(stage);
    // A negative stage skips the battle but not the steps after it.
    if (stage >= 0) dbg_battle_screens.battle(stage, Session_GetTeamRecords());
    Sound_SetScene(10, 0, 0);
    // Move Debug is one battle per run: it stops here without the screen after the battle,
    // whatever the outcome.
    if (enh_move_debug_battle) return Pass::kEnd;
    uint32_t result = 0;
    if (MatchRecord* record = Session_BuildMatchRecordAlt()) {
        result = dbg_battle_screens.match_screen(2, record);
        if (enh_glc_continues_mode() != 0) func_8006B7D8(record->continues);
    }
    std::fprintf(stderr, "[battle-debug] after the battle: %d\n", int(result));
    // Results 1 and 6 play another pass without a new party entry, which sits outside the pass
    // loop. Any other result ends the run, as does the 0 that stays when no record could be built.
    return result == 1 || result == 6 ? Pass::kAgain : Pass::kEnd;
}

}  // namespace

// RunPass and dbg_battle_run reach the screens through these pointers, so a replaced member takes
// effect from its next call.
DbgBattleScreens dbg_battle_screens = {PartyEntry, MatchScreen, OrderSelect, Battle};

// Plays one entry from session set-up to clean-up, and returns when the run is over. For Move
// Debug the caller sets the flag, species and move beforehand; the extra trainer and the round are
// set here. The running flag goes up before the session is built, so that table requests made
// during the run can get the built tables.
void dbg_battle_run(const DbgBattleEntry& entry) {
    // Move Debug stays in round 0 even if the battle list was left on the second round.
    const int32_t round = enh_move_debug_battle ? 0 : dbg_battle_state.second_round != 0 ? 1 : 0;
    enh_debug_choice.extra = entry.extra == 255 ? -1 : entry.extra;
    enh_debug_choice.second_round = round;
    enh_debug_battle_running_flag = true;
    Heap_PushRegion(HeapTag("btpc"));
    int32_t music_scene = 0, music_base = 1;
    CreateSession(entry, round, &music_scene, &music_base);
    std::fprintf(stderr, "[battle-debug] mode 0x%X room %d row %d extra %d round %d table %d\n", unsigned(entry.mode),
                 int(entry.room), int(entry.row), int(int8_t(entry.extra)), round + 1,
                 int(Session_GetOpponentTable()));
    Heap_PushRegion(HeapTag("btlp"));
    const bool entry_screen = entry.mode != kDivisions && entry.mode != kPairs;
    // The outer loop is one visit to the party entry; the inner one repeats passes for as long as
    // they return kAgain. A pass that returns kPartyEntry sets enter again, and a party entry that
    // does not return 1 breaks out to the clean-up below.
    for (bool enter = true; enter;) {
        enter = false;
        if (entry_screen) {
            Sound_SetScene(7, 0, 0);
            if (dbg_battle_screens.party_entry(Session_GetEntrySetup()) != 1) break;
        }
        for (Pass pass = Pass::kAgain; pass == Pass::kAgain;) {
            pass = RunPass(entry, music_scene, music_base);
            enter = pass == Pass::kPartyEntry;
        }
    }
    // Both loops end here, however the run went. The regions come off in the reverse order of
    // their pushes.
    Heap_PopRegion(HeapTag("btlp"));
    Heap_PopRegion(HeapTag("btpc"));
    Session_Forget();
    enh_debug_battle_running_flag = false;
    Sound_SetScene(2, 0, 0);
}
