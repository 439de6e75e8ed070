// The course board (screen 36; the console's fragment44_212740) and its medals: the board's state
// lives as long as the academy (it starts at zero at each arrival), so the board reopens on the
// last cell chosen or reported.
//
// Screen 36, the course board: the cursor over three courses and the summary at three ranks, the
// cells' starts (lesson reader, quiz request and exit 3, battle course), the return marks the
// academy's start and the courses set, and the medals: due ones saved silently at the first opening
// of a visit, one prepared by a return played (messages 74, 75, the flight, then 76 or 77-79) at
// the next opening. The board's state is reset at each arrival (`Academy_Open` in
// `../entry/academy_setup.cpp`), as the overlay's data is on the console. The lesson reader sets
// the return mark through the frame's hooks (`set_course_return`).
#pragma once

#include <cstdint>

struct AcademyCourseBoard {
    uint16_t course;  // 0 lessons, 1 quizzes, 2 battles, 3 summary
    uint16_t rank;
    int32_t return_mark;
    uint16_t return_course, return_rank;
    int32_t award_pending;
    uint8_t new_medals;
    uint8_t medal_index;
    uint16_t state;  // 0 cursor; 1-8 the award
    int16_t frames;
    int16_t waits[3];  // the award message's wait, the save wait, the flight's count
    float flight_step[4];  // scale x, scale y, centre x, centre y
    int32_t completion[9];
};
extern AcademyCourseBoard gAcademyCourseBoard;

// The board's return marks: the cell the board opens on next (a course and rank; a lesson's rank,
// the battle course's rank from the link record), and the medal award a completed rank prepares.
void Academy_SetLessonReturn(int32_t rank);
void Academy_SetCourseReturn(int32_t course, int32_t rank);
void Academy_SetBattleReturn();

void Academy_InitCourseBoard();
int32_t Academy_RunCourseBoard();
void Academy_PrepareMedalAward(int32_t rank);
void Academy_AwardCompletedMedals();
void Academy_ShowBoardMarks();
void Academy_HideBoardCursors();
void Academy_RefreshCourseBoard();
int32_t Academy_CourseBoardCursor();
void Academy_CourseBoardAwardWait();
void Academy_CourseBoardSaveMedal();
void Academy_CourseBoardFlyMedal();
void Academy_CourseBoardAwaitSilence();
void Academy_CourseBoardMessagePage();
// 0 starts the flight, 1 steps it; answers -1 on the frame it ends.
int32_t Academy_MedalFlightStep(int32_t step);
