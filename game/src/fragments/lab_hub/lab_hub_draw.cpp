// fragment30: the lab hub's frame: the tiled background, the windows, the gift icons, the
// decorations, the host, the texts and the cursor.
//
// The frame: the background of 300 tiles inside the scissor, the windows' gradients and frames, the
// gift icons (scaled in two halves), the pulsing glow, the three decorations, the host's body, eyes
// and mouth, the texts and the cursor marks. The trainer id's format from the image is used only
// when it takes one number.
#include <cstdio>
#include <cstring>

#include "fragments/lab_hub/lab_hub.h"
#include "game_link.h"
#include "gbcart/gbcart.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "graphics/window.h"
#include "kernel/assets.h"
#include "kernel/format_check.h"
#include "libultra/gu.h"
#include "port/dl/dl.h"

namespace {

// Builds the hub's picture as display-list commands appended at one shared write position, so the
// order of the calls is the order of painting. LabHub_Draw runs the frame from Screen_BeginDraw to
// Screen_PresentFrame, reading the state that gLabHubState and gLabShared hold and calling the
// helpers for icons, decorations and texts. Drawing also moves state on: the icon phase and the
// glow's pulse step here, so an extra call in a frame would speed both up.
constexpr uint32_t kSpriteSetupList = 0x80094E38;
constexpr uint32_t kSpriteCopySetupList = 0x80094E20;
constexpr uint32_t kSpriteEndList = 0x80094F50;

// The second word is 64 bits wide because it may carry a host pointer, as in CallList, and not
// just command bits.
void Emit(uint32_t w0, uint64_t w1) {
    Gfx_Append(&gGfxWritePos, w0, w1);
}

void CallList(uint32_t address) {
    Emit(0xDE000000, uint64_t(reinterpret_cast<uintptr_t>(dl_resolve_display_list(address))));
}

// Packs red into the top byte and alpha into the lowest: Rgba(180, 255, 255, 155) gives
// 0xB4FFFF9B. Each part is cut to its low 8 bits, not clamped, so 256 would become 0.
uint32_t Rgba(int32_t r, int32_t g, int32_t b, int32_t a) {
    return uint32_t(r & 0xFF) << 24 | uint32_t(g & 0xFF) << 16 | uint32_t(b & 0xFF) << 8 | uint32_t(a & 0xFF);
}

struct Scissor {
    int16_t x, y, w, h;
};

// While a gift dialog has cleared screenVisible, hub drawing is held to the band from y 182 to
// 262. Otherwise framing chooses between the whole 640 by 480 screen and an inset area.
Scissor CurrentScissor(const LabHubState* s) {
    if (gLabShared.screenVisible == 0) {
        return {120, 182, 442, 80};
    }
    return s->framing != 0 ? Scissor{0, 0, 640, 480} : Scissor{43, 25, 553, 422};
}

struct Decoration {
    uint8_t first, second;
    int16_t x, y;
    uint32_t prim, env;
    bool onlyVisible;
};

const Decoration kDecorations[3] = {
    {1, 3, 120, 182, Rgba(180, 255, 255, 155), Rgba(55, 155, 155, 255), true},
    {2, 5, 401, 199, Rgba(255, 255, 255, 140), Rgba(100, 105, 105, 255), false},
    {0, 1, 498, 214, Rgba(50, 255, 155, 140), Rgba(90, 110, 110, 255), false},
};

// Each decoration blends two textures with its own prim and env colours. The second texture goes
// in at offset 256 for tile 1, so that it sits beside the first and does not replace it. The
// rectangle takes its size from the first image alone.
void DrawDecorations() {
    Emit(0xE7000000, 0);
    Emit(0xE3000A01, 0x00100000);
    Emit(0xE200001C, 0x0C184240);
    Emit(0xFC711660, 0xF5FFFF78);
    for (const Decoration& d : kDecorations) {
        if (d.onlyVisible && gLabShared.screenVisible == 0) {
            continue;
        }
        SpriteImage* first = Sprite_Get(160, d.first);
        SpriteImage* second = Sprite_Get(161, d.second);
        // A missing image drops just this decoration; the others still draw.
        if (first == nullptr || second == nullptr) {
            continue;
        }
        Sprite_LoadTexture(first);
        Sprite_LoadTextureEx(second, 256, 1);
        Emit(0xE7000000, 0);
        Emit(0xFA000000, d.prim);
        Emit(0xFB000000, d.env);
        Gfx_TexRect(d.x, d.y, first->width, first->height, -16, -16, 1024, 1024, 0x100000);
    }
}

void DrawTexts() {
    Text_Begin();
    Text_SetFont(8, 3);
    Text_SetLineSpacing(26);
    const int32_t help = LabHub_HelpMessage();
    if (help >= 0) {
        if (const char* text = Msg_Get(30, help)) {
            Text_Layout(nullptr, 72, 360, text, 1);
        }
    }
    // The variable must be set before Msg_Format builds the text. Ports count from 0, so port 0 is
    // shown as 1.
    Msg_SetNumberVar(1, gLabShared.port + 1);
    char portText[16];
    Msg_Format(portText, sizeof portText, 30, 0);
    Text_DrawAligned(88, 51, 0, portText);
    Text_DrawAligned(134, 50, 0, gLabShared.trainerName);
    Text_SetFont(4, 3);
    if (const char* label = Msg_Get(30, 1)) {
        Text_DrawAligned(248, 53, 0, label);
    }
    // The format is copied into a buffer one byte longer and terminated, so it can be handled as a
    // string even if the array fills its last byte.
    char format[sizeof gLabHubIdFormat + 1];
    std::memcpy(format, gLabHubIdFormat, sizeof gLabHubIdFormat);
    format[sizeof gLabHubIdFormat] = 0;
    if (Format_Takes(format, "d", 4)) {
        Text_DrawAlignedFormat(285, 53, 0, format, gLabShared.trainerId);
    }
    Text_End();
}

// Maps the cursor's cell to its entry in the cursor tables: row 0 gives 0 for column 2 and 1
// otherwise, row 1 gives 2, and row 2 gives 3 plus the column, so column 3 there is entry 6. The
// four tables must keep this order.
int32_t CursorIndex(const LabHubState* s) {
    if (s->row == 0) {
        return s->col == 2 ? 0 : 1;
    }
    return s->row == 1 ? 2 : 3 + s->col;
}

}  // namespace

void LabHub_DrawBackground(const void* image, int32_t x, int32_t y, int32_t w, int32_t h) {
    LabUi_DrawTiledPicture(image, x, y, w, h);
}

void LabHub_DrawGradient(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* top, const uint8_t* bottom) {
    // A window still opening can be smaller than its insets: a width of 12 less 18 leaves -6, and
    // nothing is drawn.
    if (w <= 0 || h <= 0) {
        return;
    }
    Window_DrawGradientRect(x, y, w, h, top, bottom);
}

// Scales about the image's centre. A 32 by 32 image at (418, 36) with scale 0.5 has its centre at
// (434, 52) and covers x 426 to 442 and y 44 to 60.
void LabHub_DrawScaledSprite(int32_t x, int32_t y, SpriteImage* image, float scale) {
    // The scale check also protects the division below from zero.
    if (image == nullptr || scale <= 0.0f) {
        return;
    }
    const int32_t w = image->width, h = image->height;
    const float cx = float(x) + float(w / 2), cy = float(y) + float(h / 2);
    // Texture step per screen pixel, where 1024 is one texel: scale 0.5 gives 2048, two texels a
    // pixel.
    const int32_t step = LabUi_Round(1024.0f / scale);
    const int32_t half = h / 2;
    const auto* pixels = static_cast<const uint8_t*>(Sprite_GetPixels(image));
    const float hw = float(w) * scale / 2.0f, hh = float(h) * scale / 2.0f;
    for (int32_t part = 0; part < 2; part++) {
        // Loads one half at a time, at two bytes a pixel. With an odd height, half rounds down and
        // the last row is not drawn.
        Gfx_LoadTextureBlock(pixels + part * half * w * 2, image->format, image->size, w, half, 1, 0, 2, 2, 0, 0, 0,
                             0);
        const int32_t left = LabUi_Round((cx - hw) * 4.0f), right = LabUi_Round((cx + hw) * 4.0f);
        // Edges are in quarter pixels. Both halves round the same cy for their shared edge, so no
        // gap or overlap appears between them.
        const int32_t top = LabUi_Round((part == 0 ? cy - hh : cy) * 4.0f);
        const int32_t bottom = LabUi_Round((part == 0 ? cy : cy + hh) * 4.0f);
        // The command's fields are 12 bits without a sign; a negative edge would wrap to a large
        // one, so that half is skipped whole.
        if (right <= 0 || bottom <= 0 || left < 0 || top < 0) {
            continue;
        }
        Emit(0xE4000000 | uint32_t(right & 0xFFF) << 12 | uint32_t(bottom & 0xFFF),
             uint32_t(left & 0xFFF) << 12 | uint32_t(top & 0xFFF));
        Emit(0xE1000000, 0);
        Emit(0xF1000000, uint32_t(step & 0xFFFF) << 16 | uint32_t(step & 0xFFFF));
    }
}

void LabHub_DrawGiftIcons(float scale) {
    const LabHubState* s = gLabHubState;
    if (gLabShared.screenVisible != 0) {
        if (s->itemGift != 0) {
            LabHub_DrawScaledSprite(418, 36, Sprite_Get(163, 1), scale);
        }
        if (s->giftA != 0) {
            LabHub_DrawScaledSprite(501, 36, Sprite_Get(163, 0), scale);
        }
    }
    // Unlike the two icons of the upper row, this one does not depend on screenVisible; the
    // scissor set by the caller still cuts it.
    if (s->giftB != 0) {
        LabHub_DrawScaledSprite(501, 116, Sprite_Get(163, 0), scale);
    }
}

void LabHub_Draw(int32_t phase) {
    LabHubState* s = gLabHubState;
    Screen_BeginDraw();
    // Without a state the frame is still presented, which keeps the begin and present calls
    // paired.
    if (s == nullptr) {
        Screen_PresentFrame();
        return;
    }
    const Scissor scissor = CurrentScissor(s);
    Gfx_SetScissor(&gGfxWritePos, scissor.x, scissor.y, scissor.w, scissor.h);
    LabHub_DrawBackground(gLabBackground, scissor.x, scissor.y, scissor.w, scissor.h);
    const bool visible = gLabShared.screenVisible != 0;
    if (phase != 0 && visible) {
        const LabHubRect& a = s->rectA;
        const LabHubRect& b = s->rectB;
        // The fill is inset 9 on each side, hence 18 off the size, and comes before the frame so
        // that the frame's border lies over its edges.
        LabHub_DrawGradient(a.x + 9, a.y + 9, a.w - 18, a.h - 18, &gLabHubWindowColours[0], &gLabHubWindowColours[4]);
        LabHub_DrawGradient(b.x + 6, b.y + 6, b.w - 12, b.h - 12, &gLabHubWindowColours[0], &gLabHubWindowColours[4]);
        CallList(kSpriteSetupList);
        Window_DrawNinePatch(a.x, a.y, a.w, a.h, Sprite_Get(164, 0));
        Window_DrawNinePatch(b.x, b.y, b.w, b.h, Sprite_Get(334, 1));
    }
    // The range check keeps the table index within 1 to 6. A greeting of -1 matches neither
    // branch, so no icons show while the player is awaited.
    if (s->greeting > 0 && s->greeting <= 6) {
        LabHub_DrawGiftIcons(gLabHubGreetingScales[s->greeting]);
    } else if (s->greeting == 0 && s->zoom == 0) {
        if (gLabShared.screenHasFocus != 0) {
            LabHub_DrawGiftIcons(gLabHubFocusScales[s->iconPhase]);
            // The phase runs 0 to 19 and round again, and stands still while the hub lacks focus,
            // resuming where it stopped.
            s->iconPhase = uint8_t((s->iconPhase + 1) % 20);
        } else {
            LabHub_DrawGiftIcons(1.0f);
        }
    }
    if (visible) {
        Emit(0xE7000000, 0);
        Emit(0xFC309661, 0x552EFF7F);
        Emit(0xFA000000, Rgba(255, 255, 255, LabUi_StepPulse(&s->pulse)));
        Emit(0xFB000000, Rgba(80, 120, 240, 255));
        if (SpriteImage* glow = Sprite_Get(162, 0)) {
            Sprite_Draw(260, 193, glow, 0, 0);
        }
    }
    DrawDecorations();
    if (s->zoom == 0 && visible) {
        CallList(kSpriteCopySetupList);
        LabUi_DrawCartIcon(gLabShared.cartKind, 60, 49, 0, kSpriteCopyMode);
        if (SpriteImage* body = Sprite_Get(245, 0)) {
            Sprite_Draw(443, 296, body, 0, kSpriteCopyMode);
        }
        CallList(kSpriteEndList);
        DrawTexts();
    }
    if (s->zoom == 0 && s->greeting == 0 && gLabShared.nextStep != 8) {
        const int32_t i = CursorIndex(s);
        LabUi_DrawCursorFrame(phase == 1 && gLabShared.screenHasFocus != 0, gLabHubCursorX[i], gLabHubCursorY[i],
                              gLabHubCursorW[i], gLabHubCursorH[i], 0, 0);
    }
    // The full screen is restored before the face and the panels: the narrow band ends at y 262,
    // while the eyes start at 350, and the dialogs' panels reach beyond the band too.
    Gfx_SetScissor(&gGfxWritePos, 0, 0, 640, 480);
    // Visibility is not asked here, so the host keeps blinking and talking behind an open dialog.
    if (s->zoom == 0) {
        CallList(kSpriteCopySetupList);
        if (SpriteImage* eyes = Sprite_Get(245, 1 + s->eyesClosed)) {
            Sprite_Draw(483, 350, eyes, 0, kSpriteCopyMode);
        }
        // A timer of 12 or more falls back to the first entry, which keeps the read inside the
        // twelve used.
        const uint8_t mouth = gLabHubMouthFrames[s->talkTimer < 12 ? s->talkTimer : 0];
        if (SpriteImage* lips = Sprite_Get(245, 3 + mouth)) {
            Sprite_Draw(483, 382, lips, 0, kSpriteCopyMode);
        }
        CallList(kSpriteEndList);
    }
    // Panels come last so that they lie over everything the hub has drawn.
    LabUi_DrawPanels();
    Screen_PresentFrame();
}
