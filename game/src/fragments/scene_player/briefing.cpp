// The rules briefing's state machine, its screen and its drawing.
#include "fragments/scene_player/briefing.h"

#include <algorithm>
#include <cstring>

#include "data/rules.h"
#include "fragments/menu_library/dialog_draw.h"
#include "fragments/menu_library/menu_library.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "graphics/vectors.h"
#include "kernel/assets.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "graphics/sprite.h"
#include "libultra/os_cont.h"
#include "sound/game_sound.h"

using namespace FrontEndDraw;

namespace {

// Runs one scene around a single Briefing record: Briefing_Run loads the screen, text and sprites,
// then repeats pad reading, Briefing_Step and Briefing_Draw until a step clears `running`. The
// step changes the record and starts sounds, while the drawing only reads it, so a frame shows the
// state its own step left. The background pointer is the other shared state; Briefing_Run must set
// it before the first draw, or the picture is left out. All that is allocated between the region's
// push and its pop goes with that region.
constexpr uint32_t kRegionTag = 0x00524149;
constexpr int32_t kMessageFile = 48;
constexpr int32_t kRulesPreset = 11;
constexpr int32_t kMouthNext[6] = {1, 2, 3, 4, 5, 0};
// -1 draws no mouth image over the character. From the resting value 3, the talking cycle 4, 5, 0,
// 1, 2 shows images 5, 6, 6, 5 and then none.
constexpr int32_t kMouthImage[6] = {6, 5, -1, -1, 5, 6};
// The fourth phase repeats image 1, so the prompt swings 0, 1, 2, 1 and back to 0 without a jump
// from 2.
constexpr int32_t kPromptImage[4] = {0, 1, 2, 1};

Briefing g_briefing;
const void* g_background = nullptr;

int16_t Toward(int16_t v, int32_t target) {
    return int16_t(Math_StepToward(v, target, 80, 80));
}

// Types the next character and, unless it was a newline, the one after it.
void Type(Briefing* b) {
    // `typed` starts as zeros and typing stops at the message's terminator, so `typed` stays a
    // terminated string at every length.
    const char c = b->message[b->typed_length];
    if (c == 0) {
        return;
    }
    b->typed[b->typed_length++] = c;
    // "AB\nC" takes three calls: "AB", the newline alone, then "C". The sound belongs to the
    // second character, so only the first of these calls plays it.
    if (c != '\n' && b->message[b->typed_length] != 0) {
        Sound_PlayEventEffect(kSoundEventTypeQuiet);
        b->typed[b->typed_length] = b->message[b->typed_length];
        b->typed_length++;
    }
}

// The picture redrawn inside a screen rectangle: the 320x240 picture of 16x16 blocks shown at twice
// its size, cell by cell of the 32x32 screen cells the rectangle touches.
void Briefing_DrawPictureRect(int32_t x, int32_t y, int32_t w, int32_t h) {
    const int32_t left = std::max(x, 0), top = std::max(y, 0);
    const int32_t right = std::min(x + w, 640), bottom = std::min(y + h, 480);
    if (g_background == nullptr || right <= left || bottom <= top) {
        return;
    }
    RenderMode(kOpaqueMode);
    const ScreenRect clip{int16_t(left), int16_t(top), int16_t(right - left), int16_t(bottom - top)};
    MenuLib_SetScissorToRect(&clip);
    const auto* blocks = static_cast<const uint8_t*>(g_background);
    // Starts at the cell that holds the clipped corner: for (300, 50) that is column 9, row 1,
    // whose cell begins at (288, 32).
    for (int32_t row = top / 32; row * 32 < bottom; row++) {
        for (int32_t column = left / 32; column * 32 < right; column++) {
            // A block is 16 x 16 texels of 2 bytes, 512 bytes, and a row holds 20 blocks. Row 1,
            // column 9 is block 29, at byte 14848.
            Gfx_LoadTextureBlock(blocks + size_t(row * 20 + column) * 512, 0, 2, 16, 16, 0, 0, 0, 0, 0, 0, 0, 0);
            const int32_t x0 = std::max(column * 32, left), y0 = std::max(row * 32, top);
            const int32_t x1 = std::min(column * 32 + 32, right), y1 = std::min(row * 32 + 32, bottom);
            // Texture offsets count 1/32 texel and a step of 1024 is one texel a pixel, so 512
            // doubles the size. A cell cut 12 pixels from its left starts at 12 * 16 = 192, which
            // is texel 6.
            Gfx_TexRect(x0, y0, x1 - x0, y1 - y0, (x0 - column * 32) * 16, (y0 - row * 32) * 16, 512, 512, 0);
        }
    }
    // Without this the sprites and text drawn next would be cut to the picture rectangle.
    MenuLib_SetFullScreenScissor();
}

void DrawSprite(int32_t file, int32_t image, int32_t x, int32_t y) {
    if (SpriteImage* s = Sprite_Get(file, image)) {
        Sprite_Draw(x, y, s, 0, 0);
    }
}

// An image stretched over a rectangle.
void DrawTiled(int32_t file, int32_t image, int32_t x, int32_t y, int32_t w, int32_t h) {
    SpriteImage* s = Sprite_Get(file, image);
    if (s == nullptr || w <= 0 || h <= 0 || Sprite_LoadTexture(s) == 0) {
        return;
    }
    Gfx_TexRect(x, y, w, h, 0, 0, 1024, 1024, 0);
}

void Briefing_Draw(const Briefing& b) {
    Screen_BeginDraw();
    // The partial redraw repaints only two areas and leaves the rest of the frame as it was, so
    // whole pictures have to be drawn before it is used.
    if (b.full_picture != 0) {
        if (g_background != nullptr) {
            Gfx_DrawBackground(g_background);
        }
    } else {
        Briefing_DrawPictureRect(300, 50, 340, 430);
        Briefing_DrawPictureRect(0, 240, 280, 208);
    }
    CallList(kTextureSetUp);
    DrawSprite(454, 0, b.char_x, b.char_y);
    // Phases 0 and 5 draw nothing over the eyes. Phases 1 and 4 share one pair of images and 2 and
    // 3 the other, so the lids close and open symmetrically.
    if (b.blink >= 1 && b.blink <= 4) {
        const bool closed = b.blink == 2 || b.blink == 3;
        DrawSprite(454, closed ? 4 : 3, b.char_x + 108, b.char_y + 89);
        DrawSprite(454, closed ? 2 : 1, b.char_x + 143, b.char_y + 95);
    }
    if (kMouthImage[b.mouth] >= 0) {
        DrawSprite(454, kMouthImage[b.mouth], b.char_x + 130, b.char_y + 122);
    }
    MenuLib_DrawGradientQuad(b.box_x + 12, b.box_y + 12, 451, 112, 0, Rgba(gBriefingBoxColours, 200),
                             Rgba(gBriefingBoxColours + 4, 200));
    CallList(kTextureSetUp);
    // Four pieces make a 475 x 136 box: the 451 x 112 body, a strip 24 high below it, a strip 24
    // wide at its right and the corner where the strips meet.
    DrawTiled(336, 1, b.box_x, b.box_y, 451, 112);
    DrawTiled(336, 0, b.box_x, b.box_y + 112, 451, 24);
    DrawTiled(336, 3, b.box_x + 451, b.box_y, 24, 112);
    DrawSprite(336, 2, b.box_x + 451, b.box_y + 112);
    Text_Begin();
    Text_SetFont(16, 0);
    Text_SetColor(255, 255, 255, 255);
    Text_SetLineSpacing(32);
    // Measures the whole message, not the typed part, so the text's left edge stays put while it
    // grows. A width of 200 starts it at x = 212.
    const int32_t w = Text_MeasureFormat(16, 0, "%s", b.message);
    Text_DrawFormat(312 - w / 2, 311, "%s", b.typed);
    const char* hint = Msg_Get(kMessageFile, 1);
    Text_SetFont(4, 0);
    // Subtracting the width right-aligns the hint: it ends at box_x + 440 whatever its length, and
    // the sprite below keeps 30 pixels to its left.
    const int32_t u = Text_MeasureFormat(4, 0, "%s", hint != nullptr ? hint : "");
    Text_DrawFormat(b.box_x - u + 440, b.box_y + 137, "%s", hint != nullptr ? hint : "");
    Text_End();
    CallList(kTextureSetUp);
    DrawSprite(50, 1, b.box_x - u + 410, b.box_y + 133);
    if (b.state == 4) {
        DrawSprite(53, kPromptImage[b.prompt_phase & 3], 491, 374);
    }
    Screen_PresentFrame();
}

}  // namespace

void Briefing_Reset(Briefing* b, const char* message) {
    *b = Briefing{};
    b->char_x = 680;
    b->char_y = 54;
    b->mouth = 3;
    b->box_x = -470;
    b->box_y = 287;
    if (message != nullptr) {
        // strncpy adds no terminator when it copies the full 254 characters; the record cleared
        // above supplies it in the 255th byte.
        std::strncpy(b->message, message, kBriefingMessageMax);
    }
}

// One call is one frame. The eyes rest for 30 calls, then the phase runs 1 to 5 and back to 0, a
// cycle of 35 calls. Clearing the counter during the blink makes the next rest a full 30.
void Briefing_Blink(Briefing* b) {
    b->blink_counter++;
    if (b->blink == 0) {
        if (b->blink_counter % 30 == 0) {
            b->blink = 1;
            b->blink_counter = 0;
        }
    } else {
        b->blink = int16_t(b->blink == 5 ? 0 : b->blink + 1);
        b->blink_counter = 0;
    }
}

void Briefing_Step(Briefing* b, uint16_t pressed) {
    switch (b->state) {
        case 0:
            // The test sees the count before the increment, so starting from 0 the 21st call
            // leaves this state.
            if (b->counter++ == 20) {
                b->state = 1;
                Sound_PlayEventEffect(kSoundEventWindowInRight);
                Sound_PlayEventEffect(kSoundEventWindowInLeft);
            }
            break;
        case 1:
            b->char_x = Toward(b->char_x, 184);
            b->box_x = Toward(b->box_x, 82);
            // Both must land exactly on their targets. The distances, 496 and 552, each take seven
            // steps of at most 80, so the two arrive together.
            if (b->char_x == 184 && b->box_x == 82) {
                b->state = 2;
                // State 0 left the counter at 21; without this reset state 2 would never meet its
                // test for 20.
                b->counter = 0;
            }
            break;
        case 2:
            Briefing_Blink(b);
            if (b->counter++ == 20) {
                b->state = 3;
            }
            break;
        case 3:
            b->counter = 0;
            b->mouth = int16_t(kMouthNext[b->mouth]);
            Briefing_Blink(b);
            b->prompt_timer = 2;
            b->prompt_phase = 0;
            Type(b);
            // Tested after typing, so the last character and the change to state 4 share a frame,
            // and an empty message passes through in one step.
            if (b->message[b->typed_length] == 0) {
                b->state = 4;
                b->mouth = 3;
            }
            break;
        case 4:
            Briefing_Blink(b);
            if (b->prompt_timer > 0 && --b->prompt_timer == 0) {
                b->prompt_timer = 2;
                b->prompt_phase = uint8_t((b->prompt_phase + 1) & 3);
            }
            // A counts only here, so presses made while the message is still typing are ignored.
            if ((pressed & A_BUTTON) != 0) {
                b->running = false;
                b->full_picture = 1;
                Sound_PlayEventEffect(kSoundEventPick);
            }
            break;
        default: break;
    }
}

uint32_t Briefing_Run() {
    const RulesRecord* rules = Rules_GetPreset(kRulesPreset);
    Heap_PushRegion(kRegionTag);
    Gfx_AllocDisplayLists(0x10000, 0);
    ScreenContext* screen = Screen_Create(1, 0, 2, 0, 2, 1);
    Text_CreatePrinter(28, 0);
    Archive_OpenCommon(7);
    g_background = Archive_GetRomt8File(25);
    for (uint16_t file : {454, 336, 53, 50}) {
        Sprite_LoadFile(file);
    }
    Msg_LoadFile(kMessageFile);
    Briefing& b = g_briefing;
    Briefing_Reset(&b, Msg_Get(kMessageFile, 0));
    Seg_LoadFile(1, 0x446E30, 0x447D00, 0);
    Screen_Open(screen);
    b.running = true;
    b.full_picture = 1;
    Screen_FadeIn(12);
    for (int32_t i = 0; i < 14; i++) {
        Briefing_Draw(b);
    }
    Music_Start(63);
    b.full_picture = 0;
    int32_t redraws = 0;
    while (b.running) {
        // What a frame allocates in this region is released at the end of the same pass, so the
        // heap does not grow with the length of the scene.
        Heap_PushRegion(HeapTag("loop"));
        Input_ReadPads();
        const uint16_t pressed = Input_Pressed(0);
        Briefing_Step(&b, pressed);
        Briefing_Draw(b);
        // After the viewer returns, two whole pictures are drawn before the partial redraw
        // resumes.
        if (++redraws == 2) {
            b.full_picture = 0;
        }
        // `running` is tested after the step, so pressing A and R together ends the briefing
        // instead of opening the viewer. The viewer itself starts only after the loop region is
        // popped.
        const bool viewer = b.running && b.state == 4 && (pressed & R_TRIG) != 0;
        Heap_PopRegion(HeapTag("loop"));
        if (viewer) {
            Sound_PlayEventEffect(kSoundEventRulesOpen);
            Frag_RunImage(kLinkRange_fragment83, 1536, uint64_t(reinterpret_cast<uintptr_t>(rules)));
            b.full_picture = 1;
            redraws = 0;
        }
    }
    Sound_StopMusic(16);
    Screen_FadeOut(16);
    // Draws without stepping, so the scene stands still under the fade.
    for (int32_t i = 0; i < 16; i++) {
        Briefing_Draw(b);
    }
    Screen_Close();
    Text_FreePrinter();
    Gfx_FreeDisplayLists();
    Archive_ForgetCommon();
    Heap_PopRegion(kRegionTag);
    return 0;
}
