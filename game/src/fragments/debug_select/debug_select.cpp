// fragment68: the debug select's entry, loop, cursor, menu and tiled model backdrop.
#include "fragments/debug_select/debug_select.h"

#include <cstring>

#include "fragments/debug_select/debug_select_hooks.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "kernel/assets.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "models/model_views.h"
#include "models/scene_graph.h"
#include "host/dl/dl.h"
#include "sound/game_sound.h"

// Shared by the entry, the step, the menu and the backdrop. It lives outside the heap region that
// fragment68 pushes, so the cursor can still be read for the answer after the teardown.
DebugSelectState gDebugSelect;

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000, kUp = 0x0800, kDown = 0x0400;
constexpr int32_t kMessageFile = 66;
constexpr uint32_t kSpriteSetupList = 0x80094E38;
constexpr uint32_t kSpriteEndList = 0x80094F50;
// 128 texels by 16 lines at 2 bytes each make 4096 bytes, the size of the N64's texture memory, so
// the 128-line image is loaded in eight bands.
constexpr int32_t kBandBytes = 128 * 16 * 2;

// Appends a display-list call (opcode 0xDE). The game address is resolved to a host pointer first,
// and the operand is 64 bits wide to hold it.
void CallList(uint32_t address) {
    Gfx_Append(&gGfxWritePos, 0xDE000000, uint64_t(reinterpret_cast<uintptr_t>(dl_resolve_display_list(address))));
}

}  // namespace

int32_t DebugSelect_RowCount() {
    return kDebugSelectGameRows + DebugSelectHooks_PortRowCount();
}

// With 19 rows, up from row 0 gives 18. Up and down together from 0 go to 18 and back to 0, so the
// pair cancels even at the ends.
int32_t DebugSelect_MoveCursor(int32_t cursor, uint16_t dpad, int32_t rows) {
    if (dpad & kUp) {
        cursor = cursor <= 0 ? rows - 1 : cursor - 1;
    }
    if (dpad & kDown) {
        cursor = cursor >= rows - 1 ? 0 : cursor + 1;
    }
    return cursor;
}

// Rows count from 0 and answers from 1, which leaves 0 free to mean that B was pressed.
int32_t DebugSelect_GetAnswer() {
    return gDebugSelect.cursor < 0 ? 0 : gDebugSelect.cursor + 1;
}

void DebugSelect_RowPosition(int32_t row, int32_t* x, int32_t* y) {
    *x = 160 + 320 * (row / 10);
    *y = 70 + 26 * (row % 10);
}

// Run feeds the result back in once per frame. States 0 and 2 only wait for the fade; the cursor
// and buttons count in state 1 alone, so nothing can be chosen twice while fading out.
int32_t DebugSelect_Step(int32_t state) {
    DebugSelectState& s = gDebugSelect;
    switch (state) {
        case 0: return Screen_GetFadeState() == 0 ? 1 : 0;
        case 1: {
            const uint16_t dpad = Input_Repeated(0);
            const uint16_t pressed = Input_Pressed(0);
            const int32_t before = s.cursor;
            s.cursor = DebugSelect_MoveCursor(s.cursor, dpad, DebugSelect_RowCount());
            // Comparing rows, not buttons, keeps up and down pressed together silent.
            if (s.cursor != before) {
                Sound_PlayEventEffect(kSoundEventCursor);
            }
            // Tested after the move and before B: down with A on row 12 confirms row 13, and A
            // with B counts as A.
            if (pressed & kA) {
                Sound_PlayEventEffect(kSoundEventConfirm);
                Screen_FadeOut(5);
                return 2;
            }
            if (pressed & kB) {
                // No row matches -1, so the menu highlights nothing during the fade-out.
                s.cursor = -1;
                Sound_PlayEventEffect(kSoundEventBack);
                Screen_FadeOut(5);
                return 2;
            }
            return 1;
        }
        case 2: return Screen_GetFadeState() == 1 ? 3 : 2;
        default: return state;
    }
}

void DebugSelect_DrawMenu() {
    const DebugSelectState& s = gDebugSelect;
    Text_Begin();
    Text_SetFont(0x10, 0);
    Text_UseDualTexture();
    Text_SetColor(255, 255, 255, 255);
    Text_SetColor2(0, 0, 255, 255);
    if (const char* title = Msg_Get(kMessageFile, 0)) {
        Text_DrawAligned(320, 40, 1, title);
    }
    Text_UseSingleTexture();
    const int32_t rows = DebugSelect_RowCount();
    // Rows 0-15 find their message through the label table; from 16 on the row less 16 is the port
    // row. A row without a label is drawn as empty text and keeps its place under the cursor.
    for (int32_t r = 0; r < rows; r++) {
        const char* label = r < kDebugSelectGameRows ? Msg_Get(kMessageFile, gDebugSelectLabels[r])
                                                     : DebugSelectHooks_PortRowName(r - kDebugSelectGameRows);
        if (r == s.cursor) {
            Text_SetColor(255, 255, 0, 255);
        } else {
            Text_SetColor(255, 255, 255, 255);
        }
        int32_t x, y;
        DebugSelect_RowPosition(r, &x, &y);
        Text_DrawAligned(x, y, 1, label != nullptr ? label : "");
    }
    Text_End();
}

void DebugSelect_DrawBackdrop() {
    DebugSelectState& s = gDebugSelect;
    CallList(kSpriteSetupList);
    const auto* pixels = static_cast<const uint8_t*>(s.image);
    if (pixels != nullptr) {
        for (int32_t band = 0; band < 8; band++) {
            Gfx_LoadTextureBlock(pixels + kBandBytes * band, 0, 2, 128, 16, 0, 0, 0, 2, 7, 0, 0, 0);
            for (int32_t gy = 0; gy < 5; gy++) {
                for (int32_t gx = 0; gx < 5; gx++) {
                    // The two scrolls work differently: scroll_y moves the rectangles, while
                    // scroll_x moves the texture's start inside rectangles that stay put. That
                    // start is in 1/32 texels (10 texels is 320), and the step of 1024 is one
                    // texel per pixel.
                    Gfx_TexRect(128 * gx, 128 * gy + 16 * band + s.scroll_y, 128, 16, s.scroll_x * 32, 0, 1024,
                                1024, 0);
                }
            }
        }
    }
    // Both scrolls take 128 values, one tile's size, before returning to 0, so the pattern joins
    // up at the wrap.
    s.scroll_x = s.scroll_x >= 127 ? 0 : s.scroll_x + 1;
    s.scroll_y = s.scroll_y < -126 ? 0 : s.scroll_y - 1;
    CallList(kSpriteEndList);
}

void DebugSelect_DrawFrame() {
    Screen_BeginDraw();
    DebugSelect_DrawBackdrop();
    DebugSelect_DrawMenu();
    Screen_PresentFrame();
}

void DebugSelect_InitModelView() {
    DebugSelectState& s = gDebugSelect;
    s.loader = ModelLoader_Create(5);
    ModelLoader_Init();
    // A null loader or view is tolerated: the image then stays null and the menu runs without
    // tiles.
    s.view = s.loader != nullptr ? ModelView_Create(s.loader, 128, 128) : nullptr;
    if (s.view != nullptr) {
        // Loads finish in the background and are attached by polling.
        s.view->load = uint8_t(s.view->load & ~1u);
    }
}

void DebugSelect_UpdateBackdrop() {
    DebugSelectState& s = gDebugSelect;
    Vec3s rotation{};
    if (s.view != nullptr && s.view->object != nullptr) {
        rotation = s.view->object->rotation;
    }
    // Counting 150 down to 0 takes 150 frames and the request falls on the next one, so requests
    // come on frames 0, 151, 302.
    if (s.countdown > 0) {
        s.countdown--;
    } else {
        s.countdown = kDebugSelectModelFrames;
        if (s.view != nullptr) {
            ModelView_SetSpecies(s.view, s.species);
        }
        // The species advances even without a view, and 251 is followed by 0.
        s.species = s.species >= kDebugSelectLastBackdrop ? 0 : s.species + 1;
    }
    Input_ReadPads();
    // Attaching resets the object's rotation: the new model turns on from the old one's.
    if (s.view != nullptr && ModelView_Poll(s.view) != 0 && s.view->object != nullptr) {
        s.view->object->rotation = rotation;
    }
    s.image = s.view != nullptr ? ModelView_Render(s.view) : nullptr;
}

// Each pass renders the model image before drawing tiles from it, and steps last, so a cursor move
// shows on the next frame. Drawing goes on through both fades; only state 3 ends the loop.
void DebugSelect_Run() {
    Screen_PresentBlankFrames(2);
    Screen_FadeIn(5);
    int32_t state = 0;
    while (state != 3) {
        DebugSelect_UpdateBackdrop();
        DebugSelect_DrawFrame();
        state = DebugSelect_Step(state);
    }
}
