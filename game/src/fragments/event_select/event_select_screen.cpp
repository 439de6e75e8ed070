// fragment24's entry: the passes of one call (a normal pass, or one that shows the rule viewer),
// each pass's set-up, its frame loop with the fades, the outer step, the decision and what the
// screen hands to the battle flow.
//
// The entry `EventSelect_Main` (heap region "EVSL", "loop" around each pass), the set-up, the frame
// loop with the fades, the outer step, the decision and the answer, the participants and the custom
// set written on a start. Without its sprites the machine never decides: the screen then leaves as
// backed out.
#include <algorithm>
#include <cstring>

#include "data/creature_list.h"
#include "data/save.h"
#include "data/session.h"
#include "fragments/balloons/balloons.h"
#include "fragments/event_select/event_select.h"
#include "fragments/rules_common/rules_common.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "graphics/sprite.h"
#include "gbcart/gbcart.h"
#include "pending/pending.h"
#include "sound/driver.h"

namespace {

constexpr int32_t kMessageFile = 27;
constexpr int32_t kRulesBlockType = 24;
constexpr uint16_t kCustomModeWord = 272;
constexpr int32_t kOuterDone = 5;

// Lives outside the heap regions, so its contents outlast the "loop" region of each pass.
// EventSelect_GetCategoryRules reads the custom sets from it as well.
EventSelectScreen g_screen;

int32_t ReadCustomSets(EventSelectScreen* s) {
    CreatureList* list = CreatureList_Open(kRulesBlockType, 0, 0, kCreatureListRead);
    int32_t n = 0;
    if (list != nullptr) {
        // Reads one record at a time until eight are held or a read yields none, so n is both the
        // next index and the final count. A list that cannot be opened gives 0.
        while (n < kEventCustomMax && CreatureList_Read(&s->custom_sets[n], 1, list) == 1) {
            // The name comes from saved data and may fill its whole field, so its last byte is
            // forced to zero.
            s->custom_sets[n].name[sizeof s->custom_sets[n].name - 1] = 0;
            n++;
        }
        CreatureList_Close(list);
    }
    return n;
}

}  // namespace

EventSelectScreen* EventSelect_Screen() {
    return &g_screen;
}

int32_t EventSelect_HelpEntry(int32_t state, int32_t category) {
    switch (state) {
        case 1:
        case 2: return 59;
        case 3: return 65;
        case 4: return 63;
        case 5: return 64;
        // Category 2 gives 62; a category outside 0 to 4 falls back to 60.
        case 6: return category >= 0 && category <= 4 ? 60 + category : 60;
        default: return -1;
    }
}

uint32_t EventSelect_Answer(int32_t category, int32_t sub_choice) {
    // The category is stored plus one so that category 0 differs from the answer 0 for backing
    // out: category 3 with sub-choice 2 gives 0x40002. The mask keeps a negative sub-choice out of
    // the upper half.
    return category >= 0 ? uint32_t(category + 1) << 16 | uint32_t(sub_choice & 0xFFFF) : 0;
}

void EventSelect_SetUp(EventSelectScreen* s, uint32_t previous_answer, bool first_pass) {
    // Must come first: it clears the players that the next step fills and loads message file 42,
    // from which that step takes its stock names.
    EventSelect_SetUpAssets(s);
    EventSelect_ReadPlayers(s);
    EventSelect_SetUpPanels(s, previous_answer, first_pass);
}

void EventSelect_SetUpAssets(EventSelectScreen* s) {
    Archive_OpenCommon(11);
    Msg_LoadFile(kMessageFile);
    Msg_LoadFile(42);
    Sprite_LoadFile(338);
    std::memset(s->players, 0, sizeof s->players);
    std::memset(s->custom_sets, 0, sizeof s->custom_sets);
    // Only the pass's own state is reset. Category, return state and the two cursors must survive,
    // because EventSelect_SetUpPanels uses them to resume after the rule viewer.
    s->outer_step = 0;
    s->counter = 0;
    s->view_rules = 0;
}

void EventSelect_SetUpPanels(EventSelectScreen* s, uint32_t previous_answer, bool first_pass) {
    s->custom_count = int16_t(ReadCustomSets(s));
    Balloon_Init();
    Balloon_Setup(0, 0, 48, 16, Msg_Get(kMessageFile, 58), gEventBalloonText, gEventBalloonFill, 0);
    // The lower bound turns the -1 of an unknown state into entry 59, so Msg_Get is never asked
    // for a negative entry.
    const int32_t help = first_pass ? 59 : std::max(EventSelect_HelpEntry(s->return_state, s->category), 59);
    Balloon_Setup(1, 640, 48, 16, Msg_Get(kMessageFile, help), gEventBalloonText, gEventBalloonFill, 0);
    // On a later pass the balloons appear at once; on the first, EventSelect_StepOuter opens them
    // after the fade.
    if (!first_pass) {
        Balloon_ShowNow(0);
        Balloon_ShowNow(1);
    }
    EventSelectMachine* m = EventSelect_Machine();
    if (EventSelect_InitState(m, previous_answer, s->event, s->custom_count, s->custom_sets, s->level_cursor,
                              s->custom_cursor)) {
        EventSelect_SetPlayers(m, s->players);
        EventSelect_BuildPanels(m);
        // A return state of -1 means there is no panel state to go back to.
        if (!first_pass && s->return_state >= 0) {
            EventSelect_Resume(m, s->return_state);
        }
    }
}

int32_t EventSelect_TakeDecision(EventSelectScreen* s) {
    EventSelectMachine* m = EventSelect_Machine();
    if ((m->flags & kEventActive) == 0) {
        // Without its sprites the machine never decides: the screen leaves as backed out.
        s->category = -1;
        s->sub_choice = -1;
        s->rules = nullptr;
        return 3;
    }
    // The two negative decisions must be handled before the bits are taken apart: -1 masked with
    // 0xF would read as category 15.
    const int16_t d = EventSelect_GetDecision(m);
    if (d == kEventNoDecision) {
        return 0;
    }
    if (d == kEventBack) {
        s->category = -1;
        s->sub_choice = -1;
        s->rules = nullptr;
        return 3;
    }
    // The low four bits hold the category and 0x100 asks for the viewer, so 0x104 means view the
    // rules of category 4.
    s->category = d & 0xF;
    // Only the two list categories have a sub-choice, the cursor of their list; the others use 0.
    s->sub_choice = s->category == 4 ? m->custom_cursor : s->category == 3 ? m->level_cursor : 0;
    const uint16_t mode = uint16_t(gEventModeWords[std::clamp(s->category, 0, 5)]);
    if (mode == kCustomModeWord) {
        // A cursor beyond the sets actually read gives null instead of a zeroed record.
        s->rules = s->sub_choice < s->custom_count ? &s->custom_sets[s->sub_choice] : nullptr;
    } else {
        s->rules = Rules_GetPreset(Session_ModeToRulesIndex(mode, 1, 0));
    }
    if ((d & kEventViewRules) != 0) {
        // Remembered for the next normal pass, which resumes the panels in this state once the
        // viewer is done.
        s->return_state = m->return_state;
        s->view_rules = 1;
        return 1;
    }
    s->return_state = -1;
    s->view_rules = 0;
    return 2;
}

// Called once per frame. Step 0 waits for the fade and step 1 for a decision; then step 2 leads to
// the viewer or step 3 fades out, and both end in kOuterDone, which stops the loop in
// EventSelect_Run.
void EventSelect_StepOuter(EventSelectScreen* s, bool first_pass) {
    switch (s->outer_step) {
        case 0:
            if (Screen_GetFadeState() == 0) {
                if (first_pass) {
                    EventSelect_Start(EventSelect_Machine());
                    Balloon_StartOpen(0);
                    Balloon_StartOpen(1);
                }
                s->outer_step = 1;
            }
            break;
        case 1:
            switch (EventSelect_TakeDecision(s)) {
                case 1:
                    // Step 2 counts 1, 2, 3 and ends on its third frame. No fade is started on the
                    // way to the viewer.
                    s->counter = 0;
                    s->outer_step = 2;
                    break;
                case 2:
                    // Delays the sound fade on a start: step 3 takes 14 frames to count from 15
                    // down to 1 and begins the fade on the 15th. Backing out sets 0, so there it
                    // begins on the first frame.
                    s->counter = 15;
                    Screen_FadeOut(5);
                    s->outer_step = 3;
                    break;
                case 3:
                    s->category = -1;
                    s->sub_choice = -1;
                    s->counter = 0;
                    Screen_FadeOut(5);
                    s->outer_step = 3;
                    break;
                default: break;
            }
            break;
        case 2:
            if (++s->counter >= 3) {
                s->outer_step = kOuterDone;
            }
            break;
        case 3:
            if (s->counter >= 2) {
                s->counter--;
            } else if (s->counter >= 0) {
                Sound_FadeOutAllInFrames(10);
                // The value -1 records that the sound fade was requested, so it is not requested
                // again while the screen is still fading.
                s->counter = -1;
            }
            if (s->counter < 0 && Screen_GetFadeState() == 1) {
                s->outer_step = kOuterDone;
            }
            break;
        default: break;
    }
}

void EventSelect_WriteParticipants(const EventSelectScreen* s) {
    if (s->event == nullptr || s->event->participants == nullptr) {
        return;
    }
    // Items are removed from the outgoing copies only; the screen's own parties keep them.
    const bool strip = s->rules != nullptr && !RulesFlags_HeldItemsAllowed(s->rules);
    for (int32_t i = 0; i < 2; i++) {
        const EventPlayer& p = s->players[i];
        EventParticipant& out = s->event->participants->players[i];
        out.count = uint8_t(std::clamp(p.party_count, 0, 6));
        out.extra = p.extra;
        out.trainer_id = p.trainer_id;
        // The length is that of the destination, so the player's name field must be at least as
        // long.
        std::memcpy(out.name, p.name, sizeof out.name);
        for (int32_t j = 0; j < out.count; j++) {
            out.party[j] = p.party[j];
            if (strip) {
                out.party[j].held_item = 0;
            }
        }
    }
    // Custom rules are copied by value because s->rules points into g_screen, which the next call
    // of EventSelect_Main clears.
    if (s->category == 4 && s->rules != nullptr) {
        s->event->custom_rules = *s->rules;
    }
}

int32_t EventSelect_Run(EventSelectScreen* s, bool first_pass) {
    if (Screen_GetFadeState() != 0) {
        Screen_PresentBlankFrames(2);
        Screen_FadeIn(5);
    }
    EventSelectMachine* m = EventSelect_Machine();
    // Needs the outer step reset by EventSelect_SetUpAssets, or a second pass would end at once.
    // The step runs after the frame is presented, so a decision is acted on once its frame has
    // been shown.
    while (s->outer_step != kOuterDone) {
        Input_ReadPads();
        Balloon_Update();
        EventSelect_Update(m, Input_Pressed(0), Input_Repeated(0), Input_Held(0));
        Screen_BeginDraw();
        EventSelect_Draw(m);
        Screen_PresentFrame();
        EventSelect_StepOuter(s, first_pass);
    }
    // Leaves before anything is written: a category is already set here, but the players have not
    // started yet.
    if (s->view_rules != 0) {
        return 1;
    }
    // Backing out sets the category to -1, which leaves the event record untouched.
    if (s->category >= 0) {
        EventSelect_WriteParticipants(s);
    }
    return 0;
}

uint32_t EventSelect_Main(uint64_t previous_word, uint64_t event_word) {
    EventSelectScreen* s = &g_screen;
    std::memset(s, 0, sizeof *s);
    s->event = reinterpret_cast<EventRecord*>(uintptr_t(event_word));
    s->category = -1;
    s->return_state = -1;
    Heap_PushRegion(HeapTag("EVSL"));
    Gfx_AllocDisplayLists(0x10000, 0);
    ScreenContext* screen = Screen_Create(1, 0, 2, 0, 2, 1);
    Text_CreatePrinter(28, 0);
    Seg_LoadFile(1, 0x446E30, 0x447D00, 0);
    Save_OpenBank(3);
    // Both cartridges' main blocks are loaded once, ahead of the passes; EventSelect_ReadPlayers
    // runs again in each normal pass without reloading them.
    GbCart_LoadMainBlock(0);
    GbCart_LoadMainBlock(1);
    Screen_Open(screen);
    uint32_t previous = uint32_t(previous_word), answer = 0;
    bool first = true, view = false;
    for (bool finished = false; !finished;) {
        // Each pass gets its own region, popped at its end, which is why a normal pass loads its
        // assets anew.
        Heap_PushRegion(HeapTag("loop"));
        if (view) {
            // With no rules record the viewer is skipped, and the following normal pass resumes
            // the panels.
            if (s->rules != nullptr) {
                Frag_RunImage(kLinkRange_fragment83, 256, uint64_t(reinterpret_cast<uintptr_t>(s->rules)));
            }
            view = false;
        } else {
            Screen_EmitSegments();
            EventSelect_SetUp(s, previous, first);
            view = EventSelect_Run(s, first) == 1;
            // The wait comes before the region is popped, so the pass's memory is not released
            // while drawing may still use it.
            Screen_WaitGfxReady();
            Archive_ForgetCommon();
            answer = EventSelect_Answer(s->category, s->sub_choice);
            previous = answer;
            // The next pass initialises the machine again, so its list cursors are kept here and
            // handed back through EventSelect_InitState.
            s->level_cursor = EventSelect_Machine()->level_cursor;
            s->custom_cursor = EventSelect_Machine()->custom_cursor;
            first = false;
            // A request for the viewer keeps the loop going: one viewer pass, then a normal pass.
            // Any other result ends it.
            finished = !view;
        }
        Heap_PopRegion(HeapTag("loop"));
    }
    Screen_Close();
    Text_FreePrinter();
    Gfx_FreeDisplayLists();
    // Popped last, after the screen, printer and display lists created within this region have
    // been closed.
    Heap_PopRegion(HeapTag("EVSL"));
    return answer;
}
