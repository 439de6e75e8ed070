/*
 * Runs the mini-game mode as a loop of numbered steps, where each step loads the fragments it
 * needs, runs one of them and yields the number of the next step. The hub's answer is itself the
 * next step, while a finished game passes through the after-game decision, which settles winners
 * and either keeps or resets the series. The whole flow shares gMgContext and gQuizRequest.
 * Library routines are looked up by console address at each call, so the boot loads the library
 * fragments before making the first one.
 */
#include "flow/minigame_mode.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "data/minigame.h"
#include "fragments/drop_timing/drop_timing.h"
#include "fragments/lamp_press/lamp_press.h"
#include "fragments/lane_race/lane_race.h"
#include "fragments/minigame_hub/minigame_hub.h"
#include "game_link.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/sched.h"
#include "pending/pending.h"
#include "host/address/link_tables.h"
#include "host/runtime/boot_scene.h"
#include "sound/driver.h"
#include "sound/game_sound.h"

namespace {

using Range = const uint32_t (&)[3];

// The library's routines.
constexpr uint32_t kMgInitSlots = 0x87F0EE0C;
constexpr uint32_t kMgSetHumans = 0x87F0EFA0;
constexpr uint32_t kMgRegisterHumans = 0x87F0EDDC;
constexpr uint32_t kMgOpenCartridges = 0x87F0F390;
constexpr uint32_t kMgCloseCartridges = 0x87F0F3E4;
constexpr uint32_t kMgCreditWinners = 0x87F097B0;

// The fragments the mode loads, by number.
const uint32_t* FragmentRange(int32_t n) {
    switch (n) {
        case 2: return kLinkRange_fragment2;
        case 3: return kLinkRange_fragment3;
        case 26: return kLinkRange_fragment26;
        case 29: return kLinkRange_fragment29;
        case 40: return kLinkRange_fragment40;
        case 43: return kLinkRange_fragment43;
        case 45: return kLinkRange_fragment45;
        case 47: return kLinkRange_fragment47;
        case 48: return kLinkRange_fragment48;
        case 49: return kLinkRange_fragment49;
        case 50: return kLinkRange_fragment50;
        case 51: return kLinkRange_fragment51;
        case 52: return kLinkRange_fragment52;
        case 53: return kLinkRange_fragment53;
        case 54: return kLinkRange_fragment54;
        case 55: return kLinkRange_fragment55;
        case 56: return kLinkRange_fragment56;
        case 59: return kLinkRange_fragment59;
        case 60: return kLinkRange_fragment60;
        case 61: return kLinkRange_fragment61;
        case 63: return kLinkRange_fragment63;
        case 64: return kLinkRange_fragment64;
        case 65: return kLinkRange_fragment65;
        // A number not listed here is skipped by Load and answered with 0 by Run, so a fragment
        // newly named in the game table needs its case here too.
        default: return nullptr;
    }
}

// Restores the array type that the switch lost by returning a pointer. The pointer must be
// non-null and point at a whole three-word range; both callers test it first.
Range AsRange(const uint32_t* p) {
    return *reinterpret_cast<const uint32_t(*)[3]>(p);
}

void Load(int32_t n) {
    if (const uint32_t* r = FragmentRange(n)) {
        Frag_LoadImage(AsRange(r));
    }
}

// A fragment without host code answers 0 after a frame, so the loop waits on the retrace.
uint32_t Run(int32_t n, uint64_t a1, uint64_t a2) {
    const uint32_t* r = FragmentRange(n);
    if (r == nullptr) {
        return 0;
    }
    const uint32_t answer = Frag_RunImage(AsRange(r), a1, a2);
    if (!Frag_ImageHasEntry(AsRange(r))) {
        GfxTask_WaitFrames(1);
    }
    return answer;
}

uint64_t Arg(const void* p) {
    return reinterpret_cast<uint64_t>(p);
}

template <typename Fn>
Fn Library(uint32_t address) {
    // Nothing is cached, and a null lookup makes the Mg_Call wrappers do nothing. Fn must match
    // the routine's real signature, as the cast hides a mismatch.
    return reinterpret_cast<Fn>(lift_find_function(address));
}

// The quiz (fragment 45 with its library, fragment 43) on the resident request; its result.
uint32_t RunQuiz() {
    Load(43);
    Run(45, 0, Arg(&gQuizRequest));
    // The outcome travels in the request, not in the fragment's answer: leave is returned here,
    // and the tie-break reads winner afterwards.
    return gQuizRequest.leave;
}

int32_t Step(int32_t step, MgContext* c) {
    if (step == kMgStepHub) {
        Load(48);
        Load(65);
        return int32_t(Run(63, 0, Arg(c)));
    }
    if (step >= 0 && step <= 11) {
        const MgGameStep& g = Mg_GameStep(step);
        for (uint8_t lib : g.libraries) {
            // Zero marks an empty place in the game's library list, not fragment 0.
            if (lib != 0) {
                Load(lib);
            }
        }
        if (g.register_humans) {
            Mg_CallRegisterHumans(c, c->humans);
        }
        int32_t next = kMgStepHub;
        // Mg_AfterGame works on gMgContext rather than on c; the two agree because the boot passes
        // that same object.
        Mg_AfterGame(int32_t(Run(g.fragment, 0, Arg(c))), &next);
        return next;
    }
    if (step == kMgStepQuiz) {
        Mg_FillQuizRequest(c);
        if (RunQuiz() != 0) {
            c->play_mode = 6;
        }
        return kMgStepHub;
    }
    std::fprintf(stderr, "[minigame] step %d\n", step);
    return kMgStepHub;
}

}  // namespace

// Chooses the step after a game. A demo leaves whatever the result. Otherwise the answer is the
// hub, and play_mode with the result decides whether the series is reset: mode 2 continues on
// result 2, mode 1 continues on anything except 1, and other nonzero modes continue untouched.
int32_t Mg_AfterGame(int32_t result, int32_t* next) {
    MgContext* c = &gMgContext;
    if (c->kind == kMgKindDemo) {
        *next = kMgStepLeave;
        return *next;
    }
    if (c->play_mode == 2) {
        if (result == 2) {
            const int32_t winners = Mg_CountWinners(c);
            // Covers no winner as well as several. With 0 winners and a quiz won by player 2, the
            // loop sets kMgWinner on player 2 and clears it on 0, 1 and 3, leaving the other flag
            // bits alone.
            if (winners != 1) {
                Mg_FillTieQuizRequest(c, &gQuizRequest, winners);
                RunQuiz();
                for (int k = 0; k < 4; k++) {
                    if (k == gQuizRequest.winner) {
                        c->players[k].flags |= kMgWinner;
                    } else {
                        c->players[k].flags &= uint8_t(~kMgWinner);
                    }
                }
            }
            // The winner flags must be settled by now, since the call hands over just the context
            // and the game number.
            Mg_CallCreditWinners();
            // Read again because the library routine receives the context and may change it; zero
            // falls through to the reset.
            if (c->play_mode != 0) {
                *next = kMgStepHub;
                return *next;
            }
        } else {
            c->play_mode = 0;
        }
    } else if (c->play_mode == 1) {
        if (result != 1) {
            *next = kMgStepHub;
            return *next;
        }
        c->play_mode = 0;
    } else if (c->play_mode != 0) {
        *next = kMgStepHub;
        return *next;
    }
    // Reached only with play_mode at 0.
    Mg_ResetSeries(c);
    *next = kMgStepHub;
    return *next;
}

void Mg_CallSetHumans(MgContext* c, int32_t mask, int32_t flag) {
    if (auto f = Library<void (*)(MgContext*, int32_t, int32_t)>(kMgSetHumans)) {
        f(c, mask, flag);
    }
}

void Mg_CallRegisterHumans(MgContext* c, int32_t mask) {
    if (auto f = Library<void (*)(MgContext*, int32_t)>(kMgRegisterHumans)) {
        f(c, mask);
    }
}

void Mg_CallCreditWinners() {
    if (auto f = Library<void (*)(MgContext*, int32_t)>(kMgCreditWinners)) {
        f(&gMgContext, gMgContext.game);
    }
}

void Mg_CallInitSlots() {
    if (auto f = Library<void (*)(MgContext*)>(kMgInitSlots)) {
        f(&gMgContext);
    }
}

void Mg_CallOpenCartridges(MgContext* c) {
    if (auto f = Library<void (*)(MgContext*)>(kMgOpenCartridges)) {
        f(c);
    }
}

void Mg_CallCloseCartridges(MgContext* c) {
    if (auto f = Library<void (*)(MgContext*)>(kMgCloseCartridges)) {
        f(c);
    }
}

void func_80072738() {}

void Mg_BootMiniGames(int32_t demo) {
    MgContext* c = &gMgContext;
    Heap_PushRegion(HeapTag("mini"));
    // These stay loaded for the whole mode, under the outer region; the library calls below depend
    // on them.
    for (int32_t n : {3, 64, 26, 2}) {
        Load(n);
    }
    Mg_InitContext(c);
    Mg_CallInitSlots();
    Quiz_SetDefaultRequest(&gQuizRequest);
    int32_t step = kMgStepHub;
    if (demo == 1) {
        c->game = uint8_t(Mg_NextDemoGame());
        c->kind = kMgKindDemo;
        c->level = 1;
        c->humans = 0x0F;
        Mg_CallSetHumans(c, 0x0F, 0);
        // Starting at the game bypasses the hub, and the demo kind makes Mg_AfterGame answer
        // leave, so the loop runs once.
        step = c->game;
    } else {
        step = boot_scene_log_minigame(kMgStepHub);
    }
    Mg_CallRegisterHumans(c, c->humans);
    Mg_CallOpenCartridges(c);
    while (step != kMgStepLeave) {
        // Each step gets its own region, popped before the next begins, which is why the hub loads
        // its libraries on every visit. If the hub answers 0, game 0 runs and returns to the hub;
        // an answer of 255 then ends the loop.
        Heap_PushRegion(HeapTag("mgmz"));
        step = Step(step, c);
        Heap_PopRegion(HeapTag("mgmz"));
    }
    Mg_CallCloseCartridges(c);
    Sound_FadeOutAllInFrames(2);
    Heap_PopRegion(HeapTag("mini"));
}

bool Mg_ReadStateValues(const char* key, int64_t* values, size_t count) {
    const MgContext& c = gMgContext;
    int64_t v[4] = {};
    size_t n = 1;
    const std::string_view k = key != nullptr ? key : "";
    if (k == "MG_kind") {
        v[0] = c.kind;
    } else if (k == "MG_level") {
        v[0] = c.level;
    } else if (k == "MG_humans") {
        v[0] = c.humans;
    } else if (k == "MG_game") {
        v[0] = c.game;
    } else if (k == "MG_goal") {
        v[0] = c.goal;
    } else if (k == "MG_played") {
        v[0] = c.played;
    } else if (k == "MG_tokens") {
        n = 4;
        for (int p = 0; p < 4; p++) {
            v[p] = c.players[p].tokens;
        }
    } else if (k == "MG_round") {
        n = 4;
        for (int i = 0; i < 4; i++) {
            v[i] = c.round[i];
        }
    } else {
        // The readers are tried in order and the first to accept the key ends the search.
        return FallTiming_ReadStateValues(key, values, count) || LampPress_ReadStateValues(key, values, count) ||
               LaneRace_ReadStateValues(key, values, count) ||
               MgHub_ReadValues(key, values, count);
    }
    for (size_t i = 0; i < count; i++) {
        // Exactly count values are written: MG_goal at 7 with count 4 gives 7, 0, 0, 0, and
        // MG_tokens with count 2 gives the first two players. The test against n also keeps the
        // index inside v.
        values[i] = i < n ? v[i] : 0;
    }
    return true;
}
