// The text balloons (fragment18): four caption balloons at the top of the selection screens. Each
// is a rounded band of fixed height that grows open from its anchor (even slots rightwards from
// their left edge, odd slots mirrored leftwards from their right edge), shows one line of white
// text with a black shadow, optionally behind a small emblem, and fades out again. The screens
// set a slot up, open it, replace its text, close it, and call Balloon_Update and Balloon_DrawAll
// once a frame. Game threads only.
//
// The slot record (`BalloonSlot`), the module (`gBalloons`: whether the body sprites loaded, the
// four slots) and the operations.
#pragma once

#include <cstdint>

enum BalloonState : int16_t { kBalloonIdle = 0, kBalloonOpening = 1, kBalloonShown = 2, kBalloonClosing = 3 };
constexpr uint16_t kBalloonSetUp = 1;
constexpr uint16_t kBalloonMirrored = 2;
constexpr int32_t kBalloonSlots = 4;

struct BalloonSlot {
    int16_t x;  // left edge, or the right edge of a mirrored slot
    int16_t y;  // top
    int16_t state;
    int16_t font;
    const char* text;  // may be null
    uint16_t flags;
    int16_t counter;
    int16_t width;
    int16_t text_width;
    int16_t full_width;
    int16_t start_width;
    int16_t emblem;  // 0 none, 1 emblem sprite 0, 2 emblem sprite 1
    int16_t body_alpha;
    int16_t text_alpha;
    uint8_t edge[3];
    uint8_t fill[3];
};

// The module's state: whether the body sprites loaded, and the four slots.
struct BalloonModule {
    int32_t ready;
    BalloonSlot slots[kBalloonSlots];
};
extern BalloonModule gBalloons;

int32_t Balloon_Init();
int32_t Balloon_ResetSlot(BalloonSlot* slot);
int32_t Balloon_Setup(int32_t slot, int32_t x, int32_t y, int32_t font, const char* text, const uint8_t* edge,
                      const uint8_t* fill, int32_t emblem);
int32_t Balloon_StartOpen(int32_t slot);
int32_t Balloon_ShowNow(int32_t slot);
int32_t Balloon_Restart(int32_t slot);
int32_t Balloon_StartClose(int32_t slot);
int32_t Balloon_SetText(int32_t slot, const char* text);
int32_t Balloon_Update();
int32_t Balloon_DrawAll();
// Where a slot's pieces go: the bands' left edge, the emblem's x, the text's x and its alignment
// (0 left, 2 right-aligned for mirrored slots).
struct BalloonPlacement {
    int32_t left, emblem_x, text_x, alignment;
};
BalloonPlacement Balloon_Place(const BalloonSlot* slot);
void Balloon_DrawOne(BalloonSlot* slot);
void Balloon_StepOpening(BalloonSlot* slot);
void Balloon_StepShown(BalloonSlot* slot);
void Balloon_StepClosing(BalloonSlot* slot);
int32_t Balloon_GetPosition(int32_t slot, int16_t out[2]);
int32_t Balloon_GetWidth(int32_t slot);
int32_t Balloon_IsMirrored(int32_t slot);
