// The battle course (screen 31) and the draw of screens 31 and 32.
#include <algorithm>
#include <cstring>

#include "data/save_records.h"
#include "data/session.h"
#include "fragments/academy_shared_library/academy_commands.h"
#include "fragments/murns_vintari_academy/frame/academy.h"
#include "fragments/murns_vintari_academy/courses/academy_battle_course.h"
#include "game_link.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/vectors.h"
#include "graphics/window.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "libultra/gu.h"
#include "sound/game_sound.h"

// Runs an academy screen where the player picks an opponent, reads about it, starts a battle or a
// lesson, and sees the outcome afterwards. Academy_InitBattleCourse loads the UI tree for the
// link's rank, fills the work area and, when gAcademy.argument is 1, scores the battle just
// fought. Academy_RunBattleCourse then handles input once per call and returns the number of the
// screen to show next. Both change mode through Academy_EnterCourseState, which resets the
// counters and sets node bits from a table. This global holds the current state, opponent and
// result; node pointers and images live in the academy work area.
AcademyBattleCourse gAcademyBattleCourse;

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000, kR = 0x0010, kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200,
                   kRight = 0x0100;
constexpr const char* kWhere = "academy battle course";
constexpr int32_t kMessages = 56;
// Opponents per rank. The start offsets below are the running sums of these counts (0, 0+7, 7+5),
// so the ranks share one list of 16 result bytes without overlap. Change the two arrays together.
constexpr int32_t kCounts[3] = {7, 5, 4};
constexpr int32_t kScripts[3] = {81, 71, 60};
constexpr int32_t kFirstBytes[3] = {0, 7, 12};

// The nodes each state sets on entry: a tag, then +v/-v (the visibility bit) or +d/-d (the draw
// bit); unlisted nodes keep their bits.
const char* const kStateNodes[11] = {
    "msg1+d msg2-d name+d endd-d stme-v strt+v shob-d true-d swin-v joba-v wind+v abtn-v AAAA-v aaaa-v Abtn-v "
    "yes1-d no01-d no02-d",
    "msg1-d msg2-d name-d endd-d stme+v strt-v swin-v joba+v wind-v abtn-v mes0+d mes1-d mes2-d Abtn+v AAAA-v",
    "msg1-d msg2-d name-d endd-d stme+v strt-v swin-v joba-v wind-v abtn-v mes0-d mes1+d mes2+d Abtn+v AAAA-v",
    "msg1+d msg2-d name+d endd-d stme-v strt-v swin+v joba+v wind+v abtn-v Abtn-v AAAA-v aaaa-v shob+d true-d "
    "yes1+d no01+d no02+d",
    "msg1+d msg2-d name+d endd-d stme-v strt-v swin-v joba-v wind+v abtn-v Abtn-v AAAA-v yes1-d no01-d no02-d",
    "msg1+d msg2+d name+d endd-d stme-v strt-v shob-d true-d swin+v joba+v wind+v abtn-v Abtn-v AAAA-v aaaa+v "
    "yes1-d no01-d no02-d",
    "msg1+d msg2-d name+d endd-d stme-v strt-v swin-v joba-v wind+v abtn-v Abtn-v AAAA-v yes1-d no01-d no02-d",
    "msg1+d msg2+d name+d endd-d stme-v strt-v shob-d true-d swin+v joba+v wind+v abtn-v Abtn-v AAAA-v aaaa+v "
    "yes1-d no01-d no02-d",
    "msg1+d msg2+d name+d endd-d stme-v strt-v shob-d true-d swin+v joba+v wind-v abtn-v Abtn-v AAAA-v aaaa+v "
    "yes1-d no01-d no02-d",
    "msg1-d msg2+d name-d endd+d stme-v strt-v nmST-d nmRV-d shob-d true-d swin-v joba-v wind+v abtn-v Abtn-v "
    "AAAA-v yes1-d no01-d no02-d",
    "msg1-d msg2+d name-d endd-d stme-v strt-v nmST-d nmRV-d shob-d true-d swin+v joba+v wind-v abtn-v Abtn-v "
    "AAAA-v aaaa+v yes1-d no01-d no02-d",
};

struct Opponent {
    UiNode* marks[2];
    UiNode* portrait;
    UiNode* frame;
    SpriteImage* portraits[3];
    // Copy of the opponent's saved list byte, refreshed by Academy_ShowOpponentMarks: 1 for a win
    // with the model team, 2 for a win with another team, 3 for a battle not won.
    int16_t result;
};

enum Prompt { kPromptAbtn, kPromptExplain, kPromptAAAA, kPromptText };

struct Work {
    UiNode* tree;
    Opponent opponents[7];
    const AcademyOpponentData* table;
    int32_t count, first, rank;
    // Indexed by Prompt, so this order, the enum and the tag list in Academy_InitBattleCourse must
    // agree.
    AcademyScaledSprite prompts[4];  // abtn, Abtn, AAAA, aaaa
    UiNode* cursor_marks[3];
    AcademyBar bars[2];
    TextInlineImage inline_images[3];
    uint16_t corner_phase;
};

Work& W() {
    return *Academy_Work<Work>();
}

UiNode* Find(const char* tag) {
    return AcademyLib_FindNode(W().tree, AcademyLib_Tag(tag));
}

void SetEntry(const char* tag, int32_t entry) {
    Academy_SetTextEntry(Find(tag), kMessages, entry, kWhere);
}

// Opponent number across all ranks, used for both list bytes and message entries. Rank 1, opponent
// 2 gives 7 + 2 = 9.
int32_t Base() {
    return W().first + gAcademyBattleCourse.opponent;
}

int32_t ListByte() {
    return Academy_GetListByte(Base());
}

// Each opponent owns ten consecutive message entries. Offsets 0 to 2 hold the lines shown before a
// battle, 3, 6 and 8 the first result line, and 4, 5, 7 and 9 the second. For base 9 and result
// message 6 the entry is 9 * 10 + 7 = 97.
void SetSecondMessage() {
    static constexpr int32_t kBySecond[4] = {4, 5, 7, 9};  // result messages 4-7
    const int32_t m = std::clamp<int32_t>(gAcademyBattleCourse.result_message, 4, 7);
    SetEntry("msg2", Base() * 10 + kBySecond[m - 4]);
}

// Brings the name, its colour, the first message and the two name marks in line with the chosen
// opponent. It reads the cached results, so Academy_ShowOpponentMarks has to run first whenever a
// list byte has changed.
void RefreshOpponent() {
    AcademyBattleCourse& c = gAcademyBattleCourse;
    Work& w = W();
    // The link keeps the choice so that Academy_InitBattleCourse can select the same opponent
    // again after the battle.
    if (gAcademy.link != nullptr) {
        gAcademy.link->opponent = uint8_t(c.opponent);
    }
    const int32_t base = Base();
    const int32_t byte = ListByte();
    SetEntry("name", base + 186);
    static constexpr uint8_t kGrey[4] = {200, 200, 200, 255}, kWhite[4] = {255, 255, 255, 255};
    const uint8_t* colour = w.opponents[c.opponent].result == 1 ? kGrey : kWhite;
    Academy_SetTextColours(Find("name"), colour, colour, kWhere);
    int32_t first = byte == 2 ? 2 : byte == 1 ? 1 : 0;
    // After a battle the line follows the latest result code rather than the saved byte, which may
    // still hold an earlier, better result.
    if (gAcademy.argument == 1) {
        first = c.result_code == 1 ? 3 : c.result_code == 2 ? 6 : 8;
    }
    SetEntry("msg1", base * 10 + first);
    Academy_SetNodeBits(Find("nmST"), kUiDraws, w.opponents[c.opponent].result == 1);
    Academy_SetNodeBits(Find("nmRV"), kUiDraws, w.opponents[c.opponent].result == 2);
}

// Swings the prompt's scale between 0.7 and 1.3. Each state has its own phase, which advances by
// 0x2000 per call and wraps in 16 bits, so the cycle repeats every eight calls.
void Pulse(Prompt p) {
    AcademyBattleCourse& c = gAcademyBattleCourse;
    uint16_t& phase = c.phases[c.state];
    AcademyScaledSprite& r = W().prompts[p];
    r.scale_x = r.scale_y = 1.0f + 0.3f * Math_Cos(phase);
    phase = uint16_t(phase + 0x2000);
}

// State 0 is entered while the argument may still be 1, so RefreshOpponent keeps the result line
// in msg1. Moving to another opponent refreshes it with the argument cleared and brings back the
// ordinary line.
void BackToChoice() {
    Academy_EnterCourseState(0);
    gAcademy.argument = 0;
    AcademyLib_ForceFullRedraw(4);
    AcademyLib_ResetScissor();
}

void Save() {
    AcademyLib_SaveProgress();
}

// A pair takes six consecutive table entries, three for each colour: pair 2 uses entries 12 to 14
// and 15 to 17. The sound plays only when StartBurst returns nonzero.
void StartCourseBurst(int32_t x, int32_t y, int32_t pair) {
    if (AcademyLib_StartBurst(x, y, &gAcademyCourseBurstColours[pair * 6], &gAcademyCourseBurstColours[pair * 6 + 3]) !=
        0) {
        Academy_PlaySound(kSoundEventBurstRandom);
    }
}

}  // namespace

// Any rank other than 1 or 2 is treated as rank 0. The caller receives a pointer to that rank's
// first record, its record count and the index of its first list byte.
const AcademyOpponentData* Academy_OpponentTable(int32_t rank, int32_t* count, int32_t* first) {
    const int32_t r = rank == 1 || rank == 2 ? rank : 0;
    *count = kCounts[r];
    *first = kFirstBytes[r];
    // One record spans 11 elements of the raw array, so rank 1 starts at element 7 * 11 = 77. The
    // cast relies on AcademyOpponentData having exactly that layout.
    return reinterpret_cast<const AcademyOpponentData*>(&gAcademyOpponents[kFirstBytes[r] * 11]);
}

// An opponent number outside the rank's table falls back to its first record.
void Academy_SetLessonForOpponent(int32_t rank, int32_t n) {
    int32_t count = 0, first = 0;
    const AcademyOpponentData* table = Academy_OpponentTable(rank, &count, &first);
    const int32_t i = n >= 0 && n < count ? n : 0;
    gAcademyLessonStart = {table[i].lesson_entry, table[i].lesson_index_tag, 1};
}

// Sorting copies of both teams makes the order of members irrelevant while duplicates still count:
// 25, 1, 7 matches 1, 7, 25, but 1, 1, 7 does not match 1, 7, 7. Only the low byte of each team
// word takes part.
int32_t Academy_MatchesModelTeam(const uint8_t species[3], const uint32_t team[3]) {
    uint32_t a[3] = {species[0], species[1], species[2]};
    uint32_t b[3] = {team[0] & 0xFF, team[1] & 0xFF, team[2] & 0xFF};
    std::sort(a, a + 3);
    std::sort(b, b + 3);
    return std::equal(a, a + 3, b) ? 1 : 0;
}

// Reloads every cached result and sets the mark nodes to match. The return value counts results
// equal to 1, which Academy_InitBattleCourse compares with the opponent count to detect a
// completed course.
int32_t Academy_ShowOpponentMarks() {
    Work& w = W();
    const AcademyBattleCourse& c = gAcademyBattleCourse;
    int32_t ones = 0;
    for (int32_t i = 0; i < w.count; i++) {
        Opponent& o = w.opponents[i];
        o.result = int16_t(Academy_GetListByte(w.first + i));
        if (o.result == 1) {
            ones++;
        }
        // A newly earned mark stays hidden until state 4 clears new_mark, once the win music has
        // ended.
        const bool waiting = c.new_mark != 0 && c.new_mark_index == w.first + i;
        Academy_SetNodeBits(o.marks[0], kUiDraws, !waiting && o.result == 1);
        Academy_SetNodeBits(o.marks[1], kUiDraws, !waiting && o.result == 2);
    }
    return ones;
}

// Expects a state from 0 to 10, since it indexes the node table directly. Choice and frame count
// restart on each entry, but the pulse phase of the state carries on.
void Academy_EnterCourseState(int32_t state) {
    AcademyBattleCourse& c = gAcademyBattleCourse;
    c.state = uint16_t(state);
    c.choice = 0;
    c.frames = 0;
    if (state == 0 || state == 4 || state == 6) {
        RefreshOpponent();
    }
    const char* p = kStateNodes[state];
    // Each item is six characters, such as "msg1+d": tag in 0 to 3, sign in 4, bit letter in 5.
    // The tests run left to right and stop at the terminator, so a short tail is never read past
    // its end.
    while (p[0] != 0 && p[1] != 0 && p[2] != 0 && p[3] != 0 && p[4] != 0 && p[5] != 0) {
        const uint8_t bit = p[5] == 'v' ? kUiVisible : kUiDraws;
        Academy_SetNodeBits(Find(p), bit, p[4] == '+');
        p += 6;
        while (*p == ' ') {
            p++;
        }
    }
    const int32_t base = Base();
    switch (state) {
        case 3:
            SetSecondMessage();
            // Stores the opponent's name in string variable 12, where message text can pick it up.
            Msg_SetStringVar(12, Msg_Get(kMessages, base + 186));
            break;
        case 4:
        case 6:
            // Code 1 gets a burst and its own music. The flag makes state 4 ignore the A button
            // until that music has finished.
            if (c.result_code == 1) {
                if (AcademyLib_StartBurst(320, 200, &gAcademyCourseBurstColours[0], &gAcademyCourseBurstColours[3]) !=
                    0) {
                    Academy_PlaySound(kSoundEventBurst);
                }
                Music_Start(73);
                c.waiting_for_music = 1;
            }
            break;
        case 8:
            SetEntry("msg2", 226);
            SetEntry("endd", 242);
            break;
        case 10: {
            // The strictest test must come first, because counters 2 and 5 together also satisfy
            // the test for 2 alone. With just 0 and 3 set the entry is 228; with 2 also set it
            // becomes 229.
            auto done = [](int32_t i) { return Academy_GetCounter(i) == 1; };
            int32_t entry = 227;
            if (done(2) && done(5)) {
                entry = 230;
            } else if (done(2)) {
                entry = 229;
            } else if ((done(1) && done(4)) || (done(0) && done(3))) {
                entry = 228;
            }
            SetEntry("msg2", entry);
            SetEntry("endd", 242);
            break;
        }
        default: break;
    }
}

// Event 0 hides the opponent's frame and copies the window's fill colour into it; other events
// draw the portrait and decide whether the frame shows. The node's value is the opponent index
// given at registration, and an index outside the table is ignored.
void Academy_OpponentPortraitCallback(int32_t event, UiNode* node) {
    Work& w = W();
    const AcademyBattleCourse& c = gAcademyBattleCourse;
    const int32_t i = int32_t(node->value);
    if (i < 0 || i >= w.count) {
        return;
    }
    Opponent& o = w.opponents[i];
    if (event == 0) {
        Academy_SetNodeBits(o.frame, kUiVisible, false);
        UiNode* window = Find("wind");
        if (o.frame != nullptr && window != nullptr && o.frame->kind == kUiImage) {
            const UiPanelNode* p = AcademyCommands::As<UiPanelNode>(window, kUiPanel, __LINE__, kWhere);
            std::memcpy(ACADEMY_IMAGE(o.frame)->prim, p->fill1, 4);
        }
        return;
    }
    const bool current = i == c.opponent;
    const AcademyOpponentData& d = w.table[i];
    // The best portrait appears only while its opponent is selected and has result 1.
    const uint32_t image = current && o.result == 1 ? d.best_portrait : d.normal_portrait;
    int16_t origin[2] = {};
    Ui_GetDrawOrigin(origin);
    SpriteImage* portrait = image < 3 ? o.portraits[image] : nullptr;
    if (portrait != nullptr) {
        Sprite_Draw(origin[0] + node->x, origin[1] + node->y, portrait, 0, 0);
    }
    // States 3 to 7 frame just the current opponent, state 0 adds corner marks to it, and state 9
    // frames all of them. In the remaining states no frame shows.
    bool shown = false;
    if (c.state >= 3 && c.state <= 7) {
        shown = current;
    } else if (c.state == 0) {
        shown = current;
        if (current) {
            Window_DrawCornerMarks(origin[0] + node->x, origin[1] + node->y, 64, 64, 255, 255, 0, 1);
        }
    } else if (c.state == 9) {
        shown = true;
    }
    Academy_SetNodeBits(o.frame, kUiVisible, shown);
}

// Order matters here: the tree must be loaded before nodes are looked up, the saved results read
// before the first state is entered, and the battle scored before the check for a completed
// course.
void Academy_InitBattleCourse() {
    Work& w = W();
    AcademyBattleCourse& c = gAcademyBattleCourse;
    SessionPartyRef* link = gAcademy.link;
    // Cleared first because Academy_ShowOpponentMarks would otherwise hold back a mark from an
    // earlier visit.
    c.new_mark = 0;
    Sprite_LoadFile(147);
    AcademyLib_ResetBursts();
    Sprite_LoadFile(187);
    Sprite_LoadFile(50);
    Text_ClearInlineImages(w.inline_images, 3);
    Text_SetInlineImageTable(w.inline_images, 3);
    Text_SetInlineImage(0, Sprite_Get(187, 0), nullptr, 0);
    Text_SetInlineImage(1, Sprite_Get(187, 1), nullptr, 0);
    Text_SetInlineImage(2, Sprite_Get(50, 1), nullptr, 0);
    w.rank = link != nullptr && link->rank <= 2 ? link->rank : 0;
    w.table = Academy_OpponentTable(w.rank, &w.count, &w.first);
    Academy_LoadTree(kScripts[w.rank]);
    w.tree = Academy_GetTree(kScripts[w.rank]);
    static constexpr const char* kPrompts[4] = {"abtn", "Abtn", "AAAA", "aaaa"};
    for (int32_t p = 0; p < 4; p++) {
        AcademyLib_AttachScaledSprite(w.tree, AcademyLib_Tag(kPrompts[p]), &w.prompts[p]);
        AcademyLib_ResetScale(&w.prompts[p], Find(kPrompts[p]));
    }
    AcademyLib_JoinNodesWithBar(w.tree, HeapTag("r_l_"), HeapTag("r_r_"), &w.bars[0]);
    AcademyLib_JoinNodesWithBar(w.tree, HeapTag("sanl"), HeapTag("sanr"), &w.bars[1]);
    for (int32_t i = 0; i < w.count; i++) {
        Opponent& o = w.opponents[i];
        const AcademyOpponentData& d = w.table[i];
        o.marks[0] = AcademyLib_FindNode(w.tree, d.first_mark);
        o.marks[1] = AcademyLib_FindNode(w.tree, d.second_mark);
        o.portrait = AcademyLib_FindNode(w.tree, d.portrait_tag);
        // Adding the index steps the last character of the tag, so opponent 2 uses fb_3.
        o.frame = AcademyLib_FindNode(w.tree, HeapTag("fb_1") + uint32_t(i));
        for (int32_t k = 0; k < 3; k++) {
            o.portraits[k] = static_cast<SpriteImage*>(Sprite_ReadFromRom(nullptr, int32_t(d.portrait_file), k));
        }
        if (o.portrait != nullptr) {
            // The index passed here is what the portrait callback reads back from node->value.
            Ui_SetNodeCallback(o.portrait, Academy_Callback(Academy_OpponentPortraitCallback), uint64_t(i));
        }
    }
    static constexpr const char* kCursors[3] = {"yub1", "yub2", "yub3"};
    for (int32_t k = 0; k < 3; k++) {
        w.cursor_marks[k] = Find(kCursors[k]);
        if (w.cursor_marks[k] != nullptr) {
            Ui_SetNodeCallback(w.cursor_marks[k], Academy_Callback(Academy_SwingCursorCallback), 0);
        }
    }
    // Three ways in: back from a battle takes the opponent from the link, back from a lesson takes
    // the remembered one, and otherwise the first is selected. An index beyond this rank's count
    // becomes 0.
    const bool after_battle = gAcademy.argument == 1;
    c.state = 0;
    if (after_battle) {
        c.opponent = link != nullptr && link->opponent < w.count ? link->opponent : 0;
        AcademyLib_ForceFullRedraw(8);
    } else if (gAcademyLessonStart.opponent != 0) {
        c.opponent = c.remembered < w.count ? c.remembered : 0;
        AcademyLib_ForceFullRedraw(4);
        AcademyLib_ResetScissor();
    } else {
        c.opponent = 0;
    }
    c.remembered = 0;
    Academy_ShowOpponentMarks();
    Academy_EnterCourseState(0);
    if (after_battle) {
        // Without a battle to score, clearing the argument leaves the course in the ordinary
        // choice state.
        if (link == nullptr || link->battle_not_run != 0) {
            gAcademy.argument = 0;
        } else {
            // Starts from a battle not won and upgrades the result below, so a null setup also
            // counts as not won.
            c.result_code = 3;
            c.result_message = 7;
            const BattleSetup* setup = link->team_records;
            // Bit 2 of the battle result is ignored, so both 0 and 4 count as a win.
            const bool won = setup != nullptr && (setup->battle_result & ~4) == 0;
            if (won) {
                const CreatureRecord* m = setup->teams[0].members;
                const uint8_t species[3] = {m[0].species, m[1].species, m[2].species};
                if (Academy_MatchesModelTeam(species, w.table[c.opponent].team) != 0) {
                    c.result_code = 1;
                    // A win with the model team uses message 5 if any of its three members has no
                    // HP left, and message 4 if all are standing.
                    c.result_message = m[0].hp == 0 || m[1].hp == 0 || m[2].hp == 0 ? 5 : 4;
                } else {
                    c.result_code = 2;
                    c.result_message = 6;
                }
            }
            const int32_t index = w.first + c.opponent;
            const int32_t byte = Academy_GetListByte(index);
            // A saved 1 is never overwritten here; any other value is replaced by the latest code.
            // The delayed mark is used only when the byte was neither 1 nor 2 before this win.
            if (byte != 1) {
                if (c.result_code == 1 && byte != 2) {
                    c.new_mark = 1;
                    c.new_mark_index = index;
                }
                Academy_SetListByte(index, c.result_code);
                Save();
            }
            // The cached results must pick up the new byte before the state change, whose refresh
            // colours the name from them.
            Academy_ShowOpponentMarks();
            Academy_EnterCourseState(won ? 4 : 6);
        }
    }
    if (Academy_ShowOpponentMarks() == w.count) {
        // The previous counter is kept before being set to 1, so state 5 can tell a first
        // completion from a later visit.
        c.old_counter = uint8_t(Academy_GetCounter(w.rank));
        Academy_SetCounter(w.rank, 1);
        Save();
    }
    // Repeated because the argument, results or state may have changed since state 0 was entered
    // above.
    RefreshOpponent();
    SetSecondMessage();
    c.frames = 0;
}

// Returns 31 to stay, 36 to leave, or rank + 3 for a lesson. State 0 is the choice, 1 and 2 the
// explanation, 3 the menu, 4 and 5 a win, 6 and 7 a battle not won, and 8 to 10 the completed
// course.
int32_t Academy_RunBattleCourse() {
    Work& w = W();
    AcademyBattleCourse& c = gAcademyBattleCourse;
    if (gAcademy.frames_on_screen > 1) {
        AcademyLib_MarkScreenStill();
    }
    // Once a battle has been requested, input is ignored and the screen holds at 31.
    if (gAcademy.exit_code == 2) {
        return 31;
    }
    // All cursors are hidden on each call, so state 3 needs to show only the one beside the
    // current choice.
    for (UiNode* mark : w.cursor_marks) {
        Academy_SetNodeBits(mark, kUiVisible, false);
    }
    const uint16_t pressed = Academy_Pressed();
    switch (c.state) {
        case 0: {
            if ((pressed & kB) != 0) {
                Academy_PlaySound(kSoundEventBack);
                gAcademy.argument = 0;
                return 36;
            }
            if ((pressed & kR) != 0) {
                Academy_PlaySound(kSoundEventAcademyOpen);
                Academy_EnterCourseState(1);
            } else if ((pressed & kA) != 0) {
                Academy_PlaySound(kSoundEventAcademyOpen);
                Academy_EnterCourseState(3);
            } else {
                const uint16_t repeated = Academy_Repeated();
                const uint16_t before = c.opponent;
                if ((repeated & kLeft) != 0 && c.opponent > 0) {
                    c.opponent--;
                } else if ((repeated & kRight) != 0 && c.opponent + 1 < w.count) {
                    c.opponent++;
                }
                if (c.opponent != before) {
                    Academy_PlaySound(kSoundEventCursor);
                    // Cleared before the refresh, so the newly selected opponent gets its ordinary
                    // line instead of the last battle's result.
                    gAcademy.argument = 0;
                    RefreshOpponent();
                }
            }
            break;
        }
        case 1:
            Pulse(kPromptExplain);
            if ((pressed & kB) != 0) {
                Academy_PlaySound(kSoundEventBack);
                Academy_EnterCourseState(0);
                AcademyLib_MarkScreenMoving();
            } else if ((pressed & kA) != 0) {
                Academy_PlaySound(kSoundEventAcademyChoose);
                Academy_EnterCourseState(2);
            }
            break;
        case 2:
            Pulse(kPromptExplain);
            if ((pressed & kB) != 0) {
                Academy_PlaySound(kSoundEventBack);
                Academy_EnterCourseState(1);
            } else if ((pressed & kA) != 0) {
                Academy_PlaySound(kSoundEventBack);
                Academy_EnterCourseState(0);
                AcademyLib_MarkScreenMoving();
            }
            break;
        case 3:
            Academy_SetNodeBits(w.cursor_marks[std::min<int32_t>(c.choice, 2)], kUiVisible, true);
            Pulse(kPromptText);
            if ((pressed & kB) != 0) {
                Academy_PlaySound(kSoundEventBack);
                Academy_EnterCourseState(0);
            } else if ((pressed & kUp) != 0 && c.choice > 0) {
                Academy_PlaySound(kSoundEventCursor);
                c.choice--;
            } else if ((pressed & kDown) != 0 && c.choice < 2) {
                Academy_PlaySound(kSoundEventCursor);
                c.choice++;
            } else if ((pressed & kA) != 0) {
                // Choice 2 goes back, 1 opens the opponent's lesson and 0 starts the battle.
                if (c.choice == 2) {
                    Academy_PlaySound(kSoundEventBack);
                    Academy_EnterCourseState(0);
                } else if (c.choice == 1) {
                    Academy_PlaySound(kSoundEventAcademyConfirm);
                    Academy_SetLessonForOpponent(w.rank, c.opponent);
                    // Academy_InitBattleCourse uses this to return to the same opponent after the
                    // lesson, then resets it.
                    c.remembered = c.opponent;
                    AcademyLib_ForceFullRedraw(4);
                    AcademyLib_ResetScissor();
                    gAcademy.argument = 0;
                    return w.rank + 3;
                } else {
                    Academy_PlaySound(kSoundEventAcademyChoose);
                    if (gAcademy.link != nullptr) {
                        gAcademy.link->opponent = uint8_t(c.opponent);
                    }
                    gAcademy.exit_code = 2;
                    AcademyLib_ResetScissor();
                    return 31;
                }
            }
            break;
        case 4:
            if (c.waiting_for_music != 0) {
                // When no voices remain, track 7 starts and the held-back mark appears, followed
                // by a refresh. The prompt and the A button work from the next call on.
                if (Audio_CountActiveVoices() == 0) {
                    Music_Start(7);
                    c.waiting_for_music = 0;
                }
                if (c.new_mark != 0 && c.waiting_for_music == 0) {
                    c.new_mark = 0;
                    Academy_ShowOpponentMarks();
                    RefreshOpponent();
                }
            } else {
                Academy_SetNodeBits(Find("abtn"), kUiVisible, true);
                Pulse(kPromptAbtn);
                if ((pressed & kA) != 0) {
                    Academy_EnterCourseState(5);
                    Academy_PlaySound(kSoundEventAcademyConfirm);
                }
            }
            break;
        case 5:
            Pulse(kPromptText);
            if ((pressed & kA) != 0) {
                Academy_PlaySound(kSoundEventAcademyConfirm);
                // The completion sequence needs all three: the counter was 0 on arrival, it is 1
                // now, and this battle gave code 1. Otherwise the player returns to the choice.
                if (c.old_counter == 0 && Academy_GetCounter(w.rank) == 1 && c.result_code == 1) {
                    Academy_EnterCourseState(8);
                    AcademyLib_ForceFullRedraw(4);
                } else {
                    BackToChoice();
                }
            }
            break;
        case 6:
            Academy_SetNodeBits(Find("abtn"), kUiVisible, true);
            Pulse(kPromptAbtn);
            if ((pressed & kA) != 0) {
                Academy_PlaySound(kSoundEventAcademyConfirm);
                Academy_EnterCourseState(7);
                AcademyLib_ForceFullRedraw(4);
            }
            break;
        case 7:
            Pulse(kPromptText);
            if ((pressed & kA) != 0) {
                Academy_PlaySound(kSoundEventAcademyConfirm);
                BackToChoice();
            }
            break;
        case 8:
            Pulse(kPromptText);
            if ((pressed & kA) != 0) {
                Academy_EnterCourseState(9);
                Music_Start(74);
            }
            break;
        case 9:
            if (c.frames < 135) {
                // The divisor is drawn again on each call, from 5 to 10, so bursts come at
                // irregular intervals. They stop after 135 frames and land at x 220 to 419 and y
                // 150 to 249.
                const uint32_t every = guRandom() % 6 + 5;
                if (uint32_t(gAcademyFrameCounter) % every == 0) {
                    const int32_t x = int32_t(guRandom() % 200 + 220);
                    const int32_t y = int32_t(guRandom() % 100 + 150);
                    StartCourseBurst(x, y, int32_t(guRandom() % 3));
                }
            }
            // Stays for at least 181 calls and then until no more than one voice is active, so the
            // music can outlast the bursts.
            if (c.frames < 181 || Audio_CountActiveVoices() > 1) {
                c.frames++;
            } else {
                Academy_EnterCourseState(10);
                AcademyLib_ForceFullRedraw(4);
                c.waiting_for_music = 1;
            }
            break;
        case 10:
            // Track 7 waits for silence, but the A button is accepted meanwhile and leaves for
            // screen 36.
            if (c.waiting_for_music != 0 && Audio_CountActiveVoices() == 0) {
                Music_Start(7);
                c.waiting_for_music = 0;
            }
            Pulse(kPromptText);
            if ((pressed & kA) != 0) {
                Academy_PlaySound(kSoundEventAcademyConfirm);
                BackToChoice();
                return 36;
            }
            break;
        default: break;
    }
    return 31;
}

void Academy_DrawBattleCourse() {
    // Bursts are drawn only while a battle result is being shown, clipped to the scissor rectangle
    // set just before.
    if (gAcademy.argument == 1) {
        AcademyLib_SetScissorCorners(56, 26, 584, 454);
        AcademyLib_ApplyScissor();
        AcademyLib_DrawBursts();
    }
    Text_Begin();
    Text_End();
}

// Sets exit code 2 on every call and keeps returning its own screen number, 32, without reading
// input.
int32_t Academy_RunBattleHandOver() {
    gAcademy.exit_code = 2;
    return 32;
}
