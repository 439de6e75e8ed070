// The progress flag viewer (fragment75, heap region "MDLV"; entry fragment75): the academy progress
// of save bank 3's progress block as eight lines of the debug font, each group of flags stepped
// through its values with A (the item flag, the three lesson masks with their class counters, the
// test classes and the talk flags over the 20 flag bytes), with the talk counters and the medal
// worked out; on leaving the block is sealed and bank 3 written. Opening it clears the academy's
// talk flags (what it shows); left without a change, every byte of the block is put back and
// nothing is written. The swirl (FlagViewer_DrawSwirl) is sprite 2 of file 153 in a 64 x 64
// rectangle at (200, 140). The two species' models, the scene, the swirl's texture set-up list, the
// first row and the lines' place are data at addresses not known: no scene is drawn, the resident
// sprite set-up list (0x80094E38) stands in for the swirl's (the second tile is loaded and scrolled
// but not blended in), the cursor starts on row 0 and the lines stand at (34, 40). Game main thread
// only.
#pragma once

#include <cstdint>

struct SpriteImage;

constexpr int32_t kFlagViewerRows = 7;  // selectable rows 0-6 (the medal line is not)
constexpr uint32_t kFlagViewerBlockMax = 128;

struct FlagViewerState {
    int32_t cursor;      // 0-6
    uint8_t masks[3];    // the lessons of Battle 1-3: 7, 5 and 4 bits
    uint8_t talk[3];     // the three talk flags as the viewer sets them
    float zoom;          // 0.1-100
    int16_t pitch, yaw;
    bool edited;         // an A changed something
    uint32_t saved_size;
    uint8_t saved[kFlagViewerBlockMax];  // the progress block as it was when the viewer opened
    SpriteImage* swirl;  // sprite 2 of file 153, null when the image has none
    int16_t scroll[4];   // the swirl's two tiles' scroll pairs, in tile-size units (10.2)
};

extern FlagViewerState gFlagViewer;

// The entry (its arguments are not read): runs the whole tool, answers 0.
uint32_t fragment75(uint64_t unused_a, uint64_t unused_b);
// The block kept, the lesson masks, the talk flags cleared, the counters and the medal worked out.
void FlagViewer_Setup();
// Counter 6 + bit: 1 when the bit is set in each of the first 20 (bit 0) or 11 flag bytes.
void FlagViewer_UpdateTalkCounter(int32_t bit);
// Medal bits 0-2 from the battle, test and talk counters of the same class; bits 3-7 kept.
void FlagViewer_UpdateMedal();
void FlagViewer_SetFlagBit(int32_t bit, int32_t byte_index, int32_t value);
// One frame's buttons (pressed-or-repeated, newly pressed): 1 when B was pressed.
int32_t FlagViewer_HandleInput(uint16_t repeated, uint16_t pressed);
// Held C-down and C-up zoom; the stick turns the camera.
void FlagViewer_UpdateCamera(uint16_t held, float stick_x, float stick_y);
// The leave: sealed and bank 3 written after a change; else the block put back as it was.
void FlagViewer_Finish();
void FlagViewer_DrawTexts();
// The swirl at (x, y), width x height pixels: sprite 2 of file 153 loaded as tiles 0 and 1, their
// scroll pairs moved each call by (+3, -1) and (-3, +1), one texture rectangle at half a texel a
// pixel across and a texel a pixel down. Its own texture set-up list is the fragment's data at an
// address not known: the resident sprite set-up list stands in for it, which draws tile 0 alone.
// Nothing without the sprite.
void FlagViewer_DrawSwirl(int32_t x, int32_t y, int32_t width, int32_t height);
void FlagViewer_Draw();
// The loop's state: 0 fading in, 1 the viewer, 2 fading out; 3 when done.
int32_t FlagViewer_Step(int32_t state);
void FlagViewer_Run();
