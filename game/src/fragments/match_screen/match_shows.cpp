// The shows before and after the battle (MatchScreen_BeforeSetup and Loop, MatchScreen_AfterSetup
// and Loop): their set-ups (the line-up of shown rows, parties, names, dialogue lines and portrait
// sets, the win and the flawless win's continue counted after the battle, both stopping at 99) and
// their frame loops, which run the board until its menus finish, fade out, set the stage flag
// (once) and write what the match cleared (the room and final clears) into the player record of the
// settings block: none without a winner or in the castle's Cup mode.
#include <cstring>

#include "data/save_records.h"
#include "data/session.h"
#include "fragments/match_screen/match_screen.h"
#include "game_link.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/input.h"
#include "libultra/gu.h"
#include "models/model_loader.h"
#include "models/portraits.h"
#include "pending/pending.h"
#include "host/enhancements/EnhancementSettings.h"
#include "sound/driver.h"
#include "sound/game_sound.h"
#include "fragments/match_screen/match_screen_hooks.h"

namespace {

constexpr int32_t kPlayerRecordBytes = 24;
constexpr int32_t kFinalClearByte = 10;
constexpr int16_t kNoHueShift = 0x0004;
// The dialogue entry given to rows ahead of match_index, in place of a random pick.
constexpr int32_t kPastDialogue = 39;

// Carries what a set-up prepared over to its frame loop, which takes no arguments. The set-up must
// therefore run before the loop, or context is still null.
struct Show {
    MatchScreenContext* context = nullptr;
    ModelLoader* loader = nullptr;
    int32_t record_index = 0;
    uint8_t player_record[kPlayerRecordBytes] = {};
};

Show g_before;
Show g_after;
int32_t g_after_steps;

// The index must be known before the record is fetched. The bytes are a copy taken at set-up; the
// clears recorded after the loop change this copy and write it back whole.
void Begin(Show& show, MatchScreenContext* c) {
    show.loader = ModelLoader_Create(1);
    show.context = c;
    show.record_index = MatchScreen_PlayerRecordIndex(c->record);
    Settings_GetPlayerRecord(show.player_record, show.record_index);
}

// Moves the row at a position of the row order to position 0 (with its dialogue and picture).
void MoveRowToFront(MatchScreenContext* c, int32_t position) {
    // Position 0 needs no move, and the rest must lie inside both the shown rows and the arrays.
    // The move overwrites slot 0 and leaves the source slot as it was, so the old front row is
    // gone from the order.
    if (position <= 0 || position >= c->shown_rows || position >= kMatchShownRowLimit) {
        return;
    }
    c->row_order[0] = c->row_order[position];
    c->dialogue_entry[0] = c->dialogue_entry[position];
    c->row_picture[0] = c->row_picture[position];
}

// Cuts groups 2, 4, 5 and 6 down to a single row and restarts match_index at 0. For example, group
// 4 at match 3 of 8 copies row_order[3] to the front and ends with shown_rows 1, match_index 0 and
// match_count 1. The move must come before the cut, because MoveRowToFront checks its position
// against shown_rows. Other groups keep their rows and index.
void ShowRows(MatchScreenContext* c) {
    MatchRecord* r = c->record;
    // With no rows at all the count stays 0 and is not raised to 1.
    const int32_t one = c->shown_rows > 0 ? 1 : 0;
    switch (MatchScreen_Group(r->mode)) {
        case 2:
            MoveRowToFront(c, r->level_choice + 2);
            c->shown_rows = int16_t(one);
            r->match_index = 0;
            break;
        case 4:
        case 6:
            if (r->match_index != 0) {
                MoveRowToFront(c, r->match_index);
                r->match_index = 0;
            }
            c->shown_rows = int16_t(one);
            break;
        case 5:
            if (r->match_index != 0) {
                MoveRowToFront(c, r->level_choice + 2);
                r->match_index = 0;
            }
            c->shown_rows = int16_t(one);
            break;
        default: break;
    }
    r->match_count = uint16_t(c->shown_rows);
}

// Loads the message file of each shown row, the same 76 + row[3] that TakeDialogue reads from
// later. It runs after ShowRows so that rows cut from the line-up load nothing.
void LoadDialogueFiles(const MatchScreenContext* c) {
    for (int32_t i = 0; i < c->shown_rows; i++) {
        if (const uint8_t* row = MatchScreen_TableRow(c, c->row_order[i])) {
            Msg_LoadFile(76 + row[3]);
        }
    }
}

// The row's dialogue entry and, from its markup tags, its trainer picture, when the entry exists.
void TakeDialogue(MatchScreenContext* c, int32_t i, int32_t entry) {
    const uint8_t* row = MatchScreen_TableRow(c, c->row_order[i]);
    const char* text = row != nullptr ? Msg_Get(76 + row[3], entry) : nullptr;
    // A missing row or text leaves the entry and picture already in the slot.
    if (text == nullptr) {
        return;
    }
    int32_t file = 0, image = 0;
    Text_ScanTags(&file, &image, text);
    c->dialogue_entry[i] = int16_t(entry);
    c->row_picture[i] = {int16_t(file), int16_t(image)};
}

// Picks one of three neighbouring entries, so the pointer needs at least three values behind it.
int32_t PickOf(const uint32_t* three) {
    return int32_t(three[guRandom() % 3]);
}

// Rows ahead of match_index get the fixed past entry and the others a random one. With match_index
// 2, rows 0 and 1 get 39 and rows 2 onwards get a pick each.
void MatchScreen_PickBeforeDialogue(MatchScreenContext* c) {
    const int32_t m = c->record->match_index;
    for (int32_t i = 0; i < c->shown_rows && i < kMatchShownRowLimit; i++) {
        TakeDialogue(c, i, i < m ? kPastDialogue : PickOf(gMatchBeforeDialogue));
    }
}

// The table's first byte is its row count; a row outside it, or a missing table, gives null, which
// RecordRowFor ignores.
const uint8_t* ExtraRow(const MatchScreenContext* c, int32_t row) {
    const uint8_t* t = c->extra_table;
    if (t == nullptr || row < 0 || row >= t[0]) {
        return nullptr;
    }
    return t + kTrainerTableHeader + size_t(row) * kTrainerRowSize;
}

void RecordRowFor(int32_t participant, const uint8_t* row, bool marked) {
    if (row == nullptr) {
        return;
    }
    // The row's first four bytes are copied out because a byte pointer need not be aligned for a
    // 32-bit read.
    uint32_t value;
    std::memcpy(&value, row, sizeof value);
    if (marked) {
        Session_SetTeamValueMarked(participant, &value);
    } else {
        func_8006AED4(participant, &value);
    }
}

// Fills parties and names by mode group. When parties_kept is nonzero, fresh is false, and that is
// passed on to the draw calls and, in groups 0 and 1, to the load call as well.
void BeforeParties(MatchScreenContext* c) {
    MatchRecord* r = c->record;
    const bool fresh = r->parties_kept == 0;
    const int32_t group = MatchScreen_Group(r->mode), entry = MatchScreen_Entry(r->mode);
    switch (group) {
        case 2: {
            const uint8_t* row = MatchScreen_TableRow(c, r->level_choice + 2);
            for (int32_t p = 0; p < 2; p++) {
                // The participant byte is signed, so it is cast before being compared with
                // kMatchComputer. Only computer participants take the chosen row.
                if (uint8_t(r->participants[p]) == kMatchComputer) {
                    RecordRowFor(p, row, false);
                }
            }
            MatchScreen_LoadOpponentParties(c, false);
            MatchScreen_SetSideNames(c);
            if (entry == 2) {
                MatchScreen_DrawParties(c, fresh, true, r->level_choice, false);
            }
            break;
        }
        case 3:
            MatchScreen_LevelCastleOpponents(c);
            MatchScreen_SetParticipantNames(c, false);
            break;
        case 4:
            MatchScreen_LoadOpponentParties(c, true);
            MatchScreen_SetSingleBattleNames(c);
            break;
        case 5:
            MatchScreen_DrawRentalParties(c, fresh);
            MatchScreen_SetRentalNames(c);
            break;
        case 7:
            if (r->sub_mode == 3) {
                RecordRowFor(1, ExtraRow(c, r->level_choice + 2), true);
            }
            MatchScreen_LoadOpponentParties(c, true);
            MatchScreen_SetParticipantNames(c, false);
            break;
        default:
            // Of the modes that reach this case, those with entry 2 are handled only in groups 0
            // and 1; any other group with entry 2 sets up nothing here.
            if (entry != 2) {
                MatchScreen_LoadOpponentParties(c, true);
                MatchScreen_SetParticipantNames(c, false);
            } else if (group == 1) {
                MatchScreen_LoadOpponentParties(c, fresh);
                MatchScreen_DrawParties(c, fresh, false, -1, false);
            } else if (group == 0) {
                MatchScreen_SetParticipantNames(c, true);
                MatchScreen_LoadOpponentParties(c, fresh);
                MatchScreen_DrawParties(c, fresh, false, -1, true);
            }
            break;
    }
}

void CreatePortraits(const Show& show, int32_t count, int32_t width, int32_t height) {
    MatchScreenContext* c = show.context;
    PortraitSet* set = Portrait_Create(show.loader, count, width, height);
    // A failed creation skips the flag but is still stored, so context->portraits can be null.
    if (set != nullptr) {
        set->bits |= kNoHueShift;
    }
    c->portraits = set;
    c->pose_table = Portrait_LoadPoseTable(0);
}

// Side copies after the battle: every player's non-empty members as the battle left them.
void CopySides(MatchScreenContext* c) {
    const MatchRecord* r = c->record;
    for (int32_t side = 0; side < 2; side++) {
        MatchSide& s = c->sides[side];
        int32_t n = 0;
        const int32_t players = s.player_count == 2 ? 2 : 1;
        for (int32_t k = 0; k < players; k++) {
            // With team_mode set, each side owns two neighbouring participants: side 1 has 2 and
            // 3. Without it the side number is the participant.
            const int32_t participant = r->team_mode != 0 ? 2 * side + k : side;
            int32_t copied = 0;
            for (const CreatureRecord& m : r->parties[participant]) {
                // Empty slots are skipped, so members are packed together: a second player's first
                // member follows directly after the first player's last. The bound of 12 protects
                // the side's party array.
                if (m.species != 0 && n < 12) {
                    s.party[n++] = m;
                    copied++;
                }
            }
            s.member_counts[k] = int8_t(copied);
        }
        if (players == 1) {
            s.member_counts[1] = 0;
        }
        // The slots after the last copied member are cleared so that nothing from an earlier fill
        // remains in them.
        for (int32_t i = n; i < 12; i++) {
            std::memset(&s.party[i], 0, sizeof s.party[i]);
        }
    }
}

// The second count belongs to a second player only, so it is left out for one-player sides.
int32_t MemberSum(const MatchSide& s) {
    return s.member_counts[0] + (s.player_count == 2 ? s.member_counts[1] : 0);
}

// Reads the member counts written by CopySides, so it must run after it. The flag is cleared
// first, which means an uncounted mode or a match not won by side 0 leaves it at 0.
void CountFlawless(MatchScreenContext* c) {
    MatchRecord* r = c->record;
    c->flawless = 0;
    const int32_t group = MatchScreen_Group(r->mode);
    const bool counted = group == 0 || (group == 3 && enh_glc_continues_mode() != 0);
    if (!counted || MatchScreen_WinnerSide(r) != 0) {
        return;
    }
    if (MemberSum(c->sides[0]) == 0 || MatchScreen_SideAllStanding(c)) {
        c->flawless = 1;
        if (r->continues < 99) {
            r->continues++;
        }
    }
}

}  // namespace

// Runs one frame: input first, then the state updates, then all drawing between Screen_BeginDraw
// and Screen_PresentFrame. Bands, trails and board are drawn in that order.
void MatchScreen_ShowFrame(MatchScreenContext* c) {
    Input_ReadPads();
    MatchScreen_StepTrails();
    MatchScreen_UpdateMenus();
    Portrait_Update(static_cast<PortraitSet*>(c->portraits), 0);
    Screen_BeginDraw();
    MatchScreen_FillBands(c);
    MatchScreen_DrawTrails();
    MatchScreen_DrawBoard();
    Screen_PresentFrame();
}

namespace {

// Runs a show as a small state machine: 0 waits for the fade-in, 1 for the portraits, 2 for the
// board, 3 for the fade-out, and 4 ends it. A frame is shown before each step, so a step sees the
// state that frame left.
template <typename Step>
void Loop(MatchScreenContext* c, Step step) {
    // If the screen is not faded at all, no fade-in starts and step 0 passes straight away.
    if (Screen_GetFadeState() != 0) {
        Screen_PresentBlankFrames(2);
        Screen_FadeIn(5);
    }
    for (int32_t s = 0; s != 4;) {
        MatchScreen_ShowFrame(c);
        s = step(s);
    }
}

// Step 1 of both loops: the board starts once every portrait is rendered.
bool StartWhenIdle(const Show& show) {
    // While this returns false the caller stays in step 1. It returns true in the frame that
    // starts the board, so the board and its music start once.
    if (Portrait_IsIdle(static_cast<const PortraitSet*>(show.context->portraits)) == 0) {
        return false;
    }
    MatchScreen_StartBoard();
    return true;
}

// Step 2 of both loops: once the board is done, the screen fades out to black.
bool FadeWhenDone() {
    if (MatchScreen_BoardDone() == 0) {
        return false;
    }
    Screen_SetFillColor(1);
    Screen_FadeOut(5);
    Sound_PlayEventEffect(kSoundEventTrailsStop);
    return true;
}

// Steps 0 and 3 of both loops: the fade-in's end and the fade-out's black.
int32_t FadeStep(int32_t step) {
    // Fade state 0 ends the fade-in and 1 ends the fade-out; until then the same step number is
    // returned and the loop waits.
    if (step == 0) {
        return Screen_GetFadeState() == 0 ? 1 : 0;
    }
    return Screen_GetFadeState() == 1 ? 4 : 3;
}

// Sets bits in a 16-bit big-endian value, byte by byte so that the host's byte order does not
// matter. Bytes 01 02 with mask 0x0010 become 01 12. Mask bits above 15 are lost.
void Uint16Or(uint8_t* at, uint32_t mask) {
    const uint32_t v = (uint32_t(at[0]) << 8 | at[1]) | mask;
    at[0] = uint8_t(v >> 8);
    at[1] = uint8_t(v);
}

}  // namespace

// ---- Before the battle ----

void MatchScreen_BeforeSetup(MatchScreenContext* c) {
    // The order matters: Begin supplies the loader used for portraits, ShowRows settles which
    // message files are loaded, and those must be in place before dialogue is picked.
    Begin(g_before, c);
    ShowRows(c);
    LoadDialogueFiles(c);
    BeforeParties(c);
    if (c->trainer_table != nullptr) {
        MatchScreen_SetOpponentNicknames(c);
        MatchScreen_PickBeforeDialogue(c);
    }
    ModelLoader_Init();
    // One side with two players is enough for the layout of 24 smaller portraits; otherwise 12
    // larger ones are made.
    const bool pairs = c->sides[0].player_count == 2 || c->sides[1].player_count == 2;
    c->large_party = int16_t(pairs);
    if (pairs) {
        CreatePortraits(g_before, 24, 89, 49);
    } else {
        CreatePortraits(g_before, 12, 118, 78);
    }
    MatchScreen_BuildBoard(c, 0);
}

int32_t MatchScreen_BeforeStep(int32_t step) {
    switch (step) {
        case 1:
            if (!StartWhenIdle(g_before)) {
                return 1;
            }
            Music_Play(40);
            return 2;
        case 2: return FadeWhenDone() ? 3 : 2;
        case 0:
        case 3: return FadeStep(step);
        default: return 4;
    }
}

void MatchScreen_MarkStageSeen(const MatchRecord* r) {
    const int32_t stage = Session_ModeToStage(r->mode, r->room, r->match_index);
    // -1 means the mode, room and match have no stage. A flag that is already set is not written
    // again.
    if (stage != -1 && Settings_TestFlag(stage) == 0) {
        Settings_SetFlag(stage);
    }
}

void MatchScreen_BeforeLoop() {
    MatchScreenContext* c = g_before.context;
    Loop(c, MatchScreen_BeforeStep);
    // For group 6, ShowRows has already put match_index to 0, so its stage is looked up with index
    // 0; group 3 still has its own index.
    const int32_t group = MatchScreen_Group(c->record->mode);
    if (group == 3 || group == 6) {
        MatchScreen_MarkStageSeen(c->record);
    }
}

// ---- After the battle ----

bool MatchScreen_HasComputerParticipant() {
    const MatchScreenContext* c = g_after.context;
    // The context is null until MatchScreen_AfterSetup has run, and the answer is then false.
    if (c == nullptr) {
        return false;
    }
    for (int8_t p : c->record->participants) {
        if (uint8_t(p) == kMatchComputer) {
            return true;
        }
    }
    return false;
}

// The entry table holds three sets of three: from 0 for rows after the current match, from 3 for
// result 1, and from 6 for results 0 and 4. With match_index 1, row 0 gets 39, row 1 goes by the
// result and row 2 picks from the first set.
void MatchScreen_PickAfterDialogue(MatchScreenContext* c) {
    const MatchRecord* r = c->record;
    const int32_t m = r->match_index;
    for (int32_t i = 0; i < c->shown_rows && i < kMatchShownRowLimit; i++) {
        int32_t entry;
        if (i < m) {
            entry = kPastDialogue;
        } else if (i > m) {
            entry = PickOf(&gMatchAfterDialogue[0]);
        } else {
            switch (r->battle_result) {
                case 0:
                case 4: entry = PickOf(&gMatchAfterDialogue[6]); break;
                case 1: entry = PickOf(&gMatchAfterDialogue[3]); break;
                case 3: entry = 32; break;
                default: entry = 31; break;
            }
        }
        TakeDialogue(c, i, entry);
    }
}

void MatchScreen_AfterSetup(MatchScreenContext* c) {
    MatchRecord* r = c->record;
    Begin(g_after, c);
    g_after_steps = 0;
    ShowRows(c);
    const int32_t winner = MatchScreen_WinnerSide(r);
    // A negative winner means no side won, and it must not be used as an index.
    if (winner >= 0 && r->win_counters[winner] < 99) {
        r->win_counters[winner]++;
    }
    LoadDialogueFiles(c);
    switch (MatchScreen_Group(r->mode)) {
        case 2: MatchScreen_SetSideNames(c); break;
        case 4: MatchScreen_SetSingleBattleNames(c); break;
        case 5: MatchScreen_SetRentalNamesAfter(c, true); break;
        default:
            if (c->trainer_table != nullptr) {
                MatchScreen_SetComputerNames(c);
            }
            break;
    }
    if (c->trainer_table != nullptr) {
        MatchScreen_PickAfterDialogue(c);
    }
    ModelLoader_Init();
    CopySides(c);
    // Uses the counts CopySides has just made. Sides of 3 and 3 fit the 6 taller portraits, while
    // 4 against 1 already needs the set of 12.
    const bool large = MemberSum(c->sides[0]) >= 4 || MemberSum(c->sides[1]) >= 4;
    c->large_party = int16_t(large);
    if (large) {
        CreatePortraits(g_after, 12, 118, 78);
    } else {
        CreatePortraits(g_after, 6, 118, 144);
    }
    // Comes before the board is built, so that flawless and continues are settled by then.
    CountFlawless(c);
    MatchScreen_BuildBoard(c, 1);
}

int32_t MatchScreen_AfterStep(int32_t step) {
    // Counts every call, including those that only wait, so it equals the frames the loop has
    // shown since set-up.
    g_after_steps++;
    const MatchScreenContext* c = g_after.context;
    switch (step) {
        case 1: {
            if (!StartWhenIdle(g_after)) {
                return 1;
            }
            // A match without a winner counts as lost here too. Track 78 also needs a computer
            // participant, so a match between players alone gets 39 whatever the outcome.
            const bool lost = MatchScreen_WinnerSide(c->record) != 0;
            Music_Play(MatchScreen_HasComputerParticipant() && lost ? 78 : 39);
            return 2;
        }
        case 2:
            if (!FadeWhenDone()) {
                return 2;
            }
            // Reached once, in the frame the screen starts to fade, so the sound fades along with
            // it.
            Sound_FadeOutAllInFrames(10);
            return 3;
        case 0:
        case 3: return FadeStep(step);
        default: return 4;
    }
}

int32_t MatchScreen_AfterStepCount() {
    return g_after_steps;
}

// Adds the room's bit to the player record after the last match only. Bits from earlier clears
// stay, because the mask is ORed into the copy read at set-up.
void MatchScreen_RecordRoomClear(const MatchRecord* r) {
    if (!Match_IsLast(r->match_index, r->match_count)) {
        return;
    }
    const uint32_t mask = Settings_RoomBit(r->room);
    // Byte offset of each room group's 16-bit word: group 0 uses bytes 0 and 1, group 1 bytes 4
    // and 5, group 2 bytes 2 and 3.
    static constexpr int32_t kWordOfGroup[3] = {0, 4, 2};
    const int32_t group = Session_RoomToGroup(r->room);
    if (group >= 0 && group <= 2) {
        Uint16Or(&g_after.player_record[kWordOfGroup[group]], mask);
    }
    // A room without a bit changes nothing, so the settings are not written.
    if (mask != 0) {
        Settings_SetPlayerRecord(g_after.player_record, g_after.record_index);
    }
}

void MatchScreen_RecordFinalClear(const MatchRecord* r) {
    if (!Match_IsLast(r->match_index, r->match_count)) {
        return;
    }
    // Byte 10 lies beyond the three room words, so setting it leaves the room clears alone.
    g_after.player_record[kFinalClearByte] = 1;
    Settings_SetPlayerRecord(g_after.player_record, g_after.record_index);
}

void MatchScreen_AfterLoop() {
    MatchScreenContext* c = g_after.context;
    Loop(c, MatchScreen_AfterStep);
    Screen_PresentBlankFrames(2);
    const MatchRecord* r = c->record;
    // Clears are recorded only when side 0 won; a win by side 1 or no winner ends here.
    if (MatchScreen_WinnerSide(r) != 0) {
        return;
    }
    switch (MatchScreen_Group(r->mode)) {
        case 6:
            if (!MatchScreenHooks_DebugBattleRunning()) {
                MatchScreen_RecordFinalClear(r);
            }
            break;
        case 3:
            if (!MatchScreenHooks_GlcCupMode() && !MatchScreenHooks_DebugBattleRunning()) {
                MatchScreen_RecordRoomClear(r);
            }
            break;
        default: break;
    }
}
