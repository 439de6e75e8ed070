// The rules briefing (scene player kind 3): over a picture a host character slides in from the
// right and a text box from the left; the box types the briefing message two characters a frame
// with a talking mouth and blinking eyes; R (once typed) opens the rule viewer on preset rules 11
// and comes back; A ends the briefing.
//
// The rules briefing (`Briefing_Run`, 0x8290FB3C) in region 0x00524149: the character and the text
// box slide in, the message (message file 48 entry 0, cut at 254 characters) types two characters a
// frame (a newline ends its frame's typing) with the mouth and the blinking eyes; once it is typed
// R runs the rule viewer (fragment83, 1536 and preset rules 11) and A ends; the picture is redrawn
// whole or in its two rectangles, cell by cell of its 16x16 blocks; the box's colours (0x829172B0,
// 0x829172B4). The box's shaded rectangle is the menu library's gradient quad.
#pragma once

#include <cstdint>

constexpr int32_t kBriefingMessageMax = 254;

struct Briefing {
    int16_t char_x = 0, char_y = 0;
    int16_t blink = 0;  // 0-5
    int16_t mouth = 0;  // 0-5
    uint16_t state = 0;  // 0-4
    int32_t counter = 0, blink_counter = 0;
    int16_t box_x = 0, box_y = 0;
    char message[kBriefingMessageMax + 1] = {};
    char typed[kBriefingMessageMax + 1] = {};
    int16_t typed_length = 0;
    uint8_t prompt_phase = 0, prompt_timer = 0;
    uint8_t full_picture = 0;
    bool running = false;
};

// The character at (680, 54), the box at (-470, 287), mouth 3, nothing typed; the message (cut at
// 254 characters) to type.
void Briefing_Reset(Briefing* b, const char* message);
// One frame of the state machine with pad 1's buttons pressed this frame.
void Briefing_Step(Briefing* b, uint16_t pressed);
void Briefing_Blink(Briefing* b);
// The scene on its own screen; 0.
uint32_t Briefing_Run();
