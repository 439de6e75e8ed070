// The unlock notice on its own screen: set-up with the progress write, a fade-in of 12 frames,
// the state machine with its drawing each frame, a fade-out of 16 frames.
//
// `UnlockNotice_Run` on its own screen (region 0x00474244): the notice table (three 68-byte rows at
// 0x829172D8, read big-endian; the colour pointers resolve into the fragment's bytes) and the flash
// colours (0x829172D0); the windows' fills and eight-piece frames
// (`fragments/menu_library/dialog_draw.h`), frames A and B, the pictures and the three texts of
// message file 28. An index above 2 shows and writes nothing.
#include <cstring>

#include "fragments/menu_library/dialog_draw.h"
#include "fragments/scene_player/scene_player.h"
#include "fragments/scene_player/unlock_notice.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "graphics/window.h"
#include "kernel/assets.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "graphics/sprite.h"
#include "port/address/image_bytes.h"

using namespace FrontEndDraw;

namespace {

constexpr uint32_t kRegionTag = 0x00474244;
constexpr int32_t kRowSize = 68;
constexpr int32_t kMessageFile = 28;
const uint8_t kNoColour[3] = {};

UnlockNotice g_notice;
TextInlineImage g_inline[4];
const void* g_background = nullptr;

const uint8_t* Row(int32_t index) {
    return gUnlockNoticeTable + kRowSize * index;
}
int32_t Be16(const uint8_t* p) {
    return int16_t(uint16_t(p[0] << 8 | p[1]));
}
int32_t Be32(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
}
// A row's colour: the three bytes its pointer names in the fragment's data (black when it names
// none).
const uint8_t* RowColour(const uint8_t* row, int32_t offset) {
    const uint8_t* c = lift_get_image_bytes(uint32_t(Be32(row + offset)), 3);
    return c != nullptr ? c : kNoColour;
}
SpriteImage* RowSprite(const uint8_t* row, int32_t offset) {
    return Sprite_Get(Be32(row + offset), Be32(row + offset + 4));
}

void WindowColours(const NoticeWindow& w) {
    Sync();
    Prim(Rgba(w.prim, 255));
    Env(Rgba(w.env, 255));
}

// The window's fill (image 1 of sprite file 82) and frame (image 1 of 81).
void DrawWindow(const NoticeWindow& w, int32_t width, int32_t height) {
    SpriteImage* fill = Sprite_Get(82, 1);
    if (fill != nullptr && width > 10 && height > 10) {
        CallList(kTextureSetUpSecond);
        RenderMode(kOpaqueMode);
        Sprite_LoadTexture(fill);
        WindowColours(w);
        DrawStretchedFill(fill, w.x, w.y, width, height, 5);
    }
    SpriteImage* frame = Sprite_Get(81, 1);
    if (frame != nullptr && Sprite_LoadTexture(frame) != 0) {
        CallList(kTextureSetUpSecond);
        RenderMode(kOpaqueMode);
        Sprite_LoadTexture(frame);
        WindowColours(w);
        DrawFramePieces(frame, w.x, w.y, width, height);
    }
}

// Frame A (with the row's picture) or B inside window 1: a plain window, then a frame of image 0
// of sprite file 81 around it.
void DrawInnerFrame(const NoticeWindow& w1, const uint8_t* fields, const uint8_t* row, bool picture) {
    const int32_t fw = Be16(fields), fh = Be16(fields + 2);
    const int32_t x = w1.x + Be16(fields + 4), y = w1.y + Be16(fields + 6);
    Window_Draw(x, y, fw, fh, 0);
    if (picture) {
        CallList(kTextureSetUp);
        Sprite_Draw(w1.x + 32, w1.y + 38, RowSprite(row, 24), 0, 0);
    }
    SpriteImage* frame = Sprite_Get(81, 0);
    if (frame != nullptr) {
        CallList(kTextureSetUpSecond);
        RenderMode(kOpaqueMode);
        Sprite_LoadTexture(frame);
        WindowColours(w1);
        DrawFramePieces(frame, x, y, fw, fh);
    }
}

void DrawText(int32_t x, int32_t y, int32_t entry) {
    const char* text = Msg_Get(kMessageFile, entry);
    Text_DrawAlignedFormat(x, y, 1, "%s", text != nullptr ? text : "");
}

void UnlockNotice_Draw(const UnlockNotice& n) {
    Screen_BeginDraw();
    const NoticeWindow& w1 = n.windows[0];
    const NoticeWindow& w2 = n.windows[1];
    const uint8_t* row = Row(w1.index);
    if (g_background != nullptr) {
        Gfx_DrawBackground(g_background);
    }
    CallList(kTextureSetUp);
    Sprite_Draw(401, 273, Sprite_Get(303, 0), 0, 0);
    if (const int32_t field = UnlockNotice_LargePictureField(&n); field >= 0) {
        Sprite_Draw(317, 239, RowSprite(row, field), 1, 0);
    }
    DrawWindow(w2, Be16(row + 20), Be16(row + 22));
    DrawWindow(w1, Be16(row), Be16(row + 2));
    DrawInnerFrame(w1, row + 4, row, true);
    DrawInnerFrame(w1, row + 12, row, false);
    Text_Begin();
    Text_SetFont(8, 0);
    Text_SetColor(255, 255, 255, 255);
    DrawText(w2.x + 206, w2.y + 12, Be32(row + 32));
    DrawText(w1.x + 278, w1.y + 38, Be32(row + 36));
    DrawText(w1.x + 276, w1.y + 78, Be32(row + 40));
    Text_End();
    Screen_PresentFrame();
}

void DrawFrames(const UnlockNotice& n, int32_t frames) {
    for (int32_t i = 0; i < frames; i++) {
        UnlockNotice_Draw(n);
    }
}

}  // namespace

uint32_t UnlockNotice_Run(int32_t index) {
    if (index < 0 || index >= kUnlockNoticeRows) {
        return 0;
    }
    Heap_PushRegion(kRegionTag);
    Gfx_AllocDisplayLists(0x10000, 0);
    ScreenContext* screen = Screen_Create(1, 0, 2, 0, 2, 1);
    Text_CreatePrinter(12, 0);
    Archive_OpenCommon(7);
    g_background = Archive_GetRomt8File(2);
    for (uint16_t file : {82, 81, 298, 299, 56, 51, 294, 296, 295, 303}) {
        Sprite_LoadFile(file);
    }
    Msg_LoadFile(kMessageFile);
    Seg_LoadFile(1, 0x446E30, 0x447D00, 0);

    UnlockNotice& n = g_notice;
    const uint8_t* row = Row(index);
    UnlockNotice_SetUp(&n, index, RowColour(row, 60), RowColour(row, 64), gUnlockNoticeFlashColours,
                       gUnlockNoticeFlashColours + 4);
    Text_ClearInlineImages(g_inline, 4);
    Text_SetInlineImageTable(g_inline, 4);
    const int32_t images[4][2] = {{56, 5}, {56, 1}, {56, 7}, {51, 5}};
    for (int32_t i = 0; i < 4; i++) {
        Text_SetInlineImage(i, Sprite_Get(images[i][0], images[i][1]), nullptr, 0);
    }
    UnlockNotice_RecordProgress(index);

    Screen_Open(screen);
    Screen_FadeIn(12);
    DrawFrames(n, 12);
    n.running = true;
    while (n.running) {
        Input_ReadPads();
        UnlockNotice_Step(&n, Input_Pressed(0));
        UnlockNotice_Draw(n);
    }
    Screen_FadeOut(16);
    DrawFrames(n, 16);
    Screen_Close();
    Text_FreePrinter();
    Gfx_FreeDisplayLists();
    Archive_ForgetCommon();
    Heap_PopRegion(kRegionTag);
    return 0;
}
