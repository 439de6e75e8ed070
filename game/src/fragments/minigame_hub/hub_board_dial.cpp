// The goal dial, the first page of a new board run: a rolling number between the dial's minimum and
// maximum (5-9), turned with up and down, confirmed with A, backed out of with B. Its face, with
// the rolling digit strip, is painted into a canvas every frame.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "fragments/minigame_hub/minigame_hub.h"
#include "fragments/minigame_library/mg_commands.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "graphics/vectors.h"
#include "kernel/heap.h"
#include "models/objects.h"
#include "models/render_layers.h"
#include "sound/game_sound.h"

using namespace MgCommands;

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000, kUp = 0x0800, kDown = 0x0400;
constexpr int32_t kDialSprite = 425;

// DialStep gets no argument, so it finds its page here. Setup, Start, Update and Render each set
// it, and Despawn clears it only when it still names the dial being removed, so a newer dial is
// not cut off.
MgHubGoalDial* gDial;

void DrawSprite(int32_t image, int32_t x, int32_t y) {
    if (SpriteImage* s = Sprite_Get(kDialSprite, image)) {
        Sprite_Draw(x, y, s, 0, 0);
    }
}

void PaintFace(MgCanvas* canvas) {
    auto* dial = static_cast<MgHubGoalDial*>(canvas->data);
    const int32_t n = dial->frames;
    // A bob for the arrows: 20 degrees a frame, so one cycle takes 18 frames. The remainder by 360
    // drops twenty whole turns and the cast to 16 bits drops the others, so neither makes the
    // arrows jump. Frame 3 stands at 60 degrees, whose sine of 0.87 rounds to one pixel.
    const int32_t b = int32_t(std::lround(Math_Sin(uint16_t(std::lround(20.0 * (n % 360) * 65536.0 / 360.0)))));
    Gfx_FillRect(&gGfxWritePos, 0, 0, 208, 86, 0xFFFE);
    MgDraw_BeginSprites();
    DrawSprite(0, 0, 0);
    const int32_t value = dial->value != nullptr ? *dial->value : dial->min;
    // An arrow is drawn only while the number can still move that way. The two bob against each
    // other: with b at 1 the upper one sits at 7 and the lower one at 50.
    if (value < dial->max) {
        DrawSprite(2, 96, 6 + b);
    }
    if (value > dial->min) {
        DrawSprite(1, 96, 51 - b);
    }
    // The strip closes a quarter of the remaining distance on each paint. Turning 5 into 6 moves
    // the target from 160 to 192, and roll goes 160, 168, 174, 178.5.
    dial->roll += (float(value) * 32 - dial->roll) * 0.25f;
    if (dial->style == 0) {
        MgDraw_BeginSprites();
        // Sets the scissor to x 92-116 and y 15-49, shifted by 2 because the command counts
        // quarter pixels. Without it the neighbouring digits of the strip would show above and
        // below the window.
        Emit(0xED000000u | uint32_t(92 << 2) << 12 | uint32_t(15 << 2), uint64_t(uint32_t(116 << 2) << 12 | uint32_t(49 << 2)));
        Emit(0xFA000000u, 0xFFE6F0FFu);
        Emit(0xFB000000u, 0x5A0000FFu);
        for (int32_t i = 0; i < dial->max; i++) {
            // Digits stand 32 pixels apart with the larger ones higher up. At rest on 7 roll is
            // 224, so the 7 (i = 6) lands at 224 - 192 - 16 = 16, just inside the window, while
            // the 8 is at -16.
            MgHud_DrawDigit(92, int32_t(std::lround(dial->roll)) - 32 * i - 16, 1, 1, i + 1);
        }
    }
}

void DialStep() {
    MgActor* a = gMgCurrentActor;
    if (gDial == nullptr) {
        return;
    }
    // This step is what advances the motion that Update waits on through Moving, so the page
    // changes state only as the actor is stepped.
    MgTween_Step(&gDial->motion, &a->model.position, &a->model.scale, &a->model.rotation);
    MgHubPointer_MoveTo(a, -34, 11, 0, 6);
}

bool Moving(const MgHubGoalDial* d) {
    return MgTween_IsRunning(&d->motion);
}

}  // namespace

// Keeps the caller's pointer rather than a copy of the number: Update writes each turn straight
// through it, so the integer must outlive the dial.
void MgHubGoalDial_Setup(MgHubGoalDial* dial, int32_t style, int32_t* value, int32_t max, int32_t min) {
    gDial = dial;
    dial->state = 0;
    dial->style = style;
    dial->value = value;
    dial->max = max;
    dial->min = min;
    dial->frames = 0;
    dial->actor = nullptr;
    // Starts the strip at its resting place for the current number, so the first paint shows no
    // roll.
    dial->roll = float(*value) * 32;
    Sprite_LoadFile(kDialSprite);
    dial->model = nullptr;
    if (HeapArena* arena = MgHeap_CreateFreeArena()) {
        dial->model = MgHub_BuildModel(arena, gMgHubDialGeo, MgHub_CanvasMaterial);
        Heap_TrimArena(arena);
    }
    if (!MgCanvasPool_Create(&dial->canvas, 1)) {
        // An emptied canvas pool is the mark of failure that Start and Despawn test before they
        // touch its actors.
        dial->canvas = {};
    }
    MgHubHud_SetGoalVars(*value);
}

void MgHubGoalDial_Start(MgHubGoalDial* dial) {
    gDial = dial;
    dial->state = 0;
    if (dial->canvas.canvases != nullptr) {
        dial->actor = MgCanvas_Spawn(&dial->canvas, DialStep, kMgSpriteSegmentAddress, 208, 86, PaintFace, dial);
    }
    if (MgActor* a = dial->actor) {
        // Canvas and actor share an index: the actor's offset in the pool's slots picks the canvas
        // it shows.
        a->data = &dial->canvas.canvases[a - dial->canvas.pool.slots];
        ModelObject& m = a->model;
        Obj3D_Init(&m, 0, -1, dial->model);
        m.position = {gMgHubDialPlace[0], gMgHubDialPlace[1], 0};
        m.scale = {1, 1, 1};
        // 0xC000 as a signed 16-bit angle is -90 degrees, so the face begins edge-on and the tween
        // below turns it to face the viewer.
        m.rotation = {int16_t(0xC000), 0, 0};
        MgTween_Init(&dial->motion, &m.position, &m.scale, &m.rotation);
        MgTween_RotateTo(&dial->motion, &m.rotation, 0, 0, 0, 15, 0x14000);
    }
    MgHub_StartFade(3, 140, 14);
    MgHubPointer_Hide();
    MgHubPointer_Show();
    MgHubPointer_SetStyle(0);
}

// Answers 2 while the page is open, 1 when the confirmed dial has finished leaving and 0 when the
// cancelled one has. The states are 0 arriving, 1 taking input, 2 leaving after A and 3 leaving
// after B.
uint32_t MgHubGoalDial_Update(MgHubGoalDial* dial) {
    gDial = dial;
    dial->frames++;
    MgPadReader* reader = MgHub_GetPadReader();
    const uint16_t pressed = MgPad_Read(reader, -1);
    const uint16_t repeat = MgPad_ReadRepeat(reader, -1);
    int32_t& value = *dial->value;
    uint32_t answer = 2;
    switch (dial->state) {
        case 0:
            if (!Moving(dial)) {
                dial->state = 1;
            }
            break;
        case 1: {
            // Up and down together cancel out. At a maximum of 9 another up gives 10, clamped back
            // to 9, which equals the old value and so makes no sound.
            const int32_t turned =
                std::clamp(value + ((repeat & kUp) != 0 ? 1 : 0) - ((repeat & kDown) != 0 ? 1 : 0), dial->min, dial->max);
            if (turned != value) {
                value = turned;
                Sound_Play(kSoundRequestHubDialStep);
            }
            // A is tested first and wins when both buttons arrive together. A turn made in the
            // same frame has already been stored and counts.
            if ((pressed & kA) != 0) {
                if (MgActor* a = dial->actor) {
                    ModelObject& m = a->model;
                    MgTween_MoveTo(&dial->motion, &m.position, m.position.x, m.position.y + 120, m.position.z + 200, 15,
                                   kMgTweenCueMove);
                    MgTween_RotateTo(&dial->motion, &m.rotation, 180, 0, 0, 15, 0);
                }
                dial->state = 2;
                MgHubPointer_FlyOff();
                Sound_Play(kSoundRequestMenuConfirm);
                MgHub_StartFade(3, 140, 14);
            } else if ((pressed & kB) != 0) {
                if (MgActor* a = dial->actor) {
                    MgHub_Scatter(&dial->motion, &a->model);
                }
                dial->state = 3;
                Sound_PlayEventEffect(kSoundEventBack);
                MgHub_StartFade(3, 140, 14);
            }
            MgHubHud_SetGoalVars(value);
            break;
        }
        case 2:
            if (!Moving(dial)) {
                answer = 1;
            }
            break;
        case 3:
            if (!Moving(dial)) {
                answer = 0;
            }
            break;
        default:
            break;
    }
    // The state may have changed just above, so the help disappears in the very frame A or B is
    // pressed.
    if (dial->state == 2 || dial->state == 3) {
        MgHubHud_SetMessage(-1);
        MgHubHud_SetButtons(-1);
    } else {
        // The help table holds three entries per number, so 5 starts at index 15; the clamp keeps
        // the start between 0 and 27.
        MgHub_ShowHelp(&gMgHubDialHelp[3 * std::clamp(value, 0, 9)]);
    }
    // Runs after the switch, so a motion begun in this frame takes its first step now.
    MgActor_UpdateAll(&dial->canvas.pool);
    return answer;
}

void MgHubGoalDial_Render(MgHubGoalDial* dial) {
    gDial = dial;
    MgCanvasPool_Render(&dial->canvas);
}

void MgHubGoalDial_Despawn(MgHubGoalDial* dial) {
    if (dial->canvas.canvases != nullptr) {
        MgActor_DespawnAll(&dial->canvas.pool);
    }
    dial->actor = nullptr;
    if (gDial == dial) {
        gDial = nullptr;
    }
}
