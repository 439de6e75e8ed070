// The academy's screens in the synthetic image beyond its core (Areas.h has the core's): the
// lesson reader's trees of book 0. Its lessons' tables are in the academy's test map.
#pragma once

#include "synth_cart/Formats.h"

namespace SynthCart {

// 4 (the reading window waku and kok1 at kAcademyReadingWindow), 48 (the page frame: slider slid
// at kAcademySliderX, arrows, the prompt, the quiz offer oya1 with tag1, tag2, hida, migi), 49 (the
// cover), 88 (the host), 89 (the index: rows ix01-ix03 with titles len1-len3) and the lesson pages
// kAcademyLessonPages (text down to endl at kAcademyPageEnd, the triggers JVS1 and SE01 inside the
// first window, SE02 on its top edge); message file 55 of 500 entries; sprite files 171, 181, 182
// and 287.
Bytes AcademyReaderFrameScript();
Bytes AcademyPageFrameScript();
Bytes AcademyCoverScript();
Bytes AcademyHostScript();
Bytes AcademyIndexScript();
Bytes AcademyLessonPageScript(int n);
inline constexpr int kAcademyReadingWindow[4] = {40, 60, 560, 320};
inline constexpr int kAcademySliderX = 604;
inline constexpr int kAcademyLessonCount = 3;
inline constexpr int kAcademyLessonPages[3] = {150, 151, 152};
inline constexpr int kAcademyPageEnd = 60 + 3 * 320 - 100;
inline constexpr Rgb kAcademySliderRgb = {250, 250, 250};

// 81 (the battle course of rank 0: two opponents, the texts of message file 56 of 260 entries) and
// 120 (the book shelf; sprite files 55, 323 and 177 of two book pictures kAcademyBookRgb). Message
// files 7-11 have 260 entries; entry kAcademyShelfEndEntry of file 11 reads "end".
Bytes AcademyBattleCourseScript();
Bytes AcademyBookShelfScript();
inline constexpr int kAcademyShelfEndEntry = 50;
inline constexpr Rgb kAcademyBookRgb[2] = {{200, 80, 60}, {60, 140, 200}};

}  // namespace SynthCart
