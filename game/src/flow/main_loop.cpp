/*
 * Runs the game as a loop over a current mode number: the main thread initialises once, then looks
 * up the mode, runs its handler and looks again. A handler shows its screens by loading fragment
 * images, running one with a request record and acting on its answer, and normally sets the next
 * mode before it returns. The battle modes keep mode word, room, match and stage in the session
 * and share one chain of steps: match screen, order select, battle, result screen. Memory is held
 * in tagged heap regions that nest, so a value needed later is copied out before its region is
 * popped.
 */
#include "main_loop.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/assets.h"
#include "data/mobile_battle.h"
#include "data/save.h"
#include "data/save_records.h"
#include "flow/minigame_mode.h"
#include "data/rules.h"
#include "data/screen_records.h"
#include "data/minigame.h"
#include "data/session.h"
#include "enhancements/debug_menus/debug_menus.h"
#include "enhancements/castle/glc_cup.h"
#include "enhancements/castle/glc_extra.h"
#include "kernel/fragment.h"
#include "fragments/castle_finale/castle_finale.h"
#include "fragments/move_relearn_scene/relearn_scene.h"
#include "fragments/move_relearn_screen/move_relearn.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/mode.h"
#include "libultra/os_vi.h"
#include "graphics/text.h"
#include "models/model_loader.h"
#include "data/model_table.h"
#include "gbcart/gbcart.h"
#include "pending/pending.h"
#include "sound/game_sound.h"
#include "port/runtime/boot_scene.h"
#include "port/runtime/cart_rom.h"
#include "port/runtime/end_notice.h"
#include "port/runtime/vi.h"
#include "kernel/rom.h"
#include "kernel/sched.h"
#include "sound/driver.h"

namespace {

// Main_Init clears this and Main_InitOnce sets it, so the one-time loading happens once for each
// start-up.
bool g_init_once_done;
uint8_t g_setup_memory[9];  // the mode-16 set-up's remembered choices and page
// Set only around the event select's call of RunBattleChain. ChainBattle reads it to decide
// whether the team records get the event's two settings; in the other modes it is null.
const EventRecord* g_event_battle = nullptr;  // the event mode's settings for its battles

// Indexed by the mode select's answer and read by Mode_FromModeSelect: answer 3 gives mode 5,
// answer 8 gives mode 4.
constexpr int32_t kModeSelectModes[10] = {2, 8, 16, 5, 9, 10, 15, 7, 4, 6};
// Indexed by the rule set's kind, in step with kSelectionRooms. The known rows have high byte 2
// (514 is 0x202); rows 6 and 11 are 0xFFFF. Mode 16 tests that high byte, so with this table only
// rows 6 and 11 send it through the entry selection.
constexpr uint16_t kSelectionModes[15] = {512, 514, 514, 514, 514, 544, 0xFFFF, 513,
                                          513, 513, 513, 0xFFFF, 515, 515, 528};
constexpr uint8_t kSelectionRooms[15] = {4, 1, 2, 3, 4, 4, 4, 1, 2, 3, 4, 4, 4, 4, 4};
// The cup select's cups give these mode words (low byte of group 0).
constexpr uint16_t kCupModeWords[4] = {0x000, 0x001, 0x003, 0x002};

// The array reference makes the compiler refuse a tag that is not exactly four characters and the
// terminator.
void Push(const char (&tag)[5]) {
    Heap_PushRegion(HeapTag(tag));
}
void Pop(const char (&tag)[5]) {
    Heap_PopRegion(HeapTag(tag));
}
// A fresh region of the tag: the old one popped, a new one pushed.
void Renew(const char (&tag)[5]) {
    // The region must already be open, and it must be the innermost one, since it is popped before
    // it is pushed again. Pointers into it are dead afterwards.
    Pop(tag);
    Push(tag);
}

// The two arguments are passed on as raw 64-bit values: a small number, or a record's address made
// by Arg. A record given this way has to outlive the run, because the screen writes its results
// into it.
uint32_t Run(const uint32_t (&range)[3], uint64_t a1 = 0, uint64_t a2 = 0) {
    const uint32_t answer = Frag_RunImage(range, a1, a2);
    if (!Frag_ImageHasEntry(range)) {
        // A screen this build does not have answers 0; a frame passes first, so that a mode made
        // of such screens waits on the retrace (as mode 12 does) instead of spinning for ever.
        GfxTask_WaitFrames(1);
    }
    return answer;
}
uint64_t Arg(const void* p) {
    return reinterpret_cast<uint64_t>(p);
}
void Load(const uint32_t (&range)[3]) {
    Frag_LoadImage(range);
}

// Gives null when the allocation fails, so a caller that touches the record has to test it first.
// The memory belongs to the region that is open at the call.
void* Zeroed(uint32_t size) {
    void* p = Heap_Alloc(size, 0);
    if (p != nullptr) {
        std::memset(p, 0, size);
    }
    return p;
}

// The main menu and the mode select start with this, so no cartridge counts as in use there and
// taking one out is not treated as an error.
void ClearAllSlotMarks() {
    for (int port = 0; port < 4; port++) {
        GbCart_ClearSlotInUse(port);
    }
}

// The cup's closing scene (the opening and hub fragment, kind 1) on the session's closing record,
// which is freed once the scene returns.
void RunClosingScene() {
    ClosingRecord* record = Session_CreateClosingRecord();
    Run(kLinkRange_fragment67, 1, Arg(record));
    Session_FreeClosingRecord(record);
}

// Waits for a session builder's record, each try in a fresh region one frame after the last; a
// missing session is reported once.
template <typename Builder>
void* UntilRecord(const char (&tag)[5], Builder build) {
    // Does not return null: it keeps trying, and blocks, until the builder delivers. The flag
    // lives outside the tries so that the message is printed once and not at every frame. A
    // builder that fails although a session exists is retried without a message.
    for (bool told = false;;) {
        Renew(tag);
        if (void* r = build()) {
            return r;
        }
        if (!told && Session_GetCurrent() == nullptr) {
            std::fprintf(stderr, "[session] no session\n");
            told = true;
        }
        GfxTask_WaitFrames(1);
    }
}

// The battle chain in its steps, inside region "btlp" (renewed before each step). A castle battle
// takes its stage and music from the castle's hooks.
bool g_castle_battle = false;

// 1 and 2: the random teams, the screen before the battle, the match and the stage.
void ChainBefore(bool random_teams) {
    Renew("btlp");
    if (random_teams) {
        Load(kLinkRange_fragment81);
    }
    Sound_SetScene(9, 0, 0);
    // Without a match record the screen is skipped, and the session keeps the match, count and
    // stage it had.
    if (MatchRecord* record = Session_BuildMatchRecord()) {
        Run(kLinkRange_fragment20, 1, Arg(record));
        // Read after the screen has run and stored before the stage is worked out, because the
        // stage depends on mode, room and match.
        int32_t match = record->match_index;
        Session_SetMatch(match);
        Session_SetMatchCount(record->match_count);
        int32_t stage = Session_ModeToStage(Session_GetMode(), Session_GetRoom(), match);
        // The two castle hooks are chained: the second receives the stage the first returned, so
        // their order decides which one has the last word.
        if (g_castle_battle) {
            stage = enh_extra_trainer_test_stage(stage, Session_GetRoom(), match);
            stage = enh_glc_cup_stage(stage, Session_GetRoom(), match);
        }
        Session_SetStage(stage);
    }
}

// 3: the order select; its answer.
uint32_t ChainOrder() {
    // UntilRecord renews the region, so nothing the earlier steps left in it is still there. What
    // later steps need travels in the session.
    void* params = UntilRecord("btlp", Session_BuildBattleParams);
    Load(kLinkRange_fragment80);
    Load(kLinkRange_fragment11);
    return Run(kLinkRange_fragment12, 0, Arg(params));
}

// 4: the battle.
void ChainBattle(int32_t second_value) {
    Renew("btlp");
    // The stage was stored by ChainBefore, so the steps have to run in order.
    int32_t stage = Session_GetStage();
    Sound_SetStageMusicIndex(stage);
    int32_t scene = Session_RulesToSceneArg(Session_GetRulesIndex());
    int32_t index = second_value;
    if (g_castle_battle) {
        const int32_t room = Session_GetRoom();
        int32_t base = 1;
        func_80067AE0(enh_glc_cup_room(room - 4), &scene, &base);
        // Castle rooms are the room select's answer plus 4, which the call above takes off again.
        // It may change scene and base through the pointers. A base of -1 counts as 1: match 2
        // gives index 3 with base -1, and 7 with base 5.
        index = Session_GetMatch() + (base == -1 ? 1 : base);
        enh_glc_cup_music(room, Session_GetMatch(), &scene, &index);
        enh_extra_stage_note(stage);
    }
    Sound_SetScene(8, scene, index);
    Music_Play(90);
    Load(kLinkRange_fragment27);
    BattleSetup* teams = Session_GetTeamRecords();
    if (g_event_battle != nullptr && teams != nullptr) {
        // The event's two battle settings, while its flag is set (bytes 2496 and 2497).
        const bool on = g_event_battle->settings_flag != 0;
        // The bytes are written in either case, so a cleared flag gives 0 and not a leftover
        // value. With the event select's starting values they become 15 and 30.
        teams->battle0[0] = on ? uint8_t(g_event_battle->first_number) : 0;
        teams->battle0[1] = on ? uint8_t(g_event_battle->second_number) : 0;
    }
    // The cast through int64_t keeps the sign of a negative stage in the 64-bit argument.
    Run(kLinkRange_fragment79, uint64_t(int64_t(stage)), Arg(teams));
}

// 5: the screen after the battle; its answer decides the next step.
uint32_t ChainAfter() {
    // What the answer means is up to the caller: 2 moves a cup on to its next match, but makes
    // mode 16 play again.
    Sound_SetScene(10, 0, 0);
    auto* record = static_cast<MatchRecord*>(UntilRecord("btlp", Session_BuildMatchRecordAlt));
    const uint32_t answer = Run(kLinkRange_fragment20, 2, Arg(record));
    if (record != nullptr) {
        func_8006B7D8(record->continues);
    }
    return answer;
}

// Distinct from the small answers the callers compare with, so each of them can tell a battle that
// was not played from one that was.
constexpr uint32_t kChainLeft = 0xFFFFFFFFu;

// The whole chain; kChainLeft when the order select answered other than 1.
uint32_t RunBattleChain(bool random_teams, int32_t second_value) {
    // The region is opened here because the steps renew it and so need it open. It is popped on
    // both ways out; the answer is a plain number and survives the pop.
    Push("btlp");
    ChainBefore(random_teams);
    if (ChainOrder() != 1) {
        Pop("btlp");
        return kChainLeft;
    }
    ChainBattle(second_value);
    uint32_t r = ChainAfter();
    Pop("btlp");
    return r;
}

// Entry selection: 1 when the entries were made.
uint32_t RunEntrySelection() {
    // The setup record belongs to the session, not to the caller's region, so the chosen entries
    // are still there when the caller pops its region. An answer other than 1 means the selection
    // was left.
    void* setup = Session_GetEntrySetup();
    Load(kLinkRange_fragment18);
    Load(kLinkRange_fragment11);
    return Run(kLinkRange_fragment14, 0, Arg(setup));
}

// The Transfer Pak slot selection of the lab and the gift: the chosen port, or -1. This build has
// no slot selection screen: in its place the first port with a usable cartridge is taken (-1
// without one).
int32_t SelectSlot() {
    uint8_t request[8] = {};
    Load(kLinkRange_fragment11);
    Load(kLinkRange_fragment4);
    const int32_t answer = int32_t(Run(kLinkRange_fragment10, uint64_t(int64_t(-1)), Arg(request)));
    // Run answers 0 for a screen that does not exist, which would read as port 0. So the answer is
    // used only when the screen has an entry.
    if (Frag_ImageHasEntry(kLinkRange_fragment10)) {
        return answer;
    }
    // Bit n stands for port n and the lowest set bit wins: a mask of 6 (ports 1 and 2) gives port
    // 1.
    const uint32_t usable = GbCart_GetUsableMask();
    for (int32_t port = 0; port < 4; port++) {
        if ((usable >> port & 1) != 0) {
            return port;
        }
    }
    return -1;
}

// A lab step whose screen this build lacks goes back to the hub (the hub lacking, the lab is left).
bool LabStepShown(const uint32_t (&range)[3], int32_t step) {
    // The step number only chooses the wording of the message; the caller sets the step that
    // follows. Step 7 is the hub itself, so there is nowhere to go back to when it has no screen.
    if (Frag_ImageHasEntry(range)) {
        return true;
    }
    std::fprintf(stderr, "[lab] step %d has no screen in this build; %s\n", step,
                 step == 7 ? "the lab is left" : "back to the hub");
    return false;
}

}  // namespace

void Mode_SelectionRow(int32_t index, uint16_t* mode_word, int32_t* room) {
    // An index outside 0 to 14 gets 0xFFFF and room 4, the same pair as rows 6 and 11. Index 2
    // gives mode word 0x202 and room 2.
    bool known = index >= 0 && index <= 14;
    *mode_word = known ? kSelectionModes[index] : 0xFFFF;
    *room = known ? kSelectionRooms[index] : 4;
}

int32_t Mode_FromModeSelect(uint32_t answer) {
    // The answer is unsigned, so a screen's -1 is a very large number and falls to the title like
    // any other answer above 9.
    return answer <= 9 ? kModeSelectModes[answer] : 1;
}

// Start-up and the loop.

void Main_Init() {
    Kernel_SetFpuControl();
    Input_Init();
    Game_SetLanguage(1);
    RomTable_Load();
    Msg_LoadFixedFiles();
    Text_LoadCharMaps();
    ModelLoader_StartThread();
    GameFlags_Clear();
    // The loop's first mode is therefore the opening, which goes on to the title.
    Mode_Set(17);
    Mode_ResetSelectedPort();
    g_init_once_done = false;
    // This region stays open under all the modes' regions. Only the cartridge error path pops it.
    Push("GAME");
}

void Main_InitOnce() {
    if (g_init_once_done) {
        return;
    }
    g_init_once_done = true;
    ModelDb_Load();
    Save_InitAndApplyOptions();
    Push("GPAK");
    // Set before the slots are initialised, so that a cartridge failure during that work already
    // has a handler.
    GbCart_SetFatalHandler(GameFlow_RunCartFatalError);
    GbCart_InitAllSlots();
    Pop("GPAK");
}

void Main_RunMode(int32_t mode) {
    // The handlers of modes 5, 10 and 19 return without choosing a mode, so the next one is set
    // here; without that the loop would run them again. Most other handlers set it themselves, and
    // a new mode has to do one or the other.
    switch (mode) {
        case 1: Mode_RunTitle(); break;
        case 2:
            Sound_SetScene(2, 0, 0);
            Music_Play(37);
            Mode_RunMainMenu();
            break;
        case 3:
            Sound_SetScene(2, 0, 0);
            Music_Play(37);
            Mode_RunModeSelect();
            break;
        case 4: Mode_RunGbEmulation(); break;
        case 5:
            Sound_SetScene(3, 0, 0);
            Music_Play(8);
            Mode_RunLab();
            Mode_Set(3);
            break;
        case 6: Mode_RunAcademy(); break;
        case 7:
            Sound_SetScene(5, 0, 0);
            Music_Play(41);
            Mode_RunMyrm();
            break;
        case 8: Mode_RunCups(); break;
        case 9: Mode_RunCastle(); break;
        case 10:
            Sound_SetScene(6, 0, 0);
            Mg_BootMiniGames(0);
            Mode_Set(3);
            Music_ForgetTrack();
            break;
        case 11:
            Sound_SetScene(2, 0, 0);
            Music_Play(42);
            Mode_RunOptions();
            break;
        case 12:
            // No screen: the mode stays 12; the thread waits a frame per pass instead of spinning.
            Sound_SetScene(30, 0, 0);
            GfxTask_WaitFrames(1);
            break;
        case 13: Mode_RunEventSelect(); break;
        case 14: Mode_RunMode14(); break;
        case 15: Mode_RunMode15(); break;
        case 16: Mode_RunMode16(); break;
        case 17:
            Sound_SetScene(0, 0, 0);
            Mode_RunOpening();
            break;
        case 18: Mode_RunMobileLink(); break;
        case 19:
            Music_Play(68);
            Mode_RunGift();
            Mode_Set(2);
            break;
        default:
            // No such mode: the title.
            Mode_Set(1);
            break;
    }
}

void Main_ThreadEntry(void*) {
    Main_Init();
    Main_InitOnce();
    // A mode change takes effect only here, after the running handler has returned. Mode_Set alone
    // does not interrupt anything.
    for (;;) {
        Main_RunMode(Mode_Get());
    }
}

// Dispatchers.

void Mode_RunTitle() {
    if (Mode_Get() != 1) {
        return;
    }
    // Counts the attract steps of this stay on the title, so the sequence starts over at each new
    // visit.
    int32_t counter = 0;
    while (Mode_Get() == 1) {
        Sound_SetScene(1, 0, 0);
        uint32_t command;
        // The boot scene can supply the command itself; then neither the title's music nor its
        // screen runs.
        if (!boot_scene_log_title_command(&command)) {
            Music_Play(36);
            command = Run(kLinkRange_fragment16);
        }
        // The command is packed in bytes: the lowest selects the action, the next the debug entry,
        // the third its argument. 0x050102 is action 2, debug entry 1, argument 5, and 5 is also
        // kept as the title's answer.
        Mode_SetTitleAnswer(int32_t((command >> 16) & 0xFF));
        Push("loop");
        switch (command & 0xFF) {
            case 1: Mode_RunAttractStep(counter++); break;
            case 2:
                Mode_RunDebugEntry(int32_t((command >> 8) & 0xFF), int32_t((command >> 16) & 0xFF));
                Music_ForgetTrack();
                break;
            default: Mode_Set(2); break;
        }
        Pop("loop");
    }
}

void Mode_RunAttractStep(int32_t i) {
    // Even steps are demonstration battles and odd steps mini-games. Steps 0 to 5 play battle 0,
    // games, battle 1, games, battle 2, games, and step 5 adds the opening because 5 / 2 % 3 is 2.
    // The next opening is at step 11.
    if (i % 2 == 0) {
        Mode_RunDemoBattle(i / 2);
        Music_ForgetTrack();
        return;
    }
    Sound_SetScene(6, 0, 0);
    Mg_BootMiniGames(1);
    Music_ForgetTrack();
    if ((i / 2) % 3 == 2) {
        Sound_SetScene(0, 0, 0);
        Run(kLinkRange_fragment15);
        Run(kLinkRange_fragment67);
        Mode_Set(1);
        boot_scene_log_enter();
    }
}

void Mode_RunDemoBattle(int32_t n) {
    auto* work = static_cast<TeamPairRecord*>(Zeroed(sizeof(TeamPairRecord)));
    auto* teams = static_cast<BattleSetup*>(Zeroed(sizeof(BattleSetup)));
    // Returning early leaves nothing open: both records lie in the region that Mode_RunTitle
    // pushed and pops after the step.
    if (work == nullptr || teams == nullptr) {
        return;
    }
    // A demonstration under the preset rules 12, its replay record the work record's tail.
    teams->demo = 1;
    teams->rules = Rules_GetPreset(12);
    teams->stored_pair_tail = work->tail_unused;
    // The stages repeat after six battles: battle 7 uses entry 1.
    int32_t stage = gDemoStages[n % 6];
    Sound_SetStageMusicIndex(stage);
    Sound_SetScene(8, 19, 0);
    Music_Play(90);
    Load(kLinkRange_fragment27);
    Load(kLinkRange_fragment86);
    Run(kLinkRange_fragment79, uint64_t(stage), Arg(teams));
}

void Mode_RunOpening() {
    Run(kLinkRange_fragment15);
    Run(kLinkRange_fragment67);
    Mode_Set(1);
    boot_scene_log_enter();
}

void Mode_RunMainMenu() {
    ClearAllSlotMarks();
    Push("gbch");
    // Drops a resume request left by an earlier visit, so only choice 7 below can make the next
    // session resume.
    Session_CancelResume();
    Load(kLinkRange_fragment11);
    // Coming from the title the cursor starts at 0; coming back from another mode it stands where
    // it was left.
    if (Mode_GetPrevious() == 1) {
        Mode_SetMenuCursor(0);
    }
    auto* request = static_cast<MainMenuRequest*>(Zeroed(sizeof(MainMenuRequest)));
    uint32_t choice = Run(kLinkRange_fragment17, uint64_t(Mode_GetMenuCursor()), Arg(request));
    if (choice != 0) {
        Mode_SetMenuCursor(int32_t(choice));
    }
    // The request lies in the region popped next, so the fields the switch needs are copied first.
    // Without a request they are zeros.
    MainMenuRequest kept = request != nullptr ? *request : MainMenuRequest{};
    Pop("gbch");
    switch (choice) {
        case 1:
            Mode_SetBattleChoiceA(kept.player_choice);
            Mode_SetBattleChoiceB(kept.strength);
            Mode_Set(14);
            break;
        case 2:
            Mode_Set(3);
            Mode_SetSelectCursor(1);
            break;
        case 3: Mode_Set(13); break;
        case 4: Mode_Set(19); break;
        case 5: Mode_Set(11); break;
        case 6: Mode_Set(enh_mobile_brevast_enabled() ? 18 : 1); break;
        case 7:
            // Continue the saved party: the next session resumes it. The saved mode word's high
            // byte: 3 the castle, 0 the cups.
            if (kept.suspended_header[0] == 3) {
                Session_RequestResume();
                Mode_Set(9);
            } else if (kept.suspended_header[0] == 0) {
                Session_RequestResume();
                Mode_Set(8);
            } else {
                Mode_Set(3);
            }
            break;
        default: Mode_Set(1); break;
    }
}

void Mode_RunModeSelect() {
    ClearAllSlotMarks();
    Push("psld");
    Load(kLinkRange_fragment11);
    Load(kLinkRange_fragment4);
    uint32_t answer = Run(kLinkRange_fragment25, uint64_t(Mode_GetSelectCursor()));
    // The same answer serves as the next visit's cursor and as the table index: answer 8 keeps
    // cursor 8 and starts mode 4.
    Mode_SetSelectCursor(int32_t(answer));
    Pop("psld");
    Mode_Set(Mode_FromModeSelect(answer));
}

void Mode_RunGbEmulation() {
    Push("emsl");
    uint8_t request[8] = {};
    Load(kLinkRange_fragment11);
    Load(kLinkRange_fragment4);
    uint32_t answer = Run(kLinkRange_fragment10, 0, Arg(request));
    Pop("emsl");
    // The answer is unsigned, so a cancelled selection given as -1 also lands here. The slot
    // region is already popped, so returning leaves nothing open.
    if (answer > 3) {
        Mode_Set(3);
        return;
    }
    int32_t port = int32_t(answer);
    Mode_SetSelectedPort(port);
    // The emulator's cartridge is in use until the mode ends: taken out meanwhile, the removal
    // polls after it run the cartridge error screen, as every screen that uses a cartridge does.
    GbCart_MarkSlotInUse(port);
    Push("embk");
    Save_OpenBank(3);
    uint8_t progress[8] = {};
    // Kept on the stack across the emulator and put back before the bank is written, so the saved
    // progress is the one from before it ran.
    Settings_GetProgress(progress);
    Push("emul");
    // The voices fall silent and the filled screen is shown for three frames before the audio
    // thread is paused. After the emulator the fill and its three frames come first again, and
    // only then does the audio resume.
    Sound_WaitVoicesSilent();
    Video_SetFillColor(1);
    GfxTask_WaitFrames(3);
    AudioThread_SetPaused(1);
    uint8_t settings[16] = {};
    GbEmu_Start(settings);
    int32_t code = GbEmu_WaitForExit();
    GbEmu_Stop(settings);
    Video_SetFillColor(1);
    GfxTask_WaitFrames(3);
    AudioThread_SetPaused(0);
    // The error screen does not return, so all that follows, the save included, happens only after
    // an exit with code 0.
    if (code != 0) {
        GameFlow_RunCartFatalError(port, code);
    }
    Pop("emul");
    // The slot is still marked here, so a cartridge taken out during the emulator is noticed
    // before its data is read again.
    for (int i = 0; i < 16; i++) {
        GbCart_PollRemoval();
    }
    if (port == 0) {
        GbCart_RevalidateSlot(0);
    } else {
        GbCart_ReloadSlot(port);
    }
    for (int i = 0; i < 3; i++) {
        Save_UpdateBlockChecksum(20, i);
    }
    Settings_SetProgress(progress);
    // Block 0 is summed a second time because the progress was put back after the loop, and the
    // sum has to match what Save_WriteBank stores.
    Save_UpdateBlockChecksum(20, 0);
    Save_WriteBank(3);
    GbCart_ClearSlotInUse(port);
    Pop("embk");
    Mode_Set(3);
}

void Mode_RunLab() {
    Push("CSEL");
    int32_t port = SelectSlot();
    if (port < 0 || port > 3) {
        Pop("CSEL");
        return;
    }
    Mode_SetSelectedPort(port);
    // The lab is a small state machine: 0, 1, 5 and 6 are its steps, 7 is the hub it starts in,
    // and 8 ends it. The hub is told which step came before, and 8 on the first pass means none
    // did.
    int32_t state = 7, previous = 8;
    Push("LABC");
    Load(kLinkRange_fragment29);
    ModelLoader_Init();
    Push("GBMO");
    GbCart_MarkSlotInUse(port);
    GbCart_LoadMainExtraAndBoxes(port);
    while (state != 8) {
        Push("LABP");
        // The screens share this variable: the book leaves its exit in it, so it has to be set
        // again before each step.
        gLabStep = uint32_t(state);
        // A step number without a case of its own, such as 3, keeps this 8 and leaves the lab.
        int32_t next = 8;
        switch (state) {
            case 0:
                Load(kLinkRange_fragment39);
                Load(kLinkRange_fragment36);
                Load(kLinkRange_fragment37);
                Load(kLinkRange_fragment38);
                next = LabStepShown(kLinkRange_fragment31, state) ? int32_t(Run(kLinkRange_fragment31)) : 7;
                break;
            case 1: {
                Push("BOCO");
                Load(kLinkRange_fragment35);
                gLabModelLoader = ModelLoader_Create(5);
                // The book starts fresh (0, 152); back from the zoom view (1) or the area map (2)
                // it is given the species it answered last. Its exit is left in labStep.
                uint64_t start = 0, species = 152;
                for (;;) {
                    if (!LabStepShown(kLinkRange_fragment32, state)) {
                        next = 7;
                        break;
                    }
                    const uint32_t shown = Run(kLinkRange_fragment32, start, species);
                    species = shown;
                    // A worked pass: the book answers species 25 and leaves step 2. The zoom view
                    // runs on 25, the step is set back to 1, and the book opens again with the
                    // arguments 1 and 25. Step 3 does the same through the area map with start 2.
                    // Any other step ends the loop and is taken as the next state.
                    if (gLabStep == 2) {
                        Run(kLinkRange_fragment33, 0, uint64_t(shown));
                        gLabStep = 1;
                        start = 1;
                    } else if (gLabStep == 3) {
                        // The area map of the species, on the chosen cartridge's edition.
                        Push("OGAW");
                        Load(kLinkRange_fragment43);
                        Run(kLinkRange_fragment46, uint64_t(uint32_t(GbCart_GetKind(port))), uint64_t(shown));
                        Pop("OGAW");
                        gLabStep = 1;
                        start = 2;
                    } else {
                        next = int32_t(gLabStep);
                        break;
                    }
                }
                // The loader was created inside the region popped next, so the global pointer is
                // cleared before it dangles.
                gLabModelLoader = nullptr;
                Pop("BOCO");
                break;
            }
            case 5:
                Load(kLinkRange_fragment37);
                Load(kLinkRange_fragment38);
                if (LabStepShown(kLinkRange_fragment34, state)) {
                    next = int32_t(Run(kLinkRange_fragment34));
                } else {
                    // Its image is loaded all the same (the exchange's data), then the hub comes back.
                    Load(kLinkRange_fragment34);
                    next = 7;
                }
                break;
            case 6: {
                int32_t chosen = SelectSlot();
                next = 7;
                if (chosen >= 0 && chosen <= 3 && chosen != port) {
                    // The step's region lies on top of the cartridge's, so it has to be popped
                    // before the cartridge data can be replaced. It is pushed again afterwards
                    // because the end of the loop pops it for each step. Choosing the same port,
                    // or none, changes nothing.
                    Pop("LABP");
                    GbCart_ClearSlotInUse(port);
                    Pop("GBMO");
                    port = chosen;
                    Mode_SetSelectedPort(port);
                    Push("GBMO");
                    GbCart_MarkSlotInUse(port);
                    GbCart_LoadMainExtraAndBoxes(port);
                    Push("LABP");
                }
                break;
            }
            case 7:
                Load(kLinkRange_fragment39);
                next = 8;
                if (LabStepShown(kLinkRange_fragment30, state)) {
                    next = int32_t(Run(kLinkRange_fragment30, uint64_t(previous)));
                }
                break;
            default: break;
        }
        Pop("LABP");
        previous = state;
        state = next;
    }
    gLabStep = 8;
    // Uses the current port, which a slot change may have made a different one from the port the
    // lab was entered with.
    GbCart_ClearSlotInUse(port);
    Pop("GBMO");
    Pop("LABC");
    Pop("CSEL");
}

// Runs the same screen as Mode_RunGift, but without a port, so the screen receives 0. It also sets
// the next mode itself, which Mode_RunGift leaves to Main_RunMode.
void func_80069E80() {
    Push("prst");
    Music_Play(68);
    Load(kLinkRange_fragment29);
    Run(kLinkRange_fragment40);
    Pop("prst");
    Mode_Set(2);
}

void Mode_RunGift() {
    Push("CSEL");
    int32_t port = SelectSlot();
    if (port >= 0 && port <= 3) {
        Mode_SetSelectedPort(port);
        Push("LABC");
        Load(kLinkRange_fragment88);
        Load(kLinkRange_fragment29);
        Run(kLinkRange_fragment40, uint64_t(port));
        Pop("LABC");
    }
    Pop("CSEL");
}

void Mode_RunAcademy() {
    Push("vxpc");
    Session_CreateForMode(1);
    Session_SetMode(0x400);
    Session_SetMatchCount(1);
    // The academy fills the resident request for the quiz through the session's link record.
    gQuizRequest = {};
    // The request is a global because the session refers to it for as long as the academy runs,
    // across the renewals of the inner region.
    Session_AttachPartyRef(&gQuizRequest);
    // Tells the academy screen what it is returning from: 0 on the first pass, 2 after the quiz, 1
    // after a battle.
    uint32_t previous = 0;
    for (bool more = true; more;) {
        Push("vxlp");
        Sound_SetScene(4, 0, 0);
        Music_Play(7);
        Load(kLinkRange_fragment43);
        SessionPartyRef* record = Session_GetAcademyRecord();
        uint32_t answer = Run(kLinkRange_fragment44, previous, Arg(record));
        if (answer == 2) {
            Load(kLinkRange_fragment64);
            Load(kLinkRange_fragment43);
            Run(kLinkRange_fragment45, 0, Arg(record != nullptr ? record->request : nullptr));
            previous = 2;
        } else if (answer == 1) {
            Session_SetRulesIndex(12);
            // The academy's opponents start at room 25, so rank 3 fights in room 28. A missing
            // record counts as rank 0.
            int32_t room = (record != nullptr ? record->rank : 0) + 25;
            Session_SetRoom(room);
            Session_SetOpponentTable(Session_GetMode(), room, Session_IsSecondRound());
            // When the order select was left no battle took place. The record says so, because the
            // screen gets the same previous value 1 either way.
            if (RunBattleChain(false, 11) == kChainLeft && record != nullptr) {
                record->battle_not_run = 1;
            }
            previous = 1;
        } else {
            more = false;
        }
        Pop("vxlp");
    }
    Session_Forget();
    Pop("vxpc");
    Mode_Set(3);
}

void Mode_RunMyrm() {
    Push("myrm");
    uint8_t request[8] = {};
    Load(kLinkRange_fragment11);
    Load(kLinkRange_fragment4);
    uint32_t answer = Run(kLinkRange_fragment10, 0, Arg(request));
    Renew("myrm");
    Load(kLinkRange_fragment3);
    Load(kLinkRange_fragment87);
    Load(kLinkRange_fragment26);
    Load(kLinkRange_fragment11);
    // The selection answers a port from 0 to 3. Anything else skips the screen, and the mode
    // select follows in both cases.
    if (answer <= 3) {
        Run(kLinkRange_fragment13, answer);
    }
    Pop("myrm");
    Mode_Set(3);
}

int32_t Mode_RunCupSelect(int32_t* last_choice) {
    // These display lists and the screen belong to this function alone and are given back in the
    // reverse order at its end, whichever way the loop was left.
    Gfx_AllocDisplayLists(100352, 0);
    // The cup select draws on this screen: open it, so that its frames are presented.
    Screen_Open(Screen_Create(1, 0, 2, 0, 2, 1));
    int32_t next = 0;
    // The argument outlives the renewals of "cslp": the returning flag is set after the entry
    // select was left backwards, and the cup select runs again.
    CupSelectArgs* argument = Session_CreateCupSelectArgs(0);
    Push("cslp");
    Load(kLinkRange_fragment18);
    Load(kLinkRange_fragment11);
    for (;;) {
        uint32_t answer = Run(kLinkRange_fragment19, uint64_t(*last_choice), Arg(argument));
        *last_choice = int32_t(answer & 0xFFFF);
        // The low half is the chosen cup counted from 1, with 0 for leaving, and the high half is
        // the room. 0x00020003 is the third cup, so mode word 0x003, in room 2.
        if ((answer & 0xFFFF) == 0) {
            break;
        }
        uint32_t cup = (answer & 0xFFFF) - 1;
        int32_t room = int32_t(answer >> 16);
        uint16_t mode_word = cup < 4 ? kCupModeWords[cup] : 0;
        Session_SetMode(mode_word);
        Session_SetRoom(room);
        Session_SetRulesIndex(Session_ModeToRulesIndex(mode_word, room, Session_IsSecondRound()));
        Session_SetOpponentTable(mode_word, room, Session_IsSecondRound());
        // The cup with mode word 2 needs no entries, so its matches start at once.
        if (mode_word == 2) {
            next = 4;
            break;
        }
        // Frees what the cup select loaded. When the entry selection is left, the loop runs the
        // cup select without loading its two images again, because RunEntrySelection has just
        // loaded the same two.
        Renew("cslp");
        if (RunEntrySelection() == 1) {
            next = 4;
            break;
        }
        if (argument != nullptr) {
            argument->value = 1;
        }
    }
    Pop("cslp");
    // Made before the inner region was pushed, so it is released separately after the pop.
    Session_FreeCupSelectArgs(argument);
    Screen_Close();
    Gfx_FreeDisplayLists();
    return next;
}

void Mode_RunCups() {
    Push("btpc");
    // The saved party of an interrupted cup, which the session restores when resuming.
    auto* saved = static_cast<SuspendedHeader*>(Zeroed(sizeof(SuspendedHeader)));
    auto* creatures = static_cast<CreatureRecord*>(Zeroed(6 * sizeof(CreatureRecord)));
    Session_Create(1, saved, creatures);
    int32_t state = 1;
    int32_t cursor = 0;
    // The session says whether it is a continued one. Then the saved party is restored first,
    // because mode and room are read from the session right after, and state 4 goes straight to
    // the next match without a cup select.
    bool resume = Session_TestFlags(kSessionResumed);
    if (resume) {
        if (saved != nullptr && creatures != nullptr) {
            Session_RestoreSuspended(saved, creatures);
        }
        uint16_t mode_word = Session_GetMode();
        int32_t room = Session_GetRoom();
        Session_SetRulesIndex(Session_ModeToRulesIndex(mode_word, room, Session_IsSecondRound()));
        Session_SetOpponentTable(mode_word, room, Session_IsSecondRound());
        cursor = room;
        state = 4;
    }
    bool to_title = false;
    // The steps are called one by one here and not through RunBattleChain, so the region they
    // renew has to be opened by this function.
    Push("btlp");
    // States: 1 and 3 the cup select, 4 the match screen, 5 the order select, 6 the battle, 8 the
    // result, 9 the closing scene, 0 the way out.
    while (state != 0 && !to_title) {
        switch (state) {
            case 1:
            case 3: state = Mode_RunCupSelect(&cursor); break;
            case 4:
                ChainBefore(true);
                if ((Session_GetMode() >> 8) == 2) {
                    Session_ApplyMatchChoices();
                }
                state = 5;
                break;
            case 5:
                ChainOrder();
                state = 6;
                break;
            case 6:
                // Matches count from 0 in the session, while the battle's second value counts from
                // 1: match 0 passes 1.
                ChainBattle(Session_GetMatch() + 1);
                state = 8;
                break;
            case 8: {
                uint32_t r = ChainAfter();
                // This game flag comes before the answer: whatever the result screen said, the
                // same match is set up again.
                if (GameFlags_Test(0x0102)) {
                    state = 4;
                } else if (r == 1 || r == 6) {
                    // The match number is left alone, so going back to state 4 repeats the match;
                    // flag 2 marks the session for it.
                    Session_SetFlags(2);
                    state = 4;
                } else if (r == 2) {
                    if (Session_IsLastMatch()) {
                        state = 9;
                    } else {
                        Session_SetMatch(Session_GetMatch() + 1);
                        state = 4;
                    }
                } else if (r == 3 || r == 4) {
                    Session_SetMatch(0);
                    // Back at the cup select the continued party no longer applies, so its flag
                    // and entries are dropped once and the player picks anew.
                    if (resume) {
                        Session_ClearFlags(4);
                        Session_ClearEntrySetup();
                        resume = false;
                    }
                    state = 3;
                } else if (r == 7) {
                    Session_Forget();
                    Mode_Set(1);
                    // Separate from state 0 so that the tail below does not replace mode 1 with
                    // the mode select. Both regions are still popped.
                    to_title = true;
                } else {
                    state = 0;
                }
                break;
            }
            case 9:
                Sound_ForgetScene();
                Sound_SetScene(10, 0, 0);
                RunClosingScene();
                Session_SetMatch(0);
                state = 1;
                break;
            default: state = 0; break;
        }
    }
    Pop("btlp");
    if (!to_title) {
        Session_Forget();
        Mode_Set(3);
        Mode_SetSelectCursor(1);
    }
    Pop("btpc");
}

int32_t Mode_RunCastleFinale() {
    const int32_t group = Session_RoomToGroup(Session_GetRoom());
    const int32_t port = Mode_GetSelectedPort();
    CastleFinaleArgument argument{};
    // The port is checked before the Transfer Pak is asked, since no port may have been selected.
    // The value is 1 only outside group 2 and with pak state 0.
    argument.stage_two = int16_t(group != 2 && port >= 0 && port <= 3 && GbCart_GetPakState(port) == 0 ? 1 : 0);
    argument.second_round = int16_t(Session_IsSecondRound() ? 1 : 0);
    argument.group_two = int16_t(group == 2 ? 1 : 0);
    // The flag holds only for the run below and is cleared right after it, so no later scene sees
    // it. Cup index 4 is the fifth cup.
    enh_glc_set_final_cup_flag(enh_glc_cup_mode() && enh_glc_cup_index(Session_GetRoom()) == 4);
    Load(kLinkRange_fragment64);
    Run(kLinkRange_fragment1, 0, Arg(&argument));
    enh_glc_set_final_cup_flag(false);
    // Mode_RunCastle goes on to the move relearning on 0 only. That needs stage_two to be 1; group
    // 2 gives -1, and a missing cartridge gives 1.
    return group == 2 ? -1 : 1 - argument.stage_two;
}

void Mode_RunMoveViewer() {
    Push("wzpc");
    Push("waza");
    Sound_SetScene(10, 0, 0);
    auto* request = static_cast<RelearnRequest*>(Zeroed(sizeof(RelearnRequest)));
    const EntrySetup* entries = Session_GetEntrySetup();
    if (request != nullptr && entries != nullptr) {
        // The party is copied as raw bytes between two types, so the build stops if their sizes
        // ever differ.
        static_assert(sizeof(request->members) == sizeof(entries->parties[0]));
        std::memcpy(request->members, entries->parties[0], sizeof request->members);
        request->port = 0;
        // Set before the run, so that a screen that does not run or chooses nobody leaves a value
        // the test below does not take for a member.
        request->member = kRelearnNothing;
        Load(kLinkRange_fragment11);
        Load(kLinkRange_fragment4);
        Run(kLinkRange_fragment8, 0, Arg(request));
        if (request->member <= 5) {
            auto* scene = static_cast<RelearnSceneRequest*>(Zeroed(sizeof(RelearnSceneRequest)));
            if (scene != nullptr) {
                scene->move = int16_t(request->move);
                // Going through int8_t brings back a negative slot: 255 becomes -1.
                scene->slot = int16_t(int8_t(request->slot));
                std::memcpy(scene->creature, &request->members[request->member], sizeof(RelearnMemberSlot));
                Sound_SetScene(12, 0, 0);
                Load(kLinkRange_fragment3);
                Load(kLinkRange_fragment64);
                Run(kLinkRange_fragment57, 0, Arg(scene));
            }
        }
    }
    Pop("waza");
    Pop("wzpc");
}

void Mode_RunCastle() {
    Push("btpc");
    Session_CreateForMode(1);
    Session_SetRulesIndex(6);
    bool leave = false;
    // The castle's argument keeps its view and cursors between runs of the castle screen.
    CastleArgs* argument = Session_CreateCastleArgs(1, 0, 0, 0, -1, Session_GetRoom());
    while (!leave) {
        Push("cslp");
        Load(kLinkRange_fragment18);
        Load(kLinkRange_fragment11);
        uint32_t answer = Run(kLinkRange_fragment21, 0, Arg(argument));
        Pop("cslp");
        if (answer == 0) {
            break;
        }
        // 100 is the finale and not a room, so it is handled before the answer is turned into a
        // room number.
        if (answer == 100) {
            // The finale step, then the move relearning when the party's cartridge is still there.
            Push("cslp");
            const int32_t finale = Mode_RunCastleFinale();
            Pop("cslp");
            if (finale == 0) {
                Mode_RunMoveViewer();
            }
            break;
        }
        // Answer 1 is room 5. The number is also written back into the argument, which the castle
        // screen reads at its next run.
        int32_t room = int32_t(answer) + 4;
        if (argument != nullptr) {
            argument->values_a[0] = uint16_t(room);
        }
        Session_SetRoom(room);
        Session_SetOpponentTable(Session_GetMode(), room, Session_IsSecondRound());
        Session_SetMatch(0);
        // Group 15 goes to the battle without an entry selection. For the others, leaving the
        // selection returns to the castle screen.
        if (Session_RoomToGroup(room) != 15) {
            Push("cslp");
            uint32_t entered = RunEntrySelection();
            Pop("cslp");
            if (entered != 1) {
                continue;
            }
        }
        for (bool again = true; again;) {
            // Only for the length of the chain: it switches on the castle's stage and music hooks,
            // which other modes sharing the chain must not get.
            g_castle_battle = true;
            uint32_t r = RunBattleChain(false, Session_GetMatch() + 1);
            g_castle_battle = false;
            again = false;
            // The match number stays, so the same match is played again.
            if (r == 1 || r == 6) {
                Session_SetFlags(2);
                again = true;
            } else if (r == 2 && Session_IsLastMatch() && enh_glc_cup_index(room) >= 0) {
                // A cup cleared: back to the room select at its first match; the fifth clears the castle.
                const int32_t cup = enh_glc_cup_cleared(room, Session_IsSecondRound() ? 1 : 0);
                // Answer 2 at the last match of a cup room. The match number is reset because the
                // next cup would otherwise start at this one's last match.
                Session_SetMatch(0);
                if (cup == 4) {
                    enh_glc_castle_cleared(Session_IsSecondRound() ? 1 : 0);
                    leave = true;
                }
            } else if (r == 2 && !Session_IsLastMatch()) {
                Session_SetMatch(Session_GetMatch() + 1);
                again = true;
            } else if (r == 7) {
                Session_Forget();
                Pop("btpc");
                Mode_Set(1);
                return;
            } else if (r != 2 && r != 3 && r != 4) {
                leave = true;
            }
        }
    }
    Session_FreeCastleArgs(argument);
    Session_Forget();
    Pop("btpc");
    Mode_Set(3);
    Mode_SetSelectCursor(4);
}

void Mode_RunEventSelect() {
    Push("btpc");
    Session_CreateForMode(0);
    auto* event = static_cast<EventRecord*>(Zeroed(sizeof(EventRecord)));
    if (event != nullptr) {
        event->settings_flag = 1;
        event->first_number = 15;
        event->second_number = 30;
    }
    // In the answer's own layout this is group 1, entry 0, which the first run of the screen
    // receives as its previous choice.
    uint32_t previous = 0x10000;
    while (event != nullptr) {
        Sound_SetScene(7, 0, 0);
        Music_Play(25);
        Push("evpt");
        // Lives in the round's region and is made anew each time, while the event record lies in
        // the outer region and keeps its settings between battles.
        event->participants = static_cast<ParticipantsRecord*>(Zeroed(sizeof(ParticipantsRecord)));
        Push("btlp");
        Load(kLinkRange_fragment18);
        Load(kLinkRange_fragment11);
        const uint32_t answer = Run(kLinkRange_fragment24, previous, Arg(event));
        Pop("btlp");
        if (answer == 0) {
            Pop("evpt");
            break;
        }
        previous = answer;
        // 0x40002 is group 4, entry 2, which gives mode word 0x102 and room 3. In that group
        // entries above 2 all use room 4.
        const uint32_t group = answer >> 16, entry = answer & 0xFFFF;
        uint16_t mode_word = 0xFFFF;
        int32_t room = 4;
        switch (group) {
            case 1: mode_word = 0x103; break;
            case 2: mode_word = 0x101; break;
            case 3: mode_word = 0x100; break;
            case 4:
                mode_word = 0x102;
                room = entry <= 2 ? int32_t(entry) + 1 : 4;
                break;
            case 5: mode_word = 0x110; break;
            default: break;
        }
        Session_SetMode(mode_word);
        Session_SetRoom(room);
        // Low byte 16 is group 5, whose rules come from the event record; the other groups look
        // theirs up by mode and room.
        if ((mode_word & 0xFF) == 16) {
            Session_CopyRules(&event->custom_rules);
        } else {
            Session_SetRulesIndex(Session_ModeToRulesIndex(mode_word, room, Session_IsSecondRound()));
        }
        g_event_battle = event;
        const uint32_t r = RunBattleChain(true, 11);
        g_event_battle = nullptr;
        // Stored before the round's region is popped, while event->participants still points at
        // live memory. A battle that was not played stores nothing.
        if (r != kChainLeft) {
            Session_StoreEventResult(event, int32_t(r));
        }
        Pop("evpt");
        // An order select that was left goes back to the event select.
    }
    Session_Forget();
    Pop("btpc");
    Mode_Set(2);
}

void Mode_RunMode14() {
    Push("btpc");
    Session_CreateForMode(1);
    Session_SetMode(0x500);
    Session_SetRulesIndex(12);
    Session_SetParticipants(gMode14Participants[0], Mode_GetBattleChoiceA() != 0 ? 1 : -1, gMode14Participants[2],
                            gMode14Participants[3]);
    // The chain is spelled out here and not taken from RunBattleChain, because the match choices
    // have to be applied after each battle. Answers 1 and 6 both play again, but only 6 sets flag
    // 2.
    for (bool again = true; again;) {
        again = false;
        Push("btlp");
        ChainBefore(false);
        if (ChainOrder() == 1) {
            ChainBattle(40);
            uint32_t r = ChainAfter();
            Session_ApplyMatchChoices();
            if (r == 1) {
                again = true;
            } else if (r == 6) {
                Session_SetFlags(2);
                again = true;
            }
        }
        Pop("btlp");
    }
    Session_Forget();
    Pop("btpc");
    Mode_Set(2);
}

void Mode_RunMode15() {
    Push("btpc");
    Session_CreateForMode(1);
    Session_SetMode(0x600);
    Session_SetRulesIndex(11);
    Session_SetStage(29);
    Sound_SetScene(7, 0, 0);
    Run(kLinkRange_fragment67, 3);
    // The way back is the mode select. Only answer 2 changes it to 17, so after a win the game
    // goes on to the opening and then the title, whatever the ending answered.
    int32_t next = 3;
    for (bool select = true; select;) {
        select = false;
        Push("cslp");
        uint32_t entered = RunEntrySelection();
        Pop("cslp");
        if (entered != 1) {
            break;
        }
        uint32_t r = RunBattleChain(true, Session_GetMatch() + 1);
        if (r == 3 || r == 4) {
            select = true;
        } else if (r == 2) {
            if (Mode_RunEnding() != 0) {
                Sound_SetScene(12, 0, 0);
                Load(kLinkRange_fragment64);
                // The scene keeps a pointer to the round word and reads it at its start and end.
                int16_t round = Session_IsSecondRound() ? 1 : 0;
                Run(kLinkRange_fragment58, 0, Arg(&round));
            }
            next = 17;
        }
    }
    Session_Forget();
    Pop("btpc");
    Mode_Set(next);
}

int32_t Mode_RunSelectScreen(uint8_t* remembered) {
    Push("cslp");
    auto* record = static_cast<MatchSetupRecord*>(Zeroed(sizeof(MatchSetupRecord)));
    if (record == nullptr) {
        Pop("cslp");
        return 0;
    }
    // The nine remembered bytes are eight choices followed by the open page. They go in before the
    // run and are taken back after it, even when the screen was left.
    std::memcpy(record->choices, remembered, 8);
    record->open_page = remembered[8];
    record->outcome = kMatchSetupLeft;  // a screen that does not run counts as left
    Load(kLinkRange_fragment11);
    Load(kLinkRange_fragment4);
    Load(kLinkRange_fragment18);
    Run(kLinkRange_fragment6, 0, Arg(record));
    std::memcpy(remembered, record->choices, 8);
    remembered[8] = record->open_page;
    const bool left = (record->outcome & kMatchSetupLeft) != 0;
    if (!left) {
        // Has to come before the pop, because the record lies in this region. The session keeps
        // the result.
        Mode_ApplyMode16Setup(record);
    }
    Pop("cslp");
    return left ? 0 : 1;
}

void Mode_ApplyMode16Setup(const MatchSetupRecord* record) {
    const int32_t kind = record->rules.kind;
    uint16_t mode_word;
    int32_t room;
    Mode_SelectionRow(kind, &mode_word, &room);
    Session_SetMode(mode_word);
    Session_SetRoom(room);
    if (kind == kRulesOwnCopy) {
        Session_CopyRules(&record->rules);
    } else {
        Session_SetRulesIndex(kind);
    }
    const auto* p = reinterpret_cast<const int8_t*>(record->participants);
    if ((record->participant_flags & kMatchSetupFourParticipants) != 0) {
        Session_SetParticipants(p[0], p[1], p[2], p[3]);
    } else {
        // With two participants the second comes from p[2], not p[1], and the last two places are
        // filled with fixed values.
        Session_SetParticipants(p[0], p[2], kParticipantUnset, kParticipantComputer);
    }
    // The outcome is packed: bits 1 and 2 are the link choice and the bits above them the stage.
    // An outcome of 44 gives link choice 2 and stage 5.
    Session_SetLinkChoice((record->outcome >> 1) & 3);
    Session_SetStage(record->outcome >> 3);
    Session_SetOpponentTable(mode_word, room, Session_IsSecondRound());
}

void Mode_RunMode16() {
    Push("btpc");
    Session_CreateForMode(0);
    // The choices are remembered between battles of one visit, but not from one visit to the next.
    std::memset(g_setup_memory, 0, sizeof g_setup_memory);
    for (bool select = true; select;) {
        select = false;
        Sound_SetScene(7, 0, 0);
        Session_ClearEntrySetup();
        if (Mode_RunSelectScreen(g_setup_memory) == 0) {
            break;
        }
        if ((Session_GetMode() >> 8) != 2) {
            Push("cslp");
            const uint32_t entered = RunEntrySelection();
            Pop("cslp");
            if (entered != 1) {
                select = true;
                continue;
            }
        }
        for (bool again = true; again;) {
            again = false;
            const uint32_t r = RunBattleChain(true, 10);
            // Both answers play again with the same set-up and entries, so neither selection
            // screen is shown.
            if (r == 1 || r == 2) {
                Session_SetFlags(2);
                again = true;
            } else {
                // The set-up runs before every other battle; after answer 5 it starts afresh.
                if (r == 5) {
                    std::memset(g_setup_memory, 0, sizeof g_setup_memory);
                }
                select = true;
            }
        }
    }
    Session_Forget();
    Pop("btpc");
    Mode_Set(3);
}

// The mobile-link screens' resume bytes, kept from one round to the next (and cleared when the
// mode is left).
uint8_t g_mobile_resume[kMobileResumeBytes];

// One round's request with the records it points at: the session's card, the two team blocks and
// the rule set.
struct MobileRound {
    // All records of a round are one allocation, so the pointers in the request stay valid
    // together and end together when the region is popped.
    MobileLinkRequest request;
    MobileBattleCard card;
    MobileTeam teams[2];
    RulesRecord rules;
};

void Mode_RunMobileLink() {
    if (!enh_mobile_brevast_enabled()) {
        std::memset(g_mobile_resume, 0, sizeof g_mobile_resume);
        Push("btpc");
        Pop("btpc");
        Mode_Set(2);
        return;
    }
    Push("btpc");
    SessionRecord* session = Session_CreateForMode(0);
    Session_SetMode(2);
    Session_SetMatchCount(1);
    for (;;) {
        Push("btlp");
        auto* round = static_cast<MobileRound*>(Zeroed(sizeof(MobileRound)));
        if (round == nullptr) {
            Pop("btlp");
            break;
        }
        MobileLinkRequest& request = round->request;
        // A session that already has a stored pair lends it as the card, so it lasts beyond the
        // round; otherwise the round's own card is used.
        request.card = session != nullptr && session->stored_pair != nullptr ? session->stored_pair : &round->card;
        request.player_team = &round->teams[0];
        request.opponent_team = &round->teams[1];
        request.rules = &round->rules;
        std::memcpy(request.resume, g_mobile_resume, sizeof request.resume);
        Sound_SetScene(7, 0, 0);
        Music_Play(65);
        Load(kLinkRange_fragment3);
        Load(kLinkRange_fragment11);
        Load(kLinkRange_fragment4);
        Run(kLinkRange_fragment7, 0, Arg(&request));
        // The entry always answers 0: the request's result says what the screens chose.
        std::memcpy(g_mobile_resume, request.resume, sizeof g_mobile_resume);
        const uint32_t result = request.result;
        // Only results 1 to 3 lead to a battle. Anything else leaves the mode, and the resume
        // bytes are cleared below.
        if (result == 0 || result > 3) {
            Pop("btlp");
            break;
        }
        // The round's records go with the pop that follows, so the session must have what it needs
        // from them by then. The region is closed first because RunBattleChain pushes one of the
        // same tag.
        Session_SetupMobileBattle(&request, int32_t(result));
        Pop("btlp");
        // The answer is not used: after the battle, or after leaving the order select, the link
        // screens open again with the resume bytes.
        RunBattleChain(true, 11);
    }
    std::memset(g_mobile_resume, 0, sizeof g_mobile_resume);
    Session_Forget();
    Pop("btpc");
    Mode_Set(2);
}

namespace {

// The debug select's tools by answer 1-14: fragment slot and cartridge range.
struct DebugTool {
    uint32_t slot, rom_start, rom_end;
};
// Indexed by answer minus 1, so the empty last row keeps answer 14 inside the table.
constexpr DebugTool kDebugTools[14] = {
    {225, 0x358830, 0x35DD90},  // model viewer
    {226, 0x35DD90, 0x35E900},  // screen viewer
    {232, 0x3690C0, 0x36DD90},  // cartridge creature editor
    {233, 0x36DD90, 0x36F890},  // SRAM editor
    {234, 0x364500, 0x3667F0},  // progress flag viewer
    {231, 0x3667F0, 0x3690C0},  // AI record editor
    {227, 0x35E900, 0x35FC90},  // backup editor
    {228, 0x35FC90, 0x362890},  // pose editor and icon maker
    {229, 0x362890, 0x363590},  // music player
    {230, 0x363590, 0x364500},  // trainer picture viewer
    {235, 0x0D0480, 0x0D4C30},  // registered-team editor
    {236, 0x42F160, 0x4320C0},  // VS record maker
    {237, 0x4320C0, 0x434720},  // message checker
    {0, 0, 0},                  // answer 14: nothing
};

}  // namespace

void Mode_RunOptions() {
    // Without a debug menu or a pending debug row this is the ordinary options screen, whose
    // non-zero answer goes to the title.
    if (!port_debug_menu_enabled() && !boot_scene_debug_pending()) {
        Push("optn");
        uint32_t answer = Run(kLinkRange_fragment22);
        Pop("optn");
        Mode_Set(answer != 0 ? 1 : 2);
        return;
    }
    // A row the boot scene chose is the first answer, without showing the select.
    int32_t choice = boot_scene_log_debug_choice();
    uint32_t last = 0;
    for (;;) {
        // A negative choice means nothing is chosen yet. The loop resets it after each tool, so a
        // row from the boot scene counts once and the select appears afterwards.
        if (choice < 0) {
            Music_Play(41);
            Push("dbsl");
            choice = int32_t(Run(kLinkRange_fragment68, last));
            Pop("dbsl");
        }
        if (choice == 0) {
            break;
        }
        if (choice > 0) {
            // Handed to the select at its next run, so that it knows the row used last.
            last = uint32_t(choice);
            if (choice == 15) {
                // The cartridge clock editor.
                Run(kLinkRange_fragment41);
            } else if (choice < 15) {
                // Answer 14 starts nothing; the SRAM editor needs a usable cartridge in port 0.
                const DebugTool& tool = kDebugTools[choice - 1];
                // Mask bit 0 is port 0. When a condition fails the tool is passed over and the
                // select comes back.
                if (choice != 14 && (choice != 4 || (GbCart_GetUsableMask() & 1) != 0)) {
                    Frag_Run(tool.slot, tool.rom_start, tool.rom_end, 0, 0);
                }
            } else if (choice == 16) {
                // The item store filler: only with a usable cartridge in port 0.
                if ((GbCart_GetUsableMask() & 1) != 0) {
                    Push("item");
                    Load(kLinkRange_fragment29);
                    Load(kLinkRange_fragment39);
                    Run(kLinkRange_fragment42);
                    Pop("item");
                }
            } else if (choice - 17 < port_debug_menu_count()) {
                port_debug_menu_run(choice - 17);
            }
        }
        choice = -1;
    }
    Mode_Set(2);
}

void Mode_RunDebugEntry(int32_t kind, int32_t argument) {
    Push("dbug");
    // Entries that set a mode end the title's loop. The others run a screen and leave the mode
    // alone, so the title comes back after them.
    switch (kind) {
        case 0: Mode_Set(12); break;
        case 1: {
            void* work = Zeroed(1168);
            void* teams = Zeroed(2536);
            if (work != nullptr && teams != nullptr) {
                Load(kLinkRange_fragment27);
                Run(kLinkRange_fragment79, uint64_t(argument), Arg(teams));
            }
            Sound_SetScene(1, 0, 0);
            break;
        }
        case 2: Mode_Set(5); break;
        case 3: Mode_Set(6); break;
        case 4: Mode_Set(8); break;
        case 5: Mode_Set(9); break;
        case 6: Mode_Set(19); break;
        case 7:
            Load(kLinkRange_fragment43);
            Run(kLinkRange_fragment46);
            break;
        case 8: Mode_Set(10); break;
        case 9: Mode_Set(4); break;
        case 10: Run(kLinkRange_fragment67, 4); break;
        case 11: {
            Load(kLinkRange_fragment64);
            int16_t round = 0;
            Run(kLinkRange_fragment58, 0, Arg(&round));
            break;
        }
        case 12: RunClosingScene(); break;
        case 13:
            // The forced 4:3 picture is switched on for this one screen and off again right after,
            // so the following screens are not affected.
            engine_set_forced_4x3(1);
            Run(kLinkRange_fragment66);
            engine_set_forced_4x3(0);
            break;
        case 14: Mode_Set(18); break;
        case 15:
            engine_set_forced_4x3(1);
            Run(kLinkRange_fragment67, 2);
            engine_set_forced_4x3(0);
            break;
        case 16: Run(kLinkRange_fragment67, 3); break;
        case 17:
            Load(kLinkRange_fragment3);
            Load(kLinkRange_fragment64);
            Run(kLinkRange_fragment57);
            break;
        case 18: {
            Load(kLinkRange_fragment64);
            CastleFinaleArgument argument{1, 1, 0, 0};
            Run(kLinkRange_fragment1, 0, Arg(&argument));
            break;
        }
        default: break;
    }
    Pop("dbug");
}

int32_t Mode_RunEnding() {
    Sound_SetScene(13, 0, 0);
    // Stays on across both screens of the ending. Only the second one's answer counts, reduced to
    // 1 or 0, and Mode_RunMode15 shows a further scene when it is 1.
    engine_set_forced_4x3(1);
    Run(kLinkRange_fragment67, 2);
    uint32_t r = Run(kLinkRange_fragment66, 0, Session_IsSecondRound() ? 1 : 0);
    engine_set_forced_4x3(0);
    return r != 0 ? 1 : 0;
}

std::string GameFlow_CartFatalNotice(int32_t port, int32_t code) {
    // Ports count from 0 and the message from 1, so port 0 is Transfer Pak 1. Any code other than
    // the removal reads as a failed read or write.
    const std::string pak = "The Game Boy cartridge in Transfer Pak " + std::to_string(port + 1);
    const std::string what = code == kGbCartFatalRemoved ? pak + " was taken out while the game was using it"
                                                         : pak + " could not be read or written";
    const std::string name = GbCart_SaveFileName(port);
    const std::string save = name.empty() ? std::string("its save") : name;
    switch (GbCart_WrittenState(port)) {
        case kGbCartChangesNotWritten:
            return what + "; " + save + " holds what the game last wrote to it, but the changes made since then were "
                                        "not written, and Norvane ends now.";
        case kGbCartLastWriteFailed:
            return what + "; the game's last write to it did not take, so " + save +
                   " holds what was written before that, and Norvane ends now.";
        default:
            return what + "; everything the game wrote to it is in " + save + ", nothing is lost, and Norvane ends now.";
    }
}

// Does not return, so callers need no clean-up after it, and nothing placed behind a call to it
// runs.
void GameFlow_RunCartFatalError(int32_t port, int32_t code) {
    // The console's cartridge error screen stays until the console is switched off. This program
    // has no code for that screen: the player is told in one sentence what happened and what the
    // cartridge's save holds, and the program ends once the box is closed (a notice handed over
    // before, the Game Boy mode's, is the one shown).
    rt_end_with_notice("Norvane: Game Boy cartridge", GameFlow_CartFatalNotice(port, code).c_str());
    vi_set_black(1);
    GbCart_PowerOffAll();
    Sound_Reset();
    Video_SetFillColor(1);
    Video_SetMode(0, 1);
    GfxTask_WaitFrames(10);
    // Gives up the region under all the modes' memory. From here on no record of the interrupted
    // mode may be used, which is one more reason this function cannot return.
    Pop("GAME");
    Run(kLinkRange_fragment23, uint64_t(port), uint64_t(code));
    // The console shows the error until it is switched off.
    for (;;) {
        GfxTask_WaitFrames(1);
    }
}

void mode_reset_for_tests() {
    Mode_ResetState();
    Mode_SetBattleChoiceA(0);
    Mode_SetBattleChoiceB(0);
    // Lets Main_InitOnce do its work again in the next test.
    g_init_once_done = false;
}
