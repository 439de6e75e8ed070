// Subtitles of the announcer (gPort.Subtitles, read at every frame): every commentary line the
// announcer queues is shown as text at the bottom of the picture while the voice speaks and for
// 45 frames after, and a new line replaces it at once. The queue notes each request, the frame
// end draws the current line over its list. Game threads under the run token.
//
//   subtitle_note_line(request);                 // from the announcer's queue
//   subtitle_draw(&gGfxWritePos, hi_res);        // once per frame, as the frame's list closes
//
// The text (the line's subtitle in the text language) is wrapped to 360 of 640 layout units with
// the system's glyphs at size 24, at most six lines, over a black box at alpha 160 from
// (64, 320 - 26 n) to (448, 336), its lines white from x 76 with line k's top at 326 - 26 (n - k);
// in low resolution every coordinate is halved. PORT_SUBTITLE_TEST (a hexadecimal line id, read
// once) shows that line all the time; another value shows nothing, with one "[subtitles]" line.
// PORT_TRACE_SUBTITLES writes "[subtitles] line %04X: <text>" for each noted line.
#pragma once

#include <cstdint>

#include "fast/Gfx.h"

// A request word of the announcer's queue; 0x2000-0x3FFF are lines (id = request & 0x3FFF).
void subtitle_note_line(int32_t request);
// Steps the line's timing and draws it when shown (hi_res: 640 x 480, else 320 x 240).
void subtitle_draw(Gfx** list, int32_t hi_res);

// Tests: forget the lines and the timing (the switches are read again after rt_env_reset_for_tests);
// and answer "the voice is still sounding" from `speaking` instead of the announcer's voice (null:
// the announcer's again).
void subtitle_reset_for_tests();
void subtitle_set_voice_for_tests(bool (*speaking)());
