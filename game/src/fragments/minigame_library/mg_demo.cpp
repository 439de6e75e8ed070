// Demo play (the attract demo's timer, label and ticker), the stopwatch, the fader, the colour
// cycle and the end music.
#include <algorithm>
#include <cmath>

#include "data/minigame.h"
#include "fragments/minigame_library/mg_commands.h"
#include "fragments/minigame_library/mg_pages.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "game_link.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "graphics/vectors.h"
#include "kernel/assets.h"
#include "kernel/input.h"
#include "kernel/overlay_variables.h"
#include "kernel/video.h"
#include "sound/game_sound.h"

using namespace MgCommands;

// Neither MgDemo_Init nor MgDemo_Start touches this position, so the text carries on from where it
// last stood when a later demo begins.
int32_t gMgTickerX = 160;
OVERLAY_VARIABLE("fragment64", gMgTickerX);
MgTimer gMgTimer;
OVERLAY_VARIABLE("fragment64", gMgTimer);
MgTimer* gMgCurrentTimer;
OVERLAY_VARIABLE("fragment64", gMgCurrentTimer);

namespace {

constexpr int32_t kDemoSpriteFile = 313;
constexpr int32_t kDemoMessageFile = 22;
constexpr int32_t kTimerSpriteFile = 441;
constexpr uint16_t kLeaveButtons = 0x8000 | 0x4000 | 0x1000;

int32_t RoundHalfAway(double v) {
    return int32_t(std::lround(v));
}

SpriteImage* TimerDigit(int32_t digit) {
    // The double remainder keeps the index within 0 to 9 even for a negative digit: -13 gives -3,
    // then 7.
    return Sprite_Get(kTimerSpriteFile, gMgTimerDigitFrames[((digit % 10) + 10) % 10]);
}

}  // namespace

// ---- Demo play ----

void MgDemo_Init(MgDemo* demo) {
    demo->frames = 0;
    // Bit 0 means the demo is running and bit 1 that it is ending. With both clear, MgDemo_Update
    // and MgDemo_Draw do nothing until MgDemo_Start.
    demo->flags &= ~3u;
    Sprite_LoadFile(kDemoSpriteFile);
    Msg_LoadFile(kDemoMessageFile);
}

void MgDemo_Start(MgDemo* demo, int32_t n) {
    demo->frames = 0;
    // The limit counts calls of MgDemo_Update, n times half the frame rate: with n 10 and a rate
    // of 60 it is 300. Multiplying first keeps the half of an odd rate.
    demo->limit = n * Video_GetFrameRate() / 2;
    demo->flags = (demo->flags & ~2u) | 1u;
}

int32_t MgDemo_Update(MgDemo* demo) {
    // While any fade is under way the demo's clock stands still. The answer is 1 only when the
    // demo has been stopped and the fade state is 1, and it stays 1 on later calls until either
    // changes.
    const int32_t fade = Screen_GetFadeState();
    if ((demo->flags & 2) != 0 || fade != 0) {
        return (demo->flags & 2) != 0 && fade == 1 ? 1 : 0;
    }
    if ((demo->flags & 1) == 0) {
        return 0;
    }
    // Capping at the limit means a limit of 0 or less ends the demo at its first counted update.
    demo->frames = std::min(demo->frames + 1, demo->limit);
    // This tests held buttons, so one already down when the demo starts ends it at once.
    if (demo->frames >= demo->limit || (Input_Held(0) & kLeaveButtons) != 0) {
        MgDemo_Stop(demo);
    }
    return 0;
}

void MgDemo_Stop(MgDemo* demo) {
    // A second stop must not restart the fade-out. Bit 0 stays set, so the label and ticker are
    // still drawn while the screen fades.
    if ((demo->flags & 2) != 0) {
        return;
    }
    demo->flags |= 2;
    Screen_SetFillColor(1);
    Screen_FadeOut(20);
}

void MgDemo_Draw(MgDemo* demo) {
    if ((demo->flags & 1) == 0) {
        return;
    }
    CallList(kSpriteSetup);
    Sprite_Draw(199, 182, Sprite_Get(kDemoSpriteFile, 0), 0, 0);
    CallList(kSpriteClose);
    MgDemo_DrawTicker();
}

void MgDemo_DrawTicker() {
    if (Input_IsPad1Standard()) {
        return;
    }
    const char* text = Msg_Get(kDemoMessageFile, 0);
    if (text == nullptr) {
        return;
    }
    const int32_t w = Text_MeasureFormat(2, 0, "%s", text);
    // Once the first copy is wholly off the left edge, it takes the place of the second, which
    // trails by w + 60. With w 200, x goes from -200 to 60, just where the second copy stood, so
    // the text does not jump.
    if (gMgTickerX <= -w) {
        gMgTickerX += w + 60;
    }
    gMgTickerX -= 1;
    Text_Begin();
    Text_SetFont(2, 0);
    Text_SetColor(255, 255, 255, 255);
    Text_DrawFormat(gMgTickerX, 170, "%s", text);
    Text_DrawFormat(gMgTickerX + w + 60, 170, "%s", text);
    Text_End();
}

int32_t MgLib_Add12(int32_t n) {
    return n + 12;
}

// ---- Stopwatch ----

void MgTimer_Init() {
    gMgCurrentTimer = &gMgTimer;
    gMgTimer.frames = 0;
    gMgTimer.running = 0;
    gMgTimer.visible = 0;
    Sprite_LoadFile(kTimerSpriteFile);
}

void MgTimer_Tick(int32_t skip) {
    if (skip != 0 || gMgTimer.running == 0) {
        return;
    }
    gMgTimer.frames += 1;
    // This is a random part of a tick, in hundredths, so the last digits do not step in a fixed
    // pattern. It changes only with a counted tick, so a stopped clock holds its reading.
    gMgTimer.hundredths = int32_t(Rand_Next() % 100u);
}

void MgTimer_Start() {
    gMgTimer.frames = 0;
    gMgTimer.running = 1;
}

void MgTimer_Stop() {
    // The frame count is kept, so the final time can still be read and drawn.
    gMgTimer.running = 0;
}

void MgTimer_Show() {
    gMgTimer.visible = 1;
    // The display starts 320 to the right and MgTimer_Draw slides it in.
    gMgTimer.place[0] = 320;
}

void MgTimer_Hide() {
    gMgTimer.visible = 0;
}

void MgTimer_Reading(int32_t out[3]) {
    const MgTimer& t = gMgTimer;
    // A tick is taken as two video frames, so there are half as many ticks a second as the frame
    // rate.
    const double rate = double(Video_GetFrameRate()) * 0.5;
    // The time is in hundredths of a second: at a rate of 30, 45 ticks and 50 hundredths give 4550
    // / 30, about 151.67. A rate of 0 reads as no time instead of dividing by it.
    double d = rate > 0 ? (double(t.frames) * 100.0 + double(t.hundredths)) / rate : 0.0;
    d = std::max(0.0, std::min(gMgTimerCap[0], d));
    const auto s = int32_t(std::trunc(gMgTimerFactor[0] * d));
    // Minutes wrap to stay at two digits: 6060 seconds is 101 minutes and reads as 1.
    out[0] = s < 6000 ? s / 60 : (s / 60) % 100;
    out[1] = s % 60;
    out[2] = RoundHalfAway(d) % 100;
}

void MgTimer_Draw() {
    MgTimer& t = gMgTimer;
    if (t.visible == 0) {
        return;
    }
    for (float& v : t.place) {
        // Each draw covers a quarter of the way left to zero, 320 to 240 to 180. Steps under 0.5
        // are not taken, so the slide comes to rest less than 2 from zero.
        const float step = (0.0f - v) * 0.25f;
        if (std::fabs(step) >= 0.5f) {
            v += step;
        }
    }
    int32_t r[3];
    MgTimer_Reading(r);
    const int32_t x = RoundHalfAway(t.place[0]);
    const int32_t y = RoundHalfAway(t.place[1]) + 164;
    CallList(kSpriteSetup);
    Sprite_Draw(x + 121, y, TimerDigit(r[0] / 10), 0, 0);
    Sprite_Draw(x + 131, y, TimerDigit(r[0] % 10), 0, 0);
    Sprite_Draw(x + 149, y, TimerDigit(r[1] / 10), 0, 0);
    Sprite_Draw(x + 159, y, TimerDigit(r[1] % 10), 0, 0);
    Sprite_Draw(x + 178, y, TimerDigit(r[2] / 10), 0, 0);
    Sprite_Draw(x + 188, y, TimerDigit(r[2] % 10), 0, 0);
    Sprite_Draw(x + 142, y, Sprite_Get(kTimerSpriteFile, 10), 0, 0);
    Sprite_Draw(x + 171, y, Sprite_Get(kTimerSpriteFile, 11), 0, 0);
    Sprite_Draw(x + 96, RoundHalfAway(t.place[1]) + 147, Sprite_Get(kTimerSpriteFile, 12), 0, 0);
    CallList(kSpriteClose);
}

void MgTimer_DrawNumber(int32_t n, int32_t x, int32_t y) {
    // Only the last two digits are drawn: 123 shows as 23. The caller brackets the call with the
    // sprite setup and close lists, which are not issued here.
    if (n >= 100) {
        n %= 100;
    }
    Sprite_Draw(x, y, TimerDigit(n / 10), 0, 0);
    Sprite_Draw(x + 10, y, TimerDigit(n % 10), 0, 0);
}

// ---- Fader ----

void MgFade_Init(MgFader* f, ScreenContext* screen) {
    f->kind = 0;
    f->screen = screen;
    f->value = 0;
    f->flags &= uint16_t(~kMgFadeRunning);
}

void MgFade_Start(MgFader* f, int32_t kind, int32_t target, int32_t duration) {
    // A duration of -1 means at once: kind 0 puts the value at the target on the next update.
    if (duration == -1) {
        kind = 0;
        duration = 1;
    }
    f->kind = kind;
    f->flags |= kMgFadeRunning;
    f->value = 0;
    f->target = uint8_t(target);
    f->frame = 0;
    f->duration = duration;
}

void MgFade_Stop(MgFader* f) {
    f->flags &= uint16_t(~kMgFadeRunning);
}

void MgFade_Update(MgFader* f) {
    if ((f->flags & kMgFadeRunning) == 0) {
        return;
    }
    // The test is made before the count, so the end of the curve is shown before the fader stops.
    // With a duration of 2, the updates stand at 1/2, 2/2 and 2/2 again, and the third clears the
    // running flag for kinds 1 and 3. Kinds 0 and 2 hold their value and keep running until
    // MgFade_Stop.
    const bool was_done = f->frame >= f->duration;
    f->frame += 1;
    if (was_done) {
        f->frame = f->duration;
        if (f->kind == 1 || f->kind == 3) {
            f->flags &= uint16_t(~kMgFadeRunning);
        }
    }
    // A duration of 0 or less has already ended: the curve stands at its end.
    const float p = f->duration > 0 ? float(f->frame) / float(f->duration) : 1.0f;
    const float target = float(f->target);
    switch (f->kind) {
    case 0:
        f->value = f->target;
        break;
    case 1: {
        // The angle makes one full turn over the fade, so 1 - cos rises from 0 to 2 and falls
        // back. Capped at the target, the value is full from a quarter to three quarters of the
        // way.
        const auto angle = uint16_t(int32_t(std::lround(p * 360.0f * 182.04167f)));
        f->value = uint8_t(std::min(target, (1.0f - Math_Cos(angle)) * target));
        break;
    }
    case 2:
        f->value = uint8_t(int32_t(p * target));
        break;
    case 3:
        f->value = uint8_t(int32_t((1.0f - p) * target));
        break;
    default:
        break;
    }
}

void MgFade_DrawPicture(MgFader* f) {
    if ((f->flags & kMgFadePicture) == 0 || f->screen == nullptr || f->screen->frame_buffer_count <= 0) {
        return;
    }
    const ScreenContext* s = f->screen;
    // The picture wanted is the buffer before the current one, wrapping round: index 0 of 3 gives
    // 2.
    int32_t index = s->frame_buffer_index - 1;
    if (index < 0) {
        index = s->frame_buffer_count - 1;
    }
    const GfxImage* picture = s->frame_buffers[std::min(index, 2)];
    if (picture == nullptr || picture->pixels == nullptr) {
        return;
    }
    // Without its set-up list (no known place in the image) the last frame would be drawn opaque
    // over the new one, and every frame after it would show that same picture: nothing is drawn.
    bool empty = true;
    for (const Gfx& g : gMgPictureSetupList) {
        empty = empty && g.w0 == 0 && g.w1 == 0;
    }
    if (empty) {
        return;
    }
    MgGfx_CallDataList(gMgPictureSetupList, sizeof gMgPictureSetupList / sizeof gMgPictureSetupList[0]);
    Prim(0xFFFFFF00u | f->value);
    const bool hi = s->width == 640;
    const int32_t width = hi ? 640 : 320;
    // Either strip size is 3840 bytes at two bytes a pixel, which fits the console's 4 KB of
    // texture memory. 160 strips of 3 lines cover 480 lines, and 40 of 6 cover 240.
    const int32_t lines = hi ? 3 : 6;
    const int32_t strips = hi ? 160 : 40;
    const auto* pixels = static_cast<const uint8_t*>(picture->pixels);
    for (int32_t k = 0; k < strips; k++) {
        Gfx_LoadTextureBlock(pixels + size_t(k) * lines * width * 2, 0, 2, width, lines, 0, 0, 0, 0, 0, 0, 0, 0);
        Gfx_TexRect(0, lines * k, width, lines, 0, 0, 1024, 1024, 0);
    }
}

// ---- Colour cycle and end music ----

void MgColor_CyclePalette(uint8_t out[4], const uint8_t* palette, int32_t n, int32_t time, int32_t period) {
    int32_t i = 0;
    int32_t j = 0;
    float t = 0;
    if (n > 0 && period > 0) {
        const int32_t span = n * period;
        // The remainder is made positive for times below 0. With 3 colours and a period of 20,
        // time 50 or -10 gives 50: halfway from entry 2 back to entry 0.
        const int32_t at = ((time % span) + span) % span;
        i = at / period;
        j = i + 1 < n ? i + 1 : 0;
        t = float(at % period) / float(period);
    }
    for (int c = 0; c < 3; c++) {
        out[c] = uint8_t(std::lround(float(palette[4 * j + c]) * t + float(palette[4 * i + c]) * (1.0f - t)));
    }
    out[3] = 255;
}

int32_t MgGame_EndMusic(MgContext* context) {
    // The track is read before any stop, so the caller learns what was playing. In play mode 2 the
    // music stops only for a single winner; otherwise, also with no context, it stops unless the
    // track is 72.
    const int32_t track = Music_GetCurrentTrack();
    if (context != nullptr && context->play_mode == 2) {
        if (Mg_CountWinners(context) == 1) {
            Sound_StopMusic(40);
        }
    } else if (track != 72) {
        Sound_StopMusic(40);
    }
    return track;
}
