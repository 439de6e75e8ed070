// The course board (screen 36; the console's fragment44_212740): three courses (lessons, quizzes,
// battles) and a summary column, each with three ranks. A cell starts its course at its rank; a
// rank whose three courses are complete wins its medal, which the board saves and flies into its
// slot.
#include "data/minigame.h"
#include "data/save_records.h"
#include "fragments/academy_shared_library/academy_commands.h"
#include "fragments/academy_shared_library/academy_library.h"
#include "fragments/murns_vintari_academy/frame/academy.h"
#include "fragments/murns_vintari_academy/courses/academy_course_board.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "kernel/heap.h"
#include "pending/pending.h"
#include "sound/game_sound.h"

// Runs the course board as a small state machine: state 0 lets the cursor choose a cell, and
// states 1 to 8 play a medal award. Init looks up the nodes, places the cursor and picks the
// starting state; each frame then calls one state's handler and answers the next screen, 36
// meaning stay. What the board shows comes from the progress counters and the medal byte, where
// bit r is rank r's medal. The return functions touch only the global board state, so they do not
// need the board's nodes to be loaded.
AcademyCourseBoard gAcademyCourseBoard;

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000, kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;
constexpr const char* kWhere = "fragment44_212740";
constexpr int32_t kMessages = 54;

constexpr uint32_t kCursorTags[4][3] = {
    {HeapTag("te_1"), HeapTag("te_4"), HeapTag("te_7")},
    {HeapTag("te_2"), HeapTag("te_5"), HeapTag("te_8")},
    {HeapTag("te_3"), HeapTag("te_6"), HeapTag("te_9")},
    {HeapTag("te10"), HeapTag("te11"), HeapTag("te12")},
};
constexpr uint32_t kLabelTags[3][3] = {
    {HeapTag("oha1"), HeapTag("oha2"), HeapTag("oha3")},
    {HeapTag("qiz1"), HeapTag("qiz2"), HeapTag("qiz3")},
    {HeapTag("btl1"), HeapTag("btl2"), HeapTag("btl3")},
};
// The completion mark of each counter: battles 0-2, quizzes 3-5, lessons 6-8.
constexpr uint32_t kMarkTags[9] = {HeapTag("str2"), HeapTag("str4"), HeapTag("str6"), HeapTag("str1"), HeapTag("str3"),
                                   HeapTag("str5"), HeapTag("ads1"), HeapTag("ads2"), HeapTag("ads3")};
constexpr uint32_t kMedalTags[3] = {HeapTag("copr"), HeapTag("mdl1"), HeapTag("mdl2")};
constexpr uint32_t kLineTags[7] = {HeapTag("hlc0"), HeapTag("hlc1"), HeapTag("hlc2"), HeapTag("vlc0"),
                                   HeapTag("vlc1"), HeapTag("vlc2"), HeapTag("vlc3")};
constexpr uint32_t kHeaderTags[3][2] = {
    {HeapTag("hd0_"), HeapTag("hd0c")}, {HeapTag("hd1_"), HeapTag("hd1c")}, {HeapTag("hd2_"), HeapTag("hd2c")}};

constexpr uint8_t kRankColours[3][4] = {{190, 140, 40, 255}, {60, 180, 90, 255}, {60, 120, 180, 255}};
constexpr uint8_t kSelectedColours[3][4] = {{240, 230, 110, 255}, {140, 255, 140, 255}, {30, 255, 255, 255}};

// The counter of a course's rank: lessons 6 + r, quizzes 3 + r, battles r.
constexpr int32_t kCounterBase[3] = {6, 3, 0};
// The cells' messages at rank 0 (rank r adds r): course, then whether that course rank is complete.
constexpr int16_t kCellMessages[4][2] = {{49, 61}, {52, 64}, {55, 67}, {80, 83}};

constexpr float kScaleStep = 0.06f;
constexpr int32_t kFlightSteps = 15;

// Nodes are found once at init and kept in the order of the tag tables. medals[r] holds the scale
// and centre being animated, while medal_nodes[r] keeps the resting place the flight aims at.
struct Work {
    UiNode* cursors[4][3];
    UiNode* labels[3][3];
    UiNode* marks[9];
    UiNode* medal_nodes[3];
    UiNode* message;
    UiNode* prompt_node;
    UiNode* medal_start;
    AcademyScaledSprite medals[3];
    AcademyScaledSprite prompt;
    AcademyGrowBox grow;
    AcademyBar bars[2];
    TextInlineImage inline_images[2];
};

Work& W() {
    return *Academy_Work<Work>();
}

bool Counter(int32_t i) {
    return Academy_GetCounter(i) == 1;
}

bool CellComplete(int32_t course, int32_t rank) {
    // The summary has no entry in kCounterBase, so it is answered first: all three counters of the
    // rank must be complete, which for rank 1 are 7, 4 and 1.
    if (course == 3) {
        return Counter(6 + rank) && Counter(rank) && Counter(3 + rank);
    }
    return Counter(kCounterBase[course] + rank);
}

void ShowMessage(int32_t entry) {
    Academy_SetTextEntry(W().message, kMessages, entry, kWhere);
}

// The label windows' colour (both fills).
void SetLabelColour(UiNode* node, const uint8_t rgba[4]) {
    if (node == nullptr) {
        return;
    }
    UiPanelNode* panel = AcademyCommands::As<UiPanelNode>(node, kUiPanel, __LINE__, kWhere);
    for (int32_t i = 0; i < 4; i++) {
        panel->fill1[i] = panel->fill2[i] = rgba[i];
    }
}

void RestingCentre(const UiNode* node, float out[2]) {
    out[0] = node != nullptr ? float(node->x) + float(node->width) / 2.0f : 0.0f;
    out[1] = node != nullptr ? float(node->y) + float(node->height) / 2.0f : 0.0f;
}

void MoveCursor() {
    AcademyCourseBoard& b = gAcademyCourseBoard;
    const uint16_t moves = Academy_Repeated();
    // The place before the move is kept so that the sound follows a real change: pressing against
    // an edge or towards a locked rank stays silent.
    const uint16_t course = b.course, rank = b.rank;
    switch (b.course) {
        case 0:
            if ((moves & kRight) != 0) b.course = 1;
            break;
        case 1:
            if ((moves & kLeft) != 0) {
                b.course = 0;
            } else if ((moves & kRight) != 0) {
                b.course = 2;
            }
            break;
        case 2:
            if ((moves & kRight) != 0) {
                b.course = 3;
            } else if ((moves & kLeft) != 0) {
                b.course = 1;
            }
            break;
        default:
            if ((moves & kLeft) != 0) b.course = 2;
            break;
    }
    bool up = false;
    // Column and row are handled separately, so a diagonal press can change both in one frame.
    // Moving down needs the current rank complete; moving up needs nothing.
    if ((moves & kUp) != 0 && b.rank > 0) {
        b.rank--;
        up = true;
        Academy_PlaySound(kSoundEventCursor);
    } else if ((moves & kDown) != 0 && b.rank < 2 && AcademyLib_IsRankComplete(b.rank) != 0) {
        b.rank++;
    }
    if (b.course != course || (!up && b.rank != rank)) {
        Academy_PlaySound(kSoundEventCursor);
    }
}

int32_t ChooseCell() {
    AcademyCourseBoard& b = gAcademyCourseBoard;
    // Kept before the screen changes, so that the next init puts the cursor back on this cell. It
    // also happens on the summary, where A starts nothing.
    b.return_course = b.course;
    b.return_rank = b.rank;
    b.return_mark = 1;
    switch (b.course) {
        case 2:
            Academy_PlaySound(kSoundEventAcademyCourse);
            if (gAcademy.link != nullptr) {
                gAcademy.link->rank = uint8_t(b.rank);
            }
            return 31;
        case 1: {
            Academy_PlaySound(kSoundEventAcademyCourse);
            QuizRequest* request = gAcademy.link != nullptr ? gAcademy.link->request : nullptr;
            if (request != nullptr) {
                // The request counts kind and level from 1 but book from 0: rank 1 gives 2, 2 and
                // 1. The quiz leaves through the exit code, so the screen number stays 36.
                request->kind = uint16_t(b.rank + 1);
                request->level = uint8_t(b.rank + 1);
                request->book = uint8_t(b.rank);
            }
            gAcademy.exit_code = 3;
            return 36;
        }
        case 0:
            Academy_ResetLessonStart();
            Academy_PlaySound(kSoundEventAcademyCourse);
            return 3 + b.rank;
        default: return 36;
    }
}

void StartFlight() {
    Work& w = W();
    AcademyCourseBoard& b = gAcademyCourseBoard;
    AcademyScaledSprite& medal = w.medals[b.medal_index];
    const float start[2] = {w.medal_start != nullptr ? float(w.medal_start->x) : 0.0f,
                            w.medal_start != nullptr ? float(w.medal_start->y) : 0.0f};
    float rest[2];
    RestingCentre(w.medal_nodes[b.medal_index], rest);
    b.flight_step[0] = b.flight_step[1] = kScaleStep;
    // The way to the resting centre is cut into 15 equal parts: from x 50 to 200 is 10 a step. The
    // start node's x and y serve directly as the first centre, without half its size added.
    b.flight_step[2] = (rest[0] - start[0]) / float(kFlightSteps);
    b.flight_step[3] = (rest[1] - start[1]) / float(kFlightSteps);
    medal.scale_x = medal.scale_y = 0.1f;
    medal.centre_x = start[0];
    medal.centre_y = start[1];
    b.waits[2] = 0;
}

}  // namespace

// Decides whether the board's next opening plays an award. An earlier pending award is dropped
// first, so a rank outside 0 to 2, a medal already held or an unfinished rank leaves none. Nothing
// is saved here: new_medals is the whole byte to store later, so medals 1 and rank 1 give 3 and
// the first medal is kept.
void Academy_PrepareMedalAward(int32_t rank) {
    AcademyCourseBoard& b = gAcademyCourseBoard;
    b.award_pending = 0;
    if (rank < 0 || rank > 2) {
        return;
    }
    const int32_t medals = Progress_GetLastByte();
    if ((medals & (1 << rank)) != 0) {
        return;
    }
    if (AcademyLib_IsRankComplete(rank) != 0) {
        b.award_pending = 1;
        b.new_medals = uint8_t(medals | 1 << rank);
        b.medal_index = uint8_t(rank);
    }
}

void Academy_SetCourseReturn(int32_t course, int32_t rank) {
    AcademyCourseBoard& b = gAcademyCourseBoard;
    b.return_mark = 1;
    b.return_course = uint16_t(course);
    // A negative rank becomes a large number here, -1 giving 65535, which the range check in
    // Academy_InitCourseBoard turns into the first cell.
    b.return_rank = uint16_t(rank);
    Academy_PrepareMedalAward(rank);
}

void Academy_SetLessonReturn(int32_t rank) {
    Academy_SetCourseReturn(0, rank);
}

void Academy_SetBattleReturn() {
    const int32_t rank = gAcademy.link != nullptr ? gAcademy.link->rank : 0;
    gAcademyCourseBoard.course = 2;
    gAcademyCourseBoard.rank = uint16_t(rank);
    Academy_SetCourseReturn(2, rank);
}

void Academy_AwardCompletedMedals() {
    gAcademyCourseBoard.award_pending = 0;
    const int32_t medals = Progress_GetLastByte();
    for (int32_t r = 0; r < 3; r++) {
        if ((medals & 1 << r) == 0 && AcademyLib_IsRankComplete(r) != 0) {
            // The byte is read again for each medal, because the copy taken before the loop lacks
            // bits added inside it: with ranks 0 and 1 due from 0, the writes are 1 and then 3.
            Progress_SetLastByte(Progress_GetLastByte() | 1 << r);
            AcademyLib_SaveProgress();
        }
    }
}

void Academy_HideBoardCursors() {
    for (auto& column : W().cursors) {
        for (UiNode* cursor : column) {
            Academy_SetNodeBits(cursor, kUiVisible, false);
        }
    }
}

// Brings the board in line with the stored progress, so it must run again after a medal is stored.
// The labels of ranks 1 and 2 appear once the previous rank is complete, the same condition
// MoveCursor sets for moving down, so the two must change together.
void Academy_ShowBoardMarks() {
    Work& w = W();
    AcademyCourseBoard& b = gAcademyCourseBoard;
    for (UiNode* medal : w.medal_nodes) {
        Academy_SetNodeBits(medal, kUiVisible, false);
    }
    for (int32_t course = 0; course < 3; course++) {
        Academy_SetNodeBits(w.labels[course][0], kUiVisible, true);
        Academy_SetNodeBits(w.labels[course][1], kUiVisible, AcademyLib_IsRankComplete(0) != 0);
        Academy_SetNodeBits(w.labels[course][2], kUiVisible, AcademyLib_IsRankComplete(1) != 0);
    }
    for (int32_t i = 0; i < 9; i++) {
        b.completion[i] = Counter(i) ? 1 : 0;
        Academy_SetNodeBits(w.marks[i], kUiVisible, b.completion[i] != 0);
    }
    const int32_t medals = Progress_GetLastByte();
    for (int32_t r = 0; r < 3; r++) {
        Academy_SetNodeBits(w.medal_nodes[r], kUiVisible, (medals & 1 << r) != 0);
    }
}

// Hides all cursors and resets all label colours before lighting one cell, so no caller has to
// know which cell was left. The course must be 0 to 3 and the rank 0 to 2, as both index the
// tables unchecked. A completed battle course at rank 1 shows message 67 + 1 = 68.
void Academy_RefreshCourseBoard() {
    Work& w = W();
    const AcademyCourseBoard& b = gAcademyCourseBoard;
    Academy_HideBoardCursors();
    for (int32_t course = 0; course < 3; course++) {
        for (int32_t rank = 0; rank < 3; rank++) {
            SetLabelColour(w.labels[course][rank], kRankColours[rank]);
        }
    }
    Academy_SetNodeBits(w.cursors[b.course][b.rank], kUiVisible, true);
    if (b.course < 3) {
        SetLabelColour(w.labels[b.course][b.rank], kSelectedColours[b.rank]);
    }
    ShowMessage(kCellMessages[b.course][CellComplete(b.course, b.rank) ? 1 : 0] + b.rank);
}

void Academy_InitCourseBoard() {
    Work& w = W();
    AcademyCourseBoard& b = gAcademyCourseBoard;
    Sprite_LoadFile(190);
    Sprite_LoadFile(187);
    Text_SetInlineImageTable(w.inline_images, 2);
    Text_SetInlineImage(0, Sprite_Get(190, 0), nullptr, 0);
    Text_SetInlineImage(1, Sprite_Get(187, 1), nullptr, 0);
    Academy_LoadTree(206);
    Academy_LoadTree(155);
    UiNode* board = Academy_GetTree(206);
    UiNode* prompt = Academy_GetTree(155);
    AcademyLib_AttachGrowBox(&w.grow, board, HeapTag("win_"), HeapTag("msg_"));
    w.message = AcademyLib_FindNode(board, HeapTag("msg_"));
    for (int32_t course = 0; course < 4; course++) {
        for (int32_t rank = 0; rank < 3; rank++) {
            w.cursors[course][rank] = AcademyLib_FindNode(board, kCursorTags[course][rank]);
            Ui_SetNodeCallback(w.cursors[course][rank], Academy_Callback(Academy_SwingCursorCallback), 0);
            if (course < 3) {
                w.labels[course][rank] = AcademyLib_FindNode(board, kLabelTags[course][rank]);
            }
        }
    }
    for (int32_t r = 0; r < 3; r++) {
        w.medal_nodes[r] = AcademyLib_FindNode(board, kMedalTags[r]);
        AcademyLib_AttachScaledSprite(board, kMedalTags[r], &w.medals[r]);
        AcademyLib_ResetScale(&w.medals[r], w.medal_nodes[r]);
    }
    AcademyLib_JoinNodesWithBar(board, HeapTag("r_l_"), HeapTag("r_r_"), &w.bars[0]);
    AcademyLib_JoinNodesWithBar(board, HeapTag("sanl"), HeapTag("sanr"), &w.bars[1]);
    for (const uint32_t tag : kLineTags) {
        Ui_SetNodeCallback(AcademyLib_FindNode(board, tag), Academy_Callback(AcademyLib_PrimRectNodeCallback), 0);
    }
    for (const auto& header : kHeaderTags) {
        UiNode* from = AcademyLib_FindNode(board, header[0]);
        Ui_SetNodeCallback(AcademyLib_FindNode(board, header[1]), Academy_Callback(AcademyLib_CopyNodeColorsCallback),
                           uint64_t(reinterpret_cast<uintptr_t>(from)));
    }
    for (int32_t i = 0; i < 9; i++) {
        w.marks[i] = AcademyLib_FindNode(board, kMarkTags[i]);
    }
    Ui_SetNodeCallback(AcademyLib_FindNode(board, HeapTag("eye_")), Academy_Callback(AcademyLib_EyeNodeCallback), 0);
    w.prompt_node = AcademyLib_FindNode(prompt, HeapTag("abtn"));
    AcademyLib_AttachScaledSprite(prompt, HeapTag("abtn"), &w.prompt);
    AcademyLib_ResetScale(&w.prompt, w.prompt_node);
    Academy_SetNodeBits(w.prompt_node, kUiVisible, false);
    w.medal_start = AcademyLib_FindNode(prompt, HeapTag("medl"));

    // Runs before the medals and marks are worked out below, since those read the progress this
    // may change.
    for (int32_t r = 0; r < 3; r++) {
        AcademyLib_CompleteRankAndSave(r);
    }
    b.course = 0;
    b.rank = 0;
    // The return mark is not cleared here, so later openings use it too. The silent award must
    // stay in the other branch: it clears award_pending and would store the medal before its award
    // could be played.
    if (b.return_mark == 1) {
        b.course = b.return_course;
        b.rank = b.return_rank;
    } else {
        Academy_AwardCompletedMedals();
    }
    if (b.course > 3 || b.rank > 2) {
        b.course = b.rank = 0;
    }
    Academy_ShowBoardMarks();
    Academy_RefreshCourseBoard();
    b.frames = 0;
    b.state = 0;
    // Must follow the refresh, which has just shown a cursor that the award hides. The flag is
    // cleared as the award starts, so a later opening does not play it again.
    if (b.award_pending == 1) {
        b.state = 1;
        Academy_HideBoardCursors();
        b.award_pending = 0;
        b.waits[0] = 0;
    }
}

// Moves before reading the buttons, so a direction and A in the same frame choose the cell moved
// to. A wins when A and B are pressed together.
int32_t Academy_CourseBoardCursor() {
    MoveCursor();
    int32_t next = 36;
    const uint16_t pressed = Academy_Pressed();
    if ((pressed & kA) != 0) {
        next = ChooseCell();
    } else if ((pressed & kB) != 0) {
        Academy_PlaySound(kSoundEventBack);
        gAcademy.first_arrival = 0;
        next = 1;
    }
    Academy_RefreshCourseBoard();
    return next;
}

void Academy_CourseBoardAwardWait() {
    Work& w = W();
    AcademyCourseBoard& b = gAcademyCourseBoard;
    ShowMessage(74);
    // For 30 frames the prompt stays away and A is not read, so an early press cannot skip the
    // message.
    if (b.waits[0] < 30) {
        b.waits[0]++;
        return;
    }
    Academy_SetNodeBits(w.prompt_node, kUiVisible, true);
    if ((Academy_Pressed() & kA) != 0) {
        Academy_SetNodeBits(w.prompt_node, kUiVisible, false);
        Academy_PlaySound(kSoundEventAcademyConfirm);
        b.waits[1] = 0;
        b.state = 2;
    }
}

void Academy_CourseBoardSaveMedal() {
    AcademyCourseBoard& b = gAcademyCourseBoard;
    ShowMessage(75);
    // The message stands for 21 frames and the save happens on the 22nd. Storing must come before
    // Academy_ShowBoardMarks, which shows the new medal from its stored bit. The flight is set up
    // in the same call, so the medal does not appear at its resting place first.
    if (b.waits[1] <= 20) {
        b.waits[1]++;
        return;
    }
    Progress_SetLastByte(b.new_medals);
    AcademyLib_SaveProgress();
    Academy_ShowBoardMarks();
    b.state = 3;
    Academy_MedalFlightStep(0);
    Sound_StopMusic(15);
    Academy_PlaySound(kSoundEventMedalFlight);
    Academy_PlaySound(kSoundEventAcademyConfirm);
}

int32_t Academy_MedalFlightStep(int32_t step) {
    if (step == 0) {
        StartFlight();
        return 0;
    }
    Work& w = W();
    AcademyCourseBoard& b = gAcademyCourseBoard;
    AcademyScaledSprite& medal = w.medals[b.medal_index];
    // The increments are added before the count is tested. Steps 1 to 15 answer 1, and the
    // fifteenth already reaches scale 0.1 + 15 x 0.06 = 1.0. The sixteenth goes one step too far,
    // which is why scale and centre are then set to their exact final values; this also removes
    // float rounding.
    medal.scale_x += b.flight_step[0];
    medal.scale_y += b.flight_step[1];
    medal.centre_x += b.flight_step[2];
    medal.centre_y += b.flight_step[3];
    if (b.waits[2] < kFlightSteps) {
        b.waits[2]++;
        return 1;
    }
    float rest[2];
    RestingCentre(w.medal_nodes[b.medal_index], rest);
    medal.scale_x = medal.scale_y = 1.0f;
    medal.centre_x = rest[0];
    medal.centre_y = rest[1];
    return -1;
}

void Academy_CourseBoardFlyMedal() {
    if (Academy_MedalFlightStep(1) < 0) {
        Music_Start(73);
        Academy_PlaySound(kSoundEventMedalLanded);
        gAcademyCourseBoard.state = 4;
    }
}

void Academy_CourseBoardAwaitSilence() {
    AcademyCourseBoard& b = gAcademyCourseBoard;
    // Polls until no voice sounds, so the landing sound and the music started with it end before
    // the next music begins. Rank 2's medal then gets three pages, states 6 to 8, and the other
    // medals the single page of state 5.
    if (Audio_CountActiveVoices() != 0) {
        return;
    }
    Academy_SetNodeBits(W().prompt_node, kUiVisible, true);
    Music_Start(7);
    b.state = b.medal_index == 2 ? 6 : 5;
}

void Academy_CourseBoardMessagePage() {
    Work& w = W();
    AcademyCourseBoard& b = gAcademyCourseBoard;
    // States 5 to 8 show messages 76 to 79. States 5 and 8 are last pages and return to state 0,
    // whose handler shows the cursor again on the next frame; 6 and 7 step on by one, so the state
    // does not pass 8.
    ShowMessage(76 + (b.state - 5));
    if (b.state == 6 || b.state == 7) {
        Academy_SetNodeBits(w.prompt_node, kUiVisible, true);
    }
    if ((Academy_Pressed() & kA) == 0) {
        return;
    }
    Academy_PlaySound(kSoundEventAcademyConfirm);
    if (b.state == 5 || b.state == 8) {
        Academy_SetNodeBits(w.prompt_node, kUiVisible, false);
        b.state = 0;
    } else {
        b.state++;
    }
}

int32_t Academy_RunCourseBoard() {
    AcademyCourseBoard& b = gAcademyCourseBoard;
    // The count stops at 16, so it cannot overflow however long the board is open.
    if (b.frames < 16) {
        b.frames++;
    }
    if (b.frames > 15) {
        AcademyLib_MarkScreenStill();
    }
    // Only state 0 can change this, so the board cannot be left while an award is playing.
    int32_t next = 36;
    switch (b.state) {
        case 0: next = Academy_CourseBoardCursor(); break;
        case 1: Academy_CourseBoardAwardWait(); break;
        case 2: Academy_CourseBoardSaveMedal(); break;
        case 3: Academy_CourseBoardFlyMedal(); break;
        case 4: Academy_CourseBoardAwaitSilence(); break;
        default: Academy_CourseBoardMessagePage(); break;
    }
    AcademyLib_PulseUniform(&W().prompt, gAcademyFrameCounter);
    return next;
}
