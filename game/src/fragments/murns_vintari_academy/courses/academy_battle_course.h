// The battle course (screen 31): the opponents of one rank with their portraits, names and the
// marks earned against them; an opponent is battled (the academy ends with its battle answer),
// its lesson read, or the course's two-page explanation shown. Back from a battle the result is
// judged, saved and shown; beating every opponent with its model team completes the rank's
// course. The screen's state outlives it (the lesson reader and the battle return to it).
//
// Screen 31, the battle course of a rank, screen 32 (the hand-over to the battle: exit code 2) and
// the draw of screens 31 and 32: the opponents' marks from their list bytes, the explanation, the
// menu (battle: exit 2; lesson: the reader on the opponent's lesson; cancel), and back from a
// battle the judgement (the model team in any order), the list byte (a 1 is never overwritten), the
// fanfare before a new mark, and the course's completion (at any init with all bytes 1; the
// celebration only after the battle that completed it). A battle not run writes nothing. The
// opponent tables and burst colours have no known address (empty link rows; the test map gives rank
// 0 two opponents).
#pragma once

#include <cstdint>

#include "graphics/sprite.h"
#include "graphics/ui.h"

// An opponent as the overlay's data gives it (11 words; the tables of ranks 0, 1 and 2 one after
// the other in gAcademyOpponents, 7, 5 and 4 opponents).
struct AcademyOpponentData {
    uint32_t portrait_file;  // file of ROM-table archive 15 (images 0-2)
    uint32_t first_mark, second_mark, portrait_tag;
    uint32_t lesson_entry, lesson_index_tag;
    uint32_t normal_portrait, best_portrait;
    uint32_t team[3];
};
static_assert(sizeof(AcademyOpponentData) == 44);
constexpr int32_t kAcademyOpponentCount = 16;

struct AcademyBattleCourse {
    uint16_t state;  // 0-10
    uint16_t opponent;
    uint16_t choice;
    uint16_t frames;
    uint16_t result_code;     // 1 won with the model team, 2 won with another, 3 lost
    uint16_t result_message;  // 4, 5, 6 or 7
    int32_t new_mark;         // 1 while list byte new_mark_index waits for the fanfare's end
    int32_t new_mark_index;
    int32_t waiting_for_music;
    uint8_t old_counter;
    uint16_t remembered;
    uint16_t phases[11];
};
extern AcademyBattleCourse gAcademyBattleCourse;

// The rank's table and count (ranks other than 1 and 2 are rank 0); its first list byte.
const AcademyOpponentData* Academy_OpponentTable(int32_t rank, int32_t* count, int32_t* first);
// Whether the first three creatures' species are the model team in any order.
int32_t Academy_MatchesModelTeam(const uint8_t species[3], const uint32_t team[3]);
// The lesson reader's start on the lesson of opponent n of a rank (the first for an n outside the
// rank's table).
void Academy_SetLessonForOpponent(int32_t rank, int32_t n);
void Academy_InitBattleCourse();
int32_t Academy_RunBattleCourse();
void Academy_DrawBattleCourse();
// The marks of every opponent from its list byte; answers how many are 1.
int32_t Academy_ShowOpponentMarks();
void Academy_EnterCourseState(int32_t state);
void Academy_OpponentPortraitCallback(int32_t event, UiNode* node);
// Screen 32, the hand-over to the battle: the exit code 2, the same screen (drawn as screen 31).
int32_t Academy_RunBattleHandOver();
