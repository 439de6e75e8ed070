// fragment40: the gift room's frame: the day or night room, the host, the windows, the wall
// clock's hands, face and weekday plate, the texts and the notice box.
//
// The frame: the day or night picture (tiles of the lab library), the room sprites tinted at night,
// the host, the clock face and weekday plate, the two windows, the texts, the continue mark and the
// notice box; the clock's three hands stand on the wall clock's pivot, under the cap (sprite 449
// image 0).
#include <cstdio>

#include "fragments/lab_gift/gift_screen.h"
#include "fragments/lab_library/lab_library.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/window.h"
#include "kernel/assets.h"
#include "port/dl/dl.h"

namespace {

constexpr uint32_t kSpriteSetupList = 0x80094E38;
constexpr uint32_t kSpriteEndList = 0x80094F50;
constexpr uint8_t kWindowTop[4] = {255, 255, 255, 230};
constexpr uint8_t kWindowBottom[4] = {200, 220, 255, 230};
constexpr float kClockCentre[2] = {203.5f, 142.5f};

void Emit(uint32_t w0, uint64_t w1) {
    Gfx_Append(&gGfxWritePos, w0, w1);
}

void CallList(uint32_t address) {
    Emit(0xDE000000, uint64_t(reinterpret_cast<uintptr_t>(dl_resolve_display_list(address))));
}

bool Night(const GiftScreen* s) {
    return s->hour < 4 || s->hour > 17;
}

// The room sprites' tint: white by day, bluish at night.
uint32_t RoomTint(const GiftScreen* s, bool second) {
    if (!Night(s)) {
        return 0xFFFFFFFF;
    }
    return second ? 0xDCF0FFFF : 0xF0F0FFFF;
}

void DrawSprite(uint16_t file, int32_t image, int32_t x, int32_t y, uint32_t env) {
    if (SpriteImage* sprite = Sprite_Get(file, image)) {
        Emit(0xE7000000, 0);
        Emit(0xFB000000, env);
        Sprite_Draw(x, y, sprite, 0, 0);
    }
}

void DrawWindowBackgrounds(const GiftScreen* s) {
    const GiftRect& a = s->dialogueRect;
    const GiftRect& b = s->secondRect;
    Window_DrawGradientRect(a.x + 10, a.y + 10, a.w - 20, a.h - 20, kWindowTop, kWindowBottom);
    Window_DrawGradientRect(b.x + 12, b.y + 12, b.w - 24, b.h - 24, kWindowTop, kWindowBottom);
}

void DrawWindowFrames(const GiftScreen* s) {
    const GiftRect& a = s->dialogueRect;
    const GiftRect& b = s->secondRect;
    Window_DrawNinePatch(a.x, a.y, a.w, a.h, Sprite_Get(452, 0));
    Window_DrawNinePatch(b.x, b.y, b.w, b.h, Sprite_Get(452, 0));
}

// The wall clock's three hands on the room clock, each image standing on the clock's centre.
void DrawClockHands(const GiftScreen* s) {
    const float degrees[3] = {-360.0f * (float(s->hour) + float(s->minute) / 60.0f) / 12.0f,
                              -360.0f * (float(s->minute) + float(s->second) / 60.0f) / 60.0f,
                              -360.0f * float(s->second) / 60.0f};
    for (int32_t hand = 0; hand < 3; hand++) {
        GiftScreen_DrawClockHand(degrees[hand], hand);
    }
}

void DrawTexts(const GiftScreen* s) {
    Text_Begin();
    Text_SetFont(8, 1);
    Text_SetColor(0, 0, 0, 255);
    char line[64];
    Msg_SetNumberVar(1, s->slot + 1);
    Msg_Format(line, sizeof line, 61, 0);
    Text_DrawAligned(88, 51, 0, line);
    Text_DrawAligned(134, 50, 0, s->trainerName);
    const char* idLabel = Msg_Get(61, 1);
    Text_DrawAligned(248, 53, 0, idLabel != nullptr ? idLabel : "");
    Text_DrawAlignedFormat(285, 53, 0, "%05d", int(s->trainerId));
    Text_SetFont(16, 1);
    Text_SetLineSpacing(32);
    Text_DrawAligned(112, 337, 0, s->text.display);
    Text_End();
}

}  // namespace

void GiftScreen_DrawPicture(const void* image) {
    LabUi_DrawTiledPicture(image, 0, 0, 640, 480);
}

void GiftScreen_DrawClockHand(float degrees, int32_t hand) {
    GfxVertex quad[4];
    LabUi_MakeHandQuad(Sprite_Get(449, hand + 1), quad);
    LabUi_DrawClockHand(degrees, hand, kClockCentre, quad);
}

void GiftScreen_Draw(int32_t mode) {
    GiftScreen* s = gGiftScreen;
    GiftScreen_TickClock(mode == 1);
    if (s->hostTimer > 0 && --s->hostTimer == 0) {
        s->hostValueB = uint8_t(s->hostValueB ^ 1);
        s->hostTimer = uint8_t(12 + s->hostValueA * 10);
    }
    Screen_BeginDraw();
    GiftScreen_DrawPicture(Night(s) ? s->nightPicture : s->dayPicture);
    CallList(kSpriteSetupList);
    DrawSprite(451, 0, 451, 45, RoomTint(s, false));
    DrawSprite(450, 0, 207, 99, RoomTint(s, true));
    DrawSprite(450, 1 + s->hostPose + (s->hostValueB & 1), 207, 99, 0xFFFFFFFF);
    if (s->icon != 0) {
        DrawSprite(450, 14, 322, 331, 0xFFFFFFFF);
    }
    if (mode == 1 && s->giftPhase != 0) {
        DrawSprite(450, 15, 322, 331, 0xFFFFFFFF);
    }
    CallList(kSpriteEndList);
    if (mode == 1) {
        DrawWindowBackgrounds(s);
    }
    DrawClockHands(s);
    CallList(kSpriteSetupList);
    DrawSprite(449, 0, 515, 92, 0xFFFFFFFF);
    if (mode == 1) {
        DrawWindowFrames(s);
    }
    DrawSprite(453, s->weekday % 7, 478, 155, 0xFFFFFFFF);
    CallList(kSpriteEndList);
    if (mode == 1 && s->windowCounter == 0) {
        CallList(kSpriteSetupList);
        LabUi_DrawCartIcon(s->cartKind, 60, 49, 0, 0);
        if (s->text.done != 0 && s->giftPhase == 0) {
            s->blink = uint8_t((s->blink + 1) % 16);
            DrawSprite(53, s->blink / 2, 540, 420, 0xFFFFFFFF);
        }
        CallList(kSpriteEndList);
        DrawTexts(s);
    }
    if (gLabNotice.mode != 255) {
        LabUi_DrawNotice();
    }
    Screen_PresentFrame();
}
