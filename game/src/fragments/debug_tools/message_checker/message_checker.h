// The message checker (fragment85's tool state, heap region "RCED"; entry MessageChecker_Run at
// 0x8FD00020): battle messages (file 16, entries 16-191) and trainer messages (files 76-330,
// entries 3-24; a file change unloads the old file) in the battle message window, formatted within
// their 256 bytes, one at a time or in a run that pauses on every message wider than the window,
// with the message variables filled with the widest names the game has. Game main thread only.
//
// A menu of five rows (up and down wrap; B goes to quit). The variables #25-30 and #42-44 hold the
// creature fillers and the widest move, item, battle-text and type names (MessageChecker_Widest).
// The two checks step one message a frame and pause on one wider than 248 pixels (A resumes, B back
// to the menu, a new check starts over); views 3 and 4 ignore up and down. A trainer message's
// <FACE,file,image> picture is read from the trainer pictures (shared slot 9) when it changes. The
// window's rectangle, colour and list, the text offsets, the picture's rectangle, the line spacing
// and the input switch are data at addresses not known: the window stands at (24, 150, 272, 72),
// the text 8 pixels inside, the picture at (232, 64, 64, 64), lines 14 apart, and input is always
// on.
#pragma once

#include <cstdint>

constexpr int32_t kCheckerMenu = 0, kCheckerBattle = 1, kCheckerTrainer = 2, kCheckBattle = 3, kCheckTrainer = 4,
                  kCheckerLeave = 5;
constexpr int32_t kCheckerWideLimit = 248;  // pixels: wider messages pause a run

struct MessageCheckerState {
    uint8_t view;       // kChecker* / kCheck*
    uint8_t run;        // 0 stopped, 1 running, 2 paused on a wide message
    uint16_t cursor;    // 0-4
    int16_t battle_entry;   // 16-191
    int16_t trainer_file;   // 76-330
    int16_t trainer_entry;  // 3-24
    uint16_t trainer_x, number_x;
    uint8_t focus;      // trainer view: 0 the file, 1 the entry
    int32_t picture_file, picture_image;  // what the message's markup names, -1 none
    int32_t shown_file, shown_image;      // what the picture buffer holds, -1 none
    char text[256];
    void* picture;
    uint32_t arrow;     // 0-9
};
extern MessageCheckerState gMessageChecker;

// The index (0-based) of the widest of `count` texts (font 2, letter spacing 255); on equal
// widths the lower index. -1 without any.
int32_t MessageChecker_Widest(const char* const* texts, int32_t count);
// Sprite and message files, the variables' widest names, the state and the number fields.
void MessageChecker_Prepare();
// Formats the view's message into the text (within its 256 bytes) and, for trainer messages,
// takes the picture its markup names.
void MessageChecker_Show();
void MessageChecker_HandleInput(uint16_t repeated, uint16_t pressed);
// One message further in a running check; answers the width of the message shown (0 otherwise).
int32_t MessageChecker_StepRun();
// Reads the named picture when it changed; none when the picture archive lacks it.
void MessageChecker_LoadPicture();
void MessageChecker_DrawFrame();
uint32_t MessageChecker_Run(uint64_t, uint64_t);
