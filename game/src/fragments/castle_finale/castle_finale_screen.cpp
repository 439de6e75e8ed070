// The castle finale's entry (fragment1): set-up, the frame loop, and the drawing of the pictures
// in strips, the stage-two picture and its text.
//
// The entry `CastleFinale_Run` (region "GLCD") and the drawing in strips. The castle flow's runner
// is `Mode_RunCastleFinale` (`flow/main_loop.cpp`): -1 for a room of group 2, else 1 - the
// stage-two flag; 0 goes on to `Mode_RunMoveViewer` (`flow/main_loop.cpp`).
#include <cmath>
#include <cstring>

#include "fragments/castle_finale/castle_finale.h"
#include "fragments/menu_library/dialog_draw.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "kernel/assets.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "graphics/sprite.h"
#include "models/model_loader.h"
#include "models/objects.h"
#include "models/scene_draw.h"
#include "pending/pending.h"
#include "fragments/castle_finale/castle_finale_hooks.h"

using namespace FrontEndDraw;

namespace {

constexpr uint32_t kRegionTag = 0x474C4344;  // "GLCD"
constexpr int32_t kPictures = 68;
constexpr int32_t kRevealPicture = 310;

const void* g_background;
MgParticlePool g_pool;

// One texture load per strip: rows [row, row + rows) of the picture, texels [s0, s0 + width),
// drawn scaled by `scale` from (x, y).
void DrawStrip(SpriteImage* image, int32_t s0, int32_t width, int32_t row, int32_t rows, float x, float y,
               float scale) {
    // Tile bounds are inclusive, hence the -1. Strips keep a load within the 4 KB texture memory:
    // at 16 bits a texel, 240 x 8 or 192 x 10 texels take 3840 bytes.
    Gfx_LoadTextureTile(Sprite_GetPixels(image), image->format, image->size, image->width, image->height, s0, row,
                        s0 + width - 1, row + rows - 1, 0, 2, 2, 0, 0, 0, 0);
    // Texture steps have 10 fraction bits: scale 1 gives 1024, one texel a pixel, and scale 2
    // gives 512. The scale must not be 0. Start texels have 5 fraction bits, hence the shifts by 5
    // below.
    const int32_t step = CastleFinale_RoundHalfAway(1024.0f / scale);
    Gfx_TexRect(CastleFinale_RoundHalfAway(x), CastleFinale_RoundHalfAway(y),
                CastleFinale_RoundHalfAway(float(width) * scale), CastleFinale_RoundHalfAway(float(rows) * scale),
                s0 << 5, row << 5, step, step, 0);
}

// White at the caller's alpha, under the same modes as DrawPicture; stage two draws its picture
// faint at 40, 80 or 140 and in full at 255.
void PictureState(int32_t alpha) {
    Emit(0xE7000000, 0);
    Emit(0xE200001C, 0x00504240);
    Emit(0xFCFFFFFF, 0xFFFCF67Bu);
    Prim(Rgba(255, 255, 255, alpha));
}

// A picture in strips: a shadow pass displaced by its bounce, then the picture itself.
void DrawPicture(int32_t entry, int32_t width, const int32_t* rows, int32_t strips, float x, float y, float s,
                 int32_t bounce) {
    SpriteImage* image = Sprite_Get(kPictures, entry);
    if (image == nullptr) {
        return;
    }
    // The shadow goes first so that the picture covers it. A bounce of 6 puts it 6 pixels right
    // and down; with 0 it lies exactly beneath.
    for (int32_t pass = 0; pass < 2; pass++) {
        Emit(0xE7000000, 0);
        Emit(0xE200001C, 0x00504240);
        Emit(0xFCFFFFFF, 0xFFFCF67Bu);
        Prim(pass == 0 ? Rgba(0, 0, 0, 0x50) : Rgba(255, 255, 255, 255));
        const float offset = pass == 0 ? float(bounce) : 0.0f;
        float yy = y + offset;
        int32_t row = 0;
        for (int32_t k = 0; k < strips; k++) {
            DrawStrip(image, 0, width, row, rows[k], x + offset, yy, s);
            // The position stays a float and is rounded only in DrawStrip, so rounding errors do
            // not add up from strip to strip. At scale 0.5 eight rows move yy by 4 but row by 8.
            yy += float(rows[k]) * s;
            row += rows[k];
        }
    }
}

void DrawIntro(const CastleFinale& f) {
    const float s = f.scale;
    static const int32_t a_rows[6] = {8, 8, 8, 8, 8, 8};
    static const int32_t b_rows[6] = {10, 10, 10, 10, 10, 4};
    static const int32_t c_rows[8] = {8, 8, 8, 8, 8, 8, 8, 8};
    static const int32_t d_rows[2] = {28, 28};
    // A slides along x only; its centre stays at y 233, since 24 is half of its 48 rows. At scale
    // 1 its top is at 209.
    auto a = [&] { DrawPicture(2, 240, a_rows, 6, float(f.coords[0]), 233.0f - 24.0f * s, s, f.bounce[0]); };
    auto b = [&] {
        if (CastleFinale_DrawsPictureB(&f)) {
            DrawPicture(f.argument.group_two != 0 ? 1 : 0, 136, b_rows, 6, 320.0f - 68.0f * s, float(f.coords[1]), s,
                        f.bounce[1]);
        }
    };
    if (f.phase == 0) {
        a();
        return;
    }
    if (f.phase == 1) {
        b();
        a();
        return;
    }
    // From phase 2 on all three are drawn. Later draws cover earlier ones, so A lies over B and B
    // over C.
    DrawPicture(3, 176, c_rows, 8, 320.0f - 88.0f * s, float(f.coords[2]), s, f.bounce[2]);
    b();
    a();
    if (f.argument.second_round != 0) {
        // D stays centred on (157, 190) while it zooms: with s 1 and zoom 0.5, c is 1.5 and its
        // corner is (109, 148).
        const float c = s + f.zoom;
        DrawPicture(4, 64, d_rows, 2, 157.0f - 32.0f * c, 190.0f - 28.0f * c, c, 0);
    }
}

void DrawStageTwo(const CastleFinale& f) {
    SpriteImage* image = Sprite_Get(kRevealPicture, 0);
    if (image == nullptr) {
        return;
    }
    if (!f.revealed) {
        // The faint whole picture once a half has stopped, the moving halves on their own.
        if (f.halves_stopped > 0) {
            // Alpha 40 when one half has stopped, 80 when both have.
            PictureState(f.halves_stopped == 1 ? 40 : 80);
            for (int32_t k = 0; k < 11; k++) DrawStrip(image, 0, 192, 10 * k, 10, 224.0f, 129.0f + 10.0f * k, 1.0f);
        }
        for (int32_t h = 0; h < 2; h++) {
            const FinaleHalf& half = f.halves[h];
            // A stopped half is no longer drawn by itself; the faint whole picture stands in its
            // place.
            if (half.moving != 1) continue;
            PictureState(140);
            for (int32_t k = 0; k < 11; k++) {
                // The second half takes texels 96-191 and is shifted right by 96, so both halves
                // rest at the same coordinates, (224, 129).
                DrawStrip(image, 96 * h, 96, 10 * k, 10, float(half.x + 96 * h), float(half.y + 10 * k), 1.0f);
            }
        }
        return;
    }
    // The scaling keeps the centre at (320, 184), that of the faint picture: a scale of 0.6 gives
    // k 1 and the corner (224, 129).
    const float k = f.scale + 0.4f;
    PictureState(255);
    for (int32_t strip = 0; strip < 11; strip++) {
        DrawStrip(image, 0, 192, 10 * strip, 10, 320.0f - 96.0f * k, 184.0f - 55.0f * k + 10.0f * k * float(strip), k);
    }
    if (f.text_alpha > 0) {
        Text_Begin();
        Text_SetFont(16, 0);
        Text_UseDualTexture();
        Text_SetColor(255, 255, 255, f.text_alpha);
        Text_SetColor2(255, 255, 255, f.text_alpha);
        const char* text = Msg_Get(73, f.text_line);
        Text_DrawAligned(320, 325, 1, text != nullptr ? text : "");
        Text_End();
    }
}

void Draw(const CastleFinale& f) {
    Screen_BeginDraw();
    if (g_background != nullptr && f.stage != 1) {
        Gfx_ClearDepthRect(&gGfxWritePos, 0, 0, 640, 480);
        Gfx_DrawBackground(g_background);
    } else {
        Gfx_ClearScreen(&gGfxWritePos, 1);
    }
    Gfx_Begin2D();
    // State 3 serves both presentations, so the stage decides which one stays on screen. In other
    // states only the background or cleared screen, the scene and the fader are drawn.
    if (f.state == 1 || (f.state == 3 && f.stage != 0)) {
        DrawStageTwo(f);
    } else if (f.state == 2 || (f.state == 3 && f.stage == 0)) {
        DrawIntro(f);
    }
    Scene_NextFrame();
    // Drawn last so that the fade lies over the pictures, the text and the scene.
    MgFade_DrawPicture(const_cast<MgFader*>(&f.fader));
    Screen_PresentFrame();
}

}  // namespace

uint32_t CastleFinale_Run(uint64_t, uint64_t argument) {
    CastleFinale& f = gCastleFinale;
    // Comes first because the stored argument picks the background file below.
    CastleFinale_Begin(&f, reinterpret_cast<const CastleFinaleArgument*>(argument), CastleFinaleHooks_GlcFinalCupFlag());
    Heap_PushRegion(kRegionTag);
    Gfx_AllocDisplayLists(0x20000, 0);
    ScreenContext* screen = Screen_Create(1, 1, 2, 0, 2, 1);
    Archive_OpenCommon(7);
    g_background = Archive_GetRomt8File(f.argument.group_two != 0 ? 13 : 26);
    Msg_LoadFile(73);
    for (uint16_t file : {310, 258, 257, 68, 53}) {
        Sprite_LoadFile(file);
    }
    // Needs picture file 310, which the loop above has loaded.
    MgSprite_MakeDisplayList(Sprite_Get(kRevealPicture, 0), 0xF000000);
    Text_CreatePrinter(16, 0);
    Seg_LoadFile(1, 0x446E30, 0x447D00, 0);
    Scene_InitRoots();
    ModelLoader_Init();
    MgParticle_CreateDefaultPool(&g_pool, 100);
    f.pool = &g_pool;
    MgFade_Init(&f.fader, screen);
    Screen_Open(screen);
    Screen_PresentBlankFrames(2);
    Screen_FadeIn(30);
    f.state = 0;
    // Drawing precedes the step, so a frame shows the state the previous step left, and nothing is
    // drawn once a step has reached state 5.
    while (f.state != kFinaleStateLeave) {
        Input_ReadPads();
        Draw(f);
        CastleFinale_Step(&f, Input_Pressed(0));
    }
    Screen_PresentBlankFrames(2);
    Screen_Close();
    Text_FreePrinter();
    Archive_ForgetCommon();
    Gfx_FreeDisplayLists();
    // Closes the region pushed at the start, after everything set up inside it has been released.
    Heap_PopRegion(kRegionTag);
    return 0;
}
